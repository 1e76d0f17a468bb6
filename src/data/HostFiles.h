#pragma once
// The host files of a game directory and positioned record I/O.
//
// No game file is held open: every read or write opens the file, touches
// exactly the bytes of one record at its computed position and closes it.
// Reads open read-only; writes open for reading and writing without
// truncation, and never write past the end of the file, so a write changes
// only the bytes of the record it writes and no file ever grows.
//
// File names are found without regard to case: a game directory of lower-case
// names is read and written like one of upper-case names, and a write goes to
// the file that is there, never to a new upper-case twin. A read opens the
// name the file was last found or written by, and looks the name up again
// only when that no longer opens as a regular file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

namespace orvanel {

enum class HostFile {
    RaceNm,
    GenHst,
    PData,
    BData,
    PlanetNm,
    Ship,
    ShipXY,
    HullSpec,
    TrueHull,
    Mines,
    Grey,
    StormNm,
    Ufo,
    JumpGate,
    Asteroid,
    XYPlan,
    ExtMines,  // minefields past 500, kept by some hosts
    // The planet positions some hosts keep instead of XYPLAN.HST, in the same
    // records. Only read, and only in a game without XYPLAN.HST (or to see
    // that the two agree); none of the files a game is loaded, backed up,
    // compared or fuzzed by, so it is not in AllHostFiles.
    XYPlanDat,
};

// How many HostFile values there are, for tables indexed by them.
inline constexpr std::size_t HostFileKinds = static_cast<std::size_t>(HostFile::XYPlanDat) + 1;

inline constexpr HostFile AllHostFiles[] = {
    HostFile::RaceNm,  HostFile::GenHst,   HostFile::PData,    HostFile::BData,
    HostFile::PlanetNm, HostFile::Ship,    HostFile::ShipXY,   HostFile::HullSpec,
    HostFile::TrueHull, HostFile::Mines,   HostFile::Grey,     HostFile::StormNm,
    HostFile::Ufo,     HostFile::JumpGate, HostFile::Asteroid, HostFile::XYPlan,
    HostFile::ExtMines,
};

// The file's name as the host program writes it ("PDATA.HST").
QString hostFileName(HostFile file);

// The path of the entry named `upperName` in `dir` (a directory path, with
// or without a trailing "/"), whatever the case of its name on disk and
// whatever kind of entry it is; empty when the directory holds no such entry
// or cannot be read.
QString findFileNoCase(const QString& dir, const QString& upperName);

// The names of the entries of `dir` as they are on disk, "." and ".." left
// out. A load lists its folder once and looks up in the list every file a
// game may lack, instead of listing the folder again for each. Empty, with
// *error set to the system's error number, when it cannot be listed.
// `hostFiles`, when given, learns which host files the listing shows under
// their own upper-case names as regular files: reads of them open those
// names straight away instead of looking each up first.
QStringList folderEntries(const QString& dir, int* error = nullptr, bool hostFiles = false);
// The entry of `entries` named `upperName` whatever its case: the name
// itself when it is there, else the first listed; empty when none is.
QString entryNoCase(const QStringList& entries, const QString& upperName);

// The path of a host file in `dir`, found without regard to case; empty when
// it is not there.
QString hostFilePath(const QString& dir, HostFile file);

// The length of a host file in bytes, or -1 when it is not there or is not a
// regular file.
qint64 hostFileSize(const QString& dir, HostFile file);

// Opens a host file for reading (O_RDONLY) or for reading and writing
// (O_RDWR); never creates, truncates or blocks. Only a regular file (or a
// link to one) opens: a folder, FIFO, device or socket named like a host file
// is refused as "not a regular file". Returns the descriptor, or -1 with a
// message naming the file and the system's reason (a file that is not there
// is "missing"; a folder that cannot be read, or a file without permission,
// says so). `size`, when given, receives the file's length; `missing`, when
// given, whether the directory holds no such file.
int openHostFile(const QString& dir, HostFile file, int access, QString* error, qint64* size = nullptr,
                 bool* missing = nullptr);

// The system's own words for an error number ("No space left on device").
QString systemReason(int error);
// Why a write of `count` bytes stopped after `written`: the system's reason
// in errno where there is one, else "short write (N of M bytes)".
QString writeFailure(qint64 written, qint64 count);

// Reads the whole of a small file the program keeps (a list, a setting):
// only a regular file (or a link to one) of at most `limit` bytes, opened so
// that a FIFO or a device put in its place neither blocks nor is read.
// False with the reason in `error` ("No such file or directory", "not a
// regular file", "larger than 65536 bytes").
bool readSmallFile(const QString& path, qint64 limit, QByteArray* bytes, QString* error);

// The most bytes of a host file the game uses; a whole-file read stops there,
// so a huge or endless file costs no more than a normal one.
qint64 hostFileReadLimit(HostFile file);

// What a positioned read found.
enum class ReadStatus {
    Ok,         // every byte was read
    Short,      // the file ends before the record does; missing bytes are 0
    Missing,    // no such file, or it cannot be opened; all bytes are 0
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;  // always `length` bytes long
    qint64 held = 0;   // how many of them the file holds
    QString error;     // for Short and Missing: a message a host can read
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads `length` bytes at `position` of a host file in `dir`.
ReadResult readHostBytes(const QString& dir, HostFile file, qint64 position, qint64 length);

// Reads the file up to hostFileReadLimit(); empty with *error set when it
// cannot be read (`missing`, when given, tells whether it is not there).
// `length`, when given, receives the file's whole length on disk, which may
// be more than was read.
QByteArray readWholeHostFile(const QString& dir, HostFile file, QString* error, bool* missing = nullptr,
                             qint64* length = nullptr);

// A host file found in `dir` under more than one name ("PDATA.HST" beside
// "pdata.hst"): every name, as listed, and the one reads and writes use.
struct TwinNames {
    HostFile file;
    QStringList names;
    QString used;
};
// Every host file among a folder's `entries` that has twins.
QList<TwinNames> twinHostFiles(const QStringList& entries);

// Why the entries of the folder `dir` cannot be listed, in the system's
// words ("Permission denied", "Not a directory"); empty when they can.
QString folderListProblem(const QString& dir);

// Writes one record as a transaction of its own (see data/Transaction.h):
// `bytes` at `position` of a host file in `dir`. Refuses (and writes
// nothing) when the file is not there or the record would reach past its
// end. Returns false with a message naming the file when anything fails; a
// failure is never swallowed.
bool writeHostBytes(const QString& dir, HostFile file, qint64 position, const QByteArray& bytes,
                    QString* error);

// Why `length` bytes at `position` of a host file cannot be written, or
// empty when they can: the file is missing, too short to hold them, or does
// not open for writing. An operation that writes several records checks them
// all with this before it writes any. Nothing is changed by the check.
QString recordWriteProblem(const QString& dir, HostFile file, qint64 position, qint64 length);

// Watches every record a finished transaction wrote (tests listen here). `before` holds the bytes the write replaced.
struct RecordWrite {
    QString dir;
    HostFile file;
    qint64 position;
    QByteArray before;
    QByteArray after;
};
using WriteObserver = std::function<void(const RecordWrite&)>;
void setWriteObserver(WriteObserver observer);

} // namespace orvanel
