#pragma once
// Orvanel's icon, painted in code from the same shapes as packaging/orvanel.svg,
// so the windows and the desktop show the same picture.

#include <QIcon>
#include <QImage>

namespace orvanel {

// The icon painted at `size` x `size` pixels.
QImage paintAppIcon(int size);

// The icon at the usual sizes, for the windows.
QIcon appIcon();

} // namespace orvanel
