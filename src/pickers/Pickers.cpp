// Placeholders until the pickers are built.
#include "pickers/Pickers.h"

#include "data/PlanData.h"

namespace orvanel {

void showColonyPicker(QWidget*) {}
void showPartPicker(QWidget*) {}
void showHullStorage(QWidget*) {}
void showHullNamePicker(QWidget*) { PLANDATA.PickedHull = 0; }

} // namespace orvanel
