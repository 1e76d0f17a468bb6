#include "hulls/EditHull.h"

namespace orvanel {

void showHullListEditor(QWidget*) {}

} // namespace orvanel
