// Byte preservation: every operation that writes game files, driven with
// random valid edits on seeded sample games. After each edit every file is
// compared with an expectation built here from the record layouts (offsets
// and widths written out below, not taken from the record codecs): exactly
// the edited fields of the edited records differ, nothing else, and no file
// changes length.

#include "data/PlanData.h"
#include "data/Records.h"
#include "game/HullLists.h"
#include "game/Markers.h"
#include "game/Minefields.h"
#include "game/Planets.h"
#include "game/RaceOperations.h"
#include "game/Ships.h"
#include "game/Storms.h"
#include "support/GameFixture.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <random>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

// ---- The record layouts, as the game's files hold them ---------------------

namespace pdata {  // PDATA.HST: a word, then 500 planets of 85 bytes
// Record n counts from 1, and the two-byte leading word comes before record 1. For example, planet
// 1 starts at byte 2 and planet 500 at 2 + 85 × 499 = 42417. The cast to qint64 comes before the
// multiply.
qint64 at(int n) { return 2 + 85 * qint64(n - 1); }
// These are byte offsets inside one planet record, and each field is a little-endian word. The Box
// table below gives the widths of the boxed fields.
constexpr int Owner = 0, FCode = 4, Government = 73, Species = 79, Climate = 81;
// PlanText(3)..(25): offset and width of the field behind each box.
constexpr int Box[26][2] = {
    {0, 0}, {0, 0}, {0, 0},
    {37, 4}, {33, 4}, {7, 2}, {9, 2}, {11, 2},       // money, supply, mines, factories, defense
    {13, 4}, {17, 4}, {21, 4}, {25, 4},               // surface neut, trit, durm, moly
    {41, 4}, {45, 4}, {49, 4}, {53, 4},               // ground neut, trit, durm, moly
    {57, 2}, {59, 2}, {61, 2}, {63, 2},               // mining rates
    {75, 4}, {67, 2}, {71, 2},                        // natives: population, taxes, happiness
    {29, 4}, {65, 2}, {69, 2},                        // colonists: population, taxes, happiness
};
} // namespace pdata

namespace bdata {  // BDATA.HST: a word, then 500 starbases of 156 bytes
// Base n starts at 2 + 156 × (n − 1), so base 3 starts at byte 314.
qint64 at(int n) { return 2 + 156 * qint64(n - 1); }
// These are word offsets inside one base record. Owner and BuildHull are the ones compared against
// zero by the planet and final-battle expectations.
constexpr int Owner = 2, FixAction = 138, Mission = 140, BuildHull = 142;
// BaseText(0)..(7): defense, fighters, damage, the four tech levels, ship #.
constexpr int Box[8] = {4, 134, 6, 8, 10, 12, 14, 136};
// The stores are runs of words packed back to back: 9 engine words at 16..33, 20 hull words at
// 34..73, and 10 each of beams (74..93), launchers (94..113) and torpedoes (114..133). The fighter
// box then begins at 134.
constexpr int EngineStore = 16, HullStore = 34, BeamStore = 74, LauncherStore = 94, TorpStore = 114;
} // namespace bdata

namespace ship {  // SHIP.HST: a word, then 500 ships of 107 bytes
// Ship n starts at 2 + 107 × (n − 1).
qint64 at(int n) { return 2 + 107 * qint64(n - 1); }
// The name takes 20 bytes (45..64), and Block75 is 15 words (75..104). Money at 105 closes the
// 107-byte record.
constexpr int Owner = 2, FCode = 4, Warp = 7, WayDX = 9, WayDY = 11, X = 13, Y = 15, Engine = 17,
              Hull = 19, BeamType = 21, BeamCount = 23, FighterBays = 25, TorpType = 27, Ammo = 29,
              Launchers = 31, Mission = 33, Enemy = 35, Word37 = 37, Damage = 39, Word41 = 41,
              Colonists = 43, Name = 45, Neutronium = 65, Tritanium = 67, Duranium = 69,
              Molybdenum = 71, Supplies = 73, Block75 = 75, Money = 105;
} // namespace ship

namespace shipxy {  // SHIPXY.HST: 500 positions of 8 bytes
// There is no header. Each entry holds x at +0 and y at +2, and bytes 4..7 are left to the
// scrambler.
qint64 at(int n) { return 8 * qint64(n - 1); }
} // namespace shipxy

namespace hull {  // HULLSPEC.DAT: 150 hulls of 60 bytes
// Hull h counts from 1 and there is no header. The HULLSPEC file is only read here, never edited,
// so the expected copy stays equal to the disk.
qint64 at(int h) { return 60 * qint64(h - 1); }
// These are the hull words that hullField reads to size a refit and the ship's fuel and cargo.
constexpr int FuelTank = 40, Word42 = 42, Cargo = 50, FighterBays = 52, Launchers = 54, Beams = 56;
} // namespace hull

namespace mines {  // MINES.HST: minefields of 12 bytes
// Minefield n starts at 12 × (n − 1), with no header.
qint64 at(int n) { return 12 * qint64(n - 1); }
constexpr int X = 0, Y = 2, Owner = 4, Units = 6, Type = 10;
} // namespace mines

namespace grey {  // GREY.HST: 1000 bytes, then 50 storms of 16 bytes
// The storm records follow a 1000-byte header, so storm 50 starts at 1000 + 16 × 49 = 1784.
qint64 at(int n) { return 1000 + 16 * qint64(n - 1); }
constexpr int X = 0, Y = 2, Radius = 4, Voltage = 6, Heading = 8;
} // namespace grey

namespace ufo {  // UFO.HST: 100 markers of 78 bytes
qint64 at(int n) { return 78 * qint64(n - 1); }
// Info1 and Info2 are 20-byte text fields (22..41 and 42..61). Type selects whether a gate or
// asteroid record is linked to the marker.
constexpr int Info1 = 22, Info2 = 42, X = 62, Y = 64, Warp = 66, Heading = 68, Type = 76;
} // namespace ufo

namespace gate {  // JUMPGATE.HST: records of 14 bytes
// Gate records are not indexed by marker number. Marker holds the UFO record number they belong
// to, and marker() scans the file for it.
constexpr int Size = 14, GateId = 0, Owner = 2, X = 4, Y = 6, Damage = 8, Marker = 10;
} // namespace gate

namespace rock {  // ASTEROID.HST: records of 18 bytes
// Asteroids follow the same scheme: Marker links the record to a UFO record, and marker() scans
// the file for it.
constexpr int Size = 18, Mass = 2, Marker = 4, Heading = 6, X = 8, Y = 10, Warp = 14;
} // namespace rock

qint64 raceActiveAt(int r) { return 46 + 2 * qint64(r - 1); }      // GEN.HST
// Each race owns 20 two-byte slots, 40 bytes in all. For example, race 2 slot 1 is at byte 40, and
// race 1 slot 20 is at byte 38.
qint64 trueHullAt(int r, int s) { return 40 * qint64(r - 1) + 2 * qint64(s - 1); }  // TRUEHULL.DAT

// The bytes no editor interprets: a header, and ranges inside each record.
// The test fills them with its own random bytes before the edits, so that
// their survival does not rest on the sample game's writer, which shares
// the record codecs under test.
struct Uninterpreted {
    // This is the file whose bytes get scrambled.
    HostFile file;
    qint64 header;   // bytes before the first record
    // This is the record size. Zero means the header is the only part scrambled.
    int stride;
    // This is the record count. Zero means it is taken from the file size.
    int records;
    // These are the byte ranges inside each record that get noise.
    std::initializer_list<std::pair<int, int>> ranges;  // offset, width inside a record
};
// JumpGate and Asteroid have no fixed count, so their records are counted from the file size.
// GenHst has no records; its header, plus the tail handled below, is what gets scrambled.
const Uninterpreted uninterpreted[] = {
    {HostFile::PData, 2, 85, 500, {{83, 2}}},
    {HostFile::BData, 2, 156, 500, {{0, 2}, {144, 12}}},
    {HostFile::Ship, 2, 107, 500, {}},
    {HostFile::ShipXY, 0, 8, 500, {{4, 4}}},
    {HostFile::Grey, 1000, 16, 50, {{10, 6}}},
    {HostFile::Ufo, 0, 78, 100, {{0, 2}, {70, 6}}},
    {HostFile::JumpGate, 0, 14, 0, {{12, 2}}},
    {HostFile::Asteroid, 0, 18, 0, {{0, 2}, {12, 2}, {16, 2}}},
    {HostFile::GenHst, 46, 0, 0, {}},
};

// This must run before PLANDATA is loaded and before a Run takes its snapshot. Otherwise the
// expected files and the editors' view would miss the noise.
void scrambleUninterpreted(const GameFixture& game, std::mt19937& random)
{
    // Writing stops at the end of the file, so a range past it neither extends the file nor writes
    // out of bounds.
    auto noise = [&](QByteArray& b, qint64 at, int width) {
        for (int i = 0; i < width && at + i < b.size(); ++i)
            b[at + i] = static_cast<char>(random() & 0xFF);
    };
    for (const Uninterpreted& u : uninterpreted) {
        QByteArray b = game.bytes(u.file);
        noise(b, 0, static_cast<int>(u.header));
        // A file of records without a count holds as many whole records as fit.
        const qint64 count = u.records > 0 ? u.records : (u.stride > 0 ? b.size() / u.stride : 0);
        for (qint64 n = 0; n < count; ++n)
            for (const auto& [offset, width] : u.ranges)
                noise(b, u.header + n * u.stride + offset, width);
        // This covers bytes 68 to the end. Bytes 46..67 are the race words, which the race
        // operations edit.
        if (u.file == HostFile::GenHst)
            noise(b, 68, static_cast<int>(b.size() - 68));  // the header after the race words
        // The scrambled file is written back through the fixture, so every later read sees it.
        game.setBytes(u.file, b);
    }
}

// ---- The expected files -------------------------------------------------------

class Expected {
public:
    // This holds a full copy of every file. Each edit applies its expected changes here before the
    // editor runs, and the copy is then compared whole with the disk.
    explicit Expected(std::map<HostFile, QByteArray> files) : files_(std::move(files)) {}

    // This reads little-endian. A width of 2 is sign-extended through qint16, so bytes FE FF read
    // as −2. A width of 4 is reinterpreted as qint32.
    qint32 get(HostFile f, qint64 pos, int width) const
    {
        const QByteArray& b = files_.at(f);
        quint32 v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | static_cast<quint8>(b.at(pos + i));
        if (width == 2)
            return static_cast<qint16>(v);
        return static_cast<qint32>(v);
    }
    // This writes the low `width` bytes little-endian, truncating the value. For example, −2 in
    // two bytes becomes FE FF, and 70000 becomes 70 11.
    void put(HostFile f, qint64 pos, int width, qint64 value)
    {
        QByteArray& b = files_.at(f);
        // QVERIFY2 returns from put alone. A failure is then caught by the
        // QTest::currentTestFailed check after the step.
        QVERIFY2(pos >= 0 && pos + width <= b.size(), "an expected field lies outside its file");
        for (int i = 0; i < width; ++i)
            b[pos + i] = static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
    }
    // A text field: one byte per character, blank-padded, cut at the width.
    void putText(HostFile f, qint64 pos, int width, const QString& text)
    {
        QByteArray& b = files_.at(f);
        // The characters come from Dice::text, which stays within 0..0xFF, so each one fits a
        // byte. A 25-character name in a 20-byte field keeps its first 20.
        for (int i = 0; i < width; ++i)
            b[pos + i] = i < text.size() ? static_cast<char>(text.at(i).unicode()) : ' ';
    }
    // This gives the raw bytes as Latin-1 with no trimming, so trailing blank padding is included.
    QString text(HostFile f, qint64 pos, int width) const
    {
        return QString::fromLatin1(files_.at(f).mid(pos, width));
    }
    qint64 size(HostFile f) const { return files_.at(f).size(); }

    // Empty when every file on disk is what is expected, else where it is not.
    QString differences(const std::map<HostFile, QByteArray>& disk) const
    {
        for (const auto& [file, want] : files_) {
            const QByteArray& got = disk.at(file);
            if (got.size() != want.size())
                return QStringLiteral("%1 changed length from %2 to %3 bytes")
                    .arg(hostFileName(file)).arg(want.size()).arg(got.size());
            // A file that matches is skipped, so an empty string means every file matched.
            if (got == want)
                continue;
            QStringList at;
            for (qint64 i = 0; i < want.size() && at.size() < 8; ++i)
                if (got.at(i) != want.at(i))
                    at << QStringLiteral("byte %1 is %2, expected %3")
                              .arg(i)
                              .arg(static_cast<quint8>(got.at(i)))
                              .arg(static_cast<quint8>(want.at(i)));
            return hostFileName(file) + QStringLiteral(": ") + at.join(QStringLiteral("; "));
        }
        return {};
    }

private:
    std::map<HostFile, QByteArray> files_;
};

// ---- Random valid input ---------------------------------------------------------

class Dice {
public:
    // The engine is seeded, so one seed replays the same edits.
    explicit Dice(quint32 seed) : engine_(seed) {}
    // Both ends are inclusive. A fresh distribution is built per call, and the engine carries the
    // state.
    qint64 in(qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(engine_); }
    bool chance(int percent) { return in(1, 100) <= percent; }
    // This covers the full signed 16-bit range. longValue covers the full signed 32-bit range.
    qint64 word() { return in(-32768, 32767); }
    qint64 longValue() { return in(-2147483647LL - 1, 2147483647LL); }

    // A box holding `value` as a host may type it: plain, with blanks around
    // it, or as a decimal that rounds to the value (a fraction below one half,
    // or exactly one half next to an even value, which goes to the even one).
    static QString numberText(qint64 value, int form)
    {
        // Forms 3..5 are plain. For example, 7 in form 1 is "7.4" and rounds to 7. Also, 6 in form
        // 2 is "6.5" and rounds to the even 6, while an odd value gets no fraction. Negative
        // values work the same way: −6 gives "−6.5", and −7 gives "−7.4".
        switch (form) {
        case 0: return QStringLiteral(" %1 ").arg(value);
        case 1: return QString::number(value) + QStringLiteral(".4");
        case 2:
            if (value % 2 == 0)
                return QString::number(value) + QStringLiteral(".5");
            return QString::number(value);
        default: return QString::number(value);
        }
    }
    // Each of the six forms is equally likely.
    QString numberText(qint64 value) { return numberText(value, static_cast<int>(in(0, 5))); }

    // Text a host may type: printable characters of the single-byte set.
    QString text(int maxLength)
    {
        // The length may be zero, so empty boxes occur. Callers pass a maximum longer than the
        // field, so cutting is exercised too.
        const int n = static_cast<int>(in(0, maxLength));
        QString t;
        for (int i = 0; i < n; ++i) {
            // Nine times in ten the character is printable ASCII. Otherwise it comes from
            // 0xA0..0xFF, which skips 0x7F..0x9F.
            const qint64 c = chance(90) ? in(0x20, 0x7E) : in(0xA0, 0xFF);
            t += QChar(static_cast<char16_t>(c));
        }
        return t;
    }

private:
    std::mt19937 engine_;
};

// This answers every confirmation, so finalBattle is never stopped by its question.
struct AlwaysYes : UserQuery {
    bool confirm(const Question&) override { return true; }
};

enum class Op { Planet, Ship, ShipRefit, Minefield, Storm, Marker, KillRace, AddRace, FinalBattle, HullList };

// These names appear only in the failure messages of randomEdits.
const char* opName(Op op)
{
    switch (op) {
    case Op::Planet: return "planet update";
    case Op::Ship: return "ship update";
    case Op::ShipRefit: return "ship refit and update";
    case Op::Minefield: return "minefield update";
    case Op::Storm: return "ion storm update";
    case Op::Marker: return "marker update";
    case Op::KillRace: return "kill race";
    case Op::AddRace: return "add race";
    case Op::FinalBattle: return "final battle";
    case Op::HullList: return "hull list update";
    }
    return "";
}

// How often each operation comes up; the whole-game ones touch every record,
// so they come up rarely.
Op pickOp(Dice& dice)
{
    // The weights sum to 100. For example, a roll of 25 passes Planet (25 − 20 = 5) and lands on
    // Ship (5 − 18 ≤ 0).
    static const std::pair<Op, int> weights[] = {
        {Op::Planet, 20}, {Op::Ship, 18}, {Op::ShipRefit, 10}, {Op::Minefield, 12}, {Op::Storm, 10},
        {Op::Marker, 16}, {Op::HullList, 8}, {Op::AddRace, 3}, {Op::KillRace, 2}, {Op::FinalBattle, 1},
    };
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    qint64 roll = dice.in(1, total);
    for (const auto& w : weights) {
        roll -= w.second;
        if (roll <= 0)
            return w.first;
    }
    return Op::Planet;
}

// One run: the edits of one seed against the files of one sample game.
class Run {
public:
    // The snapshot is taken here, after scrambling and loading, so it is the baseline that every
    // later edit builds on. The fixture must outlive the Run.
    Run(const GameFixture& game, quint32 seed) : game_(game), dice_(seed), want_(game.snapshot()) {}

    // Each step records its expected bytes in want_ before calling the editor. The caller then
    // compares want_ with the disk.
    Op step()
    {
        const Op op = pickOp(dice_);
        switch (op) {
        case Op::Planet: planet(); break;
        case Op::Ship: shipUpdate(false); break;
        case Op::ShipRefit: shipUpdate(true); break;
        case Op::Minefield: minefield(); break;
        case Op::Storm: storm(); break;
        case Op::Marker: marker(); break;
        case Op::KillRace: killRace(); break;
        case Op::AddRace: addRace(); break;
        case Op::FinalBattle: finalBattle(); break;
        case Op::HullList: hullList(); break;
        }
        return op;
    }

    // This reads the disk afresh on every call.
    QString differences() const { return want_.differences(game_.snapshot()); }

private:
    // A number box for a field of `width` bytes; the value it stores.
    std::pair<QString, qint64> numberBox(int width)
    {
        // A two-byte field gets a full signed word and any wider one gets a full signed long, so
        // every value the field can hold may come up.
        const qint64 v = width == 2 ? dice_.word() : dice_.longValue();
        return {dice_.numberText(v), v};
    }

    // The planet and its base share the number n. Both records are edited through PLANDATA's
    // buffers, the form's boxes and updatePlanet. Afterwards the planet index entry must show the
    // expected owner and whether a base exists.
    void planet()
    {
        const int n = static_cast<int>(dice_.in(1, 500));
        PlanData& d = PLANDATA;
        // The display reads both records into the buffers.
        d.CurrentRecord = n;
        // QVERIFY returns from planet alone, and randomEdits reports the refusal after the step.
        QVERIFY(readRecord(d.GameDir, n, d.CurPlanet).ok());
        QVERIFY(readRecord(d.GameDir, n, d.CurBase).ok());
        const qint64 p = pdata::at(n), b = bdata::at(n);
        const HostFile P = HostFile::PData, B = HostFile::BData;

        // The pickers: owner, natives, government, and the stock of the base.
        if (dice_.chance(40)) {
            // The owner set here is read back below to decide the base owner.
            d.CurPlanet.Owner = static_cast<qint16>(dice_.in(0, 12));
            want_.put(P, p + pdata::Owner, 2, d.CurPlanet.Owner);
        }
        if (dice_.chance(30)) {
            d.CurPlanet.Species = static_cast<qint16>(dice_.in(0, 9));
            want_.put(P, p + pdata::Species, 2, d.CurPlanet.Species);
        }
        if (dice_.chance(30)) {
            d.CurPlanet.Government = static_cast<qint16>(dice_.in(0, 9));
            want_.put(P, p + pdata::Government, 2, d.CurPlanet.Government);
        }
        if (dice_.chance(50)) {
            // The storage arrays index from 1. Slot k sits at store + 2 × (k − 1), so hull slot 20
            // is at byte 72.
            const qint16 v = static_cast<qint16>(dice_.word());
            switch (dice_.in(0, 4)) {
            case 0: { const int k = int(dice_.in(1, 9)); d.CurBase.EngineStorage[k] = v; want_.put(B, b + bdata::EngineStore + 2 * (k - 1), 2, v); break; }
            case 1: { const int k = int(dice_.in(1, 20)); d.CurBase.HullStorage[k] = v; want_.put(B, b + bdata::HullStore + 2 * (k - 1), 2, v); break; }
            case 2: { const int k = int(dice_.in(1, 10)); d.CurBase.BeamStorage[k] = v; want_.put(B, b + bdata::BeamStore + 2 * (k - 1), 2, v); break; }
            case 3: { const int k = int(dice_.in(1, 10)); d.CurBase.LauncherStorage[k] = v; want_.put(B, b + bdata::LauncherStore + 2 * (k - 1), 2, v); break; }
            default: { const int k = int(dice_.in(1, 10)); d.CurBase.TorpedoStorage[k] = v; want_.put(B, b + bdata::TorpStore + 2 * (k - 1), 2, v); break; }
            }
        }

        PlanetForm form;
        // Up to 5 characters are typed into a 3-byte field, so cutting and blank padding both get
        // exercised.
        form.PlanText[1] = dice_.text(5);
        want_.putText(P, p + pdata::FCode, 3, form.PlanText[1]);
        // The stored word is |climate − 100|. The range keeps it within a signed word: −32667 and
        // 32867 both give 32767. For example, a box of 40 stores 60, and 150 stores 50.
        const qint64 climate = dice_.in(-32667, 32867);
        form.PlanText[2] = QString::number(climate);
        want_.put(P, p + pdata::Climate, 2, std::llabs(climate - 100));
        // Boxes 3..25 follow the Box table, and each value's width matches its field.
        for (int i = 3; i <= 25; ++i) {
            const auto [text, value] = numberBox(pdata::Box[i][1]);
            form.PlanText[static_cast<size_t>(i)] = text;
            want_.put(P, p + pdata::Box[i][0], pdata::Box[i][1], value);
        }
        // All eight base boxes are two-byte words.
        for (int i = 0; i <= 7; ++i) {
            const auto [text, value] = numberBox(2);
            form.BaseText[static_cast<size_t>(i)] = text;
            want_.put(B, b + bdata::Box[i], 2, value);
        }
        // Half the time this is left unset, and then the FixAction bytes must stay as they were.
        if (dice_.chance(50)) {
            form.FixAction = static_cast<qint16>(dice_.in(0, 2));
            want_.put(B, b + bdata::FixAction, 2, *form.FixAction);
        }
        if (dice_.chance(50)) {
            form.Mission = static_cast<qint16>(dice_.in(0, 6));
            want_.put(B, b + bdata::Mission, 2, *form.Mission);
        }
        // The base owner follows the planet owner only when a base already exists or one is being
        // built. With base owner 0 and no build, the base owner bytes stay unchanged.
        form.BuildStarbase = dice_.chance(20);
        // This reads the owner after the picker above may have changed it.
        const qint32 owner = want_.get(P, p + pdata::Owner, 2);
        if (want_.get(B, b + bdata::Owner, 2) > 0 || form.BuildStarbase)
            want_.put(B, b + bdata::Owner, 2, owner);

        const WriteOutcome r = updatePlanet(d, form);
        QVERIFY2(r.written(), qPrintable(r.message));
        // Index entry 0 is the owner, and entry 1 is 1 exactly when the base owner is positive.
        QCOMPARE(int(d.PlanetIndex[static_cast<size_t>(n)][0]), int(owner));
        QCOMPARE(int(d.PlanetIndex[static_cast<size_t>(n)][1]), want_.get(B, b + bdata::Owner, 2) > 0 ? 1 : 0);
    }

    // Fuel and cargo that fit the ship's hull, as read from HULLSPEC.DAT here.
    qint32 hullField(qint32 h, int offset) const
    {
        // An out-of-range hull number gives 0, which means no beams, launchers, bays, fuel or
        // cargo.
        if (h < 1 || h > 150)
            return 0;
        return want_.get(HostFile::HullSpec, hull::at(h) + offset, 2);
    }

    // This edits ship n through updateShip. With `refit`, refitShip first swaps the hull and
    // resets the fields listed below. Picker and box edits then override those, and the index
    // entry must agree with the expected owner, hull and position.
    void shipUpdate(bool refit)
    {
        const int n = static_cast<int>(dice_.in(1, 500));
        PlanData& d = PLANDATA;
        const HostFile S = HostFile::Ship;
        const qint64 s = ship::at(n);
        d.CurrentRecord = n;
        QVERIFY(readRecord(d.GameDir, n, d.CurShip).ok());
        // This picks at random whether the editor also writes SHIPXY, so both paths are exercised.
        d.ShipXyPresent = dice_.chance(50) ? 1 : 0;

        if (refit) {
            // A new hull: its record is read at the time, the ship refitted.
            const qint16 h = static_cast<qint16>(dice_.in(1, 150));
            HullRecord record;
            // The hull record comes from the game's file on disk, which equals want_'s copy.
            QVERIFY(readRecord(d.GameDir, h, record).ok());
            const bool addShip = dice_.chance(30);
            const int raceFilter = static_cast<int>(dice_.in(1, 12));
            d.CurShip = refitShip(d.CurShip, record, h, addShip, raceFilter);
            // With raceFilter 12 the owner is left alone. Engine, mission, Word37 and the 15 words
            // of Block75 (75..104) are reset, while beams, bays and launchers follow the hull. A
            // weapon type of 10 is set only when the hull carries that weapon.
            want_.put(S, s + ship::Hull, 2, h);
            if (addShip) {
                want_.put(S, s + ship::Enemy, 2, 0);  // the boxes set the rest of the new-ship defaults
            }
            want_.put(S, s + ship::Engine, 2, 9);
            const qint32 beams = hullField(h, hull::Beams);
            want_.put(S, s + ship::BeamCount, 2, beams < 1 ? 0 : beams);
            want_.put(S, s + ship::BeamType, 2, beams < 1 ? 0 : 10);
            const qint32 bays = hullField(h, hull::FighterBays);
            want_.put(S, s + ship::FighterBays, 2, bays > 0 ? bays : 0);
            const qint32 launchers = hullField(h, hull::Launchers);
            want_.put(S, s + ship::Launchers, 2, launchers < 1 ? 0 : launchers);
            want_.put(S, s + ship::TorpType, 2, launchers < 1 ? 0 : 10);
            if (raceFilter <= 11)
                want_.put(S, s + ship::Owner, 2, raceFilter);
            want_.put(S, s + ship::Mission, 2, 0);
            want_.put(S, s + ship::Word41, 2, hullField(h, hull::Word42));
            want_.put(S, s + ship::Word37, 2, 0);
            for (int k = 0; k < 15; ++k)
                want_.put(S, s + ship::Block75 + 2 * k, 2, 0);
        }

        // The pickers.
        const std::pair<qint16 ShipRecord::*, std::pair<int, int>> picks[] = {
            {&ShipRecord::Owner, {ship::Owner, 12}},   {&ShipRecord::Enemy, {ship::Enemy, 12}},
            {&ShipRecord::Mission, {ship::Mission, 15}}, {&ShipRecord::Engine, {ship::Engine, 9}},
            {&ShipRecord::BeamType, {ship::BeamType, 10}}, {&ShipRecord::TorpType, {ship::TorpType, 10}},
        };
        // The pickers run after the refit, so a picked value overrides the refit default in both
        // the record and the expectation.
        for (const auto& [field, where] : picks) {
            if (dice_.chance(20)) {
                const qint16 v = static_cast<qint16>(dice_.in(0, where.second));
                d.CurShip.*field = v;
                want_.put(S, s + where.first, 2, v);
            }
        }

        ShipBoxes boxes;
        boxes.ammoCaption = QStringLiteral("Torps");
        auto& t = boxes.text;
        // Up to 25 characters go into the 20-byte name.
        t[BoxName] = dice_.text(25);
        want_.putText(S, s + ship::Name, 20, t[BoxName]);
        t[BoxFCode] = dice_.text(4);
        want_.putText(S, s + ship::FCode, 3, t[BoxFCode]);
        // The value is returned so that x and y can anchor the waypoints and SHIPXY.
        auto wordBox = [&](int box, int offset) {
            const auto [text, value] = numberBox(2);
            t[static_cast<size_t>(box)] = text;
            want_.put(S, s + offset, 2, value);
            return value;
        };
        const qint64 x = wordBox(BoxX, ship::X);
        const qint64 y = wordBox(BoxY, ship::Y);
        wordBox(BoxWarp, ship::Warp);
        wordBox(BoxDamage, ship::Damage);
        wordBox(BoxMoney, ship::Money);
        // Waypoints: an empty box or 0 means none; else stored relative to the position.
        auto wayBox = [&](int box, int offset, qint64 pos) {
            // An empty box or "0" stores 0.
            qint64 dxy = 0;
            if (dice_.chance(25)) {
                t[static_cast<size_t>(box)] = dice_.chance(50) ? QString() : QStringLiteral("0");
            } else {
                qint64 w = 0;
                do {
                    // The offset is drawn so the absolute waypoint w stays within a signed word,
                    // and w = 0 is redrawn because 0 would mean no waypoint. For example, position
                    // 100 and box 150 store 50.
                    dxy = dice_.in(std::max<qint64>(-32768, -32768 - pos), std::min<qint64>(32767, 32767 - pos));
                    w = pos + dxy;
                } while (w == 0);
                t[static_cast<size_t>(box)] = QString::number(w);
            }
            want_.put(S, s + offset, 2, dxy);
        };
        wayBox(BoxXWay, ship::WayDX, x);
        wayBox(BoxYWay, ship::WayDY, y);

        // Fuel and cargo within the hull's room (the hull as the ship now has it).
        const qint32 h = want_.get(S, s + ship::Hull, 2);
        const qint32 tank = hullField(h, hull::FuelTank);
        // The fuel is drawn from 0..tank, and a negative tank is stored as is.
        const qint64 fuel = tank >= 0 ? dice_.in(0, tank) : tank;
        t[BoxNeutronium] = QString::number(fuel);
        want_.put(S, s + ship::Neutronium, 2, fuel);
        const qint32 hold = hullField(h, hull::Cargo);
        // Six loads whose sum stays at or below the hold (floor division, so a
        // negative hold is kept too).
        const qint64 share = hold >= 0 ? hold / 6 : -((-hold + 5) / 6);
        const std::pair<int, int> cargo[] = {
            {BoxTritanium, ship::Tritanium}, {BoxDuranium, ship::Duranium}, {BoxMolybdenum, ship::Molybdenum},
            {BoxSupplies, ship::Supplies},   {BoxColonists, ship::Colonists}, {BoxAmmo, ship::Ammo},
        };
        for (const auto& [box, offset] : cargo) {
            // Each load lies in the range max(−5000, share − 5000)..share.
            const qint64 v = dice_.in(std::max<qint64>(-5000, share - 5000), share);
            t[static_cast<size_t>(box)] = QString::number(v);
            want_.put(S, s + offset, 2, v);
        }
        // SHIPXY takes the same x and y as the ship boxes, but only when the flag is set.
        if (d.ShipXyPresent) {
            want_.put(HostFile::ShipXY, shipxy::at(n), 2, x);
            want_.put(HostFile::ShipXY, shipxy::at(n) + 2, 2, y);
        }

        const WriteOutcome r = updateShip(d, n, boxes);
        QVERIFY2(r.written(), qPrintable(r.message));
        // Index entries 0..3 are owner, hull, x and y.
        const auto& entry = d.ShipIndex[static_cast<size_t>(n)];
        QCOMPARE(int(entry[0]), int(want_.get(S, s + ship::Owner, 2)));
        QCOMPARE(int(entry[1]), int(h));
        QCOMPARE(qint64(entry[2]), x);
        QCOMPARE(qint64(entry[3]), y);
    }

    // `shown` is the record as displayed. The race picker edits it directly, and the boxes carry
    // the rest.
    void minefield()
    {
        const int n = static_cast<int>(dice_.in(1, 500));
        const QString dir = PLANDATA.GameDir;
        MinefieldRecord shown;
        QVERIFY(readRecord(dir, n, shown).ok());
        const HostFile M = HostFile::Mines;
        const qint64 m = mines::at(n);
        if (dice_.chance(30)) {  // the race picker
            shown.Owner = static_cast<qint16>(dice_.in(0, 12));
            want_.put(M, m + mines::Owner, 2, shown.Owner);
        }
        MinesBoxes boxes;
        qint64 v = 0;
        std::tie(boxes.X, v) = numberBox(2);
        want_.put(M, m + mines::X, 2, v);
        std::tie(boxes.Y, v) = numberBox(2);
        want_.put(M, m + mines::Y, 2, v);
        // Units is the only four-byte field in the record, so its box gets a full long value.
        std::tie(boxes.Units, v) = numberBox(4);
        want_.put(M, m + mines::Units, 4, v);
        boxes.Web = dice_.chance(50);
        // A web minefield is stored as type 1, and any other as type 0.
        want_.put(M, m + mines::Type, 2, boxes.Web ? 1 : 0);
        const WriteOutcome out = updateMinefield(dir, n, shown, boxes).outcome;
        QVERIFY2(out.written(), qPrintable(out.message));
    }

    // All five storm boxes are word fields of storm n, in the range 1..50.
    void storm()
    {
        const int n = static_cast<int>(dice_.in(1, 50));
        const QString dir = PLANDATA.GameDir;
        IonStormRecord shown;
        QVERIFY(readRecord(dir, n, shown).ok());
        const HostFile G = HostFile::Grey;
        const qint64 g = grey::at(n);
        StormBoxes boxes;
        qint64 v = 0;
        const std::pair<QString*, int> fields[] = {
            {&boxes.X, grey::X}, {&boxes.Y, grey::Y}, {&boxes.Heading, grey::Heading},
            {&boxes.Voltage, grey::Voltage}, {&boxes.Radius, grey::Radius},
        };
        for (const auto& [box, offset] : fields) {
            std::tie(*box, v) = numberBox(2);
            want_.put(G, g + offset, 2, v);
        }
        const WriteOutcome out = updateStorm(dir, n, shown, boxes).outcome;
        QVERIFY2(out.written(), qPrintable(out.message));
    }

    // This edits marker n through updateMarker. For types 101 and 102, the position and the three
    // extra boxes also reach every gate or asteroid record linked to n.
    void marker()
    {
        // The markers with gates and asteroids come up often.
        static const int special[] = {3, 5, 7, 9};
        // Half the time n is one of the four listed markers. Otherwise it is uniform over 1..100,
        // which can also yield those four.
        const int n = dice_.chance(50) ? special[dice_.in(0, 3)] : static_cast<int>(dice_.in(1, 100));
        const QString dir = PLANDATA.GameDir;
        QString error;
        const std::optional<MarkerDetail> detail = readMarkerDetail(dir, n, PLANDATA.MarkerCount, &error);
        QVERIFY2(detail.has_value(), qPrintable(error));
        const MarkerRecord& shown = detail->marker;
        const HostFile U = HostFile::Ufo;
        const qint64 u = ufo::at(n);

        MarkerBoxes boxes;
        auto infoBox = [&](QString* box, int offset, const QString& field) {
            if (dice_.chance(50)) {
                *box = shownInfo(field);  // left as shown: the field's bytes are kept
                return;
            }
            *box = dice_.text(24);
            // A typed text equal to the stored one minus its trailing blanks leaves the bytes
            // alone, padding included. Text longer than 20 characters never matches, so it is
            // always written and cut.
            QString old = want_.text(U, u + offset, 20);
            while (old.endsWith(QLatin1Char(' ')))
                old.chop(1);
            if (*box != old)
                want_.putText(U, u + offset, 20, *box);
        };
        infoBox(&boxes.Info1, ufo::Info1, shown.Info1);
        infoBox(&boxes.Info2, ufo::Info2, shown.Info2);
        qint64 x = 0, y = 0;
        std::tie(boxes.X, x) = numberBox(2);
        std::tie(boxes.Y, y) = numberBox(2);
        want_.put(U, u + ufo::X, 2, x);
        want_.put(U, u + ufo::Y, 2, y);
        // Where these three values land depends on the marker type read below.
        std::array<qint64, 3> extra{};
        for (size_t k = 0; k < 3; ++k)
            std::tie(boxes.extra[k], extra[k]) = numberBox(2);

        // The type is read from the expectation, which the marker editor never changes. Other
        // types send the extra boxes nowhere expected.
        const qint32 type = want_.get(U, u + ufo::Type, 2);
        if (type == 101 || type == 102) {
            const HostFile F = type == 101 ? HostFile::JumpGate : HostFile::Asteroid;
            const int size = type == 101 ? gate::Size : rock::Size;
            const int markerAt = type == 101 ? gate::Marker : rock::Marker;
            // Every whole record linked to n is updated, whether that is none, one or several.
            for (qint64 i = 0; (i + 1) * size <= want_.size(F); ++i) {
                const qint64 r = i * size;
                if (want_.get(F, r + markerAt, 2) != n)
                    continue;
                if (type == 101) {
                    want_.put(F, r + gate::X, 2, x);
                    want_.put(F, r + gate::Y, 2, y);
                    want_.put(F, r + gate::GateId, 2, extra[0]);
                    want_.put(F, r + gate::Owner, 2, extra[1]);
                    want_.put(F, r + gate::Damage, 2, extra[2]);
                } else {
                    want_.put(F, r + rock::X, 2, x);
                    want_.put(F, r + rock::Y, 2, y);
                    want_.put(F, r + rock::Heading, 2, extra[0]);
                    want_.put(F, r + rock::Warp, 2, extra[1]);
                    want_.put(F, r + rock::Mass, 2, extra[2]);
                    // Asteroids also mirror heading and warp back into the UFO record.
                    want_.put(U, u + ufo::Heading, 2, extra[0]);
                    want_.put(U, u + ufo::Warp, 2, extra[1]);
                }
            }
        }
        const WriteOutcome out = updateMarker(dir, n, PLANDATA.MarkerCount, shown, boxes).outcome;
        QVERIFY2(out.written(), qPrintable(out.message));
    }

    // This clears the race's GEN.HST word and sets to 0 the owner of each of its planets, ships
    // and minefields among numbers 1..500. A base is cleared too, but only one standing on a
    // planet the race owned.
    void killRace()
    {
        const int race = static_cast<int>(dice_.in(1, 11));
        want_.put(HostFile::GenHst, raceActiveAt(race), 2, 0);
        for (int n = 1; n <= 500; ++n) {
            if (want_.get(HostFile::PData, pdata::at(n) + pdata::Owner, 2) == race) {
                want_.put(HostFile::PData, pdata::at(n) + pdata::Owner, 2, 0);
                if (want_.get(HostFile::BData, bdata::at(n) + bdata::Owner, 2) > 0)
                    want_.put(HostFile::BData, bdata::at(n) + bdata::Owner, 2, 0);
            }
            if (want_.get(HostFile::Ship, ship::at(n) + ship::Owner, 2) == race)
                want_.put(HostFile::Ship, ship::at(n) + ship::Owner, 2, 0);
            if (want_.get(HostFile::Mines, mines::at(n) + mines::Owner, 2) == race)
                want_.put(HostFile::Mines, mines::at(n) + mines::Owner, 2, 0);
        }
        const WriteOutcome r = Kill_Race(PLANDATA, race);
        QVERIFY2(r.complete(), qPrintable(r.message + r.problems.join(QLatin1Char('\n'))));
        QCOMPARE(int(PLANDATA.RaceActive[static_cast<size_t>(race)]), 0);
    }

    // Only the race's GEN.HST word changes, to 1.
    void addRace()
    {
        const int race = static_cast<int>(dice_.in(1, 11));
        want_.put(HostFile::GenHst, raceActiveAt(race), 2, 1);
        const WriteOutcome r = Add_Race(PLANDATA, race);
        QVERIFY2(r.complete(), qPrintable(r.message));
        QCOMPARE(int(PLANDATA.RaceActive[static_cast<size_t>(race)]), 1);
    }

    // Under finalBattle, every base with a positive BuildHull is cleared. Every owned ship is
    // gathered at 2000,2000 with mission 4, no enemy, warp 0, no waypoint and fuel 10. Its FCode
    // becomes a blank followed by the owner, so owner 7 gives " 7 " and owner 11 gives " 11".
    void finalBattle()
    {
        PLANDATA.ShipXyPresent = dice_.chance(50) ? 1 : 0;
        for (int n = 1; n <= 500; ++n) {
            const qint64 b = bdata::at(n) + bdata::BuildHull;
            if (want_.get(HostFile::BData, b, 2) > 0)
                want_.put(HostFile::BData, b, 2, 0);
            const qint64 s = ship::at(n);
            const qint32 owner = want_.get(HostFile::Ship, s + ship::Owner, 2);
            if (owner <= 0)
                continue;
            want_.put(HostFile::Ship, s + ship::Mission, 2, 4);
            want_.put(HostFile::Ship, s + ship::Enemy, 2, 0);
            want_.put(HostFile::Ship, s + ship::X, 2, 2000);
            want_.put(HostFile::Ship, s + ship::Y, 2, 2000);
            want_.put(HostFile::Ship, s + ship::Warp, 2, 0);
            want_.put(HostFile::Ship, s + ship::WayDX, 2, 0);
            want_.put(HostFile::Ship, s + ship::WayDY, 2, 0);
            want_.put(HostFile::Ship, s + ship::Neutronium, 2, 10);
            want_.putText(HostFile::Ship, s + ship::FCode, 3, QLatin1Char(' ') + QString::number(owner));
            if (PLANDATA.ShipXyPresent) {
                want_.put(HostFile::ShipXY, shipxy::at(n), 2, 2000);
                want_.put(HostFile::ShipXY, shipxy::at(n) + 2, 2, 2000);
            }
        }
        AlwaysYes yes;
        const WriteOutcome r = orvanel::finalBattle(PLANDATA, 12, yes);
        QVERIFY2(r.complete(), qPrintable(r.message + r.problems.join(QLatin1Char('\n'))));
    }

    // Between 1 and 20 slot writes go to hulls 0..150, and the same slot may be hit twice. All 20
    // slots are expected anyway, since unchanged ones keep their bytes.
    void hullList()
    {
        const int race = static_cast<int>(dice_.in(1, 11));
        RaceHullSlots list = raceHullSlots(PLANDATA, race);
        const int changes = static_cast<int>(dice_.in(1, 20));
        for (int c = 0; c < changes; ++c) {
            const int slot = static_cast<int>(dice_.in(1, 20));
            list[static_cast<size_t>(slot)] = static_cast<qint16>(dice_.in(0, 150));
        }
        for (int slot = 1; slot <= 20; ++slot)
            want_.put(HostFile::TrueHull, trueHullAt(race, slot), 2, list[static_cast<size_t>(slot)]);
        const WriteOutcome r = writeRaceHullList(PLANDATA, race, list);
        QVERIFY2(r.written(), qPrintable(r.message));
        // The list read back from PLANDATA must equal the one written.
        QVERIFY(raceHullSlots(PLANDATA, race) == list);
    }

    const GameFixture& game_;
    Dice dice_;
    Expected want_;
};

} // namespace

class TestBytePreservation : public QObject {
    Q_OBJECT

private slots:
    // Each row is a sample-game seed and a number of edits.
    void randomEdits_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("edits");
        QTest::newRow("sample 1") << 1u << 700;
        QTest::newRow("sample 2") << 2u << 700;
        QTest::newRow("sample 77") << 77u << 700;
        QTest::newRow("sample 4099") << 4099u << 700;
    }

    void randomEdits()
    {
        QFETCH(quint32, seed);
        QFETCH(int, edits);
        GameFixture game(seed);
        // The noise engine is separate from the Run's dice, so scrambling does not shift the edit
        // sequence.
        std::mt19937 noise(seed);
        scrambleUninterpreted(game, noise);
        // Loading comes after the scramble, so PLANDATA starts from the scrambled files.
        resetPlanData();
        game.loadIntoPlanData();
        // The edit seed is derived from the game seed, for example 1 × 7919 + 1 = 7920. Unsigned
        // arithmetic wraps.
        Run run(game, seed * 7919u + 1u);
        for (int k = 1; k <= edits; ++k) {
            const Op op = run.step();
            // A failed QVERIFY returns only from the helper it is in. The failure is therefore
            // caught here, and the run stops at the first refused edit.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("edit %1 (%2) was refused").arg(k).arg(QLatin1String(opName(op)))));
            // The comparison after every edit names the first edit whose bytes went astray.
            const QString wrong = run.differences();
            if (!wrong.isEmpty())
                QFAIL(qPrintable(QStringLiteral("edit %1 (%2): %3").arg(k).arg(QLatin1String(opName(op)), wrong)));
        }
    }
};

QTEST_GUILESS_MAIN(TestBytePreservation)
#include "test_byte_preservation.moc"
