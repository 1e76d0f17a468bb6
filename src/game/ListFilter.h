#pragma once
// Finding objects in the main window's lists: which lines a find box lets
// through, and how many objects a list shows.

#include <QString>

namespace orvanel {

// Whether the list line `line`, which shows record `record`, is listed under
// the find text `filter`: every line when the text is blank; otherwise a line
// containing the text in any case, or whose object's own name (`name`: a
// ship's name, which its line does not show) contains it, and, when the text
// is a number ("12", "#12", "# 12"), the object of that number too, however
// its line pads it.
bool listLineMatches(const QString& filter, const QString& line, qint32 record, const QString& name = {});

// The status line's count for a list of kind `listKind` (1 planets, 2 ships,
// 3 ion storms, 4 markers, 5 minefields): "250 planets listed", or with a find
// text "3 of 250 planets listed".
QString listedCountText(int listKind, int shown, int total, bool filtered);

} // namespace orvanel
