#pragma once
// The lines of the hull name picker: every hull whose name does not begin
// with a zero byte (an empty hull record), sorted by name.

#include <QString>
#include <QVector>

#include <array>

namespace orvanel {

struct HullPickLine {
    QString name;
    int hull = 0;
};

// The picker's lines in order, from the hull names 1 to 150 (entry 0 unused).
//
// The names are compared by character code, so capitals come before small
// letters and the blanks that pad a name count. The order is that of a plain
// exchange sort (each entry i against every later entry j, swapped when i's
// name is greater): hulls of equal names end up in the order that sort leaves
// them, which is not always their hull order, and a caller relying on line n
// meaning a certain hull must get exactly that order.
QVector<HullPickLine> hullPickLines(const std::array<QString, 151>& hullNames);

} // namespace orvanel
