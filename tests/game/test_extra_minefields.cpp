// Minefields past 500, kept by some hosts in EXTMINES.HST: listed after those
// of MINES.HST, shown and written at their own bytes, never past the file's
// end, released with their race, drawn on the map, and a file that ends
// inside a record named at the load.
#include "game/Minefields.h"
#include "game/RaceOperations.h"
#include "game/StarMap.h"

#include "data/FieldLayouts.h"
#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "support/GameFixture.h"

#include <QStandardPaths>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The race given the far minefield when EXTMINES.HST is written; the race listing, the owner word
// at FarAt + 4 and the kill-race test all check against it.
constexpr qint16 Owner = 3;
// Minefield 600 is the hundredth record of EXTMINES.HST.
constexpr qint64 FarAt = 12 * 99;

} // namespace

// Each test writes its own game through GameFixture. Because several load into the shared
// PLANDATA, init clears it before every test, and cleanup stops any game history a test's write
// left running, so nothing carries from one test to the next.
class TestExtraMinefields : public QObject {
    Q_OBJECT

private slots:
    // Qt's test mode sends standard locations to test folders, so history and backups made by
    // writes stay out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { resetPlanData(); }
    void cleanup() { GameHistory::stop(); }

    void listedShownAndWrittenAtTheirPlace();
    void writesStayInsideTheFile_data();
    void writesStayInsideTheFile();
    void killRaceReleasesThem();
    void theMapDrawsThem();
    void aPartialRecordIsNamedAndLeftOut();
};

// The same race filter, 12, is used before and after EXTMINES.HST exists: the 500 lines of the
// first listing must stay the first 500 of the second, with the extra file's records following
// from 501.
void TestExtraMinefields::listedShownAndWrittenAtTheirPlace()
{
    GameFixture game;
    game.loadIntoPlanData();
    // Taken before EXTMINES.HST is written, this listing is the reference for the first 500 lines
    // below.
    const MinorListing before = listMinefields(game.dir(), 12, PLANDATA.RaceShortName);
    QCOMPARE(minefieldsOfGame(game.dir()), 500);
    QCOMPARE(before.numbers.last(), 500);

    // A hundred records take the game from 500 to 600 minefields, numbered 501 to 600 after those
    // of MINES.HST.
    writeExtraMinefields(game, 100, Owner);
    QCOMPARE(minefieldsOfGame(game.dir()), 600);
    const MinorListing all = listMinefields(game.dir(), 12, PLANDATA.RaceShortName);
    QVERIFY(all.problem.isEmpty());
    QCOMPARE(all.lines.size(), 600);
    // The extra minefields are appended, never interleaved: the lines from MINES.HST are unchanged
    // in content and order.
    QCOMPARE(all.lines.mid(0, 500), before.lines);
    QCOMPARE(all.numbers.at(500), 501);
    // Filtered to Owner, the listing ends with the far minefield, which the expected line gives as
    // number 600.
    const MinorListing race = listMinefields(game.dir(), Owner, PLANDATA.RaceShortName);
    QCOMPARE(race.numbers.last(), FarMinefield);
    QCOMPARE(race.lines.last(), QStringLiteral("Mine # 600 ") + PLANDATA.RaceShortName[Owner] + QStringLiteral(" 1234  2345"));

    // Read from EXTMINES.HST's record 100, the record the form shows; its fields are the ones the
    // update below starts from.
    MinefieldRecord shown;
    QVERIFY(readMinefield(game.dir(), FarMinefield, shown).ok());
    QCOMPARE(shown.X, FarMinefieldX);
    QCOMPARE(shown.Y, FarMinefieldY);
    QCOMPARE(shown.Owner, Owner);
    QCOMPARE(shown.Units, FarMinefieldUnits);

    // The snapshot before the update lets the test name every file and byte the write touched.
    const auto was = game.snapshot();
    // The boxes set X to 1500, keep Y at 2345, set the mines to 70000 and turn the web flag on;
    // the change lines at the end confirm which of these differ from the stored record.
    const RecordUpdate<MinefieldRecord> u = updateMinefield(
        game.dir(), FarMinefield, shown, MinesBoxes{QStringLiteral("1500"), QStringLiteral("2345"), QStringLiteral("70000"), true});
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    const auto now = game.snapshot();
    // Only EXTMINES.HST changes: MINES.HST is not touched by a minefield past 500.
    QCOMPARE(changedFiles(was, now), QStringList{QStringLiteral("EXTMINES.HST")});
    const QByteArray& ext = now.at(HostFile::ExtMines);
    // 100 records of 12 bytes: the write keeps the file's length.
    QCOMPARE(ext.size(), 1200);
    // Every changed byte lies inside the hundredth record, bytes 1188 to 1199, so the write never
    // spills into a neighbour.
    for (qint64 at : differingBytes(was.at(HostFile::ExtMines), ext))
        QVERIFY2(at >= FarAt && at < FarAt + 12, qPrintable(QString::number(at)));
    // The words as this test reads them: X at 0, owner at 4, the units as a long at 6 and the web
    // flag at 10 of the 12-byte record.
    QCOMPARE(getWord(ext, FarAt), 1500);
    QCOMPARE(getWord(ext, FarAt + 4), Owner);
    // 70000 does not fit a 16-bit word, which is why the units are read as a long.
    QCOMPARE(getLong(ext, FarAt + 6), 70000);
    QCOMPARE(getWord(ext, FarAt + 10), 1);
    // The record handed back is the bytes now on disk, so the form can show what was written.
    QCOMPARE(u.record.raw, ext.mid(FarAt, 12));
    // The history names the record by its minefield number.
    QCOMPARE(recordTitle(HostFile::ExtMines, FarAt), QStringLiteral("Minefield 600"));
    // The history lists Mines, Web and X in that order; Y is absent because 2345 was written back
    // unchanged.
    QCOMPARE(fieldChangeLines(was, now), (QStringList{QStringLiteral("Minefield 600: Mines: 400 -> 70000"),
                                                      QStringLiteral("Minefield 600: Web: 0 -> 1"),
                                                      QStringLiteral("Minefield 600: X: 1234 -> 1500")}));
}

// records is how many whole records EXTMINES.HST holds, tail how many bytes follow them, n the
// minefield asked for, why a part of the refusal.
void TestExtraMinefields::writesStayInsideTheFile_data()
{
    QTest::addColumn<int>("records");  // of EXTMINES.HST; -1: no such file
    QTest::addColumn<int>("tail");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("why");
    // 100 records hold minefields 501 to 600, so 601 is one past the end.
    QTest::newRow("past the last record") << 100 << 0 << 601 << "EXTMINES.HST";
    // Five stray bytes start a 101st record that is not whole: minefield 601 is still refused
    // rather than written into it.
    QTest::newRow("the partial record") << 100 << 5 << 601 << "EXTMINES.HST";
    // With no EXTMINES.HST, even 501 has nowhere to go.
    QTest::newRow("no EXTMINES.HST") << -1 << 0 << 501 << "EXTMINES.HST is missing";
    // 9500 records and a 12-byte tail make 9501 whole records, minefields 501 to 10001; the file
    // holds 10001, yet it is refused because minefield numbers stop at 10,000.
    QTest::newRow("past 10,000") << 9500 << 12 << 10001 << "There is no minefield 10001 to write";
}

void TestExtraMinefields::writesStayInsideTheFile()
{
    QFETCH(int, records);
    QFETCH(int, tail);
    QFETCH(int, n);
    QFETCH(QString, why);
    GameFixture game;
    // A records value of -1 leaves the game without EXTMINES.HST.
    if (records >= 0)
        writeExtraMinefields(game, records, Owner, tail);
    const auto before = game.snapshot();
    const QString one = QStringLiteral("1");
    // The record and the boxes hold nothing meaningful: the refusal comes from the number alone,
    // before any value is used.
    const RecordUpdate<MinefieldRecord> u = updateMinefield(game.dir(), n, MinefieldRecord{}, {one, one, one, false});
    // The outcome is a refusal, not a failed write.
    QCOMPARE(u.outcome.kind, WriteOutcome::Kind::Refused);
    QVERIFY2(u.outcome.message.contains(why), qPrintable(u.outcome.message));
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
    // A refused write must not create EXTMINES.HST in a game that had none.
    QCOMPARE(QFileInfo::exists(game.path(HostFile::ExtMines)), records >= 0);
}

void TestExtraMinefields::killRaceReleasesThem()
{
    GameFixture game;
    writeExtraMinefields(game, 100, Owner);
    // Loaded after the extra file is written, so PLANDATA knows of minefields 501 to 600.
    game.loadIntoPlanData();
    QString refusal;
    // planKillRace returns nothing and fills refusal when it will not plan the operation.
    const std::optional<PlannedOperation> plan = planKillRace(PLANDATA, Owner, &refusal);
    QVERIFY2(plan, qPrintable(refusal));
    // Of the 100 extra records only minefield 600 counts as Owner's, so one record of EXTMINES.HST
    // is in the plan.
    QCOMPARE(plan->changing(HostFile::ExtMines), 1);
    const int fromMines = plan->changing(HostFile::Mines);
    // The counts text gives both files together: those of MINES.HST plus the one extra.
    QVERIFY(plan->countsText().contains(QStringLiteral("%1 minefields").arg(fromMines + 1)));

    const auto before = game.snapshot();
    // The planned operation is carried out here; the plan above only counted.
    QVERIFY(Kill_Race(PLANDATA, Owner).complete());
    const auto after = game.snapshot();
    // Only the owner word of minefield 600 changes in EXTMINES.HST.
    QCOMPARE(differingBytes(before.at(HostFile::ExtMines), after.at(HostFile::ExtMines)), QList<qint64>{FarAt + 4});
    // An owner word of 0 is how the minefield is released.
    QCOMPARE(getWord(after.at(HostFile::ExtMines), FarAt + 4), 0);
}

void TestExtraMinefields::theMapDrawsThem()
{
    GameFixture game;
    game.loadIntoPlanData();
    // Circles from MINES.HST alone, the reference the extra file's circle is counted against.
    const MapCircles before = readMinefieldCircles(game.dir());
    writeExtraMinefields(game, 100, Owner);
    const MapCircles after = readMinefieldCircles(game.dir());
    QVERIFY(after.error.isEmpty());
    // The other extra minefields hold no mines: one circle more, the last.
    QCOMPARE(after.circles.size(), before.circles.size() + 1);
    // The far minefield is drawn at its game position converted to map coordinates.
    QCOMPARE(after.circles.back().centre, gameToMap(FarMinefieldX, FarMinefieldY));
    QCOMPARE(after.circles.back().radius, 20.0);

    // Planet positions are needed by objectPosition whatever kind of object is looked up.
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    auto at = [&](int n) { return objectPosition(MapObject{MapKind::Minefield, n}, planets, PLANDATA, game.dir()); };
    QCOMPARE(at(FarMinefield), std::optional<QPointF>(gameToMap(FarMinefieldX, FarMinefieldY)));
    // 601 is past the last record, so the map finds no position for it.
    QCOMPARE(at(601), std::nullopt);
}

void TestExtraMinefields::aPartialRecordIsNamedAndLeftOut()
{
    GameFixture game;
    // A tail of five bytes makes the file 1205 bytes: 100 whole records and part of a 101st.
    writeExtraMinefields(game, 100, Owner, 5);
    const LoadOutcome loaded = PLANDATA.loadGame(game.dir());
    // The load still succeeds; the partial record gives one warning, not an error.
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.warnings.size(), 1);
    // The warning names the file's real length and the range still read, 501 to 600.
    QVERIFY2(loaded.warnings.first().contains(QStringLiteral("EXTMINES.HST is 1205 bytes long")),
             qPrintable(loaded.warnings.first()));
    QVERIFY(loaded.warnings.first().contains(QStringLiteral("minefields 501 to 600")));
    // The five stray bytes are left out: 1205 / 12 gives 100 whole records, so the game has 600
    // minefields.
    QCOMPARE(minefieldsOfGame(game.dir()), 600);
    QCOMPARE(listMinefields(game.dir(), 12, PLANDATA.RaceShortName).numbers.last(), 600);

    // A whole file names nothing.
    writeExtraMinefields(game, 100, Owner);
    // Rewritten without a tail, the same file loads with no warning at all.
    QVERIFY(PLANDATA.loadGame(game.dir()).warnings.isEmpty());
}

QTEST_GUILESS_MAIN(TestExtraMinefields)
#include "test_extra_minefields.moc"
