#include "map/Map.h"

namespace orvanel {

void showStarMap(QWidget*) {}
void closeStarMap() {}

} // namespace orvanel
