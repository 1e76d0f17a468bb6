/*
 * Paints the application icon with QPainter on a 256 by 256 grid scaled to the requested size, and
 * collects seven sizes into one QIcon.
 */
#include "shell/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvanel {

QImage paintAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.0625, so the 240-unit square becomes 15 pixels.
    p.scale(size / 256.0, size / 256.0);  // the drawing is laid out on 256 x 256

    QLinearGradient sky(0, 8, 0, 248);
    sky.setColorAt(0, QColor(0, 0, 255));
    sky.setColorAt(1, QColor(0, 0, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(52, 60), 6, 6);
    p.drawEllipse(QPointF(196, 48), 4, 4);
    p.drawEllipse(QPointF(212, 196), 5, 5);

    // The highlight centre is 113.12, 113.4 with a radius of 86.8, which puts it up and to the
    // left of the planet's centre at 128, 132.
    QRadialGradient planet(QPointF(128 - 62 + 0.38 * 124, 132 - 62 + 0.35 * 124), 0.7 * 124);
    planet.setColorAt(0, QColor(0xff, 0xd2, 0x7a));
    planet.setColorAt(1, QColor(0xc2, 0x56, 0x1c));
    p.setBrush(planet);
    p.drawEllipse(QPointF(128, 132), 62, 62);

    // The ring is drawn around the planet's centre, tilted 20 degrees counterclockwise.
    p.translate(128, 132);
    p.rotate(-20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xe8, 0xf0, 0xff), 10));
    p.drawEllipse(QPointF(0, 0), 104, 26);
    return image;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(paintAppIcon(size)));
    return icon;
}

} // namespace orvanel
