#pragma once
// Edits to a game from a file: read in the export's JSON shape or as CSV
// rows "kind,number,field,value", every value checked against its field
// before anything is written, and the records written together as one
// action of the history.

#include "data/HostFiles.h"
#include "game/Diff.h"
#include "game/GameKinds.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvanel {

// One field of one record to set.
struct Edit {
    QString kind;     // "planets"
    qint64 number = 0;
    QString field;    // "Mines"; "raw" for a record's bytes as export --raw gives them
    QJsonValue value;
};

// Reads edits from JSON ({"planets": [{"number": 3, "Mines": 20}]}) or CSV
// (header "kind,number,field,value"). False with a message naming the line
// or member when the text has neither shape.
bool readEdits(const QByteArray& text, QList<Edit>* edits, QString* error);

// A record to write: its kind and number, and the bytes read and to write.
struct PlannedWrite {
    const RecordKind* kind = nullptr;
    const RecordSource* source = nullptr;
    qint64 number = 0;
    RecordWrite write;
};

// Checks every edit against the game and its field, and gives the records
// that change. Any refused edit is listed in `refusals` (kind, number,
// field, what it accepts), and then nothing is to be written. A value the
// record already holds writes nothing.
QList<PlannedWrite> planEdits(const GameFiles& game, const QList<Edit>& edits, QStringList* refusals);

// The changes the planned writes make, as diff shows them.
QList<Difference> plannedDifferences(const GameFiles& game, const QList<PlannedWrite>& writes);

// The one place the command line writes: every record of `writes` (file,
// position, the bytes read, the new bytes) together, as one entry of the
// game's history named `action`. Nothing is written when any record cannot
// be, or no longer holds the bytes read. False with a message on failure.
bool writeRecords(const QString& dir, const QList<RecordWrite>& writes, const QString& action, QString* error);

// What became of edits checked and written together.
struct EditsOutcome {
    QList<PlannedWrite> planned;  // the records that change (none when refused)
    QStringList refusals;         // every refused edit; then nothing is written
    QString error;                // why the write failed; then nothing is written
    bool ok() const { return refusals.isEmpty() && error.isEmpty(); }
};

// The one way edits reach a game: checks every edit (planEdits) and writes
// the records they change as one entry `action` of the game's history
// (writeRecords). With `dryRun` nothing is written.
EditsOutcome writeEdits(const GameFiles& game, const QList<Edit>& edits, const QString& action, bool dryRun = false);

} // namespace orvanel
