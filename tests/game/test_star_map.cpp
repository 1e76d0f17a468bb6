// The star map's view arithmetic, hit test, info lines and reading of the
// planet positions, without a window.

#include "data/Text.h"
#include "game/StarMap.h"
#include "support/GameFixture.h"

#include <QtTest>

#include <cmath>

using namespace orvanel;
using orvanel::test::GameFixture;
using orvanel::test::planetAt;

// The slots are declared here and defined below. Each slot ending in _data supplies the rows its
// namesake runs.
class TestStarMap : public QObject {
    Q_OBJECT
private slots:
    void zoomStepsAndLimits_data();
    void zoomStepsAndLimits();
    void centreAndMarkAreRoundedAndBounded_data();
    void centreAndMarkAreRoundedAndBounded();
    void endlessRecentringAtTheEdgeNeverOverflows();
    void gameToMapTurnsYOver_data();
    void gameToMapTurnsYOver();
    void theSquareIsLetterboxed_data();
    void theSquareIsLetterboxed();
    void wheelZoomKeepsThePointUnderThePointer_data();
    void wheelZoomKeepsThePointUnderThePointer();
    void panMovesTheCentreWithinWords();
    void nearestObjectWithinEightPixels_data();
    void nearestObjectWithinEightPixels();
    void hoverTextsNameOwnerAndPlace();
    void hitTestIncludesItsBounds_data();
    void hitTestIncludesItsBounds();
    void infoLinesAreExactPlanetsFirst();
    void namesOutsideTheirTablesShowTheNumber();
    void planetPositionsReadWholeShortOrMissing();
    void planetPositionsFromXyplanDatWithoutXyplanHst_data();
    void planetPositionsFromXyplanDatWithoutXyplanHst();
    void planetOwnersAreThoseOfThePlanetRecords();
    void layersReadFromTheFiles();
    void objectPositionsOfEveryKind();
};
void TestStarMap::zoomStepsAndLimits_data()
{
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<int>("zoomOuts");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QRectF>("square");   // centred on (2000, 2000)

    // The full view has side 2100 centred on (2000, 2000), so its square starts at 2000 - 1050 =
    // 950.
    QTest::newRow("start") << 0 << 0 << 2100 << " 2100" << QRectF(950, 950, 2100, 2100);
    // Each step 1.25 times, to an even side: 1680, 1344, 1076, 860, 688, 550,
    // 440, 352, 282, 226, 180, 144, 116, then 100.
    QTest::newRow("one zoom") << 1 << 0 << 1680 << " 1680" << QRectF(1160, 1160, 1680, 1680);
    // Thirteen zooms give side 116, so the square starts at 2000 - 58 = 1942. The fourteenth step
    // lands on 100, the lower limit.
    QTest::newRow("13 zooms") << 13 << 0 << 116 << " 116" << QRectF(1942, 1942, 116, 116);
    QTest::newRow("14 zooms reach 100") << 14 << 0 << 100 << " 100" << QRectF(1950, 1950, 100, 100);
    QTest::newRow("more zooms stay at 100") << 27 << 0 << 100 << " 100" << QRectF(1950, 1950, 100, 100);
    // Out from 100: 100 × 1.25 = 125, taken to the even 126, so the square starts at 2000 - 63 =
    // 1937.
    QTest::newRow("out from 100") << 20 << 1 << 126 << " 126" << QRectF(1937, 1937, 126, 126);
    QTest::newRow("un-zoom stops at the full view") << 0 << 4 << 2100 << " 2100" << QRectF(950, 950, 2100, 2100);
    QTest::newRow("back out to the full view") << 5 << 9 << 2100 << " 2100" << QRectF(950, 950, 2100, 2100);
    // Three zooms give 1076. One step out is 1076 × 1.25 = 1345, taken to the even 1346, so the
    // way out does not retrace the 1344 passed on the way in.
    QTest::newRow("zooms then un-zooms") << 3 << 1 << 1346 << " 1346" << QRectF(1327, 1327, 1346, 1346);
}

void TestStarMap::zoomStepsAndLimits()
{
    QFETCH(int, zoomIns);
    QFETCH(int, zoomOuts);
    MapView view;
    for (int i = 0; i < zoomIns; ++i)
        view.zoomIn();
    for (int i = 0; i < zoomOuts; ++i)
        view.zoomOut();
    QTEST(view.side(), "side");
    QTEST(scaleText(view), "scale");
    QTEST(view.visibleSquare(), "square");
    // The side is the full 2100 less ZoomAmount, and ZoomHalf is half of that. Even sides keep
    // ZoomAmount even and its half whole: side 1680 gives 420 and 210.
    QCOMPARE(view.ZoomHalf * 2, view.ZoomAmount);
    // Whole Galaxy: the full view as the window opens, from anywhere.
    view.centreOn(QPointF(300, 3700));
    // wholeGalaxy goes to the full view centred on (2000, 2000) from any centre and reports a
    // change. The second call, already there, reports none.
    QVERIFY(view.wholeGalaxy());
    QCOMPARE(view.visibleSquare(), QRectF(950, 950, 2100, 2100));
    QVERIFY(!view.wholeGalaxy());
}

void TestStarMap::centreAndMarkAreRoundedAndBounded_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<QPoint>("rounded");
    // Rounding goes to the nearest whole unit, with halves going to the even neighbour. The result
    // is held within a signed 16-bit word.
    QTest::newRow("nearest") << QPointF(1500.4, 2200.6) << QPoint(1500, 2201);
    QTest::newRow("halves to even") << QPointF(1500.5, 2201.5) << QPoint(1500, 2202);
    // -0.5 becomes 0 and -1.5 becomes -2, just as 1500.5 goes down to 1500 and 2201.5 up to 2202.
    QTest::newRow("negative halves") << QPointF(-0.5, -1.5) << QPoint(0, -2);
    QTest::newRow("held within a word") << QPointF(40000.0, -40000.0) << QPoint(32767, -32768);
}

void TestStarMap::centreAndMarkAreRoundedAndBounded()
{
    QFETCH(QPointF, click);
    QFETCH(QPoint, rounded);
    MapView view;
    view.centreOn(click);
    QCOMPARE(QPointF(view.CenterX, view.CenterY), QPointF(rounded));
    // Centring alone sets no mark; MarkSet changes only with markAt.
    QCOMPARE(view.MarkSet, 0);
    view.markAt(click);
    QCOMPARE(QPoint(view.MarkX, view.MarkY), rounded);
    QCOMPARE(view.MarkSet, 1);
}

void TestStarMap::endlessRecentringAtTheEdgeNeverOverflows()
{
    // Right clicks at the far corner, again and again, at the widest view;
    // then a mark at the corner and a zoom that re-centres on it. Un-Zoom
    // from there goes back to the full view, centred as the window opens.
    MapView view;
    // At side 2100 each re-centre moves the centre 1050 units toward the corner. A hundred steps
    // go far past 32767, where the centre is held.
    for (int i = 0; i < 100; ++i)
        view.centreOn(view.visibleSquare().bottomRight());
    QCOMPARE(QPointF(view.CenterX, view.CenterY), QPointF(32767, 32767));
    view.markAt(view.visibleSquare().bottomRight());
    view.centreOnMark();
    view.zoomIn();
    QCOMPARE(QPointF(view.CenterX, view.CenterY), QPointF(32767, 32767));
    // The zoom keeps the clamped centre: side 1680, with 840 on either side of 32767.
    QCOMPARE(view.visibleSquare(), QRectF(32767 - 840, 32767 - 840, 1680, 1680));
    for (int i = 0; i < 100; ++i)
        view.centreOn(view.visibleSquare().topLeft());
    QCOMPARE(QPointF(view.CenterX, view.CenterY), QPointF(-32768, -32768));
    // One step out from 1680 reaches the full view, which sits at (2000, 2000) however far off the
    // centre was.
    QVERIFY(view.zoomOut());
    QCOMPARE(view.visibleSquare(), QRectF(950, 950, 2100, 2100));
    view.centreOn(QPointF(100, 100));   // a right click at the full view still re-centres
    QVERIFY(!view.zoomOut());           // and Un-Zoom shows the full view again
    QCOMPARE(view.visibleSquare(), QRectF(950, 950, 2100, 2100));
}

void TestStarMap::gameToMapTurnsYOver_data()
{
    QTest::addColumn<QPoint>("game");
    QTest::addColumn<QPointF>("map");
    QTest::newRow("y 2000 stays") << QPoint(1000, 2000) << QPointF(1000, 2000);
    // The map's y is 4000 less the game's y, and x is unchanged: game y 1500 becomes 2500, and 0
    // becomes 4000.
    QTest::newRow("y 1500") << QPoint(1000, 1500) << QPointF(1000, 2500);
    QTest::newRow("empty slot") << QPoint(0, 0) << QPointF(0, 4000);
    // The result is a real number, so a word's extremes map past the word's range without
    // wrapping: -32768 goes to 36768 and 32767 to -28767.
    QTest::newRow("lowest word") << QPoint(-32768, -32768) << QPointF(-32768, 36768);
    QTest::newRow("highest word") << QPoint(32767, 32767) << QPointF(32767, -28767);
}

void TestStarMap::gameToMapTurnsYOver()
{
    QFETCH(QPoint, game);
    QTEST(gameToMap(game.x(), game.y()), "map");
}

void TestStarMap::theSquareIsLetterboxed_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("squareInPixels");
    // The full view's square (950, 950)-(3050, 3050): its corners and centre
    // land on the largest square the area holds, centred.
    QTest::newRow("wide, as laid out") << QSizeF(517, 329) << QRectF(94, 0, 329, 329);
    // A 300 × 500 area gives side 300, with (500 - 300) / 2 = 100 pixels above and below.
    QTest::newRow("tall") << QSizeF(300, 500) << QRectF(0, 100, 300, 300);
    QTest::newRow("square") << QSizeF(420, 420) << QRectF(0, 0, 420, 420);
    // A 50 × 1 area gives side 1 and (50 - 1) / 2 = 24.5, so the offsets can be half pixels.
    QTest::newRow("one pixel high") << QSizeF(50, 1) << QRectF(24.5, 0, 1, 1);
}

void TestStarMap::theSquareIsLetterboxed()
{
    QFETCH(QSizeF, area);
    QFETCH(QRectF, squareInPixels);
    // A default MapView is the full view.
    const QRectF square = MapView{}.visibleSquare();
    const MapTransform t(square, area);
    QCOMPARE(t.squareInPixels(), squareInPixels);
    QCOMPARE(t.toPixel(square.topLeft()), squareInPixels.topLeft());
    QCOMPARE(t.toPixel(square.bottomRight()), squareInPixels.bottomRight());
    QCOMPARE(t.toPixel(QPointF(2000, 2000)), squareInPixels.center());
    // One scale across and down: a circle stays round.
    const QPointF across = t.toPixel(QPointF(2100, 2000)) - t.toPixel(QPointF(2000, 2000));
    const QPointF down = t.toPixel(QPointF(2000, 2100)) - t.toPixel(QPointF(2000, 2000));
    QCOMPARE(across.x(), down.y());
    // And back, also in the strips beside the square.
    for (QPointF p : {QPointF(0, 0), QPointF(123, 45), QPointF(area.width(), area.height() / 2)}) {
        // toMap inverts toPixel for any pixel, those in the strips outside the square included, to
        // within 1e-9.
        const QPointF back = t.toPixel(t.toMap(p));
        QVERIFY(std::abs(back.x() - p.x()) < 1e-9 && std::abs(back.y() - p.y()) < 1e-9);
    }
}

void TestStarMap::wheelZoomKeepsThePointUnderThePointer_data()
{
    QTest::addColumn<int>("startZoomIns");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QPointF>("pointer");   // map point under the pointer
    QTest::addColumn<int>("side");
    // Every row starts centred on (1800, 2200). One step in from 2100 gives 1680.
    QTest::newRow("in, off centre") << 0 << true << 1 << QPointF(1200, 2700) << 1680;
    // From 226, nine steps pass 180, 144 and 116 and reach 100, after which they stay at the
    // limit. The point under the pointer must still hold still.
    QTest::newRow("in to the limit") << 10 << true << 9 << QPointF(2013.5, 1990.25) << 100;
    QTest::newRow("in, outside the square") << 3 << true << 2 << QPointF(-400, 2000) << 688;
    // Out from 226: 282.5 is taken to 282, then 352.5 to 352, then 440, with halves going to the
    // even side.
    QTest::newRow("out") << 10 << false << 3 << QPointF(2500, 1500) << 440;
}

void TestStarMap::wheelZoomKeepsThePointUnderThePointer()
{
    QFETCH(int, startZoomIns);
    QFETCH(bool, in);
    QFETCH(int, steps);
    QFETCH(QPointF, pointer);
    MapView view;
    view.centreOn(QPointF(1800, 2200));
    for (int i = 0; i < startZoomIns; ++i)
        view.zoomIn();
    const QSizeF area(517, 329);
    // The point's pixel before and after must agree to within 1e-6. So each step moves the centre
    // as well as the side, to keep that point fixed on screen.
    const QPointF before = MapTransform(view.visibleSquare(), area).toPixel(pointer);
    for (int i = 0; i < steps; ++i)
        view.zoomAround(pointer, in);
    QTEST(view.side(), "side");
    const QPointF after = MapTransform(view.visibleSquare(), area).toPixel(pointer);
    QVERIFY2(std::abs(after.x() - before.x()) < 1e-6 && std::abs(after.y() - before.y()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
    QCOMPARE(view.ZoomHalf * 2, view.ZoomAmount);
}

void TestStarMap::panMovesTheCentreWithinWords()
{
    MapView view;
    view.zoomIn();
    // Panning does not round. After one zoom the square starts at 1160, and a move of (12.25,
    // -30.5) starts it at 1172.25, 1129.5.
    view.panBy(QPointF(12.25, -30.5));
    QCOMPARE(view.visibleSquare(), QRectF(1172.25, 1129.5, 1680, 1680));
    // Fifty pans of 5000 each way carry the centre past the word's ends, where it is held at 32767
    // and -32768.
    for (int i = 0; i < 50; ++i)
        view.panBy(QPointF(5000, -5000));
    QCOMPARE(QPointF(view.CenterX, view.CenterY), QPointF(32767, -32768));
    // A wheel step out at the edge of the words stays within them too, and
    // the last one shows the full view.
    for (int i = 0; i < 4; ++i)
        view.zoomIn();
    view.zoomAround(QPointF(-32768, 32767), false);
    QVERIFY(view.CenterX >= -32768 && view.CenterX <= 32767 && view.CenterY >= -32768 && view.CenterY <= 32767);
    // A wheel step out returns true while it changes the view. Repeating until it returns false
    // ends on the full view.
    while (view.zoomAround(QPointF(0, 0), false)) {}
    QCOMPARE(view.visibleSquare(), QRectF(950, 950, 2100, 2100));
}

void TestStarMap::hitTestIncludesItsBounds_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("hit");
    // The reach is a square, 25 map units each way with the bounds included. So 25 on both axes,
    // about 35 units along the diagonal, still hits, while 25.5 on one axis misses.
    QTest::newRow("on it") << QPointF(0, 0) << true;
    QTest::newRow("25 both ways") << QPointF(25, 25) << true;
    QTest::newRow("-25 both ways") << QPointF(-25, -25) << true;
    QTest::newRow("25.5 across") << QPointF(25.5, 0) << false;
    QTest::newRow("-25.5 across") << QPointF(-25.5, 0) << false;
    QTest::newRow("25.5 down") << QPointF(0, 25.5) << false;
    QTest::newRow("-25.5 down") << QPointF(0, -25.5) << false;
}

void TestStarMap::hitTestIncludesItsBounds()
{
    QFETCH(QPointF, offset);
    const QPointF planet = gameToMap(1000, 2000);
    QTEST(withinReach(planet, planet + offset), "hit");
}

namespace {

// A small data area: race 3 and hull 12 named, planet 7 with a starbase.
PlanData smallGame()
{
    PlanData d;
    // Names are stored padded to fixed widths: 20 for races and planets, 30 for hulls.
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    d.RaceShortName[3] = fixedWidth(QStringLiteral("Corvids"), 20);
    d.RaceShortName[5] = fixedWidth(QStringLiteral("Ashen"), 20);
    d.PlanetName[7] = fixedWidth(QStringLiteral("Talmor"), 20);
    d.PlanetName[9] = fixedWidth(QStringLiteral("Ebb"), 20);
    // This entry makes planet 7's info line end in Starbase.
    d.PlanetIndex[7][1] = 1;
    d.HullName[12] = fixedWidth(QStringLiteral("Lancer Frigate"), 30);
    return d;
}

void putShip(PlanData& d, int i, int owner, int hull, int x, int y)
{
    // A ShipIndex entry holds owner, hull, x and y in that order, as the hover text test reads
    // them back.
    d.ShipIndex[static_cast<size_t>(i)] = {static_cast<qint16>(owner), static_cast<qint16>(hull),
                                           static_cast<qint16>(x), static_cast<qint16>(y)};
}

} // namespace

void TestStarMap::infoLinesAreExactPlanetsFirst()
{
    PlanData d = smallGame();
    PlanetPositions planets;
    planets.records.assign(500, planetAt(0, 0, 0));
    planets.records[6] = planetAt(1000, 2000, 3);    // planet 7
    planets.records[8] = planetAt(1020, 1980, 0);    // planet 9, 20 units off
    planets.records[9] = planetAt(1026, 2000, 5);    // planet 10, 26 units off
    putShip(d, 2, 5, 12, 1000, 2000);                // on planet 7
    putShip(d, 3, 0, 12, 1000, 2000);                // an empty slot: never listed
    putShip(d, 4, 3, 12, 1000, 2026);                // 26 units off

    QStringList lines;
    QList<QPair<int, int>> objects;
    // Around (1000, 2000), planet 9, 20 units off on both axes, is within reach. Planet 10 and
    // ship 4, 26 units off, are not, and ship 3, with owner 0, is skipped. Planets come before
    // ships.
    for (const InfoLine& line : infoLinesAt(gameToMap(1000, 2000), planets, d)) {
        lines << line.text;
        objects << qMakePair(static_cast<int>(line.object.kind), line.object.number);
    }
    // Kind 0 is a planet and kind 1 a ship.
    QCOMPARE(objects, (QList<QPair<int, int>>{{0, 7}, {0, 9}, {1, 2}}));
    // Every field is padded to its width. Planet 9's owner 0 shows race 0's name, and only planet
    // 7 ends in Starbase.
    const QStringList expected = {
        QStringLiteral("Planet#    7 Talmor              1000, 2000 Corvids             Starbase"),
        QStringLiteral("Planet#    9 Ebb                 1020, 1980 Unknown             "),
        QStringLiteral("Ship #   2 Lancer Frigate                 1000, 2000 Ashen               "),
    };
    QCOMPARE(lines, expected);
}

void TestStarMap::namesOutsideTheirTablesShowTheNumber()
{
    PlanData d = smallGame();
    // Race 13 and hull 151 have no names in the tables, so their numbers appear in the name fields
    // instead.
    putShip(d, 1, 13, 151, -5, 7);
    putShip(d, 500, 2, -1, 32767, -32768);
    QCOMPARE(shipInfoLine(1, d),
             QStringLiteral("Ship #   1 151                            -5, 7 13                  "));
    // Ship 500, with hull -1, shows -1 as its hull, and its owner field still takes its full 20
    // columns.
    QCOMPARE(shipInfoLine(500, d), QStringLiteral("Ship # 500 -1                             32767, -32768 ")
                                       + QString(20, QLatin1Char(' ')));
    // An owner of -7 is outside the race table and is shown as -7.
    QCOMPARE(planetInfoLine(9, planetAt(1, 2, -7), d),
             QStringLiteral("Planet#    9 Ebb                 1, 2 -7                  "));
}

void TestStarMap::planetPositionsReadWholeShortOrMissing()
{
    GameFixture game;
    const QByteArray full = game.bytes(HostFile::XYPlan);
    // 500 planets of 6 bytes each make 3000 bytes.
    QCOMPARE(full.size(), 3000);

    PlanetPositions all = readPlanetPositions(game.dir(), PLANDATA);
    QVERIFY(all.ok());
    QCOMPARE(all.records.size(), size_t(500));
    // Planet 500's record, decoded straight from the bytes, must match what readPlanetPositions
    // gives.
    const auto last = PlanetPositionRecord::decode(full.mid(PlanetPositionRecord::position(500), 6));
    QCOMPARE(all.records[499].X, last.X);
    QCOMPARE(all.records[499].Y, last.Y);

    // Ending in the middle of planet 101: only the first 100 are planets.
    game.setBytes(HostFile::XYPlan, full.left(6 * 100 + 3));
    // The file is cut to 6 × 100 + 3 = 603 bytes: 100 whole records and half of the next, which is
    // dropped with an error naming the file.
    PlanetPositions part = readPlanetPositions(game.dir(), PLANDATA);
    QCOMPARE(part.records.size(), size_t(100));
    QVERIFY(part.error.contains(QStringLiteral("XYPLAN.HST")));

    QVERIFY(QFile::remove(game.path(HostFile::XYPlan)));
    PlanetPositions none = readPlanetPositions(game.dir(), PLANDATA);
    QVERIFY(none.records.empty());
    QCOMPARE(none.error, QStringLiteral("XYPLAN.HST and XYPLAN.DAT are both missing from the game directory."));
}

void TestStarMap::planetPositionsFromXyplanDatWithoutXyplanHst_data()
{
    QTest::addColumn<QString>("hst");   // the name XYPLAN.HST's bytes are kept under, or none
    QTest::addColumn<QString>("dat");   // the name a copy with planet 7 moved is kept under, or none
    QTest::addColumn<int>("file");      // the HostFile read
    QTest::addColumn<bool>("moved");    // planet 7 read from the moved copy
    // A lower-case xyplan.dat is found too. With both files present XYPLAN.HST wins, and a folder
    // named XYPLAN.HST is reported rather than passed over for XYPLAN.DAT.
    QTest::newRow("only XYPLAN.DAT") << QString() << "XYPLAN.DAT" << int(HostFile::XYPlanDat) << true;
    QTest::newRow("only xyplan.dat, any case") << QString() << "xyplan.dat" << int(HostFile::XYPlanDat) << true;
    QTest::newRow("both: XYPLAN.HST is the game's") << "XYPLAN.HST" << "XYPLAN.DAT" << int(HostFile::XYPlan) << false;
    QTest::newRow("an unreadable XYPLAN.HST is not passed over")
        << "XYPLAN.HST/" << "XYPLAN.DAT" << int(HostFile::XYPlan) << false;
}

void TestStarMap::planetPositionsFromXyplanDatWithoutXyplanHst()
{
    QFETCH(QString, hst);
    QFETCH(QString, dat);
    QFETCH(int, file);
    QFETCH(bool, moved);
    GameFixture game;
    const QByteArray original = game.bytes(HostFile::XYPlan);
    QByteArray other = original;
    // The copy differs from the original only in planet 7's first word, set to 1234, so planet 7's
    // X tells which file was read.
    putWord(other, static_cast<int>(PlanetPositionRecord::position(7)), 1234);
    QVERIFY(QFile::remove(game.path(HostFile::XYPlan)));
    QDir dir(game.dir());
    if (hst.endsWith(QLatin1Char('/')))
        QVERIFY(dir.mkdir(hst));   // a folder under the name
    else if (!hst.isEmpty())
        game.setBytes(HostFile::XYPlan, original);
    QFile copy(dir.filePath(dat));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(other) == other.size());
    copy.close();

    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    QCOMPARE(int(planets.file), file);
    // With a folder under the HST name nothing is read, even though XYPLAN.DAT is present.
    if (hst.endsWith(QLatin1Char('/'))) {
        QVERIFY(planets.records.empty());
        QVERIFY2(planets.error.contains(QStringLiteral("XYPLAN.HST is not a regular file")), qPrintable(planets.error));
        return;
    }
    QVERIFY2(planets.ok(), qPrintable(planets.error));
    QCOMPARE(planets.records.size(), size_t(500));
    const qint16 seventh = getWord(original, static_cast<int>(PlanetPositionRecord::position(7)));
    QCOMPARE(planets.records[6].X, moved ? qint16(1234) : seventh);
    // Planet 500's Y, the word 2 bytes into its record, equals the original's in every case, since
    // only planet 7 was moved.
    QCOMPARE(planets.records[499].Y, getWord(original, static_cast<int>(PlanetPositionRecord::position(500)) + 2));
    // Only read: the file is as it was.
    QCOMPARE(game.bytes(HostFile::XYPlanDat), other);
}

void TestStarMap::planetOwnersAreThoseOfThePlanetRecords()
{
    // Host programs leave XYPLAN.HST's owner word at 0: the map's owner is the
    // one PDATA.HST gives the planet, as the lists show it, also after an
    // edit since the load.
    GameFixture game;
    QByteArray xyplan = game.bytes(HostFile::XYPlan);
    // The owner word, 4 bytes into each 6-byte record, is set to 0 for all 500 planets.
    for (int i = 1; i <= 500; ++i)
        putWord(xyplan, static_cast<int>(PlanetPositionRecord::position(i)) + 4, 0);
    game.setBytes(HostFile::XYPlan, xyplan);
    game.loadIntoPlanData();
    // An edit made after the load: planet 120 is given race 4 in PLANDATA alone.
    PLANDATA.PlanetIndex[120][0] = 4;

    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    QCOMPARE(planets.records.size(), size_t(500));
    int owned = 0;
    // Owners are compared for every planet. More than 100 must be owned, so that a reading of all
    // zeros cannot pass.
    for (size_t i = 1; i <= 500; ++i) {
        QCOMPARE(planets.records[i - 1].Owner, PLANDATA.PlanetIndex[i][0]);
        owned += planets.records[i - 1].Owner > 0 ? 1 : 0;
    }
    QVERIFY(owned > 100);
    QVERIFY(planetInfoLine(120, planets.records[119], PLANDATA).contains(PLANDATA.RaceShortName[4]));
    QVERIFY(hoverText(MapObject{MapKind::Planet, 120}, planets, PLANDATA, game.dir())
                .contains(QStringLiteral("\nOwner: ") + withoutTrailingBlanks(PLANDATA.RaceShortName[4]) + QLatin1Char('\n')));
}

void TestStarMap::nearestObjectWithinEightPixels_data()
{
    QTest::addColumn<int>("side");          // of the visible square, centred on planet 7
    QTest::addColumn<QPointF>("pointer");   // pixels from planet 7's dot
    QTest::addColumn<int>("kind");          // -1: nothing
    QTest::addColumn<int>("number");
    // Planet 7 at game (1000, 2000); planet 9 and ship 2 stand 60 map units
    // east and 60 west of it. On 400 x 400 pixels the full view has 0.19
    // pixel to a unit (60 units are 11.4 pixels), side 100 has 4.
    for (int side : {2100, 1000, 100}) {
        const QByteArray s = QByteArray::number(side);
        // The reach is 8 pixels of straight-line distance at every side: (-5.65, -5.65) is about
        // 7.99 pixels away and hits, while (6, 6) is about 8.49 away and misses.
        QTest::newRow(s + " on it") << side << QPointF(0, 0) << 0 << 7;
        QTest::newRow(s + " 8 px off") << side << QPointF(0, 8) << 0 << 7;
        QTest::newRow(s + " 8.5 px off") << side << QPointF(0, 8.5) << -1 << 0;
        QTest::newRow(s + " diagonal 5.7 px") << side << QPointF(-5.65, -5.65) << 0 << 7;
        QTest::newRow(s + " diagonal 6 px") << side << QPointF(6, 6) << -1 << 0;
    }
    // Between two within reach, the nearer.
    QTest::newRow("2100 nearer planet 9") << 2100 << QPointF(7, 0) << 0 << 9;
    QTest::newRow("2100 nearer ship 2") << 2100 << QPointF(-7, 0) << 1 << 2;
    // (-4, 3) is 5 pixels from planet 7 and about 8 from ship 2, so planet 7 wins.
    QTest::newRow("2100 nearer planet 7") << 2100 << QPointF(-4, 3) << 0 << 7;
    // At side 100, with 4 pixels to a unit, ship 2 stands 240 pixels west. A pointer 238 pixels
    // west is 2 pixels from it and far from every planet.
    QTest::newRow("100 ship 2 alone") << 100 << QPointF(-238, 0) << 1 << 2;
}

void TestStarMap::nearestObjectWithinEightPixels()
{
    QFETCH(int, side);
    QFETCH(QPointF, pointer);
    QFETCH(int, kind);
    QFETCH(int, number);
    PlanData d = smallGame();
    PlanetPositions planets;
    // Every other planet sits at (-30000, -30000), out of reach of every pointer here.
    planets.records.assign(500, planetAt(-30000, -30000, 0));
    planets.records[6] = planetAt(1000, 2000, 3);
    planets.records[8] = planetAt(1060, 2000, 0);
    putShip(d, 2, 5, 12, 940, 2000);
    putShip(d, 3, 0, 12, 1000, 2000);   // an empty slot is never found

    MapView view;
    // ZoomAmount and ZoomHalf are set directly, so that side 1000, which is not on the zoom
    // ladder, can be tested.
    view.ZoomAmount = MapView::FullSide - side;
    view.ZoomHalf = view.ZoomAmount / 2;
    view.centreOn(gameToMap(1000, 2000));
    const MapTransform t(view.visibleSquare(), QSizeF(400, 400));
    // The pointer is offset in pixels from planet 7's dot.
    const QPointF at = t.toPixel(gameToMap(1000, 2000)) + pointer;
    const std::optional<MapObject> found = nearestObject(at, t, planets, d);
    QCOMPARE(found ? static_cast<int>(found->kind) : -1, kind);
    QCOMPARE(found ? found->number : 0, number);
}

void TestStarMap::hoverTextsNameOwnerAndPlace()
{
    GameFixture game;
    game.loadIntoPlanData();
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    const PlanetPositionRecord p = planets.records.at(119);
    QCOMPARE(hoverText(MapObject{MapKind::Planet, 120}, planets, PLANDATA, game.dir()),
             QStringLiteral("Planet 120: Vendara\nOwner: %1\nAt %2, %3")
                 .arg(withoutTrailingBlanks(nameOrNumber(PLANDATA.RaceShortName, p.Owner)))
                 .arg(p.X)
                 .arg(p.Y));
    // The test uses the first ship slot whose owner is above 0.
    int ship = 1;
    while (PLANDATA.ShipIndex[static_cast<size_t>(ship)][0] <= 0)
        ++ship;
    ShipRecord record;
    QVERIFY(readRecord(game.dir(), ship, record).ok());
    const auto& s = PLANDATA.ShipIndex[static_cast<size_t>(ship)];
    // With SHIP.HST present, the hover text names the ship from its record, with the hull in
    // parentheses, then the owner and position from ShipIndex.
    const QString expected = QStringLiteral("Ship %1: %2 (%3)\nOwner: %4\nAt %5, %6")
                                 .arg(ship)
                                 .arg(withoutTrailingBlanks(record.Name),
                                      withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(s[1])]),
                                      withoutTrailingBlanks(PLANDATA.RaceShortName[static_cast<size_t>(s[0])]))
                                 .arg(s[2])
                                 .arg(s[3]);
    QCOMPARE(hoverText(MapObject{MapKind::Ship, ship}, planets, PLANDATA, game.dir()), expected);
    // Without SHIP.HST the hull names the ship; an owner outside the table shows its number.
    QVERIFY(QFile::remove(game.path(HostFile::Ship)));
    // Owner 40 lies outside the race table, so its number is shown.
    PLANDATA.ShipIndex[static_cast<size_t>(ship)][0] = 40;
    QVERIFY(hoverText(MapObject{MapKind::Ship, ship}, planets, PLANDATA, game.dir())
                .startsWith(QStringLiteral("Ship %1: %2\nOwner: 40\n")
                                .arg(ship)
                                .arg(withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(s[1])]))));
    // Planet 501 is past the 500 planets, so there is no hover text.
    QCOMPARE(hoverText(MapObject{MapKind::Planet, 501}, planets, PLANDATA, game.dir()), QString());
}

namespace {

// Encodes one MINES.HST record from the given place, owner, units and type.
QByteArray minefieldBytes(int x, int y, int owner, qint32 units, int type)
{
    MinefieldRecord m;
    m.X = static_cast<qint16>(x);
    m.Y = static_cast<qint16>(y);
    m.Owner = static_cast<qint16>(owner);
    m.Units = units;
    m.Type = static_cast<qint16>(type);
    return m.encode();
}

// Encodes one storm record, with voltage 50 unless another is given.
QByteArray stormBytes(int x, int y, int radius, int voltage = 50)
{
    IonStormRecord st;
    st.X = static_cast<qint16>(x);
    st.Y = static_cast<qint16>(y);
    st.Radius = static_cast<qint16>(radius);
    st.Voltage = static_cast<qint16>(voltage);
    return st.encode();
}

} // namespace

void TestStarMap::layersReadFromTheFiles()
{
    // The radius of a minefield: the square root of its mines, whole light-years.
    QCOMPARE(minefieldRadius(0), 0.0);
    QCOMPARE(minefieldRadius(-400), 0.0);
    QCOMPARE(minefieldRadius(1), 1.0);
    // The radius is the square root rounded down: 99 gives 9, as the root is about 9.95. The
    // largest 32-bit count gives 46340, because 46340 squared is 2147395600 and 46341 squared is
    // past the range.
    QCOMPARE(minefieldRadius(99), 9.0);
    QCOMPARE(minefieldRadius(2500), 50.0);
    QCOMPARE(minefieldRadius(2147483647), 46340.0);

    GameFixture game;
    // Three minefields, the middle one empty, and the file cut inside a fourth.
    game.setBytes(HostFile::Mines, minefieldBytes(1000, 2000, 3, 2500, 0) + minefieldBytes(1500, 1500, 2, 0, 0)
                                       + minefieldBytes(2000, 1000, 4, 99, 1) + minefieldBytes(7, 7, 1, 400, 0).left(11));
    // The field of type 1 is read as a web. The empty middle field is skipped, and the fourth, cut
    // to 11 bytes, is dropped with an error naming MINES.HST.
    const MapCircles mines = readMinefieldCircles(game.dir());
    QCOMPARE(mines.circles.size(), size_t(2));
    QCOMPARE(mines.circles[0].centre, gameToMap(1000, 2000));
    QCOMPARE(mines.circles[0].radius, 50.0);
    QVERIFY(!mines.circles[0].web);
    QCOMPARE(mines.circles[1].centre, gameToMap(2000, 1000));
    QCOMPARE(mines.circles[1].radius, 9.0);
    QVERIFY(mines.circles[1].web);
    QVERIFY(mines.error.contains(QStringLiteral("MINES.HST")));

    // Storms start at byte 1000; a storm of radius 0 is no storm, nor one of
    // voltage 0 or below (a dead storm keeps its last place and radius).
    game.setBytes(HostFile::Grey, QByteArray(1000, '\x55') + stormBytes(1200, 1800, 0) + stormBytes(2222, 1111, 140)
                                      + stormBytes(1500, 1500, 90, 0) + stormBytes(1600, 1600, 80, -3)
                                      + QByteArray(16 * 46, '\0'));
    // Only the storm at (2222, 1111) counts. The trailing zero bytes add neither a storm nor an
    // error.
    const MapCircles storms = readStormCircles(game.dir());
    QVERIFY(storms.error.isEmpty());
    QCOMPARE(storms.circles.size(), size_t(1));
    QCOMPARE(storms.circles[0].centre, gameToMap(2222, 1111));
    QCOMPARE(storms.circles[0].radius, 140.0);

    QVERIFY(QFile::remove(game.path(HostFile::Mines)));
    // A missing MINES.HST gives no circles and an error naming it.
    const MapCircles none = readMinefieldCircles(game.dir());
    QVERIFY(none.circles.empty());
    QVERIFY(none.error.contains(QStringLiteral("MINES.HST")));
}

void TestStarMap::objectPositionsOfEveryKind()
{
    GameFixture game;
    game.loadIntoPlanData();
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    // Two minefields replace MINES.HST, so minefield 2 is at (1500, 1600) and minefield 3 does not
    // exist.
    game.setBytes(HostFile::Mines, minefieldBytes(1234, 2345, 3, 100, 0) + minefieldBytes(1500, 1600, 2, 400, 0));
    IonStormRecord storm;
    MarkerRecord marker;
    // Storm 3 and marker 9 are read from the game's own files to give the expected positions.
    QVERIFY(readRecord(game.dir(), 3, storm).ok());
    QVERIFY(readRecord(game.dir(), 9, marker).ok());
    const auto& ship = PLANDATA.ShipIndex[5];
    const QString dir = game.dir();
    // Every position comes back through gameToMap, in the same map coordinates the other tests
    // use.
    auto at = [&](MapKind kind, int n) { return objectPosition(MapObject{kind, n}, planets, PLANDATA, dir); };
    QCOMPARE(at(MapKind::Planet, 120), std::optional<QPointF>(gameToMap(planets.records[119].X, planets.records[119].Y)));
    QCOMPARE(at(MapKind::Ship, 5), std::optional<QPointF>(gameToMap(ship[2], ship[3])));
    QCOMPARE(at(MapKind::Minefield, 2), std::optional<QPointF>(gameToMap(1500, 1600)));
    QCOMPARE(at(MapKind::Storm, 3), std::optional<QPointF>(gameToMap(storm.X, storm.Y)));
    QCOMPARE(at(MapKind::Marker, 9), std::optional<QPointF>(gameToMap(marker.X, marker.Y)));
    // Outside their kinds or their files: nowhere.
    QCOMPARE(at(MapKind::Planet, 0), std::nullopt);
    QCOMPARE(at(MapKind::Planet, 501), std::nullopt);
    QCOMPARE(at(MapKind::Ship, PLANDATA.ShipCount + 1), std::nullopt);
    QCOMPARE(at(MapKind::Minefield, 3), std::nullopt);
    QCOMPARE(at(MapKind::Storm, 51), std::nullopt);
}

QTEST_GUILESS_MAIN(TestStarMap)
#include "test_star_map.moc"
