#include "data/HostFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    ReadResult r;
    r.bytes = QByteArray(length, '\0');
    const QString name = hostFileName(file);
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty()) {
        r.status = ReadStatus::Missing;
        r.error = QStringLiteral("%1 is missing from the game directory.").arg(name);
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ReadStatus::Missing;
        r.error = QStringLiteral("%1 cannot be read: %2").arg(name, describe(f));
        return r;
    }
    qint64 got = 0;
    if (position >= 0 && f.seek(position)) {
        got = f.read(r.bytes.data(), length);
        if (got < 0)
            got = 0;
    }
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

void setWriteObserver(WriteObserver o)
{
    observer() = std::move(o);
}

void setBeforeWriteHook(BeforeWriteHook h)
{
    beforeWrite() = std::move(h);
}

} // namespace orvanel
