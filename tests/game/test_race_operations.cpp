// Kill race, add race and the final battle on the sample game, without a
// window: the exact bytes each one changes, what a Cancel or No leaves alone,
// the refusals that write nothing, and short or missing host files.
//
// Expected bytes are computed here from the record offsets written out, not
// through the record codecs, so a slip in either shows.

#include "game/RaceOperations.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "support/GameFixture.h"

#include <QtTest>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

// Answers every question the same way and remembers what it was asked.
class FakeQuery : public UserQuery {
public:
    // The first argument is what confirm returns for every question, so true is OK/Yes and false
    // is Cancel/No. The second is what optionChosen reports, which is the tick box of the kill's
    // question.
    explicit FakeQuery(bool answer, bool option = false) : answer_(answer), option_(option) {}
    bool confirm(const Question& q) override
    {
        // Each question is stored whole, so tests can check its title, text, buttons, icon and
        // details afterwards. The size of asked shows how many confirmations an operation asked
        // for; every operation here is expected to ask once or not at all.
        asked << q;
        return answer_;
    }
    // The answer is fixed when the object is built and does not depend on the question, so one
    // object serves a whole operation.
    bool optionChosen() const override { return option_; }
    QList<Question> asked;

private:
    bool answer_;
    bool option_;
};

// Reads a little-endian signed 16-bit word at the offset. Each byte goes through quint8 first so
// that a low byte of 0x80 or more is not sign-extended over the high byte. For example, 0x2C 0x01
// gives 300, and 0xFF 0xFF gives -1.
qint16 word(const QByteArray& b, qint64 at)
{
    return static_cast<qint16>(static_cast<quint8>(b.at(at)) | (static_cast<quint8>(b.at(at + 1)) << 8));
}

// The inverse of word: it writes the low byte, then the high byte. For example, 2000 (0x07D0) is
// stored as 0xD0 then 0x07.
void setWord(QByteArray& b, qint64 at, qint16 v)
{
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

// Byte offset of 1-based record n in each host file. Planet, base and ship records are 85, 156 and
// 107 bytes after a two-byte start; minefield (12) and ship-position (8) records start at 0. For
// example, shipAt(301) is 2 + 107 * 300 = 32102. The field offsets added below are counted from
// these.
constexpr qint64 planetAt(int n) { return 2 + 85 * (n - 1); }
constexpr qint64 baseAt(int n) { return 2 + 156 * (n - 1); }
constexpr qint64 shipAt(int n) { return 2 + 107 * (n - 1); }
constexpr qint64 minesAt(int n) { return 12 * (n - 1); }
constexpr qint64 shipXyAt(int n) { return 8 * (n - 1); }

using Snapshot = std::map<HostFile, QByteArray>;

// Only the files in expected are checked, and each must exist in actual, since map::at throws
// otherwise. The length is checked first so that a grown or cut file is reported as such, not as a
// byte offset. A failed QVERIFY2 returns from this helper only, but it still fails the test.
void compareFiles(const Snapshot& actual, const Snapshot& expected)
{
    for (const auto& [file, bytes] : expected) {
        const QByteArray& got = actual.at(file);
        QVERIFY2(got.size() == bytes.size(), qPrintable(hostFileName(file) + " changed its length"));
        const QList<qint64> diff = test::differingBytes(got, bytes);
        // The offset argument is guarded because the message is built before QVERIFY2 tests the
        // condition, so it is also evaluated when diff is empty.
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 differs from the expected bytes at %2")
                                                .arg(hostFileName(file))
                                                .arg(diff.isEmpty() ? 0 : diff.first())));
    }
}

} // namespace

// Each slot below is one Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TestRaceOperations : public QObject {
    Q_OBJECT
private slots:
    // Every test loads or edits the global plan tables, so they are reset first and no owner,
    // index or flag carries over from an earlier test.
    void init() { resetPlanData(); }
    // Stops any history a test started, so it does not outlive that test's temporary directory.
    void cleanup() { GameHistory::stop(); }

    void killReleasesOnlyTheOwnerFieldsOfTheRace();
    void killIsOneHistoryEntry();
    void killNamesTheOrdersItLeavesWithoutATarget_data();
    void killNamesTheOrdersItLeavesWithoutATarget();
    void operationsFollowTheTablesTheyAreGiven();
    void raceWordOfEachSlot_data();
    void raceWordOfEachSlot();
    void cancelOrNoWritesNothing_data();
    void cancelOrNoWritesNothing();
    void gameHeaderMissingOrShortIsRefused_data();
    void gameHeaderMissingOrShortIsRefused();
    void killWithShortAndMissingFilesTouchesOnlyWhatExists();
    void finalBattleSetsOnlyTheFieldsOfOwnedShipsAndBuildingBases_data();
    void finalBattleSetsOnlyTheFieldsOfOwnedShipsAndBuildingBases();
    void finalBattleNeedsAllRaces_data();
    void finalBattleNeedsAllRaces();
    void finalBattleWithShortShipFileAndMissingPositions();
    void friendlyCodeFromOwner_data();
    void friendlyCodeFromOwner();
};

// Builds the expected files byte by byte from the written-out offsets, then runs the kill through
// the race menu with an OK answer. It checks the question, the files, the details, the tables, and
// that a second kill changes nothing.
void TestRaceOperations::killReleasesOnlyTheOwnerFieldsOfTheRace()
{
    constexpr int race = 3;
    GameFixture game;
    game.loadIntoPlanData();
    // Expected starts as a copy of the files, and the references below edit it in place: only the
    // fields the kill should clear are changed.
    Snapshot expected = game.snapshot();
    QByteArray& gen = expected[HostFile::GenHst];
    QByteArray& pdata = expected[HostFile::PData];
    QByteArray& bdata = expected[HostFile::BData];
    QByteArray& ship = expected[HostFile::Ship];
    QByteArray& mines = expected[HostFile::Mines];

    // Planets are chosen by the owner in the index table, which the planet
    // editor keeps up to date: a planet the table gives to race 5 is left
    // alone even though its record (not rewritten here) still says race 3.
    int givenAway = 0;
    // Takes the first planet the table gives to race 3.
    for (int n = 1; n <= 500 && !givenAway; ++n)
        if (PLANDATA.PlanetIndex[n][0] == race)
            givenAway = n;
    QVERIFY(givenAway > 0);
    // Only the table is changed, so the planet's record still holds 3. The loop below skips this
    // planet, so the test fails if the kill chose planets by their records.
    PLANDATA.PlanetIndex[givenAway][0] = 5;

    // The race word of race r sits at 44 + 2r, so race 3's is bytes 50 and 51.
    setWord(gen, 44 + 2 * race, 0);
    int planets = 0, bases = 0, ships = 0, minefields = 0;
    // One pass over the 500 slots covers all four record kinds. Planets are chosen by their record
    // owner here, minus the given-away one; ships by the word at offset 2; minefields by the word
    // at offset 4.
    for (int n = 1; n <= 500; ++n) {
        if (n != givenAway && word(pdata, planetAt(n)) == race) {
            setWord(pdata, planetAt(n), 0);
            ++planets;
            // A released planet's base word at offset 2 is cleared only when it is positive,
            // whoever it names. A base whose word is 0 or negative is left alone, and so is a base
            // under a planet that is not released.
            if (word(bdata, baseAt(n) + 2) > 0) {
                setWord(bdata, baseAt(n) + 2, 0);
                ++bases;
            }
        }
        if (word(ship, shipAt(n) + 2) == race) {
            setWord(ship, shipAt(n) + 2, 0);
            ++ships;
        }
        if (word(mines, minesAt(n) + 4) == race) {
            setWord(mines, minesAt(n) + 4, 0);
            ++minefields;
        }
    }
    // Without at least one record of each kind, the byte comparison below would prove nothing
    // about that kind.
    QVERIFY(planets > 0 && bases > 0 && ships > 0 && minefields > 0);

    // The files as they stand before the kill. They are used to count the aiming ships and as the
    // left side of the field lines.
    const Snapshot before = game.snapshot();
    FakeQuery yes(true);
    // Race 3 is playing in the sample, so the menu choice is the kill; raceWordOfEachSlot shows
    // that only a word of 1 leads to a kill.
    const WriteOutcome result = raceMenuChoice(PLANDATA, race, yes);
    QVERIFY(result.complete());
    QCOMPARE(yes.asked.size(), 1);
    QCOMPARE(yes.asked[0].title, QStringLiteral("Delete Race"));
    // What becomes of what the race owns, in plain words with its name
    // (without its padding), and the counts of the records then written.
    const QString name = QString::fromLatin1(game.bytes(HostFile::RaceNm).mid(330 + 20 * (race - 1), 20)).trimmed();
    // The sample's ships of other races that tow (7) or intercept (8) one of the race's.
    int aiming = 0;
    const QByteArray& shipsBefore = before.at(HostFile::Ship);
    for (int n = 1; n <= 500; ++n) {
        // The target is read from offset 37 for a tow and from 103 otherwise. It only counts for
        // missions 7 and 8, so what is read for other missions does not matter. A ship counts when
        // it is not of the race, its target is in 1 to 500, and that target ship is owned by the
        // race; the bool adds 0 or 1.
        const qint16 mission = word(shipsBefore, shipAt(n) + 33);
        const qint16 target = word(shipsBefore, shipAt(n) + (mission == 7 ? 37 : 103));
        aiming += (mission == 7 || mission == 8) && word(shipsBefore, shipAt(n) + 2) != race && target >= 1
            && target <= 500 && word(shipsBefore, shipAt(target) + 2) == race;
    }
    // The sample must hold at least two such ships, so the count in the text below is not a
    // trivial 0 or 1.
    QVERIFY(aiming > 1);
    // The whole text is matched. %2 to %5 are the counts found while building expected, and %6 is
    // the number of aiming ships.
    QCOMPARE(yes.asked[0].text,
             QStringLiteral("Are you sure you want to Kill Race -> %1?\n\nWhat will change:\n"
                            "- %1 (race 3) stops playing: the game header marks the race as not taking part.\n"
                            "- Its %2 planets, %3 starbases, %4 ships and %5 minefields keep everything but their "
                            "owner, which becomes none (0): nothing is deleted, and population, stores, cargo and "
                            "positions stay as they are.\n"
                            "- %6 ships of other races are left towing or intercepting a ship of %1 that then has "
                            "no owner; the box below clears those orders in the same write.\n"
                            "- Add Race in this menu lets the race play again; it gets nothing back.\n\n"
                            "Records written: %2 planets, %3 starbases, %4 ships, %5 minefields and 1 race word "
                            "of the game header.")
                 .arg(name).arg(planets).arg(bases).arg(ships).arg(minefields).arg(aiming));
    // The kill asks with OK and Cancel and a warning icon. declineByDefault means the default
    // answer is to decline.
    QVERIFY(yes.asked[0].buttons == Question::Buttons::OkCancel);
    QVERIFY(yes.asked[0].icon == Question::Icon::Warning);
    QVERIFY(yes.asked[0].declineByDefault);

    // The option is off in this FakeQuery, so the aiming ships' orders stay, as they do in
    // expected.
    compareFiles(game.snapshot(), expected);
    // The details name every field the kill then wrote, and nothing else
    // (the orders it leaves without a target follow, apart).
    const QString details = yes.asked[0].details.section(QStringLiteral("\n\n"), 0, 0);
    // Names are turned back into numbers so the details can be matched line for line against the
    // field changes between before and expected.
    QCOMPARE(test::withNumbersForNames(details), test::fieldChangeLines(before, expected));
    // Objects and races by name: no owner as a bare number.
    int planet = 1;
    // Finds the first planet the kill released: owner 0 in expected and race 3 before. The
    // given-away planet still holds 3 in expected, so it is skipped. planets > 0 above means a
    // match exists.
    while (word(pdata, planetAt(planet)) != 0 || word(before.at(HostFile::PData), planetAt(planet)) != race)
        ++planet;
    // For example, the line reads "Planet 12 (its name): Owner: race name (3) -> none (0)",
    // between line breaks.
    QVERIFY2(details.contains(QStringLiteral("\nPlanet %1 (%2): Owner: %3 (3) -> none (0)\n")
                                  .arg(planet).arg(PLANDATA.PlanetName[planet].trimmed(), name)),
             qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("Race 3 (%1): Active: 1 -> 0").arg(name)), qPrintable(details));
    QVERIFY(!details.contains(QStringLiteral("Owner: 3 -> 0")));

    // The tables follow the files, so lists are right without a reload.
    QCOMPARE(PLANDATA.RaceActive[race], qint16(0));
    for (int n = 1; n <= 500; ++n) {
        QVERIFY(PLANDATA.ShipIndex[n][0] != race);
        QVERIFY(PLANDATA.PlanetIndex[n][0] != race);
    }
    QCOMPARE(PLANDATA.PlanetIndex[givenAway][0], qint16(5));

    // A second kill finds nothing left to release and rewrites only the word.
    const Snapshot afterFirst = game.snapshot();
    // The second kill is called directly, so no question is asked. It finds no record of race 3
    // and rewrites a race word that already holds 0, so no byte changes.
    QVERIFY(Kill_Race(PLANDATA, race).complete());
    QVERIFY(test::changedFiles(afterFirst, game.snapshot()).isEmpty());
}

// Ships of other races towing or intercepting a ship of the race are named
// in the kill's details; ticking the option clears exactly their orders in
// the kill's own write, and leaving it off (the default) writes only the kill.
void TestRaceOperations::killNamesTheOrdersItLeavesWithoutATarget_data()
{
    // The same kill is run once with the tick box left off and once ticked.
    QTest::addColumn<bool>("option");
    QTest::newRow("option off") << false;
    QTest::newRow("option ticked") << true;
}

void TestRaceOperations::killNamesTheOrdersItLeavesWithoutATarget()
{
    // Plants exactly one tow and one intercept aimed at a ship of race 3, then checks how the
    // details name them and what each setting of the option writes.
    QFETCH(bool, option);
    constexpr int race = 3;
    GameFixture game;
    QByteArray ships = game.bytes(HostFile::Ship);
    int victim = 0, tower = 0, interceptor = 0;
    // The first ship of race 3 is the victim. The next ships owned by other races become the
    // tower, then the interceptor. Ships whose owner is 0 or below are never picked.
    for (int n = 1; n <= 500; ++n) {
        const qint16 owner = word(ships, shipAt(n) + 2);
        if (owner == race && !victim)
            victim = n;
        else if (owner >= 1 && owner != race && !tower)
            tower = n;
        else if (owner >= 1 && owner != race && !interceptor)
            interceptor = n;
    }
    QVERIFY(victim && tower && interceptor);
    // No other ship of the sample aims at race 3's ships, so just these two.
    for (int n = 1; n <= 500; ++n) {
        // Every tow or intercept already in the sample is switched off, so only the two orders
        // planted below aim at the race.
        const qint16 mission = word(ships, shipAt(n) + 33);
        if (mission == 7 || mission == 8)
            setWord(ships, shipAt(n) + 33, 0);
    }
    // The same offsets the first test counts with: mission 7 with its target at 37, and mission 8
    // with its target at 103.
    setWord(ships, shipAt(tower) + 33, 7);
    setWord(ships, shipAt(tower) + 37, static_cast<qint16>(victim));
    setWord(ships, shipAt(interceptor) + 33, 8);
    setWord(ships, shipAt(interceptor) + 103, static_cast<qint16>(victim));
    // The edited ships are written before the load, so the tables match the files the kill will
    // read.
    game.setBytes(HostFile::Ship, ships);
    game.loadIntoPlanData();
    QTemporaryDir root;
    // A history is started so the last check can count its entries.
    GameHistory::start(game.dir(), root.path());

    FakeQuery yes(true, option);
    QVERIFY(raceMenuChoice(PLANDATA, race, yes).complete());
    const Question& asked = yes.asked.at(0);
    // The tower is listed before the interceptor, and both name the victim and the race.
    QVERIFY2(asked.details.endsWith(QStringLiteral("\n\nLeft without a target (mission-target-gone):\n"
                                                   "Ship %1: the ship is to tow ship %3, which the removal of race %4 leaves empty\n"
                                                   "Ship %2: the ship is to intercept ship %3, which the removal of race %4 leaves empty")
                                        .arg(tower).arg(interceptor).arg(victim).arg(race)),
             qPrintable(asked.details));
    // The option's label carries the count of affected ships, here 2.
    QCOMPARE(asked.option, QStringLiteral("Also clear the orders of the 2 ships towing or intercepting a ship of this race"));

    const QByteArray after = game.bytes(HostFile::Ship);
    // With the option ticked, both the mission and the target word of each ship are 0. With it
    // off, all four words keep their planted values.
    QCOMPARE(word(after, shipAt(tower) + 33), qint16(option ? 0 : 7));
    QCOMPARE(word(after, shipAt(tower) + 37), qint16(option ? 0 : victim));
    QCOMPARE(word(after, shipAt(interceptor) + 33), qint16(option ? 0 : 8));
    QCOMPARE(word(after, shipAt(interceptor) + 103), qint16(option ? 0 : victim));
    // One entry of the history either way: the kill and its cleared orders.
    QCOMPARE(GameHistory::current()->read().entries.size(), 1);
}

// However many records the kill writes, the history holds one entry, and undoing that entry brings
// every file back byte for byte.
void TestRaceOperations::killIsOneHistoryEntry()
{
    GameFixture game;
    game.loadIntoPlanData();
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    const Snapshot before = game.snapshot();

    QVERIFY(Kill_Race(PLANDATA, 3).complete());
    QVERIFY(!test::changedFiles(before, game.snapshot()).isEmpty());

    // Hundreds of record writes, one entry: the host undoes the kill as a whole.
    const JournalReading journal = GameHistory::current()->read();
    QCOMPARE(journal.entries.size(), 1);
    // Only the start of the action label is checked: the race number, then its name in brackets.
    QVERIFY2(journal.entries[0].action.startsWith(QStringLiteral("Race 3 (")), qPrintable(journal.entries[0].action));
    QString message;
    // On failure undo returns false and fills message, which is printed.
    QVERIFY2(GameHistory::current()->undo(journal.entries[0], &message), qPrintable(message));
    QVERIFY(test::changedFiles(before, game.snapshot()).isEmpty());
}

void TestRaceOperations::operationsFollowTheTablesTheyAreGiven()
{
    // The tables of another game than the program's: the operations read
    // their owners and directory, bring them up to date and leave the
    // program's own tables alone.
    GameFixture game;
    game.loadIntoPlanData();
    // The loaded tables are copied and the global ones reset, so any change to PLANDATA below
    // would show against untouched.
    PlanData tables = PLANDATA;
    resetPlanData();
    const PlanData untouched = PLANDATA;

    // The files written are the fixture's, as the race word check shows, so the directory comes
    // from the tables passed in and not from the global ones.
    QVERIFY(Kill_Race(tables, 3).complete());
    QCOMPARE(tables.RaceActive[3], qint16(0));
    QCOMPARE(word(game.bytes(HostFile::GenHst), 44 + 2 * 3), qint16(0));
    for (int n = 1; n <= 500; ++n)
        QVERIFY(tables.PlanetIndex[n][0] != 3 && tables.ShipIndex[n][0] != 3);
    // Race 8 is the sample's inactive slot, so Add_Race switches it on.
    QVERIFY(Add_Race(tables, 8).complete());
    QCOMPARE(tables.RaceActive[8], qint16(1));
    FakeQuery yes(true);
    // 12 is the race choice the final-battle tests accept; 0 and 7 are refused.
    QVERIFY(finalBattle(tables, 12, yes).complete());
    // Every owned entry in the copied table gets 2000 in its third and fourth fields, the position
    // the final battle writes into the ship records.
    for (int n = 1; n <= tables.ShipCount; ++n)
        if (tables.ShipIndex[n][0] > 0)
            QVERIFY(tables.ShipIndex[n][2] == 2000 && tables.ShipIndex[n][3] == 2000);

    // The global tables are the same as after the reset, so every update went to the tables that
    // were passed in.
    QVERIFY(PLANDATA.RaceActive == untouched.RaceActive);
    QVERIFY(PLANDATA.PlanetIndex == untouched.PlanetIndex);
    QVERIFY(PLANDATA.ShipIndex == untouched.ShipIndex);
}

// Columns: the slot, the race word written before the load, and the word expected after the menu
// choice. A word of 1 is killed; any other value leads to Add Race and becomes 1.
void TestRaceOperations::raceWordOfEachSlot_data()
{
    QTest::addColumn<int>("race");
    QTest::addColumn<int>("activeBefore");
    QTest::addColumn<int>("wordAfter");
    // A playing race is killed, any other value counts as out of the game
    // and the slot is switched on.
    QTest::newRow("add race 1") << 1 << 0 << 1;
    QTest::newRow("add race 8 (the sample's inactive slot)") << 8 << 0 << 1;
    QTest::newRow("add race 11 whose word holds 2") << 11 << 2 << 1;
    QTest::newRow("add race 4 whose word holds -1") << 4 << -1 << 1;
    QTest::newRow("kill race 11") << 11 << 1 << 0;
}

void TestRaceOperations::raceWordOfEachSlot()
{
    QFETCH(int, race);
    QFETCH(int, activeBefore);
    QFETCH(int, wordAfter);
    GameFixture game;
    QByteArray gen = game.bytes(HostFile::GenHst);
    // The race word is written before loading, so the table and the file agree on the starting
    // value.
    setWord(gen, 44 + 2 * race, static_cast<qint16>(activeBefore));
    game.setBytes(HostFile::GenHst, gen);
    game.loadIntoPlanData();
    const Snapshot before = game.snapshot();

    FakeQuery yes(true);
    const WriteOutcome result = raceMenuChoice(PLANDATA, race, yes);
    QVERIFY(result.complete());
    QCOMPARE(yes.asked.size(), 1);
    // Only the add rows check the question here; the kill's question is checked in the first test.
    if (wordAfter == 1) {
        QCOMPARE(yes.asked[0].title, QStringLiteral("Add Race"));
        const QString name = QString::fromLatin1(game.bytes(HostFile::RaceNm).mid(330 + 20 * (race - 1), 20)).trimmed();
        QCOMPARE(yes.asked[0].text,
                 QStringLiteral("Are you sure you want to Add Race -> %1?\n\nWhat will change:\n"
                                "- %1 (race %2) plays again: the game header marks the race as taking part.\n"
                                "- Nothing else changes: the race owns nothing until you give it planets, ships or "
                                "minefields.\n\nRecords written: 1 race word of the game header.")
                     .arg(name)
                     .arg(race));
        // The details are a single line holding the old value, for example "Race 11 (name):
        // Active: 2 -> 1".
        QCOMPARE(yes.asked[0].details,
                 QStringLiteral("Race %1 (%2): Active: %3 -> 1").arg(race).arg(name).arg(activeBefore));
        // Adding changes the race word and nothing else, in any file.
        Snapshot expected = before;
        setWord(expected[HostFile::GenHst], 44 + 2 * race, 1);
        compareFiles(game.snapshot(), expected);
    }
    const QByteArray genAfter = game.bytes(HostFile::GenHst);
    // GEN.HST changes exactly when the word does, and only at the race word's two bytes; for race
    // 11 these are 66 and 67.
    QCOMPARE(test::differingBytes(before.at(HostFile::GenHst), genAfter).isEmpty(), activeBefore == wordAfter);
    for (qint64 at : test::differingBytes(before.at(HostFile::GenHst), genAfter))
        QVERIFY(at == 44 + 2 * race || at == 45 + 2 * race);
    QCOMPARE(word(genAfter, 44 + 2 * race), qint16(wordAfter));
    // The table takes the same value as the file.
    QCOMPARE(PLANDATA.RaceActive[race], qint16(wordAfter));
}

void TestRaceOperations::cancelOrNoWritesNothing_data()
{
    // In the final-battle row the race column is not used.
    QTest::addColumn<int>("race");
    QTest::addColumn<bool>("finalBattle");
    QTest::newRow("kill race 3, Cancel") << 3 << false;
    QTest::newRow("add race 8, Cancel") << 8 << false;
    QTest::newRow("final battle, No") << 0 << true;
}

void TestRaceOperations::cancelOrNoWritesNothing()
{
    QFETCH(int, race);
    QFETCH(bool, finalBattle);
    GameFixture game;
    game.loadIntoPlanData();
    // The ship-position file is switched on, so a final battle that went ahead would write that
    // file too; declined, it must still stay the same.
    PLANDATA.ShipXyPresent = 1;
    const Snapshot before = game.snapshot();
    const auto active = PLANDATA.RaceActive;
    const auto planets = PLANDATA.PlanetIndex;
    const auto ships = PLANDATA.ShipIndex;

    FakeQuery no(false);
    // The qualification is needed because the local bool finalBattle hides the function of the
    // same name.
    const WriteOutcome result = finalBattle ? orvanel::finalBattle(PLANDATA, 12, no) : raceMenuChoice(PLANDATA, race, no);
    // Declined: refused without a message.
    QVERIFY(result.kind == WriteOutcome::Kind::Refused);
    QVERIFY(result.message.isEmpty());
    // The refusal comes after the one question, not instead of it.
    QCOMPARE(no.asked.size(), 1);
    QVERIFY(test::changedFiles(before, game.snapshot()).isEmpty());
    QVERIFY(PLANDATA.RaceActive == active);
    QVERIFY(PLANDATA.PlanetIndex == planets);
    QVERIFY(PLANDATA.ShipIndex == ships);
}

void TestRaceOperations::gameHeaderMissingOrShortIsRefused_data()
{
    QTest::addColumn<int>("race");
    // Race r's word uses bytes 44 + 2r and 45 + 2r, so the file needs at least 46 + 2r bytes: 52
    // for race 3 and 68 for race 11. The rows of 51 and 67 are one byte short.
    QTest::addColumn<int>("genLength");  // -1: no GEN.HST
    QTest::addColumn<bool>("refused");
    QTest::newRow("kill, no GEN.HST") << 3 << -1 << true;
    QTest::newRow("add, no GEN.HST") << 8 << -1 << true;
    QTest::newRow("kill, empty GEN.HST") << 3 << 0 << true;
    QTest::newRow("kill race 3, word cut in half") << 3 << 51 << true;
    QTest::newRow("kill race 3, word is the last two bytes") << 3 << 52 << false;
    QTest::newRow("add race 11, words end one byte early") << 11 << 67 << true;
    QTest::newRow("add race 11, exactly the eleven words") << 11 << 68 << false;
}

void TestRaceOperations::gameHeaderMissingOrShortIsRefused()
{
    QFETCH(int, race);
    QFETCH(int, genLength);
    QFETCH(bool, refused);
    GameFixture game;
    game.loadIntoPlanData();
    // The file is removed or cut after the load, so the tables still hold what the full file said.
    if (genLength < 0)
        QVERIFY(QFile::remove(game.path(HostFile::GenHst)));
    else
        game.setBytes(HostFile::GenHst, game.bytes(HostFile::GenHst).left(genLength));
    const Snapshot before = game.snapshot();
    const auto active = PLANDATA.RaceActive;
    const auto planets = PLANDATA.PlanetIndex;
    const auto ships = PLANDATA.ShipIndex;

    FakeQuery yes(true);
    const WriteOutcome result = raceMenuChoice(PLANDATA, race, yes);
    // When the word fits, the write succeeds and the file keeps its cut length: nothing is
    // appended.
    if (!refused) {
        QVERIFY(result.written());
        QCOMPARE(game.bytes(HostFile::GenHst).size(), genLength);
        return;
    }
    // A refusal names GEN.HST, says nothing was written, and leaves the files, the tables and the
    // file's size alone; for the missing file the size expected is -1.
    QVERIFY(result.kind == WriteOutcome::Kind::Refused);
    QVERIFY2(result.message.contains(QStringLiteral("GEN.HST")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QStringLiteral("Nothing was written")), qPrintable(result.message));
    QVERIFY(test::changedFiles(before, game.snapshot()).isEmpty());
    QCOMPARE(hostFileSize(game.dir(), HostFile::GenHst), qint64(genLength));
    QVERIFY(PLANDATA.RaceActive == active);
    QVERIFY(PLANDATA.PlanetIndex == planets);
    QVERIFY(PLANDATA.ShipIndex == ships);
}

void TestRaceOperations::killWithShortAndMissingFilesTouchesOnlyWhatExists()
{
    constexpr int race = 3;
    GameFixture game;
    game.loadIntoPlanData();
    // After the load SHIP.HST loses its tail (it ends inside ship 301) and
    // MINES.HST disappears.
    const auto shipIndexBefore = PLANDATA.ShipIndex;
    // The race-3 ships that the table lists past ship 300 are the records the kill cannot reach.
    int shipsBeyond = 0;
    for (int n = 301; n <= 500; ++n)
        shipsBeyond += PLANDATA.ShipIndex[n][0] == race;
    QVERIFY(shipsBeyond > 0);
    // 50 bytes into ship 301's 107-byte record, so the file holds only part of that record.
    const qint64 shipLength = shipAt(301) + 50;
    game.setBytes(HostFile::Ship, game.bytes(HostFile::Ship).left(shipLength));
    QVERIFY(QFile::remove(game.path(HostFile::Mines)));

    // Expected is built from the cut files. Ship owners are cleared only in records 1 to 300;
    // planets and bases follow the same rules as the first test, with no given-away planet.
    Snapshot expected = game.snapshot();
    QByteArray& ship = expected[HostFile::Ship];
    setWord(expected[HostFile::GenHst], 44 + 2 * race, 0);
    for (int n = 1; n <= 300; ++n)
        if (word(ship, shipAt(n) + 2) == race)
            setWord(ship, shipAt(n) + 2, 0);
    for (int n = 1; n <= 500; ++n) {
        QByteArray& pdata = expected[HostFile::PData];
        if (word(pdata, planetAt(n)) == race) {
            setWord(pdata, planetAt(n), 0);
            if (word(expected[HostFile::BData], baseAt(n) + 2) > 0)
                setWord(expected[HostFile::BData], baseAt(n) + 2, 0);
        }
    }

    // The kill still writes what exists, and reports the rest as problems.
    const WriteOutcome result = Kill_Race(PLANDATA, race);
    QVERIFY(result.written());
    compareFiles(game.snapshot(), expected);
    // The missing minefield file is not created.
    QVERIFY(hostFilePath(game.dir(), HostFile::Mines).isEmpty());

    // One message per file, naming it.
    QCOMPARE(result.problems.size(), 2);
    QVERIFY2(result.problems.filter(QStringLiteral("SHIP.HST")).size() == 1, qPrintable(result.problems.join('\n')));
    QVERIFY(result.problems.filter(QStringLiteral("MINES.HST")).size() == 1);
    QVERIFY(result.problems.filter(QStringLiteral("%1 records were not processed").arg(shipsBeyond)).size() == 1);

    // Ships that could not be released keep their owner in the table.
    for (int n = 1; n <= 500; ++n)
        QCOMPARE(PLANDATA.ShipIndex[n][0] == race, n > 300 && shipIndexBefore[n][0] == race);
}

void TestRaceOperations::finalBattleSetsOnlyTheFieldsOfOwnedShipsAndBuildingBases_data()
{
    QTest::addColumn<bool>("shipXyPresent");
    QTest::newRow("SHIPXY.HST not used") << false;
    QTest::newRow("SHIPXY.HST follows the ships") << true;
}

void TestRaceOperations::finalBattleSetsOnlyTheFieldsOfOwnedShipsAndBuildingBases()
{
    // CurrentRecord is set to 17 and checked at the end to be unchanged by the final battle.
    QFETCH(bool, shipXyPresent);
    GameFixture game;
    game.loadIntoPlanData();
    PLANDATA.ShipXyPresent = shipXyPresent ? 1 : 0;
    const qint32 shown = PLANDATA.CurrentRecord = 17;
    const auto shipIndexBefore = PLANDATA.ShipIndex;

    Snapshot expected = game.snapshot();
    QByteArray& ship = expected[HostFile::Ship];
    QByteArray& bdata = expected[HostFile::BData];
    QByteArray& shipxy = expected[HostFile::ShipXY];
    int owned = 0, building = 0, race7 = 0;
    std::map<int, int> shipsOf;
    // Each owned ship gets every field listed below, and the first ship of race 7 is kept to check
    // its code. Base build words are handled in the same pass but do not depend on the ships.
    for (int n = 1; n <= 500; ++n) {
        const qint64 s = shipAt(n);
        const qint16 owner = word(ship, s + 2);
        if (owner > 0) {
            ++owned;
            ++shipsOf[owner];
            race7 = race7 ? race7 : (owner == 7 ? n : 0);
            setWord(ship, s + 33, 4);       // mission KILL!
            setWord(ship, s + 35, 0);       // enemy
            setWord(ship, s + 13, 2000);    // X
            setWord(ship, s + 15, 2000);    // Y
            setWord(ship, s + 7, 0);        // warp
            setWord(ship, s + 9, 0);        // waypoint offsets
            setWord(ship, s + 11, 0);
            setWord(ship, s + 65, 10);      // neutronium
            // A space, then the owner, then spaces, cut to three characters. For example, 7 gives
            // " 7 " and 11 gives " 11".
            const QByteArray code = (QByteArray(" ") + QByteArray::number(owner) + "   ").left(3);
            ship.replace(s + 4, 3, code);
            // A position record holds X at 0 and Y at 2, and is written only when the file is in
            // use.
            if (shipXyPresent) {
                setWord(shipxy, shipXyAt(n), 2000);
                setWord(shipxy, shipXyAt(n) + 2, 2000);
            }
        }
        // A base's word at 142 is cleared only when positive, and counted for the text.
        if (word(bdata, baseAt(n) + 142) > 0) {
            setWord(bdata, baseAt(n) + 142, 0);
            ++building;
        }
    }
    // owned < 500 makes sure some ships have no owner, so the test shows they are left as they
    // are.
    QVERIFY(owned > 0 && owned < 500 && building > 0 && race7 > 0);
    QCOMPARE(ship.mid(shipAt(race7) + 4, 3), QByteArray(" 7 "));

    const Snapshot before = game.snapshot();
    FakeQuery yes(true);
    const WriteOutcome result = finalBattle(PLANDATA, 12, yes);
    QVERIFY(result.complete());
    QCOMPARE(yes.asked.size(), 1);
    QCOMPARE(yes.asked[0].title, QStringLiteral("Final Battle"));
    // What happens to the ships, by race, and to the build orders.
    QStringList byRace;
    // shipsOf is a std::map, so races appear in ascending number, the order the text uses, for
    // example "12 of name (1), 4 of name (7)".
    for (const auto& [owner, count] : shipsOf)
        byRace << QStringLiteral("%1 of %2 (%3)")
                      .arg(count)
                      .arg(QString::fromLatin1(game.bytes(HostFile::RaceNm).mid(330 + 20 * (owner - 1), 20)).trimmed())
                      .arg(owner);
    // The last arg call fills %3 and %4 in a single pass, so a race name containing a % sign is
    // not substituted again. %4 is either empty or the SHIPXY.HST note.
    QCOMPARE(yes.asked[0].text,
             QStringLiteral("Are you sure you want to set Final Battle mode?\n\nWhat will change:\n"
                            "- All %1 ships with an owner move to X 2000, Y 2000%4 and stop: warp 0 and no waypoint.\n"
                            "- Their fuel becomes 10 units of neutronium, their mission KILL!, their primary enemy "
                            "none, and their friendly code their owner's number (\" 3 \" for race 3).\n"
                            "- The ships moved: %3.\n"
                            "- The build orders of %2 starbases are cancelled.\n"
                            "- Ships without an owner, planets and minefields stay as they are.\n\n"
                            "Records written: %2 starbases and %1 ships.")
                 .arg(owned)
                 .arg(building)
                 .arg(byRace.join(QStringLiteral(", ")),
                      shipXyPresent ? QStringLiteral(" (in SHIPXY.HST too)") : QString()));
    // The final battle asks with Yes and No, where the kill uses OK and Cancel.
    QVERIFY(yes.asked[0].buttons == Question::Buttons::YesNo);
    QVERIFY(yes.asked[0].icon == Question::Icon::Warning);
    QVERIFY(yes.asked[0].declineByDefault);

    compareFiles(game.snapshot(), expected);
    QCOMPARE(test::withNumbersForNames(yes.asked[0].details), test::fieldChangeLines(before, expected));

    // The ship table follows the moved ships; empty slots keep their entries.
    for (int n = 1; n <= 500; ++n) {
        const qint16 owner = word(ship, shipAt(n) + 2);
        // A moved ship's entry is its owner, the word at offset 19 of its record, and 2000 twice;
        // unowned slots keep what they held.
        const std::array<qint16, 4> moved{owner, word(ship, shipAt(n) + 19), 2000, 2000};
        QVERIFY(PLANDATA.ShipIndex[n] == (owner > 0 ? moved : shipIndexBefore[n]));
    }
    QCOMPARE(PLANDATA.CurrentRecord, shown);

    // Running it again writes the same values: no byte changes.
    const Snapshot afterFirst = game.snapshot();
    // The same values are written again, so no byte differs from the first run.
    QVERIFY(finalBattle(PLANDATA, 12, yes).complete());
    QVERIFY(test::changedFiles(afterFirst, game.snapshot()).isEmpty());
}

void TestRaceOperations::finalBattleNeedsAllRaces_data()
{
    QTest::addColumn<int>("raceFilter");
    QTest::newRow("no race chosen") << 0;
    QTest::newRow("race 7 chosen") << 7;
}

// Every row is refused before any question, with this exact message, and no file changes.
void TestRaceOperations::finalBattleNeedsAllRaces()
{
    QFETCH(int, raceFilter);
    GameFixture game;
    game.loadIntoPlanData();
    const Snapshot before = game.snapshot();
    FakeQuery yes(true);
    const WriteOutcome result = finalBattle(PLANDATA, raceFilter, yes);
    QVERIFY(result.kind == WriteOutcome::Kind::Refused);
    QCOMPARE(result.message, QStringLiteral("Must select All Races\n"));
    QVERIFY(yes.asked.isEmpty());
    QVERIFY(test::changedFiles(before, game.snapshot()).isEmpty());
}

void TestRaceOperations::finalBattleWithShortShipFileAndMissingPositions()
{
    GameFixture game;
    game.loadIntoPlanData();
    // The flag says the position file is used while the file itself is gone, so the final battle
    // must report it and go on.
    PLANDATA.ShipXyPresent = 1;
    QVERIFY(QFile::remove(game.path(HostFile::ShipXY)));
    // shipAt(201) + 10 cuts ten bytes into ship 201's record.
    const qint64 shipLength = shipAt(201) + 10;  // ends inside ship 201
    const QByteArray shipTail = game.bytes(HostFile::Ship).mid(shipAt(201), 10);
    game.setBytes(HostFile::Ship, game.bytes(HostFile::Ship).left(shipLength));
    // baseAt(401) is 2 + 156 * 400 = 62402 bytes, which is exactly bases 1 to 400.
    const QByteArray bdata = game.bytes(HostFile::BData).left(baseAt(401));  // bases 1..400
    game.setBytes(HostFile::BData, bdata);
    const auto shipIndexBefore = PLANDATA.ShipIndex;

    FakeQuery yes(true);
    const WriteOutcome result = finalBattle(PLANDATA, 12, yes);
    // Something was written but not everything. Each of the three files is named in exactly one
    // problem.
    QVERIFY(result.written());
    QVERIFY(!result.complete());
    // Neither cut file grows, and the missing file is not created.
    QCOMPARE(game.bytes(HostFile::Ship).size(), shipLength);
    QCOMPARE(game.bytes(HostFile::BData).size(), bdata.size());
    QVERIFY(hostFilePath(game.dir(), HostFile::ShipXY).isEmpty());
    for (const char* name : {"SHIP.HST", "BDATA.HST", "SHIPXY.HST"})
        QVERIFY2(result.problems.filter(QLatin1String(name)).size() == 1, qPrintable(result.problems.join('\n')));

    const QByteArray ship = game.bytes(HostFile::Ship);
    // Every owned ship within the file moved to X 2000.
    for (int n = 1; n <= 200; ++n)
        if (word(ship, shipAt(n) + 2) > 0)
            QCOMPARE(word(ship, shipAt(n) + 13), qint16(2000));
    // Ships past the end of the file were not moved, in the file or the table.
    for (int n = 201; n <= 500; ++n)
        QVERIFY(PLANDATA.ShipIndex[n] == shipIndexBefore[n]);
    // The short tail of SHIP.HST, the part of ship 201 that is there, is untouched.
    QCOMPARE(ship.mid(shipAt(201)), shipTail);
    // Every base in the cut file has its build word at 0 or below.
    const QByteArray bases = game.bytes(HostFile::BData);
    for (int n = 1; n <= 400; ++n)
        QVERIFY(word(bases, baseAt(n) + 142) <= 0);
}

void TestRaceOperations::friendlyCodeFromOwner_data()
{
    // The owner is written after a space and cut to three characters, so 100 gives " 100" and then
    // " 10".
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("code");
    QTest::newRow("one digit") << 5 << QStringLiteral(" 5 ");
    QTest::newRow("two digits") << 11 << QStringLiteral(" 11");
    QTest::newRow("aliens") << 12 << QStringLiteral(" 12");
    QTest::newRow("three digits are cut to the field") << 100 << QStringLiteral(" 10");
}

void TestRaceOperations::friendlyCodeFromOwner()
{
    QFETCH(int, owner);
    QFETCH(QString, code);
    // The same rule the expected ship bytes of the final-battle test were built from.
    QCOMPARE(finalBattleFriendlyCode(owner), code);
}

// The main runs the tests without creating a GUI application. The moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestRaceOperations)
#include "test_race_operations.moc"
