#pragma once
// The star map's view arithmetic and its reading of the map, free of widgets.
//
// Three coordinate systems meet here:
//  - game coordinates, as the host files store them (y grows northwards);
//  - map coordinates, the game's with y turned over: (x, 4000 - y), so that
//    north is up on the screen;
//  - pixels of the drawing area, onto which the visible square of the map is
//    stretched (the area is wider than high, so the square is stretched more
//    across than down).
//
// Every value is held in an int or a double, so no coordinate a host file can
// hold (any 16-bit number) and no number of re-centrings overflows; a point
// far outside the map is simply outside the visible square.

#include "data/PlanData.h"
#include "data/Records.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvanel {

// The view of one open map: zoom, centre and the marked point.
struct MapView {
    static constexpr int FullSide = 2100;   // side of the visible square at zoom 0
    static constexpr int ZoomStep = 100;
    static constexpr int MostZoom = 2000;   // side 100
    static constexpr int LeastZoom = -400;  // side 2500

    int ZoomAmount = 0;   // how much shorter than FullSide the side is
    int ZoomHalf = 0;     // always ZoomAmount / 2
    int CenterX = 2000;   // centre of the view, map coordinates
    int CenterY = 2000;
    int MarkX = 0;        // the point marked with the left button
    int MarkY = 0;
    int MarkSet = 0;      // 1 once a point has been marked

    // Side of the visible square, in map units.
    int side() const { return FullSide - ZoomAmount; }
    // The visible square in map coordinates (top-left corner and side).
    QRectF visibleSquare() const;

    // One Zoom step: a side 100 units shorter, down to 100. False at the limit.
    bool zoomIn();
    // One Un-Zoom step: a side 100 units longer, up to 2500. False at the limit.
    bool zoomOut();
    // Centres the view on a map point (a right click), rounded.
    void centreOn(QPointF mapPoint);
    // Stores the marked point (a left click), rounded.
    void markAt(QPointF mapPoint);
    // Centres the view on the stored mark, when there is one.
    void centreOnMark();
};

// The text of the scale box: the side, preceded by one blank (" 2100").
QString scaleText(const MapView& view);

// A map coordinate from a clicked point: nearest whole number, halves to the
// even neighbour, held within -32768..32767 so it always fits a host word.
int roundedMapCoordinate(double value);

// Where a game position lies on the map.
inline QPointF gameToMap(int x, int y) { return QPointF(x, 4000.0 - y); }

// Map point to pixel of a drawing area of the given size, and back.
QPointF mapToPixel(const QRectF& square, const QSizeF& area, QPointF mapPoint);
QPointF pixelToMap(const QRectF& square, const QSizeF& area, QPointF pixel);

// How far from an object (in map units, across and down) a click still
// lists it; the bounds are included.
inline constexpr double InfoReach = 25.0;

// True when a click at `click` lies within InfoReach of `object`, both in
// map coordinates.
bool withinReach(QPointF object, QPointF click);

// The planet positions of XYPLAN.HST as read at one moment.
struct PlanetPositions {
    // Planet i is records[i - 1]. Holds every record read whole: 500 when the
    // file is complete, fewer when it ends early or could not be read.
    std::vector<PlanetPositionRecord> records;
    // Empty when all 500 planets were read; otherwise why not.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads planets 1 to 500 from XYPLAN.HST in `gameDir`, afresh.
PlanetPositions readPlanetPositions(const QString& gameDir);

// The info list line of planet i, of ship i.
QString planetInfoLine(int i, const PlanetPositionRecord& planet, const PlanData& data);
QString shipInfoLine(int i, const PlanData& data);

// The info list for a click at `click` (map coordinates): every planet
// within reach, in number order, then every ship slot with an owner within
// reach, in number order.
QStringList infoLinesAt(QPointF click, const PlanetPositions& planets, const PlanData& data);

} // namespace orvanel
