#pragma once
// Program start: the splash, then the game directory chooser.

namespace orvanel {

// Loads the splash; everything else follows from it.
void startProgram();

} // namespace orvanel
