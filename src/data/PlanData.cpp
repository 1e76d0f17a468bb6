/*
 * Holds the program's one data area and the helpers that keep it consistent. shipSlotsFor and
 * markersFor choose a game's slot and marker counts from file lengths alone. indexPlanet and
 * indexShip write single entries of the index tables. resetPlanData and FillNameTables prepare the
 * shared PLANDATA between uses.
 */
#include "data/PlanData.h"

#include "data/Text.h"

namespace orvanel {

// The single instance that every editor and picker reads and writes; its default members give 500
// ship slots, 100 markers and the built-in part names.
PlanData PLANDATA;

int shipSlotsFor(qint64 shipFileSize)
{
    // position(1000) is 2 + 107 × 999 = 106,895, the end of record 999; a file of at least that
    // length gives 999, while a 500-record file of 53,502 bytes gives 500.
    return shipFileSize >= ShipRecord::position(MostShipSlots + 1) ? MostShipSlots : StandardShipSlots;
}

int markersFor(qint64 ufoFileSize)
{
    // position(1001) is 78 × 1000 = 78,000, the end of marker 1,000; any shorter file, even one
    // holding 999 markers, gives 100.
    return ufoFileSize >= MarkerRecord::position(MostMarkers + 1) ? MostMarkers : StandardMarkers;
}

void resetPlanData()
{
    // The whole object is replaced, the spare set included. The part names return to the built-in
    // ones and the fixed name tables become empty until FillNameTables runs again.
    PLANDATA = PlanData{};
}

void indexPlanet(PlanData& data, int n, const PlanetRecord& planet, const StarbaseRecord& base)
{
    // Planet numbers outside 1..500 are ignored without an error.
    if (n < 1 || n > 500)
        return;
    // The second column is 1 only for a positive starbase owner; zero or negative gives 0.
    data.PlanetIndex[static_cast<size_t>(n)] = {planet.Owner, static_cast<qint16>(base.Owner > 0 ? 1 : 0)};
}

void indexShip(PlanData& data, int slot, const ShipRecord& ship)
{
    // The upper bound is the loaded game's ShipCount, not the table size, so slots 501..999 of a
    // 500-slot game are never written.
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
    // Indexed by mission number 0..15; entry 9 is an empty string.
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
}

} // namespace orvanel
