/*
 * Describes record bytes in the terms of the field tables. It turns a file position into a record
 * number and title, and compares two byte images of the same place, naming each changed field with
 * its old and new value. fieldChanges walks every record the bytes cover, marking the bytes each
 * field explains, then groups the other differing bytes into runs. describeFieldChanges keeps only
 * the text lines.
 */
#include "data/FieldLayouts.h"

#include "data/FieldTables.h"
#include "data/Records.h"
#include "data/Text.h"

namespace orvanel {
namespace {

QString bytesText(const FieldSpec& f, const QByteArray& record, int start)
{
    // Hex bytes with a space between them, e.g. "2f 00" for a two-byte field; used for Raw fields
    // and when the shown values are equal.
    return QString::fromLatin1(record.mid(start + f.offset, f.width).toHex(' '));
}

// A text up to its first NUL, as the editor shows it.
QString valueText(const FieldSpec& f, const QByteArray& record, int start)
{
    switch (f.kind) {
    case FieldKind::Word: return QString::number(getWord(record, start + f.offset));
    case FieldKind::Long: return QString::number(getLong(record, start + f.offset));
    case FieldKind::Text: {
        // A quote or backslash in the text is escaped, so the quotes around
        // it still say where the text begins and ends.
        const char* at = record.constData() + start + f.offset;
        // The text ends at the first NUL within the field's width, so any bytes after it never
        // show here.
        QString text = textFromBytes(at, textLength(at, f.width));
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case FieldKind::Raw: break;
    }
    return bytesText(f, record, start);
}

} // namespace

qint64 recordNumberAt(HostFile file, qint64 position)
{
    const RecordTable* table = fieldTableOf(file);
    // A position before the first record, or in a file without a table, gives 0, which callers
    // read as no record.
    if (!table || position < table->firstRecordAt)
        return 0;
    // Records count from 1: with firstRecordAt 10 and recordSize 100, position 10 is record 1 and
    // position 110 is record 2.
    return (position - table->firstRecordAt) / table->recordSize + 1;
}

QString recordTitle(HostFile file, qint64 position)
{
    const qint64 n = recordNumberAt(file, position);
    if (n <= 0)
        return QStringLiteral("%1 byte %2").arg(hostFileName(file)).arg(position);
    return QStringLiteral("%1 %2").arg(fieldTableOf(file)->objectName).arg(n);
}

QString objectTitle(HostFile file, qint64 n, const QString& name)
{
    const RecordTable* table = fieldTableOf(file);
    const qint64 position = table ? table->firstRecordAt + (qMax<qint64>(n, 1) - 1) * table->recordSize : 0;
    // Without a table the title comes from recordTitle at position 0, i.e. the file name and "byte
    // 0".
    const QString title = table ? QStringLiteral("%1 %2").arg(table->objectName).arg(n) : recordTitle(file, position);
    const QString shownName = name.trimmed();
    // A name that is blank after trimming adds nothing, giving "Planet 120" rather than "Planet
    // 120 ()".
    return shownName.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, shownName);
}

QList<FieldChange> fieldChanges(const RecordTable* table, qint64 position,
                                const QByteArray& before, const QByteArray& after)
{
    QList<FieldChange> changes;
    const qint64 size = qMin(before.size(), after.size());
    // Walk every record the bytes cover; bytes the editor does not
    // interpret are left to the byte runs below.
    QList<bool> explained(size, false);
    if (table && position >= table->firstRecordAt) {
        for (qint64 at = 0; at < size;) {
            // A write may start mid-record: with firstRecordAt 10, recordSize 100 and position 60,
            // at 0 gives inRecord 50 and recordStart -50. Fields before offset 50 are then
            // skipped, and the next pass starts at 50, the next record's start.
            const qint64 inRecord = (position + at - table->firstRecordAt) % table->recordSize;
            const qint64 recordStart = at - inRecord;  // may be negative for a write that starts mid-record
            const qint64 recordNumber = (position + at - table->firstRecordAt) / table->recordSize + 1;
            for (const FieldSpec& f : table->fields) {
                const qint64 from = recordStart + f.offset;
                // A field only partly inside the bytes stays unexplained, so its changed bytes
                // still show as a byte run below.
                if (f.kind == FieldKind::Raw || from < 0 || from + f.width > size)
                    continue;
                for (int k = 0; k < f.width; ++k)
                    explained[from + k] = true;
                // Equal fields are still marked explained, so they never reappear as byte runs.
                if (QByteArrayView(before).sliced(from, f.width) == QByteArrayView(after).sliced(from, f.width))
                    continue;
                // The record is named only when the bytes span more than one record.
                const QString prefix = size > table->recordSize
                    ? QStringLiteral("%1 %2, ").arg(table->objectName).arg(recordNumber)
                    : QString();
                FieldChange c;
                c.field = f;
                c.record = recordNumber;
                c.at = from;
                c.firstByte = position + from;
                c.lastByte = position + from + f.width - 1;
                const int start = static_cast<int>(recordStart);
                QString was = valueText(f, before, start), now = valueText(f, after, start);
                // Bytes past a text's NUL changed: the bytes say what.
                if (was == now) {
                    was = bytesText(f, before, start);
                    now = bytesText(f, after, start);
                }
                c.line = QStringLiteral("%1%2: %3 -> %4").arg(prefix, f.label, was, now);
                changes << c;
            }
            at = recordStart + table->recordSize;
        }
    }
    // Runs of changed bytes no field names. Within a record a run is named
    // by its place in the record ("bytes 83 to 84", as the field tables
    // count), and ends where its record ends; outside every record by its
    // place in the file.
    const auto recordOf = [&](qint64 i) -> qint64 {
        return table && position + i >= table->firstRecordAt
            ? (position + i - table->firstRecordAt) / table->recordSize + 1 : 0;
    };
    const bool manyRecords = table && size > table->recordSize;
    qint64 runStart = -1;
    // The loop runs one past the end so a run reaching the last byte is closed too. A run also
    // closes where the record number changes, so it never crosses records.
    for (qint64 i = 0; i <= size; ++i) {
        const bool differs = i < size && !explained[i] && before.at(i) != after.at(i);
        if (runStart >= 0 && (!differs || recordOf(i) != recordOf(runStart))) {
            FieldChange c;
            c.field = detail::rawSpec(static_cast<int>(runStart), static_cast<int>(i - runStart));
            c.at = runStart;
            c.firstByte = position + runStart;
            c.lastByte = position + i - 1;
            c.record = recordOf(runStart);
            // Run offsets count from the record's start: with firstRecordAt 10 and recordSize 100,
            // file bytes 115 to 116 are bytes 5 to 6 of record 2.
            if (c.record > 0) {
                const qint64 recordStart = table->firstRecordAt + (c.record - 1) * table->recordSize;
                c.firstInRecord = c.firstByte - recordStart;
                c.lastInRecord = c.lastByte - recordStart;
                const QString prefix = manyRecords
                    ? QStringLiteral("%1 %2, ").arg(table->objectName).arg(c.record)
                    : QString();
                c.line = QStringLiteral("%1bytes %2 to %3 changed").arg(prefix).arg(c.firstInRecord).arg(c.lastInRecord);
            } else {
                c.firstInRecord = c.firstByte;
                c.lastInRecord = c.lastByte;
                c.line = QStringLiteral("bytes %1 to %2 changed").arg(c.firstByte).arg(c.lastByte);
            }
            changes << c;
            runStart = -1;
        }
        if (differs && runStart < 0)
            runStart = i;
    }
    return changes;
}

QStringList describeFieldChanges(HostFile file, qint64 position, const QByteArray& before,
                                 const QByteArray& after)
{
    // Images of unequal size get one summary line instead of per-field lines.
    if (before.size() != after.size())
        return {QStringLiteral("%1 bytes replaced by %2 bytes").arg(before.size()).arg(after.size())};
    QStringList lines;
    for (const FieldChange& c : fieldChanges(fieldTableOf(file), position, before, after))
        lines << c.line;
    return lines;
}

} // namespace orvanel
