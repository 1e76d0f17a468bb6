#include "map/MapDrawing.h"

#include <QPainter>

#include <algorithm>

namespace orvanel {

namespace {

// Puts the dots straight into the image's pixels, in the order given: a
// thousand small squares cost a fraction of what as many painter calls do,
// which keeps a full redraw close to the cost of wiping the image.
class Dots {
public:
    Dots(QImage& layer, const QRectF& square)
        : bits_(layer.bits()), stride_(layer.bytesPerLine()), width_(layer.width()), height_(layer.height()),
          left_(square.left()), top_(square.top()),
          sx_(layer.width() / square.width()), sy_(layer.height() / square.height())
    {
        // The visible square widened by a dot's width in map units, so a dot
        // whose centre lies just outside still shows its visible part; dots
        // further out are skipped before any pixel arithmetic could grow large.
        bounds_ = square.adjusted(-DotWidth / sx_, -DotWidth / sy_, DotWidth / sx_, DotWidth / sy_);
    }

    void put(QPointF mapPoint, QRgb rgb)
    {
        if (!bounds_.contains(mapPoint))
            return;
        const int x0 = qRound((mapPoint.x() - left_) * sx_) - DotWidth / 2;
        const int y0 = qRound((mapPoint.y() - top_) * sy_) - DotWidth / 2;
        const int right = std::min(x0 + DotWidth, width_);
        const int bottom = std::min(y0 + DotWidth, height_);
        for (int y = std::max(y0, 0); y < bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits_ + y * stride_);
            for (int x = std::max(x0, 0); x < right; ++x)
                line[x] = rgb;
        }
    }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    double left_, top_, sx_, sy_;
    QRectF bounds_;
};

} // namespace

void drawMapLayer(QImage& layer, const QRectF& square, const std::vector<PlanetPositionRecord>& planets,
                  const ShipTable* ships)
{
    if (layer.format() != QImage::Format_RGB32)
        layer = layer.convertToFormat(QImage::Format_RGB32);
    layer.fill(MapBackground);
    if (layer.isNull() || square.isEmpty())
        return;
    Dots dots(layer, square);
    const QRgb owned = OwnedPlanetColour.rgb(), free = FreePlanetColour.rgb(), ship = ShipColour.rgb();
    for (const PlanetPositionRecord& p : planets)
        dots.put(gameToMap(p.X, p.Y), p.Owner > 0 ? owned : free);
    if (ships) {
        for (size_t i = 1; i < ships->size(); ++i)
            dots.put(gameToMap((*ships)[i][2], (*ships)[i][3]), ship);
    }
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
