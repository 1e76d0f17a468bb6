#pragma once
// Where the windows stood when the program last ended: the main window's
// place, size, maximised state, tab and race, and the star map's size. Kept
// for the user alone in a small text file of the user's state directory
// (~/.local/state/orvanel/windows.txt), apart from the settings file.
//
// The file is only ever a hint: one that is missing, damaged, huge or
// hostile is read as far as it makes sense, and anything out of bounds is
// dropped without a word. A place off every screen is put back on one by
// placeWithin().

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

namespace orvanel {

struct WindowState {
    QRect main;              // the main window's normal place and size; null when unknown
    bool mainMaximized = false;
    int mainTab = -1;        // 0..4, -1 when unknown
    int mainRace = 0;        // 1..11 a race, 12 All Races, 0 when unknown
    QSize map;               // the star map's size; invalid when unknown

    bool operator==(const WindowState&) const = default;
};

// The most bytes the file may have; a longer one is not read at all.
constexpr qsizetype WindowStateFileLimit = 4096;

// Lines "key=value"; unknown keys, damaged values and values out of bounds
// are skipped, each on its own.
WindowState parseWindowState(const QByteArray& text);
QByteArray formatWindowState(const WindowState& state);

// The file in the user's state directory.
QString windowStateFile();

// Reads the file (a missing, unreadable, oversized or special file reads as
// nothing remembered). Never blocks and never says anything.
WindowState readWindowState(const QString& path = windowStateFile());

// Writes the file, 0600 in a 0700 folder; false when it cannot.
bool writeWindowState(const WindowState& state, const QString& path = windowStateFile());

// The place for a window that wants the client area `wanted`, whose frame
// adds `frame` around it, among the screens' available areas `screens`: on
// the screen it overlaps most, no larger than that screen and wholly on it;
// centred on the first screen when it overlaps none. `screens` empty: `wanted`.
QRect placeWithin(const QRect& wanted, const QMargins& frame, const QList<QRect>& screens);

} // namespace orvanel
