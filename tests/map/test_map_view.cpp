// The star map's view arithmetic, hit test, info lines and reading of the
// planet positions, without a window.

#include "data/Text.h"
#include "map/MapDrawing.h"
#include "map/MapView.h"
#include "support/GameFixture.h"

#include <QtTest>

#include <cmath>

using namespace orvanel;
using orvanel::test::GameFixture;

// Each private slot is one test that QTest runs in declaration order; a slot ending in _data fills
// the rows that the slot of the same name reads with QFETCH and QTEST, so the two must keep
// matching names and columns.
class TestMapView : public QObject {
    Q_OBJECT
private slots:
    void zoomStepsAndLimits_data();
    void zoomStepsAndLimits();
    void centreAndMarkAreRoundedAndBounded_data();
    void centreAndMarkAreRoundedAndBounded();
    void endlessRecentringAtTheEdgeNeverOverflows();
    void gameToMapTurnsYOver_data();
    void gameToMapTurnsYOver();
    void pixelsAndMapPointsConvertBothWays();
    void hitTestIncludesItsBounds_data();
    void hitTestIncludesItsBounds();
    void infoLinesAreExactPlanetsFirst();
    void namesOutsideTheirTablesShowTheNumber();
    void planetPositionsReadWholeShortOrMissing();
    void dotsAreClippedAndDrawnInNumberOrder();
};

// Each row is a count of Zoom presses, then of Un-Zoom presses, with the side, scale text and
// square expected afterwards. In these rows one press moves the side by 100, and the square is the
// centre less half the side: 3 in and 1 out gives 2100 - 300 + 100 = 1900, so the square starts at
// 2000 - 950 = 1050.
void TestMapView::zoomStepsAndLimits_data()
{
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<int>("zoomOuts");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QRectF>("square");   // centred on (2000, 2000)

    // The scale text carries a leading blank, which the window's scale label shows as well.
    QTest::newRow("start") << 0 << 0 << 2100 << " 2100" << QRectF(950, 950, 2100, 2100);
    QTest::newRow("one zoom") << 1 << 0 << 2000 << " 2000" << QRectF(1000, 1000, 2000, 2000);
    QTest::newRow("20 zooms reach 100") << 20 << 0 << 100 << " 100" << QRectF(1950, 1950, 100, 100);
    QTest::newRow("more zooms stay at 100") << 27 << 0 << 100 << " 100" << QRectF(1950, 1950, 100, 100);
    QTest::newRow("4 un-zooms reach 2500") << 0 << 4 << 2500 << " 2500" << QRectF(750, 750, 2500, 2500);
    QTest::newRow("more un-zooms stay at 2500") << 0 << 9 << 2500 << " 2500" << QRectF(750, 750, 2500, 2500);
    QTest::newRow("zooms then un-zooms") << 3 << 1 << 1900 << " 1900" << QRectF(1050, 1050, 1900, 1900);
}

// All zoom-ins run before any zoom-out, so a row's outcome depends on that order when it reaches a
// limit.
void TestMapView::zoomStepsAndLimits()
{
    QFETCH(int, zoomIns);
    QFETCH(int, zoomOuts);
    MapView view;
    for (int i = 0; i < zoomIns; ++i)
        view.zoomIn();
    for (int i = 0; i < zoomOuts; ++i)
        view.zoomOut();
    // QTEST compares against the column of the given name in the current row.
    QTEST(view.side(), "side");
    QTEST(scaleText(view), "scale");
    QTEST(view.visibleSquare(), "square");
    // This relation between the two zoom constants must hold whatever their values are.
    QCOMPARE(view.ZoomHalf * 2, view.ZoomAmount);
}

void TestMapView::centreAndMarkAreRoundedAndBounded_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<QPoint>("rounded");
    QTest::newRow("nearest") << QPointF(1500.4, 2200.6) << QPoint(1500, 2201);
    QTest::newRow("halves to even") << QPointF(1500.5, 2201.5) << QPoint(1500, 2202);
    QTest::newRow("negative halves") << QPointF(-0.5, -1.5) << QPoint(0, -2);
    QTest::newRow("held within a word") << QPointF(40000.0, -40000.0) << QPoint(32767, -32768);
}

// Centring alone leaves MarkSet at 0. Marking stores the same rounded point and sets MarkSet to 1.
void TestMapView::centreAndMarkAreRoundedAndBounded()
{
    QFETCH(QPointF, click);
    QFETCH(QPoint, rounded);
    MapView view;
    view.centreOn(click);
    QCOMPARE(QPoint(view.CenterX, view.CenterY), rounded);
    QCOMPARE(view.MarkSet, 0);
    view.markAt(click);
    QCOMPARE(QPoint(view.MarkX, view.MarkY), rounded);
    QCOMPARE(view.MarkSet, 1);
}

// Each right click at the corner moves the centre by half the side. Clamping at 32767 is what
// stops a hundred repeats from wrapping the 16-bit centre round to a negative value.
void TestMapView::endlessRecentringAtTheEdgeNeverOverflows()
{
    // Right clicks at the far corner, again and again, at the widest view;
    // then a mark at the corner and a zoom that re-centres on it.
    MapView view;
    // Four un-zooms take the side to its widest, 2500, as in the zoom rows.
    for (int i = 0; i < 4; ++i)
        view.zoomOut();
    for (int i = 0; i < 100; ++i)
        view.centreOn(view.visibleSquare().bottomRight());
    QCOMPARE(QPoint(view.CenterX, view.CenterY), QPoint(32767, 32767));
    view.markAt(view.visibleSquare().bottomRight());
    // Centring on the mark sets the centre to the clamped corner point.
    view.centreOnMark();
    view.zoomIn();
    // Zooming in keeps the centre where it was and only shortens the side, here from 2500 to 2400.
    QCOMPARE(QPoint(view.CenterX, view.CenterY), QPoint(32767, 32767));
    // The square may reach past 32767 because it is held in doubles; only the centre is bounded.
    QCOMPARE(view.visibleSquare(), QRectF(32767 - 1200, 32767 - 1200, 2400, 2400));
    for (int i = 0; i < 100; ++i)
        view.centreOn(view.visibleSquare().topLeft());
    QCOMPARE(QPoint(view.CenterX, view.CenterY), QPoint(-32768, -32768));
}

// Game y is turned over about 4000 and x is kept: map y = 4000 - game y. Word extremes therefore
// give map values outside a 16-bit word, such as 4000 + 32768 = 36768.
void TestMapView::gameToMapTurnsYOver_data()
{
    QTest::addColumn<QPoint>("game");
    QTest::addColumn<QPointF>("map");
    QTest::newRow("y 2000 stays") << QPoint(1000, 2000) << QPointF(1000, 2000);
    QTest::newRow("y 1500") << QPoint(1000, 1500) << QPointF(1000, 2500);
    // Every empty ship slot sits at game (0, 0), so each one lands on map (0, 4000).
    QTest::newRow("empty slot") << QPoint(0, 0) << QPointF(0, 4000);
    QTest::newRow("lowest word") << QPoint(-32768, -32768) << QPointF(-32768, 36768);
    QTest::newRow("highest word") << QPoint(32767, 32767) << QPointF(32767, -28767);
}

void TestMapView::gameToMapTurnsYOver()
{
    QFETCH(QPoint, game);
    QTEST(gameToMap(game.x(), game.y()), "map");
}

// The square is stretched over the area's two sides separately. The centre 2000 is 1050 units in,
// giving x = 1050 * 517 / 2100 = 258.5 and y = 1050 * 329 / 2100 = 164.5.
void TestMapView::pixelsAndMapPointsConvertBothWays()
{
    const QRectF square = MapView{}.visibleSquare();
    const QSizeF area(517, 329);   // the drawing area as laid out: stretched across
    QCOMPARE(mapToPixel(square, area, QPointF(950, 950)), QPointF(0, 0));
    QCOMPARE(mapToPixel(square, area, QPointF(3050, 3050)), QPointF(517, 329));
    QCOMPARE(mapToPixel(square, area, QPointF(2000, 2000)), QPointF(258.5, 164.5));
    const QPointF p(123, 45);
    const QPointF back = mapToPixel(square, area, pixelToMap(square, area, p));
    // The round trip is compared within 1e-9 because the two scales are not exact in binary.
    QVERIFY(std::abs(back.x() - p.x()) < 1e-9 && std::abs(back.y() - p.y()) < 1e-9);
}

// An offset of (25, 25) lies about 35 units away yet still hits, so reach is tested on each axis
// on its own rather than as a distance. 25 on an axis is included and 25.5 is not.
void TestMapView::hitTestIncludesItsBounds_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("hit");
    QTest::newRow("on it") << QPointF(0, 0) << true;
    QTest::newRow("25 both ways") << QPointF(25, 25) << true;
    QTest::newRow("-25 both ways") << QPointF(-25, -25) << true;
    QTest::newRow("25.5 across") << QPointF(25.5, 0) << false;
    QTest::newRow("-25.5 across") << QPointF(-25.5, 0) << false;
    QTest::newRow("25.5 down") << QPointF(0, 25.5) << false;
    QTest::newRow("-25.5 down") << QPointF(0, -25.5) << false;
}

// Game (1000, 2000) maps to the same point, since y 2000 is unchanged by the turn.
void TestMapView::hitTestIncludesItsBounds()
{
    QFETCH(QPointF, offset);
    const QPointF planet = gameToMap(1000, 2000);
    QTEST(withinReach(planet, planet + offset), "hit");
}

namespace {

// A small data area: race 3 and hull 12 named, planet 7 with a starbase.
PlanData smallGame()
{
    // Only the slots set below carry names. Every other slot keeps its default, which the name
    // tests below use to reach names that lie outside their tables.
    PlanData d;
    // Race slot 0 is the name given to unowned planets: planet 9 below has owner 0 and its line
    // shows Unknown.
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    d.RaceShortName[3] = fixedWidth(QStringLiteral("Corvids"), 20);
    d.RaceShortName[5] = fixedWidth(QStringLiteral("Ashen"), 20);
    // Names are padded with fixedWidth to the table's field width, 20 here and 30 for hulls, just
    // as the data files hold them.
    d.PlanetName[7] = fixedWidth(QStringLiteral("Talmor"), 20);
    d.PlanetName[9] = fixedWidth(QStringLiteral("Ebb"), 20);
    // This flag is what makes planet 7's info line end in Starbase.
    d.PlanetIndex[7][1] = 1;
    d.HullName[12] = fixedWidth(QStringLiteral("Lancer Frigate"), 30);
    return d;
}

// Coordinates and owner are narrowed to qint16, so callers must pass values that fit in a word.
PlanetPositionRecord planetAt(int x, int y, int owner)
{
    PlanetPositionRecord p;
    p.X = static_cast<qint16>(x);
    p.Y = static_cast<qint16>(y);
    p.Owner = static_cast<qint16>(owner);
    return p;
}

// The four words of a ship entry are, in order, owner, hull, x and y; the window tests read owner
// from [0] and position from [2] and [3].
void putShip(PlanData& d, int i, int owner, int hull, int x, int y)
{
    d.ShipIndex[static_cast<size_t>(i)] = {static_cast<qint16>(owner), static_cast<qint16>(hull),
                                           static_cast<qint16>(x), static_cast<qint16>(y)};
}

} // namespace

// Planets are listed before ships, each with padded fixed-width fields, and only objects within 25
// units on both axes of the click appear.
void TestMapView::infoLinesAreExactPlanetsFirst()
{
    PlanData d = smallGame();
    PlanetPositions planets;
    // Record k is planet k + 1. Filling all 500 slots with owner-0 planets at game (0, 0) puts
    // them far from the click, which keeps them off the list.
    planets.records.assign(500, planetAt(0, 0, 0));
    planets.records[6] = planetAt(1000, 2000, 3);    // planet 7
    // Planet 9 is 20 units off on both axes, inside the reach of 25.
    planets.records[8] = planetAt(1020, 1980, 0);    // planet 9, 20 units off
    // Planet 10 is 26 units off in x and is left out, even though its owner is named.
    planets.records[9] = planetAt(1026, 2000, 5);    // planet 10, 26 units off
    putShip(d, 2, 5, 12, 1000, 2000);                // on planet 7
    // A ship with owner 0 is an empty slot and is skipped even when it lies right on the click.
    putShip(d, 3, 0, 12, 1000, 2000);                // an empty slot: never listed
    // 26 units off in game y means 26 units off in map y as well, so this ship is left out.
    putShip(d, 4, 3, 12, 1000, 2026);                // 26 units off

    const QStringList lines = infoLinesAt(gameToMap(1000, 2000), planets, d);
    const QStringList expected = {
        QStringLiteral("Planet#    7 Talmor              1000, 2000 Corvids             Starbase"),
        QStringLiteral("Planet#    9 Ebb                 1020, 1980 Unknown             "),
        QStringLiteral("Ship #   2 Lancer Frigate                 1000, 2000 Ashen               "),
    };
    // The comparison is exact, so a change to any field width or to the order of lines fails it.
    QCOMPARE(lines, expected);
}

// A hull or owner number outside its name table, or one without a name, shows as the number padded
// to the field's width, or as blanks when the slot's name is blank.
void TestMapView::namesOutsideTheirTablesShowTheNumber()
{
    PlanData d = smallGame();
    putShip(d, 1, 13, 151, -5, 7);
    // Slot 500 is the last ship, and its coordinates are the two ends of a 16-bit word.
    putShip(d, 500, 2, -1, 32767, -32768);
    QCOMPARE(shipInfoLine(1, d),
             QStringLiteral("Ship #   1 151                            -5, 7 13                  "));
    // Owner 2 has no name in smallGame, so its field is twenty blanks.
    QCOMPARE(shipInfoLine(500, d), QStringLiteral("Ship # 500 -1                             32767, -32768 ")
                                       + QString(20, QLatin1Char(' ')));
    // A negative owner also shows as its number, -7.
    QCOMPARE(planetInfoLine(9, planetAt(1, 2, -7), d),
             QStringLiteral("Planet#    9 Ebb                 1, 2 -7                  "));
}

// A whole XYPLAN.HST is 500 records of 6 bytes, 3000 bytes in all.
void TestMapView::planetPositionsReadWholeShortOrMissing()
{
    GameFixture game;
    const QByteArray full = game.bytes(HostFile::XYPlan);
    QCOMPARE(full.size(), 3000);

    PlanetPositions all = readPlanetPositions(game.dir());
    QVERIFY(all.ok());
    QCOMPARE(all.records.size(), size_t(500));
    // Record n starts at position(n), so record 500 starts 6 bytes before the end of the file.
    const auto last = PlanetPositionRecord::decode(full.mid(PlanetPositionRecord::position(500), 6));
    QCOMPARE(all.records[499].X, last.X);
    QCOMPARE(all.records[499].Y, last.Y);

    // Ending in the middle of planet 101: only the first 100 are planets.
    game.setBytes(HostFile::XYPlan, full.left(6 * 100 + 3));
    // 6 * 100 + 3 bytes hold 100 whole records plus half of record 101. The half record is
    // dropped, and the error names the file.
    PlanetPositions part = readPlanetPositions(game.dir());
    QCOMPARE(part.records.size(), size_t(100));
    QVERIFY(part.error.contains(QStringLiteral("XYPLAN.HST")));

    // With the file removed, no records are returned, but the error still names XYPLAN.HST.
    QVERIFY(QFile::remove(game.path(HostFile::XYPlan)));
    PlanetPositions none = readPlanetPositions(game.dir());
    QVERIFY(none.records.empty());
    QVERIFY(none.error.contains(QStringLiteral("XYPLAN.HST")));
}

// This form of drawMapLayer takes the ships by pointer: with nullptr no ships are drawn, and with
// the table they are drawn after the planets.
void TestMapView::dotsAreClippedAndDrawnInNumberOrder()
{
    // One map unit per pixel: map square (0, 0)-(100, 100) on 100 x 100 pixels.
    QImage layer(100, 100, QImage::Format_RGB32);
    const QRectF square(0, 0, 100, 100);
    // Planets are drawn in number order, so planet 2's green dot at the same point covers planet
    // 1's red one.
    std::vector<PlanetPositionRecord> planets = {
        planetAt(50, 4000 - 50, 3),        // owned, then covered by planet 2
        planetAt(50, 4000 - 50, 0),
        planetAt(0, 4000 - 0, 1),          // on the corner: a quarter shows
        planetAt(99, 4000 - 99, 0),        // at the far edge: 3 x 3 show
        planetAt(-32768, -32768, 2),       // far off the map
        planetAt(32767, 32767, 2),
    };
    ShipTable ships{};
    // Ship 500 is at game (20, 3930), which maps to (20, 70).
    ships[500] = {1, 1, 20, 4000 - 70};

    auto colourAt = [&](int x, int y) { return layer.pixel(x, y) & 0xFFFFFF; };
    // Each dot covers 4 x 4 pixels, from two left of and above its point to one right of and below
    // it: 48 to 51 around 50.
    drawMapLayer(layer, square, planets, nullptr);
    QCOMPARE(colourAt(48, 48), 0x00FF00u);   // the 4 x 4 dot around (50, 50)
    QCOMPARE(colourAt(51, 51), 0x00FF00u);
    QCOMPARE(colourAt(47, 50), 0u);
    QCOMPARE(colourAt(52, 50), 0u);
    QCOMPARE(colourAt(0, 0), 0xFF0000u);
    QCOMPARE(colourAt(1, 1), 0xFF0000u);
    QCOMPARE(colourAt(2, 2), 0u);
    QCOMPARE(colourAt(99, 99), 0x00FF00u);
    QCOMPARE(colourAt(20, 70), 0u);          // ships not drawn

    // The second drawing is made into the same image, so the count below also depends on this call
    // producing the whole picture again.
    drawMapLayer(layer, square, planets, &ships);
    QCOMPARE(colourAt(20, 70), 0xFFFFFFu);
    QCOMPARE(colourAt(50, 50), 0x00FF00u);
    // Ship slot 1 to 499 are empty, at game (0, 0): map (0, 4000), off the square.
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            lit += colourAt(x, y) != 0;
    QCOMPARE(lit, 16 + 4 + 9 + 16);   // centre, corner quarter, edge 3 x 3, ship
}

QTEST_GUILESS_MAIN(TestMapView)
#include "test_map_view.moc"
