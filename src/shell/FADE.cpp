/*
 * Computes and paints the blue-to-black window background as 64 horizontal bands, and rates the
 * contrast between two colours by their relative luminance.
 */
#include "shell/FADE.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QWidget>

namespace orvanel {

QVector<GradientBand> gradientBands(int width, int height)
{
    QVector<GradientBand> bands;
    bands.reserve(64);
    // Below 63 rows this is 0, which leaves every blue band empty and puts the black band at the
    // top.
    const int bandHeight = height / 63;
    int top = 0;
    int blue = 255;
    // At height 200, the 63 bands of 3 rows cover 189 rows with blue falling from 255 to 7, and
    // the 66-row black band covers the 11 rows left.
    for (int i = 0; i < 63; ++i) {
        bands.push_back({QRect(0, top, width, bandHeight), QColor(0, 0, blue)});
        blue -= 4;
        top += bandHeight;
    }
    // The rows the division left over: black from the last band's bottom on.
    bands.push_back({QRect(0, top, width, bandHeight + 63), QColor(0, 0, 0)});
    return bands;
}

namespace {

double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 terms keep the ratio finite: white on black gives 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionColour()
{
    return QColor(Qt::white);
}

QColor chosenCaptionColour()
{
    return QColor(Qt::yellow);
}

void PaintGradient(QWidget* window, QPainter& painter)
{
    painter.save();
    // Empty rects are skipped, such as the zero-height bands of a short window.
    for (const GradientBand& band : gradientBands(window->width(), window->height()))
        if (!band.rect.isEmpty())
            painter.fillRect(band.rect, band.colour);
    painter.restore();
}

void PaintGradient(QWidget* window)
{
    QPainter painter(window);
    PaintGradient(window, painter);
}

} // namespace orvanel
