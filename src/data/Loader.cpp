// Loading a game's index tables. Each file is read once, in one piece, and the
// tables are filled from those bytes at exactly the positions a record-by-record
// read would use; a file shorter than its records yields zero bytes for the
// missing ones.

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Text.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace orvanel {
namespace {

struct FileBytes {
    QByteArray bytes;
    qint64 length = 0;  // the file's length on disk; `bytes` stop at what the game can use

    // `length` bytes at `position`, zero-filled past the end.
    QByteArray at(qint64 position, qint64 length) const
    {
        QByteArray out(length, '\0');
        if (position < bytes.size()) {
            const qint64 n = qMin<qint64>(length, bytes.size() - position);
            memcpy(out.data(), bytes.constData() + position, static_cast<size_t>(n));
        }
        return out;
    }

    // The word at `position`; bytes past the end read as 0.
    qint16 wordAt(qint64 position) const
    {
        if (position >= 0 && position + 2 <= bytes.size()) [[likely]]
            return getWord(bytes, static_cast<int>(position));
        return getWord(at(position, 2), 0);
    }

    // The characters of `length` bytes at `position` into `out`, zero bytes
    // past the end.
    void textAt(qint64 position, qint64 length, QString& out) const
    {
        if (position >= 0 && position + length <= bytes.size()) [[likely]]
            textFromBytesInto(out, bytes.constData() + position, length);
        else
            textFromBytesInto(out, at(position, length).constData(), length);
    }
};

QString shortWarning(HostFile file, qint64 have, qint64 need)
{
    return QStringLiteral("%1 is shorter than a complete game (%2 of %3 bytes): "
                          "the missing records load as empty.")
        .arg(hostFileName(file))
        .arg(have)
        .arg(need);
}

// Reads a file the game cannot do without. Returns false with the message
// when it cannot be read; a short file is a warning.
bool readRequired(const QString& dir, HostFile file, qint64 need, FileBytes& out,
                  LoadOutcome& outcome, bool warnWhenShort = true)
{
    // The reader's message names the file and the system's reason: missing,
    // not a regular file, no permission, a folder that cannot be read.
    QString error;
    out.bytes = readWholeHostFile(dir, file, &error, nullptr, &out.length);
    if (!error.isEmpty()) {
        outcome.error = QStringLiteral("The game cannot be loaded: %1").arg(error);
        return false;
    }
    if (warnWhenShort && out.bytes.size() < need)
        outcome.warnings << shortWarning(file, out.bytes.size(), need);
    return true;
}

// A file of records longer than the records the game uses by more than one
// record: the rest is never read or written, and so much more is a damaged
// or a wrong file worth a word. Less than a record is left unremarked.
void warnWhenLong(HostFile file, qint64 length, qint64 used, int recordSize, const QString& records,
                  LoadOutcome& outcome)
{
    if (length - used > recordSize)
        outcome.warnings << QStringLiteral("%1 is %2 bytes long; the game uses its first %3 bytes (%4): "
                                           "the rest is neither read nor written.")
                                .arg(hostFileName(file))
                                .arg(length)
                                .arg(used)
                                .arg(records);
}

// What stands under a host file's name when it is not a regular file ("a
// FIFO"); empty when it is one or when there is no such name. `length`
// receives a regular file's length.
QString notRegularFile(const QString& dir, HostFile file, qint64* length)
{
    // The usual case, a regular file, in one look.
    *length = hostFileSize(dir, file);
    if (*length >= 0)
        return {};
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty())
        return {};
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("an entry that cannot be looked at (%1)").arg(systemReason(errno));
    if (S_ISREG(info.st_mode)) {
        *length = info.st_size;
        return {};
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a file");
}

// What the load says about the files it does not need but the editors and
// the map do, about files far longer than the game, and about host files
// found under two names.
void warnAboutFiles(const QString& dir, const QStringList& entries, const GameTables& d, const FileBytes& pdata,
                    const FileBytes& bdata, const FileBytes& ship, qint64 ufoLength, LoadOutcome& outcome)
{
    warnWhenLong(HostFile::PData, pdata.length, PlanetRecord::position(501), PlanetRecord::Size,
                 QStringLiteral("500 planets"), outcome);
    warnWhenLong(HostFile::BData, bdata.length, StarbaseRecord::position(501), StarbaseRecord::Size,
                 QStringLiteral("500 starbases"), outcome);
    warnWhenLong(HostFile::Ship, ship.length, ShipRecord::position(d.ShipCount + 1), ShipRecord::Size,
                 QStringLiteral("%1 ship slots").arg(d.ShipCount), outcome);

    qint64 length = -1;
    // A FIFO, socket or folder in place of the ship or planet positions is
    // never opened, so nothing else would say why they are not there.
    QString kind = notRegularFile(dir, HostFile::ShipXY, &length);
    if (!kind.isEmpty())
        outcome.warnings << QStringLiteral("SHIPXY.HST is %1, not a regular file: it is neither read nor "
                                           "written, and no ship can be updated while it is there.")
                                .arg(kind);
    warnWhenLong(HostFile::ShipXY, length, ShipXYRecord::position(d.ShipCount + 1), ShipXYRecord::Size,
                 QStringLiteral("the positions of %1 ship slots").arg(d.ShipCount), outcome);
    kind = notRegularFile(dir, HostFile::XYPlan, &length);
    if (!kind.isEmpty())
        outcome.warnings << QStringLiteral("XYPLAN.HST is %1, not a regular file: it is neither read nor written.")
                                .arg(kind);
    warnWhenLong(HostFile::XYPlan, length, PlanetPositionRecord::position(501), PlanetPositionRecord::Size,
                 QStringLiteral("the positions of 500 planets"), outcome);

    // GREY.HST, GEN.HST and TRUEHULL.DAT are not looked at: what follows
    // their records belongs to other programs.
    warnWhenLong(HostFile::Mines, hostFileSize(dir, HostFile::Mines), MinefieldRecord::position(501),
                 MinefieldRecord::Size, QStringLiteral("500 minefields"), outcome);
    warnWhenLong(HostFile::Ufo, ufoLength, MarkerRecord::position(d.MarkerCount + 1),
                 MarkerRecord::Size, QStringLiteral("%1 markers").arg(d.MarkerCount), outcome);

    for (const TwinNames& twin : twinHostFiles(entries))
        outcome.warnings << QStringLiteral("%1 is in the game folder under %2 names (%3): %4 is read and "
                                           "written, the others are left alone.")
                                .arg(hostFileName(twin.file))
                                .arg(twin.names.size())
                                .arg(twin.names.join(QStringLiteral(", ")), twin.used);
}

// Exchanges two sets of tables member by member: no third set is built and
// torn down, and a string trades its storage without a copy.
void swapTables(GameTables& a, GameTables& b)
{
    using std::swap;
    swap(a.RaceShortName, b.RaceShortName);
    swap(a.RaceAdjective, b.RaceAdjective);
    swap(a.RaceActive, b.RaceActive);
    swap(a.PlanetName, b.PlanetName);
    swap(a.PlanetIndex, b.PlanetIndex);
    swap(a.ShipCount, b.ShipCount);
    swap(a.MarkerCount, b.MarkerCount);
    swap(a.ShipIndex, b.ShipIndex);
    swap(a.ShipName, b.ShipName);
    swap(a.HullName, b.HullName);
    swap(a.HullInfo, b.HullInfo);
    swap(a.RaceHull, b.RaceHull);
    swap(a.StormListMap, b.StormListMap);
    swap(a.EngineName, b.EngineName);
    swap(a.TorpedoName, b.TorpedoName);
    swap(a.BeamName, b.BeamName);
    swap(a.CurPlanet, b.CurPlanet);
    swap(a.CurBase, b.CurBase);
    swap(a.CurShip, b.CurShip);
    swap(a.CurHull, b.CurHull);
}

} // namespace

LoadOutcome readGameTables(const QString& dir, GameTables& d)
{
    LoadOutcome outcome;
    // A write a crash interrupted is put back before anything is read.
    const QString recovered = recoverInterruptedWrites(dir);
    if (!recovered.isEmpty())
        outcome.warnings << recovered;

    // The folder is listed once: the files a game may lack (the extra
    // minefields, a ship list) and twin names are looked up in the listing,
    // and the host files it shows as regular files are read without a
    // look-up of their own.
    const QStringList entries = folderEntries(dir, nullptr, true);

    // Every file is read before a table is filled: a file that cannot be
    // read leaves the tables as they were.
    FileBytes race, pdata, bdata, names, ship, hulls, trueHull;
    if (!readRequired(dir, HostFile::RaceNm, RaceNames::MinimumFileSize, race, outcome)
        || !readRequired(dir, HostFile::PData, PlanetRecord::position(501), pdata, outcome)
        || !readRequired(dir, HostFile::BData, StarbaseRecord::position(501), bdata, outcome)
        || !readRequired(dir, HostFile::PlanetNm, PlanetNameRecord::position(501), names, outcome)
        || !readRequired(dir, HostFile::Ship, ShipRecord::position(501), ship, outcome)
        // A game with fewer hull types has a shorter HULLSPEC.DAT: that is normal.
        || !readRequired(dir, HostFile::HullSpec, HullRecord::position(151), hulls, outcome, false)
        || !readRequired(dir, HostFile::TrueHull, TrueHullWord::position(12, 1), trueHull, outcome))
        return outcome;
    // Fewer whole hull records is a game with fewer hull types; no hull at
    // all, or a last record cut short, is a damaged file.
    const qint64 hullBytes = hulls.bytes.size();
    if (hullBytes < HullRecord::position(151) && (hullBytes < HullRecord::Size || hullBytes % HullRecord::Size != 0))
        outcome.warnings << shortWarning(HostFile::HullSpec, hullBytes, HullRecord::position(151));

    // GEN.HST is read, never opened for writing: a missing or short header
    // leaves the races it does not cover out of the game.
    FileBytes gen;
    {
        QString error;
        bool missing = false;
        gen.bytes = readWholeHostFile(dir, HostFile::GenHst, &error, &missing);
        if (missing)
            outcome.warnings << QStringLiteral(
                "GEN.HST is missing: every race is shown as not taking part.");
        else if (!error.isEmpty())
            outcome.warnings << QStringLiteral("%1 Every race is shown as not taking part.").arg(error);
        else if (gen.bytes.size() < GameHeader::RaceWordsEnd)
            outcome.warnings << QStringLiteral(
                "GEN.HST is too short to hold every race's active word: "
                "the races it does not cover are shown as not taking part.");
    }
    // Minefields past 500, in EXTMINES.HST when the host keeps them: its whole
    // records count; a trailing part of one, or records past minefield
    // 10,000, are no minefield, and the host is told so.
    const qint64 extMines = entryNoCase(entries, hostFileName(HostFile::ExtMines)).isEmpty()
        ? -1
        : hostFileSize(dir, HostFile::ExtMines);
    if (extMines > 0) {
        const qint64 whole = extMines / MinefieldRecord::Size;
        if (extMines % MinefieldRecord::Size != 0) {
            const QString used = whole > 0 ? QStringLiteral("its whole records are used (minefields 501 to %1), "
                                                            "its last %2 bytes are not.")
                                                 .arg(MinesFileMinefields + extraMinefieldsFor(extMines))
                                                 .arg(extMines % MinefieldRecord::Size)
                                           : QStringLiteral("it holds no whole minefield and is not used.");
            outcome.warnings << QStringLiteral("EXTMINES.HST is %1 bytes long, not a whole number of %2-byte "
                                               "minefield records: %3")
                                    .arg(extMines).arg(MinefieldRecord::Size).arg(used);
        }
        if (whole > extraMinefieldsFor(extMines))
            outcome.warnings << QStringLiteral("EXTMINES.HST holds %1 records: minefields past %2 are not used.")
                                    .arg(whole).arg(LastMinefield);
    }

    // The game's ship slots and markers follow the lengths of SHIP.HST and
    // UFO.HST (a missing UFO.HST is a game of 100 markers).
    const int shipCount = shipSlotsFor(ship.bytes.size());
    const qint64 ufoLength = hostFileSize(dir, HostFile::Ufo);
    const int markerCount = markersFor(qMax<qint64>(0, ufoLength));

    // Every entry of every table is set: a set filled before is refilled
    // in place, its strings' storage reused.
    d.RaceActive[0] = 0;
    d.RaceAdjective[0] = QString();
    d.RaceAdjective[12] = QString();
    for (int r = 1; r <= 11; ++r) {
        race.textAt(RaceNames::shortNamePosition(r), RaceNames::ShortNameSize, d.RaceShortName[r]);
        race.textAt(RaceNames::adjectivePosition(r), RaceNames::AdjectiveSize, d.RaceAdjective[r]);
        const qint64 pos = GameHeader::position(r);
        d.RaceActive[r] = pos + GameHeader::Size <= gen.bytes.size() ? getWord(gen.bytes, static_cast<int>(pos)) : 0;
    }
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    d.RaceShortName[12] = fixedWidth(QStringLiteral("Aliens"), 20);

    // The index fields are read straight from the bytes at their offsets
    // within each record; only the last records are decoded whole into the
    // current-record buffers.
    d.PlanetName[0] = QString();
    d.PlanetIndex[0] = {};
    for (int i = 1; i <= 500; ++i) {
        names.textAt(PlanetNameRecord::position(i), PlanetNameRecord::Size, d.PlanetName[i]);
        d.PlanetIndex[i][0] = pdata.wordAt(PlanetRecord::position(i));
        d.PlanetIndex[i][1] = bdata.wordAt(StarbaseRecord::position(i) + 2) > 0 ? 1 : 0;
    }
    d.ShipCount = shipCount;
    d.MarkerCount = markerCount;
    d.ShipIndex[0] = {};
    d.ShipName[0] = QString();
    for (int i = 1; i <= shipCount; ++i) {
        const qint64 s = ShipRecord::position(i);
        d.ShipIndex[i] = {ship.wordAt(s + 2), ship.wordAt(s + 19), ship.wordAt(s + 13), ship.wordAt(s + 15)};
        ship.textAt(s + 45, 20, d.ShipName[i]);
    }
    std::fill(d.ShipIndex.begin() + shipCount + 1, d.ShipIndex.end(), std::array<qint16, 4>{});
    std::fill(d.ShipName.begin() + shipCount + 1, d.ShipName.end(), QString());
    d.CurPlanet = PlanetRecord::decode(pdata.at(PlanetRecord::position(500), PlanetRecord::Size));
    d.CurBase = StarbaseRecord::decode(bdata.at(StarbaseRecord::position(500), StarbaseRecord::Size));
    d.CurShip = ShipRecord::decode(ship.at(ShipRecord::position(shipCount), ShipRecord::Size));

    d.HullName[0] = QString();
    d.HullInfo[0] = {};
    for (int h = 1; h <= 150; ++h) {
        const qint64 hull = HullRecord::position(h);
        hulls.textAt(hull, 30, d.HullName[h]);
        d.HullInfo[h] = {hulls.wordAt(hull + 40), hulls.wordAt(hull + 50)};
    }
    d.CurHull = HullRecord::decode(hulls.at(HullRecord::position(150), HullRecord::Size));

    for (auto& row : d.RaceHull)
        row.fill(0);
    for (int r = 1; r <= 11; ++r)
        for (int s = 1; s <= 20; ++s)
            d.RaceHull[s][r] = trueHull.wordAt(TrueHullWord::position(r, s));
    d.StormListMap.fill(0);

    // The ship list's own part names, when the game carries one.
    PartNames parts = readPartNames(dir, entries, outcome.warnings);
    d.EngineName = std::move(parts.engines);
    d.BeamName = std::move(parts.beams);
    d.TorpedoName = std::move(parts.torpedoes);

    warnAboutFiles(dir, entries, d, pdata, bdata, ship, ufoLength, outcome);
    outcome.ok = true;
    return outcome;
}

LoadOutcome PlanData::loadGame(const QString& gameDir)
{
    // The game is read into the set the load before replaced, never into the
    // tables in use; only a whole set takes their place.
    LoadOutcome outcome = readGameTables(gameDir, spare_);
    if (outcome.ok) {
        swapTables(*this, spare_);
        GameDir = gameDir;
    }
    return outcome;
}

} // namespace orvanel
