#include "shell/FADE.h"

#include <QPainter>
#include <QWidget>

namespace orvanel {

QVector<GradientBand> gradientBands(int width, int height)
{
    QVector<GradientBand> bands;
    bands.reserve(64);
    const int bandHeight = height / 63;
    int top = 0;
    int blue = 255;
    for (int i = 0; i < 63; ++i) {
        bands.push_back({QRect(0, top, width, bandHeight), QColor(0, 0, blue)});
        blue -= 4;
        top += bandHeight;
    }
    // The rows the division left over: black from the last band's bottom on.
    bands.push_back({QRect(0, top, width, bandHeight + 63), QColor(0, 0, 0)});
    return bands;
}

void PaintGradient(QWidget* window, QPainter& painter)
{
    painter.save();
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
