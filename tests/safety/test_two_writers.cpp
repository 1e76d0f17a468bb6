// Several Orvanel processes writing one game at once: the game's lock keeps
// every write that reported success, numbers the journal's entries once
// each, and leaves every backup whole; a process that holds the lock makes
// others wait, then refuse, and a reader never puts back its write.

#include "cli/Cli.h"
#include "data/GameLock.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/SysCalls.h"
#include "data/Transaction.h"
#include "support/GameFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;
using orvanel::test::unfinishedIntent;

class TestTwoWriters : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { GameHistory::stop(); }
    void manyWritersLoseNothing();
    void aHeldLockMakesWritersWaitThenRefuse();
    void aReaderNeverPutsBackAWriteInProgress();
};

namespace {

// What a writer child does; its exit status is 0 when its write was made.
using Writer = std::function<bool()>;

pid_t startChild(const Writer& write, int flushDelayUs)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sys::planFault({0, 0, false, false, flushDelayUs});
        ::_exit(write() ? 0 : 1);
    }
    return child;
}

bool applyField(const QString& dir, const char* field, int value)
{
    const QByteArray edits = QByteArray("kind,number,field,value\nplanets,1,") + field + ',' + QByteArray::number(value) + '\n';
    const CliOutcome out = runCli({QStringLiteral("apply"), dir, QStringLiteral("-")},
                                  [&](qint64 most) { return edits.left(most); });
    return out.exitCode == 0;
}

// The editor's way: the record as it was shown, then an Update of one
// field; a record changed meanwhile is not written over (no one answers
// the Changed-on-Disk question).
bool updateDefense(const QString& dir, int value)
{
    GameHistory::start(dir);
    PlanetRecord shown;
    readRecord(dir, 1, shown);
    PlanetRecord edited = shown;
    edited.Defense = static_cast<qint16>(value);
    Transaction update(dir, QStringLiteral("Planet 1 updated"));
    update.addRecord(1, edited, shown.raw, QStringLiteral("Planet 1"));
    const bool written = update.commit().written();
    GameHistory::stop();
    return written;
}

void plantJournal(const QString& folder, const QByteArray& lines)
{
    QVERIFY(makePrivatePath(folder));
    QFile journal(folder + QStringLiteral("/journal.jsonl"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(lines);
    journal.close();
    QVERIFY(journal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

} // namespace

void TestTwoWriters::manyWritersLoseNothing()
{
    GameFixture game;
    const QString dir = game.dir();
    QRandomGenerator random(27);
    int made[3] = {0, 0, 0};
    constexpr int kRounds = 60;
    for (int round = 1; round <= kRounds; ++round) {
        // Two command lines and an editor, each on a field of its own of
        // one planet, on a disk whose flushes take up to 20 ms.
        const int mines = 1000 + round, factories = 2000 + round, defense = 3000 + round;
        const pid_t children[3] = {
            startChild([&] { return applyField(dir, "Mines", mines); }, random.bounded(0, 20000)),
            startChild([&] { return applyField(dir, "Factories", factories); }, random.bounded(0, 20000)),
            startChild([&] { return updateDefense(dir, defense); }, random.bounded(0, 20000)),
        };
        bool ok[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            int status = 0;
            QVERIFY(::waitpid(children[i], &status, 0) == children[i]);
            QVERIFY2(WIFEXITED(status), "a writer died");
            ok[i] = WEXITSTATUS(status) == 0;
            made[i] += ok[i] ? 1 : 0;
        }
        PlanetRecord now;
        readRecord(dir, 1, now);
        const QString at = QStringLiteral("round %1: mines %2 factories %3 defense %4 (made: %5 %6 %7)")
                               .arg(round).arg(now.Mines).arg(now.Factories).arg(now.Defense)
                               .arg(ok[0]).arg(ok[1]).arg(ok[2]);
        QVERIFY2(!ok[0] || now.Mines == mines, qPrintable(at));
        QVERIFY2(!ok[1] || now.Factories == factories, qPrintable(at));
        QVERIFY2(!ok[2] || now.Defense == defense, qPrintable(at));
    }
    // The command lines wait for the lock, so each of their writes is made.
    QCOMPARE(made[0], kRounds);
    QCOMPARE(made[1], kRounds);
    qInfo("the editor's Update was made in %d of %d rounds (the others met a changed record)", made[2], kRounds);

    // Every entry numbered once, every one finished.
    QFile journal(historyFolderFor(dir) + QStringLiteral("/journal.jsonl"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QSet<QString> intents, marked;
    for (const QByteArray& line : journal.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        QVERIFY2(!o.isEmpty(), line.constData());
        if (o.value(QStringLiteral("state")).toString() == QStringLiteral("intent")) {
            const QString id = o.value(QStringLiteral("id")).toString();
            QVERIFY2(!intents.contains(id), qPrintable(QStringLiteral("entry %1 numbered twice").arg(id)));
            intents.insert(id);
        } else {
            marked.insert(o.value(o.contains(QStringLiteral("done")) ? QStringLiteral("done") : QStringLiteral("dropped")).toString());
        }
    }
    QVERIFY(intents.size() >= 2 * kRounds);
    QCOMPARE(marked, intents);

    // Every backup listed is whole: each file its list names, of its size and checksum.
    GameHistory::start(dir);
    const QStringList backups = GameHistory::current()->backups();
    QVERIFY(!backups.isEmpty());
    for (const QString& b : backups) {
        const QDir folder(GameHistory::current()->backupFolder(b));
        QFile list(folder.filePath(QStringLiteral("contents.txt")));
        QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(b));
        int files = 0;
        for (const QByteArray& row : list.readAll().split('\n')) {
            const QList<QByteArray> parts = row.split(' ');
            if (parts.size() != 3 || row.startsWith("game"))
                continue;
            QFile kept(folder.filePath(QString::fromLatin1(parts[0])));
            QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(b + QLatin1Char('/') + parts[0]));
            const QByteArray bytes = kept.readAll();
            QCOMPARE(QByteArray::number(bytes.size()), parts[1]);
            QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(), parts[2]);
            ++files;
        }
        QVERIFY2(files > 5, qPrintable(b));
    }
}

void TestTwoWriters::aHeldLockMakesWritersWaitThenRefuse()
{
    GameFixture game;
    // An entry of the game's history, for the undos below.
    QVERIFY(applyField(game.dir(), "Defense", 17));
    // Another process holds the game's lock for a while.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--close"), game.dir(), QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(GameLock::holder(game.dir()) == holder.processId());
    const QString busy = QStringLiteral("Another Orvanel process (pid %1) is writing this game").arg(holder.processId());

    const auto before = game.snapshot();
    // The editor's write waits briefly, then says so and writes nothing.
    GameLock::setDefaultWait(200);
    QElapsedTimer waited;
    waited.start();
    PlanetRecord p;
    readRecord(game.dir(), 1, p);
    p.Mines = 4321;
    Transaction update(game.dir(), QStringLiteral("Planet 1 updated"));
    update.addRecord(1, p, p.raw);
    const WriteOutcome out = update.commit();
    QVERIFY(waited.elapsed() >= 150);
    QVERIFY(!out.written());
    QCOMPARE(out.message, busy + QStringLiteral("; nothing was written."));

    // The command line waits --wait seconds, then gives up with status 2.
    const QByteArray edits = "kind,number,field,value\nplanets,1,Mines,4321\n";
    const CliOutcome cli = runCli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"), QStringLiteral("--wait"),
                                   QStringLiteral("0.3")},
                                  [&](qint64 most) { return edits.left(most); });
    QCOMPARE(cli.exitCode, 2);
    QVERIFY2(cli.err.contains(busy.toUtf8() + "; nothing was written"), cli.err.constData());
    QVERIFY(cli.out.isEmpty());
    QVERIFY(game.snapshot() == before);

    // An undo, from the History window or the command line, is a write like
    // any other: it compares and writes only under the lock.
    GameHistory::start(game.dir());
    const QList<JournalEntry> entries = GameHistory::current()->read().entries;
    QCOMPARE(entries.size(), 1);
    QString message;
    QVERIFY(!GameHistory::current()->undo(entries.first(), &message));
    GameHistory::stop();
    QVERIFY2(message.contains(busy + QStringLiteral("; nothing was written.")), qPrintable(message));
    const CliOutcome undo = runCli({QStringLiteral("undo"), game.dir(), QString::number(entries.first().id),
                                    QStringLiteral("--wait"), QStringLiteral("0.3")}, {});
    QCOMPARE(undo.exitCode, 2);
    QVERIFY2(undo.err.contains(busy.toUtf8() + "; nothing was written"), undo.err.constData());
    QVERIFY(game.snapshot() == before);

    // Once it is let go, the same write goes through at once.
    holder.kill();
    holder.waitForFinished();
    const CliOutcome again = runCli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")},
                                    [&](qint64 most) { return edits.left(most); });
    QCOMPARE(again.exitCode, 0);
    readRecord(game.dir(), 1, p);
    QCOMPARE(p.Mines, qint16(4321));

    // Within one process the lock is counted: a write inside an operation
    // that holds it goes on at once.
    GameLock outer = GameLock::take(game.dir(), 0);
    QVERIFY(outer.held());
    GameLock inner = GameLock::take(game.dir(), 0);
    QVERIFY(inner.held());
    GameLock::setDefaultWait(3000);
}

void TestTwoWriters::aReaderNeverPutsBackAWriteInProgress()
{
    GameFixture game;
    const QString folder = historyFolderFor(game.dir());
    // A write of another process is under way: its intent is journaled and
    // planet 1's owner already holds the new byte.
    PlanetRecord p;
    readRecord(game.dir(), 1, p);
    const QByteArray before = p.raw.left(2);
    QByteArray after = before;
    after[0] = static_cast<char>(before[0] ^ 0x03);
    QByteArray pdata = game.bytes(HostFile::PData);
    pdata.replace(PlanetRecord::position(1), 2, after);
    game.setBytes(HostFile::PData, pdata);
    plantJournal(folder, unfinishedIntent(1, PlanetRecord::position(1), before, after));

    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--close"), game.dir(), QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(GameLock::holder(game.dir()) != 0);

    // A reader reads what is there and says a write is in progress.
    const CliOutcome exported = runCli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), QStringLiteral("planets")},
                                       [](qint64) { return QByteArray(); });
    QCOMPARE(exported.exitCode, 0);
    QVERIFY2(exported.err.contains("is writing this game"), exported.err.constData());
    QCOMPARE(game.bytes(HostFile::PData), pdata);

    // Once the writer is gone, its unfinished write is put back.
    holder.kill();
    holder.waitForFinished();
    const QString told = recoverInterruptedWrites(game.dir(), QString(), 0);
    QVERIFY2(told.contains(QStringLiteral("put back")), qPrintable(told));
    QCOMPARE(game.bytes(HostFile::PData).mid(PlanetRecord::position(1), 2), before);
}

QTEST_GUILESS_MAIN(TestTwoWriters)
#include "test_two_writers.moc"
