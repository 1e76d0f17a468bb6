#include "GameInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel::fuzz {

namespace {

quint32 wordAt(const uint8_t* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void appendWord(QByteArray& out, quint32 w)
{
    for (int k = 0; k < 4; ++k)
        out.append(static_cast<char>((w >> (8 * k)) & 0xFF));
}

// The names of every entry in `dir` but . and .., sorted, from the folder's
// listing alone (the fuzzer lists the game folder several times an input,
// and a look at each entry cost more than the rest of the listing).
QStringList entryNames(const QString& dir)
{
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    names.sort();
    return names;
}

// Removes a file or a whole directory at `path`, whatever is there.
bool removePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    QFile f(path);
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    return f.remove();
}

} // namespace

GameInput parseGameInput(const uint8_t* data, size_t size)
{
    GameInput game;
    const size_t header = 4 * HostFileCount;
    size_t at = qMin(size, header);
    for (int i = 0; i < HostFileCount; ++i) {
        GameEntry& e = game[static_cast<size_t>(i)];
        if (size < 4 * static_cast<size_t>(i + 1))
            break;  // no word for this file: it is missing
        const quint32 w = wordAt(data + 4 * i);
        if (w == MissingWord)
            continue;
        if (w == DirectoryWord) {
            e.kind = GameEntry::Kind::Directory;
            continue;
        }
        const size_t length = std::min<size_t>({static_cast<size_t>(w), size - at, static_cast<size_t>(MaxFileBytes)});
        e.kind = GameEntry::Kind::File;
        e.bytes = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
        at += length;
    }
    return game;
}

QByteArray encodeGameInput(const GameInput& game)
{
    QByteArray out;
    for (const GameEntry& e : game) {
        switch (e.kind) {
        case GameEntry::Kind::Missing: appendWord(out, MissingWord); break;
        case GameEntry::Kind::Directory: appendWord(out, DirectoryWord); break;
        case GameEntry::Kind::File: appendWord(out, static_cast<quint32>(e.bytes.size())); break;
        }
    }
    for (const GameEntry& e : game)
        out.append(e.bytes);
    return out;
}

namespace {

// The path of each host file in `dir` (any case of its name), empty where
// there is none. Directories count too, so the lookup is over every entry.
std::array<QString, HostFileCount> hostPaths(const QString& dir)
{
    std::array<QString, HostFileCount> paths;
    const QDir d(dir);
    const QStringList entries = entryNames(dir);
    for (int i = 0; i < HostFileCount; ++i)
        for (const QString& name : entries)
            if (name.compare(hostFileName(AllHostFiles[i]), Qt::CaseInsensitive) == 0)
                paths[static_cast<size_t>(i)] = d.absoluteFilePath(name);
    return paths;
}

} // namespace

namespace {

// Reads the host file at `path` (empty: there is none) into `e`; false with a
// message when it cannot be read.
bool readEntry(const QString& path, GameEntry& e, QString* error)
{
    e = GameEntry{};
    if (path.isEmpty())
        return true;
    if (QFileInfo(path).isDir()) {
        e.kind = GameEntry::Kind::Directory;
        return true;
    }
    // Read in one piece at its length (and whatever follows, should it
    // have grown): the fuzzer reads every file twice for every input.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    e.kind = GameEntry::Kind::File;
    e.bytes = f.size() > 0 ? f.read(f.size()) : QByteArray();
    e.bytes += f.readAll();
    return true;
}

} // namespace

GameInput readGameDirectory(const QString& dir, QString* error)
{
    GameInput game;
    const std::array<QString, HostFileCount> paths = hostPaths(dir);
    for (int i = 0; i < HostFileCount; ++i)
        if (!readEntry(paths[static_cast<size_t>(i)], game[static_cast<size_t>(i)], error))
            return {};
    return game;
}

bool readGameFiles(const QString& dir, const QList<int>& files, GameInput& game, QString* error)
{
    const std::array<QString, HostFileCount> paths = hostPaths(dir);
    for (int i : files)
        if (!readEntry(paths[static_cast<size_t>(i)], game[static_cast<size_t>(i)], error))
            return false;
    return true;
}

QList<int> differingFiles(const GameInput& expected, const QString& dir)
{
    QList<int> differing;
    const std::array<QString, HostFileCount> paths = hostPaths(dir);
    // One buffer for every comparison: the files are often larger than what
    // the sanitizers hand out cheaply. Read with the system's calls: this
    // runs after every display and every write step of every input.
    static QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (int i = 0; i < HostFileCount; ++i) {
        const GameEntry& e = expected[static_cast<size_t>(i)];
        const QString& path = paths[static_cast<size_t>(i)];
        bool same = false;
        const int fd = path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info {};
        if (path.isEmpty()) {
            same = e.kind == GameEntry::Kind::Missing;
        } else if (fd < 0 || ::fstat(fd, &info) != 0) {
            same = false;
        } else if (S_ISDIR(info.st_mode)) {
            same = e.kind == GameEntry::Kind::Directory;
        } else if (e.kind == GameEntry::Kind::File) {
            same = true;
            qsizetype at = 0;
            while (same) {
                const ssize_t n = ::read(fd, piece.data(), static_cast<size_t>(piece.size()));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    same = n == 0 && at == e.bytes.size();
                    break;
                }
                same = at + n <= e.bytes.size()
                    && std::memcmp(piece.constData(), e.bytes.constData() + at, static_cast<size_t>(n)) == 0;
                at += static_cast<qsizetype>(n);
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (!same)
            differing << i;
    }
    return differing;
}

bool writeGameDirectory(const GameInput& game, const QString& dir, QString* error, const GameInput* onDisk)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("%1 cannot be made").arg(dir));
    // Every case of every host file name goes, so a lower-case twin left by
    // an earlier input cannot stand in for a missing file.
    std::array<bool, HostFileCount> keep{};
    if (onDisk) {
        for (int i = 0; i < HostFileCount; ++i) {
            const GameEntry& now = (*onDisk)[static_cast<size_t>(i)];
            const GameEntry& e = game[static_cast<size_t>(i)];
            keep[static_cast<size_t>(i)] = now.kind == e.kind && now.bytes == e.bytes;
        }
    }
    const QDir d(dir);
    for (const QString& name : entryNames(dir)) {
        for (int i = 0; i < HostFileCount; ++i) {
            if (!keep[static_cast<size_t>(i)]
                && name.compare(hostFileName(AllHostFiles[i]), Qt::CaseInsensitive) == 0
                && !removePath(d.absoluteFilePath(name)))
                return fail(QStringLiteral("%1 cannot be removed").arg(d.absoluteFilePath(name)));
        }
    }
    for (int i = 0; i < HostFileCount; ++i) {
        const GameEntry& e = game[static_cast<size_t>(i)];
        if (keep[static_cast<size_t>(i)])
            continue;
        const QString path = d.filePath(hostFileName(AllHostFiles[i]));
        if (e.kind == GameEntry::Kind::Directory) {
            if (!d.mkdir(hostFileName(AllHostFiles[i])))
                return fail(QStringLiteral("%1 cannot be made").arg(path));
        } else if (e.kind == GameEntry::Kind::File) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
                return fail(QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString()));
        }
    }
    return true;
}

} // namespace orvanel::fuzz
