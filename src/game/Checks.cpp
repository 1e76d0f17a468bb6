#include "game/Checks.h"

#include "data/Records.h"

#include <QJsonObject>

#include <algorithm>
#include <array>
#include <optional>

namespace orvanel {
namespace {

// Marker types whose extra data lives in JUMPGATE.HST and ASTEROID.HST.
constexpr qint16 JumpGateMarker = 101;
constexpr qint16 AsteroidMarker = 102;

// The game's tables as the checks read them, with counts from the files' lengths.
struct CheckedGame {
    explicit CheckedGame(const GameFiles& g) : game(g)
    {
        for (qint64 r = 1; r <= qMin<qint64>(11, game.count<GameHeader>()); ++r)
            active[static_cast<std::size_t>(r)] = game.decoded<GameHeader>(r).RaceActive == 1;
        for (qint64 r = 1; r <= qMin<qint64>(11, game.count<RaceHullRecord>()); ++r)
            hullLists[static_cast<std::size_t>(r)] = game.decoded<RaceHullRecord>(r);
    }

    const GameFiles& game;
    QList<Finding> findings;
    std::array<bool, 12> active{};               // races 1 to 11; a race GEN.HST lacks takes no part
    std::array<RaceHullRecord, 12> hullLists{};  // a list TRUEHULL.DAT lacks is empty

    qint64 hullCount() const { return game.count<HullRecord>(); }
    bool raceTakesPart(qint64 race) const { return race >= 1 && race <= 11 && active[static_cast<std::size_t>(race)]; }
    qint16 raceHull(qint64 race, int slot) const
    {
        if (race < 1 || race > 11)
            return 0;
        return hullLists[static_cast<std::size_t>(race)].Slot[static_cast<std::size_t>(slot)];
    }
    void add(const char* code, const char* kind, qint64 n, const QString& message,
             const QString& fix = QString(), const QList<Edit>& edits = {})
    {
        findings << Finding{QString::fromLatin1(code), QString::fromLatin1(kind), n, message, fix, edits};
    }
};

// The positions in R's table of the fields called `names`, looked up once.
template <class R>
QList<int> fieldIndices(std::initializer_list<const char*> names)
{
    QList<int> indices;
    for (const char* name : names)
        indices << fieldTable<R>().indexOf(QString::fromLatin1(name));
    return indices;
}

// A field whose value names an entry of a name table: outside the table's
// range it shows as a bare number in the editor.
template <class R>
void checkNamed(CheckedGame& g, const char* kind, qint64 n, const R& record, const QList<int>& indices)
{
    const RecordTable& table = fieldTable<R>();
    for (const int index : indices) {
        const FieldSpec& f = table.fields.at(index);
        withField(record, index, [&](const auto& value) {
            if constexpr (std::is_integral_v<std::decay_t<decltype(value)>>) {
                if (!f.accepts(value))
                    g.add("value-out-of-table", kind, n,
                          QStringLiteral("%1 %2 is outside its table (%3 to %4)")
                              .arg(f.name).arg(value).arg(f.range.lowest).arg(f.range.highest));
            }
        });
    }
}

// The offset in R's records of the field called `name`.
template <class R>
int offsetOf(const char* name)
{
    return fieldTable<R>().field(QString::fromLatin1(name))->offset;
}

// The word at `offset` of record n of kind R, read without decoding the record.
template <class R>
qint16 wordOf(const GameFiles& game, qint64 n, int offset)
{
    return getWord(game.bytes(R::File), static_cast<int>(R::position(n) + offset));
}

// The characters hosts take in a friendly code.
constexpr int LowestCodeCharacter = 32;
constexpr int HighestCodeCharacter = 122;

// The friendly code of record n of kind R, when it holds a byte hosts do
// not take in one. The editor stores such a code as given, so that games
// holding one load and edit; the finding names the bytes by number, as they
// may be no printable character at all.
template <class R>
void checkFriendlyCode(CheckedGame& g, const char* kind, qint64 n)
{
    static const FieldSpec& code = *fieldTable<R>().field(u"FCode");
    const auto* bytes = reinterpret_cast<const uchar*>(g.game.bytes(R::File).constData() + R::position(n) + code.offset);
    if (std::all_of(bytes, bytes + code.width, [](int c) { return c >= LowestCodeCharacter && c <= HighestCodeCharacter; }))
        return;
    QStringList bad;
    for (int i = 0; i < code.width; ++i)
        if (bytes[i] < LowestCodeCharacter || bytes[i] > HighestCodeCharacter)
            bad << QStringLiteral("%1 (character %2)").arg(int(bytes[i])).arg(i + 1);
    g.add("friendly-code-characters", kind, n,
          QStringLiteral("the friendly code holds byte %1, outside the characters %2 to %3 hosts take")
              .arg(bad.join(QStringLiteral(", byte ")))
              .arg(LowestCodeCharacter)
              .arg(HighestCodeCharacter));
}

// Missions 0 to 15 are the classic ones and hosts number their extended
// missions from 20 to 999; 16 to 19 are no mission of either.
bool knownMission(qint64 mission)
{
    return (mission >= 0 && mission <= 15) || (mission >= 20 && mission <= 999);
}

void checkOwner(CheckedGame& g, const char* kind, qint64 n, qint16 owner)
{
    if (owner >= 1 && owner <= 11 && !g.raceTakesPart(owner))
        g.add("inactive-race-assets", kind, n, QStringLiteral("owned by race %1, which does not take part").arg(owner));
}

void checkPlanetsAndStarbases(CheckedGame& g)
{
    const GameFiles& game = g.game;
    const qint64 planets = game.count<PlanetRecord>();
    QList<qint16> planetOwners(planets + 1, 0);
    static const QList<int> named = fieldIndices<PlanetRecord>({"Owner", "Government", "Species"});
    static const QList<int> baseNamed = fieldIndices<StarbaseRecord>({"Owner"});
    for (qint64 n = 1; n <= planets; ++n) {
        const PlanetRecord p = game.decoded<PlanetRecord>(n);
        planetOwners[n] = p.Owner;
        checkOwner(g, "planets", n, p.Owner);
        checkNamed(g, "planets", n, p, named);
        if (p.Owner >= 1)
            checkFriendlyCode<PlanetRecord>(g, "planets", n);
    }
    const qint64 starbases = game.count<StarbaseRecord>();
    for (qint64 n = 1; n <= starbases; ++n) {
        const StarbaseRecord b = game.decoded<StarbaseRecord>(n);
        if (b.Owner == 0)
            continue;
        checkOwner(g, "starbases", n, b.Owner);
        checkNamed(g, "starbases", n, b, baseNamed);
        const qint16 planetOwner = n <= planets ? planetOwners.at(n) : qint16(0);
        if (b.Owner > 0 && planetOwner > 0 && planetOwner != b.Owner)
            g.add("starbase-owner-mismatch", "starbases", n,
                  QStringLiteral("the starbase is owned by race %1, its planet by race %2").arg(b.Owner).arg(planetOwner),
                  QStringLiteral("the starbase takes owner %1").arg(planetOwner),
                  {Edit{QStringLiteral("starbases"), n, QStringLiteral("Owner"), planetOwner}});
        if (b.Owner > 0 && planetOwner <= 0)
            g.add("starbase-on-unowned-planet", "starbases", n,
                  QStringLiteral("the starbase is owned by race %1, its planet by nobody").arg(b.Owner));
        if (b.Owner >= 1 && b.Owner <= 11 && b.BuildHull != 0) {
            if (b.BuildHull < 1 || b.BuildHull > 20)
                g.add("build-slot-empty", "starbases", n,
                      QStringLiteral("builds from slot %1, outside the hull list (1 to 20)").arg(b.BuildHull));
            else if (g.raceHull(b.Owner, b.BuildHull) == 0)
                g.add("build-slot-empty", "starbases", n,
                      QStringLiteral("builds from slot %1 of race %2's hull list, which is empty").arg(b.BuildHull).arg(b.Owner));
        }
    }
}

// A name of blanks or zero bytes (an empty hull record) is no name.
bool isBlankName(const QString& name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
}

void checkShips(CheckedGame& g)
{
    const GameFiles& game = g.game;
    const qint64 ships = game.count<ShipRecord>();
    const qint64 positions = game.count<ShipXYRecord>();
    static const QList<int> named = fieldIndices<ShipRecord>({"Owner", "Engine", "BeamType", "TorpType"});
    // Each hull decoded once, not once per ship.
    QList<std::optional<HullRecord>> hulls(g.hullCount() + 1);
    for (qint64 n = 1; n <= ships; ++n) {
        const ShipRecord s = game.decoded<ShipRecord>(n);
        // A slot owned by nobody is empty, whatever else its record holds.
        if (s.Owner < 1)
            continue;
        checkOwner(g, "ships", n, s.Owner);
        checkNamed(g, "ships", n, s, named);
        if (!knownMission(s.Mission))
            g.add("value-out-of-table", "ships", n,
                  QStringLiteral("Mission %1 is outside its table (0 to 15, 20 to 999)").arg(s.Mission));
        checkFriendlyCode<ShipRecord>(g, "ships", n);
        if (n <= positions) {
            const ShipXYRecord xy = game.decoded<ShipXYRecord>(n);
            if (xy.X != s.X || xy.Y != s.Y)
                g.add("ship-position-mismatch", "ships", n,
                      QStringLiteral("the ship is at (%1, %2), its position record at (%3, %4)")
                          .arg(s.X).arg(s.Y).arg(xy.X).arg(xy.Y),
                      QStringLiteral("the position record takes (%1, %2)").arg(s.X).arg(s.Y),
                      {Edit{QStringLiteral("ship-positions"), n, QStringLiteral("X"), s.X},
                       Edit{QStringLiteral("ship-positions"), n, QStringLiteral("Y"), s.Y}});
            // Hosts take the owner from the position record too; the editor
            // writes that word back as read, so an owner change leaves it behind.
            if (xy.Owner != s.Owner)
                g.add("ship-position-owner-mismatch", "ships", n,
                      QStringLiteral("the ship is owned by race %1, its position record names race %2")
                          .arg(s.Owner).arg(xy.Owner),
                      QStringLiteral("the position record takes owner %1").arg(s.Owner),
                      {Edit{QStringLiteral("ship-positions"), n, QStringLiteral("Owner"), s.Owner}});
        }
        if (s.Hull < 1 || s.Hull > g.hullCount()) {
            g.add("hull-out-of-table", "ships", n,
                  QStringLiteral("hull %1 is outside the hull table (1 to %2)").arg(s.Hull).arg(g.hullCount()));
            continue;
        }
        std::optional<HullRecord>& known = hulls[s.Hull];
        if (!known)
            known = game.decoded<HullRecord>(s.Hull);
        const HullRecord& hull = *known;
        if (isBlankName(hull.Name)) {
            // An empty hull record has no tank or hold to measure against.
            g.add("hull-out-of-table", "ships", n, QStringLiteral("hull %1 has an empty name").arg(s.Hull));
            continue;
        }
        if (s.Neutronium > hull.FuelTank && hull.FuelTank >= 0)
            g.add("ship-fuel-over-tank", "ships", n,
                  QStringLiteral("Neutronium %1 is above the fuel tank of hull %2: %3").arg(s.Neutronium).arg(s.Hull).arg(hull.FuelTank),
                  QStringLiteral("Neutronium is cut to %1").arg(hull.FuelTank),
                  {Edit{QStringLiteral("ships"), n, QStringLiteral("Neutronium"), hull.FuelTank}});
        // The cargo the ship editor checks: everything aboard but fuel and money.
        const qint64 cargo = qint64(s.Tritanium) + s.Duranium + s.Molybdenum + s.Supplies + s.Colonists + s.Ammo;
        if (cargo > hull.CargoHold)
            g.add("ship-cargo-over-hold", "ships", n,
                  QStringLiteral("cargo %1 is above the cargo hold of hull %2: %3").arg(cargo).arg(s.Hull).arg(hull.CargoHold));
    }
}

void checkMinefields(CheckedGame& g)
{
    // Minefields past 500 come from EXTMINES.HST when the game has it.
    const RecordKind& kind = *findRecordKind(u"minefields");
    static const QList<int> named = fieldIndices<MinefieldRecord>({"Owner"});
    for (const qint64 n : g.game.recordNumbers(kind)) {
        const MinefieldRecord m = MinefieldRecord::decode(g.game.record(kind.sourceFor(kind.sources.first(), n), n));
        if (m.Owner == 0)
            continue;
        checkOwner(g, "minefields", n, m.Owner);
        checkNamed(g, "minefields", n, m, named);
    }
}

void checkRaceHulls(CheckedGame& g)
{
    const qint64 races = qMin<qint64>(11, g.game.count<RaceHullRecord>());
    for (qint64 r = 1; r <= races; ++r) {
        int lastFilled = 0;
        for (int s = 1; s <= 20; ++s)
            if (g.raceHull(r, s) != 0)
                lastFilled = s;
        for (int s = 1; s < lastFilled; ++s) {
            if (g.raceHull(r, s) == 0) {
                g.add("race-hull-gap", "race-hulls", r,
                      QStringLiteral("slot %1 is empty before filled slot %2").arg(s).arg(lastFilled));
                break;
            }
        }
    }
}

void checkMarkers(CheckedGame& g)
{
    const GameFiles& game = g.game;
    QSet<qint16> gated, asteroided;
    static const int gateMarkerAt = offsetOf<JumpGateRecord>("MarkerNumber");
    static const int asteroidMarkerAt = offsetOf<AsteroidRecord>("MarkerNumber");
    static const int typeAt = offsetOf<MarkerRecord>("Type");
    for (qint64 i = 1; i <= game.count<JumpGateRecord>(); ++i)
        gated.insert(wordOf<JumpGateRecord>(game, i, gateMarkerAt));
    for (qint64 i = 1; i <= game.count<AsteroidRecord>(); ++i)
        asteroided.insert(wordOf<AsteroidRecord>(game, i, asteroidMarkerAt));
    const qint64 markers = game.count<MarkerRecord>();
    for (qint64 n = 1; n <= markers; ++n) {
        const qint16 type = wordOf<MarkerRecord>(game, n, typeAt);
        if (type == JumpGateMarker && !gated.contains(static_cast<qint16>(n)))
            g.add("marker-without-record", "markers", n, QStringLiteral("a jump gate marker with no record in JUMPGATE.HST"));
        if (type == AsteroidMarker && !asteroided.contains(static_cast<qint16>(n)))
            g.add("marker-without-record", "markers", n, QStringLiteral("an asteroid marker with no record in ASTEROID.HST"));
    }
}

// A game holding both XYPLAN.HST and XYPLAN.DAT: the host reads one, the
// map the other, so every planet must stand at the same place in both. The
// third word is not compared: hosts leave it at 0, and every owner shown
// comes from PDATA.HST. No fix: which file is right cannot be told, and
// XYPLAN.DAT is never written.
void checkPlanetPositions(CheckedGame& g)
{
    const GameFiles& game = g.game;
    // XYPLAN.DAT standing in for a missing XYPLAN.HST has nothing to agree with.
    if (game.source(HostFile::XYPlan) != HostFile::XYPlan || !game.has(HostFile::XYPlan)
        || !game.has(HostFile::XYPlanDat))
        return;
    const QByteArray& hst = game.bytes(HostFile::XYPlan);
    const QByteArray& dat = game.bytes(HostFile::XYPlanDat);
    constexpr int Size = PlanetPositionRecord::Size;
    const qint64 inHst = qMin<qint64>(500, hst.size() / Size), inDat = qMin<qint64>(500, dat.size() / Size);
    auto place = [](const QByteArray& bytes, qint64 n) {
        const int at = static_cast<int>(PlanetPositionRecord::position(n));
        return QStringLiteral("(%1, %2)").arg(getWord(bytes, at)).arg(getWord(bytes, at + 2));
    };
    for (qint64 n = 1; n <= qMax(inHst, inDat); ++n) {
        const QString inH = n <= inHst ? place(hst, n) : QString(), inD = n <= inDat ? place(dat, n) : QString();
        if (inH == inD)
            continue;
        QString message;
        if (inD.isEmpty())
            message = QStringLiteral("XYPLAN.HST has the planet at %1; XYPLAN.DAT holds no record of it").arg(inH);
        else if (inH.isEmpty())
            message = QStringLiteral("XYPLAN.DAT has the planet at %1; XYPLAN.HST holds no record of it").arg(inD);
        else
            message = QStringLiteral("XYPLAN.HST has the planet at %1, XYPLAN.DAT at %2").arg(inH, inD);
        g.add("planet-positions-mismatch", "planets", n, message);
    }
}

} // namespace

QList<HostFile> checkedFiles()
{
    return {HostFile::GenHst,   HostFile::PData,    HostFile::BData, HostFile::Ship,
            HostFile::ShipXY,   HostFile::HullSpec, HostFile::TrueHull, HostFile::Mines,
            HostFile::Ufo,      HostFile::JumpGate, HostFile::Asteroid, HostFile::PlanetNm,
            HostFile::ExtMines,
            HostFile::XYPlanDat};   // with XYPLAN.HST only when it is there
}

QStringList checkCodes()
{
    return {QStringLiteral("ship-position-mismatch"), QStringLiteral("ship-position-owner-mismatch"),
            QStringLiteral("ship-fuel-over-tank"),    QStringLiteral("ship-cargo-over-hold"),
            QStringLiteral("starbase-owner-mismatch"), QStringLiteral("starbase-on-unowned-planet"),
            QStringLiteral("inactive-race-assets"),   QStringLiteral("hull-out-of-table"),
            QStringLiteral("race-hull-gap"),          QStringLiteral("build-slot-empty"),
            QStringLiteral("marker-without-record"),  QStringLiteral("friendly-code-characters"),
            QStringLiteral("value-out-of-table"),     QStringLiteral("planet-positions-mismatch")};
}

QList<Finding> checkGame(const GameFiles& game)
{
    CheckedGame g(game);
    checkPlanetsAndStarbases(g);
    checkShips(g);
    checkMinefields(g);
    checkRaceHulls(g);
    checkMarkers(g);
    checkPlanetPositions(g);
    return g.findings;
}

QString findingsText(const GameFiles& game, const QList<Finding>& findings)
{
    QString out;
    for (const Finding& f : findings) {
        const RecordKind* kind = findRecordKind(f.kind);
        out += QStringLiteral("%1: %2: %3").arg(kind ? game.title(*kind, f.number) : f.kind, f.code, f.message);
        if (!f.fix.isEmpty())
            out += QStringLiteral(" (fix: %1)").arg(f.fix);
        out += QLatin1Char('\n');
    }
    return out;
}

QJsonArray findingsJson(const QList<Finding>& findings)
{
    QJsonArray out;
    for (const Finding& f : findings)
        out.append(QJsonObject{{QStringLiteral("code"), f.code},
                               {QStringLiteral("kind"), f.kind},
                               {QStringLiteral("number"), f.number},
                               {QStringLiteral("message"), f.message},
                               {QStringLiteral("fix"), f.fix.isEmpty() ? QJsonValue() : QJsonValue(f.fix)}});
    return out;
}

} // namespace orvanel
