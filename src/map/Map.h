#pragma once
// The star map window (placeholder until it is built).

class QWidget;

namespace orvanel {

// Tools, View Map: creates the modeless map, or brings an open one to the front.
void showStarMap(QWidget* mainWindow);
// Closes an open map (when another game is loaded).
void closeStarMap();

} // namespace orvanel
