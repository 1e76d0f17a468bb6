#include "data/PlanData.h"

#include "data/Text.h"

namespace orvanel {

PlanData PLANDATA;

int shipSlotsFor(qint64 shipFileSize)
{
    return shipFileSize >= ShipRecord::position(MostShipSlots + 1) ? MostShipSlots : StandardShipSlots;
}

int markersFor(qint64 ufoFileSize)
{
    return ufoFileSize >= MarkerRecord::position(MostMarkers + 1) ? MostMarkers : StandardMarkers;
}

void resetPlanData()
{
    PLANDATA = PlanData{};
}

void indexPlanet(PlanData& data, int n, const PlanetRecord& planet, const StarbaseRecord& base)
{
    if (n < 1 || n > 500)
        return;
    data.PlanetIndex[static_cast<size_t>(n)] = {planet.Owner, static_cast<qint16>(base.Owner > 0 ? 1 : 0)};
}

void indexShip(PlanData& data, int slot, const ShipRecord& ship)
{
    if (slot < 1 || slot > data.ShipCount)
        return;
    data.ShipIndex[static_cast<size_t>(slot)] = {ship.Owner, ship.Hull, ship.X, ship.Y};
    data.ShipName[static_cast<size_t>(slot)] = ship.Name;
}

void FillNameTables()
{
    PlanData& d = PLANDATA;
    d.PlanCommandIndex = -1;
    d.BaseCommandIndex = -1;
    d.ShipCommandIndex = -1;

    d.NativeName = {
        QStringLiteral("No Natives"), QStringLiteral("Humanoid  "), QStringLiteral("Bovinoid  "),
        QStringLiteral("Reptilian "), QStringLiteral("Avain     "), QStringLiteral("Amorphous "),
        QStringLiteral("Insectoid "), QStringLiteral("Amphibian "), QStringLiteral("Ghipsoidal"),
        QStringLiteral("Siliconoid"),
    };
    d.GovernmentName = {
        QStringLiteral("No Government "), QStringLiteral("Anarchy       "),
        QStringLiteral("Pre-Tribal    "), QStringLiteral("Early-Tribal  "),
        QStringLiteral("Tribal        "), QStringLiteral("Feudal        "),
        QStringLiteral("Monarchy      "), QStringLiteral("Representitive"),
        QStringLiteral("Participatory "), QStringLiteral("Unity         "),
    };
    d.MissionName = {
        QStringLiteral("None"), QStringLiteral("Exploration"), QStringLiteral("Mine Sweep"),
        QStringLiteral("Lay Mines"), QStringLiteral("KILL!"), QStringLiteral("Sensor Sweep"),
        QStringLiteral("Colonize"), QStringLiteral("Try to Tow"), QStringLiteral("Try to Intercept"),
        QString(), QStringLiteral("Cloak"), QStringLiteral("Beam up Fuel"),
        QStringLiteral("Beam up Duranium"), QStringLiteral("Beam up Tritanium"),
        QStringLiteral("Beam up Molybdenum"), QStringLiteral("Beam up Supplies"),
    };
    d.SpecialMissionName = {
        QString(), QStringLiteral("Super Refit"), QStringLiteral("Hssssss!"),
        QStringLiteral("Super Spy"), QStringLiteral("Pillage Planet!"), QStringLiteral("Rob Ship"),
        QStringLiteral("Repair Self"), QStringLiteral("Lay Web Mines"), QStringLiteral("Dark Sense"),
        QStringLiteral("Build Fighters"), QStringLiteral("Rebel Ground Attack"),
        QStringLiteral("Build Fighters"), QStringLiteral("None"),
    };
    d.EngineName = {
        QString(), QStringLiteral("T1 - StarDrive 1"), QStringLiteral("T2 - StarDrive 2"),
        QStringLiteral("T3 - StarDrive 3"), QStringLiteral("T4 - SuperStarDrive 4"),
        QStringLiteral("T5 - Nova Drive 5"), QStringLiteral("T6 - HeavyNova Drive 6"),
        QStringLiteral("T7 - Quantam Drive 7"), QStringLiteral("T9 - Hyper Drive 8"),
        QStringLiteral("T10 - Transwarp Drive"), QString(),
    };
    d.TorpedoName = {
        QString(), QStringLiteral("T1 - Mark 1 Photon"), QStringLiteral("T2 - Proton Torp"),
        QStringLiteral("T3 - Mark 2 Photon"), QStringLiteral("T3 - Gamma Bomb"),
        QStringLiteral("T4 - Mark 3 Photon"), QStringLiteral("T5 - Mark 4 Photon"),
        QStringLiteral("T6 - Mark 5 Photon"), QStringLiteral("T7 - Mark 6 Photon"),
        QStringLiteral("T8 - Mark 7 Photon"), QStringLiteral("T10 - Mark 8 Photon"),
    };
    d.BeamName = {
        QString(), QStringLiteral("T1 - Laser"), QStringLiteral("T1 - X-Ray Laser"),
        QStringLiteral("T2 - Plasma Bolt"), QStringLiteral("T3 - Blaster"),
        QStringLiteral("T4 - Positron Beam"), QStringLiteral("T5 - Disrupter"),
        QStringLiteral("T6 - Heavy Blaster"), QStringLiteral("T7 - Phaser"),
        QStringLiteral("T8 - Heavy Disrupter"), QStringLiteral("T10 - Heavy Phaser"),
    };
}

} // namespace orvanel
