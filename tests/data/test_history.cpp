// The history of a game: journal entries per action, undo with its refusal,
// backups before the first write, and a journal that survives damage.

#include "data/FieldLayouts.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/SysCalls.h"
#include "data/Transaction.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;
using orvanel::test::unfinishedIntent;

// Qt Test case for GameHistory, the journal, backups and recovery. Each private slot runs as one
// test, and a slot ending in _data feeds rows to the slot of the same name. Every test builds its
// own GameFixture game and a temporary root for the history.
class TestHistory : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this after every test function, so a history started by one test, possibly still
    // pointing at a deleted temporary folder, is stopped before the next test begins.
    void cleanup() { GameHistory::stop(); }
    void oneEntryPerActionAndUndo();
    void undoRefusedAfterAHostWrite();
    void backupOncePerLoadAndKeepsTen();
    void damagedJournalIsReadAsFarAsPossible();
    void journalOutsideTheGameDirectory();
    void overlongLinesAndStrangeJournals();
    void describesFieldChanges();
    void restoreBackup();
    void tamperedBackupIsRefused();
    void backupCutShortIsNeverListed();
    void privateWhateverTheUmask();
    void widerHistoryIsNarrowedOnce();
    void untrustedHistoryFolderIsNotUsed_data();
    void untrustedHistoryFolderIsNotUsed();
    void backupOfAnotherGameIsRefused();
    void plantedJournalNeverReachesTheGame_data();
    void plantedJournalNeverReachesTheGame();
    void everyUnfinishedEntryIsPutBack();
    void backupsKeepWholeFilesAndAnyGamePath();
};

namespace {

// Every folder and file below `path` (itself included) with its permission bits.
QMap<QString, int> modesBelow(const QString& path)
{
    // Keys are full paths and values are the low twelve mode bits, so two maps compare equal only
    // if the same entries exist with the same permissions.
    QMap<QString, int> modes;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link is recorded as itself and never walked
    // into. If lstat fails, info stays zeroed, S_ISDIR is false, and the map comes back empty.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        modes[path] = info.st_mode & 07777;
    if (S_ISDIR(info.st_mode))
        for (const QString& e : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            modes.insert(modesBelow(path + QLatin1Char('/') + e));
    return modes;
}

// Changes a ship, which makes the first write's backup and its journal entry.
bool editShip(const GameFixture& game, int id, int money)
{
    ShipRecord s;
    // Starts from the stored record, so only Money differs from what the game holds.
    readRecord(game.dir(), id, s);
    s.Money = money;
    QString error;
    return writeRecord(game.dir(), id, s, &error);
}

// Every folder must be 0700 and every file 0600.
void verifyPrivate(const QString& root)
{
    const QMap<QString, int> modes = modesBelow(root);
    // Guards against a vacuous pass: an empty or nearly empty walk would otherwise satisfy the
    // loop below with nothing checked.
    QVERIFY(modes.size() > 5);
    for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
        const int wanted = QFileInfo(it.key()).isDir() ? 0700 : 0600;
        // The mode is printed in base 8, so a failure reads as, for example, 644 rather than 420.
        QVERIFY2(it.value() == wanted, qPrintable(QStringLiteral("%1 has mode %2").arg(it.key()).arg(it.value(), 0, 8)));
    }
}

} // namespace

void TestHistory::oneEntryPerActionAndUndo()
{
    GameFixture game;
    QTemporaryDir root;
    // The history must be started before the writes, or they would leave no journal entries.
    GameHistory::start(game.dir(), root.path());
    const auto original = game.snapshot();
    QString error;
    {
        // All three ship changes go into one transaction, so they form one journal entry with
        // three changes rather than three entries.
        Transaction battle(game.dir(), QStringLiteral("Final Battle mode set"));
        for (int n : {1, 2, 3}) {
            ShipRecord s;
            readRecord(game.dir(), n, s);
            s.X = 2000;
            battle.addRecord(n, s, s.raw);
        }
        // The transaction is committed inside its own block, so it is finished before the planet
        // update begins.
        QVERIFY(battle.commit().written());
    }
    PlanetRecord p;
    readRecord(game.dir(), 120, p);
    p.Mines = 250;
    {
        Transaction update(game.dir(), QStringLiteral("Planet 120 (Vendara) updated"));
        update.addRecord(120, p, p.raw);
        QVERIFY(update.commit().written());
    }
    JournalReading r = GameHistory::current()->read();
    QCOMPARE(r.entries.size(), 2);
    QCOMPARE(r.entries[0].action, QStringLiteral("Final Battle mode set"));
    QCOMPARE(r.entries[0].changes.size(), 3);
    QCOMPARE(r.entries[1].changes.size(), 1);

    // Undo out of order: the final battle first, then the planet.
    QString message;
    // Entry 0 is undone while entry 1 is still applied. This works because the two entries touch
    // different files, ships and planets.
    QVERIFY2(GameHistory::current()->undo(r.entries[0], &message), qPrintable(message));
    // Only the ship file is compared here, since the planet change is still in place at this
    // point.
    QCOMPARE(game.bytes(HostFile::Ship), original.at(HostFile::Ship));
    QVERIFY(GameHistory::current()->undo(r.entries[1], &message));
    QVERIFY(orvanel::test::changedFiles(original, game.snapshot()).isEmpty());
    // Each undo is an entry of its own, which can be undone again.
    r = GameHistory::current()->read();
    // Two original entries plus one new entry for each undo gives four.
    QCOMPARE(r.entries.size(), 4);
    QCOMPARE(r.entries[3].action, QStringLiteral("Undo: Planet 120 (Vendara) updated"));
    // Undoing the undo of the planet update applies Mines = 250 again, which the next reads
    // confirm.
    QVERIFY(GameHistory::current()->undo(r.entries[3], &message));
    PlanetRecord again;
    readRecord(game.dir(), 120, again);
    QCOMPARE(again.Mines, qint16(250));
}

void TestHistory::undoRefusedAfterAHostWrite()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    MinefieldRecord m;
    readRecord(game.dir(), 17, m);
    m.Units = 999;
    QString error;
    QVERIFY(writeRecord(game.dir(), 17, m, &error));
    // History is stopped so that the byte change below happens outside it, as a write by another
    // program would.
    GameHistory::stop();
    // The host program writes the same record meanwhile.
    QByteArray mines = game.bytes(HostFile::Mines);
    // A single byte of the mines file is changed without any journal entry. The test expects the
    // refusal message to name Minefield 17.
    mines[12 * 16 + 6] = 0x11;
    game.setBytes(HostFile::Mines, mines);
    GameHistory::start(game.dir(), root.path());
    const JournalReading r = GameHistory::current()->read();
    QCOMPARE(r.entries.size(), 1);
    QString message;
    // The undo must be refused because the file no longer holds what the entry recorded after its
    // write.
    QVERIFY(!GameHistory::current()->undo(r.entries[0], &message));
    QVERIFY2(message.contains(QStringLiteral("Minefield 17")), qPrintable(message));
    // The refused undo left the bytes exactly as they were after the outside write.
    QCOMPARE(game.bytes(HostFile::Mines), mines);
}

void TestHistory::backupOncePerLoadAndKeepsTen()
{
    GameFixture game;
    QTemporaryDir root;
    const QByteArray pdata = game.bytes(HostFile::PData);
    QStringList made;  // newest first
    // Twelve loads, two writes each. Each start counts as a new load, and only its first write
    // makes a backup.
    for (int load = 0; load < 12; ++load) {
        GameHistory::start(game.dir(), root.path());
        QString error;
        for (int n = 1; n <= 2; ++n) {
            IonStormRecord s;
            readRecord(game.dir(), n, s);
            s.Heading = static_cast<qint16>(load * 10 + n);
            QVERIFY(writeRecord(game.dir(), n, s, &error));
        }
        // The count grows by one per load up to the limit. Load 0 gives 1, load 9 gives 10, and
        // loads 10 and 11 stay at 10 because the oldest backup is dropped.
        QCOMPARE(GameHistory::current()->backups().size(), qMin(load + 1, 10));
        // The newest backup is prepended, so made holds all twelve names, newest first.
        made.prepend(GameHistory::current()->backups().first());
    }
    // The ten made last are kept, newest first, though "... (10)" sorts
    // before "... (2)" by name.
    QCOMPARE(GameHistory::current()->backups(), made.mid(0, 10));
    const QString newest = GameHistory::current()->backups().first();
    const QString backupDir = GameHistory::current()->folder() + QStringLiteral("/backups/") + newest;
    QFile saved(backupDir + QStringLiteral("/PDATA.HST"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), pdata);
    // A backup keeps only files that were about to be written. Only the ion storm file changed
    // here, so PDATA.HST is expected but PLANET.NM is not.
    QVERIFY(!QFile::exists(backupDir + QStringLiteral("/PLANET.NM")));  // never written, not kept
}

void TestHistory::damagedJournalIsReadAsFarAsPossible()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    QString error;
    for (int n = 1; n <= 3; ++n) {
        MarkerRecord m;
        readRecord(game.dir(), n, m);
        m.X = 1234;
        // Three writes give three journal lines, one per entry.
        QVERIFY(writeRecord(game.dir(), n, m, &error));
    }
    const QString journal = GameHistory::current()->folder() + QStringLiteral("/journal.jsonl");
    QFile f(journal);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray all = f.readAll();
    // A damaged middle line, and a last entry cut short by a power loss.
    const qsizetype firstEnd = all.indexOf('\n');
    // Replacing the first character of line two makes that line unreadable while keeping its
    // length.
    all[firstEnd + 1] = '#';
    // Removing the last 20 bytes leaves the third entry without its end, as a write cut off
    // mid-line would.
    all.chop(20);
    // The journal is truncated and then rewritten in full from the modified bytes, while the file
    // stays open.
    f.resize(0);
    f.write(all);
    f.close();
    const JournalReading r = GameHistory::current()->read();
    QCOMPARE(r.entries.size(), 1);
    // Both the damaged line and the torn last line count as skipped, leaving only entry 1.
    QCOMPARE(r.skipped, 2);
    // New entries append after the cut-back tail, readable, with numbers
    // never used before, also after the next start.
    for (int start = 0; start < 2; ++start) {
        // Each pass restarts the history. The second pass's entry number therefore comes from what
        // a fresh start reads back from the journal, not from memory.
        GameHistory::start(game.dir(), root.path());
        MarkerRecord m;
        readRecord(game.dir(), 4 + start, m);
        m.Y = 77;
        QVERIFY(writeRecord(game.dir(), 4 + start, m, &error));
    }
    const JournalReading after = GameHistory::current()->read();
    // Only the damaged middle line is still skipped. The torn tail was cut back before the new
    // entries were appended.
    QCOMPARE(after.skipped, 1);  // the damaged line; the torn tail is gone
    QCOMPARE(after.entries.size(), 3);
    QCOMPARE(after.entries[1].action, QStringLiteral("Marker 4 written"));
    QCOMPARE(after.entries[2].action, QStringLiteral("Marker 5 written"));
    // Numbers 2 and 3 belonged to the lost entries and are not reused, so the new entries get 4
    // and 5.
    QCOMPARE(after.entries[1].id, qint64(4));
    QCOMPARE(after.entries[2].id, qint64(5));
}

// A line longer than any entry is passed over without being held whole,
// torn or not; a FIFO where the journal belongs neither blocks nor is
// written, and then nothing is.
void TestHistory::overlongLinesAndStrangeJournals()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    QString error;
    // Each call adds one to X, so every write changes the record and makes a journal entry.
    auto writeMarker = [&](int n) {
        MarkerRecord m;
        readRecord(game.dir(), n, m);
        m.X = static_cast<qint16>(m.X + 1);
        return writeRecord(game.dir(), n, m, &error);
    };
    QVERIFY(writeMarker(1));
    const QString journal = GameHistory::current()->folder() + QStringLiteral("/journal.jsonl");
    // A 20 MiB line of 'x', longer than any real entry.
    const QByteArray huge(20 * 1024 * 1024, 'x');
    QFile f(journal);
    QVERIFY(f.open(QIODevice::Append));
    // Written with its newline, this is a complete line that is simply unreadable.
    f.write(huge + '\n');
    f.close();
    QVERIFY(writeMarker(2));
    QVERIFY(f.open(QIODevice::Append));
    // Written without a newline, the same bytes form a torn tail.
    f.write(huge);  // torn
    f.close();
    JournalReading r = GameHistory::current()->read();
    QCOMPARE(r.entries.size(), 2);
    // Markers 1 and 2 are read, and both overlong lines are skipped.
    QCOMPARE(r.skipped, 2);
    QVERIFY(writeMarker(3));
    r = GameHistory::current()->read();
    QCOMPARE(r.entries.size(), 3);
    // Writing marker 3 cut the torn tail back, so only the complete overlong line remains skipped.
    QCOMPARE(r.skipped, 1);
    // Only one copy of the 20 MiB line can remain in the file for this bound to hold.
    QVERIFY(QFileInfo(journal).size() < huge.size() + 100000);  // the torn tail was cut back

    GameHistory::stop();
    QVERIFY(QFile::remove(journal));
    // A FIFO replaces the journal. Opening it for reading or writing would block without a peer,
    // so a hang here would show the code opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    GameHistory::start(game.dir(), root.path());
    QVERIFY(GameHistory::current()->read().entries.isEmpty());
    const auto before = game.snapshot();
    // The write as a whole is refused when its journal entry cannot be written, and the error
    // names the journal.
    QVERIFY(!writeMarker(4));
    QVERIFY2(error.contains(QStringLiteral("journal.jsonl cannot be written")), qPrintable(error));
    // No game file changed, so the refusal happened before any record was written.
    QVERIFY(game.snapshot() == before);
}

void TestHistory::journalOutsideTheGameDirectory()
{
    GameFixture game;
    QTemporaryDir root;
    // Listing taken before the history starts, to show that no files are added inside the game
    // directory.
    const QStringList before = QDir(game.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    GameHistory::start(game.dir(), root.path());
    QString error;
    IonStormRecord s;
    readRecord(game.dir(), 1, s);
    s.Radius = 5;
    QVERIFY(writeRecord(game.dir(), 1, s, &error));
    QVERIFY(GameHistory::current()->folder().startsWith(root.path()));
    QCOMPARE(QDir(game.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(GameHistory::current()->read().entries.size(), 1);

    // A folder that cannot be made: history is off, told once, and writes go on.
    QStringList told;
    GameHistory::setProblemHandler([&](const QString& m) { told << m; });
    QTemporaryDir blocked;
    // A regular file placed where the history folder should go, so creating that folder fails.
    QFile blocker(blocked.path() + QStringLiteral("/history"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GameHistory::start(game.dir(), blocked.path() + QStringLiteral("/history"));
    // Both writes still succeed with history off. The problem is reported once, not once per
    // write.
    QVERIFY(writeRecord(game.dir(), 1, s, &error));
    QVERIFY(writeRecord(game.dir(), 2, s, &error));
    QCOMPARE(told.size(), 1);
    QVERIFY(!GameHistory::current()->enabled());
    // The handler is cleared because told goes out of scope when the test ends.
    GameHistory::setProblemHandler({});
}

void TestHistory::describesFieldChanges()
{
    PlanetRecord p;
    p.Mines = 10;
    // The encoding before the change holds Mines = 10 and FCode as a default record leaves it,
    // which is zero bytes.
    const QByteArray before = p.encode();
    p.Mines = 250;
    p.FCode = QStringLiteral("abc");
    const QStringList lines = describeFieldChanges(HostFile::PData, PlanetRecord::position(120), before, p.encode());
    // A new record's zero bytes: a text ends at its first NUL.
    QCOMPARE(lines, (QStringList{QStringLiteral("FCode: \"\" -> \"abc\""), QStringLiteral("Mines: 10 -> 250")}));
    QCOMPARE(recordTitle(HostFile::PData, PlanetRecord::position(120)), QStringLiteral("Planet 120"));
    // GenHst record titles come from the byte offset passed in; offset 50 is expected to be titled
    // Race 3.
    QCOMPARE(recordTitle(HostFile::GenHst, 50), QStringLiteral("Race 3"));
}

void TestHistory::restoreBackup()
{
    GameFixture game;
    QTemporaryDir root;
    const auto original = game.snapshot();
    GameHistory::start(game.dir(), root.path());
    QString error;
    ShipRecord s;
    readRecord(game.dir(), 9, s);
    s.Money = 1;
    QVERIFY(writeRecord(game.dir(), 9, s, &error));
    QString message;
    const QString backup = GameHistory::current()->backups().first();
    // The restore is expected to leave every game file as it was before the ship write.
    QVERIFY2(GameHistory::current()->restoreBackup(backup, &message), qPrintable(message));
    QVERIFY(orvanel::test::changedFiles(original, game.snapshot()).isEmpty());
    // A restore adds its own journal entry, naming the backup.
    QCOMPARE(GameHistory::current()->read().entries.last().action, QStringLiteral("Backup of %1 restored").arg(backup));
}

void TestHistory::tamperedBackupIsRefused()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    ShipRecord s;
    readRecord(game.dir(), 9, s);
    s.Money = 1;
    QString error;
    QVERIFY(writeRecord(game.dir(), 9, s, &error));
    const QString backup = GameHistory::current()->backups().first();
    const QString saved = GameHistory::current()->folder() + QStringLiteral("/backups/") + backup + QStringLiteral("/SHIP.HST");
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Overwrites one byte at offset 100 of the saved ship file, so its checksum no longer matches
    // the list.
    f.seek(100);
    f.write("\x55");
    f.close();
    const auto before = game.snapshot();
    QString message;
    QVERIFY(!GameHistory::current()->restoreBackup(backup, &message));
    QVERIFY2(message.contains(QStringLiteral("SHIP.HST")) && message.contains(QStringLiteral("checksum")),
             qPrintable(message));
    // The checksum check refuses the restore before any game file is written.
    QVERIFY(game.snapshot() == before);
    // A list that names no file, one that is a FIFO, and no list at all
    // cannot be checked either.
    const QString list = GameHistory::current()->folder() + QStringLiteral("/backups/") + backup + QStringLiteral("/contents.txt");
    QVERIFY(QFile::remove(list));
    // The temporary QFile is destroyed at the end of this statement, leaving an empty
    // contents.txt.
    QVERIFY(QFile(list).open(QIODevice::WriteOnly));
    QVERIFY(!GameHistory::current()->restoreBackup(backup, &message));
    QCOMPARE(message, QStringLiteral("The backup %1 lists no files; nothing was written.").arg(backup));
    QVERIFY(QFile::remove(list));
    // Replaces the list with a FIFO. It must be refused by its type rather than opened and read.
    QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    QVERIFY(!GameHistory::current()->restoreBackup(backup, &message));
    QVERIFY2(message.contains(QStringLiteral("not a regular file")), qPrintable(message));
    QVERIFY(QFile::remove(list));
    // With no list at all, the restore is refused as well, and the game stays unchanged through
    // all three cases.
    QVERIFY(!GameHistory::current()->restoreBackup(backup, &message));
    QVERIFY(game.snapshot() == before);
}

void TestHistory::backupCutShortIsNeverListed()
{
    // The disk fills while the backup is copied: the write itself goes on
    // once space is back, and no half backup is listed or left behind.
    GameFixture game;
    QTemporaryDir root;
    QStringList told;
    GameHistory::setProblemHandler([&](const QString& m) { told << m; });
    GameHistory::start(game.dir(), root.path());
    IonStormRecord s;
    readRecord(game.dir(), 2, s);
    s.Voltage = 3;
    // Plans a system-call fault with ENOSPC, which the existing comment places at the second file
    // of the backup. The arguments are passed as they stand.
    sys::planFault({4, ENOSPC, true, false});  // the second file of the backup
    QString error;
    // The record write itself must succeed despite the failed backup.
    QVERIFY2(writeRecord(game.dir(), 2, s, &error), qPrintable(error));
    // The planned fault is cleared at once, so later calls in this and other tests run normally.
    sys::planFault({});
    GameHistory::setProblemHandler({});
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("No space left on device")), qPrintable(told[0]));
    // A backup cut short is not listed.
    QVERIFY(GameHistory::current()->backups().isEmpty());
    // Hidden entries are included too, so no partly copied folder is left under any name.
    QCOMPARE(QDir(GameHistory::current()->folder() + QStringLiteral("/backups"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestHistory::privateWhateverTheUmask()
{
    GameFixture game;
    QTemporaryDir base;
    const QString root = base.path() + QStringLiteral("/orvanel/history");
    // With umask 0, files and folders would be created open to everyone unless the history sets
    // their modes itself.
    const mode_t saved = ::umask(0);
    GameHistory::start(game.dir(), root);
    const bool written = editShip(game, 9, 1);
    ::umask(saved);
    QVERIFY(written);
    QCOMPARE(GameHistory::current()->backups().size(), 1);
    // The data folder above the history too.
    verifyPrivate(base.path() + QStringLiteral("/orvanel"));
}

void TestHistory::widerHistoryIsNarrowedOnce()
{
    GameFixture game;
    QTemporaryDir base;
    const QString root = base.path() + QStringLiteral("/history");
    GameHistory::start(game.dir(), root);
    QVERIFY(editShip(game, 9, 1));
    GameHistory::stop();
    // As an older version left it: readable by every local user.
    for (const QString& path : modesBelow(root).keys())
        QVERIFY(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644) == 0);

    QStringList told;
    GameHistory::setProblemHandler([&](const QString& m) { told << m; });
    // Two starts with the handler in place. The first narrows the modes and reports it; the second
    // finds them already private, so exactly one message is told.
    GameHistory::start(game.dir(), root);
    GameHistory::stop();
    GameHistory::start(game.dir(), root);
    GameHistory::setProblemHandler({});
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(root) && told[0].contains(QStringLiteral("readable by you alone")), qPrintable(told[0]));
    // After narrowing, history stays on.
    QVERIFY(GameHistory::current()->enabled());
    verifyPrivate(root);
}

void TestHistory::untrustedHistoryFolderIsNotUsed_data()
{
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("reason");
    QTest::newRow("symbolic link") << true << QStringLiteral("is a symbolic link");
    // The second row needs a folder owned by another user. Only root can chown, so the test skips
    // that row otherwise.
    QTest::newRow("another user's") << false << QStringLiteral("belongs to another user");
}

void TestHistory::untrustedHistoryFolderIsNotUsed()
{
    QFETCH(bool, symlink);
    QFETCH(QString, reason);
    GameFixture game;
    QTemporaryDir base;
    const QString root = base.path() + QStringLiteral("/history");
    const QString elsewhere = base.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    if (symlink) {
        // The history path becomes a symbolic link to a real folder elsewhere.
        QVERIFY(QFile::link(elsewhere, root));
    } else {
        if (::geteuid() != 0)
            QSKIP("Only root can give a folder to another user");
        QVERIFY(QDir().mkpath(root));
        // Hands the folder to user and group 4242. The run is as root, so this is a different
        // owner.
        QVERIFY(::chown(QFile::encodeName(root).constData(), 4242, 4242) == 0);
    }
    // Modes of everything under base, the link or foreign folder and elsewhere included, taken
    // before the history is touched.
    const auto before = modesBelow(base.path());
    // Recovery through such a folder finds nothing to put back and reports nothing.
    QCOMPARE(recoverInterruptedWrites(game.dir(), root), QString());

    QStringList told;
    GameHistory::setProblemHandler([&](const QString& m) { told << m; });
    GameHistory::start(game.dir(), root);
    // Two edits, both of which must succeed while the problem is told only once.
    const bool written = editShip(game, 9, 1) && editShip(game, 10, 2);
    GameHistory::setProblemHandler({});
    QVERIFY(written);
    QCOMPARE(told.size(), 1);
    // The message names the path followed by the reason from the data row.
    QVERIFY2(told[0].contains(root + QLatin1Char(' ') + reason), qPrintable(told[0]));
    QVERIFY(!GameHistory::current()->enabled());
    // Nothing was created or changed through it.
    QCOMPARE(modesBelow(base.path()), before);
}

void TestHistory::backupOfAnotherGameIsRefused()
{
    // Two games of the same size: a backup of one copied among the other's
    // would pass every size and checksum test.
    GameFixture made;
    GameFixture other;
    QTemporaryDir root;
    GameHistory::start(made.dir(), root.path());
    QVERIFY(editShip(made, 9, 1));
    const QString backup = GameHistory::current()->backups().first();
    const QString from = GameHistory::current()->folder() + QStringLiteral("/backups/") + backup;
    QByteArray ships = other.bytes(HostFile::Ship);
    // Flipping one byte makes the other game's ship file differ from the first game's, so a
    // wrongful restore would show up in the snapshot.
    ships[100] = ships[100] ^ 0x55;
    other.setBytes(HostFile::Ship, ships);
    GameHistory::start(other.dir(), root.path());
    const QString to = GameHistory::current()->folder() + QStringLiteral("/backups/") + backup;
    QVERIFY(QDir().mkpath(to));
    // The first game's backup files are copied unchanged under the same backup name into the other
    // game's history.
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f));

    const auto before = other.snapshot();
    QString message;
    QVERIFY(!GameHistory::current()->restoreBackup(backup, &message));
    // The refusal names the game directory the backup was made from.
    QVERIFY2(message.contains(QDir(made.dir()).absolutePath()) && message.contains(QStringLiteral("nothing was written")),
             qPrintable(message));
    QVERIFY(other.snapshot() == before);
    // A refused restore adds no journal entry.
    QVERIFY(GameHistory::current()->read().entries.isEmpty());
}

namespace {

// Owner bytes of planet n as PDATA.HST holds them.
QByteArray ownerOf(const GameFixture& game, int n)
{
    // Two bytes starting at planet n's record position.
    return game.bytes(HostFile::PData).mid(PlanetRecord::position(n), 2);
}

} // namespace

void TestHistory::plantedJournalNeverReachesTheGame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another user's journal") << QStringLiteral("owner") << QStringLiteral("belongs to another user");
    QTest::newRow("a journal others can write") << QStringLiteral("file mode") << QStringLiteral("can be written by other users");
    QTest::newRow("a folder others can write") << QStringLiteral("folder mode") << QStringLiteral("can be written by other users");
}

void TestHistory::plantedJournalNeverReachesTheGame()
{
    // A journal whose unfinished entry would give planet 1 to race 7, put
    // where this user's history of the game lives by someone who could.
    QFETCH(QString, how);
    QFETCH(QString, reason);
    GameFixture game;
    QTemporaryDir root;
    // The folder is computed the way the history would, so the planted journal sits exactly where
    // start looks for it.
    const QString folder = historyFolderFor(game.dir(), root.path());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    const QString journal = folder + QStringLiteral("/journal.jsonl");
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The third argument of unfinishedIntent is the bytes recovery would put back, as
        // everyUnfinishedEntryIsPutBack shows. Here that would be 07 00 over planet 1's owner.
        f.write(unfinishedIntent(1, PlanetRecord::position(1), QByteArray("\x07\x00", 2), ownerOf(game, 1)));
    }
    // The journal is made 0600 first, so each row below brings in exactly one problem.
    QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0600) == 0);
    if (how == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("Only root can give a file to another user");
        QVERIFY(::chown(QFile::encodeName(journal).constData(), 4242, 4242) == 0);
    } else if (how == QLatin1String("file mode")) {
        QVERIFY(::chmod(QFile::encodeName(journal).constData(), 0666) == 0);
    } else {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    }
    const auto before = game.snapshot();
    // Recovery refuses the planted journal and reports nothing.
    QCOMPARE(recoverInterruptedWrites(game.dir(), root.path()), QString());
    QStringList told;
    GameHistory::setProblemHandler([&](const QString& m) { told << m; });
    GameHistory::start(game.dir(), root.path());
    GameHistory::setProblemHandler({});
    // Starting the history leaves the game files unchanged.
    QVERIFY(game.snapshot() == before);
    QVERIFY(!GameHistory::current()->enabled());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(reason), qPrintable(told[0]));
    // Editing goes on without it, and still puts nothing of it back.
    QVERIFY(editShip(game, 9, 1));
    // A later edit, with history off, still leaves planet 1's owner as it was.
    QCOMPARE(ownerOf(game, 1), before.at(HostFile::PData).mid(PlanetRecord::position(1), 2));
}

void TestHistory::everyUnfinishedEntryIsPutBack()
{
    // A journal as older versions left it: two writes cut short by crashes,
    // one of them older than a finished entry. Both are put back, newest
    // first, and the next entry takes a number none of them has.
    GameFixture game;
    QTemporaryDir root;
    const QByteArray one = ownerOf(game, 1), two = ownerOf(game, 2), three = ownerOf(game, 3);
    // The value every planet is set to in the game, as if all three journal writes had reached the
    // file.
    const QByteArray changed("\x05\x00", 2);
    QByteArray pdata = game.bytes(HostFile::PData);
    for (int n : {1, 2, 3})
        pdata.replace(PlanetRecord::position(n), 2, changed);
    game.setBytes(HostFile::PData, pdata);
    const QString folder = historyFolderFor(game.dir(), root.path());
    // makePrivatePath and replacePrivateFile create the folder and journal with the private modes
    // the history accepts, unlike the planted journals above.
    QVERIFY(makePrivatePath(folder));
    // Entries 1 and 3 have no done line, while entry 2 is marked done. Entry 1 is older than that
    // done line, so recovery must keep looking past a finished entry.
    QVERIFY(replacePrivateFile(folder + QStringLiteral("/journal.jsonl"),
                               unfinishedIntent(1, PlanetRecord::position(1), one, changed)
                                   + unfinishedIntent(2, PlanetRecord::position(3), three, changed)
                                   + "{\"done\":\"2\",\"version\":1}\n"
                                   + unfinishedIntent(3, PlanetRecord::position(2), two, changed)));

    const QString told = recoverInterruptedWrites(game.dir(), root.path());
    // Entry 3 must be named before Entry 1, since the newest unfinished write is put back first.
    QVERIFY2(told.indexOf(QStringLiteral("Entry 3")) >= 0 && told.indexOf(QStringLiteral("Entry 3")) < told.indexOf(QStringLiteral("Entry 1")),
             qPrintable(told));
    QCOMPARE(ownerOf(game, 1), one);
    QCOMPARE(ownerOf(game, 2), two);
    // Planet 3 was changed by entry 2, which is marked done, so it keeps the changed bytes.
    QCOMPARE(ownerOf(game, 3), changed);  // finished: left as written
    GameHistory::start(game.dir(), root.path());
    QVERIFY(editShip(game, 10, 2));
    // Numbers 1 to 3 are taken, so the first new entry gets 4.
    QCOMPARE(GameHistory::current()->readNewest(1).entries.last().id, qint64(4));
    // Nothing is left to put back at the next load.
    QCOMPARE(recoverInterruptedWrites(game.dir(), root.path()), QString());
}

void TestHistory::backupsKeepWholeFilesAndAnyGamePath()
{
    // A game folder whose name holds a line break, and a SHIP.HST longer
    // than the records the game uses: the backup keeps every byte and
    // restores into that folder.
    QTemporaryDir base;
    GameFixture made;
    // The folder name contains a newline, so any line-based record of the game path would split
    // it.
    const QString dir = base.path() + QStringLiteral("/two\nlines");
    QVERIFY(QDir().mkpath(dir));
    for (HostFile f : AllHostFiles) {
        // Host files the fixture does not provide are skipped rather than copied.
        if (made.path(f).isEmpty() || !QFile::exists(made.path(f)))
            continue;
        QVERIFY(QFile::copy(made.path(f), dir + QLatin1Char('/') + hostFileName(f)));
    }
    QFile ships(dir + QStringLiteral("/SHIP.HST"));
    QVERIFY(ships.open(QIODevice::ReadWrite | QIODevice::Append));
    // Adds 200000 bytes of 0x5a after the records the game uses.
    ships.write(QByteArray(200000, '\x5a'));
    ships.close();
    QVERIFY(ships.open(QIODevice::ReadOnly));
    // The full ship file, appended bytes included, that the backup must reproduce.
    const QByteArray whole = ships.readAll();
    ships.close();

    QTemporaryDir root;
    GameHistory::start(dir, root.path());
    ShipRecord s;
    readRecord(dir, 9, s);
    const qint32 money = s.Money;
    s.Money = money + 1;
    QString error;
    QVERIFY2(writeRecord(dir, 9, s, &error), qPrintable(error));
    // value(0) yields an empty name if no backup was listed, so the test fails on the open below
    // instead of crashing.
    const QString backup = GameHistory::current()->backups().value(0);
    QFile kept(GameHistory::current()->backupFolder(backup) + QStringLiteral("/SHIP.HST"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The backup holds every byte of the file, not just the records.
    QCOMPARE(kept.readAll(), whole);
    QString message;
    QVERIFY2(GameHistory::current()->restoreBackup(backup, &message), qPrintable(message));
    readRecord(dir, 9, s);
    // Restoring into the folder with the newline puts Money back to its value before the write.
    QCOMPARE(s.Money, money);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
