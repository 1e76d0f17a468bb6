// Loading a game's index tables. Each file is read once, in one piece, and the
// tables are filled from those bytes at exactly the positions a record-by-record
// read would use; a file shorter than its records yields zero bytes for the
// missing ones.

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
    QString error;
    const QString path = hostFilePath(dir, file);
    if (path.isEmpty()) {
        outcome.error = QStringLiteral("The game cannot be loaded: %1 is missing from %2.")
                            .arg(hostFileName(file), dir);
        return false;
    }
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
}

} // namespace

LoadOutcome loadGameTablesInto(const QString& dir, PlanData& target)
{
    LoadOutcome outcome;
    PlanData d = target;
    clearTables(d);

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

    for (int i = 1; i <= 500; ++i) {
        d.CurPlanet = PlanetRecord::decode(pdata.at(PlanetRecord::position(i), PlanetRecord::Size));
        d.CurBase = StarbaseRecord::decode(bdata.at(StarbaseRecord::position(i), StarbaseRecord::Size));
        d.PlanetName[i] = textFromBytes(names.at(PlanetNameRecord::position(i), PlanetNameRecord::Size));
        const QByteArray s = ship.at(ShipRecord::position(i), ShipRecord::Size);
        d.ShipIndex[i][0] = getWord(s, 2);
        d.ShipIndex[i][1] = getWord(s, 19);
        d.ShipIndex[i][2] = getWord(s, 13);
        d.ShipIndex[i][3] = getWord(s, 15);
        d.PlanetIndex[i][0] = d.CurPlanet.Owner;
        if (d.CurBase.Owner > 0)
            d.PlanetIndex[i][1] = 1;
    }
    d.CurShip = ShipRecord::decode(ship.at(ShipRecord::position(500), ShipRecord::Size));

    for (int h = 1; h <= 150; ++h) {
        d.CurHull = HullRecord::decode(hulls.at(HullRecord::position(h), HullRecord::Size));
        d.HullName[h] = d.CurHull.Name;
        d.HullInfo[h][0] = d.CurHull.FuelTank;
        d.HullInfo[h][1] = d.CurHull.CargoHold;
    }

    for (int r = 1; r <= 11; ++r)
        for (int s = 1; s <= 20; ++s)
            d.RaceHull[s][r] = getWord(trueHull.at(TrueHullWord::position(r, s), 2), 0);

    target = std::move(d);
    outcome.ok = true;
    return outcome;
}

LoadOutcome LoadGameTables()
{
    return loadGameTablesInto(PLANDATA.GameDir, PLANDATA);
}

} // namespace orvanel
