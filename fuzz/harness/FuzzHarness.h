#pragma once
// The fuzz harness: one game directory through everything that only reads
// it. Loads the tables as Load Game does, then, with every race filter, fills
// the list of each of the five tabs and shows a few of its lines in the tab's
// editor, and draws the star map and lists what lies under a few clicks.
// Message boxes are answered at once (with No, Cancel or OK) and counted.
//
// Nothing here presses an Update, so the run must leave every host file as
// it found it; a file that changed is reported as a problem.
//
// The same code runs under the fuzzer and in the regression tests, so a
// crash the fuzzer finds is replayed by a plain test build.

#include "GameInput.h"

#include <QString>
#include <QStringList>

namespace orvanel::fuzz {

struct RunReport {
    bool loaded = false;        // LoadGameTables succeeded
    QString loadError;
    int messages = 0;           // message boxes the run answered
    int listFills = 0;
    int detailShows = 0;
    int infoLines = 0;          // lines of the map's click lists
    QStringList problems;       // what the run left wrong (a host file changed)
};

// Runs over the game directory `dir`. Needs a QApplication.
RunReport runOverGame(const QString& dir);

// Writes `game` into `dir` and runs over it.
RunReport runOverInput(const GameInput& game, const QString& dir);

} // namespace orvanel::fuzz
