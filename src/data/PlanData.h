#pragma once
// PLANDATA: the program-wide data area. It outlives every window: the game
// directory, the flags of the chooser, the index tables the loader fills, the
// fixed name tables, one current-record buffer per record type and the
// variables through which the editors and the pickers talk to each other.
//
// Tables indexed by record, race, hull or slot number are used from 1; their
// element 0 is unused unless noted. Two-dimensional tables are indexed
// [row][column] as the host's (row, column) notation reads.

#include "data/Records.h"

#include <QString>
#include <QStringList>

#include <array>

namespace orvanel {

// Games of most hosts keep 500 ship slots and 100 markers; some hosts keep
// 999 ship slots and 1,000 markers. The length of SHIP.HST and UFO.HST tells
// which (the header word of SHIP.HST does not: some programs write 999 into a
// file of 500 records).
inline constexpr int StandardShipSlots = 500;
inline constexpr int MostShipSlots = 999;
inline constexpr int StandardMarkers = 100;
inline constexpr int MostMarkers = 1000;

// The ship slots of a game whose SHIP.HST is `shipFileSize` bytes long: 999
// when it holds 999 whole records, else 500.
int shipSlotsFor(qint64 shipFileSize);
// The markers of a game whose UFO.HST is `ufoFileSize` bytes long: 1,000 when
// it holds 1,000 whole records, else 100.
int markersFor(qint64 ufoFileSize);

struct PlanData {
    // Scalars
    QString GameDir;            // ends in exactly one "/"
    int GameLoaded = 0;
    qint32 CurrentRecord = 0;
    int StormFilesMissing = 0;
    int ShipXyPresent = 0;
    int PlanetListStale = 0;
    int PlanCommandIndex = 0;   // -1 = no picker open
    int BaseCommandIndex = 0;
    int ShipCommandIndex = 0;
    int MinesCommandIndex = 0;
    int PickedHull = 0;
    QString AboutText;

    // Index tables filled by the loader
    std::array<QString, 13> RaceShortName;   // 0 "Unknown", 12 "Aliens", 20 characters each
    std::array<QString, 13> RaceAdjective;   // 12 characters
    std::array<qint16, 12> RaceActive{};     // 1 = the race takes part
    std::array<QString, 501> PlanetName;     // 20 characters
    std::array<std::array<qint16, 2>, 501> PlanetIndex{};  // [i][0] owner, [i][1] has starbase
    int ShipCount = StandardShipSlots;      // ship slots of the loaded game
    int MarkerCount = StandardMarkers;      // markers of the loaded game
    std::array<std::array<qint16, 4>, MostShipSlots + 1> ShipIndex{};  // [i][0] owner, [1] hull, [2] X, [3] Y
    std::array<QString, 151> HullName;       // 30 characters
    std::array<std::array<qint16, 2>, 151> HullInfo{};     // [h][0] fuel tank, [h][1] cargo hold
    std::array<std::array<qint16, 12>, 21> RaceHull{};     // [slot 1..20][race 1..11]
    std::array<qint16, 52> StormListMap{};   // storm list line (from 1) to storm number

    // Fixed name tables
    std::array<QString, 10> NativeName;
    std::array<QString, 10> GovernmentName;
    std::array<QString, 16> MissionName;
    std::array<QString, 13> SpecialMissionName;
    std::array<QString, 11> EngineName;
    std::array<QString, 11> TorpedoName;
    std::array<QString, 11> BeamName;

    // Current-record buffers
    PlanetRecord CurPlanet;
    StarbaseRecord CurBase;
    ShipRecord CurShip;
    ShipXYRecord CurShipXY;
    HullRecord CurHull;
    MinefieldRecord CurMinefield;
    IonStormRecord CurStorm;
    MarkerRecord CurMarker;
    JumpGateRecord CurJumpGate;
    AsteroidRecord CurAsteroid;
    PlanetPositionRecord CurPlanetXY;
};

// The one data area of the program.
extern PlanData PLANDATA;

// Sets every variable of the data area back to zero or empty, as at program
// start (tests start each case from here).
void resetPlanData();

// Fills the fixed name tables, sets the picker modes of the planet, starbase
// and ship editors to none (-1). The SHIPXY flag is left as the host file
// check of the chooser set it, so that ship positions in SHIPXY.HST follow
// SHIP.HST after an ordinary Load Game.
void FillNameTables();

// The result of loading a game's tables.
struct LoadOutcome {
    bool ok = false;
    QString error;          // when !ok: which required file could not be read
    QStringList warnings;   // files that were short or missing but did not stop the load
};

// The index entries of planet `n` (1..500) and ship slot `slot` (1..ShipCount)
// as a fresh load reads them from these records: the planet's owner and
// whether its starbase has an owner; the ship's owner, hull and position.
// Every operation that writes or re-reads such a record keeps the tables so.
void indexPlanet(PlanData& data, int n, const PlanetRecord& planet, const StarbaseRecord& base);
void indexShip(PlanData& data, int slot, const ShipRecord& ship);

// Loads every index table from the game directory in PLANDATA.GameDir.
// Every table is cleared first, so nothing survives from a game loaded
// earlier. The tables are replaced only when the load succeeds: a required
// file that cannot be read leaves the data area as it was and returns the
// message. No file is created or changed.
LoadOutcome LoadGameTables();

// The same for any directory into any data area (for tests and benchmarks).
LoadOutcome loadGameTablesInto(const QString& gameDir, PlanData& data);

} // namespace orvanel
