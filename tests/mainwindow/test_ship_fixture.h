#pragma once
// Shared by the Ships tab tests: the boxes as the editor shows a ship (and,
// from GameFixture.h, changing one record of a sample game's file).

#include "data/Records.h"
#include "data/Text.h"
#include "mainwindow/ShipEdits.h"
#include "support/GameFixture.h"

namespace orvanel::test {

inline // The boxes as the editor shows ship `s`.
ShipBoxes boxesOf(const ShipRecord& s)
{
    ShipBoxes b;
    b.text[BoxName] = s.Name;
    b.text[BoxFCode] = s.FCode;
    b.text[BoxAmmo] = plainNumber(s.Ammo);
    b.text[BoxX] = plainNumber(s.X);
    b.text[BoxY] = plainNumber(s.Y);
    b.text[BoxXWay] = s.WaypointDX ? plainNumber(s.X + s.WaypointDX) : QString();
    b.text[BoxYWay] = s.WaypointDY ? plainNumber(s.Y + s.WaypointDY) : QString();
    b.text[BoxWarp] = plainNumber(s.Warp);
    b.text[BoxDamage] = plainNumber(s.Damage);
    b.text[BoxNeutronium] = plainNumber(s.Neutronium);
    b.text[BoxMolybdenum] = plainNumber(s.Molybdenum);
    b.text[BoxTritanium] = plainNumber(s.Tritanium);
    b.text[BoxDuranium] = plainNumber(s.Duranium);
    b.text[BoxSupplies] = plainNumber(s.Supplies);
    b.text[BoxMoney] = plainNumber(s.Money);
    b.text[BoxColonists] = plainNumber(s.Colonists);
    b.ammoCaption = QStringLiteral("Torps");
    return b;
}

} // namespace orvanel::test
