// Damaged game directories, black-box at the level of the plain operations:
// a file missing, empty, cut short, longer than usual or replaced by a
// directory, when the game is loaded and between a display and its Update.
// Each gives a message naming the file, nothing is written that should not
// be, and the tables stay as they were when a write is refused.

#include "data/PlanData.h"
#include "data/Records.h"
#include "game/HullLists.h"
#include "game/Markers.h"
#include "game/Minefields.h"
#include "game/Planets.h"
#include "game/RaceOperations.h"
#include "game/Ships.h"
#include "game/Storms.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

enum class Damage { Missing, Empty, OneByteShort, RecordShort, Longer, Directory, ReadOnly };

const char* damageName(Damage d)
{
    switch (d) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::OneByteShort: return "one byte short";
    case Damage::RecordShort: return "a record short";
    case Damage::Longer: return "longer";
    case Damage::Directory: return "a directory";
    case Damage::ReadOnly: return "read-only";
    }
    return "";
}

constexpr Damage AllDamages[] = {Damage::Missing,    Damage::Empty,  Damage::OneByteShort, Damage::RecordShort,
                                 Damage::Longer,     Damage::Directory, Damage::ReadOnly};

// Sets or clears the immutable flag of a file: the one way to make a file
// unwritable for root, who passes every permission check. False when the
// file system or the process cannot.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Files made immutable, to be released before their temporary directory goes.
QStringList& immutableFiles()
{
    static QStringList files;
    return files;
}

void releaseImmutableFiles()
{
    for (const QString& path : immutableFiles())
        setImmutable(path, false);
    immutableFiles().clear();
}

// Releases them when a test leaves, before its game directory is removed.
struct ImmutableRelease {
    ~ImmutableRelease() { releaseImmutableFiles(); }
};

// Damages `file` of the game. `recordEnd` and `recordSize` say where the
// record that matters ends: "short" cuts the file there, one byte or one
// record before that end. Returns false when the damage cannot be made here
// (root, whom permission bits do not stop, on a file system without the
// immutable flag).
bool damage(const GameFixture& game, HostFile file, Damage how, qint64 recordEnd, int recordSize)
{
    const QString path = game.path(file);
    QByteArray bytes = game.bytes(file);
    switch (how) {
    case Damage::Missing: QFile::remove(path); break;
    case Damage::Empty: game.setBytes(file, {}); break;
    case Damage::OneByteShort: game.setBytes(file, bytes.left(recordEnd - 1)); break;
    case Damage::RecordShort: game.setBytes(file, bytes.left(recordEnd - recordSize)); break;
    case Damage::Longer: game.setBytes(file, bytes + QByteArray(37, '\x5a')); break;
    case Damage::Directory:
        QFile::remove(path);
        QDir().mkpath(path);
        break;
    case Damage::ReadOnly:
        if (::geteuid() != 0) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        }
        if (!setImmutable(path, true))
            return false;
        immutableFiles() << path;
        break;
    }
    return true;
}

// Everything in the game directory, a directory in a file's place included.
std::map<HostFile, QByteArray> snapshotOf(const GameFixture& game)
{
    std::map<HostFile, QByteArray> all;
    for (HostFile f : AllHostFiles) {
        const QString path = game.dir() + hostFileName(f);
        all[f] = QFileInfo(path).isDir() ? QByteArrayLiteral("<directory>") : game.bytes(f);
    }
    return all;
}

// The tables that a write keeps in step with the files.
struct Tables {
    decltype(PlanData::PlanetIndex) planets;
    decltype(PlanData::ShipIndex) ships;
    decltype(PlanData::RaceHull) hulls;
    decltype(PlanData::RaceActive) active;
    PlanetRecord curPlanet;
    StarbaseRecord curBase;
    ShipRecord curShip;
    static Tables now()
    {
        return {PLANDATA.PlanetIndex, PLANDATA.ShipIndex, PLANDATA.RaceHull, PLANDATA.RaceActive,
                PLANDATA.CurPlanet,   PLANDATA.CurBase,   PLANDATA.CurShip};
    }
    bool operator==(const Tables& o) const
    {
        return planets == o.planets && ships == o.ships && hulls == o.hulls && active == o.active
            && curPlanet.encode() == o.curPlanet.encode() && curBase.encode() == o.curBase.encode()
            && curShip.encode() == o.curShip.encode();
    }
};

struct Outcome {
    bool written = false;
    QString message;
};

// One Update of an editor: it displays its record from the intact game, then
// (after the damage) writes it.
struct Writer {
    const char* name;
    HostFile file;       // the file damaged
    qint64 recordEnd;    // where the record it writes in that file ends
    int recordSize;
    std::function<void()> display;
    std::function<Outcome()> update;
};

PlanetForm formOf(const PlanetRecord& p, const StarbaseRecord& b)
{
    PlanetForm f;
    f.PlanText[1] = QStringLiteral("abc");
    f.PlanText[2] = QString::number(100 - p.ClimateCode);
    for (int i = 3; i <= 25; ++i)
        f.PlanText[static_cast<size_t>(i)] = QString::number(1000 + i);
    for (int i = 0; i <= 7; ++i)
        f.BaseText[static_cast<size_t>(i)] = QString::number(i + 1);
    Q_UNUSED(b);
    return f;
}

std::vector<Writer> writers()
{
    std::vector<Writer> w;
    const int lastPlanet = 500;
    auto showPlanet = [] {
        PLANDATA.CurrentRecord = 500;
        readPlanet(PLANDATA, 500);
    };
    auto updatePlanetNow = [] {
        const WriteOutcome r = updatePlanet(PLANDATA, formOf(PLANDATA.CurPlanet, PLANDATA.CurBase));
        return Outcome{r.written(), r.message};
    };
    w.push_back({"planet update", HostFile::PData, PlanetRecord::position(lastPlanet) + 85, 85, showPlanet,
                 updatePlanetNow});
    w.push_back({"planet update", HostFile::BData, StarbaseRecord::position(lastPlanet) + 156, 156, showPlanet,
                 updatePlanetNow});

    auto showShip = [] {
        PLANDATA.CurrentRecord = 500;
        PLANDATA.ShipXyPresent = 1;
        readRecord(PLANDATA.GameDir, 500, PLANDATA.CurShip);
    };
    auto updateShipNow = [] {
        ShipBoxes boxes;
        for (auto& t : boxes.text)
            t = QStringLiteral("0");
        boxes.text[BoxName] = QStringLiteral("Damaged Days");
        boxes.text[BoxX] = QStringLiteral("1500");
        boxes.text[BoxY] = QStringLiteral("1600");
        const WriteOutcome r = updateShip(PLANDATA, 500, boxes);
        return Outcome{r.written(), r.message};
    };
    w.push_back({"ship update", HostFile::Ship, ShipRecord::position(500) + 107, 107, showShip, updateShipNow});
    w.push_back({"ship update", HostFile::ShipXY, ShipXYRecord::position(500) + 8, 8, showShip, updateShipNow});

    auto shownMines = std::make_shared<MinefieldRecord>();
    w.push_back({"minefield update", HostFile::Mines, MinefieldRecord::position(500) + 12, 12,
                 [shownMines] { readRecord(PLANDATA.GameDir, 500, *shownMines); },
                 [shownMines] {
                     const WriteOutcome out = updateMinefield(PLANDATA.GameDir, 500, *shownMines,
                                                              {QStringLiteral("10"), QStringLiteral("20"),
                                                               QStringLiteral("30"), true})
                                                  .outcome;
                     return Outcome{out.written(), out.message};
                 }});
    auto shownStorm = std::make_shared<IonStormRecord>();
    w.push_back({"ion storm update", HostFile::Grey, IonStormRecord::position(50) + 16, 16,
                 [shownStorm] { readRecord(PLANDATA.GameDir, 50, *shownStorm); },
                 [shownStorm] {
                     const StormBoxes boxes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")};
                     const WriteOutcome out = updateStorm(PLANDATA.GameDir, 50, *shownStorm, boxes).outcome;
                     return Outcome{out.written(), out.message};
                 }});
    auto shownMarker = std::make_shared<MarkerRecord>();
    w.push_back({"marker update", HostFile::Ufo, MarkerRecord::position(100) + 78, 78,
                 [shownMarker] { readRecord(PLANDATA.GameDir, 100, *shownMarker); },
                 [shownMarker] {
                     MarkerBoxes boxes{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("7"),
                                       QStringLiteral("8"), {}};
                     const WriteOutcome out =
                         updateMarker(PLANDATA.GameDir, 100, PLANDATA.MarkerCount, *shownMarker, boxes).outcome;
                     return Outcome{out.written(), out.message};
                 }});

    w.push_back({"hull list update", HostFile::TrueHull, TrueHullWord::racePosition(11) + 40, 40, [] {},
                 [] {
                     RaceHullSlots list = raceHullSlots(PLANDATA, 11);
                     list[20] = 77;
                     const WriteOutcome r = writeRaceHullList(PLANDATA, 11, list);
                     return Outcome{r.written(), r.message};
                 }});
    w.push_back({"add race", HostFile::GenHst, GameHeader::position(11) + 2, 2, [] {},
                 [] {
                     const WriteOutcome r = Add_Race(PLANDATA, 11);
                     return Outcome{r.complete(), r.message};
                 }});
    return w;
}

} // namespace

class TestDamagedDirectories : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        resetPlanData();
    }

    // Each file the loader reads, each way of damage: the load refuses with a
    // message naming the file, or loads with a warning naming it; a longer
    // file loads as usual. No file is changed or created.
    void loadingADamagedGame()
    {
        // Each file, how far the loader reads it and the size of its last record:
        // "short" cuts the file one byte or one record before that end.
        const struct {
            HostFile file;
            qint64 end;
            int record;
        } loaded[] = {
            {HostFile::RaceNm, 682, 12},     {HostFile::GenHst, 68, 2},       {HostFile::PData, 42502, 85},
            {HostFile::BData, 78002, 156},   {HostFile::PlanetNm, 10000, 20}, {HostFile::Ship, 53502, 107},
            {HostFile::HullSpec, 9000, 60},  {HostFile::TrueHull, 440, 40},
        };
        for (const auto& [file, end, record] : loaded) {
            for (Damage how : AllDamages) {
                const QString label = hostFileName(file) + QStringLiteral(" ") + QLatin1String(damageName(how));
                GameFixture game;
                const ImmutableRelease release;
                if (!damage(game, file, how, end, record))
                    continue;
                const auto before = snapshotOf(game);
                PlanData data;
                const LoadOutcome out = data.loadGame(game.dir());
                const QString said = out.error + out.warnings.join(QLatin1Char('\n'));
                if (how == Damage::Longer || how == Damage::ReadOnly) {
                    QVERIFY2(out.ok, qPrintable(label + ": " + out.error));
                } else {
                    // HULLSPEC.DAT may be whole records short: a game with fewer hull types.
                    const bool quietlyShorter = file == HostFile::HullSpec && how == Damage::RecordShort;
                    if (!quietlyShorter)
                        QVERIFY2(said.contains(hostFileName(file)), qPrintable(label + ": said " + said));
                }
                releaseImmutableFiles();
                QVERIFY2(snapshotOf(game) == before, qPrintable(label + ": a file changed"));
                QVERIFY2(!QFileInfo::exists(game.dir() + QStringLiteral("GEN.HST")) == (file == HostFile::GenHst && how == Damage::Missing),
                         qPrintable(label + ": GEN.HST was created"));
            }
        }
    }

    // Every editor's Update with the file it writes damaged after the record
    // was shown (the host program ran meanwhile, or the file went away).
    void updateAfterTheFileWasDamaged_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("how");
        const auto all = writers();
        for (size_t i = 0; i < all.size(); ++i)
            for (Damage how : AllDamages)
                QTest::addRow("%s, %s %s", all[i].name, qPrintable(hostFileName(all[i].file)), damageName(how))
                    << int(i) << int(how);
    }

    void updateAfterTheFileWasDamaged()
    {
        QFETCH(int, writer);
        QFETCH(int, how);
        const Writer w = writers()[static_cast<size_t>(writer)];
        const Damage d = static_cast<Damage>(how);
        GameFixture game;
        const ImmutableRelease release;
        game.loadIntoPlanData();
        w.display();
        const QByteArray intact = game.bytes(w.file);
        if (!damage(game, w.file, d, w.recordEnd, w.recordSize))
            QSKIP("a read-only file cannot be made here: root passes permission bits, and the immutable flag is refused");
        const auto before = snapshotOf(game);
        const Tables tables = Tables::now();

        const Outcome out = w.update();

        const auto after = snapshotOf(game);
        for (const auto& [file, bytes] : before)
            QCOMPARE(after.at(file).size(), bytes.size());  // no file grows or shrinks
        if (d == Damage::Longer) {
            // The record is written; the bytes past the usual end stay as they were.
            QVERIFY2(out.written, qPrintable(out.message));
            QCOMPARE(after.at(w.file).mid(intact.size()), QByteArray(37, '\x5a'));
            return;
        }
        QVERIFY2(!out.written, "an Update into a damaged file was reported as written");
        QVERIFY2(out.message.contains(hostFileName(w.file)), qPrintable(QStringLiteral("said: ") + out.message));
        QVERIFY2(after == before, "a file was written though the Update was refused");
        QVERIFY2(Tables::now() == tables, "the tables changed though nothing was written");
        QVERIFY(!QFileInfo(game.dir() + hostFileName(w.file)).isFile() || d != Damage::Missing);
    }
};

QTEST_GUILESS_MAIN(TestDamagedDirectories)
#include "test_damaged_directories.moc"
