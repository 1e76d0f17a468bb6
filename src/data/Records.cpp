#include "data/Records.h"

#include "data/Text.h"

#include <QtEndian>

#include <cmath>

namespace orvanel {

qint16 getWord(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

qint32 getLong(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

void putWord(QByteArray& bytes, int offset, qint16 value)
{
    qToLittleEndian<qint16>(value, bytes.data() + offset);
}

void putLong(QByteArray& bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

namespace {

// The record's bytes at exactly `size`: a shorter input is zero-filled.
QByteArray sized(const QByteArray& bytes, int size)
{
    QByteArray b = bytes.left(size);
    if (b.size() < size)
        b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

QString getText(const QByteArray& b, int offset, int width)
{
    return textFromBytes(b.constData() + offset, width);
}

void putText(QByteArray& b, int offset, int width, const QString& text)
{
    b.replace(offset, width, fieldBytes(text, width));
}

template <std::size_t N>
void getWords(const QByteArray& b, int offset, std::array<qint16, N>& words, int count)
{
    for (int k = 1; k <= count; ++k)
        words[k] = getWord(b, offset + 2 * (k - 1));
}

template <std::size_t N>
void putWords(QByteArray& b, int offset, const std::array<qint16, N>& words, int count)
{
    for (int k = 1; k <= count; ++k)
        putWord(b, offset + 2 * (k - 1), words[k]);
}

} // namespace

PlanetRecord PlanetRecord::decode(const QByteArray& bytes)
{
    PlanetRecord r;
    r.raw = sized(bytes, Size);
    const QByteArray& b = r.raw;
    r.Owner = getWord(b, 0);
    r.Id = getWord(b, 2);
    r.FCode = getText(b, 4, 3);
    r.Mines = getWord(b, 7);
    r.Factories = getWord(b, 9);
    r.Defense = getWord(b, 11);
    r.SurfaceNeut = getLong(b, 13);
    r.SurfaceTrit = getLong(b, 17);
    r.SurfaceDurm = getLong(b, 21);
    r.SurfaceMoly = getLong(b, 25);
    r.Colonists = getLong(b, 29);
    r.Supply = getLong(b, 33);
    r.Money = getLong(b, 37);
    r.GroundNeut = getLong(b, 41);
    r.GroundTrit = getLong(b, 45);
    r.GroundDurm = getLong(b, 49);
    r.GroundMoly = getLong(b, 53);
    r.RateNeut = getWord(b, 57);
    r.RateTrit = getWord(b, 59);
    r.RateDurm = getWord(b, 61);
    r.RateMoly = getWord(b, 63);
    r.ColonistTaxes = getWord(b, 65);
    r.NativeTaxes = getWord(b, 67);
    r.ColonistHappiness = getWord(b, 69);
    r.NativeHappiness = getWord(b, 71);
    r.Government = getWord(b, 73);
    r.Natives = getLong(b, 75);
    r.Species = getWord(b, 79);
    r.ClimateCode = getWord(b, 81);
    return r;
}

QByteArray PlanetRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, Owner);
    putWord(b, 2, Id);
    putText(b, 4, 3, FCode);
    putWord(b, 7, Mines);
    putWord(b, 9, Factories);
    putWord(b, 11, Defense);
    putLong(b, 13, SurfaceNeut);
    putLong(b, 17, SurfaceTrit);
    putLong(b, 21, SurfaceDurm);
    putLong(b, 25, SurfaceMoly);
    putLong(b, 29, Colonists);
    putLong(b, 33, Supply);
    putLong(b, 37, Money);
    putLong(b, 41, GroundNeut);
    putLong(b, 45, GroundTrit);
    putLong(b, 49, GroundDurm);
    putLong(b, 53, GroundMoly);
    putWord(b, 57, RateNeut);
    putWord(b, 59, RateTrit);
    putWord(b, 61, RateDurm);
    putWord(b, 63, RateMoly);
    putWord(b, 65, ColonistTaxes);
    putWord(b, 67, NativeTaxes);
    putWord(b, 69, ColonistHappiness);
    putWord(b, 71, NativeHappiness);
    putWord(b, 73, Government);
    putLong(b, 75, Natives);
    putWord(b, 79, Species);
    putWord(b, 81, ClimateCode);
    return b;
}

StarbaseRecord StarbaseRecord::decode(const QByteArray& bytes)
{
    StarbaseRecord r;
    r.raw = sized(bytes, Size);
    const QByteArray& b = r.raw;
    r.Owner = getWord(b, 2);
    r.Defense = getWord(b, 4);
    r.Damage = getWord(b, 6);
    r.EngineTech = getWord(b, 8);
    r.HullTech = getWord(b, 10);
    r.BeamTech = getWord(b, 12);
    r.TorpTech = getWord(b, 14);
    getWords(b, 16, r.EngineStorage, 9);
    getWords(b, 34, r.HullStorage, 20);
    getWords(b, 74, r.BeamStorage, 10);
    getWords(b, 94, r.LauncherStorage, 10);
    getWords(b, 114, r.TorpedoStorage, 10);
    r.Fighters = getWord(b, 134);
    r.FixShip = getWord(b, 136);
    r.FixAction = getWord(b, 138);
    r.Mission = getWord(b, 140);
    r.BuildHull = getWord(b, 142);
    return r;
}

QByteArray StarbaseRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 2, Owner);
    putWord(b, 4, Defense);
    putWord(b, 6, Damage);
    putWord(b, 8, EngineTech);
    putWord(b, 10, HullTech);
    putWord(b, 12, BeamTech);
    putWord(b, 14, TorpTech);
    putWords(b, 16, EngineStorage, 9);
    putWords(b, 34, HullStorage, 20);
    putWords(b, 74, BeamStorage, 10);
    putWords(b, 94, LauncherStorage, 10);
    putWords(b, 114, TorpedoStorage, 10);
    putWord(b, 134, Fighters);
    putWord(b, 136, FixShip);
    putWord(b, 138, FixAction);
    putWord(b, 140, Mission);
    putWord(b, 142, BuildHull);
    return b;
}

ShipRecord ShipRecord::decode(const QByteArray& bytes)
{
    ShipRecord r;
    r.raw = sized(bytes, Size);
    const QByteArray& b = r.raw;
    r.Id = getWord(b, 0);
    r.Owner = getWord(b, 2);
    r.FCode = getText(b, 4, 3);
    r.Warp = getWord(b, 7);
    r.WaypointDX = getWord(b, 9);
    r.WaypointDY = getWord(b, 11);
    r.X = getWord(b, 13);
    r.Y = getWord(b, 15);
    r.Engine = getWord(b, 17);
    r.Hull = getWord(b, 19);
    r.BeamType = getWord(b, 21);
    r.BeamCount = getWord(b, 23);
    r.FighterBays = getWord(b, 25);
    r.TorpType = getWord(b, 27);
    r.Ammo = getWord(b, 29);
    r.TorpLaunchers = getWord(b, 31);
    r.Mission = getWord(b, 33);
    r.Enemy = getWord(b, 35);
    r.Word37 = getWord(b, 37);
    r.Damage = getWord(b, 39);
    r.Word41 = getWord(b, 41);
    r.Colonists = getWord(b, 43);
    r.Name = getText(b, 45, 20);
    r.Neutronium = getWord(b, 65);
    r.Tritanium = getWord(b, 67);
    r.Duranium = getWord(b, 69);
    r.Molybdenum = getWord(b, 71);
    r.Supplies = getWord(b, 73);
    getWords(b, 75, r.WordBlock75, 15);
    r.Money = getWord(b, 105);
    return r;
}

QByteArray ShipRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, Id);
    putWord(b, 2, Owner);
    putText(b, 4, 3, FCode);
    putWord(b, 7, Warp);
    putWord(b, 9, WaypointDX);
    putWord(b, 11, WaypointDY);
    putWord(b, 13, X);
    putWord(b, 15, Y);
    putWord(b, 17, Engine);
    putWord(b, 19, Hull);
    putWord(b, 21, BeamType);
    putWord(b, 23, BeamCount);
    putWord(b, 25, FighterBays);
    putWord(b, 27, TorpType);
    putWord(b, 29, Ammo);
    putWord(b, 31, TorpLaunchers);
    putWord(b, 33, Mission);
    putWord(b, 35, Enemy);
    putWord(b, 37, Word37);
    putWord(b, 39, Damage);
    putWord(b, 41, Word41);
    putWord(b, 43, Colonists);
    putText(b, 45, 20, Name);
    putWord(b, 65, Neutronium);
    putWord(b, 67, Tritanium);
    putWord(b, 69, Duranium);
    putWord(b, 71, Molybdenum);
    putWord(b, 73, Supplies);
    putWords(b, 75, WordBlock75, 15);
    putWord(b, 105, Money);
    return b;
}

ShipXYRecord ShipXYRecord::decode(const QByteArray& bytes)
{
    ShipXYRecord r;
    r.raw = sized(bytes, Size);
    r.X = getWord(r.raw, 0);
    r.Y = getWord(r.raw, 2);
    return r;
}

QByteArray ShipXYRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, X);
    putWord(b, 2, Y);
    return b;
}

HullRecord HullRecord::decode(const QByteArray& bytes)
{
    HullRecord r;
    r.raw = sized(bytes, Size);
    const QByteArray& b = r.raw;
    r.Name = getText(b, 0, 30);
    r.FuelTank = getWord(b, 40);
    r.Word42 = getWord(b, 42);
    r.CargoHold = getWord(b, 50);
    r.FighterBays = getWord(b, 52);
    r.TorpLaunchers = getWord(b, 54);
    r.Beams = getWord(b, 56);
    return r;
}

QByteArray HullRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putText(b, 0, 30, Name);
    putWord(b, 40, FuelTank);
    putWord(b, 42, Word42);
    putWord(b, 50, CargoHold);
    putWord(b, 52, FighterBays);
    putWord(b, 54, TorpLaunchers);
    putWord(b, 56, Beams);
    return b;
}

MinefieldRecord MinefieldRecord::decode(const QByteArray& bytes)
{
    MinefieldRecord r;
    r.raw = sized(bytes, Size);
    r.X = getWord(r.raw, 0);
    r.Y = getWord(r.raw, 2);
    r.Owner = getWord(r.raw, 4);
    r.Units = getLong(r.raw, 6);
    r.Type = getWord(r.raw, 10);
    return r;
}

QByteArray MinefieldRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, X);
    putWord(b, 2, Y);
    putWord(b, 4, Owner);
    putLong(b, 6, Units);
    putWord(b, 10, Type);
    return b;
}

IonStormRecord IonStormRecord::decode(const QByteArray& bytes)
{
    IonStormRecord r;
    r.raw = sized(bytes, Size);
    r.X = getWord(r.raw, 0);
    r.Y = getWord(r.raw, 2);
    r.Radius = getWord(r.raw, 4);
    r.Voltage = getWord(r.raw, 6);
    r.Heading = getWord(r.raw, 8);
    return r;
}

QByteArray IonStormRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, X);
    putWord(b, 2, Y);
    putWord(b, 4, Radius);
    putWord(b, 6, Voltage);
    putWord(b, 8, Heading);
    return b;
}

StormNameRecord StormNameRecord::decode(const QByteArray& bytes)
{
    StormNameRecord r;
    r.raw = sized(bytes, Size);
    r.Name = getText(r.raw, 0, 20);
    return r;
}

QByteArray StormNameRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putText(b, 0, 20, Name);
    return b;
}

MarkerRecord MarkerRecord::decode(const QByteArray& bytes)
{
    MarkerRecord r;
    r.raw = sized(bytes, Size);
    const QByteArray& b = r.raw;
    r.Name = getText(b, 2, 20);
    r.Info1 = getText(b, 22, 20);
    r.Info2 = getText(b, 42, 20);
    r.X = getWord(b, 62);
    r.Y = getWord(b, 64);
    r.Warp = getWord(b, 66);
    r.Heading = getWord(b, 68);
    r.Type = getWord(b, 76);
    return r;
}

QByteArray MarkerRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putText(b, 2, 20, Name);
    putText(b, 22, 20, Info1);
    putText(b, 42, 20, Info2);
    putWord(b, 62, X);
    putWord(b, 64, Y);
    putWord(b, 66, Warp);
    putWord(b, 68, Heading);
    putWord(b, 76, Type);
    return b;
}

JumpGateRecord JumpGateRecord::decode(const QByteArray& bytes)
{
    JumpGateRecord r;
    r.raw = sized(bytes, Size);
    r.GateId = getWord(r.raw, 0);
    r.Owner = getWord(r.raw, 2);
    r.X = getWord(r.raw, 4);
    r.Y = getWord(r.raw, 6);
    r.Damage = getWord(r.raw, 8);
    r.MarkerNumber = getWord(r.raw, 10);
    return r;
}

QByteArray JumpGateRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, GateId);
    putWord(b, 2, Owner);
    putWord(b, 4, X);
    putWord(b, 6, Y);
    putWord(b, 8, Damage);
    putWord(b, 10, MarkerNumber);
    return b;
}

AsteroidRecord AsteroidRecord::decode(const QByteArray& bytes)
{
    AsteroidRecord r;
    r.raw = sized(bytes, Size);
    r.Mass = getWord(r.raw, 2);
    r.MarkerNumber = getWord(r.raw, 4);
    r.Heading = getWord(r.raw, 6);
    r.X = getWord(r.raw, 8);
    r.Y = getWord(r.raw, 10);
    r.Warp = getWord(r.raw, 14);
    return r;
}

QByteArray AsteroidRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 2, Mass);
    putWord(b, 4, MarkerNumber);
    putWord(b, 6, Heading);
    putWord(b, 8, X);
    putWord(b, 10, Y);
    putWord(b, 14, Warp);
    return b;
}

PlanetPositionRecord PlanetPositionRecord::decode(const QByteArray& bytes)
{
    PlanetPositionRecord r;
    r.raw = sized(bytes, Size);
    r.X = getWord(r.raw, 0);
    r.Y = getWord(r.raw, 2);
    r.Owner = getWord(r.raw, 4);
    return r;
}

QByteArray PlanetPositionRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, X);
    putWord(b, 2, Y);
    putWord(b, 4, Owner);
    return b;
}

PlanetNameRecord PlanetNameRecord::decode(const QByteArray& bytes)
{
    PlanetNameRecord r;
    r.raw = sized(bytes, Size);
    r.Name = getText(r.raw, 0, 20);
    return r;
}

QByteArray PlanetNameRecord::encode() const
{
    QByteArray b = sized(raw, Size);
    putText(b, 0, 20, Name);
    return b;
}

GameHeader GameHeader::decode(const QByteArray& bytes)
{
    GameHeader r;
    r.raw = sized(bytes, Size);
    r.RaceActive = getWord(r.raw, 0);
    return r;
}

QByteArray GameHeader::encode() const
{
    QByteArray b = sized(raw, Size);
    putWord(b, 0, RaceActive);
    return b;
}

qint64 roundedRecordCount(qint64 fileLength, int recordSize)
{
    if (fileLength <= 0 || recordSize <= 0)
        return 0;
    const qint64 whole = fileLength / recordSize;
    const qint64 rest = fileLength % recordSize;
    const qint64 twice = 2 * rest;
    if (twice > recordSize || (twice == recordSize && (whole % 2) == 1))
        return whole + 1;
    return whole;
}

} // namespace orvanel
