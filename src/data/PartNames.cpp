#include "data/PartNames.h"

#include "data/HostFiles.h"
#include "data/Text.h"

#include <QByteArray>

namespace orvanel {

const PartNameTable& builtInEngineNames()
{
    static const PartNameTable names = {
        QString(), QStringLiteral("T1 - StarDrive 1"), QStringLiteral("T2 - StarDrive 2"),
        QStringLiteral("T3 - StarDrive 3"), QStringLiteral("T4 - SuperStarDrive 4"),
        QStringLiteral("T5 - Nova Drive 5"), QStringLiteral("T6 - HeavyNova Drive 6"),
        QStringLiteral("T7 - Quantam Drive 7"), QStringLiteral("T9 - Hyper Drive 8"),
        QStringLiteral("T10 - Transwarp Drive"), QString(),
    };
    return names;
}

const PartNameTable& builtInBeamNames()
{
    static const PartNameTable names = {
        QString(), QStringLiteral("T1 - Laser"), QStringLiteral("T1 - X-Ray Laser"),
        QStringLiteral("T2 - Plasma Bolt"), QStringLiteral("T3 - Blaster"),
        QStringLiteral("T4 - Positron Beam"), QStringLiteral("T5 - Disrupter"),
        QStringLiteral("T6 - Heavy Blaster"), QStringLiteral("T7 - Phaser"),
        QStringLiteral("T8 - Heavy Disrupter"), QStringLiteral("T10 - Heavy Phaser"),
    };
    return names;
}

const PartNameTable& builtInTorpedoNames()
{
    static const PartNameTable names = {
        QString(), QStringLiteral("T1 - Mark 1 Photon"), QStringLiteral("T2 - Proton Torp"),
        QStringLiteral("T3 - Mark 2 Photon"), QStringLiteral("T3 - Gamma Bomb"),
        QStringLiteral("T4 - Mark 3 Photon"), QStringLiteral("T5 - Mark 4 Photon"),
        QStringLiteral("T6 - Mark 5 Photon"), QStringLiteral("T7 - Mark 6 Photon"),
        QStringLiteral("T8 - Mark 7 Photon"), QStringLiteral("T10 - Mark 8 Photon"),
    };
    return names;
}

namespace {

constexpr int NameSize = 20;

// One of the ship list's files and the table it names.
struct PartFile {
    const char* fileName;
    const char* parts;     // "engine": what the warnings call one record
    int count;             // records the game uses
    int recordSize;
    PartNameTable PartNames::*table;
};

constexpr PartFile partFiles[] = {
    {"ENGSPEC.DAT", "engine", 9, 66, &PartNames::engines},
    {"BEAMSPEC.DAT", "beam", 10, 36, &PartNames::beams},
    {"TORPSPEC.DAT", "torpedo", 10, 38, &PartNames::torpedoes},
};

// The name of the record at `position`: up to its first NUL byte, without
// the blanks that pad it.
QString nameAt(const QByteArray& bytes, qsizetype position)
{
    const char* start = bytes.constData() + position;
    qsizetype length = 0;
    while (length < NameSize && start[length] != '\0')
        ++length;
    return withoutTrailingBlanks(textFromBytes(start, length));
}

// Reads one file's names into `table`; false, with the reason, when the file
// cannot serve and the built-in names stay.
bool readNames(const QString& path, const PartFile& file, PartNameTable& table, QString& reason)
{
    // The records take well under a kilobyte; a file of more than 64 KiB is
    // no ship list file and is not read whole.
    QByteArray bytes;
    QString error;
    if (!readSmallFile(path, 64 * 1024, &bytes, &error)) {
        reason = QStringLiteral("cannot be read (%1)").arg(error);
        return false;
    }
    const qsizetype need = qsizetype(file.count) * file.recordSize;
    if (bytes.size() < need) {
        reason = QStringLiteral("is shorter than its %1 %2 records (%3 of %4 bytes)")
                     .arg(file.count)
                     .arg(QLatin1String(file.parts))
                     .arg(bytes.size())
                     .arg(need);
        return false;
    }
    PartNameTable names;
    bool anyName = false;
    for (int k = 1; k <= file.count; ++k) {
        names[static_cast<size_t>(k)] = nameAt(bytes, qsizetype(k - 1) * file.recordSize);
        anyName = anyName || !names[static_cast<size_t>(k)].isEmpty();
    }
    // A file of blanks or zero bytes is a placeholder, not a ship list.
    if (!anyName) {
        reason = QStringLiteral("names no %1").arg(QLatin1String(file.parts));
        return false;
    }
    table = names;
    return true;
}

} // namespace

PartNames readPartNames(const QString& dir, const QStringList& entries, QStringList& warnings)
{
    PartNames names;
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    for (const PartFile& file : partFiles) {
        const QString name = entryNoCase(entries, QLatin1String(file.fileName));
        if (name.isEmpty())
            continue;
        QString reason;
        if (!readNames(base + name, file, names.*file.table, reason))
            warnings << QStringLiteral("%1 %2: the built-in %3 names are used.")
                            .arg(QLatin1String(file.fileName), reason, QLatin1String(file.parts));
    }
    return names;
}

} // namespace orvanel
