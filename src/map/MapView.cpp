/*
 * Keeps the star map's view arithmetic and builds the info list for a click. Zoom steps change
 * ZoomAmount and ZoomHalf together, and visibleSquare derives the square from them and the centre.
 * mapToPixel and pixelToMap convert through that square, each the inverse of the other.
 * readPlanetPositions rereads the planet records on every call. infoLinesAt tests each planet and
 * owned ship slot against a click with withinReach and formats each match with planetInfoLine or
 * shipInfoLine.
 */
#include "map/MapView.h"

#include "data/HostFiles.h"
#include "data/NumberEntry.h"
#include "data/Text.h"

#include <algorithm>

namespace orvanel {

QRectF MapView::visibleSquare() const
{
    // reach is half the side because ZoomHalf tracks ZoomAmount / 2: at zoom 0 it is 1050, so a
    // centre of 2000 gives a square from 950 with side 2100; at zoom 2000 it is 50, side 100.
    const int reach = FullSide / 2 - ZoomHalf;
    return QRectF(CenterX - reach, CenterY - reach, side(), side());
}

bool MapView::zoomIn()
{
    if (ZoomAmount >= MostZoom)
        return false;
    // ZoomHalf moves by half a step alongside ZoomAmount, which keeps reach at side / 2; changing
    // one without the other would shift the square off its centre.
    ZoomAmount += ZoomStep;
    ZoomHalf += ZoomStep / 2;
    return true;
}

bool MapView::zoomOut()
{
    if (ZoomAmount <= LeastZoom)
        return false;
    ZoomAmount -= ZoomStep;
    ZoomHalf -= ZoomStep / 2;
    return true;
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
    MarkSet = 1;
}

void MapView::centreOnMark()
{
    // Without a stored mark the centre is left alone, so the default MarkX and MarkY of 0 are
    // never used.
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
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0))   // also catches a NaN
        return -32768;
    // Values are clamped after rounding: 40000.4 gives 32767, and -1e9 gives -32768.
    return static_cast<int>(std::min(r, 32767.0));
}

QPointF mapToPixel(const QRectF& square, const QSizeF& area, QPointF mapPoint)
{
    // Each axis is stretched by its own factor: a 2100 square on an 840x700 area puts map x 950 at
    // pixel 0, with one map unit 0.4 pixel across and a third of a pixel down.
    return QPointF((mapPoint.x() - square.left()) * area.width() / square.width(),
                   (mapPoint.y() - square.top()) * area.height() / square.height());
}

QPointF pixelToMap(const QRectF& square, const QSizeF& area, QPointF pixel)
{
    return QPointF(square.left() + pixel.x() * square.width() / area.width(),
                   square.top() + pixel.y() * square.height() / area.height());
}

bool withinReach(QPointF object, QPointF click)
{
    return object.x() - InfoReach <= click.x() && click.x() <= object.x() + InfoReach
        && object.y() - InfoReach <= click.y() && click.y() <= object.y() + InfoReach;
}

PlanetPositions readPlanetPositions(const QString& gameDir)
{
    constexpr int planets = 500;
    PlanetPositions out;
    const ReadResult r = readHostBytes(gameDir, HostFile::XYPlan, 0,
                                       qint64(PlanetPositionRecord::Size) * planets);
    // whole is the number of records turned into planets: all 500, none for a missing file, or as
    // many as a short file holds whole.
    int whole = planets;
    if (r.status == ReadStatus::Missing) {
        whole = 0;
    } else if (r.status == ReadStatus::Short) {
        // Only the records that lie wholly inside the file are planets.
        const qint64 length = hostFileSize(gameDir, HostFile::XYPlan);
        // A file ten and a half records long yields 10, and the clamp keeps the count within 0 to
        // 500.
        whole = static_cast<int>(std::clamp<qint64>(length / PlanetPositionRecord::Size, 0, planets));
    }
    out.records.reserve(static_cast<size_t>(whole));
    // Every byte of a position record is a field, so the fields are taken
    // straight from the bytes read (the map reads the file at every redraw).
    for (int i = 1; i <= whole; ++i) {
        const int at = static_cast<int>(PlanetPositionRecord::position(i));
        PlanetPositionRecord p;
        p.X = getWord(r.bytes, at);
        p.Y = getWord(r.bytes, at + 2);
        p.Owner = getWord(r.bytes, at + 4);
        out.records.push_back(p);
    }
    // The read's error text is passed on alongside whatever records were taken.
    out.error = r.error;
    return out;
}

namespace {

QString recordNumber(int i)
{
    // The number is right-justified to four characters, so 7 becomes three blanks then 7.
    return QString::number(i).rightJustified(4, QLatin1Char(' '));
}

template <std::size_t N>
QString column(const std::array<QString, N>& table, qint64 index, int width)
{
    return fixedWidth(nameOrNumber(table, index, width), width);
}

} // namespace

QString planetInfoLine(int i, const PlanetPositionRecord& planet, const PlanData& data)
{
    // The 0 to 500 bound keeps the PlanetIndex lookup in range; slot [1] equal to 1 marks a
    // starbase.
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

QStringList infoLinesAt(QPointF click, const PlanetPositions& planets, const PlanData& data)
{
    QStringList lines;
    for (size_t k = 0; k < planets.records.size(); ++k) {
        const PlanetPositionRecord& p = planets.records[k];
        if (withinReach(gameToMap(p.X, p.Y), click))
            lines << planetInfoLine(static_cast<int>(k) + 1, p, data);
    }
    for (int i = 1; i <= data.ShipCount; ++i) {
        const auto& ship = data.ShipIndex[static_cast<size_t>(i)];
        // ship[0] is the owner; slots without an owner above 0 are skipped, since empty slots sit
        // at game (0, 0).
        if (ship[0] > 0 && withinReach(gameToMap(ship[2], ship[3]), click))
            lines << shipInfoLine(i, data);
    }
    return lines;
}

} // namespace orvanel
