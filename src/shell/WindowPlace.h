#pragma once
// Windows that open on screen, where they stood the last time.
//
// Remembering is off until the program turns it on at its start, so windows
// that a test builds open as laid out and leave nothing behind.

#include "data/WindowState.h"

#include <functional>

class QWidget;

namespace orvanel {

// Remembers the windows in `stateFile` from now on; empty turns it off.
void rememberWindowsIn(const QString& stateFile);

// What was remembered (nothing while remembering is off).
WindowState rememberedWindows();

// Reads the file, lets `change` set what a window now knows, and writes it
// back. Nothing happens while remembering is off; a file that cannot be
// written is left as it is, without a word (it only ever saves a few clicks).
void rememberWindows(const std::function<void(WindowState&)>& change);

// The available areas of the screens (without panels and docks).
QList<QRect> availableScreenAreas();

// The most room a window at `topLeft` can have for its client area on the
// screen it is on, its frame left out.
QSize roomOnScreen(const QWidget* window, const QPoint& topLeft);

// Sizes and moves `window` to `wanted` (its client area), put wholly on the
// screens' available areas with room for its frame; a window's minimum size
// gives way to a screen smaller than it.
void placeOnScreen(QWidget* window, const QRect& wanted);

} // namespace orvanel
