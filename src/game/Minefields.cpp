#include "game/Minefields.h"

#include "data/FieldLayouts.h"
#include "data/Text.h"

namespace orvanel {

QString minesListLine(qint32 n, const MinefieldRecord& field, const std::array<QString, 13>& raceShortName)
{
    return QStringLiteral("Mine #") + PadLeft(Str(n), 3) + QLatin1Char(' ')
        + fixedWidth(nameOrNumber(raceShortName, field.Owner, 20), 20) + coordinateColumns(field.X, field.Y);
}

MinorListing listMinefields(const QString& dir, int raceFilter, const std::array<QString, 13>& raceShortName)
{
    MinorListing out;
    const QByteArray all = readWholeHostFile(dir, HostFile::Mines, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    const int count = wholeRecords(all, 0, MinefieldRecord::Size, MinefieldCount);
    for (int n = 1; n <= count; ++n) {
        const MinefieldRecord m = MinefieldRecord::decode(all.mid(MinefieldRecord::position(n), MinefieldRecord::Size));
        if (raceFilter != 12 && m.Owner != raceFilter)
            continue;
        out.lines << minesListLine(n, m, raceShortName);
        out.numbers << n;
    }
    return out;
}

MinesBoxes minesBoxes(const MinefieldRecord& field)
{
    return {plainNumber(field.X), plainNumber(field.Y), plainNumber(field.Units), field.Type != 0};
}

QString minefieldOwnerCaption(const MinefieldRecord& field, const std::array<QString, 13>& raceShortName)
{
    return withoutTrailingBlanks(nameOrNumber(raceShortName, field.Owner));
}

std::optional<MinefieldRecord> minefieldFromBoxes(const MinefieldRecord& shown, const MinesBoxes& boxes,
                                                  QString* error)
{
    BoxReader in;
    MinefieldRecord m = shown;
    m.X = in.word(boxes.X, QStringLiteral("X-Coord"));
    m.Y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    m.Units = in.read(boxes.Units, QStringLiteral("# Mines"), FieldWidth::Long);
    m.Type = boxes.Web ? 1 : 0;
    return in.result(m, error);
}

RecordUpdate<MinefieldRecord> updateMinefield(const QString& dir, qint32 n, const MinefieldRecord& shown,
                                              const MinesBoxes& boxes, ChangedOnDiskQuestion* question)
{
    QString error;
    const std::optional<MinefieldRecord> m = minefieldFromBoxes(shown, boxes, &error);
    if (m)
        error = recordWriteRefusal<MinefieldRecord>(dir, n, MinefieldCount, QStringLiteral("minefield"));
    if (!error.isEmpty())
        return {WriteOutcome::refused(error), shown};
    return writeOverShown(dir, n, shown, *m, objectTitle(MinefieldRecord::File, n), question);
}

} // namespace orvanel
