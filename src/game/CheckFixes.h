#pragma once
// The fixes of the checks' findings, written as the command line's check
// --fix and the editor's Check Game window write them: the edits of every
// finding given, together, as one entry of the game's history.

#include "game/Checks.h"
#include "game/Edits.h"

namespace orvanel {

// How many of `findings` have a fix.
int fixableCount(const QList<Finding>& findings);

// "Check fixes: 2 problems fixed": the history's name of the write.
QString fixesAction(int fixed);

// Writes the fixes of `findings` (those without one are passed over) as one
// entry of the history; nothing is written when one is refused or the
// write fails. `game` is the game as the findings were made from it: a
// record changed since is not written over.
EditsOutcome writeFixes(const GameFiles& game, const QList<Finding>& findings, HistoryUse use = HistoryUse::Required);

} // namespace orvanel
