#pragma once
// PLANDATA: the program-wide data area. It outlives every window: the game
// directory, the flags of the chooser, the index tables the loader fills, the
// fixed name tables, one current-record buffer per record type and the
// variables through which the editors and the pickers talk to each other.
//
// Tables indexed by record, race, hull or slot number are used from 1; their
// element 0 is unused unless noted. Two-dimensional tables are indexed
// [row][column] as the host's (row, column) notation reads.

#include "data/PartNames.h"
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

// The result of loading a game's tables.
struct LoadOutcome {
    bool ok = false;
    QString error;          // when !ok: which required file could not be read
    QStringList warnings;   // files that were short or missing but did not stop the load
};

// The tables a load fills from a game's files. A load fills a set apart
// from the one in use and the data area takes it whole, so nothing of the
// game before survives. (A table added here is added to the exchange of
// two sets in Loader.cpp too.)
struct GameTables {
    std::array<QString, 13> RaceShortName;   // 0 "Unknown", 12 "Aliens", 20 characters each
    std::array<QString, 13> RaceAdjective;   // 12 characters
    std::array<qint16, 12> RaceActive{};     // 1 = the race takes part
    std::array<QString, 501> PlanetName;     // 20 characters
    std::array<std::array<qint16, 2>, 501> PlanetIndex{};  // [i][0] owner, [i][1] has starbase
    int ShipCount = StandardShipSlots;      // ship slots of the loaded game
    int MarkerCount = StandardMarkers;      // markers of the loaded game
    std::array<std::array<qint16, 4>, MostShipSlots + 1> ShipIndex{};  // [i][0] owner, [1] hull, [2] X, [3] Y
    std::array<QString, MostShipSlots + 1> ShipName;  // the name its players gave, 20 characters
    std::array<QString, 151> HullName;       // 30 characters
    std::array<std::array<qint16, 2>, 151> HullInfo{};     // [h][0] fuel tank, [h][1] cargo hold
    std::array<std::array<qint16, 12>, 21> RaceHull{};     // [slot 1..20][race 1..11]
    std::array<qint16, 52> StormListMap{};   // storm list line (from 1) to storm number
    // The part names of the game's own ship list, or the built-in ones
    // (data/PartNames.h); without trailing blanks.
    PartNameTable EngineName = builtInEngineNames();    // engine types 1..9
    PartNameTable TorpedoName = builtInTorpedoNames();  // torpedo types 1..10
    PartNameTable BeamName = builtInBeamNames();        // beam types 1..10

    // The current-record buffers of these files hold their last records
    // after a load, as reading every record in turn leaves them.
    PlanetRecord CurPlanet;
    StarbaseRecord CurBase;
    ShipRecord CurShip;
    HullRecord CurHull;
};

// Reads the game in `gameDir` into `tables`, setting every entry of every
// table (a set filled before is refilled in place, its strings' storage
// reused; a string copied out of it keeps its text). A required file that
// cannot be read gives the message and leaves `tables` as they were; short
// or missing files that do not stop the load give warnings. A write a crash
// interrupted is put back first; nothing else is created or changed.
LoadOutcome readGameTables(const QString& gameDir, GameTables& tables);

struct PlanData : GameTables {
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

    // Fixed name tables
    std::array<QString, 10> NativeName;
    std::array<QString, 10> GovernmentName;
    std::array<QString, 16> MissionName;
    std::array<QString, 13> SpecialMissionName;

    // Current-record buffers (those of the planet, starbase, ship and hull
    // files are among the tables)
    ShipXYRecord CurShipXY;
    MinefieldRecord CurMinefield;
    IonStormRecord CurStorm;
    MarkerRecord CurMarker;
    JumpGateRecord CurJumpGate;
    AsteroidRecord CurAsteroid;
    PlanetPositionRecord CurPlanetXY;

    // Loads the game in `gameDir` (ending in "/"): reads it into a set of
    // tables apart from those in use and, only when that succeeds, takes
    // them in place of the game's before and `gameDir` as GameDir. A failed
    // load changes nothing.
    LoadOutcome loadGame(const QString& gameDir);

private:
    // The set the last load replaced: the next load refills it, so a load
    // allocates no new storage for the names.
    GameTables spare_;
};

// The one data area of the program.
extern PlanData PLANDATA;

// Sets every variable of the data area back to zero or empty, as at program
// start (tests start each case from here).
void resetPlanData();

// Fills the fixed name tables (the part names are the game's, filled by its
// load), sets the picker modes of the planet, starbase and ship editors to
// none (-1). The SHIPXY flag is left as the host file check of the chooser
// set it, so that ship positions in SHIPXY.HST follow SHIP.HST after an
// ordinary Load Game.
void FillNameTables();

// The index entries of planet `n` (1..500) and ship slot `slot` (1..ShipCount)
// as a fresh load reads them from these records: the planet's owner and
// whether its starbase has an owner; the ship's owner, hull, position and name.
// Every operation that writes or re-reads such a record keeps the tables so.
void indexPlanet(PlanData& data, int n, const PlanetRecord& planet, const StarbaseRecord& base);
void indexShip(PlanData& data, int slot, const ShipRecord& ship);

} // namespace orvanel
