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

#include <functional>

namespace orvanel {

// One field of one record to set.
struct Edit {
    QString kind;     // "planets"
    qint64 number = 0;
    QString field;    // "Mines"; "raw" for a record's bytes as export --raw gives them
    QJsonValue value;
    int line = 0;     // where an edits file gives it (0: not from a file)
    int column = 0;   // 0 for a CSV row, which is named by its line
};

// The most an edits file may hold. A larger one is refused by its size
// before it is read, and no more than this and one byte is read of a stream,
// so a file of any size costs little memory.
inline constexpr qint64 MaxEditsBytes = 16 * 1024 * 1024;
inline constexpr char MaxEditsText[] = "16 MiB";

// Reads edits from JSON ({"planets": [{"number": 3, "Mines": 20}]}) or CSV
// (header "kind,number,field,value"), UTF-8 text of at most MaxEditsBytes.
// False with a message naming the line and column (and the byte, for bytes
// that are not UTF-8) when the text has neither shape, a JSON object gives a
// member twice, or a number is beyond 64 bits.
bool readEdits(const QByteArray& text, QList<Edit>* edits, QString* error);

// The bytes of the edits file `path` ("-": `readInput`, which is asked for at
// most a number of bytes): a regular file above MaxEditsBytes is refused by
// its size without being read, and of anything else no more than
// MaxEditsBytes + 1 bytes are read to find that it is too large. False with
// a message naming the file.
bool readEditsFile(const QString& path, const std::function<QByteArray(qint64)>& readInput, QByteArray* text,
                   QString* error);

// A record to write: its kind and number, and the bytes read and to write.
struct PlannedWrite {
    const RecordKind* kind = nullptr;
    const RecordSource* source = nullptr;
    qint64 number = 0;
    RecordWrite write;
};

// A word of a record's bytes that no field names (a starbase's build
// order is written back as read), set by a fix at `offset` in the record.
struct WordPatch {
    QString kind;  // "starbases"
    qint64 number = 0;
    int offset = 0;
    qint16 value = 0;
};

// Checks every edit against the game and its field, and gives the records
// that change (with the words of `patches` set too). Any refused edit is counted in `refused` and listed in
// `refusals` (where the file gives it, kind, number, field, what it
// accepts; the first MaxListedRefusals of them), and then nothing is to be
// written. A value the record already holds writes nothing. A ship whose X
// or Y changes takes its SHIPXY.HST record along, as the ship editor's
// Update does.
inline constexpr int MaxListedRefusals = 100;
QList<PlannedWrite> planEdits(const GameFiles& game, const QList<Edit>& edits, QStringList* refusals,
                              qsizetype* refused = nullptr, const QList<WordPatch>& patches = {});

// The changes the planned writes make, as diff shows them.
QList<Difference> plannedDifferences(const GameFiles& game, const QList<PlannedWrite>& writes);

// What a write outside the editor does about the game's history (the
// editor's writes go to the history it keeps, and it says when that is off).
enum class HistoryUse {
    Required,  // refused when no journal or backup can be kept
    Skipped,   // written without a journal or a backup, as asked
};

// The one place the command line writes: every record of `writes` (file,
// position, the bytes read, the new bytes) together, as one entry of the
// game's history named `action`. Nothing is written when any record cannot
// be, or no longer holds the bytes read, or (`use` Required) when the game's
// history cannot be kept. False with a message on failure. `entry`, when
// given, takes the number of the history entry written (0: none).
bool writeRecords(const QString& dir, const QList<RecordWrite>& writes, const QString& action, QString* error,
                  HistoryUse use = HistoryUse::Required, qint64* entry = nullptr);

// What became of edits checked and written together.
struct EditsOutcome {
    QList<PlannedWrite> planned;  // the records that change (none when refused)
    QStringList refusals;         // the first MaxListedRefusals refused edits
    qsizetype refused = 0;        // how many edits were refused; then nothing is written
    QString error;                // why the write failed; then nothing is written
    qint64 entry = 0;             // the history entry written; 0 when none was
    bool ok() const { return refused == 0 && error.isEmpty(); }
};

// The one way edits reach a game: checks every edit (planEdits) and writes
// the records they change as one entry `action` of the game's history
// (writeRecords). With `dryRun` nothing is written.
EditsOutcome writeEdits(const GameFiles& game, const QList<Edit>& edits, const QString& action, bool dryRun = false,
                        HistoryUse use = HistoryUse::Required, const QList<WordPatch>& patches = {});

} // namespace orvanel
