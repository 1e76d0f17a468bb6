// The races' hull lists without a window: what a slot shows, what choosing a
// hull for a slot does, and the write of one race's 40 bytes of TRUEHULL.DAT
// with the shared table following only what was written.

#include "game/HullLists.h"

#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QtTest>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

// Reads one race's slot word straight from the file bytes, so the expected value never passes
// through PLANDATA or the lists under test.
qint16 fileWord(const QByteArray& truehull, int race, int slot)
{
    return getWord(truehull, static_cast<int>(TrueHullWord::position(race, slot)));
}

} // namespace

class TestHullLists : public QObject {
    Q_OBJECT
private slots:
    // Qt runs init before each test function, so a table changed by an earlier write, such as race
    // 3 in the write test, cannot leak into the next test.
    void init() { resetPlanData(); }

    void slotsComeFromTheTable();
    void captionsNameTheHullOrShowTheWord_data();
    void captionsNameTheHullOrShowTheWord();
    void pickingAHullForASlot_data();
    void pickingAHullForASlot();
    void writeChangesOnlyTheRacesWords();
    void refusedWritesLeaveFileAndTable_data();
    void refusedWritesLeaveFileAndTable();
};

void TestHullLists::slotsComeFromTheTable()
{
    GameFixture game;
    game.loadIntoPlanData();
    const QByteArray truehull = game.bytes(HostFile::TrueHull);
    // Races run 1 to 11 and slots 1 to 20, matching the loops in the write test below.
    for (int race = 1; race <= 11; ++race) {
        const RaceHullSlots list = raceHullSlots(PLANDATA, race);
        // Index 0 of a list is not a slot, so it stays zero whatever the table holds.
        QCOMPARE(list[0], qint16(0));
        for (int s = 1; s <= 20; ++s)
            QCOMPARE(list[static_cast<size_t>(s)], fileWord(truehull, race, s));
    }
    // No race, no list.
    QVERIFY(raceHullSlots(PLANDATA, 0) == RaceHullSlots{});
    QVERIFY(raceHullSlots(PLANDATA, 12) == RaceHullSlots{});
}

void TestHullLists::captionsNameTheHullOrShowTheWord_data()
{
    QTest::addColumn<int>("hull");
    QTest::addColumn<QString>("caption");
    // The name is stored padded to 30 characters, and the caption keeps that padding as it stands.
    QTest::newRow("a hull") << 12 << QStringLiteral("Lancer Frigate                ");
    QTest::newRow("an empty slot") << 0 << QString();
    // Hull 150 is the highest number given a name here, so 151 is the first word shown only as its
    // number.
    QTest::newRow("the last hull") << 150 << QStringLiteral("Last");
    // Words that are no hull number are seen, and so kept, as numbers.
    QTest::newRow("just past the hulls") << 151 << QStringLiteral("151");
    QTest::newRow("past the hulls") << 200 << QStringLiteral("200");
    QTest::newRow("negative") << -1 << QStringLiteral("-1");
    QTest::newRow("the word's extreme") << -32768 << QStringLiteral("-32768");
}

void TestHullLists::captionsNameTheHullOrShowTheWord()
{
    QFETCH(int, hull);
    QFETCH(QString, caption);
    PlanData data;
    data.HullName[12] = fixedWidth(QStringLiteral("Lancer Frigate"), 30);
    data.HullName[150] = QStringLiteral("Last");
    // The int column is narrowed to qint16, which still holds -32768, the lowest value a word can
    // take.
    QCOMPARE(hullSlotCaption(data, static_cast<qint16>(hull)), caption);
}

void TestHullLists::pickingAHullForASlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("picked");
    QTest::addColumn<bool>("changed");
    // Slot 5 starts as hull 7, so picking 9 is a change and returns true.
    QTest::newRow("another hull") << 5 << 9 << true;
    QTest::newRow("the last slot") << 20 << 9 << true;
    // Picking the hull already in the slot reports no change, even though the value would be
    // written the same.
    QTest::newRow("the hull already there") << 5 << 7 << false;
    // A pick of 0 or -1 is treated as no choice, so the slot keeps its hull.
    QTest::newRow("picker cancelled") << 5 << 0 << false;
    QTest::newRow("nothing picked") << 5 << -1 << false;
    QTest::newRow("no slot 0") << 0 << 9 << false;
    QTest::newRow("no slot 21") << 21 << 9 << false;
    // 40000 is above 32767, the largest value a qint16 slot can hold, so the pick is refused
    // instead of being wrapped.
    QTest::newRow("no word holds it") << 5 << 40000 << false;
}

void TestHullLists::pickingAHullForASlot()
{
    QFETCH(int, slot);
    QFETCH(int, picked);
    QFETCH(bool, changed);
    RaceHullSlots list{};
    list[5] = 7;
    RaceHullSlots expected = list;
    // Only a changed slot differs from the copy, so a refused pick must leave the whole list
    // untouched.
    if (changed)
        expected[static_cast<size_t>(slot)] = static_cast<qint16>(picked);
    QCOMPARE(pickHullForSlot(list, slot, picked), changed);
    QVERIFY(list == expected);
}

void TestHullLists::writeChangesOnlyTheRacesWords()
{
    GameFixture game;
    game.loadIntoPlanData();
    const auto before = game.snapshot();
    const auto table = PLANDATA.RaceHull;
    constexpr int race = 3;
    RaceHullSlots list = raceHullSlots(PLANDATA, race);
    // Toggling between 7 and 9 makes sure slot 1 really differs from the loaded value, whatever it
    // was.
    list[1] = static_cast<qint16>(list[1] == 7 ? 9 : 7);
    list[20] = 200;   // a word that is no hull is written as it is

    const WriteOutcome written = writeRaceHullList(PLANDATA, race, list);
    QVERIFY2(written.complete(), qPrintable(written.message));
    QCOMPARE(test::changedFiles(before, game.snapshot()), QStringList{"TRUEHULL.DAT"});
    const QByteArray truehull = game.bytes(HostFile::TrueHull);
    const qint64 first = TrueHullWord::racePosition(race);
    // Every byte that changed must fall inside this race's block, from racePosition up to but not
    // including racePosition plus RaceSize.
    for (qint64 at : test::differingBytes(before.at(HostFile::TrueHull), truehull))
        QVERIFY(at >= first && at < first + TrueHullWord::RaceSize);
    for (int s = 1; s <= 20; ++s)
        QCOMPARE(fileWord(truehull, race, s), list[static_cast<size_t>(s)]);

    // The table follows the race that was written, and only that race.
    QVERIFY(raceHullSlots(PLANDATA, race) == list);
    // The table is indexed slot first, then race, and the inner condition skips the race that was
    // written.
    for (int r = 1; r <= 11; ++r)
        for (int s = 1; s <= 20 && r != race; ++s)
            QCOMPARE(PLANDATA.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(r)],
                     table[static_cast<size_t>(s)][static_cast<size_t>(r)]);
}

void TestHullLists::refusedWritesLeaveFileAndTable_data()
{
    QTest::addColumn<int>("race");
    QTest::addColumn<QString>("damage");
    QTest::newRow("no race 0") << 0 << QString();
    QTest::newRow("no race 12") << 12 << QString();
    QTest::newRow("TRUEHULL.DAT removed") << 3 << "removed";
    QTest::newRow("TRUEHULL.DAT ends inside the race's words") << 3 << "short";
    QTest::newRow("TRUEHULL.DAT is a folder") << 3 << "directory";
}

void TestHullLists::refusedWritesLeaveFileAndTable()
{
    QFETCH(int, race);
    QFETCH(QString, damage);
    GameFixture game;
    game.loadIntoPlanData();
    const QString path = game.path(HostFile::TrueHull);
    if (damage == "removed") {
        QVERIFY(QFile::remove(path));
    } else if (damage == "short") {
        // Keeping racePosition plus 21 bytes cuts the file off part-way through the race's 40-byte
        // block, in the byte after its first ten words.
        game.setBytes(HostFile::TrueHull, game.bytes(HostFile::TrueHull).left(TrueHullWord::racePosition(race) + 21));
    } else if (damage == "directory") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    }
    const auto before = game.snapshot();
    const auto table = PLANDATA.RaceHull;
    RaceHullSlots list{};
    // Every entry, slot 0 included, is set to 7, so any write that went through would be seen as a
    // change.
    list.fill(7);

    const WriteOutcome written = writeRaceHullList(PLANDATA, race, list);
    // Each refusal must name TRUEHULL.DAT, change no file, and leave the in-memory table exactly
    // as it was loaded.
    QVERIFY(written.kind == WriteOutcome::Kind::Refused);
    QVERIFY2(written.message.contains(QStringLiteral("TRUEHULL.DAT")), qPrintable(written.message));
    QVERIFY(test::changedFiles(before, game.snapshot()).isEmpty());
    QVERIFY(PLANDATA.RaceHull == table);
}

QTEST_GUILESS_MAIN(TestHullLists)
#include "test_hull_lists.moc"
