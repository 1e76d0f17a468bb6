#include "map/MapDrawing.h"

#include "data/Text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace orvanel {

namespace {

// Writes straight into the image's pixels: a thousand small squares cost a
// fraction of what as many painter calls do, which keeps a full redraw close
// to the cost of wiping the image.
class Pixels {
public:
    Pixels(QImage& layer, const MapTransform& transform)
        : bits_(layer.bits()), stride_(layer.bytesPerLine()), width_(layer.width()), height_(layer.height()),
          transform_(transform)
    {
        // The whole image in map units, widened by a dot's width, so a dot
        // whose centre lies just outside still shows its visible part; dots
        // further out are skipped before any pixel arithmetic could grow large.
        const double margin = DotWidth / transform.scale();
        const QPointF topLeft = transform.toMap(QPointF(0, 0));
        const QPointF bottomRight = transform.toMap(QPointF(width_, height_));
        bounds_ = QRectF(topLeft, bottomRight).adjusted(-margin, -margin, margin, margin);
        left_ = bounds_.left();
        right_ = bounds_.right();
        top_ = bounds_.top();
        bottom_ = bounds_.bottom();
        // pixel = map * scale + origin, across and down
        scale_ = transform.scale();
        const QPointF origin = transform.toPixel(QPointF(0, 0));
        originX_ = origin.x() - DotWidth / 2.0;
        originY_ = origin.y() - DotWidth / 2.0;
    }

    // Fills the pixels of the rectangle from (x0, y0) to before (x1, y1),
    // clipped to the image.
    void fill(int x0, int y0, int x1, int y1, QRgb rgb)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width_);
        y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits_ + y * stride_);
            for (int x = x0; x < x1; ++x)
                line[x] = rgb;
        }
    }

    void dot(QPointF mapPoint, QRgb rgb)
    {
        const double mx = mapPoint.x(), my = mapPoint.y();
        if (mx < left_ || mx > right_ || my < top_ || my > bottom_)
            return;
        // Inside the bounds the corner is a small number: rounding is plain.
        const int x0 = static_cast<int>(std::floor(mx * scale_ + originX_ + 0.5));
        const int y0 = static_cast<int>(std::floor(my * scale_ + originY_ + 0.5));
        if (x0 >= 0 && y0 >= 0 && x0 + DotWidth <= width_ && y0 + DotWidth <= height_) {
            for (int y = y0; y < y0 + DotWidth; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(bits_ + y * stride_) + x0;
                line[0] = line[1] = line[2] = line[3] = rgb;
            }
            return;
        }
        fill(x0, y0, x0 + DotWidth, y0 + DotWidth, rgb);
    }

    // A circle one pixel wide, drawn point by point around its centre (the
    // midpoint rule); one that misses the image, or holds all of it inside,
    // costs nothing.
    void circle(const MapCircle& c, QRgb rgb)
    {
        const QPointF centre = transform_.toPixel(c.centre);
        const double radius = std::max(1.0, c.radius * transform_.scale());
        const double cxf = centre.x(), cyf = centre.y();
        if (cxf + radius < 0 || cxf - radius >= width_ || cyf + radius < 0 || cyf - radius >= height_)
            return;
        const double farX = std::max(std::abs(cxf), std::abs(cxf - width_));
        const double farY = std::max(std::abs(cyf), std::abs(cyf - height_));
        if (farX * farX + farY * farY < (radius - 1) * (radius - 1))
            return;
        const int cx = qRound(cxf), cy = qRound(cyf), r = qRound(radius);
        if (cx - r >= 0 && cy - r >= 0 && cx + r < width_ && cy + r < height_) {
            whole(cx, cy, r, rgb);
            return;
        }
        int x = r, y = 0, err = 1 - r;
        while (x >= y) {
            plot(cx + x, cy + y, rgb);
            plot(cx - x, cy + y, rgb);
            plot(cx + x, cy - y, rgb);
            plot(cx - x, cy - y, rgb);
            plot(cx + y, cy + x, rgb);
            plot(cx - y, cy + x, rgb);
            plot(cx + y, cy - x, rgb);
            plot(cx - y, cy - x, rgb);
            ++y;
            if (err < 0) {
                err += 2 * y + 1;
            } else {
                --x;
                err += 2 * (y - x) + 1;
            }
        }
    }

    const QRectF& bounds() const { return bounds_; }

private:
    // A circle that lies wholly inside the image: no pixel needs a check.
    void whole(int cx, int cy, int r, QRgb rgb)
    {
        auto at = [this](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(bits_ + y * stride_)[x]; };
        int x = r, y = 0, err = 1 - r;
        while (x >= y) {
            at(cx + x, cy + y) = at(cx - x, cy + y) = at(cx + x, cy - y) = at(cx - x, cy - y) = rgb;
            at(cx + y, cy + x) = at(cx - y, cy + x) = at(cx + y, cy - x) = at(cx - y, cy - x) = rgb;
            ++y;
            if (err < 0) {
                err += 2 * y + 1;
            } else {
                --x;
                err += 2 * (y - x) + 1;
            }
        }
    }

    void plot(int x, int y, QRgb rgb)
    {
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = rgb;
    }

    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    MapTransform transform_;
    QRectF bounds_;
    double left_, right_, top_, bottom_;
    double scale_, originX_, originY_;
};

// The strips beside the visible square, a shade lighter than the square
// (the painter fills whole lines of pixels at once).
void shadeBesideSquare(QImage& layer, const MapTransform& transform)
{
    const QRect square = transform.squareInPixels().toRect();
    const QRect all = layer.rect();
    QPainter painter(&layer);
    for (const QRect& strip : {QRect(QPoint(0, 0), QPoint(square.left() - 1, all.bottom())),
                               QRect(QPoint(square.right() + 1, 0), all.bottomRight()),
                               QRect(QPoint(0, 0), QPoint(all.right(), square.top() - 1)),
                               QRect(QPoint(0, square.bottom() + 1), all.bottomRight())}) {
        if (strip.isValid())
            painter.fillRect(strip, MapBesideSquare);
    }
}

// A planet name laid out once and kept: laying a text out costs several times
// what drawing it does, and the map draws the same names at every redraw.
const QStaticText& laidOutName(const QString& name)
{
    static QHash<QString, QStaticText> laidOut;
    if (laidOut.size() > 4 * 500)   // names of several games: start afresh
        laidOut.clear();
    auto it = laidOut.find(name);
    if (it == laidOut.end()) {
        QStaticText text(withoutTrailingBlanks(name));
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        it = laidOut.insert(name, text);
    }
    return *it;
}

} // namespace

void drawMapLayer(QImage& layer, const QRectF& square, const MapScene& scene)
{
    if (layer.format() != QImage::Format_RGB32)
        layer = layer.convertToFormat(QImage::Format_RGB32);
    layer.fill(MapBackground);
    if (layer.isNull() || square.isEmpty())
        return;
    const MapTransform transform(square, QSizeF(layer.size()));
    shadeBesideSquare(layer, transform);
    Pixels pixels(layer, transform);

    if (scene.layers.storms) {
        for (const MapCircle& c : scene.storms)
            pixels.circle(c, StormColour.rgb());
    }
    if (scene.layers.minefields) {
        const QRgb plain = MinefieldColour.rgb(), web = WebMinefieldColour.rgb();
        for (const MapCircle& c : scene.minefields)
            pixels.circle(c, c.web ? web : plain);
    }

    const QRgb owned = OwnedPlanetColour.rgb(), free = FreePlanetColour.rgb(), ship = ShipColour.rgb();
    for (const PlanetPositionRecord& p : scene.planets)
        pixels.dot(gameToMap(p.X, p.Y), p.Owner > 0 ? owned : free);
    if (scene.ships) {
        for (size_t i = 1; i < scene.ships->size(); ++i)
            pixels.dot(gameToMap((*scene.ships)[i][2], (*scene.ships)[i][3]), ship);
    }

    if (scene.layers.planetNames && scene.planetNames && transform.scale() >= PlanetNamesScale) {
        QPainter painter(&layer);
        painter.setPen(PlanetNameColour);
        QFont font = painter.font();
        font.setPointSize(8);
        painter.setFont(font);
        // A name stands to the right of its dot, its baseline just above the dot's middle.
        const QPointF beside(DotWidth, -DotWidth / 2.0 - QFontMetricsF(font).ascent());
        const int planets = static_cast<int>(std::min<size_t>(scene.planets.size(), 500));
        for (int i = 1; i <= planets; ++i) {
            const PlanetPositionRecord& p = scene.planets[static_cast<size_t>(i - 1)];
            const QPointF at = gameToMap(p.X, p.Y);
            if (!pixels.bounds().contains(at))
                continue;
            const QPointF pixel = transform.toPixel(at);
            painter.drawStaticText(pixel + beside, laidOutName((*scene.planetNames)[static_cast<size_t>(i)]));
        }
    }
}

namespace {

// Rings around a map point, `radii` in map units or, with `inPixels`, in
// pixels. Far off the area they cannot show and are skipped rather than hand
// the painter enormous coordinates.
void drawRings(QPainter& painter, const QSize& area, const QRectF& square, QPointF at, const QColor& colour,
               std::initializer_list<double> radii, bool inPixels)
{
    if (area.isEmpty() || square.isEmpty())
        return;
    const MapTransform transform(square, QSizeF(area));
    const QPointF centre = transform.toPixel(at);
    const double limit = 4.0 * (area.width() + area.height());
    if (qAbs(centre.x()) >= limit || qAbs(centre.y()) >= limit)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, MarkLineWidth));
    painter.setBrush(Qt::NoBrush);
    for (double r : radii) {
        const double pixels = inPixels ? r : r * transform.scale();
        painter.drawEllipse(centre, pixels, pixels);
    }
    painter.restore();
}

} // namespace

void drawMarkCircles(QPainter& painter, const QSize& area, const QRectF& square, QPointF mark)
{
    drawRings(painter, area, square, mark, MarkColour, {MarkRadii[0], MarkRadii[1], MarkRadii[2]}, false);
}

void drawShownObjectRing(QPainter& painter, const QSize& area, const QRectF& square, QPointF at)
{
    drawRings(painter, area, square, at, ShownObjectColour, {ShownObjectRadius}, true);
}

} // namespace orvanel
