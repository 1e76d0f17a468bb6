#pragma once
// FADE: the blue gradient background that most windows paint: 63 horizontal
// bands darkening from blue 255 by 4 per band, and black below the last band.

#include <QColor>
#include <QRect>
#include <QVector>

class QPainter;
class QWidget;

namespace orvanel {

struct GradientBand {
    QRect rect;
    QColor colour;
};

// The 64 rectangles (63 blue bands and the black one) for a client area of
// the given size in pixels. Bands are whole(height / 63) pixels high; the black
// rectangle runs from the last band's bottom 63 pixels further down.
QVector<GradientBand> gradientBands(int width, int height);

// Paints the gradient on `window` with `painter` (from the window's paint
// event); the painter's state is left as it was found.
void PaintGradient(QWidget* window, QPainter& painter);

// Paints the gradient on `window` from its paint event.
void PaintGradient(QWidget* window);

} // namespace orvanel
