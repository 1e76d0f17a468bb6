// The turn timeline's plain code: a host run written behind the program's
// back makes one snapshot labelled with its turn, Orvanel's own writes make
// none, equal files are stored once, a restore gives back every byte and can
// be undone, a damaged store refuses it, and the per-race totals.
#include "game/Snapshots.h"

#include "data/History.h"
#include "data/Records.h"
#include "game/Edits.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// NEXTTURN.HST as a host program leaves it: the run's time stamp and the turn.
QByteArray nextTurn(int turn)
{
    // The stamp fills the first 18 bytes and the turn follows as a 16-bit little-endian word, low
    // byte first. Turn 12 gives the bytes 0x0C then 0x00, 20 bytes in all, which is the length the
    // cut-short row below falls short of.
    QByteArray bytes = "05-01-202612:00:00";
    bytes += static_cast<char>(turn & 0xff);
    bytes += static_cast<char>(turn >> 8);
    return bytes;
}

// A host run: planet 4's mines and ship 2's bytes changed, and the turn.
void hostRun(const GameFixture& game, int turn)
{
    // Adding the turn, rather than setting a value, changes the bytes again on every run. So runs
    // of turns 1, 2 and 3 in a row each leave PDATA.HST and SHIP.HST different from the snapshot
    // before.
    patch<PlanetRecord>(game, 4, [turn](PlanetRecord& p) { p.Mines = static_cast<qint16>(p.Mines + turn); });
    patch<ShipRecord>(game, 2, [turn](ShipRecord& s) { s.X = static_cast<qint16>(s.X + turn); });
    // NEXTTURN.HST supplies the turn and host stamp that a host-run snapshot records. The host-run
    // test below expects it not to appear among the changed files.
    game.addFile(QStringLiteral("NEXTTURN.HST"), nextTurn(turn));
}

// Each file in the store's objects folder is one stored file content, named by the sha1 that
// snapshots list for it. The count of names is therefore the count of distinct contents kept.
QStringList objects(const SnapshotStore& store)
{
    return QDir(QDir(store.folder()).filePath(QStringLiteral("objects"))).entryList(QDir::Files);
}

// A failing list gives back an empty list and prints the error as a warning, so the failure shows
// up in the callers' size and index checks.
QList<Snapshot> listOf(const SnapshotStore& store)
{
    QList<Snapshot> all;
    QString error;
    if (!store.list(&all, &error))
        qWarning("%s", qPrintable(error));
    return all;
}

} // namespace

class TestSnapshots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so stores made here stay out of the
        // user's own data folders.
        QStandardPaths::setTestModeEnabled(true);
        // Set once, before any store is made. Every test below expects writes made through the
        // program's own calls (writeRecords, writeHostBytes, restoreSnapshot) not to count as
        // changes by others.
        SnapshotStore::followOwnWrites();
    }

    void hostRunMakesExactlyOneSnapshotWithItsTurn()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        // On a store with no snapshots, the first take makes snapshot 1, fresh, with reason
        // first-seen and turn 0, as the listing below checks.
        SnapshotStore::Taken t = store.takeIfChangedByOthers();
        QCOMPARE(t.error, QString());
        QCOMPARE(t.number, 1);
        QVERIFY(t.fresh);
        // Unchanged, or only touched: nothing new.
        QCOMPARE(store.takeIfChangedByOthers().number, 0);
        // Only the modification time moves, 60 seconds ahead, and the bytes stay. No snapshot
        // follows, so a touch alone is not taken as a change.
        QFile pdata(game.path(HostFile::PData));
        QVERIFY(pdata.open(QIODevice::ReadWrite));
        QVERIFY(pdata.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        pdata.close();
        QCOMPARE(store.takeIfChangedByOthers().number, 0);

        hostRun(game, 12);
        // The host run makes snapshot 2. A second call straight after finds nothing new and
        // returns number 0.
        t = store.takeIfChangedByOthers();
        QCOMPARE(t.number, 2);
        QCOMPARE(store.takeIfChangedByOthers().number, 0);
        const QList<Snapshot> all = listOf(store);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].reason, QStringLiteral("first-seen"));
        QCOMPARE(all[0].turn, 0);
        QCOMPARE(all[1].reason, QStringLiteral("host-run"));
        QCOMPARE(all[1].turn, 12);
        QCOMPARE(all[1].hostTime, QStringLiteral("05-01-202612:00:00"));
        // NEXTTURN.HST was written by the run but is not listed; only the two files whose records
        // changed are.
        QCOMPARE(all[1].changedFiles, (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("SHIP.HST")}));

        // The store is the user's alone.
        struct stat info {};
        // POSIX stat. Masking with 0777 keeps the permission bits alone: the folder must be 0700
        // and a stored object 0600, open to the owner only.
        QCOMPARE(::stat(QFile::encodeName(store.folder()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QCOMPARE(::stat(QFile::encodeName(QDir(store.folder()).filePath(QStringLiteral("objects/") + objects(store).first())).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    void implausibleTurnsAreNotTaken_data()
    {
        // Each row is a NEXTTURN.HST that readNextTurn must reject: a turn word of 0, text where
        // the stamp should be, and a stamp with no turn word after it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("turn 0") << QByteArray("05-01-202612:00:00\0\0", 20);
        QTest::newRow("no date") << QByteArray("hello world, turn!\x05\0", 20);
        QTest::newRow("cut short") << QByteArray("05-01-202612:00:00");
    }
    void implausibleTurnsAreNotTaken()
    {
        QFETCH(QByteArray, bytes);
        GameFixture game;
        game.addFile(QStringLiteral("NEXTTURN.HST"), bytes);
        int turn = -1;
        QString stamp;
        QVERIFY(!readNextTurn(game.dir(), &turn, &stamp));
    }

    void ownWritesMakeNone()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        QCOMPARE(store.takeIfChangedByOthers().number, 1);
        QString error;
        const QByteArray before = game.bytes(HostFile::PData).mid(PlanetRecord::position(3), 4);
        // The write carries the file, planet 3's record position, the four bytes read there
        // beforehand and the four to put in their place. It goes through the program's own path,
        // so the next take finds nothing.
        QVERIFY2(writeRecords(game.dir(), {RecordWrite{game.dir(), HostFile::PData, PlanetRecord::position(3), before, "ABCD"}},
                              QStringLiteral("test"), &error),
                 qPrintable(error));
        QCOMPARE(store.takeIfChangedByOthers().number, 0);

        // Another program's change before an own write is still its own turn.
        patch<ShipRecord>(game, 3, [](ShipRecord& s) { s.Y = static_cast<qint16>(s.Y + 1); });
        // An outside change to ship 3 is followed by an own write to the same SHIP.HST. The
        // snapshot is still taken, and its changed files, measured against snapshot 1, also
        // include PDATA.HST from the earlier own write.
        QVERIFY(writeHostBytes(game.dir(), HostFile::Ship, ShipRecord::position(3), "WXYZ", &error));
        QCOMPARE(store.takeIfChangedByOthers().number, 2);
        QCOMPARE(listOf(store).last().changedFiles, (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("SHIP.HST")}));
    }

    void equalFilesAreStoredOnce()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        // take makes a snapshot on request with the given reason; the first one on an empty store
        // is number 1.
        QCOMPARE(store.take(QStringLiteral("by-hand")).number, 1);
        const qsizetype files = objects(store).size();
        const qint64 used = store.spaceUsed();
        // Nothing changed: no snapshot, and the newest named.
        const SnapshotStore::Taken same = store.take(QStringLiteral("by-hand"));
        QCOMPARE(same.number, 1);
        QVERIFY(!same.fresh);
        hostRun(game, 3);
        QCOMPARE(store.take(QStringLiteral("by-hand"), QStringLiteral("mine")).number, 2);
        // Only the two changed files add objects. Every unchanged file reuses the object already
        // stored for snapshot 1.
        QCOMPARE(objects(store).size(), files + 2);
        const qint64 grown = store.spaceUsed() - used;
        const qint64 changed = game.bytes(HostFile::PData).size() + game.bytes(HostFile::Ship).size();
        QVERIFY2(grown >= changed && grown < changed + 4096, qPrintable(QString::number(grown)));
        QCOMPARE(listOf(store).last().label, QStringLiteral("mine"));
    }

    void theNewestAreKept()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        QString error;
        QVERIFY(store.take(QStringLiteral("by-hand")).fresh);
        // From here on only the newest two snapshots are kept.
        QVERIFY2(store.setKept(2, &error), qPrintable(error));
        for (int turn = 1; turn <= 3; ++turn) {
            hostRun(game, turn);
            // The three runs make snapshots 2, 3 and 4. The oldest goes each time the count passes
            // two, so 3 and 4 remain and keep their numbers.
            QVERIFY(store.take(QStringLiteral("by-hand")).fresh);
        }
        const QList<Snapshot> all = listOf(store);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].number, 3);
        QCOMPARE(all[1].number, 4);
        // Only what the kept ones list stays stored: the files of the first
        // and its PDATA.HST and SHIP.HST of turn 1 are gone.
        QSet<QString> listed;
        for (const Snapshot& s : all)
            for (const SnapshotFile& f : s.files)
                listed.insert(QString::fromLatin1(f.sha1));
        const QStringList stored = objects(store);
        // Compared as sets of names: every stored object is one that a kept snapshot lists, and
        // every listed one is stored.
        QCOMPARE(QSet<QString>(stored.begin(), stored.end()), listed);
    }

    void restoreGivesBackEveryByteAndIsUndoable()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        QCOMPARE(store.takeIfChangedByOthers().number, 1);
        const auto original = game.snapshot();
        hostRun(game, 5);
        const auto ranTurn = game.snapshot();

        // A dry run (true) reports the changes it would make, while the game files and the
        // snapshot list stay as they were.
        const RestoreOutcome dry = restoreSnapshot(game.dir(), 1, true);
        QVERIFY2(dry.ok, qPrintable(dry.message));
        QVERIFY(!dry.changes.isEmpty());
        QVERIFY(game.snapshot() == ranTurn);
        QCOMPARE(listOf(store).size(), 1);

        // The real restore first records the game as it stood, ran turn included, as snapshot 2
        // with reason before-restore. It then brings back snapshot 1's bytes.
        const RestoreOutcome out = restoreSnapshot(game.dir(), 1, false);
        QVERIFY2(out.ok, qPrintable(out.message));
        QVERIFY(game.snapshot() == original);
        QCOMPARE(out.beforeRestore, 2);
        QCOMPARE(listOf(store).last().reason, QStringLiteral("before-restore"));
        // The restore was Orvanel's own write.
        QCOMPARE(store.takeIfChangedByOthers().number, 0);

        // The journal is started for the game around the undo and stopped after. Its last entry is
        // the restore, and undoing it brings back the bytes of the ran turn.
        GameHistory::start(game.dir());
        const JournalReading journal = GameHistory::current()->read();
        QVERIFY(!journal.entries.isEmpty());
        QCOMPARE(journal.entries.last().action, QStringLiteral("Snapshot 1 restored"));
        QString message;
        QVERIFY2(GameHistory::current()->undo(journal.entries.last(), &message), qPrintable(message));
        GameHistory::stop();
        QVERIFY(game.snapshot() == ranTurn);

        // Restoring what the game holds writes nothing.
        QVERIFY(restoreSnapshot(game.dir(), 2, false).ok);
        QVERIFY(restoreSnapshot(game.dir(), 2, false).changes.isEmpty());
    }

    void restoreRefusesAndWritesNothing_data()
    {
        QTest::addColumn<QString>("harm");
        QTest::addColumn<QString>("why");
        // Each row harms the store or the game in one way and gives the text that the refusal must
        // contain.
        QTest::newRow("damaged stored file") << "damage" << "is unusable: its stored copy of PDATA.HST is damaged";
        QTest::newRow("missing stored file") << "remove" << "is unusable: its stored copy of PDATA.HST is missing";
        QTest::newRow("file of another length") << "grow" << "a restore never makes a file longer or shorter";
        QTest::newRow("no such snapshot") << "none" << "there is no snapshot 7";
    }
    void restoreRefusesAndWritesNothing()
    {
        QFETCH(QString, harm);
        QFETCH(QString, why);
        GameFixture game;
        SnapshotStore store(game.dir());
        QCOMPARE(store.takeIfChangedByOthers().number, 1);
        hostRun(game, 5);
        // files[2] is taken as snapshot 1's PDATA.HST, which the next check confirms; its sha1
        // names the object file harmed below.
        const QByteArray pdataSum = listOf(store).first().files[2].sha1;
        QCOMPARE(listOf(store).first().files[2].name, QStringLiteral("PDATA.HST"));
        const QString object = QDir(store.folder()).filePath(QStringLiteral("objects/") + QString::fromLatin1(pdataSum));
        int number = 1;
        if (harm == QLatin1String("damage")) {
            QFile f(object);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // One byte at offset 100 is overwritten, so the content no longer matches the sha1 it
            // is stored under.
            f.seek(100);
            f.write("X");
        } else if (harm == QLatin1String("remove")) {
            QVERIFY(QFile::remove(object));
        } else if (harm == QLatin1String("grow")) {
            // SHIP.HST gains 4 bytes, so its length no longer matches its stored copy.
            game.setBytes(HostFile::Ship, game.bytes(HostFile::Ship) + "tail");
        } else {
            // No harm here: the restore asks for snapshot 7, and only snapshot 1 was taken.
            number = 7;
        }
        const auto before = game.snapshot();
        // The dry run and the real restore must both refuse, with the same reason, and both say
        // that nothing was written.
        for (bool dry : {true, false}) {
            const RestoreOutcome out = restoreSnapshot(game.dir(), number, dry);
            QVERIFY(!out.ok);
            QVERIFY2(out.message.contains(why) && out.message.contains(QStringLiteral("nothing was written")), qPrintable(out.message));
        }
        QVERIFY(game.snapshot() == before);
        // A refused restore leaves not even a before-restore snapshot behind.
        QCOMPARE(listOf(store).size(), 1);
        // A listing says so plainly.
        QString listed;
        const bool harmed = harm == QLatin1String("damage") || harm == QLatin1String("remove");
        // looksUsable flags only a snapshot whose object is harmed. A grown game file or an
        // unknown number leaves snapshot 1 intact, so it still looks usable.
        QCOMPARE(SnapshotStore(game.dir()).looksUsable(listOf(store).first(), &listed), !harmed);
        // The listing's reason, from "its stored" onward, must be the same tail the refusal gives.
        if (harmed)
            QVERIFY2(why.endsWith(listed.mid(listed.indexOf(QLatin1String("its stored")))), qPrintable(listed));
    }

    void filesTheSnapshotLacksAreLeftAlone()
    {
        GameFixture game;
        // ASTEROID.HST is absent when snapshot 1 is taken and added afterwards. Restoring 1 must
        // neither delete nor change it, and must name it among the files left alone.
        QVERIFY(QFile::remove(game.path(HostFile::Asteroid)));
        SnapshotStore store(game.dir());
        QCOMPARE(store.takeIfChangedByOthers().number, 1);
        game.setBytes(HostFile::Asteroid, QByteArray(40, 'a'));
        hostRun(game, 2);
        const RestoreOutcome out = restoreSnapshot(game.dir(), 1, false);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.leftAlone, QStringList{QStringLiteral("ASTEROID.HST")});
        QCOMPARE(game.bytes(HostFile::Asteroid), QByteArray(40, 'a'));
    }

    void diffBetweenSnapshotsAndNow()
    {
        GameFixture game;
        SnapshotStore store(game.dir());
        QCOMPARE(store.takeIfChangedByOthers().number, 1);
        patch<PlanetRecord>(game, 4, [](PlanetRecord& p) { p.Mines = 321; });
        QCOMPARE(store.takeIfChangedByOthers().number, 2);
        QList<Difference> d;
        QString error;
        // Only planet 4's Mines changed between snapshots 1 and 2. So there is one difference, and
        // its line ends with the old value and the new 321.
        QVERIFY2(diffSnapshots(game.dir(), 1, 2, &d, &error), qPrintable(error));
        QCOMPARE(d.size(), 1);
        QVERIFY2(d[0].line.endsWith(QStringLiteral(": Mines: %1 -> 321").arg(d[0].before.toInt())), qPrintable(d[0].line));
        // Number 0 stands for the game as it is now, which equals snapshot 2 here, so there are no
        // differences.
        QVERIFY(diffSnapshots(game.dir(), 2, 0, &d, &error));
        QVERIFY(d.isEmpty());
        QVERIFY(!diffSnapshots(game.dir(), 1, 9, &d, &error));
        QVERIFY2(error.contains(QStringLiteral("no snapshot 9")), qPrintable(error));
    }

    // A game cleared of every owner, then given a few by hand: races 2 and 5.
    void totalsAgainstAHandCountedGame()
    {
        // Every planet, starbase, ship and minefield record gets owner 0 first, so only the
        // records set below count toward any race.
        GameFixture game;
        GameFiles all;
        QString error;
        QVERIFY(all.read(game.dir(), &error));
        for (qint64 n = 1; n <= all.count<PlanetRecord>(); ++n)
            patch<PlanetRecord>(game, n, [](PlanetRecord& p) { p.Owner = 0; });
        for (qint64 n = 1; n <= all.count<StarbaseRecord>(); ++n)
            patch<StarbaseRecord>(game, n, [](StarbaseRecord& b) { b.Owner = 0; });
        for (qint64 n = 1; n <= all.count<ShipRecord>(); ++n)
            patch<ShipRecord>(game, n, [](ShipRecord& s) { s.Owner = 0; });
        for (qint64 n = 1; n <= all.count<MinefieldRecord>(); ++n)
            patch<MinefieldRecord>(game, n, [](MinefieldRecord& m) { m.Owner = 0; });
        auto planet = [&](qint64 n, qint16 owner, qint32 clans, qint32 money, qint16 mines) {
            patch<PlanetRecord>(game, n, [=](PlanetRecord& p) {
                p.Owner = owner;
                p.Colonists = clans;
                p.Money = money;
                p.Supply = 7;
                p.SurfaceNeut = 1;
                p.SurfaceTrit = 2;
                p.SurfaceDurm = 3;
                p.SurfaceMoly = 4;
                p.Mines = mines;
                p.Factories = 10;
                p.Defense = 5;
            });
        };
        planet(1, 2, 100, 50, 3);
        planet(2, 2, 200, 25, 4);
        planet(3, 5, 1, 1, 1);
        patch<StarbaseRecord>(game, 1, [](StarbaseRecord& b) { b.Owner = 2; });
        patch<ShipRecord>(game, 1, [](ShipRecord& s) { s.Owner = 2; });
        patch<ShipRecord>(game, 2, [](ShipRecord& s) { s.Owner = 5; });
        patch<ShipRecord>(game, 3, [](ShipRecord& s) { s.Owner = 5; });
        patch<MinefieldRecord>(game, 1, [](MinefieldRecord& m) { m.Owner = 5; m.Units = 40; });
        patch<MinefieldRecord>(game, 2, [](MinefieldRecord& m) { m.Owner = 5; m.Units = 0; });  // an empty slot
        GameFiles counted;
        QVERIFY(counted.read(game.dir(), &error));
        // There are 11 entries, entry i for race i + 1: race 2 sits at index 1 and race 5 at index
        // 4. Race 1, at index 0, owns nothing and must total zero in every figure.
        const QList<RaceTotals> totals = raceTotals(counted);
        QCOMPARE(totals.size(), 11);
        const RaceTotals& two = totals[1];
        // Race 2, from planets 1 and 2: 2 planets, 1 starbase, 1 ship, no minefield. Clans are 100
        // + 200 = 300, money 50 + 25 = 75, supplies 2 × 7 = 14. Surface minerals double to 2, 4,
        // 6, 8, mines are 3 + 4 = 7, factories 20 and defense 10.
        const qint64 expectedTwo[] = {2, 1, 1, 0, 300, 75, 14, 2, 4, 6, 8, 7, 20, 10};
        // Race 5 has one planet, no starbase, two ships and one minefield. Its second minefield
        // holds 0 units and is not counted.
        const qint64 expectedFive[] = {1, 0, 2, 1, 1, 1, 7, 1, 2, 3, 4, 1, 10, 5};
        for (int i = 0; i < raceTotalFigures().size(); ++i) {
            QCOMPARE(raceTotalValue(two, i), expectedTwo[i]);
            QCOMPARE(raceTotalValue(totals[4], i), expectedFive[i]);
            QCOMPARE(raceTotalValue(totals[0], i), qint64(0));
        }
        QVERIFY(!two.name.isEmpty());
        // The CSV starts with a header naming race and name, then the figures.
        QVERIFY(raceTotalsCsv(totals).startsWith(QStringLiteral("race,name,planets,starbases,ships,minefields,clans,money,supplies")));
    }
};

QTEST_GUILESS_MAIN(TestSnapshots)
#include "test_snapshots.moc"
