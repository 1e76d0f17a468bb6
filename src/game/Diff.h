#pragma once
// What differs between two games, in the history's words:
// "Planet 120 (Vendara): Mines: 10 -> 250", "Ship 7: bytes 83 to 84 changed".

#include "game/GameKinds.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace orvanel {

struct Difference {
    QString kind;      // "planets"; "file" for a file as a whole or bytes outside every record
    qint64 number = 0; // the record, 0 for a file
    QString field;     // "Mines", "bytes 83 to 84"; the file's name for a file
    QJsonValue before; // the value, the bytes in hex, or a file's length (null: no file)
    QJsonValue after;
    QString line;
};

// The differences of one record of `kind`'s run `source`, titled `title`.
QList<Difference> recordDifferences(const RecordKind& kind, const RecordSource& source, qint64 n,
                                    const QString& title, const QByteArray& before, const QByteArray& after);

// Every difference between game `a` and game `b`: files in one directory
// only, files of different lengths, every changed field of the records both
// hold, and changed bytes outside every record.
QList<Difference> diffGames(const GameFiles& a, const GameFiles& b);

// One line per difference.
QString differencesText(const QList<Difference>& differences);
// An array of {"kind","number","field","old","new"}.
QJsonArray differencesJson(const QList<Difference>& differences);

} // namespace orvanel
