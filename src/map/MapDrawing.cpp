#include "map/MapDrawing.h"

#include <QPainter>

namespace orvanel {

namespace {

// Puts one dot, centred on the map point; dots wholly outside the area are
// skipped before any pixel arithmetic could grow large.
void dot(QPainter& painter, const QRectF& bounds, const QRectF& square, const QSizeF& area, QPointF mapPoint,
         const QColor& colour)
{
    if (!bounds.contains(mapPoint))
        return;
    const QPointF p = mapToPixel(square, area, mapPoint);
    painter.fillRect(QRect(qRound(p.x()) - DotWidth / 2, qRound(p.y()) - DotWidth / 2, DotWidth, DotWidth),
                     colour);
}

} // namespace

void drawMapLayer(QPainter& painter, const QSize& area, const QRectF& square,
                  const std::vector<PlanetPositionRecord>& planets, const ShipTable* ships)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), area), MapBackground);
    if (area.isEmpty() || square.isEmpty()) {
        painter.restore();
        return;
    }
    // The visible square widened by a dot's half width in map units, so a
    // dot whose centre lies just outside still shows its visible part.
    const QSizeF areaF(area);
    const double mx = DotWidth * square.width() / areaF.width();
    const double my = DotWidth * square.height() / areaF.height();
    const QRectF bounds = square.adjusted(-mx, -my, mx, my);

    for (const PlanetPositionRecord& p : planets)
        dot(painter, bounds, square, areaF, gameToMap(p.X, p.Y), p.Owner > 0 ? OwnedPlanetColour : FreePlanetColour);
    if (ships) {
        for (size_t i = 1; i < ships->size(); ++i)
            dot(painter, bounds, square, areaF, gameToMap((*ships)[i][2], (*ships)[i][3]), ShipColour);
    }
    painter.restore();
}

void drawMarkCircles(QPainter& painter, const QSize& area, const QRectF& square, QPointF mark)
{
    if (area.isEmpty() || square.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(MarkColour, MarkLineWidth));
    painter.setBrush(Qt::NoBrush);
    const QSizeF areaF(area);
    const QPointF centre = mapToPixel(square, areaF, mark);
    // Far off the area the circles cannot show; skip them rather than hand
    // the painter enormous coordinates.
    const double limit = 4.0 * (areaF.width() + areaF.height());
    if (qAbs(centre.x()) < limit && qAbs(centre.y()) < limit) {
        for (double r : MarkRadii)
            painter.drawEllipse(centre, r * areaF.width() / square.width(), r * areaF.height() / square.height());
    }
    painter.restore();
}

} // namespace orvanel
