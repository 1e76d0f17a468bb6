// The ion storms' plain code: list lines, titles and listings, the panel's
// boxes to and from a record, and the bytes an Update writes or refuses to write.
#include "game/Storms.h"

#include "data/Records.h"
#include "support/GameFixture.h"

#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Builds a storm record with only X and Y set and leaves every other field as IonStormRecord's
// default, so each test sets just what it checks.
IonStormRecord storm(qint16 x, qint16 y)
{
    IonStormRecord s;
    s.X = x;
    s.Y = y;
    return s;
}

} // namespace

class TestStorms : public QObject {
    Q_OBJECT

private slots:
    void linesAndTitles_data();
    void linesAndTitles();
    void listingStopsAtTheShorterFile();
    void boxesShowTheRecordAndReadItBack();
    void headingRoundsHalfToEven_data();
    void headingRoundsHalfToEven();
    void updateWritesOnlyThatStorm();
    void updateRefusesAndWritesNothing_data();
    void updateRefusesAndWritesNothing();
};

// Both rows pin the fixed layout. The number is right-aligned in the list line but not in the
// title. A name longer than 20 characters is cut to its first 20: "A name of twenty-five ch"
// becomes "A name of twenty-fiv". A shorter name is padded with spaces, so the title keeps a fixed
// width.
void TestStorms::linesAndTitles_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title");
    QTest::newRow("padded name") << 5 << "Tempest" << 1234 << -7 << "Storm #  5 Tempest              1234    -7"
                                 << "Storm# 5 Tempest             ";
    QTest::newRow("name cut to 20") << 50 << "A name of twenty-five ch" << 0 << 2050
                                    << "Storm # 50 A name of twenty-fiv    0  2050" << "Storm# 50 A name of twenty-fiv";
}

void TestStorms::linesAndTitles()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, line);
    QFETCH(QString, title);
    QCOMPARE(stormListLine(n, name, storm(static_cast<qint16>(x), static_cast<qint16>(y))), line);
    QCOMPARE(stormTitle(n, name), title);
}

// The count comes from whichever file runs out first, and a missing file gives a problem message
// instead of lines.
void TestStorms::listingStopsAtTheShorterFile()
{
    GameFixture game;
    // Ten whole storms and part of an eleventh.
    game.setBytes(HostFile::Grey, game.bytes(HostFile::Grey).left(1000 + 16 * 10 + 9));
    MinorListing l = listStorms(game.dir());
    QCOMPARE(l.lines.size(), 10);
    QCOMPARE(l.numbers.last(), 10);
    QVERIFY(l.problem.isEmpty());
    // STORM.NM with seven names: seven storms.
    game.setBytes(HostFile::StormNm, game.bytes(HostFile::StormNm).left(20 * 7 + 3));
    l = listStorms(game.dir());
    QCOMPARE(l.numbers, QList<qint32>({1, 2, 3, 4, 5, 6, 7}));

    // Removals accumulate: the second pass deletes GREY.HST while STORM.NM is already gone, and
    // the message must still name the grey file.
    for (HostFile gone : {HostFile::StormNm, HostFile::Grey}) {
        QVERIFY(QFile::remove(game.path(gone)));
        l = listStorms(game.dir());
        QVERIFY2(l.problem.contains(hostFileName(gone)), qPrintable(l.problem));
        QVERIFY(l.lines.isEmpty());
    }
}

// Round trip: the boxes must show each field as plain decimal, and reading them back onto an empty
// record must give the same encoded bytes as the original.
void TestStorms::boxesShowTheRecordAndReadItBack()
{
    IonStormRecord s = storm(1234, -7);
    s.Heading = 359;
    s.Voltage = 250;
    s.Radius = 30000;
    const StormBoxes boxes = stormBoxes(s);
    QCOMPARE(QStringList({boxes.X, boxes.Y, boxes.Heading, boxes.Voltage, boxes.Radius}),
             QStringList({"1234", "-7", "359", "250", "30000"}));
    QString error;
    const std::optional<IonStormRecord> back = stormFromBoxes(IonStormRecord{}, boxes, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->encode(), s.encode());
}

// A heading of exactly .5 rounds to the even neighbour: 359.5 gives 360 and 358.5 gives 358. The
// &H and &O prefixes read hexadecimal and octal, so &HFF is 255 and &O17 is 15.
void TestStorms::headingRoundsHalfToEven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint16>("heading");
    QTest::newRow("359.5") << "359.5" << qint16(360);
    QTest::newRow("358.5") << "358.5" << qint16(358);
    QTest::newRow("hexadecimal") << "&HFF" << qint16(255);
    QTest::newRow("octal") << "&O17" << qint16(15);
}

void TestStorms::headingRoundsHalfToEven()
{
    QFETCH(QString, text);
    QFETCH(qint16, heading);
    StormBoxes boxes{QStringLiteral("0"), QStringLiteral("0"), text, QStringLiteral("0"), QStringLiteral("0")};
    QString error;
    const std::optional<IonStormRecord> s = stormFromBoxes(IonStormRecord{}, boxes, &error);
    QVERIFY2(s, qPrintable(error));
    QCOMPARE(s->Heading, heading);
}

// Storm 50 starts at 1000 + 16 × 49 = 1784 and ends at 1799. The write must stay inside those 16
// bytes and touch no other file.
void TestStorms::updateWritesOnlyThatStorm()
{
    GameFixture game;
    IonStormRecord shown;
    QVERIFY(readRecord(game.dir(), 50, shown).ok());
    const auto before = game.snapshot();
    const RecordUpdate<IonStormRecord> u = updateStorm(
        game.dir(), 50, shown,
        StormBoxes{QStringLiteral("2222"), QStringLiteral("1111"), QStringLiteral("90"), QStringLiteral("-5"),
                   QStringLiteral("300")});
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    const auto after = game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("GREY.HST")});
    const QByteArray& was = before.at(HostFile::Grey);
    const QByteArray& now = after.at(HostFile::Grey);
    for (qint64 at : differingBytes(was, now))
        QVERIFY2(at >= 1784 && at <= 1799, qPrintable(QString::number(at)));
    // In the file the order is X, Y, radius, voltage, heading, which is not the order of the
    // boxes. A negative voltage is accepted.
    QCOMPARE(getWord(now, 1784), 2222);
    QCOMPARE(getWord(now, 1786), 1111);
    QCOMPARE(getWord(now, 1788), 300);  // radius
    QCOMPARE(getWord(now, 1790), -5);   // voltage
    QCOMPARE(getWord(now, 1792), 90);   // heading
    // The last six bytes of the record are carried over from the record read from disk, not from
    // the boxes.
    QCOMPARE(now.mid(1794, 6), was.mid(1794, 6));
    // The returned record holds exactly the 16 bytes now on disk.
    QCOMPARE(u.record.raw, now.mid(1784, 16));
}

// Storm 11 is the partly cut record, 0 and 51 fall outside 1 to 50, and the radius text fails the
// 16-bit check. Each case must be refused with a message naming the reason.
void TestStorms::updateRefusesAndWritesNothing_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("why");
    QTest::newRow("the partial storm") << 11 << "1" << "GREY.HST";
    QTest::newRow("storm 0") << 0 << "1" << "There is no ion storm 0 to write";
    QTest::newRow("past 50") << 51 << "1" << "There is no ion storm 51 to write";
    QTest::newRow("radius beyond 16 bits") << 3 << "1D10" << "Radius";
}

void TestStorms::updateRefusesAndWritesNothing()
{
    QFETCH(int, n);
    QFETCH(QString, radius);
    QFETCH(QString, why);
    GameFixture game;
    // Uses the same cut file as the listing test, so storm 11 exists only in part.
    game.setBytes(HostFile::Grey, game.bytes(HostFile::Grey).left(1000 + 16 * 10 + 9));
    const auto before = game.snapshot();
    const QString one = QStringLiteral("1");
    const RecordUpdate<IonStormRecord> u = updateStorm(game.dir(), n, IonStormRecord{}, {one, one, one, one, radius});
    QCOMPARE(u.outcome.kind, WriteOutcome::Kind::Refused);
    QVERIFY2(u.outcome.message.contains(why), qPrintable(u.outcome.message));
    // Refusal must leave every file byte-for-byte unchanged.
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
}

// The tests need no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestStorms)
#include "test_storms.moc"
