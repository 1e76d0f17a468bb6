// Placeholder until the Races menu and Final Battle are built.
#include "mainwindow/Editors.h"

namespace orvanel {

void raceMenuClicked(EditorHost&, int, QObject*) {}
void finalBattleClicked(EditorHost&) {}

} // namespace orvanel
