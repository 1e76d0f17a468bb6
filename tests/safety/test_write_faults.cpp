// Writes on a failing disk: the Nth system call of a planet Update, a Kill
// race and a restore fails (no space, an I/O error, a write that stops part
// way), for every N. Afterwards every file holds all its old bytes or all its
// new ones, the message names the file and the system's reason, and after
// the next load's recovery the journal agrees with the files.

#include "data/History.h"
#include "data/PlanData.h"
#include "data/SysCalls.h"
#include "data/Transaction.h"
#include "game/Planets.h"
#include "game/RaceOperations.h"
#include "support/GameFixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <QRandomGenerator>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvanel;
using namespace orvanel::test;

namespace {

using Snapshot = std::map<HostFile, QByteArray>;

struct Outcome {
    bool written = false;
    QString message;
};

// One operation on a loaded game with its history started.
struct Operation {
    QString action;                               // its journal entry
    std::function<void(const GameFixture&)> prepare;  // before the faults (may write)
    std::function<Outcome()> run;
};

int planetWithBase()
{
    for (int n = 1; n <= 500; ++n)
        if (PLANDATA.PlanetIndex[static_cast<size_t>(n)][0] > 0 && PLANDATA.PlanetIndex[static_cast<size_t>(n)][1] == 1)
            return n;
    return 0;
}

Operation planetUpdate()
{
    Operation op;
    op.prepare = [](const GameFixture&) {};
    op.run = [] {
        const int n = planetWithBase();
        PLANDATA.CurrentRecord = n;
        readPlanet(PLANDATA, n);
        PlanetForm f = planetFormFor(PLANDATA.CurPlanet, PLANDATA.CurBase);
        // New values each time, so every run writes both records.
        f.PlanText[1] = f.PlanText[1] == QLatin1String("321") ? QStringLiteral("322") : QStringLiteral("321");
        f.BaseText[0] = f.BaseText[0] == QLatin1String("77") ? QStringLiteral("78") : QStringLiteral("77");
        const WriteOutcome r = updatePlanet(PLANDATA, f, nullptr);
        return Outcome{r.written(), r.message};
    };
    return op;
}

Operation killRace()
{
    Operation op;
    op.prepare = [](const GameFixture&) {};
    op.run = [] {
        const WriteOutcome r = Kill_Race(PLANDATA, 3);
        return Outcome{r.written(), r.message};
    };
    return op;
}

Operation restore()
{
    Operation op;
    // A write after the load makes the backup to restore.
    op.prepare = [](const GameFixture& game) {
        ShipRecord s;
        readRecord(game.dir(), 9, s);
        s.Money = static_cast<qint16>(s.Money + 1);
        QString error;
        QVERIFY(writeRecord(game.dir(), 9, s, &error));
    };
    op.run = [] {
        QString message;
        const bool ok = GameHistory::current()->restoreBackup(GameHistory::current()->backups().first(), &message);
        return Outcome{ok, message};
    };
    return op;
}

// The state a run leaves, with no fault: the files before and after it.
struct Expected {
    Snapshot before;
    Snapshot after;
};

} // namespace

class TestWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        sys::planFault({});
        GameHistory::stop();
    }
    void everyCallFails_data();
    void everyCallFails();
    void journalFlushedBeforeTheFirstByte();
    void noHistoryPromisesNoPutBack();
    void killedAtRandomMoments();
};

void TestWriteFaults::everyCallFails_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("shortWrite");
    QTest::addColumn<bool>("diskStaysFull");
    // Each operation on a disk that fills (a short write) and stays full, and
    // with a plain failure of its own kind; ENOSPC and EIO differ only in the
    // reason the message carries.
    QTest::newRow("planet, no space") << QStringLiteral("planet") << ENOSPC << false << false;
    QTest::newRow("planet, short write") << QStringLiteral("planet") << ENOSPC << true << false;
    QTest::newRow("planet, short write, disk stays full") << QStringLiteral("planet") << ENOSPC << true << true;
    QTest::newRow("kill, I/O error") << QStringLiteral("kill") << EIO << false << false;
    QTest::newRow("kill, short write, disk stays full") << QStringLiteral("kill") << ENOSPC << true << true;
    QTest::newRow("restore, short write") << QStringLiteral("restore") << ENOSPC << true << false;
    QTest::newRow("restore, I/O error, disk stays full") << QStringLiteral("restore") << EIO << false << true;
}

void TestWriteFaults::everyCallFails()
{
    QFETCH(QString, operation);
    QFETCH(int, error);
    QFETCH(bool, shortWrite);
    QFETCH(bool, diskStaysFull);
    const Operation op = operation == QLatin1String("planet") ? planetUpdate()
        : operation == QLatin1String("kill")                 ? killRace()
                                                              : restore();

    // Run once without a fault: what it changes, and how many calls it makes.
    auto start = [&](const GameFixture& game, const QTemporaryDir& root) {
        game.loadIntoPlanData();
        GameHistory::start(game.dir(), root.path());
        op.prepare(game);
    };
    Expected expected;
    long calls = 0;
    {
        GameFixture game;
        QTemporaryDir root;
        start(game, root);
        expected.before = game.snapshot();
        sys::planFault({});
        const Outcome o = op.run();
        QVERIFY2(o.written, qPrintable(o.message));
        calls = sys::countedCalls();
        expected.after = game.snapshot();
        QVERIFY(expected.after != expected.before);
    }
    QVERIFY(calls > 3);

    for (long n = 1; n <= calls; ++n) {
        GameFixture game;
        QTemporaryDir root;
        start(game, root);
        const QString action = GameHistory::current()->read().entries.isEmpty()
            ? QString()
            : GameHistory::current()->read().entries.last().action;
        sys::planFault({n, error, shortWrite, diskStaysFull});
        const Outcome o = op.run();
        sys::planFault({});
        const QString at = QStringLiteral("call %1: %2").arg(n).arg(o.message);
        const Snapshot now = game.snapshot();
        if (!diskStaysFull) {
            // A single failure is put back at once.
            QVERIFY2(now == (o.written ? expected.after : expected.before), qPrintable(at));
        }
        if (!o.written) {
            QVERIFY2(o.message.contains(systemReason(error)), qPrintable(at));
            QVERIFY2(o.message.contains(QLatin1String(".HST")) || o.message.contains(QLatin1String(".DAT"))
                         || o.message.contains(QLatin1String("journal")),
                     qPrintable(at));
        }

        // The next load: whatever is left half done is put back.
        GameHistory::stop();
        recoverInterruptedWrites(game.dir(), root.path());
        QVERIFY2(game.snapshot() == (o.written ? expected.after : expected.before), qPrintable(at));
        GameHistory::start(game.dir(), root.path());
        const JournalReading journal = GameHistory::current()->read();
        const QString last = journal.entries.isEmpty() ? QString() : journal.entries.last().action;
        QVERIFY2((last != action) == o.written, qPrintable(at + QStringLiteral(" / last entry: ") + last));
        GameHistory::stop();
    }
}

void TestWriteFaults::noHistoryPromisesNoPutBack()
{
    // With history off there is no journal to put back later what a failing
    // disk kept from being put back at once: the message must not promise it.
    long calls = 0;
    {
        GameFixture game;
        game.loadIntoPlanData();
        sys::planFault({});
        const Outcome o = planetUpdate().run();
        QVERIFY2(o.written, qPrintable(o.message));
        calls = sys::countedCalls();
    }
    int leftChanged = 0;
    for (long n = 1; n <= calls; ++n) {
        GameFixture game;
        game.loadIntoPlanData();
        sys::planFault({n, ENOSPC, true, true});
        const Outcome o = planetUpdate().run();
        sys::planFault({});
        if (!o.message.contains(QLatin1String("could not be put back")))
            continue;
        ++leftChanged;
        QVERIFY2(!o.written, qPrintable(o.message));
        QVERIFY2(!o.message.contains(QLatin1String("next loaded")), qPrintable(o.message));
        QVERIFY2(o.message.contains(QLatin1String("nothing will put them back")), qPrintable(o.message));
    }
    QVERIFY(leftChanged > 0);
}

void TestWriteFaults::journalFlushedBeforeTheFirstByte()
{
    // A journal that cannot take the intent stops the write before any byte
    // of a game file changes.
    GameFixture game;
    QTemporaryDir root;
    game.loadIntoPlanData();
    GameHistory::start(game.dir(), root.path());
    const Operation op = planetUpdate();
    QVERIFY(op.run().written);  // the backup is made
    const Snapshot before = game.snapshot();
    sys::planFault({1, ENOSPC, true, false});
    const Outcome o = op.run();
    sys::planFault({});
    QVERIFY(!o.written);
    QVERIFY2(o.message.contains(QStringLiteral("No space left on device")), qPrintable(o.message));
    QVERIFY(game.snapshot() == before);
}

namespace {

// The low bytes of planet 1's mines and its starbase's defence, written together.
constexpr qint64 MinesAt = 2 + 6 + 3;  // after owner, id and friendly code
constexpr qint64 DefenceAt = 2 + 4;    // after owner and defence posts' word

int byteAt(const GameFixture& game, HostFile file, qint64 at)
{
    return static_cast<quint8>(game.bytes(file).at(at));
}

// The child: steps both words to the next number, one transaction a step,
// and tells the parent each step that finished, until it is killed.
[[noreturn]] void stepForever(const QString& dir, const QString& root, int tell)
{
    GameHistory::start(dir, root);
    for (;;) {
        const int now = readHostBytes(dir, HostFile::PData, MinesAt, 1).bytes.at(0);
        const int next = (now + 1) & 0x7f;
        Transaction step(dir, QStringLiteral("Step %1").arg(next));
        const QByteArray bytes(1, static_cast<char>(next));
        step.add(HostFile::PData, MinesAt, bytes);
        step.add(HostFile::BData, DefenceAt, bytes);
        if (!step.commit().written())
            _exit(2);
        const char told = static_cast<char>(next);
        if (::write(tell, &told, 1) != 1)
            _exit(3);
    }
}

} // namespace

void TestWriteFaults::killedAtRandomMoments()
{
    GameFixture game;
    QTemporaryDir root;
    // Start from equal bytes.
    {
        GameHistory::start(game.dir(), root.path());
        Transaction zero(game.dir(), QStringLiteral("Step 0"));
        zero.add(HostFile::PData, MinesAt, QByteArray(1, '\0'));
        zero.add(HostFile::BData, DefenceAt, QByteArray(1, '\0'));
        QVERIFY(zero.commit().written());
        GameHistory::stop();
    }
    QRandomGenerator random(17);
    int lastTold = -1;
    int putBack = 0;
    // Hundreds of kills, more (up to a bound) until some cut a step short.
    for (int kill = 0; kill < 300 || (putBack == 0 && kill < 1500); ++kill) {
        int pipe[2];
        QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipe[0]);
            stepForever(game.dir(), root.path(), pipe[1]);
        }
        ::close(pipe[1]);
        // The kill falls among the steps, not in the child's start (its
        // backup), however busy the machine is.
        char first = 0;
        const bool stepping = ::read(pipe[0], &first, 1) == 1;
        if (stepping)
            lastTold = static_cast<quint8>(first);
        ::usleep(random.bounded(0, 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        QVERIFY(::waitpid(child, &status, 0) == child);
        QVERIFY2(stepping && WIFSIGNALED(status), "the child stopped before it was killed");
        char told[4096];
        for (ssize_t n; (n = ::read(pipe[0], told, sizeof told)) > 0;)
            lastTold = static_cast<quint8>(told[n - 1]);
        ::close(pipe[0]);

        // The next load puts back what the kill cut short.
        if (!recoverInterruptedWrites(game.dir(), root.path()).isEmpty())
            ++putBack;
        const int planet = byteAt(game, HostFile::PData, MinesAt);
        const int base = byteAt(game, HostFile::BData, DefenceAt);
        const QString at = QStringLiteral("kill %1: planet %2, starbase %3, last finished %4")
                               .arg(kill).arg(planet).arg(base).arg(lastTold);
        QVERIFY2(planet == base, qPrintable(at));
        // The last finished step, or one more whose done mark made it.
        QVERIFY2(lastTold < 0 || planet == lastTold || planet == ((lastTold + 1) & 0x7f), qPrintable(at));
        GameHistory::start(game.dir(), root.path());
        const JournalReading journal = GameHistory::current()->readNewest(1);
        GameHistory::stop();
        QVERIFY2(!journal.entries.isEmpty(), qPrintable(at));
        QCOMPARE(journal.entries.last().action, QStringLiteral("Step %1").arg(planet));
    }
    // Kills that cut a step short happened, and were put back.
    QVERIFY2(putBack > 0, qPrintable(QString::number(putBack)));
    qInfo("%d kills left a step to put back", putBack);
}

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "test_write_faults.moc"
