#pragma once
// The Ships tab's editor reached from outside it: the refit that the "Ship
// Type" button runs after the hull name picker. The editor itself is made by
// makeShipEditor (Editors.h).

#include "mainwindow/EditorHost.h"

namespace orvanel {

// Refits the ship on screen for hull `hullspecNum` (1..150): reads the hull
// and the ship's record again, gives the ship the hull's standard loadout
// (and the new-ship defaults while the Add Ship Option is on) and shows it,
// with the pending mark set. Nothing is written until Update.
void GetHullSpec(EditorHost& host, qint16 hullspecNum);

// Whether the ship editor of `host` lists empty slots (the Add Ship Option).
bool addShipMode(EditorHost& host);

} // namespace orvanel
