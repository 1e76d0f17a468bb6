/*
 * Keeps the window layout between runs as a few "key=value" lines. formatWindowState writes them,
 * and parseWindowState reads them back, dropping each line whose key is unknown or whose value is
 * malformed or out of bounds. readWindowState and writeWindowState move that text to and from the
 * file named by windowStateFile. Reading opens the file without following links or blocking, and
 * caps it at WindowStateFileLimit before parsing; writing prepares the folders first and replaces
 * the file whole. placeWithin does not touch the file: it fits a remembered rectangle onto the
 * screens available now.
 */
#include "data/WindowState.h"

#include "data/History.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

// Far beyond any desktop, yet small enough that no sum of two overflows.
constexpr int CoordinateBound = 100000;

// A whole number in [low, high] with nothing else, or false.
bool boundedNumber(const QByteArray& text, int low, int high, int* value)
{
    // Seven characters fit "-100000", the widest bound used here; longer text is refused before
    // toInt is tried.
    if (text.isEmpty() || text.size() > 7)
        return false;
    bool ok = false;
    const int n = text.toInt(&ok);
    // Text toInt cannot read, such as "12a", gives ok false; "100001" reads but is above high.
    if (!ok || n < low || n > high)
        return false;
    *value = n;
    return true;
}

// "a,b,c,d" with `count` bounded numbers.
bool numberList(const QByteArray& text, qsizetype count, int low, int high, int* values)
{
    // On failure, values may already hold the parts read before the bad one; callers use them only
    // when true is returned.
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (!boundedNumber(parts.at(i).trimmed(), low, high, &values[i]))
            return false;
    return true;
}

} // namespace

WindowState parseWindowState(const QByteArray& text)
{
    WindowState s;
    // Text over the limit yields the all-unknown state, not a partial parse.
    if (text.size() > WindowStateFileLimit)
        return s;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips lines with no '=' and lines starting with it, which have no key.
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        // Zeroed for each line so nothing carries over from an earlier key; a key given twice
        // keeps its last valid value.
        int n[4] = {};
        if (key == "main") {
            // Width and height must be positive, so "main=10,20,0,300" is dropped, while x and y
            // may be negative.
            if (numberList(value, 4, -CoordinateBound, CoordinateBound, n) && n[2] > 0 && n[3] > 0)
                s.main = QRect(n[0], n[1], n[2], n[3]);
        } else if (key == "maximized") {
            if (boundedNumber(value, 0, 1, n))
                s.mainMaximized = n[0] == 1;
        } else if (key == "tab") {
            if (boundedNumber(value, 0, 4, n))
                s.mainTab = n[0];
        } else if (key == "race") {
            if (boundedNumber(value, 1, 12, n))
                s.mainRace = n[0];
        } else if (key == "map") {
            if (numberList(value, 2, 1, CoordinateBound, n))
                s.map = QSize(n[0], n[1]);
        }
    }
    return s;
}

QByteArray formatWindowState(const WindowState& state)
{
    QByteArray text;
    if (!state.main.isNull())
        text += QStringLiteral("main=%1,%2,%3,%4\n")
                    .arg(state.main.x())
                    .arg(state.main.y())
                    .arg(state.main.width())
                    .arg(state.main.height())
                    .toLatin1();
    // Only maximized is always written; the other keys are left out when unknown and so read back
    // as unknown.
    text += QStringLiteral("maximized=%1\n").arg(state.mainMaximized ? 1 : 0).toLatin1();
    if (state.mainTab >= 0)
        text += QStringLiteral("tab=%1\n").arg(state.mainTab).toLatin1();
    if (state.mainRace > 0)
        text += QStringLiteral("race=%1\n").arg(state.mainRace).toLatin1();
    if (state.map.isValid())
        text += QStringLiteral("map=%1,%2\n").arg(state.map.width()).arg(state.map.height()).toLatin1();
    return text;
}

QString windowStateFile()
{
    // The user's state directory as the desktop's base directories name it
    // (this Qt has no name for it): $XDG_STATE_HOME when it is an absolute
    // path, else ~/.local/state.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/orvanel/windows.txt");
}

WindowState readWindowState(const QString& path)
{
    // Never through a link, never waiting on a FIFO, never more than the
    // limit: a file put there by someone else costs nothing and says nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= WindowStateFileLimit) {
        text.resize(WindowStateFileLimit + 1);
        // One byte over the limit is asked for, so a file that grew after fstat yields 4097 bytes
        // and parseWindowState rejects it whole; a failed read (n of -1) leaves the text empty.
        const ssize_t n = ::read(fd, text.data(), static_cast<size_t>(text.size()));
        text.resize(n > 0 ? n : 0);
    }
    ::close(fd);
    return parseWindowState(text);
}

bool writeWindowState(const WindowState& state, const QString& path)
{
    const QString folder = QFileInfo(path).path();
    // The three folder steps run in order, and any failure returns false before
    // replacePrivateFile, so the file is not touched.
    if (!makePrivatePath(QFileInfo(folder).path()) || !untrustedFolder(folder).isEmpty() || !makePrivateFolder(folder))
        return false;
    return replacePrivateFile(path, formatWindowState(state));
}

QRect placeWithin(const QRect& wanted, const QMargins& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return wanted;
    const QRect framed = wanted.marginsAdded(frame);
    QRect screen = screens.first();
    // Only a positive overlap picks a screen. On a tie the earlier screen stays, and with no
    // overlap the first screen is kept. The product is taken in 64 bits because two sides of up to
    // 100000 overflow int.
    qint64 bestOverlap = 0;
    for (const QRect& area : screens) {
        const QRect common = area.intersected(framed);
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            screen = area;
        }
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // The client size is capped at the screen less the frame, and kept at least 1 by 1.
    QRect placed(QPoint(0, 0), wanted.size().boundedTo(QSize(screen.width() - frameWidth, screen.height() - frameHeight))
                                   .expandedTo(QSize(1, 1)));
    if (bestOverlap == 0) {
        placed.moveCenter(screen.center());
    } else {
        placed.moveTopLeft(wanted.topLeft());
    }
    // Wholly on the screen, frame and all; the top left wins when it cannot.
    QRect outer = placed.marginsAdded(frame);
    // Example: wanted (1800,100) 400x300, no frame, screen (0,0) 1920x1080. The right edge 2199
    // exceeds 1919, so the window moves to x 1520 and keeps y 100. Left and top are fixed last, so
    // they win when the window is larger than the screen.
    if (outer.right() > screen.right())
        outer.moveRight(screen.right());
    if (outer.bottom() > screen.bottom())
        outer.moveBottom(screen.bottom());
    if (outer.left() < screen.left())
        outer.moveLeft(screen.left());
    if (outer.top() < screen.top())
        outer.moveTop(screen.top());
    return outer.marginsRemoved(frame);
}

} // namespace orvanel
