// Positioned record I/O: case-insensitive names, writes that touch exactly one
// record, never create or grow a file, and report every failure.

#include "data/HostFiles.h"
#include "data/Records.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;

class TestHostFiles : public QObject {
    Q_OBJECT
private slots:
    void writeTouchesOnlyItsRecord();
    void lowerCaseNamesAreFoundAndWrittenInPlace();
    void writesNeverCreateOrGrowAFile();
    void readPastTheEndIsShortAndZeroFilled();
    void failedWriteIsReported();
    void observerSeesBeforeAndAfter();
};

void TestHostFiles::writeTouchesOnlyItsRecord()
{
    GameFixture game;
    const QByteArray before = game.bytes(HostFile::Ship);
    ShipRecord ship;
    QVERIFY(readRecord(game.dir(), 500, ship).ok());
    ship.Money = static_cast<qint16>(ship.Money ^ 0x5A5A);
    QString error;
    QVERIFY2(writeRecord(game.dir(), 500, ship, &error), qPrintable(error));
    const QByteArray after = game.bytes(HostFile::Ship);
    QCOMPARE(after.size(), before.size());
    const auto changed = orvanel::test::differingBytes(before, after);
    QVERIFY(!changed.isEmpty());
    for (qint64 at : changed)
        QVERIFY(at >= ShipRecord::position(500) + 105 && at <= ShipRecord::position(500) + 106);
}

void TestHostFiles::lowerCaseNamesAreFoundAndWrittenInPlace()
{
    GameFixture game;
    QDir dir(game.dir());
    QVERIFY(dir.rename(QStringLiteral("PDATA.HST"), QStringLiteral("pdata.hst")));
    QVERIFY(dir.rename(QStringLiteral("MINES.HST"), QStringLiteral("Mines.Hst")));
    QCOMPARE(QFileInfo(hostFilePath(game.dir(), HostFile::PData)).fileName(), QStringLiteral("pdata.hst"));
    QCOMPARE(hostFileSize(game.dir(), HostFile::Mines), qint64(6000));

    PlanetRecord p;
    QVERIFY(readRecord(game.dir(), 3, p).ok());
    p.Mines = 77;
    QString error;
    QVERIFY2(writeRecord(game.dir(), 3, p, &error), qPrintable(error));
    QVERIFY(!QFile::exists(game.dir() + QStringLiteral("PDATA.HST")) || QFileInfo(game.dir() + QStringLiteral("PDATA.HST")).fileName() == QStringLiteral("pdata.hst"));
    QCOMPARE(dir.entryList({QStringLiteral("*.hst"), QStringLiteral("*.HST")}, QDir::Files, QDir::Name).filter(QStringLiteral("pdata"), Qt::CaseInsensitive).size(), 1);
    PlanetRecord again;
    QVERIFY(readRecord(game.dir(), 3, again).ok());
    QCOMPARE(again.Mines, qint16(77));
}

void TestHostFiles::writesNeverCreateOrGrowAFile()
{
    GameFixture game;
    // A file one record short: record 500 lies beyond its end.
    QByteArray mines = game.bytes(HostFile::Mines);
    mines.chop(12);
    game.setBytes(HostFile::Mines, mines);
    MinefieldRecord m;
    m.Units = 5;
    QString error;
    QVERIFY(!writeRecord(game.dir(), 500, m, &error));
    QVERIFY(error.contains(QStringLiteral("MINES.HST")));
    QCOMPARE(game.bytes(HostFile::Mines), mines);
    // A record that would reach past the end by one byte.
    game.setBytes(HostFile::Mines, mines + QByteArray(11, '\x7F'));
    QVERIFY(!writeRecord(game.dir(), 500, m, &error));
    QCOMPARE(game.bytes(HostFile::Mines).size(), mines.size() + 11);
    // A missing file is not created.
    QVERIFY(QFile::remove(game.path(HostFile::JumpGate)));
    QVERIFY(!writeRecord(game.dir(), 1, JumpGateRecord{}, &error));
    QVERIFY(error.contains(QStringLiteral("JUMPGATE.HST")));
    QVERIFY(hostFilePath(game.dir(), HostFile::JumpGate).isEmpty());
}

void TestHostFiles::readPastTheEndIsShortAndZeroFilled()
{
    GameFixture game;
    QByteArray ship = game.bytes(HostFile::Ship);
    ship.chop(50);
    game.setBytes(HostFile::Ship, ship);
    ShipRecord s;
    ReadResult r = readRecord(game.dir(), 500, s);
    QCOMPARE(r.status, ReadStatus::Short);
    QVERIFY(r.error.contains(QStringLiteral("SHIP.HST")));
    QCOMPARE(r.bytes.size(), ShipRecord::Size);
    QCOMPARE(r.bytes.right(50), QByteArray(50, '\0'));
    QCOMPARE(r.bytes.left(57), ship.right(57));

    QVERIFY(QFile::remove(game.path(HostFile::Grey)));
    IonStormRecord st;
    r = readRecord(game.dir(), 1, st);
    QCOMPARE(r.status, ReadStatus::Missing);
    QCOMPARE(st.X, qint16(0));
}

void TestHostFiles::failedWriteIsReported()
{
    GameFixture game;
    // A directory standing where a file should be cannot be written.
    QVERIFY(QFile::remove(game.path(HostFile::Grey)));
    QVERIFY(QDir(game.dir()).mkdir(QStringLiteral("GREY.HST")));
    QString dirError;
    QVERIFY(!writeRecord(game.dir(), 1, IonStormRecord{}, &dirError));
    QVERIFY(dirError.contains(QStringLiteral("GREY.HST")));
    if (::geteuid() == 0)
        QSKIP("root writes read-only files; that refusal cannot be provoked here");
    QFile::setPermissions(game.path(HostFile::Ufo), QFileDevice::ReadOwner);
    QString error;
    QVERIFY(!writeRecord(game.dir(), 1, MarkerRecord{}, &error));
    QVERIFY(error.contains(QStringLiteral("UFO.HST")));
}

void TestHostFiles::observerSeesBeforeAndAfter()
{
    GameFixture game;
    QList<RecordWrite> seen;
    setWriteObserver([&](const RecordWrite& w) { seen << w; });
    IonStormRecord st;
    QVERIFY(readRecord(game.dir(), 2, st).ok());
    const QByteArray before = st.encode();
    st.Voltage = 99;
    QString error;
    QVERIFY(writeRecord(game.dir(), 2, st, &error));
    QVERIFY(!writeRecord(game.dir(), 51, st, &error));  // past the end: refused, not seen
    setWriteObserver({});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].file, HostFile::Grey);
    QCOMPARE(seen[0].position, qint64(1016));
    QCOMPARE(seen[0].before, before);
    QCOMPARE(seen[0].after, st.encode());
}

QTEST_GUILESS_MAIN(TestHostFiles)
#include "test_host_files.moc"
