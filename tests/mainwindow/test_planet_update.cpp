// The planet tab's Update as plain code: what it writes, what it refuses, and
// that a refusal or a failed write leaves files, buffers and tables alone.
#include "mainwindow/PlanetUpdate.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "support/GameFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The first planet (from 1) that has an owner and, as asked, a starbase.
int findPlanet(bool withBase)
{
    // Planets are numbered 1 to 500 in PlanetIndex, so slot 0 is never looked at. Each entry holds
    // the owner in [0] and the starbase mark in [1].
    for (int n = 1; n <= 500; ++n) {
        const auto& e = PLANDATA.PlanetIndex[static_cast<size_t>(n)];
        // An owner above 0 is required in both cases. When withBase is false, any mark other than
        // 1 counts as no base, so an owned planet with mark 0 matches.
        if (e[0] > 0 && (e[1] == 1) == withBase)
            return n;
    }
    // Returned when no owned planet in 1 to 500 has the asked-for mark.
    return 0;
}

// Reads planet n into the buffers and fills a form the way the views show it.
PlanetForm shownForm(int n)
{
    // The tests pass only PLANDATA and the form to updatePlanet, so CurrentRecord and both buffers
    // set here are the state it works from. They must be set before each call.
    PLANDATA.CurrentRecord = n;
    readRecord(PLANDATA.GameDir, n, PLANDATA.CurPlanet);
    readRecord(PLANDATA.GameDir, n, PLANDATA.CurBase);
    const PlanetRecord& p = PLANDATA.CurPlanet;
    const StarbaseRecord& b = PLANDATA.CurBase;
    PlanetForm f;
    // PlanText is filled from index 1 to 25 and BaseText from 0 to 7. These match the indices the
    // other tests edit.
    for (int i = 1; i <= 25; ++i)
        f.PlanText[static_cast<size_t>(i)] = planTextFor(p, i);
    for (int i = 0; i <= 7; ++i)
        f.BaseText[static_cast<size_t>(i)] = baseTextFor(b, i);
    // A FixAction outside 0 to 2 is not copied, so the form keeps its own default value for that
    // field.
    if (b.FixAction >= 0 && b.FixAction <= 2)
        f.FixAction = b.FixAction;
    f.Mission = b.Mission;
    return f;
}

// Cuts planet n's record out of the current PDATA.HST bytes. Offsets the tests read from the
// result are relative to the record's start.
QByteArray planetBytes(const GameFixture& g, int n)
{
    return g.bytes(HostFile::PData).mid(PlanetRecord::position(n), PlanetRecord::Size);
}

// Same as planetBytes, but for planet n's record in BDATA.HST.
QByteArray baseBytes(const GameFixture& g, int n)
{
    return g.bytes(HostFile::BData).mid(StarbaseRecord::position(n), StarbaseRecord::Size);
}

} // namespace

// Each slot after init runs on a fresh GameFixture. Each one checks written bytes, the
// CurPlanet/CurBase buffers and PlanetIndex after updatePlanet.
class TestPlanetUpdate : public QObject {
    Q_OBJECT
private slots:
    // PLANDATA is shared global state, so it is reset before every test. Otherwise one test's
    // buffers and index would leak into the next.
    void init() { resetPlanData(); }

    void unchangedFormRewritesTheSameBytes();
    void writesOnlyTheChangedFieldsOfTheTwoRecords();
    void climateIsStoredAsDistanceFromHundred_data();
    void climateIsStoredAsDistanceFromHundred();
    void refusedValueWritesNothing_data();
    void refusedValueWritesNothing();
    void starbaseOwnerAndMark_data();
    void starbaseOwnerAndMark();
    void shortFileIsRefusedAndNotGrown_data();
    void shortFileIsRefusedAndNotGrown();
    void vanishedStarbaseFileWritesNeitherRecord();
    void readOnlyFileWritesNeitherRecord();
    void bothRecordsAreOneHistoryEntry();
    void buildingCaptionNamesTheHullOfTheOwnersSlot_data();
    void buildingCaptionNamesTheHullOfTheOwnersSlot();
};

// An untouched form must round-trip exactly. The planets tried are one with a base, one without,
// and the first and last planet numbers.
void TestPlanetUpdate::unchangedFormRewritesTheSameBytes()
{
    GameFixture g;
    g.loadIntoPlanData();
    const auto before = g.snapshot();
    // All four calls share one snapshot. Any byte drift from any of them shows up in the single
    // comparison after the loop.
    for (int n : {findPlanet(true), findPlanet(false), 1, 500}) {
        const PlanetUpdateResult r = updatePlanet(PLANDATA, shownForm(n));
        QVERIFY2(r.ok, qPrintable(r.error));
    }
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
}

void TestPlanetUpdate::writesOnlyTheChangedFieldsOfTheTwoRecords()
{
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    const auto before = g.snapshot();
    PlanetForm f = shownForm(n);
    f.PlanText[1] = QStringLiteral("ab");      // friendly code, padded to 3
    f.PlanText[5] = QStringLiteral("1234");    // Mines, word at 7
    f.PlanText[3] = QStringLiteral("-70000");  // Money, long at 37
    f.PlanText[25] = QStringLiteral("2.5");    // colonist happiness, word at 69: halves go to even
    f.BaseText[1] = QStringLiteral("33");      // fighters, word at 134
    f.FixAction = 2;                           // word at 138
    f.Mission = 4;                             // word at 140

    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.ok, qPrintable(r.error));
    const auto after = g.snapshot();
    QCOMPARE(changedFiles(before, after), (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("BDATA.HST")}));

    // The friendly code "ab" fills offsets 4 to 6 with a trailing space.
    const QByteArray p = planetBytes(g, n);
    QCOMPARE(p.mid(4, 3), QByteArray("ab "));
    QCOMPARE(getWord(p, 7), qint16(1234));
    QCOMPARE(getLong(p, 37), qint32(-70000));
    // 2.5 is stored as 2, so rounding goes to the even neighbour rather than up.
    QCOMPARE(getWord(p, 69), qint16(2));
    const QByteArray b = baseBytes(g, n);
    QCOMPARE(getWord(b, 134), qint16(33));
    QCOMPARE(getWord(b, 138), qint16(2));
    QCOMPARE(getWord(b, 140), qint16(4));

    // Nothing outside the two records moved, and inside them only the fields changed.
    const qint64 pStart = PlanetRecord::position(n);
    // Allowed planet offsets are 4 to 8 (friendly code 4 to 6 plus Mines 7 to 8), 37 to 40 (Money)
    // and 69 to 70 (happiness). Unedited fields are rewritten, but with equal bytes, so they never
    // appear in differingBytes.
    for (qint64 at : differingBytes(before.at(HostFile::PData), after.at(HostFile::PData))) {
        const qint64 off = at - pStart;
        QVERIFY2((off >= 4 && off < 9) || (off >= 37 && off < 41) || (off >= 69 && off < 71),
                 qPrintable(QStringLiteral("planet byte %1 changed").arg(off)));
    }
    const qint64 bStart = StarbaseRecord::position(n);
    for (qint64 at : differingBytes(before.at(HostFile::BData), after.at(HostFile::BData))) {
        const qint64 off = at - bStart;
        // Fighters sit at 134 to 135, and FixAction plus Mission at 138 to 141.
        QVERIFY2((off >= 134 && off < 136) || (off >= 138 && off < 142),
                 qPrintable(QStringLiteral("starbase byte %1 changed").arg(off)));
    }
    // After a successful write, the in-memory starbase buffer is updated to match the file.
    QCOMPARE(PLANDATA.CurBase.Fighters, qint16(33));  // the buffer holds what was written
}

// The rows show the stored word is the distance from 100, with its sign dropped. So 70 and 130
// both store 30, and -20 stores 120. 97.5 gives 2.5, which rounds to the even 2. The accepted
// range -32667 to 32867 keeps the largest distance, 32767, inside a signed word.
void TestPlanetUpdate::climateIsStoredAsDistanceFromHundred_data()
{
    QTest::addColumn<QString>("climate");
    QTest::addColumn<int>("code");
    QTest::newRow("70") << "70" << 30;
    QTest::newRow("130") << "130" << 30;
    QTest::newRow("-20") << "-20" << 120;
    QTest::newRow("100") << "100" << 0;
    QTest::newRow("0") << "0" << 100;
    QTest::newRow("half to even") << "97.5" << 2;
    QTest::newRow("widest") << "-32667" << 32767;
}

void TestPlanetUpdate::climateIsStoredAsDistanceFromHundred()
{
    QFETCH(QString, climate);
    QFETCH(int, code);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(false);
    PlanetForm f = shownForm(n);
    f.PlanText[2] = climate;
    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The climate word sits at offset 81 of the planet record.
    QCOMPARE(getWord(planetBytes(g, n), 81), qint16(code));
}

void TestPlanetUpdate::refusedValueWritesNothing_data()
{
    // Negative values pick BaseText[-1 - planBox]. So -2 is BaseText[1] (fighters) and -8 is
    // BaseText[7] (ship number). PlanText[0] is unused, so 0 never appears.
    QTest::addColumn<int>("planBox");  // PlanText index, or -1 - BaseText index
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("word too big") << 5 << "32768" << "Mines must be a whole number from -32768 to 32767.";
    QTest::newRow("word too small") << 16 << "-32769" << "Rate Neut must be a whole number from -32768 to 32767.";
    QTest::newRow("long too big") << 3 << "2147483648"
                                  << "Money must be a whole number from -2147483648 to 2147483647.";
    // Exponent notation is refused for a long even though the text parses as a number, so only
    // plain digits pass.
    QTest::newRow("long exponent") << 20 << "1e12" << "Natives Population must be";
    QTest::newRow("climate") << 2 << "40000" << "Climate must be a whole number from -32667 to 32867.";
    QTest::newRow("friendly code") << 1 << QStringLiteral("a\u20ACb") << "FCode";
    QTest::newRow("starbase word") << -2 << "99999" << "Fighters must be";
    // Text that is no number gets "needs a number" plus the allowed range. A number out of range
    // gets "must be".
    QTest::newRow("no number") << 5 << "abc" << "Mines needs a number: a whole number from -32768 to 32767";
    QTest::newRow("empty long") << 3 << "" << "Money needs a number";
    QTest::newRow("text after the number") << 16 << "7xyz" << "Rate Neut needs a number";
    QTest::newRow("climate without a number") << 2 << "l00" << "Climate needs a number: a whole number from -32667 to 32867";
    QTest::newRow("starbase word without a number") << -2 << " " << "Fighters needs a number";
    QTest::newRow("ship number") << -8 << "-40000" << "Ship # must be";
}

// Refusal must be all or nothing: no file changes, CurPlanet unchanged, PlanetIndex unchanged.
// This holds even with a valid Mines edit and a new owner pending in the same call.
void TestPlanetUpdate::refusedValueWritesNothing()
{
    QFETCH(int, planBox);
    QFETCH(QString, text);
    QFETCH(QString, named);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    f.PlanText[5] = QStringLiteral("17");  // a good edit beside the bad one is not written either
    if (planBox > 0)
        f.PlanText[static_cast<size_t>(planBox)] = text;
    else
        f.BaseText[static_cast<size_t>(-1 - planBox)] = text;
    // The owner is set on the buffer directly, not through the form, so the buffer comparison
    // below also proves a refused update does not store it.
    PLANDATA.CurPlanet.Owner = 2;  // as a picker would have chosen
    const PlanetRecord planetBefore = PLANDATA.CurPlanet;
    const auto indexBefore = PLANDATA.PlanetIndex;
    const auto before = g.snapshot();

    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(named), qPrintable(r.error));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    QCOMPARE(PLANDATA.CurPlanet.encode(), planetBefore.encode());
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

// A base takes the planet's new owner, and the index mark becomes 1 only when a base exists or is
// built and the owner is above 0. With no base and none built, the base record's owner stays as
// read (-1 in the column).
void TestPlanetUpdate::starbaseOwnerAndMark_data()
{
    QTest::addColumn<bool>("hasBase");
    QTest::addColumn<bool>("build");
    QTest::addColumn<int>("newOwner");
    QTest::addColumn<int>("baseOwnerWritten");  // -1: as read
    QTest::addColumn<int>("mark");
    QTest::newRow("base follows a new owner") << true << false << 5 << 5 << 1;
    QTest::newRow("base given to nobody") << true << false << 0 << 0 << 0;
    QTest::newRow("built on an owned planet") << false << true << 4 << 4 << 1;
    QTest::newRow("built on an unowned planet") << false << true << 0 << 0 << 0;
    QTest::newRow("no base, none built") << false << false << 6 << -1 << 0;
}

void TestPlanetUpdate::starbaseOwnerAndMark()
{
    QFETCH(bool, hasBase);
    QFETCH(bool, build);
    QFETCH(int, newOwner);
    QFETCH(int, baseOwnerWritten);
    QFETCH(int, mark);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(hasBase);
    PlanetForm f = shownForm(n);
    f.BuildStarbase = build;
    const qint16 baseOwnerRead = PLANDATA.CurBase.Owner;
    PLANDATA.CurPlanet.Owner = static_cast<qint16>(newOwner);

    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(getWord(planetBytes(g, n), 0), qint16(newOwner));
    // Offset 2 of the starbase record is its owner word.
    QCOMPARE(getWord(baseBytes(g, n), 2), baseOwnerWritten < 0 ? baseOwnerRead : qint16(baseOwnerWritten));
    // PlanetIndex is updated in step with the files, so finder code like findPlanet sees the new
    // owner and mark.
    QCOMPARE(PLANDATA.PlanetIndex[n][0], qint16(newOwner));
    QCOMPARE(PLANDATA.PlanetIndex[n][1], qint16(mark));
}

void TestPlanetUpdate::shortFileIsRefusedAndNotGrown_data()
{
    QTest::addColumn<int>("file");
    QTest::newRow("PDATA.HST") << int(HostFile::PData);
    QTest::newRow("BDATA.HST") << int(HostFile::BData);
}

// Each of the two files is shortened in turn. A record that would reach past the end of the file
// is refused rather than written by extending the file.
void TestPlanetUpdate::shortFileIsRefusedAndNotGrown()
{
    QFETCH(int, file);
    const auto which = static_cast<HostFile>(file);
    GameFixture g;
    g.loadIntoPlanData();
    // The file ends in the middle of planet 500's record.
    g.setBytes(which, g.bytes(which).chopped(10));
    const auto before = g.snapshot();
    const auto indexBefore = PLANDATA.PlanetIndex;
    PlanetForm f = shownForm(500);
    // The owner is changed so that an accepted write would have altered PlanetIndex. This gives
    // the index comparison something to catch.
    PLANDATA.CurPlanet.Owner = 3;

    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(hostFileName(which)), qPrintable(r.error));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);

    // A planet wholly inside the short file is still written.
    QVERIFY(updatePlanet(PLANDATA, shownForm(499)).ok);
}

// BDATA.HST is removed after the form is read. The planet edit must then be dropped too, and the
// missing file must not be recreated.
void TestPlanetUpdate::vanishedStarbaseFileWritesNeitherRecord()
{
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    f.PlanText[5] = QStringLiteral("99");
    QVERIFY(QFile::remove(g.path(HostFile::BData)));
    const QByteArray pdata = g.bytes(HostFile::PData);
    const auto indexBefore = PLANDATA.PlanetIndex;

    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("BDATA.HST")), qPrintable(r.error));
    QCOMPARE(g.bytes(HostFile::PData), pdata);
    QVERIFY(!QFile::exists(g.dir() + QStringLiteral("BDATA.HST")));
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

void TestPlanetUpdate::readOnlyFileWritesNeitherRecord()
{
    GameFixture g;
    g.loadIntoPlanData();
    const QString path = g.path(HostFile::BData);
    // Write bits are removed for owner, group and others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
        // Some accounts can open a read-only file for writing anyway. The test is skipped there,
        // because the failure path would never be reached.
        QFile probe(path);
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("this user may write read-only files");
    }
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    f.PlanText[5] = QStringLiteral("99");
    const auto before = g.snapshot();
    const auto indexBefore = PLANDATA.PlanetIndex;
    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("BDATA.HST")), qPrintable(r.error));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

// History is started on a temporary root, so the journal is empty before the update.
void TestPlanetUpdate::bothRecordsAreOneHistoryEntry()
{
    GameFixture g;
    g.loadIntoPlanData();
    QTemporaryDir root;
    GameHistory::start(g.dir(), root.path());
    PlanetForm f = shownForm(120);
    f.PlanText[5] = QStringLiteral("77");
    f.BaseText[0] = QStringLiteral("77");
    const PlanetUpdateResult r = updatePlanet(PLANDATA, f);
    // The journal is read before stop(), while current() still has an active history to return.
    const JournalReading journal = GameHistory::current()->read();
    GameHistory::stop();
    QVERIFY2(r.ok, qPrintable(r.error));
    // One update that writes both the planet and the starbase record produces a single entry
    // holding two changes.
    QCOMPARE(journal.entries.size(), 1);
    QCOMPARE(journal.entries.at(0).action, QStringLiteral("Planet 120 (Vendara) updated"));
    QCOMPARE(journal.entries.at(0).changes.size(), 2);
}

// The slot indexes RaceHull[slot][owner] to get a hull number, and that hull's name comes from
// HullName. Slot 0 gives an empty caption. Any slot, owner or hull number without a named hull
// falls back to the bare slot number.
void TestPlanetUpdate::buildingCaptionNamesTheHullOfTheOwnersSlot_data()
{
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::newRow("nothing built") << 4 << 0 << QString();
    QTest::newRow("filled slot") << 4 << 2 << QStringLiteral("Building Ship - CRUISER 61");
    // 61 is a hull number, not a slot, so RaceHull[61][4] holds nothing and the caption falls
    // back.
    QTest::newRow("slot number is no hull number") << 4 << 61 << QStringLiteral("Building Ship - slot 61");
    QTest::newRow("empty slot") << 4 << 20 << QStringLiteral("Building Ship - slot 20");
    QTest::newRow("slot naming no hull of the table") << 4 << 3 << QStringLiteral("Building Ship - slot 3");
    QTest::newRow("negative slot") << 4 << -1 << QStringLiteral("Building Ship - slot -1");
    QTest::newRow("owner outside the races") << 12 << 2 << QStringLiteral("Building Ship - slot 2");
    QTest::newRow("no owner") << 0 << 2 << QStringLiteral("Building Ship - slot 2");
}

void TestPlanetUpdate::buildingCaptionNamesTheHullOfTheOwnersSlot()
{
    QFETCH(int, owner);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    PlanData d;
    d.HullName[61] = QStringLiteral("CRUISER 61");
    d.RaceHull[2][4] = 61;   // race 4 builds hull 61 from slot 2
    d.RaceHull[3][4] = 151;  // a word past the hull table
    StarbaseRecord base;
    base.Owner = static_cast<qint16>(owner);
    base.BuildHull = static_cast<qint16>(slot);
    QCOMPARE(buildingCaption(d, base), caption);
}

// This runs the test class without a GUI application object. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPlanetUpdate)
#include "test_planet_update.moc"
