#pragma once
// The editors of the five tabs and the whole-game commands of the menus, each
// built in its own library. The main window creates the editors through these
// factories and calls the commands from its menus.

#include "mainwindow/EditorHost.h"

#include <memory>

namespace orvanel {

std::unique_ptr<TabEditor> makePlanetEditor(EditorHost& host);  // tab 0, PlanetEditor.cpp
std::unique_ptr<TabEditor> makeShipEditor(EditorHost& host);    // tab 1, ShipEditor.cpp
std::unique_ptr<TabEditor> makeStormEditor(EditorHost& host);   // tab 2, StormEditor.cpp
std::unique_ptr<TabEditor> makeMarkerEditor(EditorHost& host);  // tab 3, MarkerEditor.cpp
std::unique_ptr<TabEditor> makeMinesEditor(EditorHost& host);   // tab 4, MinesEditor.cpp

// Races menu item `mnuRace(race)` clicked; `menuItem` is that checkable action.
// RaceCommands.cpp.
void raceMenuClicked(EditorHost& host, int race, QObject* menuItem);
// Tools, Final Battle. RaceCommands.cpp.
void finalBattleClicked(EditorHost& host);
// Options, Add Ship Option switched (the ship editor's listing rules). ShipEditor.cpp.
void addShipOptionChanged(EditorHost& host, bool on);

} // namespace orvanel
