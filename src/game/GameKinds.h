#pragma once
// The kinds of records a game directory holds, as the command line names
// them ("planets", "ships", ...), each read through the field tables of its
// files, and the whole game read once for the commands that walk it.
//
// A kind is one or more runs of records: most kinds are the records of one
// host file; a race takes its short name and adjective from RACE.NM and its
// active word from GEN.HST. The number of records of a kind comes from the
// lengths of its files (whole records only), so any count of ships or
// markers is walked.

#include "data/FieldTables.h"
#include "data/HostFiles.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace orvanel {

// One run of records in one file, read through its table.
struct RecordSource {
    RecordTable table;
    qint64 maxRecords = 0;   // 0: as many as the file holds; else the last record's number
    bool writable = true;    // false for files the editor never writes (RACE.NM)
    qint64 firstNumber = 1;  // the number of the file's first record

    qint64 position(qint64 n) const { return table.firstRecordAt + table.recordSize * (n - 1); }
};

struct RecordKind {
    QString name;                  // "planets"
    QList<RecordSource> sources;   // read side by side: each holds part of every record
    // A kind of one run may go on in a file of its own: minefields 501 on,
    // in EXTMINES.HST. When the game holds that file, the first run ends
    // before the further run's first number.
    std::optional<RecordSource> further = std::nullopt;

    HostFile mainFile() const { return sources.first().table.file; }
    // The run that holds record n's part of `source`: the further run past
    // the first run's numbers, else `source` itself.
    const RecordSource& sourceFor(const RecordSource& source, qint64 n) const
    {
        return further && n >= further->firstNumber ? *further : source;
    }
};

// Every kind, in the order export writes them.
const QList<RecordKind>& recordKinds();
// The kind called `name`, or null.
const RecordKind* findRecordKind(QStringView name);
// The names of every kind, for messages: "planets, starbases, ...".
QString recordKindNames();

// A named field of a kind and the run that holds it.
struct KindField {
    const RecordSource* source = nullptr;
    const FieldSpec* layout = nullptr;
};
// The named field `name` of `kind` (uninterpreted bytes are no field).
std::optional<KindField> findKindField(const RecordKind& kind, QStringView name);

// The host files of a game directory, each read whole, once.
//
// The planet positions are XYPLAN.HST's; a game without that file may keep
// the same records in XYPLAN.DAT, which then stands in for it: has(), bytes()
// and the kinds take XYPLAN.DAT's bytes for XYPLAN.HST's, and fileName()
// names the file they came from. XYPLAN.DAT is read along with XYPLAN.HST
// (and kept apart when both are there, for the check that they agree).
class GameFiles {
public:
    // Reads the host files `dir` holds, of `files` (every host file when
    // empty). A file that is there but cannot be read gives false and a
    // message with the system's reason (an XYPLAN.DAT beside an XYPLAN.HST
    // that cannot be read is only left out). XYPLAN.DAT may be asked for
    // alone: XYPLAN.HST is then read only when XYPLAN.DAT is there.
    bool read(const QString& dir, QString* error, const QList<HostFile>& files = {});

    QString dir() const { return dir_; }
    bool has(HostFile file) const { return read(source(file)); }
    // The file's bytes, or an empty array when the file is not there. A file
    // longer than the game can use is read up to hostFileReadLimit().
    const QByteArray& bytes(HostFile file) const;
    // The file's whole length on disk when it was read, or -1 when it is not there.
    qint64 length(HostFile file) const;
    // The file whose bytes stand for `file`: XYPLAN.DAT for XYPLAN.HST in a
    // game that holds only XYPLAN.DAT, otherwise `file` itself.
    HostFile source(HostFile file) const;
    // The name of that file ("XYPLAN.DAT").
    QString fileName(HostFile file) const { return hostFileName(source(file)); }
    // The whole records of `kind` the files hold, numbered from 1; a further
    // run's records are not counted here (see recordNumbers).
    qint64 recordCount(const RecordKind& kind) const;
    qint64 recordCount(const RecordSource& source) const;
    // The number of the last record of `source`, a run of `kind`, in this
    // game; the first is source.firstNumber.
    qint64 lastNumber(const RecordKind& kind, const RecordSource& source) const;
    // Every record number of `kind` the files hold, in file order: 1 to
    // recordCount(kind), then those of its further run.
    QList<qint64> recordNumbers(const RecordKind& kind) const;
    // True when the files hold record n of `kind`.
    bool holds(const RecordKind& kind, qint64 n) const;
    // The bytes of record `n` of a run (firstNumber .. lastNumber).
    QByteArray record(const RecordSource& source, qint64 n) const;
    // Record n of a kind, all its runs one after the other, in hex.
    QString rawHex(const RecordKind& kind, qint64 n) const;
    // Record n of a kind R decoded (the caller keeps n within the file).
    template <class R>
    R decoded(qint64 n) const { return R::decode(bytes(R::File).mid(R::position(n), R::Size)); }
    template <class R>
    qint64 count() const;
    // "Planet 120 (Vendara)", "Ship 7", "Race 3": a record as diff and check name it.
    QString title(const RecordKind& kind, qint64 n) const;

private:
    static std::size_t at(HostFile file) { return static_cast<std::size_t>(file); }
    bool read(HostFile file) const { return lengths_[at(file)] >= 0; }
    void keep(HostFile file, QByteArray&& bytes, qint64 length)
    {
        bytes_[at(file)] = std::move(bytes);
        lengths_[at(file)] = length;
    }

    QString dir_;
    // Each file's bytes and length on disk, by file; a length of -1 for a
    // file that was not read. (Looked up for every value an export writes.)
    std::array<QByteArray, HostFileKinds> bytes_;
    std::array<qint64, HostFileKinds> lengths_ = [] {
        std::array<qint64, HostFileKinds> none;
        none.fill(-1);
        return none;
    }();
};

template <class R>
qint64 GameFiles::count() const
{
    const qint64 size = bytes(R::File).size() - R::position(1);
    return size > 0 ? size / R::Size : 0;
}

// ---- Values of fields -------------------------------------------------------

// The value of a field at the start of `record`: a number for a number
// field, the text decoded through the game's encoding byte for byte (a NUL
// and what follows it included), or the bytes in hex.
QJsonValue fieldValue(const FieldSpec& field, const QByteArray& record);

// What a field accepts, for refusals: "a whole number from 0 to 12",
// "a text of at most 20 characters".
QString acceptedValues(const FieldSpec& field);

// Puts `value` into `record` at the field, when the field accepts it;
// otherwise leaves `record` alone and answers false. A text the field shows
// already leaves its bytes as they are.
bool putFieldValue(const FieldSpec& field, const QJsonValue& value, QByteArray& record);

// Sets the game text's encoding as --encoding names it ("latin1" or
// "cp437"); any other name is refused with a message.
bool setCliTextEncoding(const QString& name, QString* error);

} // namespace orvanel
