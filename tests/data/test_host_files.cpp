// Positioned record I/O: case-insensitive names, writes that touch exactly one
// record, never create or grow a file, and report every failure.

#include "data/HostFiles.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;

// Each private slot runs as its own test case against the positioned record functions, and each
// case builds a fresh GameFixture folder to work in.
class TestHostFiles : public QObject {
    Q_OBJECT
private slots:
    void writeTouchesOnlyItsRecord();
    void lowerCaseNamesAreFoundAndWrittenInPlace();
    void writesNeverCreateOrGrowAFile();
    void readPastTheEndIsShortAndZeroFilled();
    void failedWriteIsReported();
    void observerSeesBeforeAndAfter();
    void specialFilesAreNamedNeverRead_data();
    void specialFilesAreNamedNeverRead();
    void hugeFileLoadsAsFarAsTheGameReads();
    void unreadableFolderIsNotMissing();
};

void TestHostFiles::writeTouchesOnlyItsRecord()
{
    GameFixture game;
    // Snapshot taken before the write so that every byte the write changes can be located
    // afterwards.
    const QByteArray before = game.bytes(HostFile::Ship);
    ShipRecord ship;
    QVERIFY(readRecord(game.dir(), 500, ship).ok());
    // XOR with 0x5A5A changes both bytes of the 16-bit field whatever the fixture stored, so the
    // write must alter exactly those two bytes.
    ship.Money = static_cast<qint16>(ship.Money ^ 0x5A5A);
    QString error;
    QVERIFY2(writeRecord(game.dir(), 500, ship, &error), qPrintable(error));
    const QByteArray after = game.bytes(HostFile::Ship);
    // An equal size shows that the write did not grow the file.
    QCOMPARE(after.size(), before.size());
    const auto changed = orvanel::test::differingBytes(before, after);
    QVERIFY(!changed.isEmpty());
    // Each changed byte must lie at offset 105 or 106 of record 500, where the test expects Money
    // to be stored; a write that re-encoded or shifted neighbouring data would change bytes
    // outside this window.
    for (qint64 at : changed)
        QVERIFY(at >= ShipRecord::position(500) + 105 && at <= ShipRecord::position(500) + 106);
}

void TestHostFiles::lowerCaseNamesAreFoundAndWrittenInPlace()
{
    GameFixture game;
    QDir dir(game.dir());
    PlanetRecord p;
    QVERIFY(readRecord(game.dir(), 3, p).ok());   // read under its upper-case name first
    // The rename comes after a first read, so the lookup must find the file again under its new
    // case rather than reuse the name it saw before.
    QVERIFY(dir.rename(QStringLiteral("PDATA.HST"), QStringLiteral("pdata.hst")));
    // Mixed case as well as all lower-case must be found.
    QVERIFY(dir.rename(QStringLiteral("MINES.HST"), QStringLiteral("Mines.Hst")));
    QCOMPARE(QFileInfo(hostFilePath(game.dir(), HostFile::PData)).fileName(), QStringLiteral("pdata.hst"));
    // 6000 is the fixture's MINES.HST length; getting it back shows the size query resolves
    // Mines.Hst.
    QCOMPARE(hostFileSize(game.dir(), HostFile::Mines), qint64(6000));

    QVERIFY(readRecord(game.dir(), 3, p).ok());
    p.Mines = 77;
    QString error;
    QVERIFY2(writeRecord(game.dir(), 3, p, &error), qPrintable(error));
    // On a case-insensitive file system the upper-case path also exists and must resolve to the
    // same lower-case entry; elsewhere the write must not have created PDATA.HST beside pdata.hst.
    QVERIFY(!QFile::exists(game.dir() + QStringLiteral("PDATA.HST")) || QFileInfo(game.dir() + QStringLiteral("PDATA.HST")).fileName() == QStringLiteral("pdata.hst"));
    // Exactly one pdata entry, in any case: the write went into the existing file instead of
    // adding a second one.
    QCOMPARE(dir.entryList({QStringLiteral("*.hst"), QStringLiteral("*.HST")}, QDir::Files, QDir::Name).filter(QStringLiteral("pdata"), Qt::CaseInsensitive).size(), 1);
    PlanetRecord again;
    // A fresh record read back shows that the new value landed in the renamed file.
    QVERIFY(readRecord(game.dir(), 3, again).ok());
    QCOMPARE(again.Mines, qint16(77));
}

void TestHostFiles::writesNeverCreateOrGrowAFile()
{
    GameFixture game;
    // A file one record short: record 500 lies beyond its end.
    QByteArray mines = game.bytes(HostFile::Mines);
    // Removing the last 12-byte minefield record of the 6000-byte file makes record 500 start
    // exactly at end of file.
    mines.chop(12);
    game.setBytes(HostFile::Mines, mines);
    MinefieldRecord m;
    m.Units = 5;
    QString error;
    // The refusal must be reported, and the file must stay byte-for-byte as it was.
    QVERIFY(!writeRecord(game.dir(), 500, m, &error));
    QVERIFY(error.contains(QStringLiteral("MINES.HST")));
    QCOMPARE(game.bytes(HostFile::Mines), mines);
    // A record that would reach past the end by one byte.
    game.setBytes(HostFile::Mines, mines + QByteArray(11, '\x7F'));
    QVERIFY(!writeRecord(game.dir(), 500, m, &error));
    // The length is still the chopped size plus 11, so the write did not append the record's
    // twelfth byte.
    QCOMPARE(game.bytes(HostFile::Mines).size(), mines.size() + 11);
    // A missing file is not created.
    QVERIFY(QFile::remove(game.path(HostFile::JumpGate)));
    // The error must name the file in upper case even though no entry exists to take a name from.
    QVERIFY(!writeRecord(game.dir(), 1, JumpGateRecord{}, &error));
    QVERIFY(error.contains(QStringLiteral("JUMPGATE.HST")));
    // An empty path means that no entry of that name, in any case, was created by the refused
    // write.
    QVERIFY(hostFilePath(game.dir(), HostFile::JumpGate).isEmpty());
}

void TestHostFiles::readPastTheEndIsShortAndZeroFilled()
{
    GameFixture game;
    QByteArray ship = game.bytes(HostFile::Ship);
    // Cuts the last 50 bytes of record 500, the last record, so 57 of its 107 bytes remain.
    ship.chop(50);
    game.setBytes(HostFile::Ship, ship);
    ShipRecord s;
    // Short is not a failure: the caller gets the bytes that exist, zero-padded to a full record.
    ReadResult r = readRecord(game.dir(), 500, s);
    QCOMPARE(r.status, ReadStatus::Short);
    QVERIFY(r.error.contains(QStringLiteral("SHIP.HST")));
    QCOMPARE(r.bytes.size(), ShipRecord::Size);
    QCOMPARE(r.bytes.right(50), QByteArray(50, '\0'));
    // 107 - 50 = 57: the record's first 57 bytes are the last 57 bytes of the cut file.
    QCOMPARE(r.bytes.left(57), ship.right(57));

    // With the file gone, the status is Missing and the record keeps its zero default.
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
    // A directory under the exact file name gives the lookup an entry that cannot be opened for
    // writing.
    QVERIFY(QDir(game.dir()).mkdir(QStringLiteral("GREY.HST")));
    QString dirError;
    QVERIFY(!writeRecord(game.dir(), 1, IonStormRecord{}, &dirError));
    QVERIFY(dirError.contains(QStringLiteral("GREY.HST")));
    // Root ignores mode bits, so only the read-only case is skipped; the directory case above
    // still runs as root.
    if (::geteuid() == 0)
        QSKIP("root writes read-only files; that refusal cannot be provoked here");
    // Owner read only: the write must fail and name UFO.HST.
    QFile::setPermissions(game.path(HostFile::Ufo), QFileDevice::ReadOwner);
    QString error;
    QVERIFY(!writeRecord(game.dir(), 1, MarkerRecord{}, &error));
    QVERIFY(error.contains(QStringLiteral("UFO.HST")));
}

void TestHostFiles::observerSeesBeforeAndAfter()
{
    GameFixture game;
    QList<RecordWrite> seen;
    // The observer gets every accepted write; it captures seen by reference.
    setWriteObserver([&](const RecordWrite& w) { seen << w; });
    IonStormRecord st;
    QVERIFY(readRecord(game.dir(), 2, st).ok());
    // The encoded record as read is the before image the observer must report.
    const QByteArray before = st.encode();
    st.Voltage = 99;
    QString error;
    QVERIFY(writeRecord(game.dir(), 2, st, &error));
    // Record 51 lies past GREY.HST's end; a refused write must not reach the observer, so exactly
    // one write is seen.
    QVERIFY(!writeRecord(game.dir(), 51, st, &error));  // past the end: refused, not seen
    // Cleared before seen goes out of scope, so the lambda's reference cannot outlive it and later
    // tests run without an observer.
    setWriteObserver({});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].file, HostFile::Grey);
    // 1016 is the byte offset the test expects for ion storm record 2 in GREY.HST.
    QCOMPARE(seen[0].position, qint64(1016));
    QCOMPARE(seen[0].before, before);
    QCOMPARE(seen[0].after, st.encode());
}

void TestHostFiles::specialFilesAreNamedNeverRead_data()
{
    // Each row names a kind of non-regular entry that is put in place of PDATA.HST.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("socket") << QStringLiteral("socket");
}

void TestHostFiles::specialFilesAreNamedNeverRead()
{
    // A FIFO would block an open for good and /dev/zero would be read without
    // end: the alarm turns such a hang into a failure.
    QFETCH(QString, kind);
    GameFixture game;
    // All files except the replaced PDATA.HST must end byte-identical.
    auto before = game.snapshot();
    before.erase(HostFile::PData);
    // Read once, so the special file takes the place of a name already found.
    PlanetRecord p;
    QVERIFY(readRecord(game.dir(), 1, p).ok());
    const QString path = game.path(HostFile::PData);
    QVERIFY(QFile::remove(path));
    // Native file-name bytes for the POSIX calls below.
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
    } else if (kind == QLatin1String("zero")) {
        // A read through this link would never reach end of file.
        QVERIFY(::symlink("/dev/zero", native.constData()) == 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(game.dir()).mkdir(QStringLiteral("PDATA.HST")));
    } else {
        // Binding a Unix socket leaves a socket entry at the path; closing the descriptor does not
        // remove it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must also hold the terminating NUL; the zero-initialised address keeps that NUL
        // after the copy.
        if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            QSKIP("the temporary folder's path is too long for a socket");
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        ::close(fd);
    }
    ::alarm(20);
    PlanData data;
    // Loading, reading and writing must each refuse the entry and say why.
    const LoadOutcome load = data.loadGame(game.dir());
    QVERIFY(!load.ok);
    QVERIFY2(load.error.contains(QStringLiteral("PDATA.HST is not a regular file.")), qPrintable(load.error));
    // A direct read reports Missing, but its error text explains that the entry is not a regular
    // file.
    const ReadResult read = readRecord(game.dir(), 1, p);
    QCOMPARE(read.status, ReadStatus::Missing);
    QVERIFY2(read.error.contains(QStringLiteral("not a regular file")), qPrintable(read.error));
    QString error;
    QVERIFY(!writeRecord(game.dir(), 1, p, &error));
    QVERIFY2(error.contains(QStringLiteral("PDATA.HST is not a regular file.")), qPrintable(error));
    ::alarm(0);
    for (const auto& [file, bytes] : before)
        QCOMPARE(game.bytes(file), bytes);
}

void TestHostFiles::hugeFileLoadsAsFarAsTheGameReads()
{
    // A 2 GB sparse PDATA.HST costs what a normal one does: only the records
    // the game uses are read.
    GameFixture game;
    // QFile::resize extends PDATA.HST to 2 GiB; the added bytes read as zeros.
    QFile pdata(game.path(HostFile::PData));
    QVERIFY(pdata.open(QIODevice::ReadWrite));
    QVERIFY(pdata.resize(qint64(2) << 30));
    pdata.close();
    ::alarm(20);
    // The 20-second alarm ends the run if the load tries to read the whole length.
    PlanData data;
    const LoadOutcome load = data.loadGame(game.dir());
    ::alarm(0);
    QVERIFY2(load.ok, qPrintable(load.error));
    QString error;
    // The whole-file read stops at the PDATA read limit, not at the file's 2 GiB length.
    QCOMPARE(readWholeHostFile(game.dir(), HostFile::PData, &error).size(), hostFileReadLimit(HostFile::PData));
}

void TestHostFiles::unreadableFolderIsNotMissing()
{
    if (::geteuid() == 0)
        QSKIP("root reads any folder; that refusal cannot be provoked here");
    GameFixture game;
    // A lower-case name makes the lookup list the folder, which the permissions below forbid; the
    // upper-case name could still be opened without listing.
    QVERIFY(QDir(game.dir()).rename(QStringLiteral("RACE.NM"), QStringLiteral("race.nm")));
    // Search and write but no read: entries can be opened by exact name, but the folder cannot be
    // listed.
    QVERIFY(QFile::setPermissions(game.dir(), QFileDevice::ExeOwner | QFileDevice::WriteOwner));
    PlanData data;
    const LoadOutcome load = data.loadGame(game.dir());
    // Read permission is restored before any check, so the folder is usable again whatever the
    // checks below decide.
    QFile::setPermissions(game.dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!load.ok);
    // The listing failure must be reported as denied permission, not as a missing file.
    QVERIFY2(load.error.contains(QStringLiteral("Permission denied")), qPrintable(load.error));
    QVERIFY2(!load.error.contains(QStringLiteral("missing")), qPrintable(load.error));
}

QTEST_GUILESS_MAIN(TestHostFiles)
#include "test_host_files.moc"
