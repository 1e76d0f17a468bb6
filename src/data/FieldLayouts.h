#pragma once
// What a write to a host file changed, in the words of its records' field
// table (FieldTables.h): "Planet 120", "Mines: 10 -> 250".

#include "data/FieldTables.h"
#include "data/HostFiles.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace orvanel {

// The record number (from 1) at byte `position` of the file; 0 when the file
// is not a run of records or the position lies before record 1.
qint64 recordNumberAt(HostFile file, qint64 position);

// "Planet 120", "Ship 7", "GEN.HST byte 50": what a write at `position` touched.
QString recordTitle(HostFile file, qint64 position);

// "Planet 120 (Vendara)", "Minefield 7": record `n` of `file` as the host
// names it, with its name when it has one. The history's actions, the
// status line and the editor's questions all name an object this way.
QString objectTitle(HostFile file, qint64 n, const QString& name = {});

// One change a write made: a named field, or a run of bytes no field names.
struct FieldChange {
    FieldSpec field;          // kind Raw for a run of bytes no field names
    qint64 record = 0;        // the record number, 0 outside the records
    qint64 at = 0;            // where the field or run starts in the bytes compared
    qint64 firstByte = 0;     // file positions of the changed bytes
    qint64 lastByte = 0;
    qint64 firstInRecord = 0; // the same counted from the record's first byte
    qint64 lastInRecord = 0;  // (from the file's first byte outside the records)
    QString line;             // "Mines: 10 -> 250", "bytes 83 to 84 changed"
};

// The changes between `before` and `after`, two equally long runs of bytes
// at `position` of a file, read through `table` (null: every change is a
// run of bytes). Fields first, in record and file order, then the runs.
QList<FieldChange> fieldChanges(const RecordTable* table, qint64 position,
                                const QByteArray& before, const QByteArray& after);

// One line per changed field of a write ("Mines: 10 -> 250"); bytes outside
// every named field show as "bytes 83 to 84 changed", counted from the
// record's first byte. A text shows up to its first NUL, in quotes, a quote
// or backslash in it escaped with a backslash; a change only past the NUL
// shows the field's bytes in hex.
QStringList describeFieldChanges(HostFile file, qint64 position, const QByteArray& before,
                                 const QByteArray& after);

} // namespace orvanel
