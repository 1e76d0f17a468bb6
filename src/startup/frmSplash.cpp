/*
 * Paints the title picture and runs the splash. run() builds a frmSplash on its own stack, centres
 * it on the primary screen, shows it and keeps dispatching events until the shared wait has
 * passed; the window is destroyed when run() returns. The wait is one process-wide value that
 * setWaitMilliseconds writes, clamped to zero or more. Each paint redraws the whole picture with
 * QPainter: a sky gradient, a seeded star field, a planet between two halves of its ring, and a
 * title with a drop shadow.
 */
#include "startup/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace orvanel {
namespace {

// A function-local static, so the whole process shares one wait, set up on first use;
// setWaitMilliseconds and waitMilliseconds both go through this reference.
int& waitSetting()
{
    static int ms = 4000;
    return ms;
}

} // namespace

void TitlePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0, 0, 40));
    sky.setColorAt(1, QColor(0, 0, 8));
    p.fillRect(r, sky);

    // The same stars every time.
    QRandomGenerator stars(20020503);
    // Each star draws its position, brightness and size from the one generator in a fixed order,
    // so adding or moving a bounded() call shifts every star after it. About one star in ten
    // (bounded(10) == 0) is 2.2 px across instead of 1.1.
    for (int i = 0; i < 260; ++i) {
        const QPointF at(stars.bounded(r.width()), stars.bounded(r.height()));
        // Levels run from 120 to 255, and blue is raised by 30 and capped at 255, giving a blue
        // tint; level 240 gives (240, 240, 255).
        const int level = 120 + stars.bounded(136);
        const double size = stars.bounded(10) == 0 ? 2.2 : 1.1;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(level, level, qMin(255, level + 30)));
        p.drawEllipse(at, size / 2, size / 2);
    }

    // A ringed planet low at the right.
    const QPointF centre(r.width() * 0.78, r.height() * 0.70);
    const double radius = r.height() * 0.24;
    // The ring is centred on the planet, 3.8 radii wide and 0.84 high; a 320-pixel-high picture
    // gives a radius of 76.8, so the ring is about 292 by 65.
    const QRectF ring(centre.x() - radius * 1.9, centre.y() - radius * 0.42, radius * 3.8, radius * 0.84);
    QPen ringPen(QColor(170, 190, 255, 180), radius * 0.07);
    p.setBrush(Qt::NoBrush);
    p.setPen(ringPen);
    p.drawArc(ring, 0, 180 * 16);   // the back half of the ring, behind the planet
    QRadialGradient globe(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.4);
    globe.setColorAt(0, QColor(120, 160, 255));
    globe.setColorAt(0.6, QColor(30, 60, 190));
    globe.setColorAt(1, QColor(5, 10, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(globe);
    // The globe is drawn between the two arcs, so it covers the upper half of the ring, and the
    // lower half is then painted over it. The angles are in sixteenths of a degree.
    p.drawEllipse(centre, radius, radius);
    p.setPen(ringPen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 180 * 16, 180 * 16);   // the front half

    // The title.
    QFont title(QStringLiteral("Times New Roman"));
    title.setStyleHint(QFont::Serif);
    title.setBold(true);
    // The title is 20% of the picture height with a floor of 12 px: a height of 320 gives 64 px.
    title.setPixelSize(qMax(12, int(r.height() * 0.2)));
    title.setLetterSpacing(QFont::PercentageSpacing, 112);
    p.setFont(title);
    const QRectF titleBox(r.left() + r.width() * 0.06, r.top() + r.height() * 0.12, r.width(), r.height() * 0.3);
    p.setPen(QColor(0, 0, 0, 160));
    // The shadow is drawn first, 3 px down and to the right in translucent black, so the title
    // painted next sits on top of it.
    p.drawText(titleBox.translated(3, 3), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVANEL"));
    p.setPen(QColor(235, 240, 255));
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVANEL"));

    QFont subtitle = title;
    subtitle.setPixelSize(qMax(9, int(r.height() * 0.07)));
    subtitle.setLetterSpacing(QFont::PercentageSpacing, 100);
    p.setFont(subtitle);
    p.setPen(QColor(150, 175, 255));
    // The subtitle's box starts where the title box ends, 4 px further in.
    p.drawText(QRectF(titleBox.left() + 4, titleBox.bottom(), r.width(), r.height() * 0.1),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrane Host Editor"));
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Open Kestrane Files"));
    auto* picture = new TitlePicture(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    // With zero margins the window is exactly the picture's size hint of 520 by 320 and cannot be
    // resized.
    setFixedSize(picture->sizeHint());
}

void frmSplash::setWaitMilliseconds(int ms)
{
    // A negative wait becomes 0, and with 0 the loop in run() never runs.
    waitSetting() = qMax(0, ms);
}

int frmSplash::waitMilliseconds()
{
    return waitSetting();
}

void frmSplash::run()
{
    frmSplash splash;
    // With no primary screen the window keeps the position the toolkit gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        splash.move(screen->availableGeometry().center() - splash.rect().center());
    splash.show();

    // A steady clock, so a wait across midnight is as long as any other.
    QElapsedTimer clock;
    clock.start();
    // The tick wakes the event dispatch at least this often to look at the clock.
    QTimer tick;
    tick.start(15);
    // WaitForMoreEvents blocks until some event arrives, so the 15 ms tick decides how often
    // elapsed time is checked, and the wait can overrun by up to one tick. On return, tick and the
    // splash go out of scope and the window is gone.
    while (clock.elapsed() < waitSetting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace orvanel
