#include "data/HostFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

WriteObserver& observer()
{
    static WriteObserver o;
    return o;
}

BeforeWriteHook& beforeWrite()
{
    static BeforeWriteHook h;
    return h;
}

QString describe(const QFile& f)
{
    return f.errorString();
}

} // namespace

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
    }
    return {};
}

QString findFileNoCase(const QString& dir, const QString& upperName)
{
    if (dir.isEmpty())
        return {};
    QDir d(dir);
    const QString exact = d.filePath(upperName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries)
        if (name.compare(upperName, Qt::CaseInsensitive) == 0)
            return d.filePath(name);
    return {};
}

QString hostFilePath(const QString& dir, HostFile file)
{
    return findFileNoCase(dir, hostFileName(file));
}

qint64 hostFileSize(const QString& dir, HostFile file)
{
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty())
        return -1;
    return QFileInfo(path).size();
}

ReadResult readHostBytes(const QString& dir, HostFile file, qint64 position, qint64 length)
{
    // The map reads XYPLAN.HST at every redraw, so this path is kept to a few
    // system calls: open the exact name first, look the name up without
    // regard to case only when that fails.
    ReadResult r;
    r.bytes = QByteArray(length, '\0');
    const QString name = hostFileName(file);
    auto missing = [&](const QString& why) {
        r.status = ReadStatus::Missing;
        r.error = why;
        return r;
    };
    if (dir.isEmpty())
        return missing(QStringLiteral("%1 is missing from the game directory.").arg(name));
    QString path = QDir(dir).filePath(name);
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        path = findFileNoCase(dir, name);
        if (path.isEmpty())
            return missing(QStringLiteral("%1 is missing from the game directory.").arg(name));
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return missing(QStringLiteral("%1 cannot be read: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return missing(QStringLiteral("%1 is not a file.").arg(name));
    }
    qint64 got = 0;
    while (position >= 0 && got < length) {
        const ssize_t n = ::pread(fd, r.bytes.data() + got, static_cast<size_t>(length - got), position + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got < length) {
        r.status = ReadStatus::Short;
        r.error = QStringLiteral("%1 is shorter than the game needs.").arg(name);
    } else {
        r.status = ReadStatus::Ok;
    }
    return r;
}

QByteArray readWholeHostFile(const QString& dir, HostFile file, QString* error)
{
    const QString name = hostFileName(file);
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is missing from the game directory.").arg(name);
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(name, describe(f));
        return {};
    }
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(name, describe(f));
        return {};
    }
    if (error)
        error->clear();
    return all;
}

bool writeHostBytes(const QString& dir, HostFile file, qint64 position, const QByteArray& bytes,
                    QString* error)
{
    const QString name = hostFileName(file);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 was not written: %2").arg(name, why);
        return false;
    };
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty())
        return fail(QStringLiteral("the file is missing from the game directory."));
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return fail(describe(f));
    const qint64 length = bytes.size();
    if (position < 0 || f.size() < position + length)
        return fail(QStringLiteral("the file is too short to hold this record. Nothing was written."));
    if (!f.seek(position))
        return fail(describe(f));
    QByteArray before = f.read(length);
    if (before.size() != length)
        return fail(describe(f));
    if (beforeWrite())
        beforeWrite()(dir, file);
    if (!f.seek(position))
        return fail(describe(f));
    if (f.write(bytes) != length)
        return fail(describe(f));
    if (!f.flush())
        return fail(describe(f));
    f.close();
    if (f.error() != QFileDevice::NoError)
        return fail(describe(f));
    if (error)
        error->clear();
    if (observer())
        observer()(RecordWrite{dir, file, position, before, bytes});
    return true;
}

QString recordWriteProblem(const QString& dir, HostFile file, qint64 position, qint64 length)
{
    const QString name = hostFileName(file);
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty())
        return QStringLiteral("%1 is missing from the game directory; nothing was written.").arg(name);
    const qint64 size = QFileInfo(path).size();
    if (position < 0 || size < position + length)
        return QStringLiteral("%1 is too short to hold this record (%2 bytes); nothing was written.")
            .arg(name)
            .arg(size);
    // Opening for reading and writing, without truncation, changes nothing;
    // it fails where a write would (read-only or immutable files).
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return QStringLiteral("%1 cannot be written (%2); nothing was written.").arg(name, f.errorString());
    return QString();
}

void setWriteObserver(WriteObserver o)
{
    observer() = std::move(o);
}

void setBeforeWriteHook(BeforeWriteHook h)
{
    beforeWrite() = std::move(h);
}

} // namespace orvanel
