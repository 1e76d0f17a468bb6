#pragma once
// The tool tips of the panels' number boxes: the field behind each box, as
// its record table names it, and the values the box takes. Every tip is
// made from the field tables, so a box says what its Update will write.

#include "data/FieldTables.h"
#include "game/Markers.h"

#include <QString>
#include <QStringView>

#include <array>

namespace orvanel {

// "Mines: the field Mines of the planet record in PDATA.HST (bytes 7 to 8).
// Takes a whole number from -32768 to 32767." `shownAs`, when given, says
// how the box differs from the stored value and stands in place of the
// range. Empty for a field the table does not have.
QString numberBoxTip(const RecordTable& table, QStringView fieldName, const QString& shownAs = {});

template <class R>
QString numberBoxTip(QStringView fieldName, const QString& shownAs = {})
{
    return numberBoxTip(fieldTable<R>(), fieldName, shownAs);
}

// The tips of the minor tabs' boxes, by the index the panel gives them:
// the ion storm's X, Y, heading, voltage and radius (0..4), the minefield's
// X, Y and mines (1..3), and the marker's X and Y (2, 3). The planet and
// ship panels' tips are with their boxes (Planets.h, Ships.h).
QString stormBoxTip(int index);
QString minesBoxTip(int index);
QString markerBoxTip(int index);

// The three extra rows of a marker of `kind`: the fields of its jump gate
// or asteroid record; for any other kind, that the rows are not used.
std::array<QString, 3> markerExtraTips(MarkerKind kind);

} // namespace orvanel
