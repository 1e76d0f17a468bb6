#include "data/HostFiles.h"

#include "data/Records.h"
#include "data/SysCalls.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

// Finds the entry named `upperName` in `dir` without regard to case, of
// whatever kind. Returns 0 with *path set, or the system's error (ENOENT
// when the directory holds no such entry) with *path empty. *info, when
// given, receives what the exact name is (links followed) when it was found
// under that name, else is left zeroed.
int lookUp(const QString& dir, const QString& upperName, QString* path, struct stat* found = nullptr)
{
    path->clear();
    if (dir.isEmpty())
        return ENOENT;
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    struct stat info {};
    if (::stat(QFile::encodeName(base + upperName).constData(), &info) == 0) {
        *path = base + upperName;
        if (found)
            *found = info;
        return 0;
    }
    if (errno != ENOENT)
        return errno;
    int error = 0;
    const QString name = entryNoCase(folderEntries(base, &error), upperName);
    if (error != 0)
        return error;
    if (name.isEmpty())
        return ENOENT;
    *path = base + name;
    return 0;
}

// Where each host file of the game directories in use was last found, in
// the system's encoding. Finding a name without regard to case may list the
// directory, and the map reads three files at every redraw: a read opens the
// name found before and checks what it opened, and only a name that no longer
// opens as a regular file is looked up again.
class FoundNames {
public:
    static FoundNames& instance()
    {
        static FoundNames names;
        return names;
    }

    QByteArray get(const QString& dir, HostFile file)
    {
        const std::lock_guard lock(mutex_);
        const auto it = paths_.constFind(dir);
        return it == paths_.cend() ? QByteArray() : (*it)[static_cast<size_t>(file)];
    }

    void keep(const QString& dir, HostFile file, const QByteArray& native)
    {
        const std::lock_guard lock(mutex_);
        if (!paths_.contains(dir) && paths_.size() >= 8)   // games of several runs: start afresh
            paths_.clear();
        paths_[dir][static_cast<size_t>(file)] = native;
    }

    void forget(const QString& dir, HostFile file)
    {
        const std::lock_guard lock(mutex_);
        const auto it = paths_.find(dir);
        if (it != paths_.end())
            (*it)[static_cast<size_t>(file)].clear();
    }

private:
    std::mutex mutex_;
    QHash<QString, std::array<QByteArray, HostFileKinds>> paths_;
};

// Opens the host file under the name it was last found by, for reading:
// only a regular file, as when it is looked up. -1 when there is no such
// name yet or it no longer opens as one.
int openFoundForReading(const QString& dir, HostFile file, qint64* size)
{
    FoundNames& names = FoundNames::instance();
    const QByteArray native = names.get(dir, file);
    if (native.isEmpty())
        return -1;
    const int fd = sys::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            if (size)
                *size = info.st_size;
            return fd;
        }
        sys::close(fd);
    }
    names.forget(dir, file);
    return -1;
}

} // namespace

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeFailure(qint64 written, qint64 count)
{
    if (errno != 0)
        return systemReason(errno);
    return QStringLiteral("short write (%1 of %2 bytes)").arg(written).arg(count);
}

bool readSmallFile(const QString& path, qint64 limit, QByteArray* bytes, QString* error)
{
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(systemReason(errno));
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) != 0)
        fail(systemReason(errno));
    else if (!S_ISREG(info.st_mode))
        fail(QStringLiteral("not a regular file"));
    else if (info.st_size > limit)
        fail(QStringLiteral("larger than %1 bytes").arg(limit));
    else {
        // One byte more than it said, to see a file that grew since.
        bytes->resize(static_cast<qsizetype>(info.st_size) + 1);
        const ssize_t n = sys::preadAll(fd, bytes->data(), static_cast<size_t>(bytes->size()), 0);
        if (n < 0)
            fail(systemReason(errno));
        else if (n > info.st_size)
            fail(QStringLiteral("it changed while it was read"));
        else {
            bytes->resize(n);
            ok = true;
        }
    }
    ::close(fd);
    return ok;
}

QString hostFileName(HostFile file)
{
    switch (file) {
    case HostFile::RaceNm: return QStringLiteral("RACE.NM");
    case HostFile::GenHst: return QStringLiteral("GEN.HST");
    case HostFile::PData: return QStringLiteral("PDATA.HST");
    case HostFile::BData: return QStringLiteral("BDATA.HST");
    case HostFile::PlanetNm: return QStringLiteral("PLANET.NM");
    case HostFile::Ship: return QStringLiteral("SHIP.HST");
    case HostFile::ShipXY: return QStringLiteral("SHIPXY.HST");
    case HostFile::HullSpec: return QStringLiteral("HULLSPEC.DAT");
    case HostFile::TrueHull: return QStringLiteral("TRUEHULL.DAT");
    case HostFile::Mines: return QStringLiteral("MINES.HST");
    case HostFile::Grey: return QStringLiteral("GREY.HST");
    case HostFile::StormNm: return QStringLiteral("STORM.NM");
    case HostFile::Ufo: return QStringLiteral("UFO.HST");
    case HostFile::JumpGate: return QStringLiteral("JUMPGATE.HST");
    case HostFile::Asteroid: return QStringLiteral("ASTEROID.HST");
    case HostFile::XYPlan: return QStringLiteral("XYPLAN.HST");
    case HostFile::ExtMines: return QStringLiteral("EXTMINES.HST");
    case HostFile::XYPlanDat: return QStringLiteral("XYPLAN.DAT");
    }
    return {};
}

QString findFileNoCase(const QString& dir, const QString& upperName)
{
    QString path;
    lookUp(dir, upperName, &path);
    return path;
}

QStringList folderEntries(const QString& dir, int* error, bool hostFiles)
{
    QStringList names;
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    DIR* listing = ::opendir(QFile::encodeName(dir).constData());
    if (!listing) {
        if (error)
            *error = errno;
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        names << QFile::decodeName(name);
        // A regular file under a host file's own name is what a look-up of
        // that name would find; a link or an entry of unknown kind is left
        // to the look-up.
        if (hostFiles && entry->d_type == DT_REG)
            for (HostFile file : AllHostFiles)
                if (names.constLast() == hostFileName(file)) {
                    FoundNames::instance().keep(dir, file, QFile::encodeName(base + names.constLast()));
                    break;
                }
    }
    ::closedir(listing);
    if (error)
        *error = 0;
    return names;
}

QString entryNoCase(const QStringList& entries, const QString& upperName)
{
    if (entries.contains(upperName))
        return upperName;
    for (const QString& name : entries)
        if (name.compare(upperName, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QString hostFilePath(const QString& dir, HostFile file)
{
    return findFileNoCase(dir, hostFileName(file));
}

qint64 hostFileSize(const QString& dir, HostFile file)
{
    QString path;
    struct stat info {};
    lookUp(dir, hostFileName(file), &path, &info);
    if (path.isEmpty())
        return -1;
    // Found under another case: the listing gave the name, not what it is.
    if (info.st_mode == 0 && ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

int openHostFile(const QString& dir, HostFile file, int access, QString* error, qint64* size, bool* missing)
{
    if (access == O_RDONLY) {
        const int fd = openFoundForReading(dir, file, size);
        if (fd >= 0) {
            if (missing)
                *missing = false;
            if (error)
                error->clear();
            return fd;
        }
    }
    const QString name = hostFileName(file);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    QString path;
    struct stat info {};
    const int lookupError = lookUp(dir, name, &path, &info);
    if (missing)
        *missing = path.isEmpty() && lookupError == ENOENT;
    if (path.isEmpty()) {
        if (lookupError == ENOENT)
            return fail(QStringLiteral("%1 is missing from the game directory.").arg(name));
        return fail(QStringLiteral("%1 cannot be found: the game directory cannot be read (%2).")
                        .arg(name, systemReason(lookupError)));
    }
    const QByteArray native = QFile::encodeName(path);
    // Look before opening: opening a FIFO or a device can block or act.
    if (info.st_mode == 0 && ::stat(native.constData(), &info) != 0)
        return fail(QStringLiteral("%1 cannot be opened: %2").arg(name, systemReason(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("%1 is not a regular file.").arg(name));
    // Never O_CREAT or O_TRUNC; O_NONBLOCK in case the entry was swapped for
    // a FIFO since the look (a regular file ignores it).
    const int fd = sys::open(native.constData(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(QStringLiteral("%1 cannot be %2: %3")
                        .arg(name, access == O_RDONLY ? QStringLiteral("read") : QStringLiteral("written"),
                             systemReason(errno)));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        sys::close(fd);
        return fail(QStringLiteral("%1 is not a regular file.").arg(name));
    }
    if (size)
        *size = info.st_size;
    if (error)
        error->clear();
    // Reads go to the file found here, the one a write just opened included.
    FoundNames::instance().keep(dir, file, native);
    return fd;
}

qint64 hostFileReadLimit(HostFile file)
{
    // The extent of the records the game uses, with room for the larger
    // ship, minefield and marker files; never less than 64 KiB.
    qint64 extent = 0;
    switch (file) {
    case HostFile::RaceNm: extent = RaceNames::MinimumFileSize; break;
    case HostFile::GenHst: extent = GameHeader::RaceWordsEnd; break;
    case HostFile::PData: extent = PlanetRecord::position(501); break;
    case HostFile::BData: extent = StarbaseRecord::position(501); break;
    case HostFile::PlanetNm: extent = PlanetNameRecord::position(501); break;
    case HostFile::Ship: extent = ShipRecord::position(1000); break;
    case HostFile::ShipXY: extent = ShipXYRecord::position(1000); break;
    case HostFile::HullSpec: extent = HullRecord::position(151); break;
    case HostFile::TrueHull: extent = TrueHullWord::position(12, 1); break;
    case HostFile::Mines: extent = MinefieldRecord::position(1001); break;
    case HostFile::Grey: extent = IonStormRecord::position(51); break;
    case HostFile::StormNm: extent = StormNameRecord::position(51); break;
    case HostFile::Ufo: extent = MarkerRecord::position(1001); break;
    case HostFile::JumpGate: extent = JumpGateRecord::position(1001); break;
    case HostFile::Asteroid: extent = AsteroidRecord::position(1001); break;
    case HostFile::XYPlan:
    case HostFile::XYPlanDat: extent = PlanetPositionRecord::position(501); break;
    case HostFile::ExtMines: extent = minefieldPlace(LastMinefield + 1).position; break;
    }
    return std::max<qint64>(extent, 64 * 1024);
}

ReadResult readHostBytes(const QString& dir, HostFile file, qint64 position, qint64 length)
{
    // The map reads XYPLAN.HST at every redraw, so this path is kept to a few
    // system calls.
    ReadResult r;
    r.bytes = QByteArray(length, '\0');
    const int fd = openHostFile(dir, file, O_RDONLY, &r.error);
    if (fd < 0) {
        r.status = ReadStatus::Missing;
        return r;
    }
    const ssize_t got = position < 0 ? 0 : sys::preadAll(fd, r.bytes.data(), static_cast<size_t>(length), position);
    const int readError = got < 0 ? errno : 0;
    sys::close(fd);
    if (readError != 0) {
        r.bytes.fill('\0');
        r.status = ReadStatus::Missing;
        r.error = QStringLiteral("%1 cannot be read: %2").arg(hostFileName(file), systemReason(readError));
    } else if (got < length) {
        r.held = got;
        r.status = ReadStatus::Short;
        r.error = QStringLiteral("%1 is shorter than the game needs.").arg(hostFileName(file));
    } else {
        r.held = length;
        r.status = ReadStatus::Ok;
    }
    return r;
}

QByteArray readWholeHostFile(const QString& dir, HostFile file, QString* error, bool* missing, qint64* length)
{
    qint64 size = 0;
    if (length)
        *length = 0;
    const int fd = openHostFile(dir, file, O_RDONLY, error, &size, missing);
    if (fd < 0)
        return {};
    if (length)
        *length = size;
    // Every byte is read over: no zero fill first.
    QByteArray all(std::min(size, hostFileReadLimit(file)), Qt::Uninitialized);
    const ssize_t got = sys::preadAll(fd, all.data(), static_cast<size_t>(all.size()), 0);
    const int readError = got < 0 ? errno : 0;
    sys::close(fd);
    if (readError != 0) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(hostFileName(file), systemReason(readError));
        return {};
    }
    all.truncate(got);
    return all;
}

QList<TwinNames> twinHostFiles(const QStringList& entries)
{
    QList<TwinNames> twins;
    for (HostFile file : AllHostFiles) {
        QStringList names;
        for (const QString& name : entries)
            if (name.compare(hostFileName(file), Qt::CaseInsensitive) == 0)
                names << name;
        if (names.size() < 2)
            continue;
        // The name every read and write goes to: the upper-case one when it
        // is there, else the first listed.
        twins << TwinNames{file, names, entryNoCase(entries, hostFileName(file))};
    }
    return twins;
}

QString folderListProblem(const QString& dir)
{
    int error = 0;
    folderEntries(dir, &error);
    return error != 0 ? systemReason(error) : QString();
}

QString recordWriteProblem(const QString& dir, HostFile file, qint64 position, qint64 length)
{
    QString error;
    qint64 size = 0;
    // Opening for reading and writing, without creation or truncation,
    // changes nothing; it fails where a write would (read-only or immutable
    // files, special files).
    const int fd = openHostFile(dir, file, O_RDWR, &error, &size);
    if (fd < 0)
        return error + QStringLiteral(" Nothing was written.");
    sys::close(fd);
    if (position < 0 || size < position + length)
        return QStringLiteral("%1 is too short to hold this record (%2 bytes); nothing was written.")
            .arg(hostFileName(file))
            .arg(size);
    return QString();
}

} // namespace orvanel
