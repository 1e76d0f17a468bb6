#pragma once
// The modal pickers. Each opening creates a fresh window, shows it modal and
// destroys it when it closes. They talk to their callers through the request
// variables of PLANDATA (PlanCommandIndex, BaseCommandIndex, ShipCommandIndex,
// MinesCommandIndex) and write the choice straight into the caller's record
// buffer (CurPlanet, CurBase, CurShip, CurMinefield) or into PickedHull; each
// also returns what was picked. A picker touches no other window: a caller
// that marks its panel as edited when a picker opens does so itself.

#include <QtGlobal>

#include <optional>

class QWidget;

namespace orvanel {

// frmPopColn: the colony and mission picker (race, native race, government,
// mission). Returns when the window has closed: the number of the button
// clicked, nothing when the window was closed without a pick.
std::optional<qint16> showColonyPicker(QWidget* parent);

// frmPopParts: the ship part picker (engine, beam, torpedo type) and the
// starbase part stock editor. Returns the part type a ship's pick chose;
// nothing for a window closed without one, or for the stock editor.
std::optional<qint16> showPartPicker(QWidget* parent);

// PopHull: the starbase hull storage window, on CurBase.
void showHullStorage(QWidget* parent);

// PopAHull: the hull name picker, open on hull `current` when the list has
// it (otherwise with nothing chosen and Ok disabled until a hull is picked).
// Sets PickedHull (0 when cancelled) and returns it.
int showHullNamePicker(QWidget* parent, int current = 0);

} // namespace orvanel
