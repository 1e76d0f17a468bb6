/*
 * Keeps snapshots of a game's host files in a private store beside the game's history, and reads
 * them back for diffs, restores, edit reports and per-race totals. The store holds index.json
 * (each snapshot's files by name, size and SHA-1), an objects folder (each distinct file once,
 * named by its checksum) and state.json (the size, time and checksum of each host file as last
 * known). take and takeIfChangedByOthers read the files under the game lock, store objects not yet
 * held, append to the index, trim it to the kept count and delete objects no kept snapshot lists.
 * recordOwnWrite moves the known state past the program's own journaled writes, so that
 * takeIfChangedByOthers treats only other programs' changes as new. restoreSnapshot compares a
 * snapshot with the folder and writes back the differing blocks as one journaled action, after
 * first taking a snapshot of the game as it was.
 */
#include "game/Snapshots.h"

#include "data/FieldLayouts.h"
#include "data/GameLock.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/SysCalls.h"
#include "data/Text.h"
#include "game/Edits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

// Both index.json and state.json carry this number. readIndex refuses a list with any other
// number, and readState treats such a state as unknown.
constexpr int kVersion = 1;
// This is the count of snapshots kept when the index names none, or when there is no index yet.
// setKept changes the count, and takeLocked drops the oldest snapshots beyond it.
constexpr int kDefaultKept = 100;
// The index lists at most a few hundred snapshots of a few dozen files.
constexpr qint64 kMaxIndex = 16 * 1024 * 1024;
// A host file larger than any game uses is not kept.
constexpr qint64 kMaxStoredFile = 256LL * 1024 * 1024;
// A restore is one entry of the journal, whose lines hold every byte before
// and after in hex: files up to kWholeRestore are one change, larger ones
// give back the blocks that differ, up to kMaxRestoredBytes in all.
constexpr qint64 kWholeRestore = 1 << 20;
// A file larger than kWholeRestore is compared in blocks of this size. For example, a 2 MiB file
// splits into 32 blocks, and only the blocks that differ become writes.
constexpr qint64 kRestoreBlock = 64 * 1024;
// The bytes of every differing block count toward this limit. A file up to 1 MiB is a single
// block, so one changed byte in a 900 KB file counts all 900 KB. Four such files therefore come to
// 3.6 MB and the restore is refused.
constexpr qint64 kMaxRestoredBytes = 3 * 1024 * 1024;

// toHex gives 40 lowercase hex digits, which is the only form snapshotFrom accepts and the form
// used for object file names.
QByteArray sha1Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// The name is compared exactly, case included, with the name the program gives each host file. Any
// other name yields none, and that is how index entries naming other files are refused.
std::optional<HostFile> hostFileNamed(const QString& name)
{
    for (HostFile f : AllHostFiles)
        if (hostFileName(f) == name)
            return f;
    return std::nullopt;
}

// A host file as the folder holds it now: its size and modification time
// (nanoseconds), the cheap look that tells whether it may have changed.
struct FileStamp {
    // The size is -1 until presentStamps fills it from stat.
    qint64 size = -1;
    qint64 modified = 0;
    QByteArray sha1;  // hex; empty until read
    // Equality looks at size and time only, never the checksum. A stamp that compares equal is
    // taken as unchanged without reading the file, and its known checksum is carried over.
    bool operator==(const FileStamp& o) const { return size == o.size && modified == o.modified; }
};
using Stamps = std::map<QString, FileStamp>;

// The host files of `dir` that are there as regular files, by name, with
// the path each is read through; the folder is listed once.
std::map<QString, QString> presentPaths(const QString& dir)
{
    // Each entry is keyed by the program's name for the file, while the path uses the entry as the
    // folder actually spells it.
    std::map<QString, QString> paths;
    const QStringList entries = folderEntries(dir);
    for (HostFile f : AllHostFiles) {
        const QString entry = entryNoCase(entries, hostFileName(f));
        if (entry.isEmpty())
            continue;
        paths[hostFileName(f)] = QDir(dir).filePath(entry);
    }
    return paths;
}

Stamps presentStamps(const std::map<QString, QString>& paths)
{
    Stamps stamps;
    for (const auto& [name, path] : paths) {
        // A name that stat fails on, or that is not a regular file (a folder, for example), gets
        // no stamp and so counts as absent.
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // The time is seconds times 10^9 plus nanoseconds. Two writes within one second therefore
        // still give different stamps wherever the file system keeps nanoseconds.
        stamps[name] = {static_cast<qint64>(info.st_size),
                        static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, {}};
    }
    return stamps;
}

// Reads a whole host file; false with the reason.
bool readWhole(const QString& dir, HostFile f, QByteArray* bytes, QString* why)
{
    // openHostFile also reports the file's size, and that size decides the buffer before anything
    // is read.
    qint64 size = 0;
    const int fd = openHostFile(dir, f, O_RDONLY, why, &size);
    if (fd < 0)
        return false;
    // An oversized file is refused before its buffer is allocated.
    if (size > kMaxStoredFile) {
        sys::close(fd);
        *why = QStringLiteral("%1 is larger than any game uses (%2 bytes)").arg(hostFileName(f)).arg(size);
        return false;
    }
    bytes->resize(size);
    const ssize_t n = sys::preadAll(fd, bytes->data(), static_cast<size_t>(size), 0);
    sys::close(fd);
    // A negative count is a read error with errno set. A short positive count means the file
    // shrank between the size check and the read.
    if (n != size) {
        *why = QStringLiteral("%1 cannot be read: %2").arg(hostFileName(f), n < 0 ? systemReason(errno) : QStringLiteral("it became shorter while it was read"));
        return false;
    }
    return true;
}

// Each file is written as a [name, size, checksum] array, with the size as a decimal string that
// snapshotFrom reads back with toLongLong.
QJsonObject snapshotJson(const Snapshot& s)
{
    QJsonArray files;
    for (const SnapshotFile& f : s.files)
        files.append(QJsonArray{f.name, QString::number(f.size), QString::fromLatin1(f.sha1)});
    return {{QStringLiteral("number"), s.number},
            {QStringLiteral("time"), s.time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("turn"), s.turn},
            {QStringLiteral("host_time"), s.hostTime},
            {QStringLiteral("label"), s.label},
            {QStringLiteral("reason"), s.reason},
            {QStringLiteral("changed_files"), QJsonArray::fromStringList(s.changedFiles)},
            {QStringLiteral("files"), files}};
}

// Missing fields read as 0 or empty. A snapshot with a number of 0 or less, or a time that does
// not parse, is refused, and readIndex then refuses the whole list.
std::optional<Snapshot> snapshotFrom(const QJsonObject& o)
{
    Snapshot s;
    s.number = o.value(QStringLiteral("number")).toInt();
    s.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    s.turn = o.value(QStringLiteral("turn")).toInt();
    s.hostTime = o.value(QStringLiteral("host_time")).toString();
    s.label = o.value(QStringLiteral("label")).toString();
    s.reason = o.value(QStringLiteral("reason")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("changed_files")).toArray())
        s.changedFiles << v.toString();
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonArray f = v.toArray();
        bool ok = false;
        // A file entry with fewer than three elements reads its missing parts as empty strings. An
        // empty size fails toLongLong, which leaves ok false and refuses the snapshot.
        SnapshotFile file{f.at(0).toString(), f.at(1).toString().toLongLong(&ok), f.at(2).toString().toLatin1()};
        // Only host files, by the name the program gives them, and checksums
        // that are object names: a list edited by hand names no other file.
        if (!ok || !hostFileNamed(file.name) || file.sha1.size() != 40
            || !std::all_of(file.sha1.begin(), file.sha1.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        s.files << file;
    }
    if (s.number <= 0 || !s.time.isValid())
        return std::nullopt;
    return s;
}

// next is the number the next snapshot gets. readIndex raises it above every listed number, so
// numbers are not reused while those snapshots remain listed.
struct Index {
    int next = 1;
    int kept = kDefaultKept;
    QList<Snapshot> snapshots;
};

// index.json, state.json and objects all sit directly in the snapshot folder.
QString indexPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("index.json")); }
QString statePath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("state.json")); }
QString objectsPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("objects")); }
QString objectPath(const QString& folder, const QByteArray& sha1)
{
    return QDir(objectsPath(folder)).filePath(QString::fromLatin1(sha1));
}

// Why the snapshot folder `folder` (in a game's history folder, below the
// history root) may not be used: a folder on the way, the index or the state
// is a link, another user's, or writable by others. Empty when it is fit.
QString untrustedStore(const QString& folder)
{
    // The parent of the history folder (the history root), the history folder itself, the snapshot
    // folder and its objects folder are all checked, in that order. The first reason found is
    // returned.
    const QString history = QFileInfo(folder).path();
    for (const QString& f : {QFileInfo(history).path(), history, folder, objectsPath(folder)})
        if (const QString why = untrustedFolder(f); !why.isEmpty())
            return why;
    for (const QString& f : {indexPath(folder), statePath(folder)})
        if (const QString why = untrustedFile(f); !why.isEmpty())
            return why;
    return {};
}

// The trust check runs first, even when there is no index yet. An absent index then gives an empty
// list with the defaults, and the function returns true.
bool readIndex(const QString& folder, Index* index, QString* error)
{
    if (const QString why = untrustedStore(folder); !why.isEmpty()) {
        *error = QStringLiteral("the snapshots cannot be trusted: %1").arg(why);
        return false;
    }
    const QString path = indexPath(folder);
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    QString why;
    if (!readSmallFile(path, kMaxIndex, &bytes, &why)) {
        *error = QStringLiteral("the list of snapshots %1 cannot be read: %2").arg(path, why);
        return false;
    }
    // Bytes that are not a JSON object give an empty object, whose version reads as 0, so they are
    // reported as damaged.
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    if (o.value(QStringLiteral("version")).toInt() != kVersion) {
        *error = QStringLiteral("the list of snapshots %1 is damaged or of another version").arg(path);
        return false;
    }
    // Both values are at least 1, even if the file says 0 or a negative number.
    index->next = std::max(1, o.value(QStringLiteral("next")).toInt(1));
    index->kept = std::max(1, o.value(QStringLiteral("kept")).toInt(kDefaultKept));
    for (const QJsonValue& v : o.value(QStringLiteral("snapshots")).toArray()) {
        const auto s = snapshotFrom(v.toObject());
        if (!s) {
            *error = QStringLiteral("the list of snapshots %1 is damaged").arg(path);
            return false;
        }
        index->snapshots << *s;
        // For example, an index saying next 5 but listing snapshot 7 gets next 8.
        index->next = std::max(index->next, s->number + 1);
    }
    return true;
}

// The trust check is repeated after creating the folders, because some of them may already have
// existed with other owners or modes.
bool makeStore(const QString& folder, QString* error)
{
    if (!makePrivatePath(QFileInfo(folder).path()) || !makePrivateFolder(folder) || !makePrivateFolder(objectsPath(folder))) {
        *error = QStringLiteral("the folder %1 cannot be created").arg(folder);
        return false;
    }
    if (const QString why = untrustedStore(folder); !why.isEmpty()) {
        *error = QStringLiteral("the snapshots cannot be trusted: %1").arg(why);
        return false;
    }
    return true;
}

bool writeIndex(const QString& folder, const Index& index, QString* error)
{
    QJsonArray list;
    for (const Snapshot& s : index.snapshots)
        list.append(snapshotJson(s));
    const QJsonObject o{{QStringLiteral("version"), kVersion},
                        {QStringLiteral("next"), index.next},
                        {QStringLiteral("kept"), index.kept},
                        {QStringLiteral("snapshots"), list}};
    // The error text uses errno, which it assumes replacePrivateFile leaves set on failure.
    if (!replacePrivateFile(indexPath(folder), QJsonDocument(o).toJson(QJsonDocument::Compact))) {
        *error = QStringLiteral("the list of snapshots cannot be written: %1").arg(systemReason(errno));
        return false;
    }
    return true;
}

// The state of the host files Orvanel last knew: after the newest snapshot
// or its own latest write.
bool readState(const QString& folder, Stamps* state)
{
    QByteArray bytes;
    QString why;
    // A state that is untrusted, absent, too large or unreadable returns false.
    // takeIfChangedByOthers then goes on to read the files, rather than stopping.
    if (!untrustedFile(statePath(folder)).isEmpty() || !readSmallFile(statePath(folder), kMaxIndex, &bytes, &why))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    if (o.value(QStringLiteral("version")).toInt() != kVersion)
        return false;
    const QJsonObject files = o.value(QStringLiteral("files")).toObject();
    // Entries are taken as they stand, keyed by name. A missing element reads as 0 or as an empty
    // checksum.
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonArray f = it.value().toArray();
        (*state)[it.key()] = {f.at(0).toString().toLongLong(), f.at(1).toString().toLongLong(), f.at(2).toString().toLatin1()};
    }
    return true;
}

bool writeState(const QString& folder, const Stamps& state)
{
    QJsonObject files;
    for (const auto& [name, s] : state)
        files.insert(name, QJsonArray{QString::number(s.size), QString::number(s.modified), QString::fromLatin1(s.sha1)});
    return replacePrivateFile(statePath(folder),
                              QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {QStringLiteral("files"), files}})
                                  .toJson(QJsonDocument::Compact));
}

// Whether the stored object `sha1` is there, the user's own and holds
// bytes of that checksum and `size`; `bytes` receives them when given.
bool objectIntact(const QString& folder, const QByteArray& sha1, qint64 size, QByteArray* bytes = nullptr)
{
    // The read limit is the expected size, but at least 1, so an empty object still gets a
    // positive limit. Size and checksum must both match, which catches a file that was truncated
    // or swapped.
    const QString path = objectPath(folder, sha1);
    QByteArray held;
    QString why;
    if (!untrustedFile(path).isEmpty() || !readSmallFile(path, std::max<qint64>(size, 1), &held, &why)
        || held.size() != size || sha1Hex(held) != sha1)
        return false;
    if (bytes)
        *bytes = held;
    return true;
}

} // namespace

bool readNextTurn(const QString& dir, int* turn, QString* hostTime)
{
    // NEXTTURN.HST is found by name without regard to case. It needs at least 20 bytes: an
    // 18-character time stamp, then the turn.
    const QString path = findFileNoCase(dir, QStringLiteral("NEXTTURN.HST"));
    QByteArray bytes;
    QString why;
    if (path.isEmpty() || !readSmallFile(path, 4096, &bytes, &why) || bytes.size() < 20)
        return false;
    const QString stamp = QString::fromLatin1(bytes.left(18));
    const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("MM-dd-yyyyHH:mm:ss"));
    // The turn: a little-endian word after the time stamp.
    const int n = static_cast<quint8>(bytes[18]) | (static_cast<quint8>(bytes[19]) << 8);
    // Time stamps before 1980 and turns outside 1..9999 are refused. On any failure *turn and
    // *hostTime are left untouched.
    if (!when.isValid() || when.date().year() < 1980 || n < 1 || n > 9999)
        return false;
    *turn = n;
    *hostTime = stamp;
    return true;
}

// The store is the "snapshots" folder inside the game's history folder under historyRoot.
SnapshotStore::SnapshotStore(const QString& gameDir, const QString& historyRoot)
    : gameDir_(gameDir), folder_(QDir(historyFolderFor(gameDir, historyRoot)).filePath(QStringLiteral("snapshots")))
{
}

// With no index yet, this gives an empty list and true.
bool SnapshotStore::list(QList<Snapshot>* snapshots, QString* error) const
{
    Index index;
    if (!readIndex(folder_, &index, error))
        return false;
    *snapshots = index.snapshots;
    return true;
}

// The list is searched in order, and the first snapshot with the number is returned.
bool SnapshotStore::find(int number, Snapshot* snapshot, QString* error) const
{
    QList<Snapshot> all;
    if (!list(&all, error))
        return false;
    for (const Snapshot& s : std::as_const(all)) {
        if (s.number == number) {
            *snapshot = s;
            return true;
        }
    }
    *error = QStringLiteral("there is no snapshot %1 of this game").arg(number);
    return false;
}

// A read error is ignored here. The result is the count the index gives, or the default when none
// could be read.
int SnapshotStore::kept() const
{
    Index index;
    QString error;
    readIndex(folder_, &index, &error);
    return index.kept;
}

// A count below 1 short-circuits before the index is read, so the message is set afterwards.
// Lowering the count removes nothing now: takeLocked trims the list on the next snapshot.
bool SnapshotStore::setKept(int count, QString* error)
{
    GameLock lock = GameLock::take(gameDir_);
    Index index;
    if (count < 1 || !readIndex(folder_, &index, error) || !makeStore(folder_, error)) {
        if (count < 1)
            *error = QStringLiteral("at least one snapshot is kept");
        return false;
    }
    index.kept = count;
    return writeIndex(folder_, index, error);
}

// Only the files in objects are counted, plus the index and the state. QFileInfo reports 0 for a
// file that is not there.
qint64 SnapshotStore::spaceUsed() const
{
    qint64 used = 0;
    const QDir objects(objectsPath(folder_));
    for (const QFileInfo& f : objects.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        used += f.size();
    return used + QFileInfo(indexPath(folder_)).size() + QFileInfo(statePath(folder_)).size();
}

// Every object is read and hashed in full on each call. A damaged copy is told apart from a
// missing one by whether the object's file exists.
bool SnapshotStore::usable(const Snapshot& snapshot, QString* why) const
{
    for (const SnapshotFile& f : snapshot.files) {
        if (!objectIntact(folder_, f.sha1, f.size)) {
            *why = QStringLiteral("snapshot %1 is unusable: its stored copy of %2 is %3")
                       .arg(snapshot.number)
                       .arg(f.name, QFileInfo::exists(objectPath(folder_, f.sha1)) ? QStringLiteral("damaged") : QStringLiteral("missing"));
            return false;
        }
    }
    return true;
}

// Results are cached per checksum in checked_ for as long as the store lives. An object repaired
// or damaged after its first check is still reported as it was then.
bool SnapshotStore::looksUsable(const Snapshot& snapshot, QString* why) const
{
    for (const SnapshotFile& f : snapshot.files) {
        // Each stored file is read once however many snapshots list it.
        auto known = checked_.find(f.sha1);
        if (known == checked_.end())
            known = checked_.emplace(f.sha1, objectIntact(folder_, f.sha1, f.size)).first;
        if (!known->second) {
            const QFileInfo held(objectPath(folder_, f.sha1));
            *why = QStringLiteral("unusable: its stored copy of %1 is %2")
                       .arg(f.name, held.exists() ? QStringLiteral("damaged") : QStringLiteral("missing"));
            return false;
        }
    }
    return true;
}

// On failure the message comes from usable, which checks the snapshot again from its start. Files
// already read stay in *files.
bool SnapshotStore::contents(const Snapshot& snapshot, std::map<HostFile, QByteArray>* files, QString* why) const
{
    for (const SnapshotFile& f : snapshot.files) {
        QByteArray bytes;
        if (!objectIntact(folder_, f.sha1, f.size, &bytes)) {
            usable(snapshot, why);
            return false;
        }
        (*files)[*hostFileNamed(f.name)] = bytes;
    }
    return true;
}

// The target folder is set to mode 0700 first, and each file is replaced as a private file. The
// first failure stops the loop, leaving earlier files written.
bool SnapshotStore::extract(const Snapshot& snapshot, const QString& dir, QString* why) const
{
    std::map<HostFile, QByteArray> files;
    if (!contents(snapshot, &files, why))
        return false;
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    for (const auto& [file, bytes] : files) {
        if (!replacePrivateFile(QDir(dir).filePath(hostFileName(file)), bytes)) {
            *why = QStringLiteral("snapshot %1 cannot be read out into %2: %3").arg(snapshot.number).arg(dir, systemReason(errno));
            return false;
        }
    }
    return true;
}

namespace {

// Takes a snapshot of the game in `dir` into the store `folder`; the caller
// holds the game's lock. `unlessEqual`: none when the files equal the newest
// snapshot's.
SnapshotStore::Taken takeLocked(const QString& dir, const QString& folder, const QString& reason, const QString& label,
                                bool unlessEqual)
{
    // The index is read, and its trust checked, before makeStore creates anything.
    SnapshotStore::Taken taken;
    Index index;
    if (!readIndex(folder, &index, &taken.error) || !makeStore(folder, &taken.error))
        return taken;
    const auto paths = presentPaths(dir);
    // Stamps are taken before the files are read. Each checksum added below is that of the bytes
    // actually stored.
    Stamps stamps = presentStamps(paths);
    Snapshot s;
    std::map<QString, QByteArray> bytesOf;
    // Files are read in the order of AllHostFiles, which is also the order of s.files.
    for (HostFile f : AllHostFiles) {
        const QString name = hostFileName(f);
        if (!stamps.count(name))
            continue;
        QByteArray bytes;
        if (!readWhole(dir, f, &bytes, &taken.error))
            return taken;
        const QByteArray sum = sha1Hex(bytes);
        stamps[name].sha1 = sum;
        s.files << SnapshotFile{name, bytes.size(), sum};
        bytesOf[name] = bytes;
    }
    if (s.files.isEmpty()) {
        taken.error = QStringLiteral("%1 holds no host file of a game").arg(dir);
        return taken;
    }
    // What changed against the newest snapshot, in the order of the files.
    QStringList changed;
    // For example, if the newest snapshot held A, B and C, and now A is the same, B differs and D
    // is new, the list reads B, D, C: C is gone and comes last.
    std::map<QString, SnapshotFile> newest;
    if (!index.snapshots.isEmpty())
        for (const SnapshotFile& f : index.snapshots.last().files)
            newest[f.name] = f;
    for (const SnapshotFile& f : std::as_const(s.files)) {
        const auto it = newest.find(f.name);
        if (it == newest.end() || it->second.sha1 != f.sha1 || it->second.size != f.size)
            changed << f.name;
        if (it != newest.end())
            newest.erase(it);
    }
    for (const auto& [name, gone] : newest)
        changed << name;
    // Stored first, each file once: an object already kept is checked, and
    // written again only when it is missing or damaged.
    for (const SnapshotFile& f : std::as_const(s.files)) {
        if (objectIntact(folder, f.sha1, f.size))
            continue;
        if (!replacePrivateFile(objectPath(folder, f.sha1), bytesOf[f.name])) {
            taken.error = QStringLiteral("%1 cannot be stored: %2").arg(f.name, systemReason(errno));
            return taken;
        }
    }
    // When nothing changed and a newest snapshot exists, no entry is added. The newest number
    // comes back with fresh left false, and the state is refreshed.
    if (unlessEqual && !index.snapshots.isEmpty() && changed.isEmpty()) {
        taken.number = index.snapshots.last().number;
        writeState(folder, stamps);
        return taken;
    }
    s.number = index.next++;
    s.time = QDateTime::currentDateTimeUtc();
    // If NEXTTURN.HST cannot be read, turn and hostTime keep whatever Snapshot starts them with.
    readNextTurn(dir, &s.turn, &s.hostTime);
    s.label = label;
    s.reason = reason;
    s.changedFiles = changed;
    index.snapshots << s;
    // The newest are kept; a stored file no kept snapshot lists is let go.
    while (index.snapshots.size() > index.kept)
        index.snapshots.removeFirst();
    // The index is written before any object is deleted. A failed write therefore leaves every
    // object in place.
    if (!writeIndex(folder, index, &taken.error))
        return taken;
    QSet<QString> listed;
    for (const Snapshot& k : std::as_const(index.snapshots))
        for (const SnapshotFile& f : k.files)
            listed.insert(QString::fromLatin1(f.sha1));
    const QDir objects(objectsPath(folder));
    // Hidden files are listed too. Any file not named by a checksum of a kept snapshot is deleted,
    // stray files included.
    for (const QString& name : objects.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!listed.contains(name))
            ::unlink(QFile::encodeName(objects.filePath(name)).constData());
    writeState(folder, stamps);
    taken.number = s.number;
    taken.fresh = true;
    return taken;
}

} // namespace

// The take waits on the game lock as GameLock::take does by default. A take of files equal to the
// newest snapshot returns that snapshot's number instead of adding one.
SnapshotStore::Taken SnapshotStore::take(const QString& reason, const QString& label)
{
    GameLock lock = GameLock::take(gameDir_);
    if (!lock.held()) {
        Taken t;
        t.error = lock.error();
        return t;
    }
    return takeLocked(gameDir_, folder_, reason, label, true);
}

// This is a cheap comparison against the known state, made without the lock, followed by a closer
// look under the lock only when it fails.
SnapshotStore::Taken SnapshotStore::takeIfChangedByOthers()
{
    Taken taken;
    // The cheap look first: sizes and times against the state known.
    Stamps state;
    const bool known = readState(folder_, &state);
    const auto paths = presentPaths(gameDir_);
    Stamps now = presentStamps(paths);
    // A folder with no host files gives neither a snapshot nor an error.
    if (now.empty())
        return taken;
    auto sameFiles = [&] {
        if (now.size() != state.size())
            return false;
        for (const auto& [name, stamp] : now) {
            const auto it = state.find(name);
            if (it == state.end() || !(it->second == stamp))
                return false;
        }
        return true;
    };
    if (known && sameFiles())
        return taken;
    // The lock is taken with 0 as its second argument, unlike the one in take. If it is not held,
    // the error is returned and nothing is taken.
    GameLock lock = GameLock::take(gameDir_, 0);
    if (!lock.held()) {
        taken.error = lock.error() + QStringLiteral("; no snapshot of the turn was taken now");
        return taken;
    }
    Index index;
    if (!readIndex(folder_, &index, &taken.error))
        return taken;
    // The first snapshot of a game is always added, labelled first-seen.
    if (index.snapshots.isEmpty())
        return takeLocked(gameDir_, folder_, QStringLiteral("first-seen"), QString(), false);
    // A file whose time alone moved (copied, touched) is read and compared
    // by its checksum; only different bytes are another program's change.
    now = presentStamps(paths);
    // An unknown state, or a different number of files, counts as a difference from the start.
    bool differs = !known || now.size() != state.size();
    for (auto& [name, stamp] : now) {
        const auto it = state.find(name);
        if (it == state.end()) {
            differs = true;
            continue;
        }
        // An equal stamp is not read again; its known checksum is kept, so the state stays
        // complete.
        if (it->second == stamp) {
            stamp.sha1 = it->second.sha1;
            continue;
        }
        QByteArray bytes;
        QString why;
        // A file that cannot be read counts as changed. The dereference holds because the names
        // come from presentPaths.
        if (!readWhole(gameDir_, *hostFileNamed(name), &bytes, &why)) {
            differs = true;
            continue;
        }
        stamp.sha1 = sha1Hex(bytes);
        differs = differs || stamp.size != it->second.size || stamp.sha1 != it->second.sha1;
    }
    // When only times moved, the new stamps become the state. The next cheap comparison then
    // passes without reading the files.
    if (!differs) {
        writeState(folder_, now);
        return taken;
    }
    return takeLocked(gameDir_, folder_, QStringLiteral("host-run"), QString(), true);
}

// The change is undone on the bytes now in the folder, to check the file was as known before the
// write. For example, if "ab" at 10 became "cd", putting "ab" back at 10 must give the known size
// and checksum. Only then does the state take the file's new stamp.
void SnapshotStore::recordOwnWrite(const QList<JournalChange>& written)
{
    Stamps state;
    // With no trusted state there is nothing to move forward. The next takeIfChangedByOthers
    // compares in full.
    if (!untrustedStore(folder_).isEmpty() || !readState(folder_, &state))
        return;
    QList<HostFile> files;
    for (const JournalChange& c : written)
        if (!files.contains(c.file))
            files << c.file;
    const auto paths = presentPaths(gameDir_);
    const Stamps now = presentStamps(paths);
    for (HostFile f : std::as_const(files)) {
        const QString name = hostFileName(f);
        const auto known = state.find(name);
        QByteArray bytes;
        QString why;
        // Files the state does not know, that are absent now, or that cannot be read keep their
        // old state.
        if (known == state.end() || !now.count(name) || !readWhole(gameDir_, f, &bytes, &why))
            continue;
        // The file before this write: its changes taken back, newest first.
        QByteArray before = bytes;
        // Changes are undone newest first, so overlapping changes end at the oldest before-bytes.
        // A change reaching past the file's end is skipped.
        for (auto it = written.crbegin(); it != written.crend(); ++it)
            if (it->file == f && it->position + it->before.size() <= before.size())
                before.replace(it->position, it->before.size(), it->before);
        if (before.size() != known->second.size || sha1Hex(before) != known->second.sha1)
            continue;  // changed by someone else before: the next look takes it
        FileStamp fresh = now.at(name);
        fresh.sha1 = sha1Hex(bytes);
        known->second = fresh;
    }
    // The state is written even when no file moved forward.
    writeState(folder_, state);
}

// Every commit builds a store for the folder that was written and records the write there.
void SnapshotStore::followOwnWrites()
{
    setCommitListener([](const QString& dir, const QList<JournalChange>& written) {
        SnapshotStore(dir).recordOwnWrite(written);
    });
}

// ---- Restore and diff -------------------------------------------------------

namespace {

// Reads snapshot `number` out into a private temporary folder as a game.
bool snapshotGame(const SnapshotStore& store, int number, QTemporaryDir* temp, GameFiles* game, QString* error)
{
    // The snapshot is written into the temporary folder and read back as a game from there. The
    // folder is deleted when the caller's QTemporaryDir goes out of scope.
    Snapshot s;
    if (!store.find(number, &s, error))
        return false;
    if (!temp->isValid()) {
        *error = QStringLiteral("no temporary folder for snapshot %1: %2").arg(number).arg(temp->errorString());
        return false;
    }
    if (!store.extract(s, temp->path(), error))
        return false;
    return game->read(temp->path(), error);
}

} // namespace

// A `to` of 0 or less compares the snapshot with the game folder as it is now.
bool diffSnapshots(const QString& gameDir, int from, int to, QList<Difference>* differences, QString* error,
                   const QString& historyRoot)
{
    SnapshotStore store(gameDir, historyRoot);
    QTemporaryDir a, b;
    GameFiles older, newer;
    if (!snapshotGame(store, from, &a, &older, error))
        return false;
    if (to > 0 ? !snapshotGame(store, to, &b, &newer, error) : !newer.read(gameDir, error))
        return false;
    *differences = diffGames(older, newer);
    return true;
}

// A dry run takes no lock and writes nothing, not even the snapshot of the present game.
RestoreOutcome restoreSnapshot(const QString& gameDir, int number, bool dryRun, const QString& historyRoot)
{
    RestoreOutcome out;
    // Every refusal returns ok false, with "; nothing was written" added to the reason.
    auto refuse = [&](const QString& why) {
        out.ok = false;
        out.message = why + QStringLiteral("; nothing was written");
        return out;
    };
    GameLock lock;
    if (!dryRun) {
        lock = GameLock::take(gameDir);
        if (!lock.held())
            return refuse(lock.error());
    }
    SnapshotStore store(gameDir, historyRoot);
    Snapshot s;
    QString error;
    std::map<HostFile, QByteArray> files;
    if (!store.find(number, &s, &error) || !store.contents(s, &files, &error))
        return refuse(error);
    {
        QTemporaryDir temp;
        GameFiles now, then;
        if (!temp.isValid() || !store.extract(s, temp.path(), &error) || !then.read(temp.path(), &error)
            || !now.read(gameDir, &error))
            return refuse(error.isEmpty() ? QStringLiteral("no temporary folder for the snapshot") : error);
        // The differences run from the game now to the snapshot, which is what the restore would
        // change.
        out.changes = diffGames(now, then);
    }
    QList<RecordWrite> writes;
    qint64 changing = 0;
    for (HostFile f : AllHostFiles) {
        const auto held = files.find(f);
        const qint64 size = hostFileSize(gameDir, f);
        // A file the game has but the snapshot lacks is left as it is and named in leftAlone.
        if (held == files.end()) {
            if (size >= 0)
                out.leftAlone << hostFileName(f);
            continue;
        }
        const QByteArray& want = held->second;
        // A negative size means the file is not in the game folder.
        if (size < 0)
            return refuse(QStringLiteral("%1 of snapshot %2 is not in the game folder, and a restore creates no file")
                              .arg(hostFileName(f))
                              .arg(number));
        if (size != want.size())
            return refuse(QStringLiteral("%1 is %2 bytes long now and %3 in snapshot %4; a restore never makes a file "
                                         "longer or shorter")
                              .arg(hostFileName(f))
                              .arg(size)
                              .arg(want.size())
                              .arg(number));
        QByteArray present;
        if (!readWhole(gameDir, f, &present, &error))
            return refuse(error);
        // A file up to 1 MiB is one block as long as the file: a 200 KiB file, for example, is a
        // single 200 KiB block. Larger files use 64 KiB blocks, and the last block may be shorter.
        const qint64 block = want.size() <= kWholeRestore ? std::max<qint64>(want.size(), 1) : kRestoreBlock;
        for (qint64 at = 0; at < want.size(); at += block) {
            const QByteArray after = want.mid(at, block);
            const QByteArray before = present.mid(at, block);
            if (before != after) {
                writes << RecordWrite{gameDir, f, at, before, after};
                changing += after.size();
            }
        }
    }
    // The limit is checked only after every file has been compared, so the message gives the
    // total.
    if (changing > kMaxRestoredBytes)
        return refuse(QStringLiteral("snapshot %1 differs from the game in %2 bytes, more than one write can journal")
                          .arg(number)
                          .arg(changing));
    // When there are no writes, the result is ok and no snapshot is taken first.
    if (dryRun || writes.isEmpty()) {
        out.ok = true;
        out.message = writes.isEmpty() ? QStringLiteral("the game already holds snapshot %1").arg(number)
                                       : QStringLiteral("snapshot %1 would be restored").arg(number);
        return out;
    }
    // The present game becomes a snapshot before anything is written. If its files equal the
    // newest snapshot, that snapshot's number is returned instead.
    const SnapshotStore::Taken before = store.take(QStringLiteral("before-restore"));
    if (!before.error.isEmpty())
        return refuse(QStringLiteral("no snapshot of the game as it is could be taken first (%1)").arg(before.error));
    out.beforeRestore = before.number;
    // All blocks go through writeRecords as one action, labelled with the snapshot number.
    if (!writeRecords(gameDir, writes, QStringLiteral("Snapshot %1 restored").arg(number), &error))
        return refuse(error);
    out.ok = true;
    out.message = QStringLiteral("snapshot %1 restored (the game as it was is snapshot %2)").arg(number).arg(before.number);
    return out;
}

// ---- Edit report ------------------------------------------------------------

namespace {

// The objects one journaled change wrote, each with its lines in the
// History's words; a change that spans many records (a restore) gives each
// record that differs. Bytes no record holds are named by their place.
QList<std::pair<QString, QStringList>> changeLines(const GameFiles& game, const JournalChange& c)
{
    // Each change is checked against every record kind, including its further source, that lives
    // in the changed file.
    QList<std::pair<QString, QStringList>> objects;
    const qint64 end = c.position + c.after.size();
    bool inRecords = false;
    for (const RecordKind& kind : recordKinds()) {
        QList<RecordSource> runs = kind.sources;
        if (kind.further)
            runs << *kind.further;
        for (const RecordSource& source : std::as_const(runs)) {
            const qint64 size = source.table.recordSize;
            if (source.table.file != c.file || size <= 0)
                continue;
            // The records wholly inside the change.
            const qint64 offset = std::max<qint64>(0, c.position - source.table.firstRecordAt);
            qint64 n = source.firstNumber + (offset + size - 1) / size;
            // The loop runs while a whole record ends inside the change. A source's record limit
            // also stops it.
            for (; source.position(n) + size <= end; ++n) {
                if (source.maxRecords > 0 && n > source.maxRecords)
                    break;
                if (source.position(n) < c.position)
                    continue;
                inRecords = true;
                const qint64 at = source.position(n) - c.position;
                const QByteArray before = c.before.mid(at, size);
                const QByteArray after = c.after.mid(at, size);
                // A record inside a large change but unchanged by it is not reported.
                if (before == after)
                    continue;
                const QString title = game.title(kind, n);
                QStringList lines;
                for (const Difference& d : recordDifferences(kind, source, n, title, before, after))
                    lines << d.line.mid(title.size() + 2);
                if (!lines.isEmpty())
                    objects.append({title, lines});
            }
        }
    }
    // A change that covers no whole record is reported as a byte range of the file.
    if (!inRecords)
        objects.append({recordTitle(c.file, c.position),
                         {QStringLiteral("bytes %1 to %2 of %3 changed").arg(c.position).arg(end - 1).arg(hostFileName(c.file))}});
    return objects;
}

QString htmlEscaped(const QString& s)
{
    return s.toHtmlEscaped();
}

} // namespace

// Number 0 means since the newest host-run snapshot, or the oldest snapshot when none was
// host-run.
bool editReport(const QString& gameDir, int number, EditReport* report, QString* error, const QString& historyRoot)
{
    SnapshotStore store(gameDir, historyRoot);
    QList<Snapshot> all;
    if (!store.list(&all, error))
        return false;
    const Snapshot* since = nullptr;
    for (const Snapshot& s : std::as_const(all)) {
        // The loop keeps the last match, which is the newest one in list order.
        if (number > 0 ? s.number == number : s.reason == QLatin1String("host-run"))
            since = &s;
    }
    if (number == 0 && !since && !all.isEmpty())
        since = &all.first();
    if (!since) {
        *error = number > 0 ? QStringLiteral("there is no snapshot %1 of this game").arg(number)
                            : QStringLiteral("this game has no snapshot yet");
        return false;
    }
    report->since = since->time;
    report->sinceSnapshot = since->number;
    const QString historyFolder = historyFolderFor(gameDir, historyRoot);
    // Without a journal the report has no entries, and the function still returns true.
    if (!QFileInfo::exists(QDir(historyFolder).filePath(QStringLiteral("journal.jsonl"))))
        return true;
    // The journal is read through the game's history, as the History window does.
    GameHistory* running = GameHistory::current();
    // A history for this game is started only when none is running for it, and it is stopped again
    // after the read.
    const bool own = !running || QDir(running->gameDir()).absolutePath() != QDir(gameDir).absolutePath();
    if (own)
        GameHistory::start(gameDir, historyRoot);
    const JournalReading reading = GameHistory::current()->read();
    if (own)
        GameHistory::stop();
    // The objects are named as the game names them now (a planet by its name).
    GameFiles game;
    QString unread;
    // A reading error is ignored; the titles use what could be read.
    game.read(gameDir, &unread, {HostFile::PlanetNm});
    for (const JournalEntry& e : reading.entries) {
        // Entries at or before the snapshot's time are left out.
        if (e.time <= since->time)
            continue;
        ++report->entries;
        for (const JournalChange& c : e.changes) {
            for (const auto& object : changeLines(game, c)) {
                const QString& title = object.first;
                const QStringList& lines = object.second;
                // Objects are grouped by title in the order they first appear. Each line gets the
                // entry's local time and its action.
                auto it = std::find_if(report->objects.begin(), report->objects.end(),
                                       [&title](const auto& o) { return o.first == title; });
                if (it == report->objects.end()) {
                    report->objects.append({title, {}});
                    it = report->objects.end() - 1;
                }
                for (const QString& line : lines)
                    it->second << QStringLiteral("%1 (%2): %3")
                                      .arg(e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), e.action, line);
            }
        }
    }
    return true;
}

namespace {
// For example, 0 entries read "none", 1 reads "1 action", and 3 read "3 actions".
QString reportHeading(const EditReport& r)
{
    return QStringLiteral("The host's edits since snapshot %1 (%2): %3")
        .arg(r.sinceSnapshot)
        .arg(r.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        .arg(r.entries == 0 ? QStringLiteral("none") : r.entries == 1 ? QStringLiteral("1 action") : QStringLiteral("%1 actions").arg(r.entries));
}
} // namespace

// Each object gets a blank line, its title, then its lines indented by two spaces.
QString editReportText(const EditReport& report)
{
    QString text = reportHeading(report) + QLatin1Char('\n');
    for (const auto& [title, lines] : report.objects) {
        text += QLatin1Char('\n') + title + QLatin1Char('\n');
        for (const QString& line : lines)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return text;
}

QString editReportMarkdown(const EditReport& report)
{
    // The backslash is escaped first, so the backslashes added for the other characters are not
    // escaped again.
    auto escaped = [](QString s) {
        for (const char c : {'\\', '*', '_', '`', '#', '[', ']', '<', '|'})
            s.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
        return s;
    };
    QString text = QStringLiteral("# ") + escaped(reportHeading(report)) + QLatin1Char('\n');
    for (const auto& [title, lines] : report.objects) {
        text += QStringLiteral("\n## ") + escaped(title) + QStringLiteral("\n\n");
        for (const QString& line : lines)
            text += QStringLiteral("- ") + escaped(line) + QLatin1Char('\n');
    }
    return text;
}

// The heading, titles and lines are all HTML-escaped, and the heading serves as both title and h1.
QString editReportHtml(const EditReport& report)
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n<h1>%1</h1>\n")
                       .arg(htmlEscaped(reportHeading(report)));
    for (const auto& [title, lines] : report.objects) {
        text += QStringLiteral("<h2>%1</h2>\n<ul>\n").arg(htmlEscaped(title));
        for (const QString& line : lines)
            text += QStringLiteral("<li>%1</li>\n").arg(htmlEscaped(line));
        text += QStringLiteral("</ul>\n");
    }
    return text + QStringLiteral("</body></html>\n");
}

// ---- Per-race totals --------------------------------------------------------

QList<RaceTotals> raceTotals(const GameFiles& game)
{
    // Names are the short race names. A name whose bytes are cut short, or that is blank, becomes
    // "Race r".
    QList<RaceTotals> totals;
    const QByteArray& races = game.bytes(HostFile::RaceNm);
    for (int r = 1; r <= 11; ++r) {
        RaceTotals t;
        t.race = r;
        const QByteArray name = races.mid(RaceNames::shortNamePosition(r), RaceNames::ShortNameSize);
        t.name = name.size() == RaceNames::ShortNameSize ? withoutTrailingBlanks(textFromBytes(name)) : QString();
        if (t.name.trimmed().isEmpty())
            t.name = QStringLiteral("Race %1").arg(r);
        totals << t;
    }
    // Owners outside 1..11, such as 0 for no owner, are counted for no race.
    auto of = [&totals](qint64 owner) -> RaceTotals* { return owner >= 1 && owner <= 11 ? &totals[owner - 1] : nullptr; };
    // A planet's colonists, money, supplies, surface minerals and structures all add to its
    // owner's totals.
    for (qint64 n = 1; n <= game.count<PlanetRecord>(); ++n) {
        const PlanetRecord p = game.decoded<PlanetRecord>(n);
        if (RaceTotals* t = of(p.Owner)) {
            ++t->planets;
            t->clans += p.Colonists;
            t->money += p.Money;
            t->supplies += p.Supply;
            t->neutronium += p.SurfaceNeut;
            t->tritanium += p.SurfaceTrit;
            t->duranium += p.SurfaceDurm;
            t->molybdenum += p.SurfaceMoly;
            t->mines += p.Mines;
            t->factories += p.Factories;
            t->defensePosts += p.Defense;
        }
    }
    for (qint64 n = 1; n <= game.count<StarbaseRecord>(); ++n)
        if (RaceTotals* t = of(game.decoded<StarbaseRecord>(n).Owner))
            ++t->starbases;
    for (qint64 n = 1; n <= game.count<ShipRecord>(); ++n)
        if (RaceTotals* t = of(game.decoded<ShipRecord>(n).Owner))
            ++t->ships;
    // Minefields of MINES.HST and, past 500, EXTMINES.HST; one without
    // mines is an empty slot.
    if (const RecordKind* minefields = findRecordKind(u"minefields")) {
        // Each minefield is decoded from the source that holds its number. Only fields with mines,
        // owned by a race, are counted.
        for (qint64 n : game.recordNumbers(*minefields)) {
            const RecordSource& source = minefields->sourceFor(minefields->sources.first(), n);
            const MinefieldRecord m = MinefieldRecord::decode(game.record(source, n));
            if (RaceTotals* t = of(m.Owner); t && m.Units > 0)
                ++t->minefields;
        }
    }
    return totals;
}

// This order is the column order of every export and must match raceTotalValue.
QStringList raceTotalFigures()
{
    return {QStringLiteral("planets"),   QStringLiteral("starbases"), QStringLiteral("ships"),
            QStringLiteral("minefields"), QStringLiteral("clans"),    QStringLiteral("money"),
            QStringLiteral("supplies"),  QStringLiteral("neutronium"), QStringLiteral("tritanium"),
            QStringLiteral("duranium"),  QStringLiteral("molybdenum"), QStringLiteral("mines"),
            QStringLiteral("factories"), QStringLiteral("defense_posts")};
}

// An index outside the list gives 0.
qint64 raceTotalValue(const RaceTotals& t, int index)
{
    const qint64 values[] = {t.planets,    t.starbases, t.ships,     t.minefields, t.clans,
                             t.money,      t.supplies,  t.neutronium, t.tritanium, t.duranium,
                             t.molybdenum, t.mines,     t.factories, t.defensePosts};
    return index >= 0 && index < static_cast<int>(std::size(values)) ? values[index] : 0;
}

QString raceTotalsText(const QList<RaceTotals>& totals)
{
    const QStringList figures = raceTotalFigures();
    // The width is at least 4, the length of "Race".
    int nameWidth = 4;
    for (const RaceTotals& t : totals)
        nameWidth = std::max<int>(nameWidth, static_cast<int>(t.name.size()));
    // The heading is padded to the name width plus 2. Each row's 2-digit number, a space and the
    // name padded to the width minus 1 also come to the width plus 2, so the columns line up.
    QString text = QStringLiteral("Race").leftJustified(nameWidth + 2);
    for (const QString& f : figures)
        text += QLatin1Char(' ') + f.rightJustified(std::max<int>(10, static_cast<int>(f.size())));
    text += QLatin1Char('\n');
    for (const RaceTotals& t : totals) {
        text += QStringLiteral("%1").arg(t.race, 2) + QLatin1Char(' ') + t.name.leftJustified(nameWidth - 1);
        for (int i = 0; i < figures.size(); ++i)
            text += QLatin1Char(' ') + QString::number(raceTotalValue(t, i)).rightJustified(std::max<int>(10, static_cast<int>(figures[i].size())));
        text += QLatin1Char('\n');
    }
    return text;
}

QString raceTotalsCsv(const QList<RaceTotals>& totals)
{
    // A name with a comma, quote or newline is quoted, with inner quotes doubled: Ra"ce becomes
    // "Ra""ce".
    auto quoted = [](QString s) {
        if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')))
            s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return s;
    };
    QString text = QStringLiteral("race,name,") + raceTotalFigures().join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const RaceTotals& t : totals) {
        text += QString::number(t.race) + QLatin1Char(',') + quoted(t.name);
        for (int i = 0; i < raceTotalFigures().size(); ++i)
            text += QLatin1Char(',') + QString::number(raceTotalValue(t, i));
        text += QLatin1Char('\n');
    }
    return text;
}

// Each race becomes an object with race, name and every figure under its name from
// raceTotalFigures.
QJsonArray raceTotalsJson(const QList<RaceTotals>& totals)
{
    QJsonArray list;
    const QStringList figures = raceTotalFigures();
    for (const RaceTotals& t : totals) {
        QJsonObject o{{QStringLiteral("race"), t.race}, {QStringLiteral("name"), t.name}};
        for (int i = 0; i < figures.size(); ++i)
            o.insert(figures[i], raceTotalValue(t, i));
        list.append(o);
    }
    return list;
}

} // namespace orvanel
