#pragma once
// The layouts of the host files' records as tables of named fields, for
// describing what a write changed ("Planet 120: Mines: 10 -> 250").

#include "data/HostFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvanel {

struct FieldLayout {
    QString name;
    int offset;  // within the record
    int width;   // bytes
    enum Kind { Word, Long, Text, Raw } kind;
};

struct RecordLayout {
    QString objectName;      // "Planet", "Starbase", "Ship", ...
    qint64 firstRecordAt;    // byte position of record 1
    int recordSize;          // 0 for files that are not a run of records
    QList<FieldLayout> fields;
};

// The layout of a host file's records.
const RecordLayout& recordLayout(HostFile file);

// The record number (from 1) at byte `position` of the file; 0 when the file
// is not a run of records or the position lies before record 1.
qint64 recordNumberAt(HostFile file, qint64 position);

// "Planet 120", "Ship 7", "GEN.HST byte 50": what a write at `position` touched.
QString recordTitle(HostFile file, qint64 position);

// One line per changed field of a write ("Mines: 10 -> 250"); bytes outside
// every named field show as "bytes 83 to 84 changed".
QStringList describeFieldChanges(HostFile file, qint64 position, const QByteArray& before,
                                 const QByteArray& after);

} // namespace orvanel
