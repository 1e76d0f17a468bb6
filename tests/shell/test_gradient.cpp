// The gradient background: band arithmetic and what lands on a window.
#include "shell/FADE.h"
#include "shell/Widgets.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace orvanel;

class TestGradient : public QObject {
    Q_OBJECT
private slots:
    void bandsForHeight_data();
    void bandsForHeight();
    void bandColoursRunFrom255DownBy4();
    void captionsKeepTheirContrastOnEveryBand();
    void paintingLeavesThePainterAsFound();
    void windowShowsBandsAndRepaintsOnResize();
};

void TestGradient::bandsForHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<int>("blackTop");
    QTest::addColumn<int>("blackBottom");   // exclusive
    // Band height is height / 63 in whole numbers: 62 / 63 is 0, so every blue band is empty and
    // the black band alone covers rows 0 to 62.
    QTest::newRow("below one band per row") << 62 << 0 << 0 << 63;
    QTest::newRow("zero height") << 0 << 0 << 0 << 63;
    // The black band starts at 63 times the band height and is 63 plus the band height tall, so
    // its end is 64 * band + 63, which always reaches height.
    QTest::newRow("exactly 63") << 63 << 1 << 63 << 127;
    QTest::newRow("630: bands of 10") << 630 << 10 << 630 << 703;
    // 700 / 63 is 11, so the blue bands fill rows 0 to 692 and black runs from 693 to 767.
    QTest::newRow("700: bands of 11") << 700 << 11 << 693 << 767;
    // 1000 / 63 is 15, giving black from 945 to 945 + 15 + 63 = 1023.
    QTest::newRow("1000") << 1000 << 15 << 945 << 1023;
}

void TestGradient::bandsForHeight()
{
    QFETCH(int, height);
    QFETCH(int, bandHeight);
    QFETCH(int, blackTop);
    QFETCH(int, blackBottom);
    const QVector<GradientBand> bands = gradientBands(320, height);
    // 63 blue bands and then one black band.
    QCOMPARE(bands.size(), 64);
    for (int i = 0; i < 63; ++i) {
        QCOMPARE(bands[i].rect.top(), i * bandHeight);
        QCOMPARE(bands[i].rect.height(), bandHeight);
        QCOMPARE(bands[i].rect.left(), 0);
        QCOMPARE(bands[i].rect.width(), 320);
    }
    const GradientBand& black = bands.last();
    QCOMPARE(black.colour, QColor(0, 0, 0));
    QCOMPARE(black.rect.top(), blackTop);
    QCOMPARE(black.rect.top() + black.rect.height(), blackBottom);
    // Nothing is left unpainted below the bands.
    QVERIFY(blackBottom >= height);
}

void TestGradient::bandColoursRunFrom255DownBy4()
{
    const QVector<GradientBand> bands = gradientBands(10, 630);
    QCOMPARE(bands.first().colour, QColor(0, 0, 255));
    // The last blue band, index 62, is 255 - 4 * 62 = 7.
    QCOMPARE(bands[62].colour, QColor(0, 0, 7));
    for (int i = 0; i < 63; ++i)
        QCOMPARE(bands[i].colour, QColor(0, 0, 255 - 4 * i));
}

// Black, once the chosen caption's colour, is lost on the lower bands; the
// caption colours read on all of them.
void TestGradient::captionsKeepTheirContrastOnEveryBand()
{
    // Known values pin down the ratio itself: black on white is the maximum of 21 and a colour on
    // itself is 1.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::blue, Qt::blue), 1.0);
    QVERIFY(contrastRatio(Qt::black, QColor(0, 0, 7)) < 1.1);
    for (const GradientBand& band : gradientBands(10, 640)) {
        // 4.5 is the WCAG minimum contrast for normal text; both caption colours must reach it on
        // every band, including the near black ones.
        QVERIFY2(contrastRatio(captionColour(), band.colour) >= 4.5, qPrintable(band.colour.name()));
        QVERIFY2(contrastRatio(chosenCaptionColour(), band.colour) >= 4.5, qPrintable(band.colour.name()));
    }
    // The chosen caption must still look different from an ordinary one.
    QVERIFY(chosenCaptionColour() != captionColour());
}

void TestGradient::paintingLeavesThePainterAsFound()
{
    QWidget window;
    window.resize(200, 300);
    QImage image(200, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(15, 15);   // a window working in its own units
    painter.setBrush(Qt::red);
    // The transform and brush are taken before painting, so anything PaintGradient changes and
    // does not restore shows up.
    const QTransform before = painter.transform();
    PaintGradient(&window, painter);
    QCOMPARE(painter.transform(), before);
    QCOMPARE(painter.brush().color(), QColor(Qt::red));
}

void TestGradient::windowShowsBandsAndRepaintsOnResize()
{
    GradientWidget window;
    window.resize(200, 630);
    QImage image = window.grab().toImage();
    // At 630 high the bands are 10 rows tall: rows 0 to 9 are 255, row 10 starts the next band at
    // 251, and the bottom row 629 lies in band 62 at 7.
    QCOMPARE(image.pixelColor(5, 0), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(5, 9), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(5, 10), QColor(0, 0, 251));
    QCOMPARE(image.pixelColor(199, 629), QColor(0, 0, 7));

    window.resize(200, 700);
    image = window.grab().toImage();
    // At 700 high the bands are 11 rows tall, so row 10 is still 255; seeing it proves the resize
    // repainted with the new band height.
    QCOMPARE(image.pixelColor(5, 10), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(5, 11), QColor(0, 0, 251));
    QCOMPARE(image.pixelColor(5, 692), QColor(0, 0, 7));
    // Rows 693 to 699 lie below the 63 blue bands and are painted black.
    QCOMPARE(image.pixelColor(5, 693), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(5, 699), QColor(0, 0, 0));
}

QTEST_MAIN(TestGradient)
#include "test_gradient.moc"
