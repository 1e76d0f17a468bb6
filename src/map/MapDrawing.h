#pragma once
// Drawing the star map: takes the surface and what to draw, nothing else.

#include "map/MapView.h"

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace orvanel {

using ShipTable = decltype(PlanData::ShipIndex);

inline const QColor MapBackground{0, 0, 0};
inline const QColor OwnedPlanetColour{255, 0, 0};
inline const QColor FreePlanetColour{0, 255, 0};
inline const QColor ShipColour{255, 255, 255};
inline const QColor MarkColour{255, 0, 0};

inline constexpr int DotWidth = 4;        // pixels
inline constexpr int MarkLineWidth = 2;   // pixels
inline constexpr double MarkRadii[] = {5, 25, 40};  // map units

// Draws the persistent layer of the map: wipes the image black, then puts a
// dot for every planet in number order (red when owned, green otherwise)
// and, when `ships` is given, a white dot for every ship slot of the table
// (an empty slot sits at game (0, 0), off the usual map). The visible square
// is stretched over the whole image, which is kept in 32-bit RGB.
void drawMapLayer(QImage& layer, const QRectF& square, const std::vector<PlanetPositionRecord>& planets,
                  const ShipTable* ships);

// The mark: three red circles of 5, 25 and 40 map units around `mark`. The
// map units are stretched with the square, so on a wide area the circles
// come out as ellipses that match the reach of a click.
void drawMarkCircles(QPainter& painter, const QSize& area, const QRectF& square, QPointF mark);

} // namespace orvanel
