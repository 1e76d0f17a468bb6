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

// Qt's own fills leave the upper halves of the processor's wide vector
// registers in use; until they are cleared, every plain floating-point
// instruction after them waits on them, which made the arithmetic of the dots
// and circles several times slower than the drawing itself. Clearing them is
// one instruction, and costs nothing where there are none.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void clearWideRegisters()
{
    __builtin_ia32_vzeroupper();
}
void settleAfterQtFills()
{
    if (__builtin_cpu_supports("avx"))
        clearWideRegisters();
}
#else
void settleAfterQtFills() {}
#endif

// The largest whole number not above `v`, for a value well within an int:
// what std::floor gives, with a third of its instructions.
int floorToInt(double v)
{
    const int t = static_cast<int>(v);
    return t - (t > v ? 1 : 0);
}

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

    // A DotWidth square around a map point, clipped to the image.
    void dot(double mx, double my, QRgb rgb)
    {
        if (mx < left_ || mx > right_ || my < top_ || my > bottom_)
            return;
        // Inside the bounds the corner is a small number: rounding is plain.
        const int x0 = floorToInt(mx * scale_ + originX_ + 0.5);
        const int y0 = floorToInt(my * scale_ + originY_ + 0.5);
        if (x0 >= 0 && y0 >= 0 && x0 + DotWidth <= width_ && y0 + DotWidth <= height_) {
            QRgb* line = reinterpret_cast<QRgb*>(bits_ + y0 * stride_) + x0;
            for (int y = 0; y < DotWidth; ++y) {
                line[0] = line[1] = line[2] = line[3] = rgb;
                line = reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(line) + stride_);
            }
            return;
        }
        for (int y = std::max(y0, 0); y < std::min(y0 + DotWidth, height_); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits_ + y * stride_);
            for (int x = std::max(x0, 0); x < std::min(x0 + DotWidth, width_); ++x)
                line[x] = rgb;
        }
    }

    // A circle one pixel wide, drawn point by point around its centre (the
    // midpoint rule); one that misses the image, or holds all of it inside,
    // costs nothing.
    void circle(const MapCircle& c, QRgb rgb)
    {
        const QPointF centre = transform_.toPixel(c.centre);
        const double radius = std::max(1.0, c.radius * scale_);
        const double cxf = centre.x(), cyf = centre.y();
        if (cxf + radius < 0 || cxf - radius >= width_ || cyf + radius < 0 || cyf - radius >= height_)
            return;
        const double farX = std::max(std::abs(cxf), std::abs(cxf - width_));
        const double farY = std::max(std::abs(cyf), std::abs(cyf - height_));
        if (farX * farX + farY * farY < (radius - 1) * (radius - 1))
            return;
        const int cx = qRound(cxf), cy = qRound(cyf), r = qRound(radius);
        if (cx - r >= 0 && cy - r >= 0 && cx + r < width_ && cy + r < height_)
            midpointCircle(r, [&](int x, int y) {
                at(cx + x, cy + y) = at(cx - x, cy + y) = at(cx + x, cy - y) = at(cx - x, cy - y) = rgb;
                at(cx + y, cy + x) = at(cx - y, cy + x) = at(cx + y, cy - x) = at(cx - y, cy - x) = rgb;
            });
        else
            midpointCircle(r, [&](int x, int y) {
                plot(cx + x, cy + y, rgb);
                plot(cx - x, cy + y, rgb);
                plot(cx + x, cy - y, rgb);
                plot(cx - x, cy - y, rgb);
                plot(cx + y, cy + x, rgb);
                plot(cx - y, cy + x, rgb);
                plot(cx + y, cy - x, rgb);
                plot(cx - y, cy - x, rgb);
            });
    }

    const QRectF& bounds() const { return bounds_; }

private:
    // The points (x, y) of one eighth of a circle of radius r, from (r, 0)
    // to the diagonal; the step down is taken without a branch, as it comes
    // too irregularly to be guessed.
    template <class Eight>
    static void midpointCircle(int r, Eight&& eight)
    {
        int x = r, y = 0, err = 1 - r;
        while (x >= y) {
            eight(x, y);
            ++y;
            const int down = err >= 0 ? 1 : 0;
            x -= down;
            err += 2 * y + 1 - 2 * x * down;
        }
    }

    QRgb& at(int x, int y) { return reinterpret_cast<QRgb*>(bits_ + y * stride_)[x]; }

    void plot(int x, int y, QRgb rgb)
    {
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            at(x, y) = rgb;
    }

    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    MapTransform transform_;
    QRectF bounds_;
    double left_, right_, top_, bottom_;
    double scale_, originX_, originY_;
};

// Fills a rectangle of the image, clipped to it, through Qt's own fill of
// whole lines of pixels.
void fillPart(QImage& layer, QRect part, QRgb rgb)
{
    part &= layer.rect();
    if (part.isEmpty())
        return;
    const qsizetype stride = layer.bytesPerLine();
    QImage view(layer.bits() + part.top() * stride + part.left() * qsizetype(sizeof(QRgb)), part.width(),
                part.height(), stride, QImage::Format_RGB32);
    view.fill(rgb);
}

// Wipes the image: the visible square black, the strips beside it a shade
// lighter. Every pixel is written once.
void wipe(QImage& layer, const MapTransform& transform)
{
    const QRect all = layer.rect();
    const QRect square = transform.squareInPixels().toRect() & all;
    const QRgb beside = MapBesideSquare.rgb();
    if (square.isEmpty()) {
        layer.fill(beside);
        return;
    }
    fillPart(layer, QRect(0, 0, all.width(), square.top()), beside);
    fillPart(layer, QRect(QPoint(0, square.bottom() + 1), all.bottomRight()), beside);
    fillPart(layer, QRect(QPoint(0, square.top()), QPoint(square.left() - 1, square.bottom())), beside);
    fillPart(layer, QRect(QPoint(square.right() + 1, square.top()), QPoint(all.right(), square.bottom())), beside);
    fillPart(layer, square, MapBackground.rgb());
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
    if (layer.isNull())
        return;
    if (square.isEmpty()) {
        layer.fill(MapBackground);
        return;
    }
    const MapTransform transform(square, QSizeF(layer.size()));
    wipe(layer, transform);
    settleAfterQtFills();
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

    // A game position (x, y) lies at map (x, 4000 - y).
    const QRgb owned = OwnedPlanetColour.rgb(), free = FreePlanetColour.rgb(), ship = ShipColour.rgb();
    for (const PlanetPositionRecord& p : scene.planets)
        pixels.dot(p.X, 4000.0 - p.Y, p.Owner > 0 ? owned : free);
    if (scene.ships) {
        for (size_t i = 1; i < scene.ships->size(); ++i)
            pixels.dot((*scene.ships)[i][2], 4000.0 - (*scene.ships)[i][3], ship);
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
        painter.end();
        settleAfterQtFills();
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
