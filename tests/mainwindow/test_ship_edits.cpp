// The plain work behind the Ships tab: list lines, the refit and the ship
// Update, on the sample game and on small hand-made tables.
#include "data/PlanData.h"
#include "data/Text.h"
#include "mainwindow/ShipEdits.h"
#include "support/GameFixture.h"
#include "test_ship_fixture.h"

#include <QFile>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Slot 12 is the record that prepareGame patches and reads back. Other tests cut the files so that
// they end inside this slot's record.
constexpr int Slot = 12;
// Hull 7 is also the hull number expected in the slot's ShipIndex row after an Update.
constexpr int Hull = 7;  // given a 120 fuel tank and a 50 cargo hold below

// A sample game whose slot 12 is a ship of race 3 on hull 7 (tank 120, hold 50).
void prepareGame(const GameFixture& g)
{
    // The hull is patched before PlanData is loaded, so the tank and hold limits that Update
    // checks come out as 120 and 50. The capacity messages below quote these numbers.
    patch<HullRecord>(g, Hull, [](HullRecord& h) {
        h.FuelTank = 120;
        h.CargoHold = 50;
    });
    // Zero waypoint offsets make boxesOf leave both waypoint boxes empty. Position 1000,1200 is
    // the base that the waypoint cases measure from.
    patch<ShipRecord>(g, Slot, [](ShipRecord& s) {
        s.Owner = 3;
        s.Hull = Hull;
        s.X = 1000;
        s.Y = 1200;
        s.WaypointDX = 0;
        s.WaypointDY = 0;
        s.Ammo = 0;
    });
    // The order matters. The files are patched first, then PLANDATA is reset and reloaded from
    // them, and only then is CurShip read from disk. Otherwise the cached index, hull tables and
    // shown ship would hold the unpatched values.
    resetPlanData();
    g.loadIntoPlanData();
    PLANDATA.CurrentRecord = Slot;
    readRecord(g.dir(), Slot, PLANDATA.CurShip);
}

// Empty holds, so the cargo rows of a case decide alone.
ShipBoxes emptyHolds()
{
    // Starts from the boxes as shown for the patched ship, so name, position, warp, damage and
    // money echo the stored record. Only the listed cargo boxes are set to 0.
    ShipBoxes b = boxesOf(PLANDATA.CurShip);
    for (int k : {BoxAmmo, BoxNeutronium, BoxMolybdenum, BoxTritanium, BoxDuranium, BoxSupplies, BoxColonists})
        b.text[static_cast<size_t>(k)] = QStringLiteral("0");
    return b;
}

} // namespace

// Each _data slot feeds rows, through QFETCH, to the slot of the same name without the suffix.
class TestShipEdits : public QObject {
    Q_OBJECT

private slots:
    void listLines_data();
    void listLines();
    void listLinesShowOddValuesAsNumbers();
    void refitGivesTheHullsLoadout();
    void updateWritesOnlyTheShipsRecords();
    void waypointsAreStoredFromTheNewPosition();
    void capacityLimits_data();
    void capacityLimits();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void shortOrVanishedFilesWriteNothing_data();
    void shortOrVanishedFilesWriteNothing();
};

// ShipIndex of five slots: 1 race 3, 2 empty, 3 race 5, 4 race 3, 5 empty (owner -1).
void TestShipEdits::listLines_data()
{
    QTest::addColumn<int>("raceFilter");
    QTest::addColumn<bool>("addShipMode");
    QTest::addColumn<QList<int>>("listed");

    // With race filter 3, only owner-3 slots are listed. In add-ship mode, the slots with owner 0
    // and owner -1 join them as empty slots, and ascending slot order is kept.
    QTest::newRow("race 3") << 3 << false << QList<int>{1, 4};
    QTest::newRow("race 3, add ship") << 3 << true << QList<int>{1, 2, 4, 5};
    // Filter 12 lists every owned slot of any race, so slot 3 of race 5 appears.
    QTest::newRow("all races") << 12 << false << QList<int>{1, 3, 4};
    QTest::newRow("all races, add ship") << 12 << true << QList<int>{1, 2, 3, 4, 5};
}

void TestShipEdits::listLines()
{
    QFETCH(int, raceFilter);
    QFETCH(bool, addShipMode);
    QFETCH(QList<int>, listed);

    PlanData d;
    d.RaceShortName[3] = fixedWidth(QStringLiteral("The Third"), 20);
    d.RaceShortName[5] = fixedWidth(QStringLiteral("The Fifth"), 20);
    d.HullName[9] = fixedWidth(QStringLiteral("LARGE FREIGHTER"), 30);
    // Each ShipIndex row holds owner, hull, x and y, in the order that the Update test checks as
    // {3, Hull, 1500, 1600}.
    d.ShipIndex[1] = {3, 9, 1234, 2345};
    d.ShipIndex[2] = {0, 9, 50, 60};
    d.ShipIndex[3] = {5, 9, -7, 800};
    d.ShipIndex[4] = {3, 9, 10, 20};
    d.ShipIndex[5] = {-1, 0, 0, 0};
    // Slots 6 to 500 are cleared explicitly, so that no other content in the table can add lines
    // to the expected list.
    for (int i = 6; i <= 500; ++i)
        d.ShipIndex[static_cast<size_t>(i)] = {0, 0, 0, 0};
    if (addShipMode)  // every other slot is empty too
        listed.append([] { QList<int> rest; for (int i = 6; i <= 500; ++i) rest << i; return rest; }());

    // shipListLines returns one line per listed slot, each with its slot number and text.
    const auto lines = shipListLines(d, raceFilter, addShipMode);
    QList<int> slots_;
    for (const auto& l : lines)
        slots_ << l.slot;
    QCOMPARE(slots_, listed);

    const QString hull = fixedWidth(QStringLiteral("LARGE FREIGHTER"), 30);
    // Only with filter 12 does each line end with a space and the owner's 20-character race name.
    const QString suffix = raceFilter == 12 ? QLatin1Char(' ') + d.RaceShortName[3] : QString();
    QCOMPARE(lines.front().text, QStringLiteral("Ship #   1 ") + hull + QStringLiteral("  1234 2345") + suffix);
    if (addShipMode) {
        // An empty slot's line stops after the marker, with no hull, position or race name, even
        // under filter 12.
        QCOMPARE(shipListLine(d, 2, raceFilter), QStringLiteral("Ship #   2 !! EMPTY SLOT !! "));
        // Slot 500 fills all three digits of the slot field.
        QCOMPARE(shipListLine(d, 500, raceFilter), QStringLiteral("Ship # 500 !! EMPTY SLOT !! "));
    }
    if (raceFilter == 12)
        QCOMPARE(shipListLine(d, 3, 12),
                 QStringLiteral("Ship #   3 ") + hull + QStringLiteral(" -7 800 ") + d.RaceShortName[5]);
}

void TestShipEdits::listLinesShowOddValuesAsNumbers()
{
    PlanData d;
    // Owner 40 and hull 300 are chosen so that the list line shows them as numbers, not names.
    d.ShipIndex[12] = {40, 300, 1, 2};
    const QString line = shipListLine(d, 12, 12);
    // The numbers are padded to the same widths as the names they replace: 30 for the hull and 20
    // for the race.
    QCOMPARE(line, QStringLiteral("Ship #  12 ") + fixedWidth(QStringLiteral("300"), 30) + QStringLiteral("  1 2 ")
                       + fixedWidth(QStringLiteral("40"), 20));
    // Hull numbers 300 and -1 give 0 for both fuel tank and cargo hold.
    QCOMPARE(hullFuelTank(d, 300), qint16(0));
    QCOMPARE(hullCargoHold(d, -1), qint16(0));
}

void TestShipEdits::refitGivesTheHullsLoadout()
{
    // Every byte starts as 0x5a, so any field that refitShip does not set keeps a nonzero pattern.
    // This makes kept and reset fields easy to tell apart.
    ShipRecord ship = ShipRecord::decode(QByteArray(ShipRecord::Size, '\x5a'));
    ship.Id = 77;
    ship.Owner = 0;
    ship.Name = QStringLiteral("Old Name");
    HullRecord hull;
    hull.Beams = 4;
    hull.TorpLaunchers = 0;
    hull.FighterBays = 2;
    // The hull's Word42 is expected to reappear as the ship's Word41.
    hull.Word42 = 321;

    struct Case { bool addShip; int raceFilter; };
    // The three cases are: refit in place for race 3, a new ship for race 3, and a new ship under
    // filter 12.
    for (Case c : {Case{false, 3}, Case{true, 3}, Case{true, 12}}) {
        // 33 is the new hull number passed to refitShip.
        const ShipRecord s = refitShip(ship, hull, 33, c.addShip, c.raceFilter);
        QCOMPARE(s.Hull, qint16(33));
        QCOMPARE(s.Id, qint16(77));
        QCOMPARE(s.Name, ship.Name);
        // Engine and beam type come out as the fixed values 9 and 10. Beam count and fighter bays
        // copy the hull, and torpedo fields stay 0 because the hull has no launchers.
        QCOMPARE(s.Engine, qint16(9));
        QCOMPARE(s.BeamType, qint16(10));
        QCOMPARE(s.BeamCount, qint16(4));
        QCOMPARE(s.FighterBays, qint16(2));
        QCOMPARE(s.TorpType, qint16(0));
        QCOMPARE(s.TorpLaunchers, qint16(0));
        QCOMPARE(s.Ammo, qint16(0));
        QCOMPARE(s.Mission, qint16(0));
        // Neutronium starts at 10, while the other cargo, money and the word block are cleared.
        QCOMPARE(s.Neutronium, qint16(10));
        for (qint16 v : {s.Tritanium, s.Duranium, s.Molybdenum, s.Supplies, s.Money, s.Colonists, s.Word37})
            QCOMPARE(v, qint16(0));
        QCOMPARE(s.Word41, qint16(321));
        for (int k = 1; k <= 15; ++k)
            QCOMPARE(s.WordBlock75[static_cast<size_t>(k)], qint16(0));
        // The owner becomes the filtered race, 3. Under filter 12 it is 0.
        QCOMPARE(s.Owner, qint16(c.raceFilter == 12 ? 0 : 3));
        // Only a new ship gets friendly code RAT, position 2000,2000 and cleared waypoint, warp,
        // damage and enemy. A refit keeps these from the old record.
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
    // Launchers now make torpedo type 10 with 3 launchers, the bays stay, and zero beams clear
    // both beam type and beam count.
    hull.Beams = 0;
    const ShipRecord both = refitShip(ship, hull, 33, false, 3);
    QCOMPARE(both.TorpType, qint16(10));
    QCOMPARE(both.TorpLaunchers, qint16(3));
    QCOMPARE(both.FighterBays, qint16(2));
    QCOMPARE(both.BeamType, qint16(0));
    QCOMPARE(both.BeamCount, qint16(0));
}

void TestShipEdits::updateWritesOnlyTheShipsRecords()
{
    GameFixture g;
    prepareGame(g);
    // With ShipXyPresent set, Update also writes SHIPXY.HST. The second half of this test clears
    // the flag.
    PLANDATA.ShipXyPresent = 1;
    const auto before = g.snapshot();
    const ShipRecord original = PLANDATA.CurShip;

    ShipBoxes b = emptyHolds();
    // The name is cut to 20 characters, and the friendly code "ab" is padded with a space to
    // three.
    b.text[BoxName] = QStringLiteral("A name longer than twenty");
    b.text[BoxFCode] = QStringLiteral("ab");
    b.text[BoxX] = QStringLiteral("1500");
    b.text[BoxY] = QStringLiteral("1600.5");  // halves go to the even neighbour
    // Neutronium 120 fills the tank exactly. Tritanium 20, supplies 20 and colonists 10 sum to 50,
    // which fills the hold exactly, so both limits pass.
    b.text[BoxNeutronium] = QStringLiteral("120");
    b.text[BoxTritanium] = QStringLiteral("20");
    b.text[BoxSupplies] = QStringLiteral("20");
    b.text[BoxColonists] = QStringLiteral("10");
    b.text[BoxMoney] = QStringLiteral("30000");  // money is not cargo
    const ShipUpdateResult r = updateShip(PLANDATA, Slot, b);
    QCOMPARE(r.outcome, ShipUpdateResult::Written);

    const auto after = g.snapshot();
    // changedFiles names the files whose bytes differ between the two snapshots.
    QCOMPARE(changedFiles(before, after), (QStringList{QStringLiteral("SHIP.HST"), QStringLiteral("SHIPXY.HST")}));

    // SHIP.HST: only the slot's record, with every field as expected.
    for (qint64 at : differingBytes(before.at(HostFile::Ship), after.at(HostFile::Ship))) {
        // Every changed byte must lie inside slot 12's record, from its position up to, but not
        // including, slot 13's.
        QVERIFY(at >= ShipRecord::position(Slot));
        QVERIFY(at < ShipRecord::position(Slot + 1));
    }
    // The expected record starts from the record as read, so fields without a box must come back
    // byte for byte.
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
    // These cargo boxes were zeroed by emptyHolds.
    expected.Ammo = expected.Molybdenum = expected.Duranium = 0;
    QCOMPARE(after.at(HostFile::Ship).mid(ShipRecord::position(Slot), ShipRecord::Size), expected.encode());

    // SHIPXY.HST: the slot's first two words take the rounded position, the rest stays.
    QByteArray xy = before.at(HostFile::ShipXY);
    // putWord writes a 16-bit word at a byte offset: x at the record's start and y two bytes on. Y
    // is 1600, since 1600.5 rounds to the even neighbour.
    putWord(xy, static_cast<int>(ShipXYRecord::position(Slot)), 1500);
    putWord(xy, static_cast<int>(ShipXYRecord::position(Slot)) + 2, 1600);
    QCOMPARE(after.at(HostFile::ShipXY), xy);

    // The cached index row is refreshed with owner, hull and the new position.
    QCOMPARE(PLANDATA.ShipIndex[Slot], (std::array<qint16, 4>{3, Hull, 1500, 1600}));
    QCOMPARE(PLANDATA.CurShip.encode(), expected.encode());

    // Without the SHIPXY flag only SHIP.HST is written.
    PLANDATA.ShipXyPresent = 0;
    // X changes, so SHIP.HST must differ, while SHIPXY.HST must stay as it was.
    b.text[BoxX] = QStringLiteral("1700");
    QCOMPARE(updateShip(PLANDATA, Slot, b).outcome, ShipUpdateResult::Written);
    QCOMPARE(changedFiles(after, g.snapshot()), QStringList{QStringLiteral("SHIP.HST")});
}

void TestShipEdits::waypointsAreStoredFromTheNewPosition()
{
    GameFixture g;
    prepareGame(g);
    // The x-way box holds an absolute x, and the stored WaypointDX is that value minus the x
    // entered in the same Update.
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
        const ShipUpdateResult r = updateShip(PLANDATA, Slot, b);
        // The offset is -30000 - 30000 = -60000. This does not fit in 16 bits, so Update refuses
        // and names the X-Way box.
        if (QByteArray(c.x) == "30000") {
            QCOMPARE(r.outcome, ShipUpdateResult::Refused);
            QVERIFY(r.message.contains(QStringLiteral("X-Way")));
            continue;
        }
        QCOMPARE(r.outcome, ShipUpdateResult::Written);
        ShipRecord s;
        // The stored offset is read back from the file, not from PLANDATA.
        readRecord(g.dir(), Slot, s);
        QCOMPARE(s.WaypointDX, c.stored);
    }

    // A stored waypoint beyond a box's range (x 30000, offset 30000) is shown
    // as 60000 and written back unchanged.
    ShipBoxes b = emptyHolds();
    b.text[BoxX] = QStringLiteral("30000");
    b.text[BoxXWay] = QStringLiteral("60000");
    // 60000 - 30000 = 30000, which fits in a signed 16-bit word, so the offset is accepted
    // unchanged.
    QCOMPARE(updateShip(PLANDATA, Slot, b).outcome, ShipUpdateResult::Written);
    QCOMPARE(PLANDATA.CurShip.WaypointDX, qint16(30000));
}

void TestShipEdits::capacityLimits_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    // The outcomes are held as int to match the int column.
    const int ok = ShipUpdateResult::Written;
    const int fuel = ShipUpdateResult::FuelError;
    const int cargo = ShipUpdateResult::CargoError;
    // The messages quote the hull's limits, 120 and 50, set in prepareGame.
    const QString maxFuel = QStringLiteral("Max Fuel is   120\n");
    const QString maxCargo = QStringLiteral("Max Cargo is   50\n");
    QTest::newRow("fuel 120") << int(BoxNeutronium) << "120" << ok << QString();
    // Fuel is compared before rounding, so 120.4 exceeds 120. Cargo 50.5 rounds to the even
    // neighbour 50 and passes.
    QTest::newRow("fuel 120.4 unrounded") << int(BoxNeutronium) << "120.4" << fuel << maxFuel;
    QTest::newRow("fuel 121") << int(BoxNeutronium) << "121" << fuel << maxFuel;
    QTest::newRow("cargo 50 tritanium") << int(BoxTritanium) << "50" << ok << QString();
    QTest::newRow("cargo 50.5 rounds to 50") << int(BoxTritanium) << "50.5" << ok << QString();
    QTest::newRow("cargo 51 colonists") << int(BoxColonists) << "51" << cargo << maxCargo;
    // Torpedo ammunition counts against the cargo hold.
    QTest::newRow("cargo 51 torpedoes") << int(BoxAmmo) << "51" << cargo << maxCargo;
    // Money at 32767 passes even though it is far above the hold of 50.
    QTest::newRow("money is not cargo") << int(BoxMoney) << "32767" << ok << QString();
}

void TestShipEdits::capacityLimits()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(QString, message);

    GameFixture g;
    prepareGame(g);
    const auto before = g.snapshot();
    ShipBoxes b = emptyHolds();
    // Only this row's box differs from the empty holds, so it alone decides the outcome.
    b.text[static_cast<size_t>(box)] = text;
    const ShipUpdateResult r = updateShip(PLANDATA, Slot, b);
    QCOMPARE(int(r.outcome), outcome);
    // On an error, the message must match exactly and no file may change. Written rows check only
    // the outcome.
    if (outcome != ShipUpdateResult::Written) {
        QCOMPARE(r.message, message);
        QVERIFY(changedFiles(before, g.snapshot()).isEmpty());
    }
}

void TestShipEdits::refusedValuesWriteNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    // Each row stores one value that does not fit a signed 16-bit word, or text that the record
    // cannot hold. The message must start with that field's name.
    QTest::newRow("x beyond 16 bits") << int(BoxX) << "40000" << "X-Coord";
    QTest::newRow("warp beyond 16 bits") << int(BoxWarp) << "99999" << "Warp";
    QTest::newRow("damage below 16 bits") << int(BoxDamage) << "-32769" << "Damage";
    QTest::newRow("money beyond 16 bits") << int(BoxMoney) << "40000" << "Money";
    // "1e9" is taken as a number too large for 16 bits. "Torps" is the ammunition caption that
    // boxesOf sets.
    QTest::newRow("ammunition beyond 16 bits") << int(BoxAmmo) << "1e9" << "Torps";
    // Against the y of 1000 set below, the offset is -32000 - 1000 = -33000.
    QTest::newRow("waypoint offset beyond 16 bits") << int(BoxYWay) << "-32000" << "Y-Way";
    // The three boxes of -30000 sum to -90000, although each box alone fits.
    QTest::newRow("cargo sum below 16 bits") << int(BoxSupplies) << "-30000" << "Cargo";
    // The euro sign and the Cyrillic letter below are characters that the record's text fields
    // cannot hold.
    QTest::newRow("name not storable") << int(BoxName) << QString::fromUtf8("Star\u20ac") << "Name";
    QTest::newRow("friendly code not storable") << int(BoxFCode) << QString::fromUtf8("\u0416") << "FCode";
}

void TestShipEdits::refusedValuesWriteNothing()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, named);

    GameFixture g;
    prepareGame(g);
    PLANDATA.ShipXyPresent = 1;
    const auto before = g.snapshot();
    // Copies of the index and the shown ship prove that PLANDATA is also left untouched.
    const auto index = PLANDATA.ShipIndex;
    const QByteArray shown = PLANDATA.CurShip.encode();

    ShipBoxes b = emptyHolds();
    // Y is fixed at 1000, so the Y-Way row's offset is known.
    b.text[BoxY] = QStringLiteral("1000");
    b.text[static_cast<size_t>(box)] = text;
    if (QLatin1String("Cargo") == named) {  // each box fits, the sum does not
        b.text[BoxTritanium] = QStringLiteral("-30000");
        b.text[BoxDuranium] = QStringLiteral("-30000");
    }
    const ShipUpdateResult r = updateShip(PLANDATA, Slot, b);
    QCOMPARE(r.outcome, ShipUpdateResult::Refused);
    QVERIFY2(r.message.startsWith(named), qPrintable(r.message));
    QVERIFY(changedFiles(before, g.snapshot()).isEmpty());
    QVERIFY(PLANDATA.ShipIndex == index);
    QCOMPARE(PLANDATA.CurShip.encode(), shown);
}

void TestShipEdits::shortOrVanishedFilesWriteNothing_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("vanish");

    QTest::newRow("short SHIP.HST") << int(HostFile::Ship) << false;
    QTest::newRow("short SHIPXY.HST") << int(HostFile::ShipXY) << false;
    QTest::newRow("SHIP.HST gone") << int(HostFile::Ship) << true;
    QTest::newRow("SHIPXY.HST gone") << int(HostFile::ShipXY) << true;
}

void TestShipEdits::shortOrVanishedFilesWriteNothing()
{
    QFETCH(int, file);
    QFETCH(bool, vanish);
    // The row's file is either cut or removed before the Update.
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
    // The snapshot is taken after the cut, so only the Update's own effect is compared.
    const auto before = g.snapshot();
    const auto index = PLANDATA.ShipIndex;

    // The refusal message must name the damaged file, and a removed file must not be created
    // again.
    const ShipUpdateResult r = updateShip(PLANDATA, Slot, emptyHolds());
    QCOMPARE(r.outcome, ShipUpdateResult::Refused);
    QVERIFY2(r.message.contains(hostFileName(which)), qPrintable(r.message));
    QVERIFY(changedFiles(before, g.snapshot()).isEmpty());
    QCOMPARE(QFile::exists(g.path(which)), !vanish);
    QVERIFY(PLANDATA.ShipIndex == index);
}

QTEST_GUILESS_MAIN(TestShipEdits)
#include "test_ship_edits.moc"
