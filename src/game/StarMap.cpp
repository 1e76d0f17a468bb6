/*
 * Turns the game's host files into what a star map shows and reports. A MapView keeps a zoom and a
 * centre within the galaxy's square, and MapTransform maps that square to pixels and back. Planet
 * positions, minefield circles and storm circles are read through WholeRecords, which reads a run
 * of records at once and keeps only those held whole. Clicks and hovers are turned into map units
 * and tested against forEachFindable, whose order (planets, then owned ship slots) sets the order
 * of every info list. Centres set from outside are held within a signed 16-bit word.
 */
#include "game/StarMap.h"

#include "data/HostFiles.h"
#include "data/NumberEntry.h"
#include "data/Text.h"
#include "game/Minefields.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvanel {

namespace {

// A centre held within a host word, as a rounded one is.
double heldCoordinate(double value)
{
    // A NaN fails every comparison, so it lands here with values below the range. Values above
    // 32767 are capped: 40000.5 gives 32767. Nothing is rounded here.
    if (!(value >= -32768.0))   // also catches a NaN
        return -32768.0;
    return std::min(value, 32767.0);
}

} // namespace

QRectF MapView::visibleSquare() const
{
    // The square's corner lies `reach` units left of and above the centre, so the centre sits in
    // its middle.
    const int reach = FullSide / 2 - ZoomHalf;
    return QRectF(CenterX - reach, CenterY - reach, side(), side());
}

namespace {

// The side one step from `side`, `factor` times as long, to the nearest
// even number of units, within the sides a view takes.
int steppedSide(int side, double factor)
{
    // Halving, rounding and doubling gives an even side. For example, side 1000 with factor 0.8
    // gives 400, then 800; side 999 with factor 1 gives 499.5, which lround takes to 500, then
    // 1000.
    const int stepped = 2 * static_cast<int>(std::lround(side * factor / 2));
    return std::clamp(stepped, MapView::FullSide - MapView::MostZoom, MapView::FullSide - MapView::LeastZoom);
}

} // namespace

bool MapView::zoomIn()
{
    // Already at the closest zoom: the view is left untouched.
    if (ZoomAmount >= MostZoom)
        return false;
    // The new side is the old one divided by ZoomFactor. ZoomAmount is what FullSide exceeds it
    // by, and ZoomHalf must follow so visibleSquare stays in step.
    ZoomAmount = FullSide - steppedSide(side(), 1 / ZoomFactor);
    ZoomHalf = ZoomAmount / 2;
    return true;
}

bool MapView::zoomOut()
{
    const bool stepped = ZoomAmount > LeastZoom;
    if (stepped) {
        ZoomAmount = FullSide - steppedSide(side(), ZoomFactor);
        ZoomHalf = ZoomAmount / 2;
    }
    // This runs even when no step was taken, so a call at the least zoom returns false yet still
    // puts the centre back on FullCentre.
    if (ZoomAmount <= LeastZoom) {
        CenterX = FullCentre;
        CenterY = FullCentre;
    }
    return stepped;
}

bool MapView::wholeGalaxy()
{
    // Worked out before the fields are overwritten, so the result tells whether the view really
    // moved.
    const bool changed = ZoomAmount != LeastZoom || CenterX != FullCentre || CenterY != FullCentre;
    ZoomAmount = LeastZoom;
    ZoomHalf = LeastZoom / 2;
    CenterX = FullCentre;
    CenterY = FullCentre;
    return changed;
}

bool MapView::zoomAround(QPointF mapPoint, bool in)
{
    // Read before the zoom step changes the side; `k` below needs both sides.
    const double before = side();
    if (!(in ? zoomIn() : zoomOut()))
        return false;
    // zoomOut has already centred the full view, so the point is not kept in place.
    if (ZoomAmount <= LeastZoom)
        return true;   // the full view, centred as it opens
    // The point keeps its place when its offset from the centre shrinks or
    // grows with the side.
    const double k = side() / before;
    // For example, a centre at 1000, a point at 1200 and k = 0.8 give 1200 - 200 × 0.8 = 1040. The
    // point's offset shrinks from 200 to 160 along with the side, so it stays under the same
    // pixel.
    CenterX = heldCoordinate(mapPoint.x() + (CenterX - mapPoint.x()) * k);
    CenterY = heldCoordinate(mapPoint.y() + (CenterY - mapPoint.y()) * k);
    return true;
}

void MapView::panBy(QPointF mapDelta)
{
    // Panning keeps fractions; only centreOn and markAt round to whole units.
    CenterX = heldCoordinate(CenterX + mapDelta.x());
    CenterY = heldCoordinate(CenterY + mapDelta.y());
}

void MapView::centreOn(QPointF mapPoint)
{
    CenterX = roundedMapCoordinate(mapPoint.x());
    CenterY = roundedMapCoordinate(mapPoint.y());
}

void MapView::markAt(QPointF mapPoint)
{
    MarkX = roundedMapCoordinate(mapPoint.x());
    MarkY = roundedMapCoordinate(mapPoint.y());
    // centreOnMark acts only while this flag is exactly 1.
    MarkSet = 1;
}

void MapView::centreOnMark()
{
    if (MarkSet != 1)
        return;
    CenterX = MarkX;
    CenterY = MarkY;
}

QString scaleText(const MapView& view)
{
    return Str(view.side());
}

int roundedMapCoordinate(double value)
{
    // Rounds half to even (2.5 gives 2, 3.5 gives 4), then holds the result within a word before
    // the cast, so the cast cannot overflow.
    return static_cast<int>(heldCoordinate(roundHalfEven(value)));
}

MapTransform::MapTransform(const QRectF& square, const QSizeF& area)
    : corner_(square.topLeft()), side_(square.width())
{
    // The square fits the shorter side of the area. With an empty area or square, scale_ keeps its
    // initial value.
    const double across = std::min(area.width(), area.height());
    if (across > 0 && square.width() > 0)
        scale_ = across / square.width();
    // Centres the drawn square in the area. For example, an 800×600 area and a 4000-unit square
    // give scale 0.15, a 600-pixel square and offset (100, 0).
    offset_ = QPointF((area.width() - square.width() * scale_) / 2, (area.height() - square.width() * scale_) / 2);
}

QPointF MapTransform::toPixel(QPointF mapPoint) const
{
    return (mapPoint - corner_) * scale_ + offset_;
}

QPointF MapTransform::toMap(QPointF pixel) const
{
    // The exact inverse of toPixel.
    return (pixel - offset_) / scale_ + corner_;
}

QRectF MapTransform::squareInPixels() const
{
    return QRectF(offset_, QSizeF(side_ * scale_, side_ * scale_));
}

bool withinReach(QPointF object, QPointF click)
{
    // A square reach with inclusive edges, not a circle: a click exactly InfoReach away on both
    // axes still finds the object.
    return object.x() - InfoReach <= click.x() && click.x() <= object.x() + InfoReach
        && object.y() - InfoReach <= click.y() && click.y() <= object.y() + InfoReach;
}

namespace {

// Records 1 to `most` of a record type read in one go, and how many of them
// lie wholly inside the file. The map reads these at every drawing, so the
// fields are taken straight from the bytes read rather than record by record.
template <class R>
struct WholeRecords {
    // One read from record 1's position, long enough for `most` records. Integer division drops a
    // last record that is only partly held: size 10 with 25 bytes held gives 2.
    ReadResult read;
    int count = 0;

    WholeRecords(const QString& gameDir, int most, HostFile file = R::File)
        : read(readHostBytes(gameDir, file, R::position(1), qint64(R::Size) * most)),
          count(static_cast<int>(read.held / R::Size))
    {
    }
    // The offset of field `at` of record i in the bytes read.
    int offset(int i, int at) const { return static_cast<int>(R::position(i) - R::position(1)) + at; }
    // Offsets count from record 1's position, because the bytes read begin there.
    qint16 word(int i, int at) const { return getWord(read.bytes, offset(i, at)); }
    qint32 longWord(int i, int at) const { return getLong(read.bytes, offset(i, at)); }
};

constexpr int PlanetCount = 500;
constexpr int StormCount = 50;

} // namespace

PlanetPositions readPlanetPositions(const QString& gameDir, const PlanData& data)
{
    PlanetPositions out;
    // Kept in an optional so the XYPLAN.DAT read can replace it in place.
    std::optional<WholeRecords<PlanetPositionRecord>> r(std::in_place, gameDir, PlanetCount);
    QString error;
    // Only a game with no XYPLAN.HST at all reads XYPLAN.DAT: an XYPLAN.HST
    // that is there but cannot be read is told as it is.
    if (r->read.status == ReadStatus::Missing && hostFilePath(gameDir, HostFile::XYPlan).isEmpty()) {
        // With both files missing, `r` keeps the empty read, so no records follow and this message
        // becomes the error.
        if (hostFilePath(gameDir, HostFile::XYPlanDat).isEmpty()) {
            error = QStringLiteral("XYPLAN.HST and XYPLAN.DAT are both missing from the game directory.");
        } else {
            r.emplace(gameDir, PlanetCount, HostFile::XYPlanDat);
            out.file = HostFile::XYPlanDat;
        }
    }
    out.records.reserve(static_cast<size_t>(r->count));
    for (int i = 1; i <= r->count; ++i) {
        PlanetPositionRecord p;
        p.X = r->word(i, 0);
        p.Y = r->word(i, 2);
        // PlanetIndex is indexed by planet number, starting at 1, like the records.
        p.Owner = data.PlanetIndex[static_cast<size_t>(i)][0];
        out.records.push_back(p);
    }
    // The message about both files takes precedence over the read's own error.
    out.error = error.isEmpty() ? r->read.error : error;
    return out;
}

double minefieldRadius(qint32 units)
{
    // The radius is the whole part of the square root: 150 units gives 12. Zero or fewer units
    // give 0, which add() skips.
    return units > 0 ? std::floor(std::sqrt(static_cast<double>(units))) : 0.0;
}

MapCircles readMinefieldCircles(const QString& gameDir)
{
    const WholeRecords<MinefieldRecord> r(gameDir, MinefieldCount);
    MapCircles out;
    // Reads the position from words 0 and 2, the units from the long at 6, and the circle's flag
    // from word 10 being nonzero.
    const auto add = [&out](const QByteArray& record) {
        const double radius = minefieldRadius(getLong(record, 6));
        if (radius > 0)
            out.circles.push_back({gameToMap(getWord(record, 0), getWord(record, 2)), radius, getWord(record, 10) != 0});
    };
    for (int i = 1; i <= r.count; ++i)
        add(QByteArray::fromRawData(r.read.bytes.constData() + r.offset(i, 0), MinefieldRecord::Size));
    out.error = r.read.error;
    // Minefields past 500, when the host keeps them in EXTMINES.HST.
    const qint64 extra = extraMinefieldsFor(hostFileSize(gameDir, HostFile::ExtMines));
    if (extra > 0) {
        // EXTMINES.HST is read from its first byte, with no record offset.
        const ReadResult more = readHostBytes(gameDir, HostFile::ExtMines, 0, extra * MinefieldRecord::Size);
        // As in WholeRecords, only whole records are turned into circles.
        for (qint64 i = 0; i < more.held / MinefieldRecord::Size; ++i)
            add(QByteArray::fromRawData(more.bytes.constData() + i * MinefieldRecord::Size, MinefieldRecord::Size));
        // The first error found is the one reported.
        if (!more.ok() && out.error.isEmpty())
            out.error = more.error;
    }
    return out;
}

MapCircles readStormCircles(const QString& gameDir)
{
    const WholeRecords<IonStormRecord> r(gameDir, StormCount);
    MapCircles out;
    for (int i = 1; i <= r.count; ++i) {
        const qint16 radius = r.word(i, 4);
        // A storm is drawn only when both its radius word and word 6 are positive.
        if (radius > 0 && r.word(i, 6) > 0)
            out.circles.push_back({gameToMap(r.word(i, 0), r.word(i, 2)), double(radius), false});
    }
    out.error = r.read.error;
    return out;
}

namespace {

// The game position of record n of a file, when the file holds it whole.
template <class R>
std::optional<QPointF> recordPosition(const QString& gameDir, int n, int most)
{
    // Out-of-range numbers are refused before any file is read.
    if (n < 1 || n > most)
        return std::nullopt;
    R record;
    if (!readRecord(gameDir, n, record).ok())
        return std::nullopt;
    return gameToMap(record.X, record.Y);
}

} // namespace

std::optional<QPointF> objectPosition(const MapObject& object, const PlanetPositions& planets,
                                      const PlanData& data, const QString& gameDir)
{
    const int n = object.number;
    switch (object.kind) {
    case MapKind::Planet:
        // records[0] is planet 1, hence n - 1; ShipIndex below is indexed by n itself.
        if (n >= 1 && n <= static_cast<int>(planets.records.size())) {
            const PlanetPositionRecord& p = planets.records[static_cast<size_t>(n - 1)];
            return gameToMap(p.X, p.Y);
        }
        return std::nullopt;
    case MapKind::Ship:
        if (n >= 1 && n <= data.ShipCount) {
            const auto& s = data.ShipIndex[static_cast<size_t>(n)];
            return gameToMap(s[2], s[3]);
        }
        return std::nullopt;
    case MapKind::Storm:
        return recordPosition<IonStormRecord>(gameDir, n, StormCount);
    case MapKind::Marker:
        return recordPosition<MarkerRecord>(gameDir, n, MostMarkers);
    case MapKind::Minefield: {
        MinefieldRecord m;
        // The range check comes first, so readMinefield is only asked for numbers 1 to
        // LastMinefield.
        if (n < 1 || n > LastMinefield || !readMinefield(gameDir, n, m).ok())
            return std::nullopt;
        return gameToMap(m.X, m.Y);
    }
    }
    return std::nullopt;
}

namespace {

QString recordNumber(int i)
{
    // Pads to four characters (7 gives "   7"); longer numbers are not cut.
    return QString::number(i).rightJustified(4, QLatin1Char(' '));
}

template <std::size_t N>
QString column(const std::array<QString, N>& table, qint64 index, int width)
{
    return fixedWidth(nameOrNumber(table, index, width), width);
}

// The objects a click or the pointer can find, in the info list's order:
// planets in number order, then ship slots with an owner.
template <class Visit>
void forEachFindable(const PlanetPositions& planets, const PlanData& data, RaceFilter filter, Visit&& visit)
{
    for (size_t k = 0; k < planets.records.size(); ++k) {
        const PlanetPositionRecord& p = planets.records[k];
        // Planets are numbered k + 1. The filter is asked about the owner taken from PlanetIndex.
        if (filter.shows(p.Owner))
            visit(MapObject{MapKind::Planet, static_cast<int>(k) + 1}, gameToMap(p.X, p.Y));
    }
    for (int i = 1; i <= data.ShipCount; ++i) {
        const auto& ship = data.ShipIndex[static_cast<size_t>(i)];
        // Slot field 0 is the owner; slots owned by no one (0 or less) are never findable.
        if (ship[0] > 0 && filter.shows(ship[0]))
            visit(MapObject{MapKind::Ship, i}, gameToMap(ship[2], ship[3]));
    }
}

} // namespace

QString planetInfoLine(int i, const PlanetPositionRecord& planet, const PlanData& data)
{
    // The bound check keeps the PlanetIndex lookup within its 0 to 500 range.
    const bool starbase = i >= 0 && i <= 500 && data.PlanetIndex[static_cast<size_t>(i)][1] == 1;
    return QStringLiteral("Planet# ") + recordNumber(i) + QLatin1Char(' ')
         + column(data.PlanetName, i, 20) + plainNumber(planet.X) + QStringLiteral(", ")
         + plainNumber(planet.Y) + QLatin1Char(' ') + column(data.RaceShortName, planet.Owner, 20)
         + (starbase ? QStringLiteral("Starbase") : QString());
}

QString shipInfoLine(int i, const PlanData& data)
{
    const auto& ship = data.ShipIndex[static_cast<size_t>(i)];
    return QStringLiteral("Ship #") + recordNumber(i) + QLatin1Char(' ') + column(data.HullName, ship[1], 30)
         + QLatin1Char(' ') + plainNumber(ship[2]) + QStringLiteral(", ") + plainNumber(ship[3])
         + QLatin1Char(' ') + column(data.RaceShortName, ship[0], 20);
}

namespace {

InfoLine infoLine(const MapObject& o, const PlanetPositions& planets, const PlanData& data)
{
    // Every kind other than Planet is taken as a ship. This holds for the objects forEachFindable
    // visits, whose numbers are in range.
    return {o, o.kind == MapKind::Planet
                   ? planetInfoLine(o.number, planets.records[static_cast<size_t>(o.number - 1)], data)
                   : shipInfoLine(o.number, data)};
}

} // namespace

std::vector<InfoLine> infoLinesAt(QPointF click, const PlanetPositions& planets, const PlanData& data,
                                  RaceFilter filter)
{
    std::vector<InfoLine> lines;
    forEachFindable(planets, data, filter, [&](const MapObject& o, QPointF at) {
        if (withinReach(at, click))
            lines.push_back(infoLine(o, planets, data));
    });
    return lines;
}

std::vector<InfoLine> clickInfoLines(QPointF pixel, const MapTransform& transform, const PlanetPositions& planets,
                                     const PlanData& data, RaceFilter filter)
{
    const QPointF click = transform.toMap(pixel);
    // The nearest object is found within the hover reach in pixels, which can be wider than
    // InfoReach.
    const std::optional<MapObject> nearest = nearestObject(pixel, transform, planets, data, filter);
    std::vector<InfoLine> lines;
    forEachFindable(planets, data, filter, [&](const MapObject& o, QPointF at) {
        // The nearest object joins the list in its usual place even when outside InfoReach, and is
        // not listed twice.
        if (withinReach(at, click) || o == nearest)
            lines.push_back(infoLine(o, planets, data));
    });
    if (lines.empty())
        lines.push_back({MapObject{MapKind::Planet, 0}, nothingWithinLine(click, transform)});
    return lines;
}

QString nothingWithinLine(QPointF click, const MapTransform& transform)
{
    // The reach reported is the wider of InfoReach and the hover reach converted to map units. The
    // coordinates are rounded to whole units.
    const double reach = std::max(InfoReach, HoverReach / transform.scale());
    return QStringLiteral("Nothing within %1 of %2, %3")
        .arg(std::lround(reach))
        .arg(std::lround(click.x()))
        .arg(std::lround(4000.0 - click.y()));
}

std::optional<MapObject> nearestObject(QPointF pixel, const MapTransform& transform,
                                       const PlanetPositions& planets, const PlanData& data, RaceFilter filter)
{
    // Compared in map units, so no far-off object is turned into huge pixels.
    const double reach = HoverReach / transform.scale();
    const QPointF pointer = transform.toMap(pixel);
    std::optional<MapObject> nearest;
    // Squared distances are compared, so no square root is needed. For example, a hover reach of
    // 10 pixels at scale 0.5 is 20 units, so `best` starts at 400.
    double best = reach * reach;
    forEachFindable(planets, data, filter, [&](const MapObject& o, QPointF at) {
        const QPointF d = at - pointer;
        const double distance = QPointF::dotProduct(d, d);
        // Only a strictly closer object replaces the current one, so on a tie the earlier one
        // (planets before ships) wins. An object exactly at the reach is taken only while none has
        // been found.
        if (distance < best || (!nearest && distance <= best)) {
            best = distance;
            nearest = o;
        }
    });
    return nearest;
}

QString hoverText(const MapObject& object, const PlanetPositions& planets, const PlanData& data,
                  const QString& gameDir)
{
    const int n = object.number;
    qint64 owner = 0, x = 0, y = 0;
    QString title;
    // Out-of-range numbers fall through to the empty result below.
    if (object.kind == MapKind::Planet && n >= 1 && n <= static_cast<int>(planets.records.size())) {
        const PlanetPositionRecord& p = planets.records[static_cast<size_t>(n - 1)];
        owner = p.Owner;
        x = p.X;
        y = p.Y;
        title = QStringLiteral("Planet %1: %2").arg(n).arg(withoutTrailingBlanks(nameOrNumber(data.PlanetName, n)));
    } else if (object.kind == MapKind::Ship && n >= 1 && n <= data.ShipCount) {
        const auto& s = data.ShipIndex[static_cast<size_t>(n)];
        owner = s[0];
        x = s[2];
        y = s[3];
        const QString hull = withoutTrailingBlanks(nameOrNumber(data.HullName, s[1]));
        ShipRecord ship;
        // A ship whose record cannot be read, or whose name is blank, is titled by its hull alone.
        const bool named = readRecord(gameDir, n, ship).ok() && !withoutTrailingBlanks(ship.Name).isEmpty();
        title = named ? QStringLiteral("Ship %1: %2 (%3)").arg(n).arg(withoutTrailingBlanks(ship.Name), hull)
                      : QStringLiteral("Ship %1: %2").arg(n).arg(hull);
    } else {
        // Storms, markers, minefields and out-of-range numbers give no hover text.
        return QString();
    }
    return title + QStringLiteral("\nOwner: ") + withoutTrailingBlanks(nameOrNumber(data.RaceShortName, owner))
         + QStringLiteral("\nAt ") + plainNumber(x) + QStringLiteral(", ") + plainNumber(y);
}

} // namespace orvanel
