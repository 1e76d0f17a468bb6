/*
 * Builds the fixed list of record kinds from the field tables, and reads a game folder's host
 * files into GameFiles, which then counts, numbers, slices and titles the records of each kind.
 * read() must run first, because every other member of GameFiles looks in the bytes_ and lengths_
 * arrays it fills. XYPLAN.DAT's bytes stand in for XYPLAN.HST's through source(). Counts cover
 * whole records only, and a kind with a further run has its first run cut short before that run's
 * first number. fieldValue and putFieldValue turn a field's bytes into JSON values and back.
 */
#include "game/GameKinds.h"

#include "data/History.h"
#include "data/Records.h"
#include "data/Text.h"

#include <cmath>

namespace orvanel {
namespace {

// A run read through R's own field table. It is writable only when R's file is among
// backedUpFiles(), and a maxRecords of 0 leaves the count to the file's length.
template <class R>
RecordSource sourceOf(qint64 maxRecords = 0)
{
    return RecordSource{fieldTable<R>(), maxRecords, backedUpFiles().contains(R::File)};
}

// A race's names in RACE.NM: two runs of one text field each.
RecordSource raceNameSource(const char* name, const char* label, qint64 first, int width)
{
    // Each record is `width` bytes, starting at `first`, and holds one text field at offset 0 that
    // fills it. The run stops at 11 records and is never written.
    RecordTable t{HostFile::RaceNm, QStringLiteral("Race"), first, width, {}};
    t.fields << detail::fieldSpec(FieldName{name, label}, 0, width, FieldKind::Text, FieldRange{0, 0});
    return RecordSource{t, 11, false};
}

// Minefields 501 to 10,000 in EXTMINES.HST.
RecordSource extraMinefields()
{
    const RecordTable& t = extraMinefieldTable();
    // Numbering starts one past MinesFileMinefields, and LastMinefield caps the run through
    // maxRecords.
    return RecordSource{t, LastMinefield, backedUpFiles().contains(t.file), MinesFileMinefields + 1};
}

QList<RecordKind> makeKinds()
{
    // The order here is the order the kinds are listed and exported in. The three runs of "races"
    // are read side by side, so race n is its short name, its adjective and its GEN.HST part
    // together.
    return {
        {QStringLiteral("planets"), {sourceOf<PlanetRecord>()}},
        {QStringLiteral("starbases"), {sourceOf<StarbaseRecord>()}},
        {QStringLiteral("ships"), {sourceOf<ShipRecord>()}},
        {QStringLiteral("ship-positions"), {sourceOf<ShipXYRecord>()}},
        {QStringLiteral("minefields"), {sourceOf<MinefieldRecord>()}, extraMinefields()},
        {QStringLiteral("storms"), {sourceOf<IonStormRecord>()}},
        {QStringLiteral("markers"), {sourceOf<MarkerRecord>()}},
        {QStringLiteral("gates"), {sourceOf<JumpGateRecord>()}},
        {QStringLiteral("asteroids"), {sourceOf<AsteroidRecord>()}},
        {QStringLiteral("hulls"), {sourceOf<HullRecord>()}},
        {QStringLiteral("race-hulls"), {sourceOf<RaceHullRecord>(11)}},
        {QStringLiteral("planet-positions"), {sourceOf<PlanetPositionRecord>()}},
        {QStringLiteral("races"),
         {raceNameSource("ShortName", "Short Name", RaceNames::shortNamePosition(1), RaceNames::ShortNameSize),
          raceNameSource("Adjective", "Adjective", RaceNames::adjectivePosition(1), RaceNames::AdjectiveSize),
          sourceOf<GameHeader>(11)}},
        {QStringLiteral("planet-names"), {sourceOf<PlanetNameRecord>()}},
        {QStringLiteral("storm-names"), {sourceOf<StormNameRecord>()}},
    };
}

} // namespace

const QList<RecordKind>& recordKinds()
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program. The pointers that findRecordKind and findKindField return into it therefore stay
    // valid.
    static const QList<RecordKind> kinds = makeKinds();
    return kinds;
}

const RecordKind* findRecordKind(QStringView name)
{
    // This is an exact, case-sensitive match, and the first kind of that name is returned.
    for (const RecordKind& k : recordKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

QString recordKindNames()
{
    QStringList names;
    for (const RecordKind& k : recordKinds())
        names << k.name;
    return names.join(QStringLiteral(", "));
}

std::optional<KindField> findKindField(const RecordKind& kind, QStringView name)
{
    for (const RecordSource& s : kind.sources) {
        const FieldSpec* f = s.table.field(name);
        // Sources are searched in order. A Raw field of that name is passed over, and the later
        // sources are still searched.
        if (f && f->kind != FieldKind::Raw)
            return KindField{&s, f};
    }
    return std::nullopt;
}

// ---- The files ----------------------------------------------------------------

bool GameFiles::read(const QString& dir, QString* error, const QList<HostFile>& files)
{
    dir_ = dir;
    // Both arrays are cleared first, so a second read() on the same object keeps nothing from an
    // earlier folder; a length of -1 means the file was not read.
    bytes_.fill(QByteArray());
    lengths_.fill(-1);
    // The folder is listed once: a file it does not hold is not looked for
    // (each look-up of a missing name lists the folder again), and those it
    // shows are read without a look-up each. A folder that cannot be listed
    // may still give its files under their own names.
    int listError = 0;
    const QStringList entries = folderEntries(dir, &listError, true);
    for (HostFile f : AllHostFiles) {
        if (!files.isEmpty() && !files.contains(f))
            continue;
        // When the listing worked, a file that is not listed under any letter case is skipped
        // without a read. When the listing failed, every asked-for file is tried.
        if (listError == 0 && entryNoCase(entries, hostFileName(f)).isEmpty())
            continue;
        QString problem;
        bool missing = false;
        qint64 length = 0;
        QByteArray b = readWholeHostFile(dir, f, &problem, &missing, &length);
        if (!problem.isEmpty()) {
            // Not in this game: the kinds it holds go without it. A folder
            // that cannot be searched is no game without the file.
            if (missing)
                continue;
            *error = problem;
            return false;
        }
        // The length kept is the length on disk, which may exceed the bytes held when the file
        // passes the read limit.
        keep(f, std::move(b), length);
    }
    const bool positionsAsked = files.isEmpty() || files.contains(HostFile::XYPlan);
    if (positionsAsked || files.contains(HostFile::XYPlanDat)) {
        // If the folder could not be listed, XYPLAN.DAT is treated as possibly there and a read is
        // tried.
        const bool datListed = listError != 0 || !entryNoCase(entries, hostFileName(HostFile::XYPlanDat)).isEmpty();
        // This message is preset so that an unlisted XYPLAN.DAT reaches the check below as a
        // problem without any read being tried.
        QString problem = QStringLiteral("XYPLAN.DAT is not there.");
        qint64 length = 0;
        QByteArray dat;
        if (datListed)
            dat = readWholeHostFile(dir, HostFile::XYPlanDat, &problem, nullptr, &length);
        if (problem.isEmpty()) {
            keep(HostFile::XYPlanDat, std::move(dat), length);
            // Asked for alone, XYPLAN.DAT comes with the XYPLAN.HST it stands
            // beside, when there is one to compare it with.
            if (!positionsAsked) {
                QByteArray hst = readWholeHostFile(dir, HostFile::XYPlan, &problem, nullptr, &length);
                // If XYPLAN.HST cannot be read here, it is simply left out; XYPLAN.DAT alone
                // stays.
                if (problem.isEmpty()) {
                    keep(HostFile::XYPlan, std::move(hst), length);
                }
            }
        } else if (positionsAsked && !read(HostFile::XYPlan) && datListed
                   && !hostFilePath(dir, HostFile::XYPlanDat).isEmpty()) {
            *error = problem;   // the planet positions are there but cannot be read
            return false;
        }
    }
    return true;
}

HostFile GameFiles::source(HostFile file) const
{
    if (file == HostFile::XYPlan && !read(HostFile::XYPlan) && read(HostFile::XYPlanDat))
        return HostFile::XYPlanDat;
    return file;
}

qint64 GameFiles::length(HostFile file) const
{
    return lengths_[at(source(file))];
}

const QByteArray& GameFiles::bytes(HostFile file) const
{
    return bytes_[at(source(file))];
}

qint64 GameFiles::recordCount(const RecordSource& source) const
{
    // Only whole records count. For example, 1000 bytes with firstRecordAt 2 and recordSize 10
    // gives 998 / 10 = 99 records, and the last 8 bytes are ignored. A file shorter than the start
    // gives 0.
    const qint64 room = bytes(source.table.file).size() - source.table.firstRecordAt;
    qint64 n = room > 0 ? room / source.table.recordSize : 0;
    if (source.maxRecords > 0)
        n = qMin(n, source.maxRecords);
    return n;
}

qint64 GameFiles::recordCount(const RecordKind& kind) const
{
    // -1 marks "no run seen yet". A kind's count is the smallest of its runs' counts, so record n
    // exists only when every run holds its part. A kind with no runs gives 0.
    qint64 n = -1;
    for (const RecordSource& s : kind.sources)
        n = n < 0 ? recordCount(s) : qMin(n, recordCount(s));
    // With minefields' further run at 501, the first run stops at 500, but only when EXTMINES.HST
    // was read. Without that file, the first run goes as far as its own file.
    if (kind.further && has(kind.further->table.file))
        n = qMin(n, kind.further->firstNumber - 1);
    return qMax<qint64>(n, 0);
}

qint64 GameFiles::lastNumber(const RecordKind& kind, const RecordSource& source) const
{
    // The further run is recognised by its address, so `source` must be a reference into `kind`
    // and not a copy.
    if (kind.further && &source == &*kind.further)
        return has(source.table.file) ? recordCount(source) : 0;
    qint64 n = recordCount(source);
    if (kind.further && has(kind.further->table.file))
        n = qMin(n, kind.further->firstNumber - 1);
    return n;
}

QList<qint64> GameFiles::recordNumbers(const RecordKind& kind) const
{
    QList<qint64> numbers;
    const qint64 count = recordCount(kind);
    const qint64 last = kind.further ? lastNumber(kind, *kind.further) : 0;
    // qMax keeps the reserve from going negative when the further run is empty.
    numbers.reserve(count + (kind.further ? qMax<qint64>(0, last - kind.further->firstNumber + 1) : 0));
    for (qint64 n = 1; n <= count; ++n)
        numbers << n;
    if (kind.further)
        for (qint64 n = kind.further->firstNumber; n <= last; ++n)
            numbers << n;
    return numbers;
}

bool GameFiles::holds(const RecordKind& kind, qint64 n) const
{
    // Any number at or past firstNumber belongs to the further run, whatever the first run's
    // length.
    if (kind.further && n >= kind.further->firstNumber)
        return n <= lastNumber(kind, *kind.further);
    return n >= 1 && n <= recordCount(kind);
}

QByteArray GameFiles::record(const RecordSource& source, qint64 n) const
{
    // mid() stops at the end of the array, so a number past the file gives a short or empty
    // result.
    return bytes(source.table.file).mid(source.position(n), source.table.recordSize);
}

QString GameFiles::rawHex(const RecordKind& kind, qint64 n) const
{
    QByteArray all;
    for (const RecordSource& s : kind.sources)
        all += record(kind.sourceFor(s, n), n);
    return QString::fromLatin1(all.toHex());
}

QString GameFiles::title(const RecordKind& kind, qint64 n) const
{
    QString title = QStringLiteral("%1 %2").arg(kind.sources.first().table.objectName).arg(n);
    QString name;
    // A planet's name is read only while n is within PLANET.NM's whole records, so the position
    // stays inside the bytes.
    if (kind.mainFile() == HostFile::PData && n <= count<PlanetNameRecord>()) {
        // The name's bytes straight from PLANET.NM, no record decoded for it.
        name = textFromBytes(bytes(HostFile::PlanetNm).constData() + PlanetNameRecord::position(n),
                             PlanetNameRecord::Size);
    } else if (kind.mainFile() == HostFile::Ship && holds(kind, n)) {
        // A ship goes by its own name, up to its first NUL, as the editor shows it.
        if (const std::optional<KindField> field = findKindField(kind, u"Name")) {
            // holds() has already kept n within the file. The name ends at its first NUL or at the
            // field's width, whichever comes first.
            const char* at = bytes(HostFile::Ship).constData() + field->source->position(n) + field->layout->offset;
            name = textFromBytes(at, textLength(at, field->layout->width));
        }
    }
    // Trimming means a name of blanks adds no parenthesis.
    name = name.trimmed();
    if (!name.isEmpty())
        title += QStringLiteral(" (%1)").arg(name);
    return title;
}

// ---- Values -----------------------------------------------------------------

QJsonValue fieldValue(const FieldSpec& field, const QByteArray& record)
{
    switch (field.kind) {
    case FieldKind::Word: return getWord(record, field.offset);
    case FieldKind::Long: return getLong(record, field.offset);
    // Every byte's character, so that the value goes back byte for byte.
    case FieldKind::Text: return charactersOfBytes(record.mid(field.offset, field.width));
    case FieldKind::Raw: break;
    }
    // Raw fields reach this line, and they come out as lowercase hex of their bytes.
    return QString::fromLatin1(record.mid(field.offset, field.width).toHex());
}

QString acceptedValues(const FieldSpec& field)
{
    if (field.kind == FieldKind::Text)
        return QStringLiteral("a text of at most %1 characters the game's encoding can store").arg(field.width);
    return QStringLiteral("a whole number from %1 to %2").arg(field.range.lowest).arg(field.range.highest);
}

bool putFieldValue(const FieldSpec& field, const QJsonValue& value, QByteArray& record)
{
    if (field.kind == FieldKind::Text) {
        if (!value.isString())
            return false;
        const QString text = value.toString();
        // The length is counted in QString units against the field's width in bytes.
        // storedTextBytes also receives the current bytes, so text the field already shows can
        // keep them.
        if (text.size() > field.width || !isStorableText(text))
            return false;
        record.replace(field.offset, field.width, storedTextBytes(text, record.mid(field.offset, field.width)));
        return true;
    }
    // Any field that is neither text nor a number is refused here.
    if (!field.isNumber())
        return false;
    qint64 number = 0;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // This refuses NaN, infinity, fractions and magnitudes above 1e15 before the cast. For
        // example, 12.0 is taken as 12, while 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
            return false;
        number = static_cast<qint64>(d);
    } else if (value.isString()) {
        bool ok = false;
        // Surrounding blanks are allowed, so " 42 " gives 42, while "4.2" and "" fail toLongLong.
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    // The range check comes before the narrowing cast below.
    if (!field.accepts(number))
        return false;
    if (field.kind == FieldKind::Word)
        putWord(record, field.offset, static_cast<qint16>(number));
    else
        putLong(record, field.offset, static_cast<qint32>(number));
    return true;
}

bool setCliTextEncoding(const QString& name, QString* error)
{
    TextEncoding encoding;
    // The names match exactly, with case, so "Latin1" is refused.
    if (name == QLatin1String("latin1"))
        encoding = TextEncoding::Latin1;
    else if (name == QLatin1String("cp437"))
        encoding = TextEncoding::CodePage437;
    else {
        *error = QStringLiteral("--encoding takes latin1 or cp437, not '%1'").arg(name);
        return false;
    }
    // A name can be valid and still fail here, when the system has no converter for that code
    // page.
    if (!setTextEncoding(encoding)) {
        *error = QStringLiteral("--encoding %1: this system cannot convert that code page").arg(name);
        return false;
    }
    return true;
}

} // namespace orvanel
