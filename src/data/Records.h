#pragma once
// The host file records: one plain struct per record, decoded from the packed
// little-endian bytes read and encoded by patching the named fields into those
// same bytes, so every byte the editor does not interpret is written back
// exactly as read. Encoding a decoded record gives back the same bytes.
//
// Each record type names its file, its size and the position of record n
// (1-based); positions are 64-bit, so no record number makes one overflow.
// Arrays of words inside a record (a starbase's stocks, the ship's block of
// 15 words) are indexed from 1 as the host's word numbers are; element 0 is
// unused.

#include "data/HostFiles.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>

namespace orvanel {

// Little-endian access at a byte offset of a record. Inline: the loader and
// the codecs read thousands of words per game.
inline qint16 getWord(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}
inline qint32 getLong(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}
inline void putWord(QByteArray& bytes, int offset, qint16 value)
{
    qToLittleEndian<qint16>(value, bytes.data() + offset);
}
inline void putLong(QByteArray& bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

struct PlanetRecord {
    static constexpr HostFile File = HostFile::PData;
    static constexpr int Size = 85;
    static constexpr qint64 position(qint64 n) { return 2 + 85 * (n - 1); }

    qint16 Owner = 0;
    qint16 Id = 0;
    QString FCode;  // 3 characters
    qint16 Mines = 0;
    qint16 Factories = 0;
    qint16 Defense = 0;
    qint32 SurfaceNeut = 0;
    qint32 SurfaceTrit = 0;
    qint32 SurfaceDurm = 0;
    qint32 SurfaceMoly = 0;
    qint32 Colonists = 0;
    qint32 Supply = 0;
    qint32 Money = 0;
    qint32 GroundNeut = 0;
    qint32 GroundTrit = 0;
    qint32 GroundDurm = 0;
    qint32 GroundMoly = 0;
    qint16 RateNeut = 0;
    qint16 RateTrit = 0;
    qint16 RateDurm = 0;
    qint16 RateMoly = 0;
    qint16 ColonistTaxes = 0;
    qint16 NativeTaxes = 0;
    qint16 ColonistHappiness = 0;
    qint16 NativeHappiness = 0;
    qint16 Government = 0;
    qint32 Natives = 0;
    qint16 Species = 0;
    qint16 ClimateCode = 0;
    // bytes 83..84 are not interpreted and live only in `raw`

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static PlanetRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct StarbaseRecord {
    static constexpr HostFile File = HostFile::BData;
    static constexpr int Size = 156;
    static constexpr qint64 position(qint64 n) { return 2 + 156 * (n - 1); }

    qint16 Owner = 0;
    qint16 Defense = 0;
    qint16 Damage = 0;
    qint16 EngineTech = 0;
    qint16 HullTech = 0;
    qint16 BeamTech = 0;
    qint16 TorpTech = 0;
    std::array<qint16, 10> EngineStorage{};    // engine types 1..9
    std::array<qint16, 21> HullStorage{};      // slots 1..20 of the owner's hull list
    std::array<qint16, 11> BeamStorage{};      // beam types 1..10
    std::array<qint16, 11> LauncherStorage{};  // torpedo types 1..10
    std::array<qint16, 11> TorpedoStorage{};   // torpedo types 1..10
    qint16 Fighters = 0;
    qint16 FixShip = 0;
    qint16 FixAction = 0;
    qint16 Mission = 0;
    qint16 BuildHull = 0;    // slot 1..20 of the owner's hull list being built, 0 for none
    // bytes 0..1 and 144..155 are not interpreted and live only in `raw`

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static StarbaseRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct ShipRecord {
    static constexpr HostFile File = HostFile::Ship;
    static constexpr int Size = 107;
    static constexpr qint64 position(qint64 n) { return 2 + 107 * (n - 1); }

    qint16 Id = 0;
    qint16 Owner = 0;
    QString FCode;  // 3 characters
    qint16 Warp = 0;
    qint16 WaypointDX = 0;
    qint16 WaypointDY = 0;
    qint16 X = 0;
    qint16 Y = 0;
    qint16 Engine = 0;
    qint16 Hull = 0;
    qint16 BeamType = 0;
    qint16 BeamCount = 0;
    qint16 FighterBays = 0;
    qint16 TorpType = 0;
    qint16 Ammo = 0;
    qint16 TorpLaunchers = 0;
    qint16 Mission = 0;
    qint16 Enemy = 0;
    qint16 Word37 = 0;
    qint16 Damage = 0;
    qint16 Word41 = 0;
    qint16 Colonists = 0;
    QString Name;  // 20 characters
    qint16 Neutronium = 0;
    qint16 Tritanium = 0;
    qint16 Duranium = 0;
    qint16 Molybdenum = 0;
    qint16 Supplies = 0;
    std::array<qint16, 16> WordBlock75{};  // words 1..15
    qint16 Money = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static ShipRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// One SHIPXY.HST record.
struct ShipXYRecord {
    static constexpr HostFile File = HostFile::ShipXY;
    static constexpr int Size = 8;
    static constexpr qint64 position(qint64 n) { return 8 * (n - 1); }

    qint16 X = 0;
    qint16 Y = 0;
    qint16 Owner = 0;  // the host programs read the ship's owner here; the editor writes it back as read
    // bytes 6..7 are not interpreted

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static ShipXYRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct HullRecord {
    static constexpr HostFile File = HostFile::HullSpec;
    static constexpr int Size = 60;
    static constexpr qint64 position(qint64 h) { return 60 * (h - 1); }

    QString Name;  // 30 characters
    qint16 FuelTank = 0;
    qint16 Word42 = 0;
    qint16 CargoHold = 0;
    qint16 FighterBays = 0;
    qint16 TorpLaunchers = 0;
    qint16 Beams = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static HullRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct MinefieldRecord {
    static constexpr HostFile File = HostFile::Mines;
    static constexpr int Size = 12;
    static constexpr qint64 position(qint64 n) { return 12 * (n - 1); }

    qint16 X = 0;
    qint16 Y = 0;
    qint16 Owner = 0;
    qint32 Units = 0;
    qint16 Type = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static MinefieldRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// MINES.HST holds minefields 1 to 500. Some hosts keep minefields 501 to
// 10,000 in EXTMINES.HST: the same 12-byte records, its first record being
// minefield 501. A game without that file has 500 minefields.
inline constexpr qint64 MinesFileMinefields = 500;
inline constexpr qint64 LastMinefield = 10000;

struct MinefieldPlace {
    HostFile file;
    qint64 position;
};
// Where minefield n lies: its file and byte position.
constexpr MinefieldPlace minefieldPlace(qint64 n)
{
    if (n > MinesFileMinefields)
        return {HostFile::ExtMines, MinefieldRecord::Size * (n - MinesFileMinefields - 1)};
    return {HostFile::Mines, MinefieldRecord::position(n)};
}

// The minefields past 500 an EXTMINES.HST of `fileLength` bytes holds: its
// whole records, at most up to minefield 10,000 (0 when it is not there).
qint64 extraMinefieldsFor(qint64 fileLength);

struct IonStormRecord {
    static constexpr HostFile File = HostFile::Grey;
    static constexpr int Size = 16;
    static constexpr qint64 position(qint64 n) { return 1000 + 16 * (n - 1); }

    qint16 X = 0;
    qint16 Y = 0;
    qint16 Radius = 0;
    qint16 Voltage = 0;
    qint16 Heading = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static IonStormRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// One STORM.NM name: 20 characters at 20 (n - 1).
struct StormNameRecord {
    static constexpr HostFile File = HostFile::StormNm;
    static constexpr int Size = 20;
    static constexpr qint64 position(qint64 n) { return 20 * (n - 1); }

    QString Name;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static StormNameRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct MarkerRecord {
    static constexpr HostFile File = HostFile::Ufo;
    static constexpr int Size = 78;
    static constexpr qint64 position(qint64 n) { return 78 * (n - 1); }

    QString Name;   // 20 characters
    QString Info1;  // 20 characters
    QString Info2;  // 20 characters
    qint16 X = 0;
    qint16 Y = 0;
    qint16 Warp = 0;
    qint16 Heading = 0;
    qint16 Type = 0;  // 101 jump gate, 102 asteroid

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static MarkerRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct JumpGateRecord {
    static constexpr HostFile File = HostFile::JumpGate;
    static constexpr int Size = 14;
    static constexpr qint64 position(qint64 i) { return 14 * (i - 1); }

    qint16 GateId = 0;
    qint16 Owner = 0;
    qint16 X = 0;
    qint16 Y = 0;
    qint16 Damage = 0;
    qint16 MarkerNumber = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static JumpGateRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

struct AsteroidRecord {
    static constexpr HostFile File = HostFile::Asteroid;
    static constexpr int Size = 18;
    static constexpr qint64 position(qint64 i) { return 18 * (i - 1); }

    qint16 Mass = 0;
    qint16 MarkerNumber = 0;
    qint16 Heading = 0;
    qint16 X = 0;
    qint16 Y = 0;
    qint16 Warp = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static AsteroidRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// One XYPLAN.HST record: a planet's coordinates and owner, as the map reads them.
struct PlanetPositionRecord {
    static constexpr HostFile File = HostFile::XYPlan;
    static constexpr int Size = 6;
    static constexpr qint64 position(qint64 i) { return 6 * (i - 1); }

    qint16 X = 0;
    qint16 Y = 0;
    qint16 Owner = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static PlanetPositionRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// One PLANET.NM name.
struct PlanetNameRecord {
    static constexpr HostFile File = HostFile::PlanetNm;
    static constexpr int Size = 20;
    static constexpr qint64 position(qint64 n) { return 20 * (n - 1); }

    QString Name;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static PlanetNameRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// The race-active word of race r (1..11) in GEN.HST: 1 means the race takes part.
struct GameHeader {
    static constexpr HostFile File = HostFile::GenHst;
    static constexpr int Size = 2;
    static constexpr qint64 position(qint64 r) { return 44 + 2 * r; }
    static constexpr qint64 RaceWordsEnd = 68;  // the eleven words occupy bytes 46..67

    qint16 RaceActive = 0;

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static GameHeader decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// The names of race r (1..11) in RACE.NM.
struct RaceNames {
    static constexpr HostFile File = HostFile::RaceNm;
    static constexpr qint64 shortNamePosition(qint64 r) { return 330 + 20 * (r - 1); }
    static constexpr qint64 adjectivePosition(qint64 r) { return 550 + 12 * (r - 1); }
    static constexpr int ShortNameSize = 20;
    static constexpr int AdjectiveSize = 12;
    static constexpr qint64 MinimumFileSize = 682;
};

// One word of TRUEHULL.DAT: the hull in slot s (1..20) of race r (1..11).
struct TrueHullWord {
    static constexpr HostFile File = HostFile::TrueHull;
    static constexpr int Size = 2;
    static constexpr qint64 position(qint64 r, qint64 s) { return 40 * (r - 1) + 2 * (s - 1); }
    static constexpr qint64 racePosition(qint64 r) { return 40 * (r - 1); }
    static constexpr int RaceSize = 40;
};

// The 20 words of race r (1..11) in TRUEHULL.DAT: its list of buildable hulls.
struct RaceHullRecord {
    static constexpr HostFile File = HostFile::TrueHull;
    static constexpr int Size = TrueHullWord::RaceSize;
    static constexpr qint64 position(qint64 r) { return TrueHullWord::racePosition(r); }

    std::array<qint16, 21> Slot{};  // slots 1..20: a hull number, 0 for an empty slot

    QByteArray raw;  // the bytes as read; empty for a record made in code (encoded as zeros)
    static RaceHullRecord decode(const QByteArray& bytes);
    QByteArray encode() const;
};

// Reads record n of a record type from its file in `dir` into `out`; a record
// beyond the end of the file reads as zero bytes (see ReadResult).
template <class R>
ReadResult readRecord(const QString& dir, qint64 n, R& out)
{
    ReadResult r = readHostBytes(dir, R::File, R::position(n), R::Size);
    out = R::decode(r.bytes);
    return r;
}

// Writes record n through the one record writer.
template <class R>
bool writeRecord(const QString& dir, qint64 n, const R& record, QString* error)
{
    return writeHostBytes(dir, R::File, R::position(n), record.encode(), error);
}

// Why record n cannot be written, or empty when it can (see recordWriteProblem).
template <class R>
QString recordWriteProblem(const QString& dir, qint64 n)
{
    return recordWriteProblem(dir, R::File, R::position(n), R::Size);
}

// How many whole-or-rounded records a gate or asteroid file holds: its length
// divided by the record size, to the nearest whole number, halves to even.
qint64 roundedRecordCount(qint64 fileLength, int recordSize);

// True when record n lies wholly inside a file of `fileLength` bytes.
template <class R>
bool recordFits(qint64 fileLength, qint64 n)
{
    return n >= 1 && R::position(n) + R::Size <= fileLength;
}

} // namespace orvanel
