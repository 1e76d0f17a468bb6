/*
 * Builds the Storm tab's list lines and panel title from GREY.HST records and STORM.NM names,
 * moves a storm record to and from the panel's five text boxes, and writes an edited storm back.
 * Updating parses the boxes over the shown record, then checks that record n may be written, and
 * only then passes it to writeOverShown.
 */
#include "game/Storms.h"

#include "data/FieldLayouts.h"
#include "data/Text.h"

namespace orvanel {

QString stormListLine(qint32 n, const QString& name, const IonStormRecord& storm)
{
    // Storm 5 gives "Storm #  5 ", then the name padded to 20 characters, then the coordinate
    // columns.
    return QStringLiteral("Storm #") + PadLeft(Str(n), 3) + QLatin1Char(' ') + fixedWidth(name, 20)
        + coordinateColumns(storm.X, storm.Y);
}

QString stormTitle(qint32 n, const QString& name)
{
    return QStringLiteral("Storm#") + Str(n) + QLatin1Char(' ') + fixedWidth(name, 20);
}

MinorListing listStorms(const QString& dir)
{
    MinorListing out;
    // A problem with either file ends the listing with no lines, and STORM.NM is read only after
    // GREY.HST.
    const QByteArray grey = readWholeHostFile(dir, HostFile::Grey, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    const QByteArray names = readWholeHostFile(dir, HostFile::StormNm, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    // Only storms held whole in both files are listed, at most 50, so a name file with 40 whole
    // records lists storms 1 to 40 even when GREY.HST holds all 50.
    const int count = qMin(wholeRecords(grey, IonStormRecord::position(1), IonStormRecord::Size, StormCount),
                           wholeRecords(names, 0, StormNameRecord::Size, StormCount));
    for (int n = 1; n <= count; ++n) {
        const IonStormRecord s = IonStormRecord::decode(grey.mid(IonStormRecord::position(n), IonStormRecord::Size));
        const StormNameRecord name =
            StormNameRecord::decode(names.mid(StormNameRecord::position(n), StormNameRecord::Size));
        out.lines << stormListLine(n, name.Name, s);
        // Lines and numbers grow together, so entry i of one belongs to entry i of the other.
        out.numbers << n;
    }
    return out;
}

StormBoxes stormBoxes(const IonStormRecord& storm)
{
    return {plainNumber(storm.X), plainNumber(storm.Y), plainNumber(storm.Heading), plainNumber(storm.Voltage),
            plainNumber(storm.Radius)};
}

std::optional<IonStormRecord> stormFromBoxes(const IonStormRecord& shown, const StormBoxes& boxes, QString* error)
{
    BoxReader in;
    // Starting from the shown record keeps fields that have no box unchanged.
    IonStormRecord s = shown;
    s.X = in.word(boxes.X, QStringLiteral("X-Coord"));
    s.Y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    s.Heading = in.word(boxes.Heading, QStringLiteral("Heading"));
    s.Voltage = in.word(boxes.Voltage, QStringLiteral("Voltage"));
    s.Radius = in.word(boxes.Radius, QStringLiteral("Radius"));
    return in.result(s, error);
}

RecordUpdate<IonStormRecord> updateStorm(const QString& dir, qint32 n, const IonStormRecord& shown,
                                         const StormBoxes& boxes, ChangedOnDiskQuestion* question)
{
    QString error;
    const std::optional<IonStormRecord> s = stormFromBoxes(shown, boxes, &error);
    // The write check runs only when the boxes parsed; either failure returns the shown storm, so
    // s is set when dereferenced below.
    if (s)
        error = recordWriteRefusal<IonStormRecord>(dir, n, StormCount, QStringLiteral("ion storm"));
    if (!error.isEmpty())
        return {WriteOutcome::refused(error), shown};
    // The storm's name, from STORM.NM, only names it in the question.
    StormNameRecord name;
    // If the name cannot be read, the title simply has no name and the write still goes ahead.
    const QString object = objectTitle(IonStormRecord::File, n, readRecord(dir, n, name).ok() ? name.Name : QString());
    return writeOverShown(dir, n, shown, *s, object, question);
}

} // namespace orvanel
