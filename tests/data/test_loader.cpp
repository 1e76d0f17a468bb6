// Loading a game: the tables equal what the files hold, and short, missing or
// garbage files never crash the load nor leave a half-loaded game.

#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "data/Text.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

using namespace orvanel;
using orvanel::test::GameFixture;
using orvanel::test::shipListFile;

namespace {

// Little-endian signed 16-bit read at offset at, independent of the codecs; for example, bytes
// 0x34 then 0x12 give 0x1234.
qint16 word(const QByteArray& b, qint64 at)
{
    return static_cast<qint16>(static_cast<quint8>(b.at(at)) | (static_cast<quint8>(b.at(at + 1)) << 8));
}

// The first table in which two sets differ; empty when they are the same.
QString firstDifference(const GameTables& a, const GameTables& b)
{
    // Checked in this fixed order so the result names the first table that differs; the Cur
    // records are compared by their encoded bytes.
    const std::pair<const char*, bool> tables[] = {
        {"RaceShortName", a.RaceShortName == b.RaceShortName},
        {"RaceAdjective", a.RaceAdjective == b.RaceAdjective},
        {"RaceActive", a.RaceActive == b.RaceActive},
        {"PlanetName", a.PlanetName == b.PlanetName},
        {"PlanetIndex", a.PlanetIndex == b.PlanetIndex},
        {"ShipCount", a.ShipCount == b.ShipCount},
        {"MarkerCount", a.MarkerCount == b.MarkerCount},
        {"ShipIndex", a.ShipIndex == b.ShipIndex},
        {"HullName", a.HullName == b.HullName},
        {"HullInfo", a.HullInfo == b.HullInfo},
        {"RaceHull", a.RaceHull == b.RaceHull},
        {"StormListMap", a.StormListMap == b.StormListMap},
        {"EngineName", a.EngineName == b.EngineName},
        {"BeamName", a.BeamName == b.BeamName},
        {"TorpedoName", a.TorpedoName == b.TorpedoName},
        {"CurPlanet", a.CurPlanet.encode() == b.CurPlanet.encode()},
        {"CurBase", a.CurBase.encode() == b.CurBase.encode()},
        {"CurShip", a.CurShip.encode() == b.CurShip.encode()},
        {"CurHull", a.CurHull.encode() == b.CurHull.encode()},
    };
    for (const auto& [name, same] : tables)
        if (!same)
            return QString::fromLatin1(name);
    // An empty QString when every table matches, which the tests compare against QString().
    return {};
}

// Refills the fixed name tables, then loads the fixture folder into the shared PLANDATA.
LoadOutcome load(const GameFixture& game)
{
    FillNameTables();
    return PLANDATA.loadGame(game.dir());
}

// Makes a game's files odd in one way.
using Change = std::function<void(const GameFixture&)>;

} // namespace

// Registered so that a Change can be a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestLoader : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so each slot starts from a reset PLANDATA whatever earlier
    // slots loaded.
    void init() { resetPlanData(); }
    void tablesEqualTheFiles();
    void nameTablesAreFixed();
    void shipXyFlagSurvivesTheLoad();
    void loadingClearsTheEarlierGame();
    void loadOverALargerGameEqualsAFreshLoad();
    void missingRequiredFileLeavesTablesAlone();
    void failedLoadKeepsEveryTableAndALoadKeepsNothingOfTheGameBefore();
    void shortFilesLoadAsEmptyWithOneWarning();
    void missingOrShortGameHeader();
    void oddFilesAreNamedAtLoad_data();
    void oddFilesAreNamedAtLoad();
    void loadingChangesNoFile();
    void garbageNeverCrashes();
    void partNamesFromTheShipList_data();
    void partNamesFromTheShipList();
    void partNamesFollowEachLoadAndTheEncoding();
};

void TestLoader::tablesEqualTheFiles()
{
    GameFixture game;
    const LoadOutcome outcome = load(game);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // A complete fixture loads without any warning.
    QVERIFY(outcome.warnings.isEmpty());
    const PlanData& d = PLANDATA;

    // Offsets written out here, independent of the codecs.
    const QByteArray race = game.bytes(HostFile::RaceNm);
    const QByteArray gen = game.bytes(HostFile::GenHst);
    for (int r = 1; r <= 11; ++r) {
        // RACE.NM as the test spells it out: 20-byte short names from offset 330 and 12-byte
        // adjectives from 550; for example, race 3's short name is bytes 370 to 389.
        QCOMPARE(d.RaceShortName[r], QString::fromLatin1(race.mid(330 + 20 * (r - 1), 20)));
        QCOMPARE(d.RaceAdjective[r], QString::fromLatin1(race.mid(550 + 12 * (r - 1), 12)));
        // GEN.HST holds one word per race at 44 + 2r, so race 1's word is at 46 and race 11's at
        // 66.
        QCOMPARE(d.RaceActive[r], word(gen, 44 + 2 * r));
    }
    QCOMPARE(d.RaceActive[SampleGameFacts::InactiveRace], qint16(0));
    // Slots 0 and 12 lie outside the file's 11 races and hold fixed, blank-padded names.
    QCOMPARE(d.RaceShortName[0], QStringLiteral("Unknown             "));
    QCOMPARE(d.RaceShortName[12], QStringLiteral("Aliens              "));

    const QByteArray pdata = game.bytes(HostFile::PData);
    const QByteArray bdata = game.bytes(HostFile::BData);
    const QByteArray names = game.bytes(HostFile::PlanetNm);
    const QByteArray ships = game.bytes(HostFile::Ship);
    int bases = 0;
    for (int i = 1; i <= 500; ++i) {
        // PDATA.HST has a 2-byte lead and then 85-byte records; column 0 is each record's first
        // word, for example planet 2's at offset 87.
        QCOMPARE(d.PlanetIndex[i][0], word(pdata, 2 + 85 * (i - 1)));
        // BDATA.HST has 156-byte records after the same lead; a base counts as present when the
        // word at offset 2 of its record is positive.
        const bool hasBase = word(bdata, 2 + 156 * (i - 1) + 2) > 0;
        QCOMPARE(d.PlanetIndex[i][1], qint16(hasBase ? 1 : 0));
        bases += hasBase;
        QCOMPARE(d.PlanetName[i], QString::fromLatin1(names.mid(20 * (i - 1), 20)));
        // SHIP.HST has 107-byte records after a 2-byte lead; ShipIndex takes the words at record
        // offsets 2, 19, 13 and 15, in that order, and the name is the 20 bytes at 45.
        const qint64 s = 2 + 107 * (i - 1);
        QCOMPARE(d.ShipIndex[i][0], word(ships, s + 2));
        QCOMPARE(d.ShipIndex[i][1], word(ships, s + 19));
        QCOMPARE(d.ShipIndex[i][2], word(ships, s + 13));
        QCOMPARE(d.ShipIndex[i][3], word(ships, s + 15));
        QCOMPARE(d.ShipName[i], textFromBytes(ships.mid(s + 45, 20)));
    }
    // With no bases in the fixture, the base column check would pass trivially.
    QVERIFY(bases > 10);
    QCOMPARE(d.PlanetName[120].trimmed(), QStringLiteral("Vendara"));

    const QByteArray hulls = game.bytes(HostFile::HullSpec);
    for (int h = 1; h <= 150; ++h) {
        // HULLSPEC.DAT has 60-byte records with no lead: the name is the first 30 bytes, and the
        // words are at 40 and 50.
        QCOMPARE(d.HullName[h], textFromBytes(hulls.mid(60 * (h - 1), 30)));
        QCOMPARE(d.HullInfo[h][0], word(hulls, 60 * (h - 1) + 40));
        QCOMPARE(d.HullInfo[h][1], word(hulls, 60 * (h - 1) + 50));
    }
    QCOMPARE(d.HullInfo[0][0], qint16(0));
    const QByteArray trueHull = game.bytes(HostFile::TrueHull);
    for (int r = 1; r <= 11; ++r)
        for (int s = 1; s <= 20; ++s)
            QCOMPARE(d.RaceHull[s][r], word(trueHull, 40 * (r - 1) + 2 * (s - 1)));
}

void TestLoader::nameTablesAreFixed()
{
    // The name tables alone, with no game loaded.
    FillNameTables();
    const PlanData& d = PLANDATA;
    QCOMPARE(d.PlanCommandIndex, -1);
    QCOMPARE(d.ShipCommandIndex, -1);
    QCOMPARE(d.BaseCommandIndex, -1);
    QCOMPARE(d.MinesCommandIndex, 0);
    QCOMPARE(d.EngineName[8], QStringLiteral("T9 - Hyper Drive 8"));
    // Engine slot 10 lies beyond the built-in names and stays empty.
    QVERIFY(d.EngineName[10].isEmpty());
    QVERIFY(d.MissionName[9].isEmpty());
    QCOMPARE(d.SpecialMissionName[9], QStringLiteral("Build Fighters"));
    QCOMPARE(d.SpecialMissionName[11], QStringLiteral("Build Fighters"));
    QCOMPARE(d.SpecialMissionName[12], QStringLiteral("None"));
    // Exact comparisons, including trailing blanks.
    QCOMPARE(d.NativeName[4], QStringLiteral("Avain     "));
    QCOMPARE(d.GovernmentName[7], QStringLiteral("Representitive"));
    QCOMPARE(d.BeamName[10], QStringLiteral("T10 - Heavy Phaser"));
    QCOMPARE(d.TorpedoName[4], QStringLiteral("T3 - Gamma Bomb"));
}

void TestLoader::shipXyFlagSurvivesTheLoad()
{
    GameFixture game;
    PLANDATA.ShipXyPresent = 1;  // as the chooser's check sets it for a directory with SHIPXY.HST
    QVERIFY(load(game).ok);
    // The flag is set outside loadGame, and a load must not reset it.
    QCOMPARE(PLANDATA.ShipXyPresent, 1);
}

void TestLoader::loadingClearsTheEarlierGame()
{
    // Two fixtures built from different arguments, so their games differ.
    GameFixture first(1);
    GameFixture second(2);
    // In the second game no planet has a starbase and nobody owns planet 1.
    QByteArray bdata = second.bytes(HostFile::BData);
    for (int i = 1; i <= 500; ++i) {
        // Zeroes the word at offset 2 of every base record, the word that decides whether a base
        // exists.
        bdata[2 + 156 * (i - 1) + 2] = 0;
        bdata[2 + 156 * (i - 1) + 3] = 0;
    }
    second.setBytes(HostFile::BData, bdata);
    QVERIFY(load(first).ok);
    // Precondition: the first game has a base somewhere; otherwise the clearing would not be
    // observable.
    QVERIFY(std::any_of(PLANDATA.PlanetIndex.begin(), PLANDATA.PlanetIndex.end(),
                        [](const auto& row) { return row[1] == 1; }));
    QVERIFY(load(second).ok);
    // Every column-1 entry is now 0, so none of the first game's bases remained.
    for (int i = 1; i <= 500; ++i)
        QCOMPARE(PLANDATA.PlanetIndex[i][1], qint16(0));
}

// A load over a larger game with other names leaves exactly what a load
// into a fresh data area gives, and a name copied out of the tables before
// keeps its text: also the load after, which refills the larger game's set.
void TestLoader::loadOverALargerGameEqualsAFreshLoad()
{
    // This fixture has 999 ship slots, as checked below.
    GameFixture large(1, true);
    GameFixture small(2);
    // GEN.HST cut to 10 bytes and HULLSPEC.DAT to 100 records, so the small game fills fewer
    // entries than the large one.
    small.setBytes(HostFile::GenHst, small.bytes(HostFile::GenHst).left(10));
    small.setBytes(HostFile::HullSpec, small.bytes(HostFile::HullSpec).left(60 * 100));
    // Planet 7's name starts at 20 * 6 = 120; renaming it makes it differ from the name the large
    // game gave.
    small.setBytes(HostFile::PlanetNm, small.bytes(HostFile::PlanetNm).replace(20 * 6, 20, "Renamed             "));
    PlanData reused;
    QVERIFY(reused.loadGame(large.dir()).ok);
    QCOMPARE(reused.ShipCount, 999);
    const QString copied = reused.PlanetName[7];
    // Built from the raw characters, so it shares no data with copied and keeps the old text
    // however the tables are refilled.
    const QString wasCopied = QString(copied.constData(), copied.size());
    PlanData fresh;
    QVERIFY(fresh.loadGame(small.dir()).ok);
    QVERIFY(reused.loadGame(small.dir()).ok);
    // Loading over the large game must equal a fresh PlanData loading the small game, table by
    // table.
    QCOMPARE(firstDifference(reused, fresh), QString());
    // A second load, this time into tables that already hold the small game.
    QVERIFY(reused.loadGame(small.dir()).ok);
    // The earlier copy keeps its text, though the slot it came from now holds another name.
    QCOMPARE(copied, wasCopied);
    QCOMPARE(reused.PlanetName[7], QStringLiteral("Renamed             "));
    QVERIFY(copied != reused.PlanetName[7]);
    QCOMPARE(reused.ShipCount, fresh.ShipCount);
    QCOMPARE(reused.MarkerCount, fresh.MarkerCount);
    QVERIFY(reused.RaceShortName == fresh.RaceShortName);
    QVERIFY(reused.RaceAdjective == fresh.RaceAdjective);
    QVERIFY(reused.RaceActive == fresh.RaceActive);
    QVERIFY(reused.PlanetName == fresh.PlanetName);
    QVERIFY(reused.PlanetIndex == fresh.PlanetIndex);
    QVERIFY(reused.ShipIndex == fresh.ShipIndex);
    QVERIFY(reused.HullName == fresh.HullName);
    QVERIFY(reused.HullInfo == fresh.HullInfo);
    QVERIFY(reused.RaceHull == fresh.RaceHull);
    QVERIFY(reused.StormListMap == fresh.StormListMap);
    QCOMPARE(reused.CurShip.encode(), fresh.CurShip.encode());
    QCOMPARE(reused.CurHull.encode(), fresh.CurHull.encode());
}

void TestLoader::missingRequiredFileLeavesTablesAlone()
{
    GameFixture good;
    QVERIFY(load(good).ok);
    const QString name5 = PLANDATA.PlanetName[5];

    // Each of these seven files, when removed alone, must make the load fail.
    const HostFile required[] = {HostFile::RaceNm, HostFile::PData, HostFile::BData, HostFile::PlanetNm,
                                 HostFile::Ship, HostFile::HullSpec, HostFile::TrueHull};
    for (HostFile f : required) {
        // A new fixture for each file, so only one file is missing at a time.
        GameFixture broken(3);
        QVERIFY(QFile::remove(broken.path(f)));
        const LoadOutcome outcome = PLANDATA.loadGame(broken.dir());
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(hostFileName(f)), qPrintable(outcome.error));
        // Planet 5 still has the good game's name: a failed load changes no table.
        QCOMPARE(PLANDATA.PlanetName[5], name5);
    }
}

// The data area as the host left it after working in a game: a large game
// loaded, the storm list filled, records shown and edited. A load that fails
// leaves all of it; one that succeeds leaves what a fresh data area loading
// that game holds, and keeps what is not a table. The loads take turns with
// sets of tables filled before.
void TestLoader::failedLoadKeepsEveryTableAndALoadKeepsNothingOfTheGameBefore()
{
    GameFixture large(1, true);
    GameFixture other(4, true);
    // Loads another game first, so the tables have already been filled twice before the edits.
    QVERIFY(load(other).ok);
    QVERIFY(load(large).ok);
    // Edits across tables and current records stand for work done in the host since the load.
    PLANDATA.StormListMap[3] = 7;
    PLANDATA.ShipIndex[900] = {5, 16, 1200, 1300};
    PLANDATA.PlanetName[9] = QStringLiteral("Edited              ");
    PLANDATA.CurPlanet.Owner = 4;
    PLANDATA.CurHull.Name = QStringLiteral("Edited hull");
    PLANDATA.CurrentRecord = 9;
    PLANDATA.GameLoaded = 1;
    // A full copy of the data area; every later failed load is compared against it.
    const PlanData before = PLANDATA;

    GameFixture small(2);
    small.setBytes(HostFile::HullSpec, small.bytes(HostFile::HullSpec).left(60 * 100));
    // Broken last, so that every file before it was read whole.
    for (HostFile f : {HostFile::RaceNm, HostFile::PData, HostFile::TrueHull}) {
        GameFixture broken(3);
        QVERIFY(QFile::remove(broken.path(f)));
        QVERIFY(!PLANDATA.loadGame(broken.dir()).ok);
        QCOMPARE(firstDifference(PLANDATA, before), QString());
        // GameDir also stays on the large game after each failure.
        QCOMPARE(PLANDATA.GameDir, large.dir());
    }
    // A folder that does not exist fails in the same way and leaves the tables untouched.
    QVERIFY(!PLANDATA.loadGame(QStringLiteral("/no/such/orvanel/game/")).ok);
    QCOMPARE(firstDifference(PLANDATA, before), QString());

    PlanData fresh;
    QVERIFY(fresh.loadGame(small.dir()).ok);
    // Success over the edited large game must equal the fresh load.
    QVERIFY(PLANDATA.loadGame(small.dir()).ok);
    QCOMPARE(firstDifference(PLANDATA, fresh), QString());
    QCOMPARE(PLANDATA.GameDir, small.dir());
    // And once more: the large game's set, with its edits, refilled.
    QVERIFY(PLANDATA.loadGame(small.dir()).ok);
    QCOMPARE(firstDifference(PLANDATA, fresh), QString());
    // The ship count is the small game's standard count, not the large game's 999.
    QCOMPARE(PLANDATA.ShipCount, StandardShipSlots);
    // The edits to storm 3 and ship 900 are gone.
    QCOMPARE(PLANDATA.StormListMap[3], qint16(0));
    QVERIFY(PLANDATA.ShipIndex[900] == (std::array<qint16, 4>{}));
    // What the host works in besides the tables stays.
    QCOMPARE(PLANDATA.CurrentRecord, 9);
    QCOMPARE(PLANDATA.GameLoaded, 1);
    QCOMPARE(PLANDATA.EngineName, before.EngineName);
}

void TestLoader::shortFilesLoadAsEmptyWithOneWarning()
{
    GameFixture game;
    QByteArray pdata = game.bytes(HostFile::PData);
    // 2 + 85 * 400 + 10 = 34012 bytes: planets 1 to 400 whole, plus 10 bytes of planet 401.
    pdata.truncate(2 + 85 * 400 + 10);  // planets 401..500 missing, 401 partly
    game.setBytes(HostFile::PData, pdata);
    QByteArray hulls = game.bytes(HostFile::HullSpec);
    hulls.truncate(60 * 100);  // a game with 100 hull types: normal, no warning
    game.setBytes(HostFile::HullSpec, hulls);
    const LoadOutcome outcome = load(game);
    QVERIFY(outcome.ok);
    // Only the short PDATA.HST warns; the 100-record HULLSPEC.DAT does not.
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY(outcome.warnings.first().contains(QStringLiteral("PDATA.HST")));
    // Planet 450 lies wholly past the end and loads as zero.
    QCOMPARE(PLANDATA.PlanetIndex[450][0], qint16(0));
    QCOMPARE(PLANDATA.HullName[120], QString(30, QLatin1Char(' ')));  // zero bytes show as blanks
    QCOMPARE(PLANDATA.HullInfo[120][1], qint16(0));
    // Hull 100, the last record kept, still has its real name.
    QVERIFY(!PLANDATA.HullName[100].startsWith(QLatin1Char(' ')));
}

void TestLoader::missingOrShortGameHeader()
{
    GameFixture game;
    // A missing GEN.HST is not an error: the load succeeds with one warning and all races
    // inactive.
    QVERIFY(QFile::remove(game.path(HostFile::GenHst)));
    LoadOutcome outcome = load(game);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY(outcome.warnings.first().contains(QStringLiteral("GEN.HST")));
    for (int r = 1; r <= 11; ++r)
        QCOMPARE(PLANDATA.RaceActive[r], qint16(0));
    QVERIFY(hostFilePath(game.dir(), HostFile::GenHst).isEmpty());  // not created

    // A header that ends inside race 6's word: races 1 to 5 take part.
    QByteArray gen(57, '\0');
    for (int r = 1; r <= 11; ++r)
        if (44 + 2 * r + 1 < gen.size())
            gen[44 + 2 * r] = 1;
    game.setBytes(HostFile::GenHst, gen);
    outcome = load(game);
    // A short header also warns exactly once.
    QCOMPARE(outcome.warnings.size(), 1);
    QCOMPARE(PLANDATA.RaceActive[5], qint16(1));
    QCOMPARE(PLANDATA.RaceActive[6], qint16(0));
    // The load neither padded nor rewrote the short file.
    QCOMPARE(game.bytes(HostFile::GenHst).size(), 57);
}

void TestLoader::oddFilesAreNamedAtLoad_data()
{
    // A Change alters the fixture folder in one way; warning is a substring expected in the single
    // warning.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("warning");  // empty: the load says nothing
    // Lengthens the file with QFile::resize; the added bytes read as zeros.
    const auto lengthen = [](HostFile file, qint64 length) {
        return Change([file, length](const GameFixture& game) { QVERIFY(QFile::resize(game.path(file), length)); });
    };
    // Read only up to what the game can use, so the length must come from the file.
    QTest::newRow("PDATA.HST of 2 GiB") << lengthen(HostFile::PData, qint64(1) << 31)
                                       << "PDATA.HST is 2147483648 bytes long; the game uses its first 42502 bytes "
                                          "(500 planets): the rest is neither read nor written.";
    // 42502 = 2 + 85 * 500, the lead plus 500 planet records; one record more than that draws no
    // warning.
    QTest::newRow("PDATA.HST a record longer") << lengthen(HostFile::PData, 42502 + 85) << "";
    // The warning counts 7800 bytes for 100 markers; 79 bytes beyond that must be named.
    QTest::newRow("UFO.HST past its 100 markers") << lengthen(HostFile::Ufo, 7800 + 79)
                                                  << "UFO.HST is 7879 bytes long; the game uses its first 7800 bytes (100 markers)";
    QTest::newRow("SHIPXY.HST past the ship slots") << lengthen(HostFile::ShipXY, 100000)
                                                    << "(the positions of 500 ship slots)";
    // What follows these files' records belongs to other programs.
    QTest::newRow("GREY.HST long") << lengthen(HostFile::Grey, 200000) << "";
    QTest::newRow("GEN.HST long") << lengthen(HostFile::GenHst, 200000) << "";
    QTest::newRow("TRUEHULL.DAT long") << lengthen(HostFile::TrueHull, 200000) << "";

    // Removes the file and puts another kind of entry at its path through the given POSIX call.
    const auto replace = [](HostFile file, const std::function<bool(const QByteArray&)>& make) {
        return Change([file, make](const GameFixture& game) {
            QVERIFY(QFile::remove(game.path(file)));
            QVERIFY(make(QFile::encodeName(game.path(file))));
        });
    };
    QTest::newRow("SHIPXY.HST a FIFO")
        << replace(HostFile::ShipXY, [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; })
        << "SHIPXY.HST is a FIFO, not a regular file: it is neither read nor written, and no ship can be updated";
    QTest::newRow("XYPLAN.HST a folder")
        << replace(HostFile::XYPlan, [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0; })
        << "XYPLAN.HST is a folder, not a regular file";

    // A lower-case copy next to the upper-case file makes two names for PDATA.HST.
    QTest::newRow("twin names") << Change([](const GameFixture& game) {
        QVERIFY(QFile::copy(game.path(HostFile::PData), game.dir() + QStringLiteral("pdata.hst")));
    }) << "PDATA.HST is in the game folder under 2 names";
    // Twins with neither name in upper case: bdata.hst and Bdata.Hst.
    QTest::newRow("twin names, none upper-case") << Change([](const GameFixture& game) {
        QVERIFY(QFile::rename(game.path(HostFile::BData), game.dir() + QStringLiteral("bdata.hst")));
        QVERIFY(QFile::copy(game.dir() + QStringLiteral("bdata.hst"), game.dir() + QStringLiteral("Bdata.Hst")));
    }) << "BDATA.HST is in the game folder under 2 names";
}

void TestLoader::oddFilesAreNamedAtLoad()
{
    QFETCH(Change, change);
    QFETCH(QString, warning);
    GameFixture game;
    // A failing QVERIFY inside the lambda only returns from the lambda, so the failure is checked
    // here before loading.
    change(game);
    if (QTest::currentTestFailed())
        return;
    const LoadOutcome outcome = load(game);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    if (warning.isEmpty()) {
        QVERIFY2(outcome.warnings.isEmpty(), qPrintable(outcome.warnings.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY2(outcome.warnings.first().contains(warning), qPrintable(outcome.warnings.first()));
    // Twins: the warning names the file reads and writes go to, which is
    // the one the lookup finds.
    for (const TwinNames& twin : twinHostFiles(folderEntries(game.dir()))) {
        QCOMPARE(twin.names.size(), 2);
        QCOMPARE(twin.used, QFileInfo(hostFilePath(game.dir(), twin.file)).fileName());
        QVERIFY(outcome.warnings.first().contains(twin.used + QStringLiteral(" is read and written")));
        if (twin.file == HostFile::PData)
            QCOMPARE(twin.used, QStringLiteral("PDATA.HST"));
    }
}

void TestLoader::loadingChangesNoFile()
{
    GameFixture game;
    // Contents and entry list are both taken before the load, which must neither change a file nor
    // add an entry.
    const auto before = game.snapshot();
    const QStringList entries = QDir(game.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(load(game).ok);
    QVERIFY(orvanel::test::changedFiles(before, game.snapshot()).isEmpty());
    QCOMPARE(QDir(game.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
}

void TestLoader::garbageNeverCrashes()
{
    // The fixed seed makes the 30 rounds repeatable.
    QRandomGenerator rng(7);
    for (int round = 0; round < 30; ++round) {
        GameFixture game(static_cast<quint32>(round + 10));
        for (HostFile f : AllHostFiles) {
            // Choice 0 keeps the file; choice 1 writes 0 to 2 random bytes; choices 2 and 3 write
            // up to 59999 bytes.
            const int choice = rng.bounded(4);
            if (choice == 0)
                continue;
            QByteArray junk(rng.bounded(choice == 1 ? 3 : 60000), '\0');
            for (char& c : junk)
                c = static_cast<char>(rng.bounded(256));
            game.setBytes(f, junk);
        }
        const LoadOutcome outcome = load(game);
        // Either success or a failure with a message; reaching this check without crashing is the
        // point.
        QVERIFY(outcome.ok || !outcome.error.isEmpty());
    }
}

void TestLoader::partNamesFromTheShipList_data()
{
    QTest::addColumn<QString>("file");        // written into the game folder under this name
    QTest::addColumn<QByteArray>("bytes");    // null: a folder of that name
    QTest::addColumn<QString>("table");       // the table the file names
    QTest::addColumn<QString>("first");       // that table's type 1 and 6 after the load
    QTest::addColumn<QString>("sixth");
    QTest::addColumn<QString>("warning");     // what the one warning says; empty: none

    // Engine 6's name holds "Test Drive", then a NUL, then junk; the explicit 15-byte length keeps
    // the NUL, and the name must stop there.
    const QByteArray engines = shipListFile(9, 66, QStringLiteral("Drive"), {{6, QByteArray("Test Drive\0junk", 15)}});
    const QByteArray beams = shipListFile(10, 36, QStringLiteral("Ray"));
    QTest::newRow("engines, a name ended by NUL") << "ENGSPEC.DAT" << engines << "engine" << "Drive 1" << "Test Drive" << "";
    QTest::newRow("lower-case file name") << "engspec.dat" << engines << "engine" << "Drive 1" << "Test Drive" << "";
    QTest::newRow("bytes after the records") << "ENGSPEC.DAT" << engines + QByteArray(100, 'x') << "engine"
                                             << "Drive 1" << "Test Drive" << "";
    QTest::newRow("beams") << "BEAMSPEC.DAT" << beams << "beam" << "Ray 1" << "Ray 6" << "";
    QTest::newRow("torpedoes") << "TORPSPEC.DAT" << shipListFile(10, 38, QStringLiteral("Bolt")) << "torpedo"
                               << "Bolt 1" << "Bolt 6" << "";
    // 359 of 360 bytes, or 10 records of 36: the whole file is rejected and all built-in beam
    // names are kept, not only the last record's.
    QTest::newRow("beams one byte short") << "BEAMSPEC.DAT" << beams.chopped(1) << "beam" << "T1 - Laser"
                                          << "T5 - Disrupter" << "BEAMSPEC.DAT is shorter than its 10 beam records (359 of 360 bytes)";
    // An empty but non-null array gives an empty file, not a folder.
    QTest::newRow("empty engines") << "ENGSPEC.DAT" << QByteArray("") << "engine" << "T1 - StarDrive 1"
                                   << "T6 - HeavyNova Drive 6" << "ENGSPEC.DAT is shorter";
    QTest::newRow("torpedoes zero-filled") << "TORPSPEC.DAT" << QByteArray(380, '\0') << "torpedo" << "T1 - Mark 1 Photon"
                                           << "T5 - Mark 4 Photon" << "TORPSPEC.DAT names no torpedo";
    // A default QByteArray is null, which the test turns into a folder named ENGSPEC.DAT.
    QTest::newRow("engines a folder") << "ENGSPEC.DAT" << QByteArray() << "engine" << "T1 - StarDrive 1"
                                      << "T6 - HeavyNova Drive 6" << "ENGSPEC.DAT cannot be read (not a regular file)";
}

// The game's ship list names its parts; a file that cannot serve leaves the
// built-in names with a warning, and the other tables are not touched.
void TestLoader::partNamesFromTheShipList()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, table);
    QFETCH(QString, first);
    QFETCH(QString, sixth);
    QFETCH(QString, warning);
    GameFixture game;
    if (bytes.isNull())
        QVERIFY(QDir(game.dir()).mkdir(file));
    else
        game.addFile(file, bytes);
    // Taken after the ship list file is added, so only the load's own changes are measured.
    const auto before = game.snapshot();

    const LoadOutcome outcome = load(game);
    QVERIFY(outcome.ok);
    if (warning.isEmpty()) {
        QCOMPARE(outcome.warnings, QStringList());
    } else {
        QCOMPARE(outcome.warnings.size(), 1);
        QVERIFY2(outcome.warnings[0].startsWith(warning), qPrintable(outcome.warnings[0]));
        // Every such warning ends by saying that the built-in names of that table are used.
        QVERIFY2(outcome.warnings[0].endsWith(QStringLiteral("the built-in %1 names are used.").arg(table)),
                 qPrintable(outcome.warnings[0]));
    }
    const std::pair<QString, const PartNameTable*> tables[] = {
        {QStringLiteral("engine"), &builtInEngineNames()},
        {QStringLiteral("beam"), &builtInBeamNames()},
        {QStringLiteral("torpedo"), &builtInTorpedoNames()},
    };
    const PartNameTable* loaded[] = {&PLANDATA.EngineName, &PLANDATA.BeamName, &PLANDATA.TorpedoName};
    // Tables the row does not name must equal the built-in ones; the named table must hold the
    // expected types 1 and 6 and an empty slot 0.
    for (int t = 0; t < 3; ++t) {
        if (tables[t].first != table) {
            QVERIFY(*loaded[t] == *tables[t].second);
            continue;
        }
        QCOMPARE((*loaded[t])[1], first);
        QCOMPARE((*loaded[t])[6], sixth);
        QVERIFY((*loaded[t])[0].isEmpty());
    }
    QVERIFY(PLANDATA.EngineName[10].isEmpty());
    QVERIFY(orvanel::test::changedFiles(before, game.snapshot()).isEmpty());
    if (!bytes.isNull()) {
        // The ship list file itself must still hold exactly the bytes written.
        QFile read(game.dir() + file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), bytes);
    }
}

// Each load takes the part names of its own game, through the text encoding
// of the moment; a load that fails keeps those of the game before.
void TestLoader::partNamesFollowEachLoadAndTheEncoding()
{
    GameFixture own;
    // Engine 6's name contains the byte 0x81, which the two encodings decode differently.
    own.addFile(QStringLiteral("ENGSPEC.DAT"), shipListFile(9, 66, QStringLiteral("Drive"), {{6, "Dr\x81se"}}));
    GameFixture plain(2);

    // Under code page 437, byte 0x81 decodes as u with diaeresis.
    QVERIFY(setTextEncoding(TextEncoding::CodePage437));
    const bool loaded = load(own).ok;
    const QString dos = PLANDATA.EngineName[6];
    // Latin-1 is restored before any check, so a failure does not leave code page 437 set for
    // later tests.
    setTextEncoding(TextEncoding::Latin1);
    QVERIFY(loaded);
    QCOMPARE(dos, QStringLiteral("Dr\u00fcse"));
    QVERIFY(load(own).ok);
    // Under Latin-1 the same byte becomes U+0081.
    QCOMPARE(PLANDATA.EngineName[6], QStringLiteral("Dr\u0081se"));

    GameFixture broken(3);
    QVERIFY(QFile::remove(broken.path(HostFile::PData)));
    // The failed load keeps the engine names of the game loaded before it.
    QVERIFY(!PLANDATA.loadGame(broken.dir()).ok);
    QCOMPARE(PLANDATA.EngineName[6], QStringLiteral("Dr\u0081se"));

    QVERIFY(load(plain).ok);
    // This game was given no ENGSPEC.DAT, so the built-in names return instead of the previous
    // game's.
    QVERIFY(PLANDATA.EngineName == builtInEngineNames());
}

QTEST_GUILESS_MAIN(TestLoader)
#include "test_loader.moc"
