#include "data/FieldLayouts.h"

#include "data/Records.h"
#include "data/Text.h"

#include <map>

namespace orvanel {
namespace {

FieldLayout w(const char* name, int offset) { return {QString::fromLatin1(name), offset, 2, FieldLayout::Word}; }
FieldLayout l(const char* name, int offset) { return {QString::fromLatin1(name), offset, 4, FieldLayout::Long}; }
FieldLayout t(const char* name, int offset, int width) { return {QString::fromLatin1(name), offset, width, FieldLayout::Text}; }

QList<FieldLayout> words(const char* name, int offset, int count)
{
    QList<FieldLayout> out;
    for (int k = 1; k <= count; ++k)
        out << FieldLayout{QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(k), offset + 2 * (k - 1), 2, FieldLayout::Word};
    return out;
}

std::map<HostFile, RecordLayout> makeLayouts()
{
    std::map<HostFile, RecordLayout> m;
    m[HostFile::PData] = {QStringLiteral("Planet"), 2, 85,
        {w("Owner", 0), w("Id", 2), t("FCode", 4, 3), w("Mines", 7), w("Factories", 9), w("Defense", 11),
         l("Surface Neutronium", 13), l("Surface Tritanium", 17), l("Surface Duranium", 21),
         l("Surface Molybdenum", 25), l("Colonists", 29), l("Supply", 33), l("Money", 37),
         l("Ground Neutronium", 41), l("Ground Tritanium", 45), l("Ground Duranium", 49),
         l("Ground Molybdenum", 53), w("Neutronium Rate", 57), w("Tritanium Rate", 59),
         w("Duranium Rate", 61), w("Molybdenum Rate", 63), w("Colonist Taxes", 65), w("Native Taxes", 67),
         w("Colonist Happiness", 69), w("Native Happiness", 71), w("Government", 73), l("Natives", 75),
         w("Species", 79), w("Climate Code", 81)}};
    RecordLayout base{QStringLiteral("Starbase"), 2, 156,
        {w("Owner", 2), w("Defense", 4), w("Damage", 6), w("Engine Tech", 8), w("Hull Tech", 10),
         w("Beam Tech", 12), w("Torp Tech", 14)}};
    base.fields << words("Engine Stock", 16, 9) << words("Hull Stock", 34, 20) << words("Beam Stock", 74, 10)
                << words("Launcher Stock", 94, 10) << words("Torpedo Stock", 114, 10)
                << w("Fighters", 134) << w("Fix Ship", 136) << w("Fix Action", 138) << w("Mission", 140)
                << w("Build Hull Slot", 142);
    m[HostFile::BData] = base;
    RecordLayout ship{QStringLiteral("Ship"), 2, 107,
        {w("Id", 0), w("Owner", 2), t("FCode", 4, 3), w("Warp", 7), w("Waypoint DX", 9), w("Waypoint DY", 11),
         w("X", 13), w("Y", 15), w("Engine", 17), w("Hull", 19), w("Beam Type", 21), w("Beams", 23),
         w("Fighter Bays", 25), w("Torp Type", 27), w("Ammo", 29), w("Torp Launchers", 31), w("Mission", 33),
         w("Enemy", 35), w("Word 37", 37), w("Damage", 39), w("Word 41", 41), w("Colonists", 43),
         t("Name", 45, 20), w("Neutronium", 65), w("Tritanium", 67), w("Duranium", 69), w("Molybdenum", 71),
         w("Supplies", 73)}};
    ship.fields << words("Word", 75, 15) << w("Money", 105);
    m[HostFile::Ship] = ship;
    m[HostFile::ShipXY] = {QStringLiteral("Ship position"), 0, 8, {w("X", 0), w("Y", 2)}};
    m[HostFile::Mines] = {QStringLiteral("Minefield"), 0, 12,
        {w("X", 0), w("Y", 2), w("Owner", 4), l("Mines", 6), w("Web", 10)}};
    m[HostFile::Grey] = {QStringLiteral("Ion storm"), 1000, 16,
        {w("X", 0), w("Y", 2), w("Radius", 4), w("Voltage", 6), w("Heading", 8)}};
    m[HostFile::Ufo] = {QStringLiteral("Marker"), 0, 78,
        {t("Name", 2, 20), t("Info1", 22, 20), t("Info2", 42, 20), w("X", 62), w("Y", 64), w("Warp", 66),
         w("Heading", 68), w("Type", 76)}};
    m[HostFile::JumpGate] = {QStringLiteral("Jump gate record"), 0, 14,
        {w("Gate ID", 0), w("Owner", 2), w("X", 4), w("Y", 6), w("Damage", 8), w("Marker", 10)}};
    m[HostFile::Asteroid] = {QStringLiteral("Asteroid record"), 0, 18,
        {w("Mass", 2), w("Marker", 4), w("Heading", 6), w("X", 8), w("Y", 10), w("Warp", 14)}};
    RecordLayout trueHull{QStringLiteral("Race hull list"), 0, 40, {}};
    trueHull.fields << words("Slot", 0, 20);
    m[HostFile::TrueHull] = trueHull;
    m[HostFile::GenHst] = {QStringLiteral("Race"), 46, 2, {w("Active", 0)}};
    for (HostFile f : AllHostFiles)
        if (!m.count(f))
            m[f] = {hostFileName(f), 0, 0, {}};
    return m;
}

const std::map<HostFile, RecordLayout>& layouts()
{
    static const std::map<HostFile, RecordLayout> all = makeLayouts();
    return all;
}

QString valueText(const FieldLayout& f, const QByteArray& record, int start)
{
    switch (f.kind) {
    case FieldLayout::Word: return QString::number(getWord(record, start + f.offset));
    case FieldLayout::Long: return QString::number(getLong(record, start + f.offset));
    case FieldLayout::Text: return QLatin1Char('"') + textFromBytes(record.mid(start + f.offset, f.width)) + QLatin1Char('"');
    case FieldLayout::Raw: break;
    }
    return QString::fromLatin1(record.mid(start + f.offset, f.width).toHex(' '));
}

} // namespace

const RecordLayout& recordLayout(HostFile file)
{
    return layouts().at(file);
}

qint64 recordNumberAt(HostFile file, qint64 position)
{
    const RecordLayout& r = recordLayout(file);
    if (r.recordSize <= 0 || position < r.firstRecordAt)
        return 0;
    return (position - r.firstRecordAt) / r.recordSize + 1;
}

QString recordTitle(HostFile file, qint64 position)
{
    const qint64 n = recordNumberAt(file, position);
    if (n <= 0)
        return QStringLiteral("%1 byte %2").arg(hostFileName(file)).arg(position);
    return QStringLiteral("%1 %2").arg(recordLayout(file).objectName).arg(n);
}

QStringList describeFieldChanges(HostFile file, qint64 position, const QByteArray& before,
                                 const QByteArray& after)
{
    QStringList lines;
    if (before.size() != after.size())
        return {QStringLiteral("%1 bytes replaced by %2 bytes").arg(before.size()).arg(after.size())};
    const RecordLayout& layout = recordLayout(file);
    const qint64 size = before.size();
    // Walk every record the write covered.
    QList<bool> explained(size, false);
    if (layout.recordSize > 0 && position >= layout.firstRecordAt) {
        for (qint64 at = 0; at < size;) {
            const qint64 inRecord = (position + at - layout.firstRecordAt) % layout.recordSize;
            const qint64 recordStart = at - inRecord;  // may be negative for a write that starts mid-record
            const qint64 recordNumber = recordNumberAt(file, position + at);
            for (const FieldLayout& f : layout.fields) {
                const qint64 from = recordStart + f.offset;
                if (from < 0 || from + f.width > size)
                    continue;
                for (int k = 0; k < f.width; ++k)
                    explained[from + k] = true;
                if (before.mid(from, f.width) == after.mid(from, f.width))
                    continue;
                const QString prefix = size > layout.recordSize
                    ? QStringLiteral("%1 %2, ").arg(layout.objectName).arg(recordNumber)
                    : QString();
                lines << QStringLiteral("%1%2: %3 -> %4")
                             .arg(prefix, f.name, valueText(f, before, static_cast<int>(recordStart)),
                                  valueText(f, after, static_cast<int>(recordStart)));
            }
            at = recordStart + layout.recordSize;
        }
    }
    qint64 runStart = -1;
    for (qint64 i = 0; i <= size; ++i) {
        const bool differs = i < size && !explained[i] && before.at(i) != after.at(i);
        if (differs && runStart < 0)
            runStart = i;
        if (!differs && runStart >= 0) {
            lines << QStringLiteral("bytes %1 to %2 changed").arg(position + runStart).arg(position + i - 1);
            runStart = -1;
        }
    }
    return lines;
}

} // namespace orvanel
