#pragma once
// What a write to a host file changed, in the words of its records' field
// table (FieldTables.h): "Planet 120", "Mines: 10 -> 250".

#include "data/HostFiles.h"

#include <QString>
#include <QStringList>

namespace orvanel {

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
