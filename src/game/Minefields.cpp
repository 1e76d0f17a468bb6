/*
 * Lists, reads and writes minefields, which live in two files: MINES.HST holds 1..500 and
 * EXTMINES.HST holds the rest. minefieldPlace maps a number to its file and byte position for
 * every single read and write; the listing walks both files itself, numbering on from 501.
 * updateMinefield parses the panel's boxes with minefieldFromBoxes, checks the number and place,
 * then writes one record in a Transaction with the shown bytes, so a record the host has rewritten
 * raises the question.
 */
#include "game/Minefields.h"

#include "data/FieldLayouts.h"
#include "data/Text.h"

namespace orvanel {

QString minesListLine(qint32 n, const MinefieldRecord& field, const std::array<QString, 13>& raceShortName)
{
    // The owner is shown by name, or as its number when outside the table, fitted to 20
    // characters.
    return QStringLiteral("Mine #") + PadLeft(Str(n), 3) + QLatin1Char(' ')
        + fixedWidth(nameOrNumber(raceShortName, field.Owner, 20), 20) + coordinateColumns(field.X, field.Y);
}

qint32 minefieldsOfGame(const QString& dir)
{
    // The EXTMINES.HST length is read on each call, so the count follows the file as it is now.
    return static_cast<qint32>(MinesFileMinefields + extraMinefieldsFor(hostFileSize(dir, HostFile::ExtMines)));
}

ReadResult readMinefield(const QString& dir, qint64 n, MinefieldRecord& out)
{
    const MinefieldPlace at = minefieldPlace(n);
    ReadResult r = readHostBytes(dir, at.file, at.position, MinefieldRecord::Size);
    // The record is decoded from whatever bytes came back even when the read fails; the caller has
    // to check r.
    out = MinefieldRecord::decode(r.bytes);
    return r;
}

void addMinefield(Transaction& t, qint64 n, const MinefieldRecord& record, const QByteArray& shown,
                  const QString& object)
{
    const MinefieldPlace at = minefieldPlace(n);
    t.addRecordAt(at.file, at.position, record, shown, object);
}

namespace {

// The lines of the minefields of `raceFilter` among the whole records of one
// file, the first of them being minefield `first`.
void listFile(MinorListing& out, const QByteArray& all, qint32 first, int most, int raceFilter,
              const std::array<QString, 13>& raceShortName)
{
    const int count = wholeRecords(all, 0, MinefieldRecord::Size, most);
    for (int i = 0; i < count; ++i) {
        const MinefieldRecord m = MinefieldRecord::decode(all.mid(qint64(i) * MinefieldRecord::Size, MinefieldRecord::Size));
        // 12 lists every owner; any other filter lists only minefields of that owner.
        if (raceFilter != 12 && m.Owner != raceFilter)
            continue;
        // Numbers continue across files: index 0 of EXTMINES.HST is listed as minefield 501.
        out.lines << minesListLine(first + i, m, raceShortName);
        out.numbers << first + i;
    }
}

} // namespace

MinorListing listMinefields(const QString& dir, int raceFilter, const std::array<QString, 13>& raceShortName)
{
    MinorListing out;
    const QByteArray all = readWholeHostFile(dir, HostFile::Mines, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    listFile(out, all, 1, MinefieldCount, raceFilter, raceShortName);
    // Without EXTMINES.HST the list ends after MINES.HST, with no problem set.
    if (hostFilePath(dir, HostFile::ExtMines).isEmpty())
        return out;
    // A problem here sets out.problem but keeps the MINES.HST lines already listed.
    const QByteArray extra = readWholeHostFile(dir, HostFile::ExtMines, &out.problem);
    listFile(out, extra, MinesFileMinefields + 1, static_cast<int>(LastMinefield - MinesFileMinefields), raceFilter,
             raceShortName);
    return out;
}

MinesBoxes minesBoxes(const MinefieldRecord& field)
{
    // Any nonzero Type ticks the web box. minefieldFromBoxes stores 1 for a ticked box, so Type 2
    // is written back as 1.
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
    // Units is read as a long field, while X and Y are read as words.
    m.Units = in.read(boxes.Units, QStringLiteral("# Mines"), FieldWidth::Long);
    m.Type = boxes.Web ? 1 : 0;
    return in.result(m, error);
}

RecordUpdate<MinefieldRecord> updateMinefield(const QString& dir, qint32 n, const MinefieldRecord& shown,
                                              const MinesBoxes& boxes, ChangedOnDiskQuestion* question)
{
    QString error;
    const std::optional<MinefieldRecord> m = minefieldFromBoxes(shown, boxes, &error);
    const MinefieldPlace at = minefieldPlace(n);
    // The place is checked only once the boxes parse, so a box refusal takes precedence. The
    // number is checked against LastMinefield, not against the game's present count.
    if (m)
        error = recordWriteRefusal(dir, at.file, at.position, MinefieldRecord::Size, n, static_cast<int>(LastMinefield),
                                   QStringLiteral("minefield"));
    if (!error.isEmpty())
        return {WriteOutcome::refused(error), shown};
    const QString object = objectTitle(at.file, n);
    Transaction update(dir, object + QStringLiteral(" updated"));
    // Reaching here means m holds a record: a refused box always leaves error non-empty.
    addMinefield(update, n, *m, shown.raw, object);
    RecordUpdate<MinefieldRecord> out{update.commit(question), shown};
    if (out.outcome.written())
        out.record = MinefieldRecord::decode(update.written(0));
    return out;
}

} // namespace orvanel
