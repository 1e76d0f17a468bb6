#pragma once
// The star map's view arithmetic and its reading of the map, free of widgets.
//
// Three coordinate systems meet here:
//  - game coordinates, as the host files store them (y grows northwards);
//  - map coordinates, the game's with y turned over: (x, 4000 - y), so that
//    north is up on the screen;
//  - pixels of the drawing area. The visible square of the map is drawn as
//    the largest square the area holds, centred in it, at one scale across
//    and down (a light-year is as long across as down); the strips beside it
//    show the map going on at the same scale.
//
// Every value is held in an int or a double, and every centre is held within
// a host word, so no coordinate a host file can hold (any 16-bit number) and
// no number of re-centrings, pans or zooms overflows; a point far outside
// the map is simply outside the picture.

#include "data/HostFiles.h"
#include "data/PlanData.h"
#include "data/Records.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvanel {

// The view of one open map: zoom, centre and the marked point.
struct MapView {
    static constexpr int FullSide = 2100;   // side of the visible square at zoom 0: the full view
    // One step of Zoom, Un-Zoom or the wheel makes the side this many times
    // shorter or longer: a step shows a change at a glance at every zoom.
    static constexpr double ZoomFactor = 1.25;
    static constexpr int MostZoom = 2000;   // side 100
    static constexpr int LeastZoom = 0;     // side 2100: Un-Zoom stops at the full view
    static constexpr double FullCentre = 2000;   // the centre of the full view, across and down

    int ZoomAmount = 0;   // how much shorter than FullSide the side is
    int ZoomHalf = 0;     // always ZoomAmount / 2
    double CenterX = FullCentre;   // centre of the view, map coordinates
    double CenterY = FullCentre;
    int MarkX = 0;        // the point marked with the left button
    int MarkY = 0;
    int MarkSet = 0;      // 1 once a point has been marked

    // Side of the visible square, in map units.
    int side() const { return FullSide - ZoomAmount; }
    // The visible square in map coordinates (top-left corner and side).
    QRectF visibleSquare() const;

    // One Zoom step: a side ZoomFactor times shorter (an even number of
    // units, so the square stays centred on whole units), down to 100.
    // False at the limit.
    bool zoomIn();
    // One Un-Zoom step: a side ZoomFactor times longer, up to the full view.
    // Reaching it (or being there) shows the whole of it, centred as the
    // window opens. False when the side was already the full one.
    bool zoomOut();
    // The whole galaxy at once: the full view, centred as the window opens.
    // False when that was already shown.
    bool wholeGalaxy();
    // One wheel step in or out, keeping `mapPoint` (the point under the
    // pointer) where it is in the picture; at the full view as zoomOut.
    bool zoomAround(QPointF mapPoint, bool in);
    // Moves the centre by `mapDelta` map units (a drag pans the other way).
    void panBy(QPointF mapDelta);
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

// Map points to pixels of a drawing area and back: the visible square as the
// largest square the area holds, centred in it (letterboxed).
class MapTransform {
public:
    MapTransform(const QRectF& square, const QSizeF& area);
    QPointF toPixel(QPointF mapPoint) const;
    QPointF toMap(QPointF pixel) const;
    // Pixels per map unit.
    double scale() const { return scale_; }
    // The visible square, in pixels of the area.
    QRectF squareInPixels() const;

private:
    QPointF corner_;   // the square's top-left corner, map coordinates
    QPointF offset_;   // where that corner lies in the area, pixels
    double side_ = 0;  // the square's side, map units
    double scale_ = 1;
};

// How far from an object (in map units, across and down) a click still
// lists it; the bounds are included.
inline constexpr double InfoReach = 25.0;

// True when a click at `click` lies within InfoReach of `object`, both in
// map coordinates.
bool withinReach(QPointF object, QPointF click);

// How far from the pointer (in pixels, straight line, bound included) an
// object still gets its name shown, at any zoom.
inline constexpr double HoverReach = 8.0;

// The planets as the map shows them, read at one moment.
struct PlanetPositions {
    // Planet i is records[i - 1]. Holds every record read whole: 500 when the
    // file is complete, fewer when it ends early or could not be read. X and
    // Y are the file's; Owner is the planet's owner as its PDATA.HST record
    // holds it, the owner the lists show (host programs leave the position
    // file's own owner word at 0).
    std::vector<PlanetPositionRecord> records;
    // The file the positions come from: XYPLAN.HST, or XYPLAN.DAT in a game
    // that keeps them only there.
    HostFile file = HostFile::XYPlan;
    // Empty when all 500 planets were read; otherwise why not.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads planets 1 to 500 afresh from XYPLAN.HST in `gameDir`, or from
// XYPLAN.DAT when the game holds no XYPLAN.HST, with each planet's owner
// from the planet index of `data`.
PlanetPositions readPlanetPositions(const QString& gameDir, const PlanData& data);

// A minefield or an ion storm as the map draws it: a circle, map coordinates.
struct MapCircle {
    QPointF centre;
    double radius = 0;
    bool web = false;   // a web minefield
};

// The circles of one layer as read at one moment, and why not all of them
// could be read (empty when they were).
struct MapCircles {
    std::vector<MapCircle> circles;
    QString error;
};

// The radius of a minefield of `units` mines: the game's square root of the
// mine count, whole light-years; none for an empty or negative count.
double minefieldRadius(qint32 units);

// Minefields 1 to 500 of MINES.HST and those past 500 of EXTMINES.HST (when
// the game has it) that hold mines, and the ion storms 1 to 50 of GREY.HST
// that exist (a voltage above 0: a dead storm keeps its last place and
// radius) with a radius above 0, as far as the files hold them whole.
MapCircles readMinefieldCircles(const QString& gameDir);
MapCircles readStormCircles(const QString& gameDir);

// An object of the game, by the main window's tab numbers and its record
// number from 1.
enum class MapKind { Planet = 0, Ship = 1, Storm = 2, Marker = 3, Minefield = 4 };
struct MapObject {
    MapKind kind = MapKind::Planet;
    int number = 0;
    friend bool operator==(const MapObject&, const MapObject&) = default;
};

// Where an object lies on the map: planets from `planets`, ships from the
// ship index, minefields, storms and markers read from their files in
// `gameDir`. Nothing for a number outside its kind or a record not there.
std::optional<QPointF> objectPosition(const MapObject& object, const PlanetPositions& planets,
                                      const PlanData& data, const QString& gameDir);

// One line of the info list and the object it names.
struct InfoLine {
    MapObject object;
    QString text;
};

// The info list line of planet i, of ship i.
QString planetInfoLine(int i, const PlanetPositionRecord& planet, const PlanData& data);
QString shipInfoLine(int i, const PlanData& data);

// The objects the map shows: every race's (0), or only those owned by one
// race (its number).
struct RaceFilter {
    int race = 0;
    bool shows(qint64 owner) const { return race == 0 || owner == race; }
};

// The info list for a click at `click` (map coordinates): every planet
// within reach, in number order, then every ship slot with an owner within
// reach, in number order; only the objects `filter` shows.
std::vector<InfoLine> infoLinesAt(QPointF click, const PlanetPositions& planets, const PlanData& data,
                                  RaceFilter filter = {});

// The planet or owned ship nearest `pixel` within HoverReach, through
// `transform`; on a tie the one the info list names first. Only the objects
// `filter` shows.
std::optional<MapObject> nearestObject(QPointF pixel, const MapTransform& transform,
                                       const PlanetPositions& planets, const PlanData& data,
                                       RaceFilter filter = {});

// The info list for a click at `pixel` of a drawing area seen through
// `transform`: what lies within InfoReach of the point and the object
// hovering there names, in the info list's order (so a click lists whatever
// the pointer names, at every zoom); when that is nothing, one line that
// says so, naming no object (its number 0).
std::vector<InfoLine> clickInfoLines(QPointF pixel, const MapTransform& transform, const PlanetPositions& planets,
                                     const PlanData& data, RaceFilter filter = {});

// The line of an empty click: "Nothing within N of X, Y", N the reach in
// light-years (InfoReach, or HoverReach's pixels at this scale when farther),
// X, Y the game position clicked.
QString nothingWithinLine(QPointF click, const MapTransform& transform);

// What hovering over a planet or ship shows: its number and name, its owner
// and its game coordinates, one to a line. A ship's name is read from
// SHIP.HST in `gameDir`; its hull names it when the name cannot be read.
QString hoverText(const MapObject& object, const PlanetPositions& planets, const PlanData& data,
                  const QString& gameDir);

} // namespace orvanel
