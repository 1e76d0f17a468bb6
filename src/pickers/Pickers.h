#pragma once
// The modal pickers. Each opening creates a fresh window, shows it modal and
// destroys it when it closes. They talk to their callers through the request
// variables of PLANDATA (PlanCommandIndex, BaseCommandIndex, ShipCommandIndex,
// MinesCommandIndex) and write the choice straight into the caller's record
// buffer (CurPlanet, CurBase, CurShip, CurMinefield) or into PickedHull.

class QWidget;

namespace orvanel {

// frmPopColn: the colony and mission picker (race, native race, government,
// mission). Returns when the window has closed.
void showColonyPicker(QWidget* parent);

// frmPopParts: the ship part picker (engine, beam, torpedo type) and the
// starbase part stock editor.
void showPartPicker(QWidget* parent);

// PopHull: the starbase hull storage window, on CurBase.
void showHullStorage(QWidget* parent);

// PopAHull: the hull name picker, open on hull `current` when the list has
// it (otherwise on the first line). Sets PickedHull (0 when cancelled).
void showHullNamePicker(QWidget* parent, int current = 0);

} // namespace orvanel
