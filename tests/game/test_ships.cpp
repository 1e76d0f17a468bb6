// The plain work behind the Ships tab: list lines, what the panel shows, the
// refit and the ship Update, on the sample game and on small hand-made tables.
#include "data/PlanData.h"
#include "data/SysCalls.h"
#include "data/Text.h"
#include "game/ListFilter.h"
#include "game/Ships.h"
#include "support/GameFixture.h"

#include <QFile>
#include <QtTest>

#include <cerrno>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The ship slot that every case on the sample game patches and edits; the byte checks and
// Untouched look inside this slot's record.
constexpr int Slot = 12;
constexpr int Hull = 7;  // given a 120 fuel tank and a 50 cargo hold below

// A sample game whose slot 12 is a ship of race 3 on hull 7 (tank 120, hold 50).
void prepareGame(const GameFixture& g)
{
    // The hull is patched before the ship so that the game loaded below carries the 120 fuel and
    // 50 cargo limits that capacityLimits checks against.
    patch<HullRecord>(g, Hull, [](HullRecord& h) {
        h.FuelTank = 120;
        h.CargoHold = 50;
    });
    // Waypoint offsets and ammo start at 0, and x is 1000, which is the base the waypoint cases
    // measure from, so a case changes only what it sets.
    patch<ShipRecord>(g, Slot, [](ShipRecord& s) {
        s.Owner = 3;
        s.Hull = Hull;
        s.X = 1000;
        s.Y = 1200;
        s.WaypointDX = 0;
        s.WaypointDY = 0;
        s.Ammo = 0;
    });
    // The global tables are cleared first so that nothing a previous case loaded survives into
    // this game.
    resetPlanData();
    g.loadIntoPlanData();
    // CurrentRecord and CurShip are set to slot 12 as if the ship had been chosen in the list, so
    // the panel helpers start from its record on disk.
    PLANDATA.CurrentRecord = Slot;
    readRecord(g.dir(), Slot, PLANDATA.CurShip);
}

// Empty holds, so the cargo rows of a case decide alone.
ShipBoxes emptyHolds()
{
    // The boxes start as the loaded ship shows them, so every box a case leaves alone keeps its
    // stored value.
    ShipBoxes b = shipBoxesOf(PLANDATA.CurShip);
    // Refusal messages name the ammo box by this caption, which is why the ammunition row in
    // refusedValuesWriteNothing expects a message starting with "Torps".
    b.ammoCaption = QStringLiteral("Torps");
    // With ammo and all cargo at 0 the hold sum is 0, so the one box a case sets decides any Cargo
    // Error alone; money is left as loaded because it does not count as cargo.
    for (int k : {BoxAmmo, BoxNeutronium, BoxMolybdenum, BoxTritanium, BoxDuranium, BoxSupplies, BoxColonists})
        b.text[static_cast<size_t>(k)] = QStringLiteral("0");
    return b;
}

// What a refused Update leaves as it was: the game's files, ShipIndex and
// the ship on screen (CurShip and CurShipXY).
class Untouched {
public:
    // The snapshot is taken here, so build this object after a case's setup and before the
    // updateShip call it is meant to judge.
    explicit Untouched(const GameFixture& g)
        : g_(g), files_(g.snapshot()), index_(PLANDATA.ShipIndex), ship_(PLANDATA.CurShip.encode()),
          xy_(PLANDATA.CurShipXY.encode())
    {
    }
    // Empty when all is as it was; otherwise what changed.
    QString changes() const
    {
        // These are the names of host files whose bytes differ between the snapshot taken at
        // construction and now.
        QStringList changed = changedFiles(files_, g_.snapshot());
        if (PLANDATA.ShipIndex != index_)
            changed << QStringLiteral("ShipIndex");
        // The comparison is on encoded bytes, so a change to any field counts, including one that
        // no box shows.
        if (PLANDATA.CurShip.encode() != ship_ || PLANDATA.CurShipXY.encode() != xy_)
            changed << QStringLiteral("the ship shown");
        return changed.join(QStringLiteral(", "));
    }

private:
    // Held by reference, so the fixture must outlive this object.
    const GameFixture& g_;
    std::map<HostFile, QByteArray> files_;
    // Declared with the live table's type so that the whole index is compared with a single !=.
    decltype(PLANDATA.ShipIndex) index_;
    QByteArray ship_;
    QByteArray xy_;
};

// Name tables of a hand-made game: races 0, 3 and 5, hull 7, the parts and
// missions the panel names below.
PlanData namedTables()
{
    // A fresh PlanData rather than the global one, so these tables leave PLANDATA alone.
    PlanData d;
    // Race 0 supplies the name shown for owner 0 and enemy 0, which is "Unknown" in the empty-slot
    // and all-races cases.
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    d.RaceShortName[3] = fixedWidth(QStringLiteral("The Third"), 20);
    d.RaceShortName[5] = fixedWidth(QStringLiteral("The Fifth"), 20);
    // Hull names are padded to 30 and race names to 20, the widths the captions are compared at.
    d.HullName[7] = fixedWidth(QStringLiteral("LARGE CARRIER"), 30);
    d.EngineName[9] = QStringLiteral("T10 - Transwarp Drive");
    d.BeamName[10] = QStringLiteral("T10 - Heavy Phaser");
    d.TorpedoName[4] = QStringLiteral("T4 - Proton");
    d.TorpedoName[10] = QStringLiteral("T10 - Mark 8 Photon");
    // Mission 0 is named "None", which every refit case expects because the refit sets the mission
    // to 0.
    d.MissionName[0] = QStringLiteral("None");
    d.MissionName[4] = QStringLiteral("Patrol");
    // This is the name shipCaptions shows for mission 9 of owner 3, as the carrier case in
    // panelShowsTheRecord expects.
    d.SpecialMissionName[3] = QStringLiteral("Super Spy");
    return d;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestShips : public QObject {
    Q_OBJECT

private slots:
    void listLines_data();
    void listLines();
    void listLinesShowOddValuesAsNumbers();
    void findMatchesTheShipsOwnName();
    void panelShowsTheRecord();
    void panelNamesTheGamesOwnParts();
    void refitGivesTheHullsLoadout();
    void refitDecidesWhatThePanelShows();
    void refitReadsTheHullAndTheShip();
    void updateWritesOnlyTheShipsRecords();
    void nulEndedNameKeepsItsBytesUntilEdited();
    void waypointsAreStoredFromTheNewPosition();
    void capacityLimits_data();
    void capacityLimits();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void shortOrVanishedFilesWriteNothing_data();
    void shortOrVanishedFilesWriteNothing();
    void failingDiskWritesBothOrNeither();
};

// ShipIndex of five slots: 1 race 3, 2 empty, 3 race 5, 4 race 3, 5 empty (owner -1).
void TestShips::listLines_data()
{
    // In these rows filter 12 lists every slot with an owner above 0, and add-ship mode also lists
    // owners 0 and -1 (slots 2 and 5), so both count as empty.
    QTest::addColumn<int>("raceFilter");
    QTest::addColumn<bool>("addShipMode");
    QTest::addColumn<QList<int>>("listed");

    QTest::newRow("race 3") << 3 << false << QList<int>{1, 4};
    // With race 3 and add-ship mode, slots 1 and 4 belong to race 3, slots 2 and 5 are empty, and
    // slot 3 of race 5 stays out.
    QTest::newRow("race 3, add ship") << 3 << true << QList<int>{1, 2, 4, 5};
    QTest::newRow("all races") << 12 << false << QList<int>{1, 3, 4};
    QTest::newRow("all races, add ship") << 12 << true << QList<int>{1, 2, 3, 4, 5};
}

void TestShips::listLines()
{
    QFETCH(int, raceFilter);
    QFETCH(bool, addShipMode);
    QFETCH(QList<int>, listed);

    // Each ShipIndex entry is owner, hull, x, y, the same layout updateWritesOnlyTheShipsRecords
    // checks after an Update.
    PlanData d;
    d.RaceShortName[3] = fixedWidth(QStringLiteral("The Third"), 20);
    d.RaceShortName[5] = fixedWidth(QStringLiteral("The Fifth"), 20);
    d.HullName[9] = fixedWidth(QStringLiteral("LARGE FREIGHTER"), 30);
    d.ShipIndex[1] = {3, 9, 1234, 2345};
    d.ShipIndex[2] = {0, 9, 50, 60};
    // A negative x is kept so the line can be checked to print it as stored ("-7").
    d.ShipIndex[3] = {5, 9, -7, 800};
    d.ShipIndex[4] = {3, 9, 10, 20};
    d.ShipIndex[5] = {-1, 0, 0, 0};
    // Slots 6 to 500 are all made empty, so add-ship mode lists each of them after slot 5.
    for (int i = 6; i <= 500; ++i)
        d.ShipIndex[static_cast<size_t>(i)] = {0, 0, 0, 0};
    if (addShipMode)  // every other slot is empty too
        listed.append([] { QList<int> rest; for (int i = 6; i <= 500; ++i) rest << i; return rest; }());

    // Lines come out in slot order, and at first only their slot numbers are compared.
    const auto lines = shipListLines(d, raceFilter, addShipMode);
    QList<int> slots_;
    for (const auto& l : lines)
        slots_ << l.slot;
    QCOMPARE(slots_, listed);

    const QString hull = fixedWidth(QStringLiteral("LARGE FREIGHTER"), 30);
    // With filter 12 each owned line ends in a space and the owner's 20-wide race name; a
    // single-race filter adds nothing.
    const QString suffix = raceFilter == 12 ? QLatin1Char(' ') + d.RaceShortName[3] : QString();
    // The line starts with "Ship #", the slot right-aligned in four columns ("   1"), a space and
    // the hull name padded to 30, then the position.
    QCOMPARE(lines.front().text, QStringLiteral("Ship #   1 ") + hull + QStringLiteral("  1234 2345") + suffix);
    if (addShipMode) {
        // An empty slot's line has no hull, position or race, whatever the filter, and slot 500
        // fills all four columns.
        QCOMPARE(shipListLine(d, 2, raceFilter), QStringLiteral("Ship #   2 !! EMPTY SLOT !! "));
        QCOMPARE(shipListLine(d, 500, raceFilter), QStringLiteral("Ship # 500 !! EMPTY SLOT !! "));
    }
    // Slot 3 ends in race 5's name, so the race is looked up per slot rather than taken from the
    // filter.
    if (raceFilter == 12)
        QCOMPARE(shipListLine(d, 3, 12),
                 QStringLiteral("Ship #   3 ") + hull + QStringLiteral(" -7 800 ") + d.RaceShortName[5]);
}

void TestShips::listLinesShowOddValuesAsNumbers()
{
    // Owner 40 and hull 300 lie outside every name table this PlanData has.
    PlanData d;
    d.ShipIndex[12] = {40, 300, 1, 2};
    const QString line = shipListLine(d, 12, 12);
    // The unnamed hull and owner print as their numbers at the same widths, 30 and 20, so the
    // columns stay aligned.
    QCOMPARE(line, QStringLiteral("Ship #  12 ") + fixedWidth(QStringLiteral("300"), 30) + QStringLiteral("  1 2 ")
                       + fixedWidth(QStringLiteral("40"), 20));
    // Hull limits read 0 for a hull both above the table (300) and below it (-1).
    QCOMPARE(hullFuelTank(d, 300), qint16(0));
    QCOMPARE(hullCargoHold(d, -1), qint16(0));
}

// The list line shows the hull; the find box finds a ship by the name its
// players gave it too, but not by what an empty slot left behind.
void TestShips::findMatchesTheShipsOwnName()
{
    GameFixture g;
    patch<ShipRecord>(g, Slot, [](ShipRecord& s) {
        s.Owner = 3;
        s.Hull = Hull;
        // This is the ship's own name, which the list line checked below does not show.
        s.Name = QStringLiteral("Garrett");
    });
    patch<ShipRecord>(g, Slot + 1, [](ShipRecord& s) {
        // Owner 0 makes slot 13 an empty slot, so the name left in it must not be found.
        s.Owner = 0;
        s.Name = QStringLiteral("Garrett's wreck");
    });
    resetPlanData();
    g.loadIntoPlanData();
    // This runs the find box's match over the list line, the slot number and the name shipFindName
    // gives for that slot.
    const auto finds = [](const QString& text, int slot) {
        return listLineMatches(text, shipListLine(PLANDATA, slot, 12), slot, shipFindName(PLANDATA, slot));
    };
    QVERIFY(!shipListLine(PLANDATA, Slot, 12).contains(QStringLiteral("Garrett")));
    // Neither the case of the search nor the blanks around it matter; "garrett" and " Garrett "
    // both find the ship.
    QVERIFY(finds(QStringLiteral("garrett"), Slot));
    QVERIFY(finds(QStringLiteral(" Garrett "), Slot));
    // A longer word is no match, since "Garretts" does not occur in "Garrett".
    QVERIFY(!finds(QStringLiteral("Garretts"), Slot));
    QVERIFY(!finds(QStringLiteral("Garrett"), Slot + 1));
    // Slot 0 and the slot one past ShipCount give an empty name.
    QVERIFY(shipFindName(PLANDATA, 0).isEmpty());
    QVERIFY(shipFindName(PLANDATA, PLANDATA.ShipCount + 1).isEmpty());

    // A name given in the editor is found at once.
    PLANDATA.CurrentRecord = Slot;
    // CurShip must hold slot 12's record before emptyHolds builds the boxes from it.
    readRecord(g.dir(), Slot, PLANDATA.CurShip);
    ShipBoxes b = emptyHolds();
    b.text[BoxName] = QStringLiteral("Lantern");
    // The Update alone makes the new name findable; the game is not reloaded before the search.
    QVERIFY(updateShip(PLANDATA, Slot, b).written());
    QVERIFY(finds(QStringLiteral("lantern"), Slot));
    QVERIFY(!finds(QStringLiteral("Garrett"), Slot));
}

// What the panel shows of a ship: its captions and its boxes.
void TestShips::panelShowsTheRecord()
{
    const PlanData d = namedTables();
    // Each case starts from a ship of owner 3 on hull 7 with engine 9, enemy 5 and mission 4, and
    // changes only the fields it names.
    const auto ship = [](auto change) {
        ShipRecord s;
        s.Id = 12;
        s.Owner = 3;
        s.Hull = 7;
        s.Engine = 9;
        s.Enemy = 5;
        s.Mission = 4;
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        ShipRecord ship;
        ShipCaptions expected;
    };
    const QString hull = d.HullName[7];
    // Expected rows follow ShipCaptions: title, hull, engine, beams, beams label, ammo, ammo
    // label, ammo shown, owner, enemy, mission. Bays alone label the ammo "Fighters", launchers
    // give "Torps" even with bays, numbers with no name print bare ("Mission 20"), and an empty
    // slot's hull reads "Hull Type".
    const Case cases[] = {
        {"carrier on the owner's special mission",
         ship([](ShipRecord& s) { s.BeamType = 10; s.BeamCount = 6; s.FighterBays = 3; s.Mission = 9; }),
         {"Ship# 12", hull, "T10 - Transwarp Drive", " 6 - T10 - Heavy Phaser", "Beams", " 3 - Fighter Bays",
          "Fighters", true, "The Third", "The Fifth", "Super Spy"}},
        {"launchers and bays show the torpedoes",
         ship([](ShipRecord& s) { s.TorpType = 4; s.TorpLaunchers = 2; s.FighterBays = 1; }),
         {"Ship# 12", hull, "T10 - Transwarp Drive", "", "", " 2 - T4 - Proton", "Torps", true, "The Third",
          "The Fifth", "Patrol"}},
        {"values outside every name table",
         ship([](ShipRecord& s) { s.Owner = 40; s.Hull = 300; s.Engine = 12; s.Mission = 20; s.Enemy = -3; }),
         {"Ship# 12", "300", "12", "", "", "", "", false, "40", "-3", "Mission 20"}},
        {"empty slot naming a hull", ship([](ShipRecord& s) { s.Owner = 0; s.Id = 0; }),
         {"Ship# 0", "Hull Type", "T10 - Transwarp Drive", "", "", "", "", false, "Unknown", "The Fifth",
          "Patrol"}},
    };
    // The texts are gathered into lists so that a failing case prints everything it got; ammoShown
    // is checked separately.
    for (const Case& c : cases) {
        const ShipCaptions got = shipCaptions(d, c.ship);
        const QStringList gotTexts{got.title, got.hull, got.engine, got.beams, got.beamsLabel, got.ammo,
                                   got.ammoLabel, got.owner, got.enemy, got.mission};
        const ShipCaptions& e = c.expected;
        const QStringList expectedTexts{e.title, e.hull, e.engine, e.beams, e.beamsLabel, e.ammo,
                                        e.ammoLabel, e.owner, e.enemy, e.mission};
        QVERIFY2(gotTexts == expectedTexts, qPrintable(QLatin1String(c.name) + QLatin1String(": ")
                                                       + gotTexts.join(QLatin1Char('|'))));
        QVERIFY2(got.ammoShown == e.ammoShown, c.name);
        // shipBoxesOf names the ammo box with the same label the captions give, which is empty
        // when the ship has nothing to fire.
        QCOMPARE(shipBoxesOf(c.ship).ammoCaption, e.ammoLabel);
    }

    // The boxes: the name whole, plain numbers, waypoints where they lead
    // (none: an empty box), even where no 4-character box could take one.
    ShipRecord s = ship([](ShipRecord& r) {
        // Trailing blanks are part of the name and stay in the box.
        r.Name = QStringLiteral("Lantern 12          ");
        r.FCode = QStringLiteral("abc");
        // x 30000 plus offset 30000 gives 60000, beyond 16 bits, and the box still shows it; y
        // 1200 with offset -50 shows 1150.
        r.X = 30000;
        r.Y = 1200;
        r.WaypointDX = 30000;
        r.WaypointDY = -50;
        r.Ammo = 20;
        r.Warp = 9;
        // A negative damage value is shown as stored.
        r.Damage = -1;
        r.Neutronium = 100;
        r.Molybdenum = 1;
        r.Tritanium = 2;
        r.Duranium = 3;
        r.Supplies = 4;
        r.Money = 5;
        r.Colonists = 6;
    });
    // Box order is name, code, ammo, x, y, both waypoints, warp, damage, neutronium, molybdenum,
    // tritanium, duranium, supplies, money, colonists.
    const QStringList expected{"Lantern 12          ", "abc", "20", "30000", "1200", "60000", "1150", "9", "-1",
                               "100", "1", "2", "3", "4", "5", "6"};
    const ShipBoxes b = shipBoxesOf(s);
    QCOMPARE(QStringList(b.text.begin(), b.text.end()), expected);
    // Only the x offset is cleared, and that box turns empty while DY stays -50.
    s.WaypointDX = 0;
    QCOMPARE(shipBoxesOf(s).text[BoxXWay], QString());
}

// A game with its own engine list names its engines so on the panel; its
// damaged beam list leaves the built-in beam names.
void TestShips::panelNamesTheGamesOwnParts()
{
    GameFixture g;
    // shipListFile builds an engine list whose entry 6 is named "Test Drive".
    g.addFile(QStringLiteral("ENGSPEC.DAT"), shipListFile(9, 66, QStringLiteral("Drive"), {{6, "Test Drive"}}));
    // Cut to 300 bytes, the beam file is too short, so loading warns about it and keeps the
    // built-in beam names.
    g.addFile(QStringLiteral("BEAMSPEC.DAT"), shipListFile(10, 36, QStringLiteral("Ray")).left(300));
    patch<ShipRecord>(g, Slot, [](ShipRecord& s) {
        s.Owner = 3;
        s.Engine = 6;
        s.BeamType = 3;
        s.BeamCount = 4;
        s.TorpType = 0;
    });
    resetPlanData();
    // Built-in names are filled before the load, so a part file that fails to load leaves them in
    // place.
    FillNameTables();
    const LoadOutcome outcome = PLANDATA.loadGame(g.dir());
    QVERIFY(outcome.ok);
    // Exactly one warning is expected, for the short beam file; the engine file loads without one.
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY2(outcome.warnings[0].startsWith(QStringLiteral("BEAMSPEC.DAT")), qPrintable(outcome.warnings[0]));

    ShipRecord ship;
    QVERIFY(readRecord(g.dir(), Slot, ship).ok());
    const ShipCaptions c = shipCaptions(PLANDATA, ship);
    QCOMPARE(c.engine, QStringLiteral("Test Drive"));
    // Beam 3 keeps its built-in name, shown after the count of 4.
    QCOMPARE(c.beams, QStringLiteral(" 4 - T2 - Plasma Bolt"));
}

void TestShips::refitGivesTheHullsLoadout()
{
    // Every byte of the record is 0x5a, so any field the refit leaves alone keeps a visible
    // nonzero value.
    ShipRecord ship = ShipRecord::decode(QByteArray(ShipRecord::Size, '\x5a'));
    ship.Id = 77;
    ship.Owner = 0;
    ship.Name = QStringLiteral("Old Name");
    HullRecord hull;
    hull.Beams = 4;
    hull.TorpLaunchers = 0;
    hull.FighterBays = 2;
    // The hull's Word42 must reappear as the ship's Word41 after the refit.
    hull.Word42 = 321;

    struct Case { bool addShip; int raceFilter; };
    // Three runs are made: a refit in place for race 3, a new ship for race 3, and a new ship with
    // all races.
    for (Case c : {Case{false, 3}, Case{true, 3}, Case{true, 12}}) {
        // Hull number 33 is stored as passed; nothing ties it to the HullRecord given.
        const ShipRecord s = refitShip(ship, hull, 33, c.addShip, c.raceFilter);
        QCOMPARE(s.Hull, qint16(33));
        QCOMPARE(s.Id, qint16(77));
        QCOMPARE(s.Name, ship.Name);
        // Whatever the ship had before, the refit fits engine 9, type-10 beams as many as the hull
        // carries, the hull's bays, no torpedoes here, 10 neutronium and empty holds.
        QCOMPARE(s.Engine, qint16(9));
        QCOMPARE(s.BeamType, qint16(10));
        QCOMPARE(s.BeamCount, qint16(4));
        QCOMPARE(s.FighterBays, qint16(2));
        QCOMPARE(s.TorpType, qint16(0));
        QCOMPARE(s.TorpLaunchers, qint16(0));
        QCOMPARE(s.Ammo, qint16(0));
        QCOMPARE(s.Mission, qint16(0));
        QCOMPARE(s.Neutronium, qint16(10));
        for (qint16 v : {s.Tritanium, s.Duranium, s.Molybdenum, s.Supplies, s.Money, s.Colonists, s.Word37})
            QCOMPARE(v, qint16(0));
        QCOMPARE(s.Word41, qint16(321));
        for (int k = 1; k <= 15; ++k)
            QCOMPARE(s.WordBlock75[static_cast<size_t>(k)], qint16(0));
        // A single-race filter gives the ship that race, even in a refit in place; with 12 the
        // owner comes out 0.
        QCOMPARE(s.Owner, qint16(c.raceFilter == 12 ? 0 : 3));
        // Only a new ship gets the fixed defaults of code "RAT", position 2000,2000 and zero
        // waypoints, warp, damage and enemy; a refit in place keeps these from the old record.
        if (c.addShip) {
            QCOMPARE(s.FCode, QStringLiteral("RAT"));
            QCOMPARE(s.X, qint16(2000));
            QCOMPARE(s.Y, qint16(2000));
            for (qint16 v : {s.WaypointDX, s.WaypointDY, s.Warp, s.Damage, s.Enemy})
                QCOMPARE(v, qint16(0));
        } else {
            QCOMPARE(s.X, ship.X);
            QCOMPARE(s.FCode, ship.FCode);
            QCOMPARE(s.Enemy, ship.Enemy);
        }
    }

    // Launchers on a hull with bays: the ship gets both.
    hull.TorpLaunchers = 3;
    // On a hull with launchers the torpedo type is 10 and the count is the hull's, and a hull
    // without beams gives beam type 0 as well as count 0.
    hull.Beams = 0;
    const ShipRecord both = refitShip(ship, hull, 33, false, 3);
    QCOMPARE(both.TorpType, qint16(10));
    QCOMPARE(both.TorpLaunchers, qint16(3));
    QCOMPARE(both.FighterBays, qint16(2));
    QCOMPARE(both.BeamType, qint16(0));
    QCOMPARE(both.BeamCount, qint16(0));
}

// The refit as the panel shows it: captions, the boxes it fills and the
// buttons it enables, for hulls with and without each part and with the Add
// Ship Option on and off.
void TestShips::refitDecidesWhatThePanelShows()
{
    const PlanData d = namedTables();
    ShipRecord ship;
    ship.Id = 14;
    ship.Owner = 0;
    ship.Enemy = 5;
    ship.Mission = 9;
    ship.FCode = QStringLiteral("abc");
    const auto hullOf = [](qint16 beams, qint16 bays, qint16 launchers) {
        HullRecord h;
        h.Beams = beams;
        h.FighterBays = bays;
        h.TorpLaunchers = launchers;
        return h;
    };
    using Enabled = std::array<std::optional<bool>, 5>;
    struct Case {
        const char* name;
        HullRecord hull;
        bool addShip;
        int raceFilter;
        Enabled enabled;
        QString owner, enemy, beams, ammo, ammoLabel;
    };
    // Enemy reads "Unknown" for a new ship, whose enemy becomes 0, and "The Fifth" when the refit
    // keeps enemy 5; owner follows the race filter.
    const Case cases[] = {
        {"beams and bays, new ship of race 3", hullOf(4, 2, 0), true, 3, Enabled{true, true, true, true, true},
         "The Third", "Unknown", " 4 - T10 - Heavy Phaser", " 2 - Fighter Bays", "Fighters"},
        {"launchers only, option off", hullOf(0, 0, 3), false, 3, Enabled{true, false, true, std::nullopt, true},
         "The Third", "The Fifth", "", " 3 - T10 - Mark 8 Photon", "Torps"},
        {"bays and launchers, all races", hullOf(2, 1, 3), true, 12, Enabled{true, true, true, true, true},
         "Unknown", "Unknown", " 2 - T10 - Heavy Phaser", " 3 - T10 - Mark 8 Photon", "Torps"},
        {"nothing to fire", hullOf(0, 0, 0), false, 12, Enabled{true, false, false, std::nullopt, true},
         "Unknown", "The Fifth", "", "", ""},
    };
    const QString hullName = d.HullName[7];
    for (const Case& c : cases) {
        const ShipRefit r = refitDecisions(d, ship, c.hull, 7, c.addShip, c.raceFilter);
        const QString at = QLatin1String(c.name);
        // The ship inside the decisions is byte for byte what refitShip makes on its own.
        QCOMPARE(r.ship.encode(), refitShip(ship, c.hull, 7, c.addShip, c.raceFilter).encode());
        QVERIFY2(r.commandEnabled == c.enabled, qPrintable(at));
        // The hull's name on the button, even for a slot still without owner.
        const ShipCaptions& k = r.captions;
        const QStringList got{k.title, k.hull, k.engine, k.owner, k.enemy, k.beams, k.ammo, k.ammoLabel, k.mission};
        const QStringList expected{"Ship# 14", hullName, "T10 - Transwarp Drive", c.owner, c.enemy, c.beams,
                                   c.ammo, c.ammoLabel, "None"};
        QVERIFY2(got == expected, qPrintable(at + QLatin1String(": ") + got.join(QLatin1Char('|'))));
        QCOMPARE(k.ammoShown, !c.ammoLabel.isEmpty());

        // Boxes: the hull's name, the loadout's ammunition and cargo; the
        // new-ship defaults only with the option (a waypoint of 0 shows "0").
        QStringList boxes;
        // An unset optional means the refit leaves that box as it was, which is shown here as
        // "(kept)".
        for (const auto& text : r.boxText)
            boxes << (text ? *text : QStringLiteral("(kept)"));
        const QString kept = QStringLiteral("(kept)");
        // These are the new-ship values for the boxes after the name box: code, ammo, x, y, both
        // waypoints, warp, damage.
        const QStringList newShip{"RAT", "0", "2000", "2000", "0", "0", "0", "0"};
        // The name box takes the hull's name in every case.
        QStringList expectedBoxes{hullName};
        // Without the option only the ammo box changes, to 0.
        expectedBoxes << (c.addShip ? newShip : QStringList{kept, "0", kept, kept, kept, kept, kept, kept});
        // The cargo boxes always show the refit's 10 neutronium and zero for the rest, money
        // included.
        expectedBoxes << QStringList{"10", "0", "0", "0", "0", "0", "0"};
        QVERIFY2(boxes == expectedBoxes, qPrintable(at + QLatin1String(": ") + boxes.join(QLatin1Char('|'))));
    }
}

void TestShips::refitReadsTheHullAndTheShip()
{
    GameFixture g;
    prepareGame(g);
    PLANDATA.CurShip.Enemy = 7;  // as a picker leaves it: the refit reads the ship again
    QString error;
    // The arguments are slot, hull number, add-ship off and race 3; on refusal the message is
    // written to error.
    const std::optional<ShipRefit> r = refitShownShip(PLANDATA, Slot, Hull, false, 3, &error);
    QVERIFY2(r, qPrintable(error));
    HullRecord hull;
    ShipRecord ship;
    QVERIFY(readRecord(g.dir(), Hull, hull).ok());
    QVERIFY(readRecord(g.dir(), Slot, ship).ok());
    // On success CurHull holds the hull read from disk and CurShip the refit of the ship read from
    // disk, so the enemy of 7 set above is gone.
    QCOMPARE(PLANDATA.CurHull.encode(), hull.encode());
    QCOMPARE(PLANDATA.CurShip.encode(), refitShip(ship, hull, Hull, false, 3).encode());
    QCOMPARE(r->ship.encode(), PLANDATA.CurShip.encode());

    // A hull beyond the table, or a file gone: nothing changes, and the
    // message says why.
    const QByteArray shown = PLANDATA.CurShip.encode();
    // The refusal message names the hull number that was asked for.
    QVERIFY(!refitShownShip(PLANDATA, Slot, 151, false, 3, &error));
    QVERIFY2(error.contains(QStringLiteral("151")), qPrintable(error));
    QCOMPARE(PLANDATA.CurShip.encode(), shown);
    // Each removal gets a fresh game, so only one file is missing at a time.
    for (HostFile gone : {HostFile::HullSpec, HostFile::Ship}) {
        GameFixture other;
        prepareGame(other);
        const QByteArray before = PLANDATA.CurShip.encode();
        QVERIFY(QFile::remove(other.path(gone)));
        // Add-ship is on here, and a missing file refuses that path as well.
        QVERIFY(!refitShownShip(PLANDATA, Slot, Hull, true, 3, &error));
        QVERIFY2(error.contains(hostFileName(gone)) && error.endsWith(QStringLiteral("The ship was not refitted.")),
                 qPrintable(error));
        QCOMPARE(PLANDATA.CurShip.encode(), before);
    }
}

void TestShips::updateWritesOnlyTheShipsRecords()
{
    GameFixture g;
    prepareGame(g);
    // With ShipXyPresent set, the Update writes SHIPXY.HST as well as SHIP.HST.
    PLANDATA.ShipXyPresent = 1;
    const auto before = g.snapshot();
    const ShipRecord original = PLANDATA.CurShip;

    ShipBoxes b = emptyHolds();
    // The name is longer than the 20-character field, so only its first 20 characters are stored.
    b.text[BoxName] = QStringLiteral("A name longer than twenty");
    b.text[BoxFCode] = QStringLiteral("ab");
    b.text[BoxX] = QStringLiteral("1500");
    b.text[BoxY] = QStringLiteral("1600.5");  // halves go to the even neighbour
    b.text[BoxNeutronium] = QStringLiteral("120");
    b.text[BoxTritanium] = QStringLiteral("20");
    b.text[BoxSupplies] = QStringLiteral("20");
    b.text[BoxColonists] = QStringLiteral("10");
    b.text[BoxMoney] = QStringLiteral("30000");  // money is not cargo
    const WriteOutcome r = updateShip(PLANDATA, Slot, b);
    QVERIFY2(r.written(), qPrintable(r.message));

    const auto after = g.snapshot();
    // Only the two ship files change; every other host file stays byte for byte the same.
    QCOMPARE(changedFiles(before, after), (QStringList{QStringLiteral("SHIP.HST"), QStringLiteral("SHIPXY.HST")}));

    // SHIP.HST: only the slot's record, with every field as expected.
    for (qint64 at : differingBytes(before.at(HostFile::Ship), after.at(HostFile::Ship))) {
        QVERIFY(at >= ShipRecord::position(Slot));
        QVERIFY(at < ShipRecord::position(Slot + 1));
    }
    // Expected record: name cut to 20, code padded to 3, y 1600.5 rounded to 1600, and zero ammo
    // and zero untouched cargo from emptyHolds. Money of 30000 is accepted though the hold is 50.
    ShipRecord expected = original;
    expected.Name = QStringLiteral("A name longer than t");
    expected.FCode = QStringLiteral("ab ");
    expected.X = 1500;
    expected.Y = 1600;
    expected.Neutronium = 120;
    expected.Tritanium = 20;
    expected.Supplies = 20;
    expected.Colonists = 10;
    expected.Money = 30000;
    expected.Ammo = expected.Molybdenum = expected.Duranium = 0;
    QCOMPARE(after.at(HostFile::Ship).mid(ShipRecord::position(Slot), ShipRecord::Size), expected.encode());

    // SHIPXY.HST: the slot's first two words take the rounded position, the rest stays.
    QByteArray xy = before.at(HostFile::ShipXY);
    putWord(xy, static_cast<int>(ShipXYRecord::position(Slot)), 1500);
    putWord(xy, static_cast<int>(ShipXYRecord::position(Slot)) + 2, 1600);
    QCOMPARE(after.at(HostFile::ShipXY), xy);

    // The slot's index entry takes the owner, hull and rounded position, so the list shows the new
    // place without a reload.
    QCOMPARE(PLANDATA.ShipIndex[Slot], (std::array<qint16, 4>{3, Hull, 1500, 1600}));
    QCOMPARE(PLANDATA.CurShip.encode(), expected.encode());

    // Without the SHIPXY flag only SHIP.HST is written.
    PLANDATA.ShipXyPresent = 0;
    b.text[BoxX] = QStringLiteral("1700");
    QVERIFY(updateShip(PLANDATA, Slot, b).written());
    // The comparison is against the state after the first Update, so only the second Update's
    // writes are counted.
    QCOMPARE(changedFiles(after, g.snapshot()), QStringList{QStringLiteral("SHIP.HST")});
}

// A name a host ended with a NUL (garbage after it) shows without the NUL,
// an Update that leaves it keeps its bytes, and a letter typed at its end is
// stored blank-padded.
void TestShips::nulEndedNameKeepsItsBytesUntilEdited()
{
    GameFixture g;
    // This is the 20-byte name field as held on disk, with a NUL after "Garrett", other bytes
    // behind it and NULs to the end.
    const QByteArray held("Garrett\0\x01zz\0\0\0\0\0\0\0\0\0", 20);
    QByteArray ships = g.bytes(HostFile::Ship);
    // The name field starts 45 bytes into the ship record; the bytes are placed before prepareGame
    // loads the game.
    ships.replace(ShipRecord::position(Slot) + 45, 20, held);
    g.setBytes(HostFile::Ship, ships);
    prepareGame(g);

    ShipBoxes b = emptyHolds();
    // The box shows the text before the NUL, padded with blanks to 20.
    QCOMPARE(b.text[BoxName], fixedWidth(QStringLiteral("Garrett"), 20));
    QCOMPARE(PLANDATA.ShipName[Slot], b.text[BoxName]);
    // The object name shows the name without its padding.
    QCOMPARE(shipObjectName(Slot, PLANDATA.CurShip), QStringLiteral("Ship %1 (Garrett)").arg(Slot));
    QVERIFY(updateShip(PLANDATA, Slot, b).written());
    // The box is unchanged from what was shown, so the Update leaves the stored 20 bytes as they
    // were, the NUL and what follows it included.
    QCOMPARE(g.bytes(HostFile::Ship).mid(ShipRecord::position(Slot) + 45, 20), held);
    const auto before = g.snapshot();

    // Inserting "s" at index 7, right after "Garrett", makes the name differ from what was shown.
    b.text[BoxName].insert(7, QLatin1Char('s'));
    QVERIFY(updateShip(PLANDATA, Slot, b).written());
    const QByteArray after = g.bytes(HostFile::Ship);
    // The field is now rewritten from the box as the text padded with blanks, and the NUL is gone.
    QCOMPARE(after.mid(ShipRecord::position(Slot) + 45, 20), QByteArray("Garretts            "));
    // Only bytes of the name field differ from the previous write.
    for (qint64 at : differingBytes(before.at(HostFile::Ship), after))
        QVERIFY(at >= ShipRecord::position(Slot) + 45 && at < ShipRecord::position(Slot) + 65);
}

void TestShips::waypointsAreStoredFromTheNewPosition()
{
    GameFixture g;
    prepareGame(g);
    struct Case { const char* x; const char* xWay; qint16 stored; };
    const Case cases[] = {
        {"1000", "1100", 100},   // a waypoint 100 to the east
        {"1050", "1100", 50},    // moved in the same Update: relative to the new x
        {"1000", "", 0},         // empty box: no waypoint
        {"1000", "0", 0},
        {"1000", "1000", 0},     // the ship's own x
        {"30000", "-30000", 0},  // set below: refused, the offset does not fit
    };
    for (const Case& c : cases) {
        ShipBoxes b = emptyHolds();
        b.text[BoxX] = QLatin1String(c.x);
        b.text[BoxXWay] = QLatin1String(c.xWay);
        const WriteOutcome r = updateShip(PLANDATA, Slot, b);
        // For x 30000 the box -30000 gives an offset of -60000, outside 16 bits, so the Update is
        // refused and the message names X-Way.
        if (QByteArray(c.x) == "30000") {
            QVERIFY(!r.written());
            QVERIFY(r.message.contains(QStringLiteral("X-Way")));
            continue;
        }
        QVERIFY2(r.written(), qPrintable(r.message));
        ShipRecord s;
        // The record is read back from disk so that the stored offset is checked rather than only
        // CurShip.
        readRecord(g.dir(), Slot, s);
        QCOMPARE(s.WaypointDX, c.stored);
    }

    // A stored waypoint beyond a box's range (x 30000, offset 30000) is shown
    // as 60000 and written back unchanged.
    ShipBoxes b = emptyHolds();
    b.text[BoxX] = QStringLiteral("30000");
    // 60000 minus the new x of 30000 gives an offset of 30000, which fits in 16 bits although
    // 60000 does not.
    b.text[BoxXWay] = QStringLiteral("60000");
    QVERIFY(updateShip(PLANDATA, Slot, b).written());
    QCOMPARE(PLANDATA.CurShip.WaypointDX, qint16(30000));
}

void TestShips::capacityLimits_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");  // of the refusal's box; empty: written
    QTest::addColumn<QString>("message");

    const QString ok;
    const QString fuel = QStringLiteral("Fuel Error");
    const QString cargo = QStringLiteral("Cargo Error");
    // The limits in these messages come from hull 7 as prepareGame patched it: 120 fuel and 50
    // cargo.
    const QString maxFuel = QStringLiteral("Max Fuel is   120\n");
    const QString maxCargo = QStringLiteral("Max Cargo is   50\n");
    QTest::newRow("fuel 120") << int(BoxNeutronium) << "120" << ok << QString();
    // Fuel is checked on the value as typed, so 120.4 fails, while cargo is checked after
    // rounding, so 50.5 becomes 50 and passes.
    QTest::newRow("fuel 120.4 unrounded") << int(BoxNeutronium) << "120.4" << fuel << maxFuel;
    QTest::newRow("fuel 121") << int(BoxNeutronium) << "121" << fuel << maxFuel;
    QTest::newRow("cargo 50 tritanium") << int(BoxTritanium) << "50" << ok << QString();
    QTest::newRow("cargo 50.5 rounds to 50") << int(BoxTritanium) << "50.5" << ok << QString();
    // Colonists and torpedoes count toward the hold just as minerals do.
    QTest::newRow("cargo 51 colonists") << int(BoxColonists) << "51" << cargo << maxCargo;
    QTest::newRow("cargo 51 torpedoes") << int(BoxAmmo) << "51" << cargo << maxCargo;
    // 32767, the 16-bit maximum, is accepted in the money box though it is far above the hold.
    QTest::newRow("money is not cargo") << int(BoxMoney) << "32767" << ok << QString();
}

void TestShips::capacityLimits()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, message);

    GameFixture g;
    prepareGame(g);
    // Built after prepareGame, so only the Update's own changes are measured.
    const Untouched untouched(g);
    ShipBoxes b = emptyHolds();
    b.text[static_cast<size_t>(box)] = text;
    const WriteOutcome r = updateShip(PLANDATA, Slot, b);
    // An empty title marks a row whose Update must be written.
    QCOMPARE(r.written(), title.isEmpty());
    if (!title.isEmpty()) {
        QCOMPARE(r.title, title);
        QCOMPARE(r.message, message);
        QCOMPARE(untouched.changes(), QString());
    }
}

void TestShips::refusedValuesWriteNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    // Each row gives one box a value that 16 bits or the stored text cannot hold; 40000 is above
    // 32767 and -32769 is below -32768.
    QTest::newRow("x beyond 16 bits") << int(BoxX) << "40000" << "X-Coord";
    QTest::newRow("warp beyond 16 bits") << int(BoxWarp) << "99999" << "Warp";
    QTest::newRow("damage below 16 bits") << int(BoxDamage) << "-32769" << "Damage";
    QTest::newRow("money beyond 16 bits") << int(BoxMoney) << "40000" << "Money";
    // "1e9" is read as a number and then refused for its size.
    QTest::newRow("ammunition beyond 16 bits") << int(BoxAmmo) << "1e9" << "Torps";
    // With y set to 1000, a Y-Way of -32000 gives an offset of -33000, outside 16 bits.
    QTest::newRow("waypoint offset beyond 16 bits") << int(BoxYWay) << "-32000" << "Y-Way";
    // Supplies, tritanium and duranium at -30000 each fit 16 bits alone but sum to -90000.
    QTest::newRow("cargo sum below 16 bits") << int(BoxSupplies) << "-30000" << "Cargo";
    // A character the stored name cannot hold refuses the Update; the text is not changed to fit.
    QTest::newRow("name not storable") << int(BoxName) << QString::fromUtf8("Star\u20ac") << "Name";
    QTest::newRow("friendly code not storable") << int(BoxFCode) << QString::fromUtf8("\u0416") << "FCode";
}

void TestShips::refusedValuesWriteNothing()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, named);

    GameFixture g;
    prepareGame(g);
    PLANDATA.ShipXyPresent = 1;
    const Untouched untouched(g);

    ShipBoxes b = emptyHolds();
    // y is set to 1000 so that the Y-Way row's offset comes out at -33000.
    b.text[BoxY] = QStringLiteral("1000");
    b.text[static_cast<size_t>(box)] = text;
    if (QLatin1String("Cargo") == named) {  // each box fits, the sum does not
        b.text[BoxTritanium] = QStringLiteral("-30000");
        b.text[BoxDuranium] = QStringLiteral("-30000");
    }
    const WriteOutcome r = updateShip(PLANDATA, Slot, b);
    QVERIFY(!r.written());
    QCOMPARE(r.title, QString());  // the editor's usual refusal box
    QVERIFY2(r.message.startsWith(named), qPrintable(r.message));
    QCOMPARE(untouched.changes(), QString());
}

void TestShips::shortOrVanishedFilesWriteNothing_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("vanish");

    QTest::newRow("short SHIP.HST") << int(HostFile::Ship) << false;
    QTest::newRow("short SHIPXY.HST") << int(HostFile::ShipXY) << false;
    QTest::newRow("SHIP.HST gone") << int(HostFile::Ship) << true;
    QTest::newRow("SHIPXY.HST gone") << int(HostFile::ShipXY) << true;
}

void TestShips::shortOrVanishedFilesWriteNothing()
{
    QFETCH(int, file);
    QFETCH(bool, vanish);
    const auto which = static_cast<HostFile>(file);

    GameFixture g;
    prepareGame(g);
    PLANDATA.ShipXyPresent = 1;
    // Cut the file so that it ends inside slot 12's record, or remove it.
    const qint64 cut = which == HostFile::Ship ? ShipRecord::position(Slot) + 50 : ShipXYRecord::position(Slot) + 5;
    if (vanish)
        QVERIFY(QFile::remove(g.path(which)));
    else
        g.setBytes(which, g.bytes(which).left(cut));
    // The snapshot is taken after the file is damaged, so the check is that the Update adds no
    // change of its own.
    const Untouched untouched(g);

    const WriteOutcome r = updateShip(PLANDATA, Slot, emptyHolds());
    QVERIFY(!r.written());
    QVERIFY2(r.message.contains(hostFileName(which)), qPrintable(r.message));
    QCOMPARE(untouched.changes(), QString());
    // A short file is not removed, and a removed one is not created again.
    QCOMPARE(QFile::exists(g.path(which)), !vanish);
}

// A disk that fails any one system call of the Update: SHIP.HST and
// SHIPXY.HST are both written or neither is, and a refused Update leaves the
// tables as they were.
void TestShips::failingDiskWritesBothOrNeither()
{
    bool written = false;
    int refused = 0;
    // Run n makes the n-th system call fail; n rises until a run gets through, with at most 400
    // runs.
    for (long n = 1; n <= 400 && !written; ++n) {
        GameFixture g;
        prepareGame(g);
        PLANDATA.ShipXyPresent = 1;
        const auto before = g.snapshot();
        const Untouched untouched(g);
        ShipBoxes b = emptyHolds();
        b.text[BoxX] = QStringLiteral("1500");

        // The fault is planned right before updateShip and cleared right after it, so only the
        // Update's own calls are counted and the snapshots that follow see a working disk.
        sys::planFault({n, EIO, false, false});
        const WriteOutcome r = updateShip(PLANDATA, Slot, b);
        sys::planFault({});
        const QString at = QStringLiteral("call %1: %2").arg(n).arg(r.message);
        written = r.written();
        if (written) {
            // Once no call fails, both files are written and ShipIndex holds the new x of 1500.
            QCOMPARE(changedFiles(before, g.snapshot()),
                     (QStringList{QStringLiteral("SHIP.HST"), QStringLiteral("SHIPXY.HST")}));
            QCOMPARE(PLANDATA.ShipIndex[Slot][2], qint16(1500));
            break;
        }
        ++refused;
        QVERIFY2(!r.message.isEmpty(), qPrintable(at));
        // Every refused run must explain itself and leave the files, ShipIndex and the shown ship
        // as they were.
        QVERIFY2(untouched.changes().isEmpty(), qPrintable(at + QStringLiteral(" / changed: ") + untouched.changes()));
    }
    QVERIFY(written);
    QVERIFY(refused > 3);  // every step before the last one failed once
}

// Runs the tests with a console application object, so no display is needed.
QTEST_GUILESS_MAIN(TestShips)
#include "test_ships.moc"
