/*
 * Runs the game checks over a GameFiles through one CheckedGame, which holds the race tables read
 * at construction and collects each Finding as a check adds it. checkGame runs the check groups in
 * a fixed order, so findings come out in that order. Each finding takes its severity and meaning
 * from the codeFacts table by its code. Some findings carry edits or word patches that the fix
 * writer applies. The findings can then be rendered as text, JSON or HTML, grouped by severity by
 * a stable sort. targetsGoneWithRace reuses the mission-target finding for ships left aiming at a
 * race about to be removed.
 */
#include "game/Checks.h"

#include "data/Records.h"
#include "data/Text.h"
#include "game/Ships.h"

#include <QHash>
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
    // At most 11 header and hull-list records are read. A race past the end of either file keeps
    // the value-initialised false or empty entry. For example, a GEN.HST with 8 records leaves
    // races 9 to 11 inactive, so checkOwner flags anything they own.
    explicit CheckedGame(const GameFiles& g) : game(g)
    {
        for (qint64 r = 1; r <= qMin<qint64>(11, game.count<GameHeader>()); ++r)
            active[static_cast<std::size_t>(r)] = game.decoded<GameHeader>(r).RaceActive == 1;
        for (qint64 r = 1; r <= qMin<qint64>(11, game.count<RaceHullRecord>()); ++r)
            hullLists[static_cast<std::size_t>(r)] = game.decoded<RaceHullRecord>(r);
    }

    // Held by reference, so a CheckedGame must not outlive the GameFiles it was built from.
    const GameFiles& game;
    // Filled in the order the checks call add. A reference that add returns is only good until the
    // next add, since appending to a QList may reallocate it.
    QList<Finding> findings;
    std::array<bool, 12> active{};               // races 1 to 11; a race GEN.HST lacks takes no part
    std::array<RaceHullRecord, 12> hullLists{};  // a list TRUEHULL.DAT lacks is empty

    // Hull numbers 1 to this count are the ones a ship may name.
    qint64 hullCount() const { return game.count<HullRecord>(); }
    // A number outside 1 to 11 never takes part, and neither does an index-0 entry.
    bool raceTakesPart(qint64 race) const { return race >= 1 && race <= 11 && active[static_cast<std::size_t>(race)]; }
    // "race 3 (The Kethri)": a race by its number and its short name in
    // RACE.NM, as the editor shows it; the number alone without the file.
    QString race(qint64 r) const
    {
        const QByteArray& names = game.bytes(HostFile::RaceNm);
        // Falls back to the bare number when the race is out of range or RACE.NM is shorter than
        // RaceNames::MinimumFileSize.
        if (r < 1 || r > 11 || names.size() < RaceNames::MinimumFileSize)
            return QStringLiteral("race %1").arg(r);
        const char* at = names.constData() + RaceNames::shortNamePosition(r);
        // textLength stops within ShortNameSize bytes. A name that trims to nothing also falls
        // back to the bare number.
        const QString name = textFromBytes(at, textLength(at, RaceNames::ShortNameSize)).trimmed();
        return name.isEmpty() ? QStringLiteral("race %1").arg(r) : QStringLiteral("race %1 (%2)").arg(r).arg(name);
    }
    // A race outside 1 to 11 reads as an empty slot. The slot is not range-checked here, so every
    // caller keeps it within 1 to 20.
    qint16 raceHull(qint64 race, int slot) const
    {
        if (race < 1 || race > 11)
            return 0;
        return hullLists[static_cast<std::size_t>(race)].Slot[static_cast<std::size_t>(slot)];
    }
    // Looks up the severity and meaning by code and stores the finding. The returned reference
    // lets the caller attach patches at once, before any further add.
    Finding& add(const char* code, const char* kind, qint64 n, const QString& message,
                 const QString& fix = QString(), const QList<Edit>& edits = {})
    {
        const QString name = QString::fromLatin1(code);
        findings << Finding{name, QString::fromLatin1(kind), n, message, fix, edits, {}, checkSeverity(name), checkMeaning(name)};
        return findings.last();
    }
};

// One row of the code table. The code is the key that findings carry and that factsOf matches
// against.
struct CodeFacts {
    const char* code;
    Severity severity;
    const char* meaning;
};

// Every code in the order the checks run, with its severity and meaning.
const std::array<CodeFacts, 24>& codeFacts()
{
    // Built once on first use. checkCodes lists the codes in this order.
    static const std::array<CodeFacts, 24> facts{{
        {"ship-position-mismatch", Severity::Warning,
         "SHIPXY.HST places the ship elsewhere than SHIP.HST does, so programs that read one file show it where the other does not."},
        {"ship-position-owner-mismatch", Severity::Warning,
         "SHIPXY.HST names another owner than SHIP.HST, so programs that take the owner from the position record give the ship to the wrong race."},
        {"ship-fuel-over-tank", Severity::Warning,
         "The ship holds more fuel than its hull's tank, which no move of the game can bring about."},
        {"ship-cargo-over-hold", Severity::Warning,
         "The ship carries more cargo than its hull's hold, which no move of the game can bring about."},
        {"starbase-owner-mismatch", Severity::Warning,
         "A starbase belongs to the owner of its planet; one owned by another race is a state the game cannot reach."},
        {"starbase-on-unowned-planet", Severity::Warning,
         "A starbase belongs to the owner of its planet; over a planet nobody owns it has no one to serve."},
        {"inactive-race-assets", Severity::Warning,
         "The object belongs to a race the game header marks as not taking part, whose turns nobody plays."},
        {"hull-out-of-table", Severity::Error,
         "The ship's hull number finds no hull in HULLSPEC.DAT, so its tank, hold and weapons cannot be looked up."},
        {"race-hull-gap", Severity::Note,
         "Build orders and stored hulls are numbered by slot, so an empty slot amid filled ones is a hull the race cannot build."},
        {"build-slot-empty", Severity::Error,
         "The build order names a slot of the race's hull list that holds no hull, so there is nothing to build."},
        {"marker-without-record", Severity::Warning,
         "A jump gate or asteroid marker takes its data from its record in JUMPGATE.HST or ASTEROID.HST; without one it has none."},
        {"friendly-code-characters", Severity::Error,
         "The friendly code holds a character outside those hosts take in friendly codes."},
        {"value-out-of-table", Severity::Error,
         "The value names no entry of its table (a race, part, species, government or mission), so there is nothing to look it up in."},
        {"mission-target-gone", Severity::Warning,
         "The ship is to tow or intercept a ship that does not exist or is itself, an order that cannot be carried out."},
        {"transfer-to-nothing", Severity::Warning,
         "A transfer to another ship that carries no cargo is known to raise false cheat alarms; one to an empty slot has no ship to receive it."},
        {"build-order-tail", Severity::Warning,
         "The last word of a build order destroys as many of the starbase's fighters as it says once the ship is built."},
        {"build-order-incomplete", Severity::Warning,
         "A build order gives an engine, beams and torpedoes as type and count together; a type without a count, a count without a type or an order without a hull is no ship that can be built."},
        {"hull-storage-in-empty-slot", Severity::Note,
         "Stored hulls are counted by slot of the owner's hull list; those of an empty slot are no hull the race can use or be shown."},
        {"starbase-value-range", Severity::Warning,
         "The starbase holds more than the game allows (defense 200, damage 100, tech levels 1 to 10, fighters 60), which no move of the game can bring about."},
        {"planet-tax-range", Severity::Warning,
         "Tax rates run from 0 to 100%; a rate outside that takes a negative share or more than all of the planet's income."},
        {"planet-happiness-range", Severity::Warning,
         "Happiness runs from -300 to 100; a value outside that is a state the game cannot reach."},
        {"planet-duplicate-position", Severity::Warning,
         "Two planets at one point of the map: a ship there orbits both and one planet hides the other on the map."},
        {"ship-at-origin", Severity::Note,
         "An owned ship at (0, 0), off the map: often a ship whose position was never set or was cleared by mistake."},
        {"planet-positions-mismatch", Severity::Warning,
         "XYPLAN.HST and XYPLAN.DAT place the planet differently, so programs that read one file show it where the others do not."},
    }};
    return facts;
}

// A linear search of the table. An unknown code gives nullptr, and checkSeverity and checkMeaning
// then fall back to Warning and an empty meaning.
const CodeFacts* factsOf(const QString& code)
{
    for (const CodeFacts& f : codeFacts())
        if (code == QLatin1String(f.code))
            return &f;
    return nullptr;
}

// The positions in R's table of the fields called `names`, looked up once.
template <class R>
QList<int> fieldIndices(std::initializer_list<const char*> names)
{
    // One index per name, in the order given. The callers keep the result in a static local, so
    // the lookup runs once per field list.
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
    // For each listed field, withField hands the lambda the field's value with its own type. The
    // test is only compiled for integral values, since accepts and the range are numeric. For
    // example, 14 in a field whose range runs 0 to 11 gives "Owner 14 is outside its table (0 to
    // 11)".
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
    // The field is dereferenced unchecked, so `name` must be a field of R's table.
    return fieldTable<R>().field(QString::fromLatin1(name))->offset;
}

// The word at `offset` of record n of kind R, read without decoding the record.
template <class R>
qint16 wordOf(const GameFiles& game, qint64 n, int offset)
{
    // Reads one word straight from the file's bytes at the record's position plus the offset, with
    // no decoding of the whole record.
    return getWord(game.bytes(R::File), static_cast<int>(R::position(n) + offset));
}

// The characters hosts take in a friendly code.
constexpr int LowestCodeCharacter = 32;
// Both bounds are inclusive: bytes 32 to 122 pass.
constexpr int HighestCodeCharacter = 122;

// The friendly code of record n of kind R, when it holds a byte hosts do
// not take in one. The editor stores such a code as given, so that games
// holding one load and edit; the finding names the bytes by number, as they
// may be no printable character at all.
template <class R>
void checkFriendlyCode(CheckedGame& g, const char* kind, qint64 n)
{
    // Static per template instance, so each record kind looks up its FCode field once.
    static const FieldSpec& code = *fieldTable<R>().field(u"FCode");
    // The stored bytes are read from the file rather than the decoded text, so each byte is tested
    // as it stands.
    const auto* bytes = reinterpret_cast<const uchar*>(g.game.bytes(R::File).constData() + R::position(n) + code.offset);
    // The common case is a code whose bytes all fall in range: no finding and no message built.
    if (std::all_of(bytes, bytes + code.width, [](int c) { return c >= LowestCodeCharacter && c <= HighestCodeCharacter; }))
        return;
    QStringList bad;
    // Each bad byte is named with its 1-based position. Bytes 200, 'b', 0 give "byte 200
    // (character 1), byte 0 (character 3)" once joined with ", byte ".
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
    // For example, 15 and 20 are known, 17, -1 and 1000 are not.
    return (mission >= 0 && mission <= 15) || (mission >= 20 && mission <= 999);
}

void checkOwner(CheckedGame& g, const char* kind, qint64 n, qint16 owner)
{
    // Only owners 1 to 11 are tested here. Owner 0 passes, and numbers outside that range are left
    // to checkNamed's value-out-of-table finding.
    if (owner >= 1 && owner <= 11 && !g.raceTakesPart(owner))
        g.add("inactive-race-assets", kind, n, QStringLiteral("owned by %1, which does not take part").arg(g.race(owner)));
}

// Colonist values matter on an owned planet, native happiness where natives
// live and their tax where an owner collects it.
void checkPlanetRanges(CheckedGame& g, qint64 n, const PlanetRecord& p)
{
    constexpr int LowestTax = 0, HighestTax = 100, LowestHappiness = -300, HighestHappiness = 100;
    // An owner of 1 or more means colonists. A nonzero species means natives live there.
    const bool colonists = p.Owner >= 1;
    const bool natives = p.Species != 0;
    QStringList taxes;
    QList<Edit> edits;
    // Records an out-of-range rate with an edit that clamps it to the nearer bound: -5 becomes 0
    // and 130 becomes 100.
    auto tax = [&](const char* field, const char* label, qint16 value) {
        if (value >= LowestTax && value <= HighestTax)
            return;
        const qint16 nearest = static_cast<qint16>(value < LowestTax ? LowestTax : HighestTax);
        taxes << QStringLiteral("%1 %2").arg(QLatin1String(label)).arg(value);
        edits << Edit{QStringLiteral("planets"), n, QString::fromLatin1(field), nearest};
    };
    if (colonists)
        tax("ColonistTaxes", "colonist tax", p.ColonistTaxes);
    // Native tax is only tested where an owner collects it, that is, on an owned planet with
    // natives. Taxes of unowned planets are never tested.
    if (colonists && natives)
        tax("NativeTaxes", "native tax", p.NativeTaxes);
    if (!taxes.isEmpty()) {
        // The fix text is built from the edits themselves, so it names the same clamped values,
        // e.g. "ColonistTaxes takes 100, NativeTaxes takes 0". Both taxes share one finding.
        QStringList fixes;
        for (const Edit& e : std::as_const(edits))
            fixes << QStringLiteral("%1 takes %2").arg(e.field).arg(e.value.toInteger());
        g.add("planet-tax-range", "planets", n,
              QStringLiteral("%1 outside %2 to %3").arg(taxes.join(QStringLiteral(", "))).arg(LowestTax).arg(HighestTax),
              fixes.join(QStringLiteral(", ")), edits);
    }
    // Happiness out of range gets a finding but no edit. Colonist and native values share one
    // finding.
    QStringList happiness;
    if (colonists && (p.ColonistHappiness < LowestHappiness || p.ColonistHappiness > HighestHappiness))
        happiness << QStringLiteral("colonist happiness %1").arg(p.ColonistHappiness);
    if (natives && (p.NativeHappiness < LowestHappiness || p.NativeHappiness > HighestHappiness))
        happiness << QStringLiteral("native happiness %1").arg(p.NativeHappiness);
    if (!happiness.isEmpty())
        g.add("planet-happiness-range", "planets", n,
              QStringLiteral("%1 outside %2 to %3").arg(happiness.join(QStringLiteral(", "))).arg(LowestHappiness).arg(HighestHappiness));
}

// Planets share no point of the map: each later planet at a point already
// taken is named, with the first one there.
void checkDuplicatePositions(CheckedGame& g)
{
    const qint64 count = g.game.count<PlanetPositionRecord>();
    static const int xAt = offsetOf<PlanetPositionRecord>("X");
    static const int yAt = offsetOf<PlanetPositionRecord>("Y");
    // Maps each packed point to the first planet found there.
    QHash<quint32, qint64> taken;
    taken.reserve(count);
    for (qint64 n = 1; n <= count; ++n) {
        const qint16 x = wordOf<PlanetPositionRecord>(g.game, n, xAt);
        const qint16 y = wordOf<PlanetPositionRecord>(g.game, n, yAt);
        // Each coordinate is cast to quint16 before packing, so a negative x or y cannot
        // sign-extend over the other. For example, (-1, 5) packs to 0xFFFF0005.
        const quint32 point = (quint32(quint16(x)) << 16) | quint16(y);
        // Three planets at one point give two findings, both naming the first planet.
        const auto at = taken.constFind(point);
        if (at == taken.constEnd())
            taken.insert(point, n);
        else
            g.add("planet-duplicate-position", "planets", n,
                  QStringLiteral("the planet is at (%1, %2), as planet %3 is").arg(x).arg(y).arg(*at));
    }
}

// Collects every out-of-range value into one finding, with no fix. Defense, damage and fighters
// are tested only against their upper bounds, tech levels against both.
void checkStarbaseRanges(CheckedGame& g, qint64 n, const StarbaseRecord& b)
{
    QStringList over;
    if (b.Defense > 200)
        over << QStringLiteral("defense %1 is above 200").arg(b.Defense);
    if (b.Damage > 100)
        over << QStringLiteral("damage %1 is above 100").arg(b.Damage);
    const std::array<std::pair<const char*, qint16>, 4> techs{{{"engine", b.EngineTech},
                                                               {"hull", b.HullTech},
                                                               {"beam", b.BeamTech},
                                                               {"torpedo", b.TorpTech}}};
    for (const auto& [name, level] : techs)
        if (level < 1 || level > 10)
            over << QStringLiteral("%1 tech %2 is outside 1 to 10").arg(QLatin1String(name)).arg(level);
    if (b.Fighters > 60)
        over << QStringLiteral("fighters %1 are above 60").arg(b.Fighters);
    if (!over.isEmpty())
        g.add("starbase-value-range", "starbases", n, over.join(QStringLiteral(", ")));
}

// The build order: the hull slot, then six words the editor writes back as
// read (engine type, beam type, beam count, torpedo type, torpedo count
// and a last word that destroys that many of the base's fighters).
constexpr int BuildOrderAt = 144;
constexpr int BuildOrderTailAt = 154;

void checkBuildOrder(CheckedGame& g, qint64 n, const StarbaseRecord& b)
{
    std::array<qint16, 6> words{};
    // Reads the words at offsets 144, 146, 148, 150, 152 and 154.
    for (int k = 0; k < 6; ++k)
        words[static_cast<std::size_t>(k)] = wordOf<StarbaseRecord>(g.game, n, BuildOrderAt + 2 * k);
    const auto [engine, beamType, beams, torpType, torps, tail] = words;
    // With no hull, any nonzero word is reported. The return keeps the checks that need a hull,
    // including the tail check, from running.
    if (b.BuildHull <= 0) {
        if (std::any_of(words.begin(), words.end(), [](qint16 w) { return w != 0; }))
            g.add("build-order-incomplete", "starbases", n,
                  QStringLiteral("the build order names no hull but holds %1, %2, %3, %4, %5, %6")
                      .arg(engine).arg(beamType).arg(beams).arg(torpType).arg(torps).arg(tail));
        return;
    }
    QStringList gaps;
    if (engine == 0)
        gaps << QStringLiteral("no engine type");
    // Comparing the two zero-tests with != flags a type without a count or a count without a type.
    // 3 with 0 beams is flagged; 0 with 0 is not.
    if ((beamType == 0) != (beams == 0))
        gaps << QStringLiteral("beam type %1 with %2 beams").arg(beamType).arg(beams);
    if ((torpType == 0) != (torps == 0))
        gaps << QStringLiteral("torpedo type %1 with %2 launchers").arg(torpType).arg(torps);
    if (!gaps.isEmpty())
        g.add("build-order-incomplete", "starbases", n,
              QStringLiteral("the build order of slot %1 has %2").arg(b.BuildHull).arg(gaps.join(QStringLiteral(", "))));
    // The fix is a raw word patch of 0 at offset 154 of record n, attached through the reference
    // add returns.
    if (tail != 0)
        g.add("build-order-tail", "starbases", n,
              QStringLiteral("the last word of the build order is %1, not 0").arg(tail),
              QStringLiteral("the last word of the build order takes 0"))
            .patches << WordPatch{QStringLiteral("starbases"), n, BuildOrderTailAt, 0};
}

void checkPlanetsAndStarbases(CheckedGame& g)
{
    const GameFiles& game = g.game;
    const qint64 planets = game.count<PlanetRecord>();
    // Indexed by planet number, with index 0 unused. Starbase n is compared with planet n below.
    QList<qint16> planetOwners(planets + 1, 0);
    static const QList<int> named = fieldIndices<PlanetRecord>({"Owner", "Government", "Species"});
    static const QList<int> baseNamed = fieldIndices<StarbaseRecord>({"Owner"});
    for (qint64 n = 1; n <= planets; ++n) {
        const PlanetRecord p = game.decoded<PlanetRecord>(n);
        planetOwners[n] = p.Owner;
        checkOwner(g, "planets", n, p.Owner);
        checkNamed(g, "planets", n, p, named);
        // Friendly codes are only tested on owned planets. Ships test every owned ship's code.
        if (p.Owner >= 1)
            checkFriendlyCode<PlanetRecord>(g, "planets", n);
        checkPlanetRanges(g, n, p);
    }
    // Runs after the planet loop and reads the position records independently of it.
    checkDuplicatePositions(g);
    const qint64 starbases = game.count<StarbaseRecord>();
    for (qint64 n = 1; n <= starbases; ++n) {
        const StarbaseRecord b = game.decoded<StarbaseRecord>(n);
        // A base owned by nobody is an empty slot: none of the starbase checks run on it.
        if (b.Owner == 0)
            continue;
        checkOwner(g, "starbases", n, b.Owner);
        checkNamed(g, "starbases", n, b, baseNamed);
        // A starbase numbered past the last planet counts as standing over an unowned planet.
        const qint16 planetOwner = n <= planets ? planetOwners.at(n) : qint16(0);
        // Only the owner mismatch carries a fix: the base takes the planet's owner. The unowned
        // case below has none.
        if (b.Owner > 0 && planetOwner > 0 && planetOwner != b.Owner)
            g.add("starbase-owner-mismatch", "starbases", n,
                  QStringLiteral("the starbase is owned by %1, its planet by %2").arg(g.race(b.Owner), g.race(planetOwner)),
                  QStringLiteral("the starbase takes its planet's owner, %1").arg(g.race(planetOwner)),
                  {Edit{QStringLiteral("starbases"), n, QStringLiteral("Owner"), planetOwner}});
        if (b.Owner > 0 && planetOwner <= 0)
            g.add("starbase-on-unowned-planet", "starbases", n,
                  QStringLiteral("the starbase is owned by %1, its planet by nobody").arg(g.race(b.Owner)));
        checkStarbaseRanges(g, n, b);
        checkBuildOrder(g, n, b);
        // Without the race's hull list there is no slot to measure against.
        if (b.Owner >= 1 && b.Owner <= 11 && b.Owner <= game.count<RaceHullRecord>()) {
            QStringList stored;
            // Every nonzero stored count in slots 1 to 20 whose slot is empty in the owner's list
            // is collected into one finding, with "is" or "are" chosen by how many slots there
            // are.
            for (int s = 1; s <= 20; ++s)
                if (b.HullStorage[static_cast<std::size_t>(s)] != 0 && g.raceHull(b.Owner, s) == 0)
                    stored << QString::number(s);
            if (!stored.isEmpty())
                g.add("hull-storage-in-empty-slot", "starbases", n,
                      QStringLiteral("hulls are stored in slot %1 of the hull list of %2, which %3 empty")
                          .arg(stored.join(QStringLiteral(", ")))
                          .arg(g.race(b.Owner))
                          .arg(stored.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        }
        if (b.Owner >= 1 && b.Owner <= 11 && b.BuildHull != 0) {
            // A slot outside 1 to 20, negative ones included, is reported on its own, so raceHull
            // is only asked for slots 1 to 20. A base can get this finding as well as
            // build-order-incomplete.
            if (b.BuildHull < 1 || b.BuildHull > 20)
                g.add("build-slot-empty", "starbases", n,
                      QStringLiteral("builds from slot %1, outside the hull list (1 to 20)").arg(b.BuildHull));
            else if (g.raceHull(b.Owner, b.BuildHull) == 0)
                g.add("build-slot-empty", "starbases", n,
                      QStringLiteral("builds from slot %1 of the hull list of %2, which is empty").arg(b.BuildHull).arg(g.race(b.Owner)));
        }
    }
}

// A name of blanks or zero bytes (an empty hull record) is no name.
bool isBlankName(const QString& name)
{
    // An empty string counts as blank too, since all_of holds over no characters.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
}

// The transfer to another ship: six cargo words, then the ship.
constexpr int TransferCargoFirst = 8;
constexpr int TransferTarget = 14;

// The fix clears Mission and the target field together, so no half-set order remains.
void addTargetGone(CheckedGame& g, qint64 n, const MissionTarget& t, const QString& why)
{
    g.add("mission-target-gone", "ships", n,
          QStringLiteral("the ship is to %1 ship %2, %3")
              .arg(t.tow ? QStringLiteral("tow") : QStringLiteral("intercept"))
              .arg(t.ship)
              .arg(why),
          QStringLiteral("Mission takes 0 and %1 takes 0").arg(t.field),
          {Edit{QStringLiteral("ships"), n, QStringLiteral("Mission"), 0}, Edit{QStringLiteral("ships"), n, t.field, 0}});
}

template <class IsShip>
void checkOrders(CheckedGame& g, qint64 n, const ShipRecord& s, const IsShip& isShip)
{
    // A target equal to the ship's own number is reported as "itself"; otherwise a target isShip
    // rejects is reported as "which is no ship".
    if (const auto t = missionTarget(s); t && (t->ship == n || !isShip(t->ship)))
        addTargetGone(g, n, *t, t->ship == n ? QStringLiteral("itself") : QStringLiteral("which is no ship"));
    // A target of 0 means no transfer is set.
    const qint16 target = s.WordBlock75[TransferTarget];
    if (target == 0)
        return;
    // Tests indices 8 to 13; the end iterator at 14 is excluded.
    const bool empty = std::all_of(s.WordBlock75.begin() + TransferCargoFirst, s.WordBlock75.begin() + TransferTarget,
                                   [](qint16 w) { return w == 0; });
    // Edits name an array element as "WordBlock75(14)".
    const QString field = QStringLiteral("WordBlock75(%1)").arg(TransferTarget);
    // An empty transfer is flagged with a fix clearing the target, whether or not the target
    // exists. A transfer with cargo is flagged only when its target is no ship, and without a fix.
    if (empty)
        g.add("transfer-to-nothing", "ships", n,
              QStringLiteral("the ship transfers nothing to ship %1").arg(target),
              QStringLiteral("%1 takes 0").arg(field), {Edit{QStringLiteral("ships"), n, field, 0}});
    else if (!isShip(target))
        g.add("transfer-to-nothing", "ships", n,
              QStringLiteral("the ship transfers cargo to ship %1, which is no ship").arg(target));
}

void checkShips(CheckedGame& g)
{
    const GameFiles& game = g.game;
    const qint64 ships = game.count<ShipRecord>();
    const qint64 positions = game.count<ShipXYRecord>();
    static const QList<int> named = fieldIndices<ShipRecord>({"Owner", "Engine", "BeamType", "TorpType"});
    // Each hull decoded once, not once per ship.
    QList<std::optional<HullRecord>> hulls(g.hullCount() + 1);
    // Which slots hold a ship, for the orders that name one.
    static const int ownerAt = offsetOf<ShipRecord>("Owner");
    // Built from the raw owner word before the main loop, so a ship can name a target that comes
    // later in the file.
    QList<bool> occupied(ships + 1, false);
    for (qint64 n = 1; n <= ships; ++n)
        occupied[n] = wordOf<ShipRecord>(game, n, ownerAt) >= 1;
    // Numbers outside 1 to the ship count are no ship, which keeps occupied.at in range.
    auto isShip = [&](qint64 slot) { return slot >= 1 && slot <= ships && occupied.at(slot); };
    for (qint64 n = 1; n <= ships; ++n) {
        const ShipRecord s = game.decoded<ShipRecord>(n);
        // A slot owned by nobody is empty, whatever else its record holds.
        if (s.Owner < 1)
            continue;
        checkOrders(g, n, s, isShip);
        if (s.X == 0 && s.Y == 0)
            g.add("ship-at-origin", "ships", n, QStringLiteral("the ship is at (0, 0)"));
        checkOwner(g, "ships", n, s.Owner);
        checkNamed(g, "ships", n, s, named);
        // Mission is tested apart from checkNamed because its valid values have the gap 16 to 19,
        // which one range cannot express.
        if (!knownMission(s.Mission))
            g.add("value-out-of-table", "ships", n,
                  QStringLiteral("Mission %1 is outside its table (0 to 15, 20 to 999)").arg(s.Mission));
        checkFriendlyCode<ShipRecord>(g, "ships", n);
        // The position record is compared only when SHIPXY.HST has a record n.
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
                      QStringLiteral("the ship is owned by %1, its position record names %2")
                          .arg(g.race(s.Owner), g.race(xy.Owner)),
                      QStringLiteral("the position record takes the ship's owner, %1").arg(g.race(s.Owner)),
                      {Edit{QStringLiteral("ship-positions"), n, QStringLiteral("Owner"), s.Owner}});
        }
        // An out-of-range hull skips the tank and hold checks, which would have no hull to read.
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
        // A negative tank is not measured against. The fix cuts the fuel to the tank's size.
        if (s.Neutronium > hull.FuelTank && hull.FuelTank >= 0)
            g.add("ship-fuel-over-tank", "ships", n,
                  QStringLiteral("Neutronium %1 is above the fuel tank of hull %2: %3").arg(s.Neutronium).arg(s.Hull).arg(hull.FuelTank),
                  QStringLiteral("Neutronium is cut to %1").arg(hull.FuelTank),
                  {Edit{QStringLiteral("ships"), n, QStringLiteral("Neutronium"), hull.FuelTank}});
        // The cargo the ship editor checks: everything aboard but fuel and money.
        const qint64 cargo = qint64(s.Tritanium) + s.Duranium + s.Molybdenum + s.Supplies + s.Colonists + s.Ammo;
        // Cargo over the hold is reported without a fix, since no single field would be the one to
        // cut.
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
        // Each number is read from the source that kind.sourceFor picks for it, given the kind's
        // first listed source.
        const MinefieldRecord m = MinefieldRecord::decode(g.game.record(kind.sourceFor(kind.sources.first(), n), n));
        // Owner 0 is an empty minefield slot and is skipped.
        if (m.Owner == 0)
            continue;
        checkOwner(g, "minefields", n, m.Owner);
        checkNamed(g, "minefields", n, m, named);
    }
}

void checkRaceHulls(CheckedGame& g)
{
    // Only races with a hull list in TRUEHULL.DAT, at most 11, are checked.
    const qint64 races = qMin<qint64>(11, g.game.count<RaceHullRecord>());
    for (qint64 r = 1; r <= races; ++r) {
        // Finds the last filled slot, then reports only the first empty slot before it. With slots
        // 1, 2 and 5 filled, it reports slot 3 and not slot 4. A list with no filled slot gives no
        // finding.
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
    // Marker numbers named by some jump gate or asteroid record. A marker of a type needs a record
    // of that kind naming its own number.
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
        // The marker's number is cast to qint16 to match the words stored in the gate and asteroid
        // records.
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
    // Only whole records count, at most 500 per file. For example, a file of Size × 3 + 2 bytes
    // holds 3.
    const qint64 inHst = qMin<qint64>(500, hst.size() / Size), inDat = qMin<qint64>(500, dat.size() / Size);
    auto place = [](const QByteArray& bytes, qint64 n) {
        const int at = static_cast<int>(PlanetPositionRecord::position(n));
        return QStringLiteral("(%1, %2)").arg(getWord(bytes, at)).arg(getWord(bytes, at + 2));
    };
    // Runs to the longer file. Past the shorter one's end its text is empty, which picks the
    // message naming the file that lacks the record.
    for (qint64 n = 1; n <= qMax(inHst, inDat); ++n) {
        const QString inH = n <= inHst ? place(hst, n) : QString(), inD = n <= inDat ? place(dat, n) : QString();
        // Compared as formatted "(x, y)" text, so equal coordinates match.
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

// The host files listed for callers as the ones the checks go with.
QList<HostFile> checkedFiles()
{
    return {HostFile::GenHst,   HostFile::PData,    HostFile::BData, HostFile::Ship,
            HostFile::ShipXY,   HostFile::HullSpec, HostFile::TrueHull, HostFile::Mines,
            HostFile::Ufo,      HostFile::JumpGate, HostFile::Asteroid, HostFile::PlanetNm,
            HostFile::ExtMines, HostFile::XYPlan,
            HostFile::XYPlanDat, HostFile::RaceNm};
}

// Every code, in the table's order.
QStringList checkCodes()
{
    QStringList codes;
    for (const CodeFacts& f : codeFacts())
        codes << QString::fromLatin1(f.code);
    return codes;
}

Severity checkSeverity(const QString& code)
{
    const CodeFacts* f = factsOf(code);
    // An unknown code is treated as a Warning.
    return f ? f->severity : Severity::Warning;
}

QString checkMeaning(const QString& code)
{
    const CodeFacts* f = factsOf(code);
    // An unknown code has an empty meaning.
    return f ? QString::fromUtf8(f->meaning) : QString();
}

// Finds ships of other races whose tow or intercept target is a ship of `race`. Owners are read
// raw first. Ships of `race` itself and empty slots are passed over, and so is a ship aiming at
// itself. Each hit gets the same clearing fix as mission-target-gone.
QList<Finding> targetsGoneWithRace(const GameFiles& game, int race)
{
    CheckedGame g(game);
    const qint64 ships = game.count<ShipRecord>();
    static const int ownerAt = offsetOf<ShipRecord>("Owner");
    QList<qint16> owners(ships + 1, 0);
    for (qint64 n = 1; n <= ships; ++n)
        owners[n] = wordOf<ShipRecord>(game, n, ownerAt);
    for (qint64 n = 1; n <= ships; ++n) {
        // Skips empty slots and ships of the race being removed.
        if (owners.at(n) < 1 || owners.at(n) == race)
            continue;
        const ShipRecord s = game.decoded<ShipRecord>(n);
        const auto t = missionTarget(s);
        if (t && t->ship != n && t->ship >= 1 && t->ship <= ships && owners.at(t->ship) == race)
            addTargetGone(g, n, *t, QStringLiteral("which the removal of race %1 leaves empty").arg(race));
    }
    return g.findings;
}

QString severityName(Severity severity)
{
    // Note falls out of the switch to the final return, so every path returns a name.
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        break;
    }
    return QStringLiteral("note");
}

// Matches the exact names severityName gives. With no match, *severity is left untouched and false
// is returned.
bool severityFromName(const QString& name, Severity* severity)
{
    for (const Severity s : {Severity::Error, Severity::Warning, Severity::Note}) {
        if (name == severityName(s)) {
            *severity = s;
            return true;
        }
    }
    return false;
}

// Orders by the Severity enum's values. The sort is stable, so findings of one severity keep the
// order the checks produced them in.
QList<Finding> bySeverity(const QList<Finding>& findings)
{
    QList<Finding> sorted = findings;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return sorted;
}

// Each group adds to the same CheckedGame, so the findings come out grouped by check in this
// order.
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

namespace {

// The trailing colon is part of the heading; findingsHtml removes it with chopped(1).
QString severityHeading(Severity severity, qsizetype count)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("Errors (%1):").arg(count);
    case Severity::Warning:
        return QStringLiteral("Warnings (%1):").arg(count);
    case Severity::Note:
        break;
    }
    return QStringLiteral("Notes (%1):").arg(count);
}

qsizetype countOf(const QList<Finding>& findings, Severity severity)
{
    return std::count_if(findings.begin(), findings.end(), [severity](const Finding& f) { return f.severity == severity; });
}

QString objectName(const GameFiles& game, const Finding& f)
{
    const RecordKind* kind = findRecordKind(f.kind);
    // A kind findRecordKind does not know is shown as "kind number".
    return kind ? game.title(*kind, f.number) : QStringLiteral("%1 %2").arg(f.kind).arg(f.number);
}

} // namespace

// Relies on the sort grouping each severity, so a heading with its count is written once before
// the first finding of each group. A line reads "object: code: message", with " (fix: ...)" added
// when there is a fix.
QString findingsText(const GameFiles& game, const QList<Finding>& findings)
{
    QString out;
    const QList<Finding> sorted = bySeverity(findings);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const Finding& f = sorted.at(i);
        if (i == 0 || sorted.at(i - 1).severity != f.severity)
            out += severityHeading(f.severity, countOf(sorted, f.severity)) + QLatin1Char('\n');
        out += QStringLiteral("%1: %2: %3").arg(objectName(game, f), f.code, f.message);
        if (!f.fix.isEmpty())
            out += QStringLiteral(" (fix: %1)").arg(f.fix);
        out += QLatin1Char('\n');
    }
    return out;
}

// Keeps the findings in the order given, unsorted. An empty fix becomes JSON null.
QJsonArray findingsJson(const QList<Finding>& findings)
{
    QJsonArray out;
    for (const Finding& f : findings)
        out.append(QJsonObject{{QStringLiteral("code"), f.code},
                               {QStringLiteral("kind"), f.kind},
                               {QStringLiteral("number"), f.number},
                               {QStringLiteral("severity"), severityName(f.severity)},
                               {QStringLiteral("meaning"), f.meaning},
                               {QStringLiteral("message"), f.message},
                               {QStringLiteral("fix"), f.fix.isEmpty() ? QJsonValue() : QJsonValue(f.fix)}});
    return out;
}

QString findingsHtml(const GameFiles& game, const QList<Finding>& findings, const QString& when)
{
    auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    // The game directory and `when` are HTML-escaped before they go into the title and first
    // paragraph.
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Check of %1</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { border: 1px solid #999; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }\n"
        "th { background: #eee; }\n"
        ".error { color: #a00; } .warning { color: #850; } .note { color: #036; }\n"
        "</style>\n</head>\n<body>\n<h1>Check of %1</h1>\n<p>Checked %2: ")
                      .arg(esc(game.dir()), esc(when));
    // With no findings the page ends after "nothing found.".
    if (findings.isEmpty())
        return out + QStringLiteral("nothing found.</p>\n</body>\n</html>\n");
    QStringList counts;
    // All three severities are counted, zeros included, e.g. "2 error, 0 warning, 1 note".
    for (const Severity s : {Severity::Error, Severity::Warning, Severity::Note})
        counts << QStringLiteral("%1 %2").arg(countOf(findings, s)).arg(severityName(s));
    out += esc(counts.join(QStringLiteral(", "))) + QStringLiteral(".</p>\n");
    const QList<Finding> sorted = bySeverity(findings);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const Finding& f = sorted.at(i);
        // A new table starts at each change of severity, closing the one before. The class set
        // from severityName picks the heading's colour rule.
        if (i == 0 || sorted.at(i - 1).severity != f.severity) {
            if (i > 0)
                out += QStringLiteral("</table>\n");
            out += QStringLiteral("<h2 class=\"%1\">%2</h2>\n<table>\n<tr><th>Object</th><th>Code</th><th>Problem</th>"
                                  "<th>Meaning</th><th>Fix</th></tr>\n")
                       .arg(severityName(f.severity), esc(severityHeading(f.severity, countOf(sorted, f.severity)).chopped(1)));
        }
        out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                   .arg(esc(objectName(game, f)), esc(f.code), esc(f.message), esc(f.meaning),
                        f.fix.isEmpty() ? QStringLiteral("none") : esc(f.fix));
    }
    // Closes the last severity's table; with findings present at least one table is open here.
    return out + QStringLiteral("</table>\n</body>\n</html>\n");
}

} // namespace orvanel
