// The star map's picture without a window: dots, circles and the strips
// beside the square, pixel by pixel.

#include "map/MapDrawing.h"
#include "support/GameFixture.h"

#include <QCryptographicHash>
#include <QtTest>

#include <cmath>
#include <utility>

using namespace orvanel;
using orvanel::test::planetAt;

class TestMapDrawing : public QObject {
    Q_OBJECT
private slots:
    void dotsAreClippedAndDrawnInNumberOrder();
    void dotsAndCirclesKeepTheirPixels_data();
    void dotsAndCirclesKeepTheirPixels();
    void layerCirclesAndStripsAreDrawn();
    void circlesCutByTheEdgeKeepTheirPixels_data();
    void circlesCutByTheEdgeKeepTheirPixels();
    void wipeFillsEveryPixelOnce_data();
    void wipeFillsEveryPixelOnce();
};

void TestMapDrawing::dotsAreClippedAndDrawnInNumberOrder()
{
    // One map unit per pixel: map square (0, 0)-(100, 100) on 100 x 100 pixels.
    QImage layer(100, 100, QImage::Format_RGB32);
    const QRectF square(0, 0, 100, 100);
    std::vector<PlanetPositionRecord> planets = {
        planetAt(50, 4000 - 50, 3),        // owned, then covered by planet 2
        planetAt(50, 4000 - 50, 0),
        planetAt(0, 4000 - 0, 1),          // on the corner: a quarter shows
        planetAt(99, 4000 - 99, 0),        // at the far edge: 3 x 3 show
        planetAt(-32768, -32768, 2),       // far off the map
        planetAt(32767, 32767, 2),
    };
    ShipTable ships{};
    ships[500] = {1, 1, 20, 4000 - 70};
    MapScene scene;
    scene.planets = planets;

    auto colourAt = [&](int x, int y) { return layer.pixel(x, y) & 0xFFFFFF; };
    drawMapLayer(layer, square, scene);
    QCOMPARE(colourAt(48, 48), 0x00FF00u);   // the 4 x 4 dot around (50, 50)
    QCOMPARE(colourAt(51, 51), 0x00FF00u);
    QCOMPARE(colourAt(47, 50), 0u);
    QCOMPARE(colourAt(52, 50), 0u);
    QCOMPARE(colourAt(0, 0), 0xFF0000u);
    QCOMPARE(colourAt(1, 1), 0xFF0000u);
    QCOMPARE(colourAt(2, 2), 0u);
    QCOMPARE(colourAt(99, 99), 0x00FF00u);
    QCOMPARE(colourAt(20, 70), 0u);          // ships not drawn

    scene.ships = ships;
    drawMapLayer(layer, square, scene);
    QCOMPARE(colourAt(20, 70), 0xFFFFFFu);
    QCOMPARE(colourAt(50, 50), 0x00FF00u);
    // Ship slot 1 to 499 are empty, at game (0, 0): map (0, 4000), off the square.
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            lit += colourAt(x, y) != 0;
    QCOMPARE(lit, 16 + 4 + 9 + 16);   // centre, corner quarter, edge 3 x 3, ship
}

void TestMapDrawing::dotsAndCirclesKeepTheirPixels_data()
{
    // Views at scales where dot corners and circle centres fall between
    // pixels, the strips beside and above the square, a pan far off the map.
    // The fingerprints are of the pictures as the map has always drawn them:
    // a dot, circle or strip a pixel off changes them.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("square");
    QTest::addColumn<QByteArray>("fingerprint");
    QTest::newRow("full view") << QSize(517, 329) << QRectF(950, 950, 2100, 2100)
                               << QByteArray("196e7f41473201b466dbb1249a9ccb8c055fdf34");
    QTest::newRow("side 300, centre between units") << QSize(517, 329) << QRectF(1723.37, 1961.5, 300, 300)
                                                    << QByteArray("295f855e6016a56ccf23bd58107a01ecf79697b8");
    QTest::newRow("tall, side 700") << QSize(329, 517) << QRectF(850.25, 2650.75, 700, 700)
                                    << QByteArray("4c0565252a0a8dc610e1a6d9e2c931c7d8ed9ecc");
    QTest::newRow("far off the map") << QSize(300, 200) << QRectF(-30050, 29950, 100, 100)
                                     << QByteArray("f617cc375bc99257f9ba1fd148ab98a11138787b");
}

void TestMapDrawing::dotsAndCirclesKeepTheirPixels()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, square);
    QFETCH(QByteArray, fingerprint);
    MapScene scene;
    scene.layers = MapLayers{true, true, false};
    ShipTable ships{};
    for (int i = 1; i <= 500; ++i) {
        // Spread over the galaxy and its edges, owned and not, and a few
        // right on each other.
        const int x = 400 + (i * 733) % 3200, y = 400 + (i * 1291) % 3200;
        scene.planets.push_back(planetAt(x, y, i % 3));
        ships[static_cast<size_t>(i)] = {1, 1, static_cast<qint16>(x + i % 7), static_cast<qint16>(y - i % 5)};
        if (i % 25 == 0)
            scene.minefields.push_back({gameToMap(x, y), double(10 + i % 140), i % 50 == 0});
        if (i % 60 == 0)
            scene.storms.push_back({gameToMap(y, x), double(50 + i % 300), false});
    }
    scene.ships = ships;
    QImage layer(size, QImage::Format_RGB32);
    drawMapLayer(layer, square, scene);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < layer.height(); ++y)
        hash.addData(QByteArrayView(layer.constScanLine(y), layer.width() * 4));
    QCOMPARE(hash.result().toHex(), fingerprint);
}

void TestMapDrawing::layerCirclesAndStripsAreDrawn()
{
    // The square (0, 0)-(100, 100) on 300 x 100 pixels: one pixel a unit, the
    // square in the middle third, the strips beside it a shade lighter.
    QImage layer(300, 100, QImage::Format_RGB32);
    const QRectF square(0, 0, 100, 100);
    MapScene scene;
    scene.storms = {MapCircle{QPointF(50, 50), 30, false}};
    scene.minefields = {MapCircle{QPointF(-50, 50), 20, false}, MapCircle{QPointF(50, 50), 10, true}};
    auto colourAt = [&](int x, int y) { return layer.pixel(x, y) & 0xFFFFFF; };

    drawMapLayer(layer, square, scene);   // the layers are off
    QCOMPARE(colourAt(150, 50), 0u);
    QCOMPARE(colourAt(10, 10), MapBesideSquare.rgb() & 0xFFFFFF);
    QCOMPARE(colourAt(290, 90), MapBesideSquare.rgb() & 0xFFFFFF);
    QCOMPARE(colourAt(180, 50), 0u);

    scene.layers = MapLayers{true, true, false};
    drawMapLayer(layer, square, scene);
    QCOMPARE(colourAt(180, 50), StormColour.rgb() & 0xFFFFFF);       // 30 east of the centre
    QCOMPARE(colourAt(150, 20), StormColour.rgb() & 0xFFFFFF);       // 30 north
    QCOMPARE(colourAt(160, 50), WebMinefieldColour.rgb() & 0xFFFFFF);
    QCOMPARE(colourAt(70, 50), MinefieldColour.rgb() & 0xFFFFFF);    // in the strip: the map goes on there
    QCOMPARE(colourAt(150, 50), 0u);                                  // circles, not discs
    // A storm holding the whole picture inside draws nothing; one far off neither.
    scene.storms = {MapCircle{QPointF(50, 50), 30000, false}, MapCircle{QPointF(-30000, 50), 10, false}};
    scene.minefields.clear();
    drawMapLayer(layer, square, scene);
    QCOMPARE(colourAt(180, 50), 0u);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            lit += colourAt(x, y) != 0;
    QCOMPARE(lit, 0);
}

void TestMapDrawing::circlesCutByTheEdgeKeepTheirPixels_data()
{
    // 120 x 80 pixels, the square (0, 0)-(80, 80) in the middle at one pixel
    // a unit: map x 0 lies at pixel 20.
    QTest::addColumn<QPointF>("centre");   // map units
    QTest::addColumn<double>("radius");
    QTest::newRow("wholly inside") << QPointF(40, 40) << 15.0;
    QTest::newRow("cut by the left edge") << QPointF(-30, 40) << 25.0;
    QTest::newRow("centre above the picture") << QPointF(40, -20) << 30.0;
    QTest::newRow("cut by the right and bottom edges") << QPointF(98, 78) << 5.0;
    QTest::newRow("an arc of one far larger than the picture") << QPointF(40, 300) << 290.0;
    QTest::newRow("an arc of one thousands of pixels wide") << QPointF(-1990, 2030) << 2800.0;
    QTest::newRow("holding the whole picture") << QPointF(40, 40) << 500.0;
    QTest::newRow("missing it") << QPointF(40, -200) << 50.0;
}

void TestMapDrawing::circlesCutByTheEdgeKeepTheirPixels()
{
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    const QRectF square(0, 0, 80, 80);
    MapScene scene;
    QImage expected(120, 80, QImage::Format_RGB32);
    drawMapLayer(expected, square, scene);
    // The circle as the map has always drawn it: the midpoint rule, each of
    // its points plotted where it falls inside the picture.
    const MapTransform transform(square, QSizeF(expected.size()));
    const QPointF at = transform.toPixel(centre);
    const int cx = qRound(at.x()), cy = qRound(at.y()), r = qRound(std::max(1.0, radius * transform.scale()));
    const QRgb colour = MinefieldColour.rgb();
    auto plot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < expected.width() && y < expected.height())
            expected.setPixel(x, y, colour);
    };
    for (int x = r, y = 0, err = 1 - r; x >= y;) {
        for (const auto& [dx, dy] : {std::pair{x, y}, std::pair{y, x}}) {
            plot(cx + dx, cy + dy);
            plot(cx - dx, cy + dy);
            plot(cx + dx, cy - dy);
            plot(cx - dx, cy - dy);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }

    scene.layers.minefields = true;
    scene.minefields = {MapCircle{centre, radius, false}};
    QImage drawn(expected.size(), QImage::Format_RGB32);
    drawMapLayer(drawn, square, scene);
    QCOMPARE(drawn, expected);
    // Drawn twice, the second time from the outline kept from the first.
    drawMapLayer(drawn, square, scene);
    QCOMPARE(drawn, expected);
}

void TestMapDrawing::wipeFillsEveryPixelOnce_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1, 1), QSize(2, 9), QSize(9, 2), QSize(13, 7), QSize(31, 33), QSize(517, 329),
                             QSize(329, 517), QSize(1003, 5)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void TestMapDrawing::wipeFillsEveryPixelOnce()
{
    // Every pixel is black inside the visible square and a shade lighter
    // beside it, whatever the widths of the runs: none is left as it was and
    // none of the strips spills into the square.
    QFETCH(QSize, size);
    const QRectF square(950, 950, 2100, 2100);
    QImage layer(size, QImage::Format_RGB32);
    layer.fill(0xff123456u);
    drawMapLayer(layer, square, MapScene{});
    const QRect inside = MapTransform(square, QSizeF(size)).squareInPixels().toRect();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb want = inside.contains(x, y) ? MapBackground.rgb() : MapBesideSquare.rgb();
            if (layer.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(layer.pixel(x, y), 8, 16)));
        }
    }
}

QTEST_GUILESS_MAIN(TestMapDrawing)
#include "test_map_drawing.moc"
