// The minefields' plain code: list lines and listings, the panel's boxes to
// and from a record, and the bytes an Update writes or refuses to write.
#include "game/Minefields.h"

#include "data/NumberEntry.h"
#include "data/Records.h"
#include "data/Text.h"
#include "support/GameFixture.h"

#include <QtTest>

#include <limits>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// A race-name table as the loader keeps it: 20 characters a name.
std::array<QString, 13> raceNames()
{
    std::array<QString, 13> names;
    for (size_t k = 0; k < names.size(); ++k)
        names[k] = QStringLiteral("Race %1").arg(k).leftJustified(20);
    return names;
}

MinefieldRecord minefield(qint16 owner, qint16 x, qint16 y)
{
    MinefieldRecord m;
    m.Owner = owner;
    m.X = x;
    m.Y = y;
    return m;
}

// MINES.HST of five minefields (owners 3, 4, 3, 12, 0) and five bytes of a sixth.
QByteArray fiveAndAPart()
{
    QByteArray all;
    const qint16 owners[] = {3, 4, 3, 12, 0};
    for (int k = 0; k < 5; ++k)
        all += minefield(owners[k], static_cast<qint16>(100 * k), 7).encode();
    return all + QByteArray(5, '\x55');
}

// A box the number entry refuses.
constexpr qint32 Refused = std::numeric_limits<qint32>::min();

} // namespace

class TestMinefields : public QObject {
    Q_OBJECT

private slots:
    void listLines_data();
    void listLines();
    void listingFollowsTheRaceFilterAndWholeRecords();
    void boxesShowTheRecordAndReadItBack();
    void numberEntry_data();
    void numberEntry();
    void updateWritesOnlyThatRecord();
    void updateRefusesAndWritesNothing_data();
    void updateRefusesAndWritesNothing();
};

void TestMinefields::listLines_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("line");
    const QString race3 = raceNames()[3];
    QTest::newRow("a race's minefield") << 7 << 3 << 1234 << 2050 << QStringLiteral("Mine #  7 ") + race3 + " 1234  2050";
    // An owner beyond the race-name table shows as its number.
    QTest::newRow("owner beyond the table") << 8 << 14 << -5 << 0
                                            << QStringLiteral("Mine #  8 14                     -5     0");
    QTest::newRow("negative owner") << 9 << -1 << 0 << 0
                                    << QStringLiteral("Mine #  9 -1                      0     0");
    // Numbers too wide for their columns keep their leading blank and push
    // the rest of the line to the right.
    QTest::newRow("widest values") << 500 << 0 << -32768 << 32767
                                   << QStringLiteral("Mine # 500 ") + raceNames()[0] + "-32768  32767";
}

void TestMinefields::listLines()
{
    QFETCH(int, n);
    QFETCH(int, owner);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, line);
    const MinefieldRecord m = minefield(static_cast<qint16>(owner), static_cast<qint16>(x), static_cast<qint16>(y));
    QCOMPARE(minesListLine(n, m, raceNames()), line);
}

void TestMinefields::listingFollowsTheRaceFilterAndWholeRecords()
{
    GameFixture game;
    game.setBytes(HostFile::Mines, fiveAndAPart());
    const MinorListing race3 = listMinefields(game.dir(), 3, raceNames());
    QCOMPARE(race3.numbers, QList<qint32>({1, 3}));
    QCOMPARE(race3.lines.at(1), minesListLine(3, minefield(3, 200, 7), raceNames()));
    QVERIFY(race3.problem.isEmpty());
    // All Races: every whole record, the partial sixth none of them.
    const MinorListing all = listMinefields(game.dir(), 12, raceNames());
    QCOMPARE(all.numbers, QList<qint32>({1, 2, 3, 4, 5}));
    QCOMPARE(all.lines.size(), 5);

    QVERIFY(QFile::remove(game.path(HostFile::Mines)));
    const MinorListing none = listMinefields(game.dir(), 12, raceNames());
    QVERIFY2(none.problem.contains(QStringLiteral("MINES.HST")), qPrintable(none.problem));
    QVERIFY(none.lines.isEmpty() && none.numbers.isEmpty());
}

void TestMinefields::boxesShowTheRecordAndReadItBack()
{
    MinefieldRecord m = minefield(4, -999, 2800);
    m.Units = 123456;
    m.Type = 2;
    const MinesBoxes boxes = minesBoxes(m);
    QCOMPARE(boxes.X, QStringLiteral("-999"));
    QCOMPARE(boxes.Y, QStringLiteral("2800"));
    QCOMPARE(boxes.Units, QStringLiteral("123456"));
    QVERIFY(boxes.Web);  // any type but 0 is a web minefield
    QCOMPARE(minefieldOwnerCaption(m, raceNames()), QStringLiteral("Race 4"));
    QCOMPARE(minefieldOwnerCaption(minefield(40, 0, 0), raceNames()), QStringLiteral("40"));

    // Read back, the boxes give the record again, the web flag as 1; the
    // owner is the shown record's.
    QString error;
    const std::optional<MinefieldRecord> back = minefieldFromBoxes(m, boxes, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->X, m.X);
    QCOMPARE(back->Y, m.Y);
    QCOMPARE(back->Units, m.Units);
    QCOMPARE(back->Owner, m.Owner);
    QCOMPARE(back->Type, qint16(1));
    QCOMPARE(minefieldFromBoxes(m, MinesBoxes{boxes.X, boxes.Y, boxes.Units, false}, &error)->Type, qint16(0));
}

void TestMinefields::numberEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("stored");
    QTest::newRow("half down to even") << "12.5" << 12;
    QTest::newRow("half up to even") << "13.5" << 14;
    QTest::newRow("letters") << "abc" << Refused;
    QTest::newRow("empty") << "" << Refused;
    QTest::newRow("leading blanks") << "   42" << 42;
    QTest::newRow("trailing letters") << "7xyz" << Refused;
    QTest::newRow("blank inside") << "1 500" << 1500;
    QTest::newRow("hexadecimal") << "&H10" << 16;
    QTest::newRow("negative") << "-999" << -999;
}

void TestMinefields::numberEntry()
{
    QFETCH(QString, text);
    QFETCH(qint32, stored);
    MinesBoxes boxes{text, text, text, false};
    QString error;
    const std::optional<MinefieldRecord> m = minefieldFromBoxes(MinefieldRecord{}, boxes, &error);
    if (stored == Refused) {
        // A box must hold one number and nothing else; the first box is named.
        QVERIFY(!m);
        QVERIFY2(error.startsWith(QStringLiteral("X-Coord needs a number")), qPrintable(error));
        return;
    }
    QVERIFY2(m, qPrintable(error));
    QCOMPARE(m->X, stored);
    QCOMPARE(m->Y, stored);
    QCOMPARE(m->Units, stored);
}

void TestMinefields::updateWritesOnlyThatRecord()
{
    GameFixture game;
    patch<MinefieldRecord>(game, 17, [](MinefieldRecord& m) {
        m.Owner = 6;
        m.Type = 2;
    });
    MinefieldRecord shown;
    QVERIFY(readRecord(game.dir(), 17, shown).ok());
    const auto before = game.snapshot();

    const RecordUpdate<MinefieldRecord> u =
        updateMinefield(game.dir(), 17, shown, MinesBoxes{QStringLiteral("1500"), plainNumber(shown.Y),
                                                           QStringLiteral("70000"), true});
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    const auto after = game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("MINES.HST")});
    const QByteArray& now = after.at(HostFile::Mines);
    for (qint64 at : differingBytes(before.at(HostFile::Mines), now))
        QVERIFY2(at >= 192 && at <= 203, qPrintable(QString::number(at)));
    QCOMPARE(getWord(now, 192), 1500);
    QCOMPARE(getWord(now, 196), 6);      // the owner as read
    QCOMPARE(getLong(now, 198), 70000);  // the 32-bit count right after the owner
    QCOMPARE(getWord(now, 202), 1);      // a web minefield is written as 1
    // The record handed back is the record written, bytes and all.
    QCOMPARE(u.record.raw, now.mid(192, 12));
    QCOMPARE(u.record.Units, 70000);
}

void TestMinefields::updateRefusesAndWritesNothing_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("why");
    QTest::newRow("the partial record") << 6 << "1" << "MINES.HST";
    QTest::newRow("record 0") << 0 << "1" << "There is no minefield 0 to write";
    QTest::newRow("past 500, no EXTMINES.HST") << 501 << "1" << "EXTMINES.HST is missing";
    QTest::newRow("count beyond 32 bits") << 2 << "2147483648" << "# Mines";
    QTest::newRow("count far below") << 2 << "-3E12" << "# Mines";
}

void TestMinefields::updateRefusesAndWritesNothing()
{
    QFETCH(int, n);
    QFETCH(QString, units);
    QFETCH(QString, why);
    GameFixture game;
    game.setBytes(HostFile::Mines, fiveAndAPart());
    const auto before = game.snapshot();
    const QString one = QStringLiteral("1");
    const RecordUpdate<MinefieldRecord> u = updateMinefield(game.dir(), n, MinefieldRecord{}, {one, one, units, false});
    QCOMPARE(u.outcome.kind, WriteOutcome::Kind::Refused);
    QVERIFY2(u.outcome.message.contains(why), qPrintable(u.outcome.message));
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
}

QTEST_GUILESS_MAIN(TestMinefields)
#include "test_minefields.moc"
