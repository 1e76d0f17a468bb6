/*
 * Compares two games in three passes. diffGames first reports files present in only one game or of
 * different lengths. It then walks every record run of each file whose bytes differ, turning each
 * changed record into field differences through recordDifferences. Finally it reports changed
 * bytes lying outside every record. Record bytes are copied from A's copy into B's copy so that
 * only outside bytes can still differ. differencesText and differencesJson render the resulting
 * list.
 */
#include "game/Diff.h"

#include "data/FieldLayouts.h"

#include <QJsonObject>

namespace orvanel {
namespace {

QJsonValue hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// A file-level difference has kind "file" and number 0, which differencesJson turns into a null
// number.
Difference fileDifference(const QString& field, const QJsonValue& before, const QJsonValue& after, const QString& line)
{
    return Difference{QStringLiteral("file"), 0, field, before, after, line};
}

// The file's length on disk, not the part of a long file that was read.
QJsonValue lengthOf(const GameFiles& game, HostFile file)
{
    return game.has(file) ? QJsonValue(game.length(file)) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Each field change becomes one Difference. A Raw field is named by its byte range within the
// record and shown as hex of its width. Any other field goes through fieldValue on the old and new
// record bytes.
QList<Difference> recordDifferences(const RecordKind& kind, const RecordSource& source, qint64 n,
                                    const QString& title, const QByteArray& before, const QByteArray& after)
{
    QList<Difference> out;
    for (const FieldChange& c : fieldChanges(&source.table, source.position(n), before, after)) {
        Difference d{kind.name, n, c.field.name, {}, {}, title + QStringLiteral(": ") + c.line};
        if (c.field.kind == FieldKind::Raw) {
            d.field = QStringLiteral("bytes %1 to %2").arg(c.firstInRecord).arg(c.lastInRecord);
            d.before = hex(before.mid(c.at, c.field.width));
            d.after = hex(after.mid(c.at, c.field.width));
        } else {
            d.before = fieldValue(c.field, before);
            d.after = fieldValue(c.field, after);
        }
        out << d;
    }
    return out;
}

QList<Difference> diffGames(const GameFiles& a, const GameFiles& b)
{
    QList<Difference> out;
    for (HostFile file : AllHostFiles) {
        // Named as the game that holds it has it (XYPLAN.DAT standing in for XYPLAN.HST).
        const QString name = a.has(file) ? a.fileName(file) : b.fileName(file);
        if (a.has(file) != b.has(file)) {
            out << fileDifference(name, lengthOf(a, file), lengthOf(b, file),
                                  QStringLiteral("%1: only in %2").arg(name, a.has(file) ? a.dir() : b.dir()));
        } else if (a.has(file) && a.length(file) != b.length(file)) {
            out << fileDifference(name, lengthOf(a, file), lengthOf(b, file),
                                  QStringLiteral("%1: %2 bytes in %3, %4 bytes in %5")
                                      .arg(name).arg(a.length(file)).arg(a.dir())
                                      .arg(b.length(file)).arg(b.dir()));
        }
    }

    // The records both games hold; the bytes they cover are blanked out of
    // the copies below, which then show what changed outside every record.
    // A file whose bytes are the same in both has nothing to show.
    std::map<HostFile, QByteArray> outsideA, outsideB;
    for (HostFile file : AllHostFiles) {
        if (a.has(file) && b.has(file) && a.bytes(file) != b.bytes(file)) {
            // Only the shared prefix is kept, since a length difference was already reported
            // above; any trailing bytes of the longer file are not compared again.
            const qsizetype common = qMin(a.bytes(file).size(), b.bytes(file).size());
            outsideA[file] = a.bytes(file).left(common);
            outsideB[file] = b.bytes(file).left(common);
        }
    }
    for (const RecordKind& kind : recordKinds()) {
        QList<const RecordSource*> runs;
        for (const RecordSource& source : kind.sources)
            runs << &source;
        if (kind.further)
            runs << &*kind.further;
        for (const RecordSource* run : runs) {
            const RecordSource& source = *run;
            const HostFile file = source.table.file;
            // Files missing from either game, or identical in both, have no entry and are skipped.
            if (!outsideA.count(file))
                continue;
            const qint64 first = source.firstNumber;
            // Only numbers both games hold are compared. For example, if A holds 500 ships and B
            // holds 300, ships 1 to 300 are compared.
            const qint64 last = qMin(a.lastNumber(kind, source), b.lastNumber(kind, source));
            const QByteArrayView fileA(a.bytes(file)), fileB(b.bytes(file));
            const qsizetype size = source.table.recordSize;
            for (qint64 n = first; n <= last; ++n) {
                if (fileA.sliced(source.position(n), size) != fileB.sliced(source.position(n), size))
                    out << recordDifferences(kind, source, n, a.title(kind, n), a.record(source, n), b.record(source, n));
            }
            // Overwriting B's copy of the run with A's bytes makes every compared record equal in
            // both copies. Any difference left in the copies then lies outside the records.
            if (last >= first)
                outsideB[file].replace(source.position(first), size * (last - first + 1),
                                       outsideA[file].mid(source.position(first), size * (last - first + 1)));
        }
    }
    for (const auto& [file, before] : outsideA) {
        // Entries are only ever added to both maps together, so operator[] finds the existing copy
        // here.
        const QByteArray& after = outsideB[file];
        if (before == after)
            continue;
        const QString name = a.fileName(file);
        // A null table makes fieldChanges report plain byte ranges of the whole file rather than
        // named fields.
        for (const FieldChange& c : fieldChanges(nullptr, 0, before, after))
            out << fileDifference(QStringLiteral("%1 bytes %2 to %3").arg(name).arg(c.firstByte).arg(c.lastByte),
                                  hex(before.mid(c.at, c.field.width)), hex(after.mid(c.at, c.field.width)),
                                  name + QStringLiteral(": ") + c.line);
    }
    return out;
}

QString differencesText(const QList<Difference>& differences)
{
    QString out;
    for (const Difference& d : differences)
        out += d.line + QLatin1Char('\n');
    return out;
}

QJsonArray differencesJson(const QList<Difference>& differences)
{
    QJsonArray out;
    for (const Difference& d : differences)
        out.append(QJsonObject{{QStringLiteral("kind"), d.kind},
                               {QStringLiteral("number"), d.number > 0 ? QJsonValue(d.number) : QJsonValue()},
                               {QStringLiteral("field"), d.field},
                               {QStringLiteral("old"), d.before},
                               {QStringLiteral("new"), d.after}});
    return out;
}

} // namespace orvanel
