/*
 * Decides which ship slots the Ships list shows and how each line reads, gives a hull's fuel tank
 * and cargo hold, builds a refitted ship record for a new hull, and checks and writes the editor's
 * boxes. updateShip is the path behind Update: it validates every box before anything is read or
 * written, then starts from CurShip and puts the typed values over it. It commits SHIP.HST, and
 * SHIPXY.HST while ShipXyPresent is set, as one Transaction. Only after a successful commit does
 * it set CurShip, CurShipXY and the ship index from the bytes written.
 */
#include "mainwindow/ShipEdits.h"

#include "data/HostFiles.h"
#include "data/FieldLayouts.h"
#include "data/Transaction.h"
#include "data/NumberEntry.h"
#include "data/Text.h"


#include <optional>

namespace orvanel {

// ---- The ship list --------------------------------------------------------

bool shipListed(qint16 owner, int raceFilter, bool addShipMode)
{
    // Under All Races (12) every owned ship is listed, and empty slots only in add-ship mode;
    // owner 0 with the mode off is hidden.
    if (raceFilter == 12)
        return addShipMode || owner >= 1;
    // For one race, an empty slot shows only in add-ship mode, and an owned ship must match the
    // filter exactly: race 3's ship is hidden under filter 5.
    if (owner < 1)
        return addShipMode;
    return owner == raceFilter;
}

// Built from the index table alone, never the ship record: entry 0 is the owner, entry 1 the hull,
// and entries 2 and 3 are appended one after the other with nothing between them.
QString shipListLine(const PlanData& d, int slot, int raceFilter)
{
    const auto& entry = d.ShipIndex[static_cast<size_t>(slot)];
    const qint16 owner = entry[0];
    QString line = QStringLiteral("Ship #") + PadLeft(Str(slot), 4) + QLatin1Char(' ');
    if (owner < 1)
        return line + QStringLiteral("!! EMPTY SLOT !! ");
    // Hull 0 has no name; keep its column 30 characters wide all the same.
    line += fixedWidth(nameOrNumber(d.HullName, entry[1]), 30) + QLatin1Char(' ') + Str(entry[2])
          + Str(entry[3]);
    // The owner's race name is added only under All Races, the one list that mixes owners.
    if (raceFilter == 12)
        line += QLatin1Char(' ') + nameOrNumber(d.RaceShortName, owner, 20);
    return line;
}

std::vector<ShipListLine> shipListLines(const PlanData& d, int raceFilter, bool addShipMode)
{
    std::vector<ShipListLine> lines;
    // Slots are visited 1..ShipCount in order; each line carries its slot, which FillList stores
    // in ListMap so list row n maps back to a record.
    for (int i = 1; i <= d.ShipCount; ++i) {
        if (shipListed(d.ShipIndex[static_cast<size_t>(i)][0], raceFilter, addShipMode))
            lines.push_back({i, shipListLine(d, i, raceFilter)});
    }
    return lines;
}

// ---- Hull capacities ------------------------------------------------------

qint16 hullFuelTank(const PlanData& d, qint32 hull)
{
    // A hull outside 1..150, such as an empty slot's hull 0, gives a tank of 0, so updateShip then
    // refuses any fuel above 0.
    return hull >= 1 && hull <= 150 ? d.HullInfo[static_cast<size_t>(hull)][0] : qint16(0);
}

qint16 hullCargoHold(const PlanData& d, qint32 hull)
{
    return hull >= 1 && hull <= 150 ? d.HullInfo[static_cast<size_t>(hull)][1] : qint16(0);
}

// ---- The refit ------------------------------------------------------------

bool raceCanBuildHull(const PlanData& d, int race, int hull)
{
    // Looks through the race's 20 RaceHull entries; a race outside 1..11 or a hull below 1 is
    // false without looking.
    if (race < 1 || race > 11 || hull < 1)
        return false;
    for (int s = 1; s <= 20; ++s)
        if (d.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)] == hull)
            return true;
    return false;
}

ShipRecord refitShip(const ShipRecord& ship, const HullRecord& hull, qint16 hullNumber,
                     bool addShipMode, int raceFilter)
{
    // Works on a copy; the caller's record is left as it was.
    ShipRecord s = ship;
    s.Hull = hullNumber;
    // Without add-ship mode the ship keeps its friendly code, position, waypoint, warp, damage and
    // enemy.
    if (addShipMode) {
        s.FCode = QStringLiteral("RAT");
        s.X = 2000;
        s.Y = 2000;
        s.WaypointDX = 0;
        s.WaypointDY = 0;
        s.Warp = 0;
        s.Damage = 0;
        s.Enemy = 0;
    }
    s.Engine = 9;
    // Weapon counts follow the hull: a hull with no beams gets count and type 0, one with 4 beams
    // gets count 4 and type 10.
    if (hull.Beams < 1) {
        s.BeamCount = 0;
        s.BeamType = 0;
    } else {
        s.BeamCount = hull.Beams;
        s.BeamType = 10;
    }
    s.Ammo = 0;
    // A negative bay count on the hull is stored as 0.
    s.FighterBays = hull.FighterBays > 0 ? hull.FighterBays : qint16(0);
    if (hull.TorpLaunchers < 1) {
        s.TorpLaunchers = 0;
        s.TorpType = 0;
    } else {
        s.TorpLaunchers = hull.TorpLaunchers;
        s.TorpType = 10;
    }
    // The owner changes only while one race is chosen; under All Races (12) the ship keeps its
    // owner.
    if (raceFilter >= 1 && raceFilter <= 11)
        s.Owner = static_cast<qint16>(raceFilter);
    s.Mission = 0;
    // The hold is emptied except for 10 units of neutronium.
    s.Neutronium = 10;
    s.Tritanium = 0;
    s.Duranium = 0;
    s.Molybdenum = 0;
    s.Supplies = 0;
    s.Money = 0;
    s.Colonists = 0;
    s.Word41 = hull.Word42;
    s.Word37 = 0;
    for (int k = 1; k <= 15; ++k)
        s.WordBlock75[static_cast<size_t>(k)] = 0;
    return s;
}

// ---- The Update -----------------------------------------------------------

QString shipBoxCaption(int box, const QString& ammoCaption)
{
    switch (box) {
    case BoxName: return QStringLiteral("Name");
    case BoxFCode: return QStringLiteral("FCode");
    case BoxAmmo:
        // The ammunition box is named as its label reads on the panel, so an error says torpedoes
        // or fighters as shown; a blank label falls back to the general caption.
        return ammoCaption.trimmed().isEmpty() ? QStringLiteral("Torps or Fighters") : ammoCaption.trimmed();
    case BoxX: return QStringLiteral("X-Coord");
    case BoxY: return QStringLiteral("Y-Coord");
    case BoxXWay: return QStringLiteral("X-Way");
    case BoxYWay: return QStringLiteral("Y-Way");
    case BoxWarp: return QStringLiteral("Warp");
    case BoxDamage: return QStringLiteral("Damage");
    case BoxNeutronium: return QStringLiteral("Neutronium");
    case BoxMolybdenum: return QStringLiteral("Molybdenum");
    case BoxTritanium: return QStringLiteral("Tritanium");
    case BoxDuranium: return QStringLiteral("Duranium");
    case BoxSupplies: return QStringLiteral("Supplies");
    case BoxMoney: return QStringLiteral("Money");
    case BoxColonists: return QStringLiteral("Colonists");
    default: return QString();
    }
}

namespace {

ShipUpdateResult refused(const QString& message)
{
    return {ShipUpdateResult::Refused, message};
}

// The stored waypoint offset for the typed waypoint `text` and the new
// position `position`: no waypoint (0) for a typed 0 or an empty box, which
// is how the panel shows a ship without a waypoint.
std::optional<qint16> waypointOffset(const QString& text, qint32 position, const QString& field,
                                     const QString& positionField, QString* error)
{
    if (text.trimmed().isEmpty())
        return qint16(0);
    const std::optional<double> typed = numberFor(text, field, rangeText(FieldWidth::Word), error);
    if (!typed)
        return std::nullopt;
    if (*typed == 0)
        return qint16(0);
    // The offset is taken from the new typed position: X-Way 1500 with X-Coord 1200 stores 300,
    // while X-Way 0 stores 0 even at X 1200.
    const double offset = roundHalfEven(*typed - position);
    if (!fitsField(offset, FieldWidth::Word)) {
        *error = QStringLiteral("%1 is stored as its distance from %2, which must be %3.")
                     .arg(field, positionField, rangeText(FieldWidth::Word));
        return std::nullopt;
    }
    return static_cast<qint16>(offset);
}

} // namespace

QString shipObjectName(qint32 slot, const ShipRecord& shown)
{
    return objectTitle(ShipRecord::File, slot, shown.Name);
}

ShipUpdateResult updateShip(PlanData& d, qint32 slot, const ShipBoxes& boxes, ChangedOnDiskQuestion* question)
{
    // A slot of 0 or past ShipCount means no ship is shown, and nothing is checked or written.
    if (slot < 1 || slot > d.ShipCount)
        return refused(QStringLiteral("No ship is shown; nothing was written."));
    const auto& t = boxes.text;
    QString error;

    // Every number must fit its 16-bit field before anything else is looked at.
    static constexpr ShipBox numberBoxes[] = {
        BoxAmmo, BoxX, BoxY, BoxWarp, BoxDamage, BoxNeutronium, BoxMolybdenum,
        BoxTritanium, BoxDuranium, BoxSupplies, BoxMoney, BoxColonists};
    std::array<qint16, 16> value{};
    // Boxes are checked in the order of numberBoxes; the first that fails refuses the whole Update
    // with its message.
    for (ShipBox box : numberBoxes) {
        const auto v = wholeNumberFor(t[box], shipBoxCaption(box, boxes.ammoCaption), FieldWidth::Word, &error);
        if (!v)
            return refused(error);
        value[box] = static_cast<qint16>(*v);
    }
    // Waypoints are stored relative to the new position; that offset must fit.
    const auto dx = waypointOffset(t[BoxXWay], value[BoxX], QStringLiteral("X-Way"), QStringLiteral("X-Coord"), &error);
    if (!dx)
        return refused(error);
    const auto dy = waypointOffset(t[BoxYWay], value[BoxY], QStringLiteral("Y-Way"), QStringLiteral("Y-Coord"), &error);
    if (!dy)
        return refused(error);

    // Fuel: the typed number itself, not rounded, against the hull's tank.
    const ShipRecord& shown = d.CurShip;
    const qint16 tank = hullFuelTank(d, shown.Hull);
    // With a tank of 100, a typed 100.4 is refused here.
    if (numberFromText(t[BoxNeutronium]) > tank)
        return {ShipUpdateResult::FuelError, QStringLiteral("Max Fuel is  ") + Str(tank) + QLatin1Char('\n')};

    // Cargo: the rounded sum of everything aboard but fuel and money.
    double cargo = 0;
    // Molybdenum and ammunition count as cargo, fuel and money do not: 50 tritanium, 30 supplies
    // and 20 torpedoes make 100 against the hold.
    for (ShipBox box : {BoxTritanium, BoxDuranium, BoxSupplies, BoxColonists, BoxAmmo, BoxMolybdenum})
        cargo += numberFromText(t[box]);
    cargo = roundHalfEven(cargo);
    // Each box fitting 16 bits does not make the sum fit: six boxes of 10000 give 60000, so the
    // sum is checked before it is compared.
    if (!fitsField(cargo, FieldWidth::Word))
        return refused(outOfRangeMessage(QStringLiteral("Cargo"), FieldWidth::Word));
    const qint16 hold = hullCargoHold(d, shown.Hull);
    if (cargo > hold)
        return {ShipUpdateResult::CargoError, QStringLiteral("Max Cargo is  ") + Str(hold) + QLatin1Char('\n')};

    for (ShipBox box : {BoxName, BoxFCode}) {
        if (!isStorableText(t[box]))
            return refused(unstorableTextMessage(shipBoxCaption(box, boxes.ammoCaption)));
    }

    // Starting from CurShip carries the fields with no box (hull, engine, weapons, owner, enemy,
    // mission, as set by pickers or a refit) into the write.
    ShipRecord s = shown;
    const QString object = shipObjectName(slot, shown);
    // SHIP.HST and SHIPXY.HST are one change, both or neither. The position
    // record is read here and compared again when it is written.
    ShipXYRecord xy;
    if (d.ShipXyPresent) {
        const ReadResult r = readRecord(d.GameDir, slot, xy);
        if (!r.ok())
            return refused(r.error + QStringLiteral("\nNothing was written."));
    }

    // The name is brought to 20 characters and the friendly code to 3, the widths of their fields.
    s.Name = fixedWidth(t[BoxName], 20);
    s.FCode = fixedWidth(t[BoxFCode], 3);
    s.Ammo = value[BoxAmmo];
    s.X = value[BoxX];
    s.Y = value[BoxY];
    s.WaypointDX = *dx;
    s.WaypointDY = *dy;
    s.Warp = value[BoxWarp];
    s.Damage = value[BoxDamage];
    s.Neutronium = value[BoxNeutronium];
    s.Molybdenum = value[BoxMolybdenum];
    s.Tritanium = value[BoxTritanium];
    s.Duranium = value[BoxDuranium];
    s.Supplies = value[BoxSupplies];
    s.Money = value[BoxMoney];
    s.Colonists = value[BoxColonists];

    // The transaction is titled with the typed name, while `object`, used for the records, keeps
    // the name shown before the edit.
    Transaction update(d.GameDir, objectTitle(ShipRecord::File, slot, t[BoxName]) + QStringLiteral(" updated"));
    // Each record goes with the bytes read earlier (shown.raw, xy.raw); a ShowCurrent outcome is
    // passed back with its message so the editor can reshow the ship.
    update.addRecord(slot, s, shown.raw, object);
    if (d.ShipXyPresent) {
        // Only the position is copied into the SHIPXY record; the rest of it stays as read.
        xy.X = s.X;
        xy.Y = s.Y;
        update.addRecord(slot, xy, xy.raw, object);
    }
    const WriteOutcome written = update.commit(question);
    if (written.kind == WriteOutcome::Kind::ShowCurrent)
        return {ShipUpdateResult::ShowCurrent, written.message};
    if (!written.written())
        return refused(written.message);

    // The files now hold the ship: the tables follow them.
    d.CurShip = ShipRecord::decode(update.written(0));
    indexShip(d, slot, d.CurShip);
    if (d.ShipXyPresent)
        d.CurShipXY = ShipXYRecord::decode(update.written(1));
    return {ShipUpdateResult::Written, QString()};
}

} // namespace orvanel
