/*
 * Writes a sample game into a QTemporaryDir, removed with the fixture, and gives tests byte-level
 * reads, writes and snapshots of its host files. Free helpers build file contents and compare
 * snapshots. A test snapshots before and after an operation, then changedFiles or fieldChangeLines
 * name what was written. fieldChangeLines groups differing bytes into records through the file's
 * field table. Write failures end the process with qFatal, while a failed load fails only the
 * current test through QVERIFY2.
 */
#include "support/GameFixture.h"

#include "data/FieldLayouts.h"
#include "data/PlanData.h"
#include "sample/SampleGame.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace orvanel::test {

GameFixture::GameFixture(quint32 seed, bool large)
{
    // Ends in '/' so every path below is made by plain concatenation.
    dir_ = temp_.path() + QLatin1Char('/');
    QString error;
    if (!writeSampleGame(temp_.path(), seed, &error, large ? SampleGameSize::Large : SampleGameSize::Standard))
        qFatal("sample game: %s", qPrintable(error));
}

QString GameFixture::path(HostFile file) const
{
    const QString found = hostFilePath(dir_, file);
    // When hostFilePath gives an empty string, the plain host file name in dir_ is used, so
    // setBytes can create a file not yet present.
    return found.isEmpty() ? dir_ + hostFileName(file) : found;
}

QByteArray GameFixture::bytes(HostFile file) const
{
    QFile f(path(file));
    // A missing or unreadable file reads as an empty array, which snapshot records instead of
    // failing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void GameFixture::setBytes(HostFile file, const QByteArray& bytes) const
{
    QFile f(path(file));
    // A short write fails the same way as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path(file)));
}

void GameFixture::addFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(dir_ + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(dir_ + name));
}

QByteArray shipListFile(int count, int recordSize, const QString& prefix, const std::map<int, QByteArray>& names)
{
    QByteArray file;
    for (int k = 1; k <= count; ++k) {
        const auto given = names.find(k);
        QByteArray name = given != names.end() ? given->second
                                               : (prefix + QLatin1Char(' ') + QString::number(k)).toLatin1();
        // The true argument truncates longer names to 20 bytes. Given names are zero-padded,
        // generated ones blank-padded: prefix "Hull", k 3 gives "Hull 3" plus 14 blanks.
        // recordSize must be at least 20.
        name = name.leftJustified(20, given != names.end() ? '\0' : ' ', true);
        QByteArray rest(recordSize - 20, '\0');
        // Byte i of record k's tail is k*16+i+1 as a char, so record 1's tail starts 17, 18 and
        // record 2's starts 33, 34.
        for (int i = 0; i < rest.size(); ++i)
            rest[i] = static_cast<char>(k * 16 + i + 1);
        file += name + rest;
    }
    return file;
}

std::map<HostFile, QByteArray> GameFixture::snapshot() const
{
    std::map<HostFile, QByteArray> all;
    for (HostFile f : AllHostFiles)
        all[f] = bytes(f);
    return all;
}

void GameFixture::loadIntoPlanData() const
{
    FillNameTables();
    const LoadOutcome outcome = PLANDATA.loadGame(dir_);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
}

void writeExtraMinefields(const GameFixture& game, int count, qint16 owner, int tail)
{
    QByteArray all;
    // Numbers run from 501, so 600 is written only when count is at least 100; others lie at X=n,
    // Y=n%97, e.g. 501 at (501, 16).
    for (int n = 501; n < 501 + count; ++n) {
        MinefieldRecord m;
        m.X = static_cast<qint16>(n);
        m.Y = static_cast<qint16>(n % 97);
        if (n == FarMinefield) {
            m.Owner = owner;
            m.X = FarMinefieldX;
            m.Y = FarMinefieldY;
            m.Units = FarMinefieldUnits;
        }
        all += m.encode();
    }
    // The tail bytes of 0x5a follow the last whole record as a partial one.
    game.setBytes(HostFile::ExtMines, all + QByteArray(tail, '\x5a'));
}

QStringList changedFiles(const std::map<HostFile, QByteArray>& before,
                         const std::map<HostFile, QByteArray>& after)
{
    QStringList names;
    for (const auto& [file, bytes] : before) {
        auto it = after.find(file);
        // Only files present in before are checked; one missing from after counts as changed.
        if (it == after.end() || it->second != bytes)
            names << hostFileName(file);
    }
    return names;
}

QStringList withNumbersForNames(const QString& details)
{
    static const QRegularExpression title(QStringLiteral("^(\\w+ \\d+) \\([^)]*\\): "));
    // The name pattern cannot cross ':' or '>', so in "Planet 6: Owner: Vendarans (3)" it skips
    // "Planet 6: Owner" and turns ": Vendarans (3)" into ": 3".
    static const QRegularExpression race(QStringLiteral("(: |-> )[^:>]*? \\((-?\\d+)\\)"));
    QStringList lines = details.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.replace(title, QStringLiteral("\\1: ")).replace(race, QStringLiteral("\\1\\2"));
    lines.sort();
    return lines;
}

QStringList fieldChangeLines(const std::map<HostFile, QByteArray>& before,
                             const std::map<HostFile, QByteArray>& after)
{
    QStringList lines;
    for (const auto& [file, old] : before) {
        auto it = after.find(file);
        // Files whose length changed are skipped, because fields are compared at equal offsets;
        // changedFiles still lists them.
        if (it == after.end() || it->second.size() != old.size())
            continue;
        const RecordTable* table = fieldTableOf(file);
        QSet<qint64> starts;
        for (qint64 at : differingBytes(old, it->second)) {
            // Rounds a differing byte down to its record start: firstRecordAt 2, recordSize 10,
            // byte 25 gives 2 + 23/10*10 = 22. Bytes before the first record, or in files without
            // a table, are taken one byte at a time.
            const qint64 start = table && at >= table->firstRecordAt
                ? table->firstRecordAt + (at - table->firstRecordAt) / table->recordSize * table->recordSize
                : at;
            // Each record is described once even when several of its bytes differ.
            if (starts.contains(start))
                continue;
            starts.insert(start);
            const qint64 size = table && at >= table->firstRecordAt ? table->recordSize : 1;
            for (const QString& line :
                 describeFieldChanges(file, start, old.mid(start, size), it->second.mid(start, size)))
                lines << recordTitle(file, start) + QStringLiteral(": ") + line;
        }
    }
    // Sorted so the result does not depend on file or byte order.
    lines.sort();
    return lines;
}

QList<qint64> differingBytes(const QByteArray& a, const QByteArray& b)
{
    QList<qint64> at;
    // Positions past the shorter array count as differing too.
    const qint64 n = qMax(a.size(), b.size());
    for (qint64 i = 0; i < n; ++i)
        if (i >= a.size() || i >= b.size() || a.at(i) != b.at(i))
            at << i;
    return at;
}

PlanetPositionRecord planetAt(int x, int y, int owner)
{
    PlanetPositionRecord p;
    p.X = static_cast<qint16>(x);
    p.Y = static_cast<qint16>(y);
    p.Owner = static_cast<qint16>(owner);
    return p;
}

QByteArray unfinishedIntent(qint64 id, qint64 position, const QByteArray& before, const QByteArray& after)
{
    // The two-argument arg fills %1 and %2 together; position then fills %3, and id fills both %4
    // places.
    return QStringLiteral(R"({"action":"Entry %4","changes":[{"after":"%1","before":"%2","file":"PDATA.HST","position":"%3"}],"id":"%4","state":"intent","time":"2026-12-13T10:00:00.000","version":1})")
               .arg(QString::fromLatin1(after.toHex()), QString::fromLatin1(before.toHex()))
               .arg(position)
               .arg(id)
               .toUtf8()
        + '\n';
}

} // namespace orvanel::test
