#include "map/MapDrawing.h"

#include "data/Text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ORVANEL_MAP_X86 1
#include <immintrin.h>
#endif

namespace orvanel {

namespace {

// Qt's own painting leaves the upper halves of the processor's wide vector
// registers in use; until they are cleared, every plain floating-point
// instruction after them waits on them, which made the arithmetic of the dots
// and circles several times slower than the drawing itself. Clearing them is
// one instruction, and costs nothing where there are none.
#ifdef ORVANEL_MAP_X86
__attribute__((target("avx"))) void clearWideRegisters()
{
    __builtin_ia32_vzeroupper();
}
void settleAfterQtPainting()
{
    if (__builtin_cpu_supports("avx"))
        clearWideRegisters();
}
#else
void settleAfterQtPainting() {}
#endif

// The largest whole number not above `v`, for a value well within an int:
// what std::floor gives, with a third of its instructions.
int floorToInt(double v)
{
    const int t = static_cast<int>(v);
    return t - (t > v ? 1 : 0);
}

// Fills `n` pixels from `p` with one colour. A redraw writes every pixel of
// the picture once, so this must go as fast as a bare fill of the image:
// wide stores, each within its own aligned block (a store across two cache
// lines costs two), the ragged ends written by one unaligned store apiece.
using FillRun = void (*)(QRgb* p, int n, QRgb rgb);

void fillRunPlain(QRgb* p, int n, QRgb rgb)
{
    std::fill_n(p, std::max(n, 0), rgb);
}

#ifdef ORVANEL_MAP_X86
__attribute__((target("avx2"))) void fillRunAvx2(QRgb* p, int n, QRgb rgb)
{
    if (n < 8)
        return fillRunPlain(p, n, rgb);
    const __m256i v = _mm256_set1_epi32(static_cast<int>(rgb));
    QRgb* const end = p + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    // The first 32-byte boundary after p: the unaligned store covered up to it.
    QRgb* a = reinterpret_cast<QRgb*>((reinterpret_cast<std::uintptr_t>(p) + 32) & ~std::uintptr_t(31));
    for (; end - a >= 16; a += 16) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(a + 8), v);
    }
    if (end - a >= 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
}

void fillRunSse2(QRgb* p, int n, QRgb rgb)
{
    if (n < 4)
        return fillRunPlain(p, n, rgb);
    const __m128i v = _mm_set1_epi32(static_cast<int>(rgb));
    QRgb* const end = p + n;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    QRgb* a = reinterpret_cast<QRgb*>((reinterpret_cast<std::uintptr_t>(p) + 16) & ~std::uintptr_t(15));
    for (; end - a >= 8; a += 8) {
        _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(a + 4), v);
    }
    if (end - a >= 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), v);
}

FillRun fastestFillRun()
{
    return __builtin_cpu_supports("avx2") ? fillRunAvx2 : fillRunSse2;
}
#else
FillRun fastestFillRun()
{
    return fillRunPlain;
}
#endif

// Wipes the image: the visible square black, the strips beside it a shade
// lighter. Every pixel is written once, line by line.
void wipe(QImage& layer, const MapTransform& transform)
{
    const int width = layer.width(), height = layer.height();
    const QRect square = transform.squareInPixels().toRect() & layer.rect();
    const QRgb beside = MapBesideSquare.rgb(), black = MapBackground.rgb();
    const FillRun fill = fastestFillRun();
    uchar* const bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        QRgb* const line = reinterpret_cast<QRgb*>(bits + y * stride);
        if (square.isEmpty() || y < square.top() || y > square.bottom()) {
            fill(line, width, beside);
            continue;
        }
        fill(line, square.left(), beside);
        fill(line + square.left(), square.width(), black);
        fill(line + square.right() + 1, width - square.right() - 1, beside);
    }
}

// One axis of the dots' placement: the first pixel of a dot at map
// coordinate m is floor(m * scale + origin + 0.5). Worked out in fixed point,
// as turning doubles into whole numbers is slow and a redraw places a
// thousand dots; where a value falls within a hair of a pixel's edge, the
// double arithmetic decides, so every dot lands on exactly the pixel it
// always has.
class DotAxis {
public:
    DotAxis(double scale, double origin) : scale_(scale), origin_(origin)
    {
        // Every coordinate a host word gives lands within 2^27 pixels, so
        // that it fits 32 bits of fraction in 64 without overflowing.
        usable_ = scale > 0 && 40000.0 * scale + std::abs(origin) + 1.0 < double(1 << 27);
        if (!usable_)
            return;
        fixedScale_ = std::llround(std::ldexp(scale, Fraction));
        fixedOrigin_ = std::llround(std::ldexp(origin + 0.5, Fraction));
    }

    bool usable() const { return usable_; }

    // The map coordinates, widened by a few pixels' worth, whose dots may
    // show on `pixels` pixels: a dot outside them is passed over unplaced.
    std::pair<int, int> reach(int pixels) const
    {
        const auto clamp = [](double m) { return static_cast<int>(std::clamp(m, -40000.0, 40000.0)); };
        return {clamp(std::floor((-2 * DotWidth - origin_) / scale_) - 1),
                clamp(std::ceil((pixels + DotWidth - origin_) / scale_) + 1)};
    }

    // For any m a host word gives, map y (4000 less a game y) included.
    int pixel(int m) const
    {
        const qint64 v = m * fixedScale_ + fixedOrigin_;
        if (((v + Hair) & Mask) <= 2 * Hair)
            return floorToInt(m * scale_ + origin_ + 0.5);
        return static_cast<int>(v >> Fraction);
    }

private:
    static constexpr int Fraction = 32;
    static constexpr qint64 Mask = (qint64(1) << Fraction) - 1;
    static constexpr qint64 Hair = qint64(1) << (Fraction - 16);

    double scale_, origin_;
    bool usable_ = false;
    qint64 fixedScale_ = 0, fixedOrigin_ = 0;
};

// One row of a circle's outline, d rows above or below its centre: a pixel
// `edge` to either side of the centre, and the pixels `runFrom` to `runTo`
// to either side (none when runFrom > runTo).
struct OutlineRow {
    int edge = -1;
    int runFrom = 1;
    int runTo = 0;
};

// Rows `first` to `last` of the outline of a circle of radius r, by the
// midpoint rule: each point (x, y) of one eighth of the circle, from (r, 0)
// to the diagonal, gives row y its pixels at -x and x, and row x its pixels
// at -y and y. The step down is taken without a branch, as it comes too
// irregularly to be guessed.
void outlineRows(int r, int first, int last, OutlineRow* rows)
{
    int x = r, y = 0, err = 1 - r;
    while (x >= y && (y <= last || x >= first)) {
        if (y >= first && y <= last)
            rows[y - first].edge = x;
        if (x >= first && x <= last) {
            OutlineRow& row = rows[x - first];
            if (row.runFrom > row.runTo)
                row.runFrom = y;
            row.runTo = y;
        }
        ++y;
        const int down = err >= 0 ? 1 : 0;
        x -= down;
        err += 2 * y + 1 - 2 * x * down;
    }
}

// The outlines the map has drawn, each radius worked out once and kept: a
// few hundred minefields share a few dozen radii, and a redraw at the same
// zoom draws the same ones again. Past SharedRadius an outline is worked out
// afresh for the rows in the picture only, so a circle thousands of pixels
// wide costs its visible rows in memory.
class Outlines {
public:
    static constexpr int SharedRadius = 1024;
    static constexpr size_t MostKept = size_t(1) << 18;   // rows, a few megabytes

    // Rows first..last of radius r's outline; rows[d - first] is row d.
    // Valid until the next call.
    const OutlineRow* rows(int r, int first, int last)
    {
        if (r <= SharedRadius) {
            if (offsets_.empty() || shared_.size() > MostKept) {
                offsets_.assign(SharedRadius + 1, -1);
                shared_.clear();
            }
            int& at = offsets_[static_cast<size_t>(r)];
            if (at < 0) {
                at = static_cast<int>(shared_.size());
                shared_.resize(shared_.size() + static_cast<size_t>(r) + 1);
                outlineRows(r, 0, r, shared_.data() + at);
            }
            return shared_.data() + at + first;
        }
        single_.assign(static_cast<size_t>(last - first) + 1, OutlineRow{});
        outlineRows(r, first, last, single_.data());
        return single_.data();
    }

private:
    std::vector<int> offsets_;
    std::vector<OutlineRow> shared_;
    std::vector<OutlineRow> single_;
};

// Writes straight into the image's pixels: a thousand small squares and a few
// hundred circles cost a fraction of what as many painter calls do, which
// keeps a full redraw close to the cost of wiping the image.
class Pixels {
public:
    Pixels(QImage& layer, const MapTransform& transform, QPointF corner)
        : bits_(layer.bits()), stride_(layer.bytesPerLine()), width_(layer.width()), height_(layer.height()),
          scale_(transform.scale()), corner_(corner), offset_(transform.toPixel(corner)),
          // The first pixel of a dot: map * scale + origin, less half a dot.
          dotX_(scale_, (0 - corner.x()) * scale_ + offset_.x() - DotWidth / 2.0),
          dotY_(scale_, (0 - corner.y()) * scale_ + offset_.y() - DotWidth / 2.0)
    {
    }

    // False for a view no map window shows (a square a hair wide, or millions
    // of pixels away), where no dot and no name is drawn.
    bool placesDots() const { return dotX_.usable() && dotY_.usable(); }

    // The top-left pixel of the dot of a map point, as whole map units.
    QPoint dotCorner(int mx, int my) const { return QPoint(dotX_.pixel(mx), dotY_.pixel(my)); }

    // A DotWidth square around the map point each of `points` gives
    // (x, y, colour), in order, clipped to the image.
    template <class Points>
    void dots(size_t count, Points&& points)
    {
        if (!placesDots())
            return;
        // In locals: a pixel written could otherwise be the image's width.
        const DotAxis across = dotX_, down = dotY_;
        const int width = width_, height = height_;
        const auto [left, right] = across.reach(width);
        const auto [top, bottom] = down.reach(height);
        uchar* const bits = bits_;
        const qsizetype stride = stride_;
        for (size_t i = 0; i < count; ++i) {
            const auto [mx, my, rgb] = points(i);
            if (static_cast<unsigned>(mx - left) > static_cast<unsigned>(right - left)
                || static_cast<unsigned>(my - top) > static_cast<unsigned>(bottom - top))
                continue;
            const int x0 = across.pixel(mx), y0 = down.pixel(my);
            if (x0 >= 0 && y0 >= 0 && x0 <= width - DotWidth && y0 <= height - DotWidth) {
                uchar* line = bits + y0 * stride + x0 * qsizetype(sizeof(QRgb));
                for (int y = 0; y < DotWidth; ++y, line += stride) {
                    QRgb* const p = reinterpret_cast<QRgb*>(line);
                    p[0] = p[1] = p[2] = p[3] = rgb;
                }
            } else {
                clippedDot(x0, y0, rgb);
            }
        }
    }

    // A circle one pixel wide around its centre (the midpoint rule); one
    // that misses the image, or holds all of it inside, costs nothing.
    void circle(const MapCircle& c, QRgb rgb, Outlines& outlines)
    {
        // As MapTransform::toPixel, to the last bit.
        const double cxf = (c.centre.x() - corner_.x()) * scale_ + offset_.x();
        const double cyf = (c.centre.y() - corner_.y()) * scale_ + offset_.y();
        const double radius = std::max(1.0, c.radius * scale_);
        if (cxf + radius < 0 || cxf - radius >= width_ || cyf + radius < 0 || cyf - radius >= height_)
            return;
        const double farX = std::max(std::abs(cxf), std::abs(cxf - width_));
        const double farY = std::max(std::abs(cyf), std::abs(cyf - height_));
        if (farX * farX + farY * farY < (radius - 1) * (radius - 1))
            return;
        // A circle crossing the picture has its centre within a radius of it;
        // past this size (no zoom of the map comes near) the whole-number
        // arithmetic below could overflow.
        if (radius > MostRadius)
            return;
        const int cx = qRound(cxf), cy = qRound(cyf), r = qRound(radius);
        if (cx - r >= 0 && cy - r >= 0 && cx + r < width_ && cy + r < height_) {
            // Wholly inside: eight pixels a step, one store each, which is
            // as few as the outline has.
            auto at = [this](int x, int y) -> QRgb& { return row(y)[x]; };
            midpointCircle(r, [&](int x, int y) {
                at(cx + x, cy + y) = at(cx - x, cy + y) = at(cx + x, cy - y) = at(cx - x, cy - y) = rgb;
                at(cx + y, cy + x) = at(cx - y, cy + x) = at(cx + y, cy - x) = at(cx - y, cy - x) = rgb;
            });
            return;
        }
        // Partly outside: only the rows in the picture, each clipped, so a
        // circle far larger than the view costs what its visible part does.
        // Rows cy - d above the centre, cy + d below it.
        const int aboveFrom = std::max(0, cy - height_ + 1), aboveTo = std::min(r, cy);
        const int belowFrom = std::max(1, -cy), belowTo = std::min(r, height_ - 1 - cy);
        const bool above = aboveFrom <= aboveTo, below = belowFrom <= belowTo;
        if (!above && !below)
            return;
        const int first = above && below ? std::min(aboveFrom, belowFrom) : above ? aboveFrom : belowFrom;
        const int last = std::max(above ? aboveTo : 0, below ? belowTo : 0);
        const OutlineRow* rows = outlines.rows(r, first, last);
        for (int d = aboveFrom; d <= aboveTo; ++d)
            outlineRow(row(cy - d), cx, rows[d - first], rgb);
        for (int d = belowFrom; d <= belowTo; ++d)
            outlineRow(row(cy + d), cx, rows[d - first], rgb);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

private:
    static constexpr double MostRadius = 1 << 24;   // pixels

    void clippedDot(int x0, int y0, QRgb rgb)
    {
        if (x0 <= -DotWidth || x0 >= width_ || y0 <= -DotWidth || y0 >= height_)
            return;
        for (int y = std::max(y0, 0); y < std::min(y0 + DotWidth, height_); ++y)
            std::fill(row(y) + std::max(x0, 0), row(y) + std::min(x0 + DotWidth, width_), rgb);
    }

    // The points (x, y) of one eighth of a circle of radius r, from (r, 0)
    // to the diagonal, by the midpoint rule; the step down is taken without
    // a branch, as it comes too irregularly to be guessed.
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

    void outlineRow(QRgb* line, int cx, const OutlineRow& o, QRgb rgb) const
    {
        const auto width = static_cast<unsigned>(width_);
        if (o.edge >= 0) {
            if (static_cast<unsigned>(cx - o.edge) < width)
                line[cx - o.edge] = rgb;
            if (static_cast<unsigned>(cx + o.edge) < width)
                line[cx + o.edge] = rgb;
        }
        if (o.runFrom <= o.runTo) {
            span(line, cx - o.runTo, cx - o.runFrom, rgb);
            span(line, cx + o.runFrom, cx + o.runTo, rgb);
        }
    }

    // Pixels `from` to `to` of a line, as far as they lie in the image.
    void span(QRgb* line, int from, int to, QRgb rgb) const
    {
        from = std::max(from, 0);
        to = std::min(to, width_ - 1);
        for (int x = from; x <= to; ++x)
            line[x] = rgb;
    }

    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    double scale_;
    QPointF corner_, offset_;   // the visible square's top-left corner, map units, and where it lies in pixels
    DotAxis dotX_, dotY_;
};

// A planet name as the map shows it, drawn once by Qt's text rendering and
// kept: the pixels it covers, premultiplied, around the point the name
// stands at. Laying out and painting text costs many times what copying its
// hundred or two pixels does, and the map shows the same names at every
// redraw.
//
// Each line of the name is one run from its first covered pixel to its last,
// four pixels at a time: a pixel of the run the name does not cover lets
// everything below show through and adds nothing, so it leaves the picture
// as it was. Four pixels are laid over the picture in one step.
struct NameRun {
    int y, x;    // where the run starts, from the point the name stands at
    int count;   // its pixels, a multiple of four
    int at;      // its first pixel in the sprite's colour and through
};
struct NameSprite {
    QString name;                 // as the names table holds it
    std::vector<QRgb> colour;     // each pixel: the name's colour times its cover, opaque
    // Each pixel: how much of what lies below shows through, of 256 (256
    // where the name does not cover it).
    std::vector<quint16> through;
    std::vector<NameRun> runs;
    QRect bounds;   // of the runs' pixels
};

// The font of the names and where a name stands beside its dot.
struct NameFont {
    QFont font;
    QPointF beside;   // from a dot's centre to its name's top-left corner
};

const NameFont& nameFont()
{
    static const NameFont font = [] {
        const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        NameFont f;
        f.font = QFont(QFont(), &device);
        f.font.setPointSize(8);
        // A name stands to the right of its dot, its baseline just above the dot's middle.
        f.beside = QPointF(DotWidth, -DotWidth / 2.0 - QFontMetricsF(f.font, &device).ascent());
        return f;
    }();
    return font;
}

NameSprite drawName(const QString& name)
{
    constexpr int Margin = 2;   // room for antialiasing spilling past the text's box
    const NameFont& font = nameFont();
    QStaticText text(withoutTrailingBlanks(name));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font.font);
    const QSize size = text.size().toSize() + QSize(2 * Margin + 1, 2 * Margin + 1);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font.font);
        painter.setPen(PlanetNameColour);
        painter.drawStaticText(QPointF(Margin, Margin), text);
    }
    settleAfterQtPainting();
    NameSprite sprite{name, {}, {}, {}, {}};
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0, last = image.width() - 1;
        while (first <= last && line[first] == 0)
            ++first;
        while (last >= first && line[last] == 0)
            --last;
        if (first > last)
            continue;
        const int count = (last - first + 4) / 4 * 4;
        sprite.runs.push_back({y - Margin, first - Margin, count, static_cast<int>(sprite.colour.size())});
        for (int x = first; x < first + count; ++x) {
            const QRgb pixel = x < image.width() ? line[x] : 0;
            // Dividing by 256 rather than 255 leaves what lies below at most
            // one step darker in each channel; where the name does not
            // cover a pixel, 256 leaves it exactly as it is.
            const quint16 through = pixel != 0 ? quint16(255 - qAlpha(pixel)) : quint16(256);
            sprite.colour.push_back(pixel | 0xff000000u);
            sprite.through.push_back(through);
        }
        sprite.bounds |= QRect(first - Margin, y - Margin, count, 1);
    }
    return sprite;
}

// The name of planet i as drawn, kept while the names table holds the same text.
const NameSprite& nameSprite(int i, const QString& name)
{
    static std::vector<NameSprite> drawn(501);
    NameSprite& sprite = drawn[static_cast<size_t>(i)];
    if (sprite.name != name)
        sprite = drawName(name);
    return sprite;
}

// A name's pixel over what lies below: its colour plus each channel of what
// lies below times `through` (of 256), two channels at a time. A channel of
// the name is at most its cover, so no channel carries into the next.
QRgb over(QRgb colour, quint32 through, QRgb below)
{
    const quint32 rb = (((below & 0xff00ff) * through) >> 8) & 0xff00ff;
    const quint32 g = (((below & 0x00ff00) * through) >> 8) & 0x00ff00;
    return colour + (rb | g);
}

// Pixels `from` to `to` - 1 of a run of a name over a line of the picture,
// the run starting at its pixel `x`, one at a time.
void overPixels(QRgb* line, int x, const QRgb* colour, const quint16* through, int from, int to)
{
    for (int k = from; k < to; ++k)
        line[x + k] = over(colour[k], through[k], line[x + k]);
}

// A run of a name over the pixels from `line` on, every one in the picture:
// four pixels a step, each channel widened to 16 bits (what lies below times
// through fits them), exactly as over() gives each pixel.
void overWholeRun(QRgb* line, const QRgb* colour, const quint16* through, int count)
{
#if defined(ORVANEL_MAP_X86) && defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), channels = _mm_set1_epi32(0x00ffffff);
    for (int k = 0; k < count; k += 4, line += 4, colour += 4, through += 4) {
        // Each pixel's through for its four channels: t0 t0 t0 t0 t1 ... t3.
        const __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(through)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(through)));
        const __m128i below =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)), channels);
        const __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi32(pairs, pairs));
        const __m128i shown = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line),
                         _mm_add_epi8(shown, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour))));
    }
#else
    overPixels(line, 0, colour, through, 0, count);
#endif
}

void drawNames(Pixels& pixels, const MapTransform& transform, const MapScene& scene)
{
    if (!pixels.placesDots())
        return;
    const NameFont& font = nameFont();
    const QRect picture(0, 0, pixels.width(), pixels.height());
    const int planets = static_cast<int>(std::min<size_t>(scene.planets.size(), 500));
    for (int i = 1; i <= planets; ++i) {
        const PlanetPositionRecord& p = scene.planets[static_cast<size_t>(i - 1)];
        if (!scene.filter.shows(p.Owner))
            continue;
        // A name is never further from its dot than a few hundred pixels:
        // most planets are passed over without working out more.
        const QPoint dot = pixels.dotCorner(p.X, 4000 - p.Y);
        if (dot.x() < -1000 || dot.x() >= picture.width() || dot.y() < -100 || dot.y() >= picture.height() + 100)
            continue;
        const NameSprite& sprite = nameSprite(i, (*scene.planetNames)[static_cast<size_t>(i)]);
        const QPointF at = transform.toPixel(gameToMap(p.X, p.Y)) + font.beside;
        const QPoint corner(qRound(at.x()), qRound(at.y()));
        const QRect bounds = sprite.bounds.translated(corner);
        if (!bounds.intersects(picture))
            continue;
        const bool whole = picture.contains(bounds);
        for (const NameRun& run : sprite.runs) {
            const int y = corner.y() + run.y;
            if (y < 0 || y >= picture.height())
                continue;
            QRgb* const line = pixels.row(y);
            const int x = corner.x() + run.x;
            const QRgb* const colour = sprite.colour.data() + run.at;
            const quint16* const through = sprite.through.data() + run.at;
            if (whole)
                overWholeRun(line + x, colour, through, run.count);
            else
                overPixels(line, x, colour, through, std::max(0, -x), std::min(run.count, picture.width() - x));
        }
    }
}

} // namespace

QColor raceColour(qint64 race)
{
    constexpr qint64 count = sizeof(RaceColours) / sizeof(RaceColours[0]);
    return race >= 1 && race <= count ? RaceColours[race - 1] : OtherRaceColour;
}

bool planetNamesShown(const QRectF& square, const QSize& area)
{
    return !square.isEmpty() && MapTransform(square, QSizeF(area)).scale() >= PlanetNamesScale;
}

int planetNamesSide(const QSize& area)
{
    return static_cast<int>(std::floor(std::min(area.width(), area.height()) / PlanetNamesScale));
}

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
    Pixels pixels(layer, transform, square.topLeft());

    thread_local Outlines outlines;
    if (scene.layers.storms) {
        for (const MapCircle& c : scene.storms)
            pixels.circle(c, StormColour.rgb(), outlines);
    }
    if (scene.layers.minefields) {
        const QRgb plain = MinefieldColour.rgb(), web = WebMinefieldColour.rgb();
        for (const MapCircle& c : scene.minefields)
            pixels.circle(c, c.web ? web : plain, outlines);
    }

    // A game position (x, y) lies at map (x, 4000 - y).
    struct Dot {
        int x, y;
        QRgb rgb;
    };
    const QRgb owned = OwnedPlanetColour.rgb(), free = FreePlanetColour.rgb(), ship = ShipColour.rgb();
    // A dot far past every picture is passed over unplaced.
    constexpr int Hidden = 1 << 30;
    const RaceFilter filter = scene.filter;
    if (!scene.layers.raceColours && filter.race == 0) {
        pixels.dots(scene.planets.size(), [&](size_t i) {
            const PlanetPositionRecord& p = scene.planets[i];
            return Dot{p.X, 4000 - p.Y, p.Owner > 0 ? owned : free};
        });
    } else {
        QRgb colours[13];
        for (int r = 0; r < 13; ++r)
            colours[r] = scene.layers.raceColours ? raceColour(r).rgb() : owned;
        const auto colourOf = [&](qint64 owner, QRgb plain) {
            return !scene.layers.raceColours ? plain : owner >= 1 && owner <= 12 ? colours[owner] : colours[0];
        };
        pixels.dots(scene.planets.size(), [&](size_t i) {
            const PlanetPositionRecord& p = scene.planets[i];
            if (!filter.shows(p.Owner))
                return Dot{Hidden, Hidden, free};
            return Dot{p.X, 4000 - p.Y, p.Owner > 0 ? colourOf(p.Owner, owned) : free};
        });
        if (scene.ships) {
            const ShipTable& ships = *scene.ships;
            pixels.dots(ships.size() - 1, [&](size_t i) {
                const auto& s = ships[i + 1];
                // An empty slot has no owner: drawn only when every race's are.
                if (!filter.shows(s[0]))
                    return Dot{Hidden, Hidden, ship};
                return Dot{s[2], 4000 - s[3], s[0] > 0 ? colourOf(s[0], ship) : ship};
            });
        }
    }
    if (scene.ships && !scene.layers.raceColours && filter.race == 0) {
        const ShipTable& ships = *scene.ships;
        pixels.dots(ships.size() - 1, [&](size_t i) { return Dot{ships[i + 1][2], 4000 - ships[i + 1][3], ship}; });
    }

    if (scene.layers.planetNames && scene.planetNames && planetNamesShown(square, layer.size()))
        drawNames(pixels, transform, scene);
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
