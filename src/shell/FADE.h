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

// The contrast ratio of two colours by their relative luminance, from 1 (the
// same) to 21 (black on white); text reads well from 4.5 up.
double contrastRatio(const QColor& a, const QColor& b);

// The text colour of a caption on the gradient, and of the chosen one of a set
// of captions: both keep their contrast on every band, the black one included.
QColor captionColour();
QColor chosenCaptionColour();

// Paints the gradient on `window` with `painter` (from the window's paint
// event); the painter's state is left as it was found.
void PaintGradient(QWidget* window, QPainter& painter);

// Paints the gradient on `window` from its paint event.
void PaintGradient(QWidget* window);

} // namespace orvanel
