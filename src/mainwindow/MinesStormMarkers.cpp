/*
 * Builds the list lines and performs the Updates behind the minefield, ion storm and marker tabs,
 * working on whole host files. Each list reads its file at once and decodes only the records that
 * fit wholly in it, up to the object's count. Each Update first reads every box through one
 * BoxReader, which keeps the first refusal. It then checks that the record number is in range and
 * writable, and only after that commits a Transaction, which may ask the ChangedOnDiskQuestion. A
 * marker Update puts its jump gate or asteroid records and then the marker into one transaction,
 * so all of them are written or none.
 */
#include "mainwindow/MinesStormMarkers.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/FieldLayouts.h"
#include "data/Transaction.h"
#include "data/Text.h"


namespace orvanel {
namespace {

// The coordinate columns every list line ends with.
QString coordinateColumns(qint16 x, qint16 y)
{
    // Each number is padded to five characters with one space between them: x 1234 and y 2050 give
    // " 1234  2050".
    return PadLeft(Str(x), 5) + QLatin1Char(' ') + PadLeft(Str(y), 5);
}

// Whole records of size `size` that `bytes` holds from `start`, at most `limit`.
int wholeRecords(const QByteArray& bytes, qint64 start, int size, int limit)
{
    // With no byte at or after start, there are no records. Otherwise a trailing partial record is
    // dropped: 100 bytes from start 10 with size 16 give 90 / 16 = 5 records, capped at limit.
    if (bytes.size() <= start)
        return 0;
    return static_cast<int>(qMin<qint64>(limit, (bytes.size() - start) / size));
}

// Reads every box as a 16-bit number; the first refusal wins.
class BoxReader {
public:
    // error may be null; refusals are then only recorded in failed_.
    explicit BoxReader(QString* error) : error_(error) {}

    qint32 read(const QString& text, const QString& field, FieldWidth width = FieldWidth::Word)
    {
        // After a refusal, every later read returns 0 unchecked, so *error keeps the first box's
        // message.
        if (failed_)
            return 0;
        const std::optional<qint32> v = wholeNumberFor(text, field, width, error_);
        if (!v) {
            failed_ = true;
            return 0;
        }
        return *v;
    }
    qint16 word(const QString& text, const QString& field)
    {
        // Read at the default Word width and then narrowed to 16 bits.
        return static_cast<qint16>(read(text, field));
    }
    void text(const QString& text, const QString& field)
    {
        // Only checks the text; it is stored by the caller. A refusal sets the unstorable-text
        // message for field.
        if (failed_ || isStorableText(text))
            return;
        failed_ = true;
        if (error_)
            *error_ = unstorableTextMessage(field);
    }
    bool ok() const { return !failed_; }

private:
    QString* error_;
    bool failed_ = false;
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Refuses a record number outside the object's range or a record that cannot
// be written whole: a write must never grow a file.
template <class R>
bool recordIsWritable(const QString& dir, qint32 n, int count, const QString& what, QString* error)
{
    // Record numbers run from 1 to count; 0, a negative number or one past count is refused before
    // the file is looked at.
    if (n < 1 || n > count) {
        setError(error, QStringLiteral("There is no %1 %2 to write; nothing was written.").arg(what).arg(n));
        return false;
    }
    // An empty problem means the record lies wholly inside its file and can be written in place.
    const QString problem = recordWriteProblem<R>(dir, n);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    return true;
}

} // namespace

// ---- Minefields ------------------------------------------------------------

QString minesListLine(qint32 n, const MinefieldRecord& field, const std::array<QString, 13>& raceShortName)
{
    // Record 7 starts "Mine #  7 ", followed by the owner's name or number in exactly 20
    // characters, then the coordinates.
    return QStringLiteral("Mine #") + PadLeft(Str(n), 3) + QLatin1Char(' ')
        + fixedWidth(nameOrNumber(raceShortName, field.Owner, 20), 20) + coordinateColumns(field.X, field.Y);
}

MinorListing listMinefields(const QString& dir, int raceFilter, const std::array<QString, 13>& raceShortName)
{
    MinorListing out;
    const QByteArray all = readWholeHostFile(dir, HostFile::Mines, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    // At most MinefieldCount (500) records, and fewer when MINES.HST is shorter.
    const int count = wholeRecords(all, 0, MinefieldRecord::Size, MinefieldCount);
    for (int n = 1; n <= count; ++n) {
        const MinefieldRecord m = MinefieldRecord::decode(all.mid(MinefieldRecord::position(n), MinefieldRecord::Size));
        // Filter 12 lists every minefield; any other value lists only the minefields whose Owner
        // equals it.
        if (raceFilter != 12 && m.Owner != raceFilter)
            continue;
        out.lines << minesListLine(n, m, raceShortName);
        // numbers stays parallel to lines, so line k shows record numbers[k].
        out.numbers << n;
    }
    return out;
}

std::optional<MinefieldRecord> minefieldFromBoxes(const MinefieldRecord& shown, const MinesBoxes& boxes,
                                                  QString* error)
{
    BoxReader in(error);
    // Starting from shown keeps the owner and every field the boxes do not hold.
    MinefieldRecord m = shown;
    m.X = in.word(boxes.X, QStringLiteral("X-Coord"));
    m.Y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    m.Units = in.read(boxes.Units, QStringLiteral("# Mines"), FieldWidth::Long);
    m.Type = boxes.Web ? 1 : 0;
    // All three boxes are read before the check; once one is refused, the rest give 0 and the
    // record is dropped.
    if (!in.ok())
        return std::nullopt;
    return m;
}


namespace {

// Commits an Update's transaction: false with the refusal in *error, and
// *showCurrent set when the user chose to see a changed record as it now is.
bool committed(Transaction& update, ChangedOnDiskQuestion* question, QString* error, bool* showCurrent)
{
    const WriteOutcome out = update.commit(question);
    if (out.written())
        return true;
    setError(error, out.message);
    // showCurrent is touched only on a refusal. It is true only when the user chose to see the
    // record as it now is.
    if (showCurrent)
        *showCurrent = out.kind == WriteOutcome::Kind::ShowCurrent;
    return false;
}

// Writes record n over `shown` as a transaction of its own; the record
// returned holds the bytes written.
template <class R>
std::optional<R> writeOverShown(const QString& dir, qint32 n, const R& shown, const R& record, const QString& object,
                                ChangedOnDiskQuestion* question, QString* error, bool* showCurrent)
{
    Transaction update(dir, object + QStringLiteral(" updated"));
    // shown.raw is the record as the panel showed it; commit compares it with the file to decide
    // whether to ask.
    update.addRecord(n, record, shown.raw, object);
    if (!committed(update, question, error, showCurrent))
        return std::nullopt;
    // The only record of this transaction is at index 0. Decoding the written bytes gives a raw
    // that matches the file.
    return R::decode(update.written(0));
}

} // namespace

std::optional<MinefieldRecord> updateMinefield(const QString& dir, qint32 n, const MinefieldRecord& shown,
                                               const MinesBoxes& boxes, QString* error,
                                               ChangedOnDiskQuestion* question, bool* showCurrent)
{
    std::optional<MinefieldRecord> m = minefieldFromBoxes(shown, boxes, error);
    // The boxes are checked first; the record's range and writability are checked only when every
    // box was accepted.
    if (!m || !recordIsWritable<MinefieldRecord>(dir, n, MinefieldCount, QStringLiteral("minefield"), error))
        return std::nullopt;
    return writeOverShown(dir, n, shown, *m, objectTitle(MinefieldRecord::File, n), question, error, showCurrent);
}

// ---- Ion storms ------------------------------------------------------------

QString stormListLine(qint32 n, const QString& name, const IonStormRecord& storm)
{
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
    const QByteArray grey = readWholeHostFile(dir, HostFile::Grey, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    const QByteArray names = readWholeHostFile(dir, HostFile::StormNm, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    // GREY.HST's storm records start at IonStormRecord::position(1), not at byte 0. The list stops
    // at whichever file runs out first: 50 whole storms with 40 whole names give 40 lines.
    const int count = qMin(wholeRecords(grey, IonStormRecord::position(1), IonStormRecord::Size, StormCount),
                           wholeRecords(names, 0, StormNameRecord::Size, StormCount));
    for (int n = 1; n <= count; ++n) {
        const IonStormRecord s = IonStormRecord::decode(grey.mid(IonStormRecord::position(n), IonStormRecord::Size));
        const StormNameRecord name =
            StormNameRecord::decode(names.mid(StormNameRecord::position(n), StormNameRecord::Size));
        out.lines << stormListLine(n, name.Name, s);
        out.numbers << n;
    }
    return out;
}

std::optional<IonStormRecord> stormFromBoxes(const IonStormRecord& shown, const StormBoxes& boxes, QString* error)
{
    BoxReader in(error);
    IonStormRecord s = shown;
    s.X = in.word(boxes.X, QStringLiteral("X-Coord"));
    s.Y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    s.Heading = in.word(boxes.Heading, QStringLiteral("Heading"));
    s.Voltage = in.word(boxes.Voltage, QStringLiteral("Voltage"));
    s.Radius = in.word(boxes.Radius, QStringLiteral("Radius"));
    if (!in.ok())
        return std::nullopt;
    return s;
}

std::optional<IonStormRecord> updateStorm(const QString& dir, qint32 n, const IonStormRecord& shown,
                                          const StormBoxes& boxes, QString* error,
                                          ChangedOnDiskQuestion* question, bool* showCurrent)
{
    std::optional<IonStormRecord> s = stormFromBoxes(shown, boxes, error);
    if (!s || !recordIsWritable<IonStormRecord>(dir, n, StormCount, QStringLiteral("ion storm"), error))
        return std::nullopt;
    // The storm's name, from STORM.NM, only names it in the question.
    StormNameRecord name;
    // An unreadable name only leaves the title without one; the write goes ahead.
    const QString object = objectTitle(IonStormRecord::File, n, readRecord(dir, n, name).ok() ? name.Name : QString());
    return writeOverShown(dir, n, shown, *s, object, question, error, showCurrent);
}

// ---- Markers ---------------------------------------------------------------

QString markerListLine(qint32 n, const MarkerRecord& marker)
{
    return markerTitle(n, marker) + coordinateColumns(marker.X, marker.Y);
}

QString markerTitle(qint32 n, const MarkerRecord& marker)
{
    return QStringLiteral("Marker #") + PadLeft(Str(n), 3) + QLatin1Char(' ') + fixedWidth(marker.Name, 20);
}

MinorListing listMarkers(const QString& dir)
{
    MinorListing out;
    const QByteArray all = readWholeHostFile(dir, HostFile::Ufo, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    // The limit is the loaded game's marker count, not a constant.
    const int count = wholeRecords(all, 0, MarkerRecord::Size, PLANDATA.MarkerCount);
    for (int n = 1; n <= count; ++n) {
        out.lines << markerListLine(n, MarkerRecord::decode(all.mid(MarkerRecord::position(n), MarkerRecord::Size)));
        out.numbers << n;
    }
    return out;
}

MarkerKind markerKind(qint16 type)
{
    // 101 is a jump gate and 102 an asteroid. Any other positive type, such as 103, is Unknown,
    // and 0 or below, such as -1, is Plain.
    if (type == JumpGateType)
        return MarkerKind::JumpGate;
    if (type == AsteroidType)
        return MarkerKind::Asteroid;
    return type > 0 ? MarkerKind::Unknown : MarkerKind::Plain;
}

std::array<QString, 3> markerExtraCaptions(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::JumpGate:
        return {QStringLiteral("Gate ID"), QStringLiteral("Owner"), QStringLiteral("Damage")};
    case MarkerKind::Asteroid:
        return {QStringLiteral("Heading"), QStringLiteral("Warp"), QStringLiteral("Mass")};
    default:
        // Plain and Unknown markers get three empty captions.
        return {};
    }
}

QString unknownMarkerTypeMessage(qint16 type)
{
    return QStringLiteral("UnKnown UFO Type\nContact Programmer\nUFO Type = ") + Str(type);
}

QString shownInfo(const QString& field)
{
    qsizetype end = field.size();
    // Only trailing blanks are removed: "Base  " gives "Base", "  Base" is kept whole, and an
    // all-blank field gives "".
    while (end > 0 && field.at(end - 1) == QLatin1Char(' '))
        --end;
    return field.left(end);
}

namespace {

// The extra file of a marker kind, and how to read its records.
HostFile extraFile(MarkerKind kind)
{
    return kind == MarkerKind::JumpGate ? JumpGateRecord::File : AsteroidRecord::File;
}

int extraRecordSize(MarkerKind kind)
{
    return kind == MarkerKind::JumpGate ? JumpGateRecord::Size : AsteroidRecord::Size;
}

// The whole records of the extra file that belong to marker `n`: the file's
// rounded record count is scanned, and a trailing partial record (which the
// count may include) is no record of anybody's.
QList<qint64> matchingRecords(const QByteArray& all, MarkerKind kind, qint32 n)
{
    QList<qint64> found;
    const int size = extraRecordSize(kind);
    // The rounded count can take in a trailing partial record, which the bounds check below stops
    // at.
    const qint64 count = roundedRecordCount(all.size(), size);
    for (qint64 i = 1; i <= count; ++i) {
        // Record i starts at size * (i - 1), so record 1 is at byte 0.
        const qint64 at = size * (i - 1);
        if (at + size > all.size())
            break;
        const QByteArray bytes = all.mid(at, size);
        const qint16 owner = kind == MarkerKind::JumpGate ? JumpGateRecord::decode(bytes).MarkerNumber
                                                          : AsteroidRecord::decode(bytes).MarkerNumber;
        // Every match is kept, in file order.
        if (owner == n)
            found << i;
    }
    return found;
}

} // namespace

std::optional<MarkerDetail> readMarkerDetail(const QString& dir, qint32 n, QString* error)
{
    // The range check comes before any file is read.
    if (n < 1 || n > PLANDATA.MarkerCount) {
        setError(error, QStringLiteral("There is no marker %1.").arg(n));
        return std::nullopt;
    }
    MarkerDetail d;
    const ReadResult r = readRecord(dir, n, d.marker);
    if (!r.ok()) {
        setError(error, r.error);
        return std::nullopt;
    }
    d.kind = markerKind(d.marker.Type);
    // Plain and Unknown markers are returned with no extra file read and matches 0.
    if (d.kind != MarkerKind::JumpGate && d.kind != MarkerKind::Asteroid)
        return d;

    const HostFile file = extraFile(d.kind);
    const QByteArray all = readWholeHostFile(dir, file, &d.problem);
    // A missing or unreadable extra file still returns the marker, with problem set and matches 0.
    if (!d.problem.isEmpty())
        return d;
    const int size = extraRecordSize(d.kind);
    const QList<qint64> found = matchingRecords(all, d.kind, n);
    d.matches = static_cast<int>(found.size());
    // Each match overwrites gate or asteroid and extra, so the last record in the file is the one
    // shown; matches counts all of them.
    for (qint64 i : found) {
        const QByteArray bytes = all.mid(size * (i - 1), size);
        if (d.kind == MarkerKind::JumpGate) {
            d.gate = JumpGateRecord::decode(bytes);
            d.extra = {d.gate.GateId, d.gate.Owner, d.gate.Damage};
        } else {
            d.asteroid = AsteroidRecord::decode(bytes);
            d.extra = {d.asteroid.Heading, d.asteroid.Warp, d.asteroid.Mass};
        }
    }
    return d;
}

std::optional<MarkerUpdate> updateMarker(const QString& dir, qint32 n, const MarkerRecord& shown,
                                         const MarkerBoxes& boxes, QString* error,
                                         ChangedOnDiskQuestion* question, bool* showCurrent)
{
    const MarkerKind kind = markerKind(shown.Type);
    const bool hasExtra = kind == MarkerKind::JumpGate || kind == MarkerKind::Asteroid;

    // Every box first.
    BoxReader in(error);
    // Info1 and Info2 are only checked for storability here.
    in.text(boxes.Info1, QStringLiteral("Info1"));
    in.text(boxes.Info2, QStringLiteral("Info2"));
    const qint16 x = in.word(boxes.X, QStringLiteral("X-Coord"));
    const qint16 y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    // The extra rows are empty for a marker without gate or asteroid
    // records; they need numbers only when there are records to write.
    const std::array<QString, 3> captions = markerExtraCaptions(kind);
    std::array<qint16, 3> extra{};
    QString blankExtra;
    // A blank extra box is not refused yet: only the first blank caption is kept, and its value
    // stays 0. With Warp and Mass blank, blankExtra is "Warp".
    if (hasExtra) {
        for (size_t k = 0; k < 3; ++k) {
            if (boxes.extra[k].trimmed().isEmpty()) {
                if (blankExtra.isEmpty())
                    blankExtra = captions[k];
            } else {
                extra[k] = in.word(boxes.extra[k], captions[k]);
            }
        }
    }
    if (!in.ok())
        return std::nullopt;

    // Then that the marker can be written, before any of its records is.
    if (!recordIsWritable<MarkerRecord>(dir, n, PLANDATA.MarkerCount, QStringLiteral("marker"), error))
        return std::nullopt;

    MarkerUpdate out;
    out.marker = shown;
    // An Info box equal to the shown field without its trailing blanks keeps the field's bytes as
    // read; only an edited box replaces them.
    if (boxes.Info1 != shownInfo(shown.Info1))
        out.marker.Info1 = boxes.Info1;
    if (boxes.Info2 != shownInfo(shown.Info2))
        out.marker.Info2 = boxes.Info2;
    out.marker.X = x;
    out.marker.Y = y;

    // The marker and its gate or asteroid records are one change, all or
    // none; the host program may have written the marker since it was shown,
    // and its records since they are read below.
    const QString object = objectTitle(MarkerRecord::File, n, shown.Name);
    Transaction update(dir, object + QStringLiteral(" updated"));

    QList<qint64> found;
    QByteArray all;
    if (hasExtra) {
        const HostFile file = extraFile(kind);
        const QString fileName = hostFileName(file);
        // A missing extra file lets the marker alone be written; found stays empty and the notice
        // says so.
        if (hostFilePath(dir, file).isEmpty()) {
            out.notice = QStringLiteral("%1 is missing from the game directory, so only the marker was saved.")
                             .arg(fileName);
        } else {
            QString problem;
            all = readWholeHostFile(dir, file, &problem);
            // An extra file that exists but cannot be read refuses the whole Update.
            if (!problem.isEmpty()) {
                setError(error, problem + QStringLiteral(" Nothing was written."));
                return std::nullopt;
            }
            found = matchingRecords(all, kind, n);
            // Blank extra boxes are refused only when this marker has records that would take
            // their values.
            if (!found.isEmpty() && !blankExtra.isEmpty()) {
                setError(error, needsNumberMessage(blankExtra, rangeText(FieldWidth::Word)));
                return std::nullopt;
            }
            // The marker itself was checked above; its records here must be
            // writable too before anything is written.
            if (!found.isEmpty())
                problem = recordWriteProblem(dir, file, 0, 0);
            if (!problem.isEmpty()) {
                setError(error, problem);
                return std::nullopt;
            }
        }
    }

    const int size = extraRecordSize(kind);
    // Every matching record gets the same values, and its X and Y are set to the marker's new
    // position.
    for (qint64 i : found) {
        const QByteArray bytes = all.mid(size * (i - 1), size);
        if (kind == MarkerKind::JumpGate) {
            JumpGateRecord g = JumpGateRecord::decode(bytes);
            g.X = x;
            g.Y = y;
            g.GateId = extra[0];
            g.Owner = extra[1];
            g.Damage = extra[2];
            update.addRecord(i, g, bytes, object);
            out.lastGate = g;
        } else {
            AsteroidRecord a = AsteroidRecord::decode(bytes);
            a.X = x;
            a.Y = y;
            a.Heading = extra[0];
            a.Warp = extra[1];
            a.Mass = extra[2];
            update.addRecord(i, a, bytes, object);
            out.lastAsteroid = a;
            // The asteroid's heading and warp are copied into the marker; its mass is not.
            out.marker.Heading = extra[0];
            out.marker.Warp = extra[1];
        }
    }
    // The marker is added after all its extra records, so its written bytes are at index
    // found.size().
    update.addRecord(n, out.marker, shown.raw, object);
    if (!committed(update, question, error, showCurrent))
        return std::nullopt;
    // With 2 matching records, the records are entries 0 and 1 and the marker is entry 2; decoding
    // it gives a raw that matches the file.
    out.extraRecordsWritten = static_cast<int>(found.size());
    out.marker = MarkerRecord::decode(update.written(static_cast<int>(found.size())));
    return out;
}

} // namespace orvanel
