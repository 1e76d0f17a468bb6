#include "sample/SampleGame.h"

#include "data/FieldTables.h"
#include "data/Records.h"
#include "data/Text.h"

#include <QDir>
#include <QFile>

#include <array>

namespace orvanel {
namespace {

// A small generator of our own (splitmix64), so the same seed gives the same
// game on every platform and library version.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<quint64>(hi - lo + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    QByteArray bytes(qsizetype n)
    {
        QByteArray b(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            b[i] = static_cast<char>(next() & 0xFF);
        return b;
    }

private:
    quint64 state_;
};

const std::array<const char*, 12> kRaceShort = {
    "", "The Solari", "The Vendarans", "The Kethri", "The Ossians", "The Tavorn",
    "The Myrrhi", "The Quellans", "The Drennic", "The Ilyari", "The Corvids", "The Zarthen"};
const std::array<const char*, 12> kRaceAdjective = {
    "", "Solari", "Vendaran", "Kethri", "Ossian", "Tavorn", "Myrrhi",
    "Quellan", "Drennic", "Ilyari", "Corvid", "Zarthen"};

const std::array<const char*, 16> kSyllables = {
    "ven", "da", "ra", "kor", "tal", "mi", "sor", "el", "an", "thu", "bri", "zo", "qua", "len", "ix", "or"};

QString makeName(Random& rng, int syllables)
{
    QString s;
    for (int i = 0; i < syllables; ++i)
        s += QLatin1String(kSyllables[static_cast<size_t>(rng.between(0, 15))]);
    s[0] = s[0].toUpper();
    return s;
}

// Hull names: a few share a name, some start with a small letter, so the
// hull pickers' ordering can be seen at work.
QString hullName(int h)
{
    static const std::array<const char*, 10> kinds = {
        "FREIGHTER", "SCOUT", "CRUISER", "DESTROYER", "CARRIER",
        "BATTLESHIP", "TRANSPORT", "FRIGATE", "LANCER", "WARDEN"};
    static const std::array<const char*, 6> sizes = {"SMALL ", "MEDIUM ", "LARGE ", "HEAVY ", "LIGHT ", "DEEP "};
    if (h == 40 || h == 41 || h == 42)
        return QStringLiteral("TWIN HULL");         // three equal names
    if (h % 17 == 0)
        return QStringLiteral("mk%1 skiff").arg(h);  // small letters sort after capitals
    return QStringLiteral("%1%2 %3")
        .arg(QLatin1String(sizes[static_cast<size_t>(h % 6)]),
             QLatin1String(kinds[static_cast<size_t>((h / 6) % 10)]))
        .arg(h);
}

// Writes the game file by file. The files are written in a fixed order and
// every random draw happens in that order, so a seed always gives the same
// bytes: a new draw goes at the end, never between two existing ones.
class GameWriter {
public:
    GameWriter(const QString& dir, quint32 seed, SampleGameSize size)
        : dir_(dir), rng_(seed), ships_(size == SampleGameSize::Large ? 999 : 500),
          markers_(size == SampleGameSize::Large ? 1000 : 100)
    {
    }

    bool write(QString* error)
    {
        return writeRaceNames(error) && writeHeader(error) && writePlanets(error) && writeHulls(error)
            && writeRaceHulls(error) && writeStarbases(error) && writeShips(error) && writeMinefields(error)
            && writeStorms(error) && writeMarkers(error);
    }

private:
    bool writeRaceNames(QString* error);
    bool writeHeader(QString* error);
    bool writePlanets(QString* error);
    PlanetRecord planet(int i);
    StarbaseRecord starbase(int i);
    bool writeHulls(QString* error);
    bool writeRaceHulls(QString* error);
    bool writeStarbases(QString* error);
    bool writeShips(QString* error);
    ShipRecord ship(int i);
    bool writeMinefields(QString* error);
    bool writeStorms(QString* error);
    bool writeMarkers(QString* error);
    MarkerRecord marker(int i);

    bool save(const QString& name, const QByteArray& bytes, QString* error)
    {
        QFile f(QDir(dir_).filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            if (error)
                *error = QStringLiteral("%1 could not be written: %2").arg(name, f.errorString());
            return false;
        }
        return true;
    }
    template <class R>
    void place(QByteArray& file, qint64 n, const R& record)
    {
        file.replace(R::position(n), R::Size, record.encode());
    }
    // Random bytes but for the texts, which start blank: the generator gives
    // every text itself, an empty one meaning blanks (a text left as its
    // bytes show keeps them, and random bytes may hold a NUL).
    template <class R>
    R randomRecord()
    {
        QByteArray bytes = rng_.bytes(R::Size);
        for (const FieldSpec& f : fieldTable<R>().fields)
            if (f.kind == FieldKind::Text)
                bytes.replace(f.offset, f.width, QByteArray(f.width, ' '));
        return R::decode(bytes);
    }
    int coord() { return rng_.between(1000, 3000); }

    QString dir_;
    Random rng_;
    int ships_;
    int markers_;
    std::array<int, 501> planetOwner{};
    std::array<int, 501> planetX{};
    std::array<int, 501> planetY{};
    // BDATA.HST is drawn with the planets and saved once the hull lists are
    // known; the hulls' capacities bound the ships' cargo and fuel.
    QByteArray bdata_;
    std::array<int, 151> fuel_{}, cargo_{};
    std::array<int, 12> filledSlots_{};
    int lastOwnedShip_ = 0;  // the last slot ship() filled, a target for the next
};

// RACE.NM: full names, short names, adjectives.
bool GameWriter::writeRaceNames(QString* error)
{
    QByteArray race = rng_.bytes(330 + 220 + 132);
    for (int i = 1; i <= 11; ++i) {
        race.replace(30 * (i - 1), 30,
                     fieldBytes(QStringLiteral("%1 Empire").arg(QLatin1String(kRaceAdjective[static_cast<size_t>(i)])), 30));
        race.replace(RaceNames::shortNamePosition(i), 20, fieldBytes(QLatin1String(kRaceShort[static_cast<size_t>(i)]), 20));
        race.replace(RaceNames::adjectivePosition(i), 12, fieldBytes(QLatin1String(kRaceAdjective[static_cast<size_t>(i)]), 12));
    }
    return save(QStringLiteral("RACE.NM"), race, error);
}

// GEN.HST: the race-active words amid bytes the editor never reads.
bool GameWriter::writeHeader(QString* error)
{
    QByteArray gen = rng_.bytes(157);
    for (int i = 1; i <= 11; ++i) {
        GameHeader h;
        h.RaceActive = i == SampleGameFacts::InactiveRace ? 0 : 1;
        gen.replace(GameHeader::position(i), 2, h.encode());
    }
    return save(QStringLiteral("GEN.HST"), gen, error);
}

// Planets, their starbases, names and coordinates.
bool GameWriter::writePlanets(QString* error)
{
    Random& r = rng_;
    QByteArray pdata = r.bytes(PlanetRecord::position(501));
    bdata_ = r.bytes(StarbaseRecord::position(501));
    QByteArray names(10000, ' ');
    QByteArray xyplan(6 * 500, '\0');
    for (int i = 1; i <= 500; ++i) {
        const int owner = r.chance(45) ? 0 : r.between(1, 11);
        planetOwner[i] = owner == SampleGameFacts::InactiveRace ? 0 : owner;
        planetX[i] = coord();
        planetY[i] = coord();
        place(pdata, i, planet(i));
        place(bdata_, i, starbase(i));

        names.replace(20 * (i - 1), 20, fieldBytes(makeName(r, r.between(2, 3)), 20));

        PlanetPositionRecord xy;
        xy.X = static_cast<qint16>(planetX[i]);
        xy.Y = static_cast<qint16>(planetY[i]);
        xy.Owner = static_cast<qint16>(planetOwner[i]);
        place(xyplan, i, xy);
    }
    // Planet 120 has a name the documentation can quote.
    names.replace(20 * 119, 20, fieldBytes(QStringLiteral("Vendara"), 20));
    return save(QStringLiteral("PDATA.HST"), pdata, error) && save(QStringLiteral("PLANET.NM"), names, error)
        && save(QStringLiteral("XYPLAN.HST"), xyplan, error);
}

PlanetRecord GameWriter::planet(int i)
{
    Random& r = rng_;
    auto p = randomRecord<PlanetRecord>();
    p.Owner = static_cast<qint16>(planetOwner[i]);
    p.Id = static_cast<qint16>(i);
    p.FCode = QString::number(r.between(100, 999));
    p.Mines = static_cast<qint16>(r.between(0, 200));
    p.Factories = static_cast<qint16>(r.between(0, 300));
    p.Defense = static_cast<qint16>(r.between(0, 150));
    for (qint32* f : {&p.SurfaceNeut, &p.SurfaceTrit, &p.SurfaceDurm, &p.SurfaceMoly})
        *f = r.between(0, 5000);
    for (qint32* f : {&p.GroundNeut, &p.GroundTrit, &p.GroundDurm, &p.GroundMoly})
        *f = r.between(0, 20000);
    p.Colonists = p.Owner > 0 ? r.between(100, 90000) : 0;
    p.Supply = r.between(0, 3000);
    p.Money = r.between(0, 9000);
    for (qint16* f : {&p.RateNeut, &p.RateTrit, &p.RateDurm, &p.RateMoly})
        *f = static_cast<qint16>(r.between(5, 95));
    p.ColonistTaxes = static_cast<qint16>(r.between(0, 20));
    p.NativeTaxes = static_cast<qint16>(r.between(0, 20));
    p.ColonistHappiness = static_cast<qint16>(r.between(40, 100));
    p.NativeHappiness = static_cast<qint16>(r.between(40, 100));
    p.Species = static_cast<qint16>(r.chance(50) ? 0 : r.between(1, 9));
    p.Government = static_cast<qint16>(p.Species ? r.between(1, 9) : 0);
    p.Natives = p.Species ? r.between(1000, 50000) : 0;
    p.ClimateCode = static_cast<qint16>(r.between(0, 100));
    return p;
}

// About one owned planet in five has a starbase.
StarbaseRecord GameWriter::starbase(int i)
{
    Random& r = rng_;
    auto b = randomRecord<StarbaseRecord>();
    const bool hasBase = planetOwner[i] > 0 && r.chance(20);
    b.Owner = static_cast<qint16>(hasBase ? planetOwner[i] : 0);
    b.Defense = static_cast<qint16>(r.between(0, 200));
    b.Damage = static_cast<qint16>(r.between(0, 50));
    for (qint16* f : {&b.EngineTech, &b.HullTech, &b.BeamTech, &b.TorpTech})
        *f = static_cast<qint16>(r.between(1, 10));
    for (int k = 1; k <= 9; ++k)
        b.EngineStorage[k] = static_cast<qint16>(r.between(0, 5));
    for (int k = 1; k <= 20; ++k)
        b.HullStorage[k] = static_cast<qint16>(r.between(0, 3));
    for (int k = 1; k <= 10; ++k) {
        b.BeamStorage[k] = static_cast<qint16>(r.between(0, 5));
        b.LauncherStorage[k] = static_cast<qint16>(r.between(0, 5));
        b.TorpedoStorage[k] = static_cast<qint16>(r.between(0, 40));
    }
    b.Fighters = static_cast<qint16>(r.between(0, 60));
    b.FixShip = static_cast<qint16>(r.chance(20) ? r.between(1, 500) : 0);
    b.FixAction = static_cast<qint16>(b.FixShip ? r.between(1, 2) : 0);
    b.Mission = static_cast<qint16>(r.between(0, 6));
    // A slot of the owner's hull list: every list fills slots 1 to 8.
    b.BuildHull = static_cast<qint16>(hasBase && r.chance(40) ? 1 + (r.between(1, 105) - 1) % 8 : 0);
    return b;
}

// Hulls: 149 named hull types and one empty record.
bool GameWriter::writeHulls(QString* error)
{
    Random& r = rng_;
    QByteArray hullspec = r.bytes(HullRecord::position(151));
    for (int h = 1; h <= 150; ++h) {
        auto rec = randomRecord<HullRecord>();
        if (h == SampleGameFacts::EmptyHull) {
            hullspec.replace(HullRecord::position(h), HullRecord::Size, QByteArray(HullRecord::Size, '\0'));
            continue;
        }
        rec.Name = hullName(h);
        rec.FuelTank = static_cast<qint16>(fuel_[static_cast<size_t>(h)] = r.between(2, 12) * 20);
        rec.Word42 = static_cast<qint16>(r.between(1, 500));
        rec.CargoHold = static_cast<qint16>(cargo_[static_cast<size_t>(h)] = r.between(0, 40) * 10);
        rec.FighterBays = static_cast<qint16>(h % 5 == 0 ? r.between(1, 10) : 0);
        rec.TorpLaunchers = static_cast<qint16>(rec.FighterBays ? 0 : r.between(0, 6));
        rec.Beams = static_cast<qint16>(r.between(0, 10));
        place(hullspec, h, rec);
    }
    return save(QStringLiteral("HULLSPEC.DAT"), hullspec, error);
}

// Each race's buildable hulls: 8 to 20 slots filled.
bool GameWriter::writeRaceHulls(QString* error)
{
    QByteArray truehull(440, '\0');
    for (int race = 1; race <= 11; ++race) {
        int& filled = filledSlots_[static_cast<size_t>(race)];
        filled = rng_.between(8, 20);
        for (int s = 1; s <= filled; ++s)
            putWord(truehull, static_cast<int>(TrueHullWord::position(race, s)),
                    static_cast<qint16>(1 + ((race * 13 + s * 7) % 149)));
    }
    return save(QStringLiteral("TRUEHULL.DAT"), truehull, error);
}

// One starbase builds from the last slot of a list that leaves it empty.
bool GameWriter::writeStarbases(QString* error)
{
    for (int i = 1; i <= 500; ++i) {
        const qint64 at = StarbaseRecord::position(i);
        const qint16 owner = getWord(bdata_, static_cast<int>(at + 2));
        if (owner >= 1 && owner <= 11 && filledSlots_[static_cast<size_t>(owner)] < 20) {
            putWord(bdata_, static_cast<int>(at + 142), 20);
            break;
        }
    }
    // A base stores hulls only in the slots its race's list fills, and
    // orders a whole ship (engine, beams and torpedoes each with a count) or
    // nothing; these follow from the drawn values, so nothing more is drawn.
    // A record nobody owns keeps its stock to the slots every list fills.
    constexpr int slotsEveryListFills = 8;
    for (int i = 1; i <= 500; ++i) {
        const int at = static_cast<int>(StarbaseRecord::position(i));
        const qint16 owner = getWord(bdata_, at + 2);
        const bool owned = owner >= 1 && owner <= 11;
        for (int slot = (owned ? filledSlots_[static_cast<size_t>(owner)] : slotsEveryListFills) + 1; slot <= 20; ++slot)
            putWord(bdata_, at + 34 + 2 * (slot - 1), 0);
        if (!owned)
            continue;
        const bool building = getWord(bdata_, at + 142) > 0;
        const int beamType = i % 11;
        const int torpType = (i / 3) % 11;
        const std::array<int, 6> order{1 + i % 9, beamType, beamType ? 1 + i % 6 : 0, torpType, torpType ? 1 + i % 4 : 0, 0};
        for (int k = 0; k < 6; ++k)
            putWord(bdata_, at + 144 + 2 * k, static_cast<qint16>(building ? order[static_cast<size_t>(k)] : 0));
    }
    return save(QStringLiteral("BDATA.HST"), bdata_, error);
}

// Ships: about 60% of the slots hold a ship.
bool GameWriter::writeShips(QString* error)
{
    QByteArray ships = rng_.bytes(ShipRecord::position(ships_ + 1));
    QByteArray shipxy = rng_.bytes(ShipXYRecord::position(ships_ + 1));
    for (int i = 1; i <= ships_; ++i) {
        const ShipRecord s = ship(i);
        place(ships, i, s);
        if (ships_ > 500 && i == SampleGameFacts::FarShip)  // the name's bytes as a DOS program wrote them
            ships.replace(ShipRecord::position(i) + 45, 20,
                          QByteArray(SampleGameFacts::FarShipName).leftJustified(20, ' '));

        ShipXYRecord xy = ShipXYRecord::decode(shipxy.mid(8 * (i - 1), 8));
        xy.X = s.X;
        xy.Y = s.Y;
        // A host keeps the owner of each ship in its position record; an
        // empty slot's record keeps whatever it held.
        if (s.Owner > 0)
            xy.Owner = s.Owner;
        place(shipxy, i, xy);
    }
    return save(QStringLiteral("SHIP.HST"), ships, error) && save(QStringLiteral("SHIPXY.HST"), shipxy, error);
}

ShipRecord GameWriter::ship(int i)
{
    Random& r = rng_;
    auto s = randomRecord<ShipRecord>();
    int owner = r.chance(40) ? 0 : r.between(1, 11);
    if (owner == SampleGameFacts::InactiveRace)
        owner = 0;
    if (ships_ > 500 && i == SampleGameFacts::FarShip)
        owner = SampleGameFacts::FarShipOwner;
    s.Id = static_cast<qint16>(i);
    s.Owner = static_cast<qint16>(owner);
    const int hull = r.between(1, 149);
    s.Hull = static_cast<qint16>(owner ? hull : 0);
    s.X = static_cast<qint16>(owner ? coord() : 0);
    s.Y = static_cast<qint16>(owner ? coord() : 0);
    if (!owner) {
        s.FCode = QString();
        s.Name = QString();
        return s;
    }
    s.FCode = QString::number(r.between(100, 999));
    s.Name = QStringLiteral("%1 %2").arg(makeName(r, 2)).arg(i);
    s.Warp = static_cast<qint16>(r.between(0, 9));
    s.WaypointDX = static_cast<qint16>(r.chance(50) ? r.between(-80, 80) : 0);
    s.WaypointDY = static_cast<qint16>(r.chance(50) ? r.between(-80, 80) : 0);
    s.Engine = static_cast<qint16>(r.between(1, 9));
    s.BeamType = static_cast<qint16>(r.between(0, 10));
    s.BeamCount = static_cast<qint16>(s.BeamType ? r.between(1, 8) : 0);
    s.FighterBays = static_cast<qint16>(hull % 5 == 0 ? r.between(1, 10) : 0);
    s.TorpType = static_cast<qint16>(s.FighterBays ? 0 : r.between(0, 10));
    s.TorpLaunchers = static_cast<qint16>(s.TorpType ? r.between(1, 6) : 0);
    s.Mission = static_cast<qint16>(r.between(0, 15));
    // Towing and intercepting name an earlier ship (the first has none to
    // name); no cargo goes to another ship.
    constexpr int towMission = 7, interceptMission = 8;
    if ((s.Mission == towMission || s.Mission == interceptMission) && lastOwnedShip_ == 0)
        s.Mission = 0;
    if (s.Mission == towMission)
        s.Word37 = static_cast<qint16>(lastOwnedShip_);
    if (s.Mission == interceptMission)
        s.WordBlock75[15] = static_cast<qint16>(lastOwnedShip_);
    s.WordBlock75[14] = 0;
    lastOwnedShip_ = i;
    s.Enemy = static_cast<qint16>(r.between(0, 11));
    s.Damage = static_cast<qint16>(r.between(0, 30));
    // Cargo and fuel stay within the hull's capacities.
    const int capacity = cargo_[static_cast<size_t>(hull)];
    s.Neutronium = static_cast<qint16>(r.between(0, fuel_[static_cast<size_t>(hull)]));
    qint16* holds[] = {&s.Tritanium, &s.Duranium, &s.Molybdenum, &s.Supplies, &s.Colonists, &s.Ammo};
    int left = capacity;
    for (qint16* f : holds) {
        *f = static_cast<qint16>(left > 0 ? r.between(0, left / 3) : 0);
        left -= *f;
    }
    s.Money = static_cast<qint16>(r.between(0, 2000));
    return s;
}

// Minefields: about half in use.
bool GameWriter::writeMinefields(QString* error)
{
    Random& r = rng_;
    QByteArray mines = r.bytes(12 * 500);
    for (int i = 1; i <= 500; ++i) {
        auto m = randomRecord<MinefieldRecord>();
        int owner = r.chance(50) ? 0 : r.between(1, 11);
        if (owner == SampleGameFacts::InactiveRace)
            owner = 0;
        m.Owner = static_cast<qint16>(owner);
        m.X = static_cast<qint16>(owner ? coord() : 0);
        m.Y = static_cast<qint16>(owner ? coord() : 0);
        m.Units = owner ? r.between(100, 20000) : 0;
        m.Type = static_cast<qint16>(owner && r.chance(15) ? 1 : 0);
        place(mines, i, m);
    }
    return save(QStringLiteral("MINES.HST"), mines, error);
}

// Ion storms and their names: the first 20 of 50 are active.
bool GameWriter::writeStorms(QString* error)
{
    Random& r = rng_;
    QByteArray grey = r.bytes(1000 + 16 * 50);
    QByteArray stormNames(1000, ' ');
    for (int i = 1; i <= 50; ++i) {
        auto st = randomRecord<IonStormRecord>();
        const bool active = i <= 20;
        st.X = static_cast<qint16>(active ? coord() : 0);
        st.Y = static_cast<qint16>(active ? coord() : 0);
        st.Radius = static_cast<qint16>(active ? r.between(10, 300) : 0);
        st.Voltage = static_cast<qint16>(active ? r.between(5, 250) : 0);
        st.Heading = static_cast<qint16>(active ? r.between(0, 359) : 0);
        place(grey, i, st);
        stormNames.replace(20 * (i - 1), 20, fieldBytes(QStringLiteral("Storm %1").arg(makeName(r, 2)), 20));
    }
    return save(QStringLiteral("GREY.HST"), grey, error) && save(QStringLiteral("STORM.NM"), stormNames, error);
}

// Markers: plain ones, jump gates (one with two gate records, one with
// none), asteroids and one of a type the editor does not handle.
bool GameWriter::writeMarkers(QString* error)
{
    Random& r = rng_;
    QByteArray ufo = r.bytes(MarkerRecord::position(markers_ + 1));
    QByteArray gates, asteroids;
    int gateId = 1;
    for (int i = 1; i <= markers_; ++i) {
        const MarkerRecord u = marker(i);
        place(ufo, i, u);

        const int gateRecords = i == SampleGameFacts::TwoGateMarker ? 2 : (u.Type == 101 && i != SampleGameFacts::GatelessMarker ? 1 : 0);
        for (int g = 0; g < gateRecords; ++g) {
            auto jg = randomRecord<JumpGateRecord>();
            jg.GateId = static_cast<qint16>(gateId++);
            jg.Owner = static_cast<qint16>(r.between(0, 11));
            jg.X = u.X;
            jg.Y = u.Y;
            jg.Damage = static_cast<qint16>(r.between(0, 100));
            jg.MarkerNumber = static_cast<qint16>(i);
            gates.append(jg.encode());
        }
        if (u.Type == 102) {
            auto a = randomRecord<AsteroidRecord>();
            a.Mass = static_cast<qint16>(r.between(100, 5000));
            a.MarkerNumber = static_cast<qint16>(i);
            a.Heading = u.Heading;
            a.X = u.X;
            a.Y = u.Y;
            a.Warp = u.Warp;
            asteroids.append(a.encode());
        }
    }
    // A gate record of a marker that does not exist, and an asteroid of a plain marker.
    auto jg = randomRecord<JumpGateRecord>();
    jg.GateId = static_cast<qint16>(gateId++);
    jg.MarkerNumber = 99;
    gates.append(jg.encode());
    return save(QStringLiteral("UFO.HST"), ufo, error) && save(QStringLiteral("JUMPGATE.HST"), gates, error)
        && save(QStringLiteral("ASTEROID.HST"), asteroids, error);
}

// Markers 1 to 40 are in use, and in the larger game two far ones.
MarkerRecord GameWriter::marker(int i)
{
    Random& r = rng_;
    auto u = randomRecord<MarkerRecord>();
    const bool used = i <= 40 || i == SampleGameFacts::FarMarker || i == 1000;
    u.Name = used ? QStringLiteral("Marker %1").arg(makeName(r, 2)) : QString();
    u.Info1 = used ? QStringLiteral("Seen turn %1").arg(r.between(1, 80)) : QString();
    u.Info2 = used ? QStringLiteral("by %1").arg(QLatin1String(kRaceAdjective[static_cast<size_t>(r.between(1, 11))])) : QString();
    u.X = static_cast<qint16>(used ? coord() : 0);
    u.Y = static_cast<qint16>(used ? coord() : 0);
    u.Warp = static_cast<qint16>(used ? r.between(0, 9) : 0);
    u.Heading = static_cast<qint16>(used ? r.between(0, 359) : 0);
    int type = 0;
    if (i == SampleGameFacts::UnknownMarker)
        type = 103;
    else if (i == SampleGameFacts::TwoGateMarker || i == SampleGameFacts::GatelessMarker || i == 12 || i == 21)
        type = 101;
    else if (i == SampleGameFacts::AsteroidMarker || i == 15 || i == 30)
        type = 102;
    else if (i == 25)
        type = -1;
    u.Type = static_cast<qint16>(type);
    return u;
}

} // namespace

bool writeSampleGame(const QString& dir, quint32 seed, QString* error, SampleGameSize size)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("The directory %1 could not be created.").arg(dir);
        return false;
    }
    GameWriter writer(dir, seed, size);
    return writer.write(error);
}

} // namespace orvanel
