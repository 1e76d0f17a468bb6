/*
 * Helpers shared by the minor record units. They build list columns, count whole records in a byte
 * array, read panel boxes keeping only the first refusal, and refuse a write by number or file
 * extent before any Transaction is built.
 */
#include "game/MinorRecords.h"

#include "data/Text.h"

namespace orvanel {

QString coordinateColumns(qint16 x, qint16 y)
{
    return PadLeft(Str(x), 5) + QLatin1Char(' ') + PadLeft(Str(y), 5);
}

int wholeRecords(const QByteArray& bytes, qint64 start, int size, int limit)
{
    // A start at or past the end gives 0 rather than a negative count. For example, 250 bytes of
    // 78-byte records with limit 100 gives 3.
    if (bytes.size() <= start)
        return 0;
    return static_cast<int>(qMin<qint64>(limit, (bytes.size() - start) / size));
}

qint32 BoxReader::read(const QString& text, const QString& field, FieldWidth width)
{
    // After a refusal, later boxes read as 0 and leave the first message in place.
    if (!ok())
        return 0;
    const std::optional<qint32> v = wholeNumberFor(text, field, width, &error_);
    return v.value_or(0);
}

void BoxReader::text(const QString& text, const QString& field)
{
    if (ok() && !isStorableText(text))
        error_ = unstorableTextMessage(field);
}

QString recordWriteRefusal(const QString& dir, HostFile file, qint64 position, int size, qint32 n, int count,
                           const QString& what)
{
    // The range check comes first, so a bad number is reported without touching the file.
    if (n < 1 || n > count)
        return QStringLiteral("There is no %1 %2 to write; nothing was written.").arg(what).arg(n);
    return recordWriteProblem(dir, file, position, size);
}

} // namespace orvanel
