#pragma once
// Drawing the star map: takes the surface and what to draw, nothing else.

#include "game/StarMap.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <optional>

class QPainter;

namespace orvanel {

using ShipTable = decltype(PlanData::ShipIndex);

inline const QColor MapBackground{0, 0, 0};
// The strips beside the visible square: the map goes on there, a shade lighter.
inline const QColor MapBesideSquare{18, 18, 30};
inline const QColor OwnedPlanetColour{255, 0, 0};
inline const QColor FreePlanetColour{0, 255, 0};
inline const QColor ShipColour{255, 255, 255};
inline const QColor MarkColour{255, 0, 0};
inline const QColor MinefieldColour{255, 170, 0};
inline const QColor WebMinefieldColour{255, 110, 220};
inline const QColor StormColour{120, 150, 255};
inline const QColor PlanetNameColour{200, 200, 200};
inline const QColor ShownObjectColour{255, 255, 0};

inline constexpr int DotWidth = 4;        // pixels
inline constexpr int MarkLineWidth = 2;   // pixels
inline constexpr double MarkRadii[] = {5, 25, 40};  // map units
inline constexpr double ShownObjectRadius = 9;      // pixels
// Colour by Race: each race's planets and ships in a colour of its own,
// none of them the green of the planets nobody owns. Races past the table
// are drawn grey.
inline const QColor RaceColours[] = {
    {255, 70, 70},   {255, 160, 0},  {255, 255, 0},   {0, 200, 255},  {70, 110, 255}, {200, 90, 255},
    {255, 120, 200}, {0, 160, 160},  {190, 140, 90},  {230, 230, 230}, {150, 150, 255},
};
inline const QColor OtherRaceColour{128, 128, 128};
QColor raceColour(qint64 race);

// Planet names are drawn once a hundred light-years take this many pixels,
// where the planets of a usual game stand far enough apart for them.
inline constexpr double PlanetNamesScale = 0.9;     // pixels per map unit

// The optional layers, each off until its box is ticked.
struct MapLayers {
    bool minefields = false;
    bool storms = false;
    bool planetNames = false;
    bool raceColours = false;   // Colour by Race, in place of owned red and ships white
};

// All the map draws, as read at one moment.
struct MapScene {
    std::vector<PlanetPositionRecord> planets;
    std::optional<ShipTable> ships;          // none: the ships are not drawn
    MapLayers layers;
    RaceFilter filter;                       // whose planets and ships are drawn
    std::vector<MapCircle> minefields;       // read when their layer is on
    std::vector<MapCircle> storms;
    const std::array<QString, 501>* planetNames = nullptr;   // PlanetName, for the names layer
};

// Draws the persistent layer of the map: wipes the image black (the strips
// beside the visible square a shade lighter), then the storms and the
// minefields of their layers as circles, a dot for every planet in number
// order (red when owned, green otherwise), a white dot for every ship slot of
// the scene (an empty slot sits at game (0, 0), off the usual map), and, at
// high zoom, the planet names. With Colour by Race, owned planets and ships
// take their owner's colour; with a race filter, only that race's planets,
// ships and names are drawn. The visible square is the largest square the
// image holds, centred; the image is kept in 32-bit RGB.
// Whether the names layer draws names for a view of `square` on `area`:
// once a hundred light-years take PlanetNamesScale pixels.
bool planetNamesShown(const QRectF& square, const QSize& area);
// The longest side of a view on `area` at which names are drawn.
int planetNamesSide(const QSize& area);

void drawMapLayer(QImage& layer, const QRectF& square, const MapScene& scene);

// The mark: three red circles of 5, 25 and 40 map units around `mark`.
void drawMarkCircles(QPainter& painter, const QSize& area, const QRectF& square, QPointF mark);

// The ring around the object the main window shows.
void drawShownObjectRing(QPainter& painter, const QSize& area, const QRectF& square, QPointF at);

} // namespace orvanel
