#include "shell/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace orvanel {
namespace {

QString& stateFile()
{
    static QString file;
    return file;
}

// The frame a window manager puts around a window: known once the window has
// been shown, a title bar's height and thin borders before.
QMargins frameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (window->isVisible() && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const int border = 4;
    return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

} // namespace

void rememberWindowsIn(const QString& file)
{
    stateFile() = file;
}

WindowState rememberedWindows()
{
    return stateFile().isEmpty() ? WindowState{} : readWindowState(stateFile());
}

void rememberWindows(const std::function<void(WindowState&)>& change)
{
    if (stateFile().isEmpty())
        return;
    WindowState state = readWindowState(stateFile());
    change(state);
    writeWindowState(state, stateFile());
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QSize roomOnScreen(const QWidget* window, const QPoint& topLeft)
{
    return placeWithin(QRect(topLeft, QSize(1000000, 1000000)), frameOf(window), availableScreenAreas()).size();
}

void placeOnScreen(QWidget* window, const QRect& wanted)
{
    const QRect place = placeWithin(wanted, frameOf(window), availableScreenAreas());
    // A screen smaller than the window's least size wins over that size.
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (!place.size().expandedTo(least).isEmpty() && place.size().expandedTo(least) != place.size())
        window->setMinimumSize(least.boundedTo(place.size()));
    window->setGeometry(place);
}

} // namespace orvanel
