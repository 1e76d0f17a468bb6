// A record the host program changed between its display and an Update: every
// Update that writes re-reads the record, asks (naming the object) whether to
// overwrite it, and writes nothing when told to show it as it now is or when
// there is nobody to ask. The program's own writes and the refit's re-read
// are what was last shown, so they never cause a question.
#include "game/HullLists.h"
#include "game/Markers.h"
#include "game/Minefields.h"
#include "game/Planets.h"
#include "game/Ships.h"
#include "game/Storms.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "sample/SampleGame.h"
#include "support/GameFixture.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Records what it was asked and gives one answer.
struct Answer : ChangedOnDiskQuestion {
    explicit Answer(bool overwriteIt) : overwriteIt(overwriteIt) {}
    bool overwrite(const ChangedOnDiskDetail& detail) override
    {
        asked << detail.object;
        return overwriteIt;
    }
    bool overwriteIt;
    QStringList asked;
};

enum class Outcome { Written, ShowCurrent, Refused };

Outcome outcomeOf(const WriteOutcome& out)
{
    switch (out.kind) {
    case WriteOutcome::Kind::Written: return Outcome::Written;
    case WriteOutcome::Kind::ShowCurrent: return Outcome::ShowCurrent;
    case WriteOutcome::Kind::Refused: break;
    }
    return Outcome::Refused;
}

// One operation that writes, on the loaded sample game: how the editor shows
// its record, how the host program changes that record, and the Update with
// an edit (`round` makes each Update's edit differ from the last).
struct Operation {
    QString name;
    QStringList objectWords;  // what the question must name
    std::function<void()> show;
    std::function<void()> hostWrite;
    std::function<Outcome(ChangedOnDiskQuestion*, int round)> update;
    std::function<bool(int round)> editOnDisk;  // the edit of `round` is in the file
};

int ownedPlanetWithBase()
{
    for (int n = 1; n <= 500; ++n)
        if (PLANDATA.PlanetIndex[static_cast<size_t>(n)][0] > 0 && PLANDATA.PlanetIndex[static_cast<size_t>(n)][1] == 1)
            return n;
    return 0;
}

int ownedShip()
{
    for (int n = 1; n <= 500; ++n)
        if (PLANDATA.ShipIndex[static_cast<size_t>(n)][0] > 0)
            return n;
    return 0;
}

template <class R>
R onDisk(const GameFixture& g, qint64 n)
{
    return R::decode(g.bytes(R::File).mid(R::position(n), R::Size));
}

// The boxes as the ship editor shows `s`, holds emptied so no cargo or fuel
// rule stands in the way, and the name edited.
ShipBoxes shipBoxes(const ShipRecord& s, int round)
{
    ShipBoxes b = shipBoxesOf(s);
    b.text[BoxName] = QStringLiteral("Edited %1").arg(round);
    for (int k : {BoxAmmo, BoxNeutronium, BoxMolybdenum, BoxTritanium, BoxDuranium, BoxSupplies, BoxColonists})
        b.text[static_cast<size_t>(k)] = QStringLiteral("0");
    return b;
}

std::vector<Operation> operations(const GameFixture& g)
{
    std::vector<Operation> ops;
    const QString dir = PLANDATA.GameDir;

    const int planet = ownedPlanetWithBase();
    const QString planetName = PLANDATA.PlanetName[static_cast<size_t>(planet)].trimmed();
    auto showPlanet = [dir, planet] {
        PLANDATA.CurrentRecord = planet;
        readPlanet(PLANDATA, planet);
    };
    auto updatePlanetNow = [](ChangedOnDiskQuestion* q, int round) {
        PlanetForm form = planetFormFor(PLANDATA.CurPlanet, PLANDATA.CurBase);
        form.PlanText[5] = QString::number(300 + round);  // Mines
        const WriteOutcome r = updatePlanet(PLANDATA, form, q);
        return r.written() ? Outcome::Written
               : r.kind == WriteOutcome::Kind::ShowCurrent ? Outcome::ShowCurrent
                                                           : Outcome::Refused;
    };
    auto planetEdited = [&g, planet](int round) { return onDisk<PlanetRecord>(g, planet).Mines == 300 + round; };
    ops.push_back({QStringLiteral("planet"), {QStringLiteral("Planet %1").arg(planet), planetName}, showPlanet,
                   [&g, planet] { patch<PlanetRecord>(g, planet, [](PlanetRecord& p) { p.Factories += 5; }); },
                   updatePlanetNow, planetEdited});
    ops.push_back({QStringLiteral("starbase"),
                   {QStringLiteral("starbase"), QStringLiteral("Planet %1").arg(planet), planetName}, showPlanet,
                   [&g, planet] { patch<StarbaseRecord>(g, planet, [](StarbaseRecord& b) { b.Fighters += 5; }); },
                   updatePlanetNow, planetEdited});

    const int ship = ownedShip();
    const QString shipName = onDisk<ShipRecord>(g, ship).Name.trimmed();
    ops.push_back({QStringLiteral("ship"), {QStringLiteral("Ship %1").arg(ship), shipName},
                   [dir, ship] { readRecord(dir, ship, PLANDATA.CurShip); },
                   [&g, ship] { patch<ShipRecord>(g, ship, [](ShipRecord& s) { s.Warp = 9 - s.Warp; }); },
                   [ship](ChangedOnDiskQuestion* q, int round) {
                       const WriteOutcome r = updateShip(PLANDATA, ship, shipBoxes(PLANDATA.CurShip, round), q);
                       return r.written()                                   ? Outcome::Written
                              : r.kind == WriteOutcome::Kind::ShowCurrent ? Outcome::ShowCurrent
                                                                           : Outcome::Refused;
                   },
                   [&g, ship](int round) {
                       return onDisk<ShipRecord>(g, ship).Name.trimmed() == QStringLiteral("Edited %1").arg(round);
                   }});

    // The minor records keep what the panel showed in a record of their own.
    auto mines = std::make_shared<MinefieldRecord>();
    ops.push_back({QStringLiteral("minefield"), {QStringLiteral("Minefield 4")},
                   [dir, mines] { readRecord(dir, 4, *mines); },
                   [&g] { patch<MinefieldRecord>(g, 4, [](MinefieldRecord& m) { m.Units += 11; }); },
                   [dir, mines](ChangedOnDiskQuestion* q, int round) {
                       MinesBoxes b{plainNumber(mines->X), plainNumber(mines->Y), QString::number(900 + round),
                                    mines->Type != 0};
                       const auto m = updateMinefield(dir, 4, *mines, b, q);
                       if (m.outcome.written())
                           *mines = m.record;
                       return outcomeOf(m.outcome);
                   },
                   [&g](int round) { return onDisk<MinefieldRecord>(g, 4).Units == 900 + round; }});

    auto storm = std::make_shared<IonStormRecord>();
    StormNameRecord stormName;
    readRecord(dir, 2, stormName);
    ops.push_back({QStringLiteral("ion storm"), {QStringLiteral("Ion storm 2"), stormName.Name.trimmed()},
                   [dir, storm] { readRecord(dir, 2, *storm); },
                   [&g] { patch<IonStormRecord>(g, 2, [](IonStormRecord& s) { s.Heading = (s.Heading + 90) % 360; }); },
                   [dir, storm](ChangedOnDiskQuestion* q, int round) {
                       StormBoxes b{plainNumber(storm->X), plainNumber(storm->Y), plainNumber(storm->Heading),
                                    QString::number(100 + round), plainNumber(storm->Radius)};
                       const auto s = updateStorm(dir, 2, *storm, b, q);
                       if (s.outcome.written())
                           *storm = s.record;
                       return outcomeOf(s.outcome);
                   },
                   [&g](int round) { return onDisk<IonStormRecord>(g, 2).Voltage == 100 + round; }});

    // A jump gate marker: its gate records are read and written with it.
    const int marker = SampleGameFacts::TwoGateMarker;
    auto shownMarker = std::make_shared<MarkerDetail>();
    const QString markerName = onDisk<MarkerRecord>(g, marker).Name.trimmed();
    ops.push_back({QStringLiteral("marker"), {QStringLiteral("Marker %1").arg(marker), markerName},
                   [dir, marker, shownMarker] { *shownMarker = *readMarkerDetail(dir, marker, StandardMarkers, nullptr); },
                   [&g, marker] { patch<MarkerRecord>(g, marker, [](MarkerRecord& m) { m.Warp = 9 - m.Warp; }); },
                   [dir, marker, shownMarker](ChangedOnDiskQuestion* q, int round) {
                       const MarkerRecord& m = shownMarker->marker;
                       MarkerBoxes b{QStringLiteral("Seen %1").arg(round), shownInfo(m.Info2), plainNumber(m.X),
                                     plainNumber(m.Y), {}};
                       for (size_t k = 0; k < 3; ++k)
                           b.extra[k] = plainNumber(shownMarker->extra[k]);
                       const auto w = updateMarker(dir, marker, StandardMarkers, m, b, q);
                       if (w.outcome.written())
                           shownMarker->marker = w.marker;
                       return outcomeOf(w.outcome);
                   },
                   [&g, marker](int round) {
                       return onDisk<MarkerRecord>(g, marker).Info1.trimmed() == QStringLiteral("Seen %1").arg(round);
                   }});

    // The hull list shows RaceHull as loaded.
    constexpr int race = 3;
    ops.push_back({QStringLiteral("hull list"),
                   {QStringLiteral("hull list"), PLANDATA.RaceShortName[race].trimmed()}, [] {},
                   [&g] {
                       QByteArray b = g.bytes(HostFile::TrueHull);
                       putWord(b, static_cast<int>(TrueHullWord::position(race, 20)), 149);
                       g.setBytes(HostFile::TrueHull, b);
                   },
                   [](ChangedOnDiskQuestion* q, int round) {
                       RaceHullSlots list = raceHullSlots(PLANDATA, race);
                       list[1] = static_cast<qint16>(100 + round);
                       const WriteOutcome r = writeRaceHullList(PLANDATA, race, list, q);
                       return r.written()                                 ? Outcome::Written
                              : r.kind == WriteOutcome::Kind::ShowCurrent ? Outcome::ShowCurrent
                                                                          : Outcome::Refused;
                   },
                   [&g](int round) {
                       return getWord(g.bytes(HostFile::TrueHull), static_cast<int>(TrueHullWord::position(race, 1)))
                           == 100 + round;
                   }});
    return ops;
}

bool namesObject(const QString& asked, const QStringList& words)
{
    for (const QString& w : words)
        if (!asked.contains(w))
            return false;
    return true;
}

} // namespace

class TestChangedOnDisk : public QObject {
    Q_OBJECT

private slots:
    // Show, host write, Update: each answer on each operation.
    void hostWriteBetweenShowAndUpdate()
    {
        for (int answer = 0; answer < 3; ++answer) {
            GameFixture game;
            game.loadIntoPlanData();
            const std::vector<Operation> ops = operations(game);
            for (const Operation& op : ops) {
                const QByteArray what = (op.name + QStringLiteral(", answer %1").arg(answer)).toLocal8Bit();
                op.show();
                op.hostWrite();
                const auto before = game.snapshot();
                std::unique_ptr<Answer> q = answer == 0 ? nullptr : std::make_unique<Answer>(answer == 1);
                const Outcome got = op.update(q.get(), 1);
                if (!q) {
                    // Nobody to ask: nothing is overwritten silently.
                    QVERIFY2(got == Outcome::Refused, what.constData());
                    QVERIFY2(changedFiles(before, game.snapshot()).isEmpty(), what.constData());
                    continue;
                }
                QCOMPARE(q->asked.size(), 1);
                QVERIFY2(namesObject(q->asked[0], op.objectWords), qPrintable(q->asked[0]));
                if (q->overwriteIt) {
                    QVERIFY2(got == Outcome::Written, what.constData());
                    QVERIFY2(op.editOnDisk(1), what.constData());
                } else {
                    QVERIFY2(got == Outcome::ShowCurrent, what.constData());
                    QVERIFY2(changedFiles(before, game.snapshot()).isEmpty(), what.constData());
                }
            }
        }
    }

    // An Update right after an Update of the same record asks nothing: the
    // program's own write is what it has last seen of the record.
    void ownWritesAskNothing()
    {
        GameFixture game;
        game.loadIntoPlanData();
        for (const Operation& op : operations(game)) {
            const QByteArray what = op.name.toLocal8Bit();
            op.show();
            Answer q(false);
            QVERIFY2(op.update(&q, 1) == Outcome::Written, what.constData());
            QVERIFY2(op.update(&q, 2) == Outcome::Written, what.constData());
            QVERIFY2(op.editOnDisk(2), what.constData());
            QVERIFY2(q.asked.isEmpty(), qPrintable(q.asked.join(QLatin1Char('\n'))));
            // And after an overwrite, too.
            op.hostWrite();
            Answer yes(true);
            QVERIFY2(op.update(&yes, 3) == Outcome::Written, what.constData());
            QVERIFY2(op.update(&yes, 4) == Outcome::Written && op.editOnDisk(4), what.constData());
            QCOMPARE(yes.asked.size(), 1);
        }
    }

    // Overwriting keeps what the host wrote into the bytes the editor does not
    // show: only the fields the editor holds are written over.
    void overwriteKeepsHostBytesTheEditorDoesNotShow()
    {
        GameFixture game;
        game.loadIntoPlanData();
        const int n = ownedPlanetWithBase();
        const std::vector<Operation> ops = operations(game);
        const Operation& op = ops[0];
        op.show();
        patch<PlanetRecord>(game, n, [](PlanetRecord& p) {
            p.raw[83] = '\x11';
            p.raw[84] = '\x22';
            p.Factories += 5;
        });
        Answer yes(true);
        QVERIFY(op.update(&yes, 1) == Outcome::Written);
        const PlanetRecord now = onDisk<PlanetRecord>(game, n);
        QCOMPARE(now.raw.mid(83, 2), QByteArray("\x11\x22"));
        QCOMPARE(now.Factories, PLANDATA.CurPlanet.Factories);  // the shown value, written over
        QCOMPARE(now.Mines, qint16(301));
    }

    // The refit reads the ship again: what it read is what the Update may
    // write over, so a host write before the refit asks nothing.
    void refitReadMovesWhatWasShown()
    {
        GameFixture game;
        game.loadIntoPlanData();
        const int slot = ownedShip();
        readRecord(PLANDATA.GameDir, slot, PLANDATA.CurShip);
        patch<ShipRecord>(game, slot, [](ShipRecord& s) { s.Damage = 42; });

        HullRecord hull;
        QVERIFY(readRecord(PLANDATA.GameDir, 1, hull).ok());
        ShipRecord ship;
        QVERIFY(readRecord(PLANDATA.GameDir, slot, ship).ok());
        PLANDATA.CurShip = refitShip(ship, hull, 1, false, 12);

        Answer q(false);
        ShipBoxes boxes = shipBoxes(PLANDATA.CurShip, 1);
        QVERIFY(updateShip(PLANDATA, slot, boxes, &q).written());
        QVERIFY(q.asked.isEmpty());
        QCOMPARE(onDisk<ShipRecord>(game, slot).Hull, qint16(1));

        // A host write after the refit is asked about.
        patch<ShipRecord>(game, slot, [](ShipRecord& s) { s.Damage = 43; });
        QVERIFY(updateShip(PLANDATA, slot, boxes, &q).kind == WriteOutcome::Kind::ShowCurrent);
        QCOMPARE(q.asked.size(), 1);
        QCOMPARE(onDisk<ShipRecord>(game, slot).Damage, qint16(43));
    }

    // Showing the hull list as it now is takes the race's list from the file.
    void hullListShownAsItNowIs()
    {
        GameFixture game;
        game.loadIntoPlanData();
        const std::vector<Operation> ops = operations(game);
        const Operation& op = ops.back();
        op.hostWrite();
        Answer no(false);
        QVERIFY(op.update(&no, 1) == Outcome::ShowCurrent);
        QCOMPARE(raceHullSlots(PLANDATA, 3)[20], qint16(149));
        QVERIFY(op.update(&no, 1) == Outcome::Written);
        QCOMPARE(no.asked.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestChangedOnDisk)
#include "test_changed_on_disk.moc"
