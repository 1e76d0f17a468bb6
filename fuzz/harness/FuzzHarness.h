#pragma once
// The fuzz harness: one game directory through everything that only reads
// it. Loads the tables as Load Game does, then, with every race filter, fills
// the list of each of the five tabs and shows a few of its lines in the tab's
// editor, and draws the star map and lists what lies under a few clicks.
// Message boxes are answered at once (with No, Cancel or OK) and counted.
//
// That part presses no Update, so it must leave every host file as it found
// it; a file that changed is reported as a problem. Then, when the input
// carries a write script, the writes it asks for run on a disk that fails
// where the script says (see runWrites).
//
// The same code runs under the fuzzer and in the regression tests, so a
// crash the fuzzer finds is replayed by a plain test build.

#include "GameInput.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvanel::fuzz {

struct RunReport {
    bool loaded = false;        // the game loaded
    QString loadError;
    int messages = 0;           // message boxes the run answered
    int listFills = 0;
    int detailShows = 0;
    int infoLines = 0;          // lines of the map's click lists
    int writes = 0;             // write steps run, and those written
    int written = 0;
    QStringList problems;       // what the run left wrong (a host file changed)
};

// The write script: each 4 bytes are one step (at most 12): what to do (a
// planet Update, a minefield Update, a Kill race, an undo of the newest
// history entry, a restore of the newest backup; the Kill race and the
// restore, which read and write much of the game, are picked less often),
// which record or race, and which system call under the write fails how
// (none, no space, an I/O error, a write that stops part way). After each
// step the fault is lifted; after a step whose planned failure happened, or
// one that asks for it, the history stops and the next load's recovery runs
// (the other steps write on under one history, as the editor does between
// Updates). A step may first plant an unfinished entry in a journal others
// can write, as another user could, and load the game again: nothing of it
// may reach the game. A step that wrote nothing must leave every host file
// as it was, and no step may leave a file neither old nor new. The history
// lives in `historyRoot`.
// `onDisk`, when it holds a value, says what the host files hold now (it
// saves reading them again); it is left saying what they hold at the end,
// or empty when that is not known. `loaded`: the game in `dir` is the one
// loaded now (a display has just run over it), and the steps write to it as
// the editor does after showing it, without a load of their own.
void runWrites(const QString& dir, const QString& historyRoot, const QByteArray& script, RunReport& report,
               std::optional<GameInput>* onDisk = nullptr, bool loaded = false);

// The bytes of an input after the game directory it describes: its write script.
QByteArray writeScriptOf(const uint8_t* data, size_t size);
// The same of an input already read as `game`.
QByteArray writeScriptOf(const GameInput& game, const uint8_t* data, size_t size);

// How much of the editor a run walks. The whole walk (every race filter on
// every tab, three views of the map and its window) takes a few hundred
// milliseconds under the sanitizers; the fuzzer walks a part of it picked by
// each input instead, so that it runs many more inputs and still reaches
// every part over a run. A fault a part finds, the whole walk finds again.
struct Walk {
    bool whole = true;
    quint32 pick = 0;  // otherwise: which tab, race filter, view of the map, and whether the map window
};

// The part of the walk input `data` picks, from a hash of its first and last
// bytes and its length: one tab under one race filter (or the ship list with
// empty slots), one view of the map, and the map window for one input in
// sixteen.
Walk pickedWalk(const uint8_t* data, size_t size);

// Runs over the game directory `dir`. Needs a QApplication. `known`, when
// given, is what the directory holds (it saves reading it first).
RunReport runOverGame(const QString& dir, const Walk& walk = {}, const GameInput* known = nullptr);

// Writes `game` into `dir` and runs over it, then runs `script`. A caller
// that runs many inputs over one folder passes the same `onDisk` each time:
// it then holds what the folder held after the last input, and only the
// files the next input changes are written again.
RunReport runOverInput(const GameInput& game, const QString& dir, const QByteArray& script = {},
                       const Walk& walk = {}, std::optional<GameInput>* onDisk = nullptr);

} // namespace orvanel::fuzz
