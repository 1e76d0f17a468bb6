// Loading a game's index tables. Each file is read once, in one piece, and the
// tables are filled from those bytes at exactly the positions a record-by-record
// read would use; a file shorter than its records yields zero bytes for the
// missing ones.

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Text.h"

#include <cstring>

namespace orvanel {
namespace {

struct FileBytes {
    QByteArray bytes;
    bool missing = false;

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
        if (position >= 0 && position + 2 <= bytes.size())
            return getWord(bytes, static_cast<int>(position));
        return getWord(at(position, 2), 0);
    }

    // The characters of `length` bytes at `position`, zero bytes past the end.
    QString textAt(qint64 position, qint64 length) const
    {
        if (position >= 0 && position + length <= bytes.size())
            return textFromBytes(bytes.constData() + position, length);
        return textFromBytes(at(position, length));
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
    out.bytes = readWholeHostFile(dir, file, &error);
    if (!error.isEmpty()) {
        outcome.error = QStringLiteral("The game cannot be loaded: %1").arg(error);
        return false;
    }
    if (warnWhenShort && out.bytes.size() < need)
        outcome.warnings << shortWarning(file, out.bytes.size(), need);
    return true;
}

void clearTables(PlanData& d)
{
    d.RaceShortName.fill(QString());
    d.RaceAdjective.fill(QString());
    d.RaceActive.fill(0);
    d.PlanetName.fill(QString());
    for (auto& row : d.PlanetIndex)
        row.fill(0);
    for (auto& row : d.ShipIndex)
        row.fill(0);
    d.HullName.fill(QString());
    for (auto& row : d.HullInfo)
        row.fill(0);
    for (auto& row : d.RaceHull)
        row.fill(0);
    d.StormListMap.fill(0);
    d.ShipCount = StandardShipSlots;
    d.MarkerCount = StandardMarkers;
}

} // namespace

LoadOutcome loadGameTablesInto(const QString& dir, PlanData& target)
{
    LoadOutcome outcome;
    PlanData d = target;
    clearTables(d);
    // A write a crash interrupted is put back before anything is read.
    const QString recovered = recoverInterruptedWrites(dir);
    if (!recovered.isEmpty())
        outcome.warnings << recovered;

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
        if (hostFilePath(dir, HostFile::GenHst).isEmpty()) {
            outcome.warnings << QStringLiteral(
                "GEN.HST is missing: every race is shown as not taking part.");
        } else {
            gen.bytes = readWholeHostFile(dir, HostFile::GenHst, &error);
            if (!error.isEmpty())
                outcome.warnings << QStringLiteral("%1 Every race is shown as not taking part.")
                                        .arg(error);
            else if (gen.bytes.size() < GameHeader::RaceWordsEnd)
                outcome.warnings << QStringLiteral(
                    "GEN.HST is too short to hold every race's active word: "
                    "the races it does not cover are shown as not taking part.");
        }
    }

    for (int r = 1; r <= 11; ++r) {
        d.RaceShortName[r] = textFromBytes(
            race.at(RaceNames::shortNamePosition(r), RaceNames::ShortNameSize));
        d.RaceAdjective[r] = textFromBytes(
            race.at(RaceNames::adjectivePosition(r), RaceNames::AdjectiveSize));
        const qint64 pos = GameHeader::position(r);
        if (pos + GameHeader::Size <= gen.bytes.size())
            d.RaceActive[r] = getWord(gen.bytes, static_cast<int>(pos));
    }
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    d.RaceShortName[12] = fixedWidth(QStringLiteral("Aliens"), 20);

    // The index fields are read straight from the bytes at their offsets
    // within each record; only the last records are decoded whole into the
    // current-record buffers.
    for (int i = 1; i <= 500; ++i) {
        const qint64 planet = PlanetRecord::position(i);
        const qint64 base = StarbaseRecord::position(i);
        d.PlanetName[i] = names.textAt(PlanetNameRecord::position(i), PlanetNameRecord::Size);
        d.PlanetIndex[i][0] = pdata.wordAt(planet);
        if (bdata.wordAt(base + 2) > 0)
            d.PlanetIndex[i][1] = 1;
    }
    // The game's ship slots and markers follow the lengths of SHIP.HST and
    // UFO.HST (a missing UFO.HST is a game of 100 markers).
    d.ShipCount = shipSlotsFor(ship.bytes.size());
    d.MarkerCount = markersFor(qMax<qint64>(0, hostFileSize(dir, HostFile::Ufo)));
    for (int i = 1; i <= d.ShipCount; ++i) {
        const qint64 s = ShipRecord::position(i);
        d.ShipIndex[i][0] = ship.wordAt(s + 2);
        d.ShipIndex[i][1] = ship.wordAt(s + 19);
        d.ShipIndex[i][2] = ship.wordAt(s + 13);
        d.ShipIndex[i][3] = ship.wordAt(s + 15);
    }
    d.CurPlanet = PlanetRecord::decode(pdata.at(PlanetRecord::position(500), PlanetRecord::Size));
    d.CurBase = StarbaseRecord::decode(bdata.at(StarbaseRecord::position(500), StarbaseRecord::Size));
    d.CurShip = ShipRecord::decode(ship.at(ShipRecord::position(d.ShipCount), ShipRecord::Size));

    for (int h = 1; h <= 150; ++h) {
        const qint64 hull = HullRecord::position(h);
        d.HullName[h] = hulls.textAt(hull, 30);
        d.HullInfo[h][0] = hulls.wordAt(hull + 40);
        d.HullInfo[h][1] = hulls.wordAt(hull + 50);
    }
    d.CurHull = HullRecord::decode(hulls.at(HullRecord::position(150), HullRecord::Size));

    for (int r = 1; r <= 11; ++r)
        for (int s = 1; s <= 20; ++s)
            d.RaceHull[s][r] = trueHull.wordAt(TrueHullWord::position(r, s));

    target = std::move(d);
    outcome.ok = true;
    return outcome;
}

LoadOutcome LoadGameTables()
{
    return loadGameTablesInto(PLANDATA.GameDir, PLANDATA);
}

} // namespace orvanel
