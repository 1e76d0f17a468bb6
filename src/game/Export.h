#pragma once
// A game's records as JSON or CSV, walked through the field tables: every
// whole record of each kind in file order, numbered from 1, with one member
// or column per named field. Bytes no field names are left out unless the
// record's raw bytes are asked for.

#include "game/GameKinds.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace orvanel {

// One object, indented by four blanks a level: each kind a key holding the
// array of its records, in the order of `kinds` (a kind asked for twice is
// written once at its first place). A record's members stand as the CSV
// columns do: "number", the fields in file order, then "raw". A text holds every byte of its field (a NUL as \u0000), so
// the export applies back unchanged.
QByteArray exportJson(const GameFiles& game, const QList<const RecordKind*>& kinds, bool withRaw);

// A header row "number,<field>,..." and one row per record, quoted as RFC
// 4180 asks (a field holding a comma, quote, CR or LF in quotes, quotes
// doubled), lines ending in CR LF. A text ends at its field's first NUL.
QByteArray exportCsv(const GameFiles& game, const RecordKind& kind, bool withRaw);

// One CSV field, quoted when it must be.
QString csvField(const QString& text);

// An array of flat objects as indented JSON text, each object's members in
// the order of `keys` (as a command's help lists them) where a JSON document
// would sort them; a member an object lacks is left out.
QByteArray jsonObjectsInOrder(const QJsonArray& objects, const QStringList& keys);

} // namespace orvanel
