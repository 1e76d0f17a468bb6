/*
 * Reads, shows and updates the markers of UFO.HST. listMarkers decodes the file's whole records.
 * readMarkerDetail reads one marker and, for type 101 or 102, scans JUMPGATE.HST or ASTEROID.HST
 * for records whose MarkerNumber is that marker. markerBoxes turns that detail into panel texts,
 * and updateMarker parses them back, checks that every file to be touched can be written, then
 * writes the marker and all its matching records in one Transaction. markerKind, taken from the
 * marker's type, chooses the extra file, record size and captions at every step.
 */
#include "game/Markers.h"

#include "data/FieldLayouts.h"
#include "data/Text.h"

namespace orvanel {

QString markerListLine(qint32 n, const MarkerRecord& marker)
{
    return markerTitle(n, marker) + coordinateColumns(marker.X, marker.Y);
}

QString markerTitle(qint32 n, const MarkerRecord& marker)
{
    // The number is padded to 3 characters (5 becomes "  5"), and the name is cut or padded to 20.
    return QStringLiteral("Marker #") + PadLeft(Str(n), 3) + QLatin1Char(' ') + fixedWidth(marker.Name, 20);
}

MinorListing listMarkers(const QString& dir, int markerCount)
{
    MinorListing out;
    // A read failure is reported only through out.problem; the list is then returned empty.
    const QByteArray all = readWholeHostFile(dir, HostFile::Ufo, &out.problem);
    if (!out.problem.isEmpty())
        return out;
    // The count is capped at markerCount, so a longer UFO.HST lists no further markers, and a
    // short one lists only its whole 78-byte records.
    const int count = wholeRecords(all, 0, MarkerRecord::Size, markerCount);
    for (int n = 1; n <= count; ++n) {
        out.lines << markerListLine(n, MarkerRecord::decode(all.mid(MarkerRecord::position(n), MarkerRecord::Size)));
        out.numbers << n;
    }
    return out;
}

MarkerKind markerKind(qint16 type)
{
    if (type == JumpGateType)
        return MarkerKind::JumpGate;
    if (type == AsteroidType)
        return MarkerKind::Asteroid;
    // Types 101 and 102 are tested first. Any other positive type, such as 103, is Unknown; 0 and
    // negative types are Plain.
    return type > 0 ? MarkerKind::Unknown : MarkerKind::Plain;
}

bool hasExtraRecords(MarkerKind kind)
{
    return kind == MarkerKind::JumpGate || kind == MarkerKind::Asteroid;
}

std::array<QString, 3> markerExtraCaptions(MarkerKind kind)
{
    switch (kind) {
    case MarkerKind::JumpGate:
        return {QStringLiteral("Gate ID"), QStringLiteral("Owner"), QStringLiteral("Damage")};
    case MarkerKind::Asteroid:
        return {QStringLiteral("Heading"), QStringLiteral("Warp"), QStringLiteral("Mass")};
    default:
        return {};
    }
}

QString otherProgramTypeNote(qint16 type)
{
    return QStringLiteral("type %1 (kept by another program)").arg(type);
}

QString shownInfo(const QString& field)
{
    qsizetype end = field.size();
    // Only trailing spaces are dropped; leading blanks stay. updateMarker compares the boxes
    // against this same stripped text.
    while (end > 0 && field.at(end - 1) == QLatin1Char(' '))
        --end;
    return field.left(end);
}

namespace {

// The extra file of a marker kind, and the size of its records.
HostFile extraFile(MarkerKind kind)
{
    // Only jump gates and asteroids reach these helpers. Any other kind gets the asteroid file and
    // size.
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
    const qint64 count = roundedRecordCount(all.size(), size);
    // Records are numbered from 1, and record i starts at size * (i - 1).
    for (qint64 i = 1; i <= count; ++i) {
        const qint64 at = size * (i - 1);
        // A counted record that runs past the end of the bytes stops the scan, so a trailing
        // partial record is never decoded.
        if (at + size > all.size())
            break;
        const QByteArray bytes = all.mid(at, size);
        const qint16 owner = kind == MarkerKind::JumpGate ? JumpGateRecord::decode(bytes).MarkerNumber
                                                          : AsteroidRecord::decode(bytes).MarkerNumber;
        if (owner == n)
            found << i;
    }
    return found;
}

} // namespace

std::optional<MarkerDetail> readMarkerDetail(const QString& dir, qint32 n, int markerCount, QString* error)
{
    // The number is checked before any read, so 0 or a number past markerCount never touches
    // UFO.HST.
    if (n < 1 || n > markerCount) {
        if (error)
            *error = QStringLiteral("There is no marker %1.").arg(n);
        return std::nullopt;
    }
    MarkerDetail d;
    const ReadResult r = readRecord(dir, n, d.marker);
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    d.kind = markerKind(d.marker.Type);
    // Plain and Unknown markers return here with matches 0, and no extra file is read.
    if (!hasExtraRecords(d.kind))
        return d;

    const HostFile file = extraFile(d.kind);
    const QByteArray all = readWholeHostFile(dir, file, &d.problem);
    // A missing or unreadable extra file does not fail the marker. The detail comes back with
    // problem set and matches 0, so the extra rows stay empty.
    if (!d.problem.isEmpty())
        return d;
    const int size = extraRecordSize(d.kind);
    const QList<qint64> found = matchingRecords(all, d.kind, n);
    d.matches = static_cast<int>(found.size());
    // Each match overwrites gate or asteroid and extra, so the panel shows the last matching
    // record in file order. matches still counts them all.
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

MarkerBoxes markerBoxes(const MarkerDetail& detail)
{
    const MarkerRecord& m = detail.marker;
    MarkerBoxes boxes{shownInfo(m.Info1), shownInfo(m.Info2), plainNumber(m.X), plainNumber(m.Y), {}};
    // With no matching record the extra rows stay empty strings rather than showing the zeros in
    // detail.extra.
    if (hasExtraRecords(detail.kind) && detail.matches > 0)
        for (size_t k = 0; k < 3; ++k)
            boxes.extra[k] = plainNumber(detail.extra[k]);
    return boxes;
}

MarkerUpdate updateMarker(const QString& dir, qint32 n, int markerCount, const MarkerRecord& shown,
                          const MarkerBoxes& boxes, ChangedOnDiskQuestion* question)
{
    // The kind comes from shown.Type. The boxes carry no type, so an Update never changes the
    // marker's kind.
    const MarkerKind kind = markerKind(shown.Type);
    const bool hasExtra = hasExtraRecords(kind);
    MarkerUpdate out;
    out.marker = shown;
    // Every refusal hands back `shown` unchanged in marker, even after the X and Y steps below
    // have altered out.marker.
    auto refused = [&out, &shown](const QString& why) {
        out.outcome = WriteOutcome::refused(why);
        out.marker = shown;
        return out;
    };

    // Every box first.
    BoxReader in;
    in.text(boxes.Info1, QStringLiteral("Info1"));
    in.text(boxes.Info2, QStringLiteral("Info2"));
    const qint16 x = in.word(boxes.X, QStringLiteral("X-Coord"));
    const qint16 y = in.word(boxes.Y, QStringLiteral("Y-Coord"));
    // The extra rows are empty for a marker without gate or asteroid
    // records; they need numbers only when there are records to write.
    const std::array<QString, 3> captions = markerExtraCaptions(kind);
    std::array<qint16, 3> extra{};
    QString blankExtra;
    // A blank extra row is not refused yet, because it matters only if the marker turns out to
    // have records. The first blank caption is kept for that message, and a blank row's value
    // stays 0.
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
        return refused(in.error());

    // Then that the marker can be written, before any of its records is.
    const QString unwritable = recordWriteRefusal<MarkerRecord>(dir, n, markerCount, QStringLiteral("marker"));
    if (!unwritable.isEmpty())
        return refused(unwritable);

    // An unedited info box equals its stripped shown text, so the field keeps the bytes it was
    // read with, trailing blanks included.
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
    QString missingExtraFile;
    if (hasExtra) {
        const HostFile file = extraFile(kind);
        const QString fileName = hostFileName(file);
        // A missing extra file is no refusal: only the marker is written. The message is added to
        // the outcome's problems after a successful commit.
        if (hostFilePath(dir, file).isEmpty()) {
            missingExtraFile = QStringLiteral("%1 is missing from the game directory, so only the marker was saved.")
                                   .arg(fileName);
        } else {
            QString problem;
            all = readWholeHostFile(dir, file, &problem);
            // An extra file that exists but cannot be read refuses the whole Update before
            // anything is queued.
            if (!problem.isEmpty())
                return refused(problem + QStringLiteral(" Nothing was written."));
            found = matchingRecords(all, kind, n);
            // A blank extra row is refused only when there are records to write it into. A marker
            // with no matching records may leave its rows blank.
            if (!found.isEmpty() && !blankExtra.isEmpty())
                return refused(needsNumberMessage(blankExtra, rangeText(FieldWidth::Word)));
            // The marker itself was checked above; its records here must be
            // writable too before anything is written.
            if (!found.isEmpty())
                problem = recordWriteProblem(dir, file, 0, 0);
            if (!problem.isEmpty())
                return refused(problem);
        }
    }

    const int size = extraRecordSize(kind);
    JumpGateRecord lastGate;
    AsteroidRecord lastAsteroid;
    // Each record is rebuilt from the bytes just read, and those bytes go to addRecord as what was
    // shown, so a host write after this read triggers the question. Fields other than X, Y and the
    // three extras keep their bytes.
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
            lastGate = g;
        } else {
            AsteroidRecord a = AsteroidRecord::decode(bytes);
            a.X = x;
            a.Y = y;
            a.Heading = extra[0];
            a.Warp = extra[1];
            a.Mass = extra[2];
            update.addRecord(i, a, bytes, object);
            lastAsteroid = a;
            // The marker takes the heading and warp of the asteroid rows. With several asteroid
            // records, each one sets the same two values.
            out.marker.Heading = extra[0];
            out.marker.Warp = extra[1];
        }
    }
    // The marker is added after all extra records, so its written bytes sit at index found.size()
    // in update.written.
    update.addRecord(n, out.marker, shown.raw, object);
    out.outcome = update.commit(question);
    // On a refusal or a ShowCurrent answer nothing was written, so the marker handed back is
    // `shown`.
    if (!out.outcome.written()) {
        out.marker = shown;
        return out;
    }
    if (!missingExtraFile.isEmpty())
        out.outcome.problems << missingExtraFile;
    // lastGate and lastAsteroid stay default-constructed when no record matched.
    out.extraRecordsWritten = static_cast<int>(found.size());
    out.lastGate = lastGate;
    out.lastAsteroid = lastAsteroid;
    // Decoding the bytes actually written makes the returned marker's raw match the file, so the
    // next Update of it asks nothing.
    out.marker = MarkerRecord::decode(update.written(static_cast<int>(found.size())));
    return out;
}

} // namespace orvanel
