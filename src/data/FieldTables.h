#pragma once
// One table of fields per record kind: every host file record's layout,
// written down once. A table lists the record's fields in file order: the
// field's name, the words the history shows for it, its offset and width in
// the record, its kind, the values an entry may set, and the member of the
// record struct (Records.h) that holds it. Decoding, encoding and the
// history's lines walk these tables; so does anything that reads or writes a
// record field by name.
//
// Names are the members' names ("Mines", "SurfaceNeut"). An element of a
// word array carries its 1-based number in parentheses ("HullStorage(3)",
// label "Hull Stock 3"). Bytes the editor does not interpret are listed too,
// as Raw spans named after their offset ("Raw83"): they have no member, live
// only in the record's `raw` bytes, and are written back exactly as read.
//
// Decoding and encoding carry every value of a field's kind. The range says
// what an entry may set; it is narrower than the kind only where the editor
// offers a choice from a list (a race, a part, a mission, a check box). A
// text field holds at most `width` characters: a shorter text is padded with
// blanks, a longer one cut.

#include "data/HostFiles.h"
#include "data/Records.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <limits>
#include <type_traits>

namespace orvanel {

enum class FieldKind { Word, Long, Text, Raw };

// The lowest and highest value an entry may set in a number field.
struct FieldRange {
    qint64 lowest;
    qint64 highest;
};

inline constexpr FieldRange AnyWord{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
inline constexpr FieldRange AnyLong{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};

// One field of a table, as plain data.
struct FieldSpec {
    QString name;      // "Mines", "HullStorage(3)", "Raw83"
    QString label;     // what the history calls it: "Mines", "Hull Stock 3"
    int offset = 0;    // within the record
    int width = 0;     // bytes; a text field holds as many characters
    FieldKind kind = FieldKind::Raw;
    FieldRange range{0, 0};  // number fields only

    bool isNumber() const { return kind == FieldKind::Word || kind == FieldKind::Long; }
    bool accepts(qint64 value) const { return isNumber() && value >= range.lowest && value <= range.highest; }
};

// The table of one record kind.
struct RecordTable {
    HostFile file;
    QString objectName;    // "Planet", "Starbase", ...: titles the history's records
    qint64 firstRecordAt;  // byte position of record 1 in the file
    int recordSize;
    QList<FieldSpec> fields;  // in file order, Raw spans included

    // The position in `fields` of the field called `name`, or -1.
    int indexOf(QStringView name) const;
    // The field called `name`, or null.
    const FieldSpec* field(QStringView name) const;
};

// The table of record kind R (PlanetRecord, ShipRecord, ...).
template <class R>
const RecordTable& fieldTable();

// The table of EXTMINES.HST: the minefield table, numbered so that the file's
// first record is minefield 501 (its record 1 lies before the file's start).
const RecordTable& extraMinefieldTable();

// The table of the records of a host file, or null when the file is not a
// run of records of one kind (RACE.NM).
const RecordTable* fieldTableOf(HostFile file);

// Calls `use(member)` with the member that holds field `index` of
// fieldTable<R>() in `record`: a qint16 for a word, a qint32 for a long, a
// QString for a text; const when `record` is. A Raw span has no member:
// `use` is not called and the answer is false.
template <class R, class Use>
bool withField(R& record, int index, Use&& use);

// Calls `use.template operator()<R>()` once for every record kind.
template <class Use>
void forEachRecordKind(Use&& use);

// ---- The tables -------------------------------------------------------------
//
// Fields<R>::walk(record, visit) calls the visitor once per field, in file order:
//     visit.word(name, offset, member, range)
//     visit.longValue(name, offset, member, range)
//     visit.text(name, offset, width, member)
//     visit.raw(offset, width)
// `record` is an R or a const R, and the members are passed as such.

// A field's name and the history's words for it; `element` numbers the
// elements of a word array from 1 (0 for a plain field).
struct FieldName {
    const char* name;
    const char* label;
    int element = 0;
};

// The owner races a picker offers: 0 nobody, 1 to 11, 12 the aliens.
inline constexpr FieldRange RaceNumber{0, 12};

// Elements 1 .. size-1 of a word array at `offset` (element 0 is unused).
template <class V, class Array>
void wordArray(V& v, const char* name, const char* label, int offset, Array& words, FieldRange range = AnyWord)
{
    for (int k = 1; k < static_cast<int>(words.size()); ++k)
        v.word(FieldName{name, label, k}, offset + 2 * (k - 1), words[static_cast<std::size_t>(k)], range);
}

template <class R>
struct Fields;

template <>
struct Fields<PlanetRecord> {
    static constexpr const char* objectName = "Planet";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"Owner", "Owner"}, 0, r.Owner, RaceNumber);
        v.word({"Id", "Id"}, 2, r.Id, AnyWord);
        v.text({"FCode", "FCode"}, 4, 3, r.FCode);
        v.word({"Mines", "Mines"}, 7, r.Mines, AnyWord);
        v.word({"Factories", "Factories"}, 9, r.Factories, AnyWord);
        v.word({"Defense", "Defense"}, 11, r.Defense, AnyWord);
        v.longValue({"SurfaceNeut", "Surface Neutronium"}, 13, r.SurfaceNeut, AnyLong);
        v.longValue({"SurfaceTrit", "Surface Tritanium"}, 17, r.SurfaceTrit, AnyLong);
        v.longValue({"SurfaceDurm", "Surface Duranium"}, 21, r.SurfaceDurm, AnyLong);
        v.longValue({"SurfaceMoly", "Surface Molybdenum"}, 25, r.SurfaceMoly, AnyLong);
        v.longValue({"Colonists", "Colonists"}, 29, r.Colonists, AnyLong);
        v.longValue({"Supply", "Supply"}, 33, r.Supply, AnyLong);
        v.longValue({"Money", "Money"}, 37, r.Money, AnyLong);
        v.longValue({"GroundNeut", "Ground Neutronium"}, 41, r.GroundNeut, AnyLong);
        v.longValue({"GroundTrit", "Ground Tritanium"}, 45, r.GroundTrit, AnyLong);
        v.longValue({"GroundDurm", "Ground Duranium"}, 49, r.GroundDurm, AnyLong);
        v.longValue({"GroundMoly", "Ground Molybdenum"}, 53, r.GroundMoly, AnyLong);
        v.word({"RateNeut", "Neutronium Rate"}, 57, r.RateNeut, AnyWord);
        v.word({"RateTrit", "Tritanium Rate"}, 59, r.RateTrit, AnyWord);
        v.word({"RateDurm", "Duranium Rate"}, 61, r.RateDurm, AnyWord);
        v.word({"RateMoly", "Molybdenum Rate"}, 63, r.RateMoly, AnyWord);
        v.word({"ColonistTaxes", "Colonist Taxes"}, 65, r.ColonistTaxes, AnyWord);
        v.word({"NativeTaxes", "Native Taxes"}, 67, r.NativeTaxes, AnyWord);
        v.word({"ColonistHappiness", "Colonist Happiness"}, 69, r.ColonistHappiness, AnyWord);
        v.word({"NativeHappiness", "Native Happiness"}, 71, r.NativeHappiness, AnyWord);
        v.word({"Government", "Government"}, 73, r.Government, FieldRange{0, 9});
        v.longValue({"Natives", "Natives"}, 75, r.Natives, AnyLong);
        v.word({"Species", "Species"}, 79, r.Species, FieldRange{0, 9});
        // Stored as |climate - 100|, so never negative when the editor writes it.
        v.word({"ClimateCode", "Climate Code"}, 81, r.ClimateCode, FieldRange{0, 32767});
        v.raw(83, 2);
    }
};

template <>
struct Fields<StarbaseRecord> {
    static constexpr const char* objectName = "Starbase";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.raw(0, 2);
        v.word({"Owner", "Owner"}, 2, r.Owner, RaceNumber);
        v.word({"Defense", "Defense"}, 4, r.Defense, AnyWord);
        v.word({"Damage", "Damage"}, 6, r.Damage, AnyWord);
        v.word({"EngineTech", "Engine Tech"}, 8, r.EngineTech, AnyWord);
        v.word({"HullTech", "Hull Tech"}, 10, r.HullTech, AnyWord);
        v.word({"BeamTech", "Beam Tech"}, 12, r.BeamTech, AnyWord);
        v.word({"TorpTech", "Torp Tech"}, 14, r.TorpTech, AnyWord);
        wordArray(v, "EngineStorage", "Engine Stock", 16, r.EngineStorage);
        wordArray(v, "HullStorage", "Hull Stock", 34, r.HullStorage);
        wordArray(v, "BeamStorage", "Beam Stock", 74, r.BeamStorage);
        wordArray(v, "LauncherStorage", "Launcher Stock", 94, r.LauncherStorage);
        wordArray(v, "TorpedoStorage", "Torpedo Stock", 114, r.TorpedoStorage);
        v.word({"Fighters", "Fighters"}, 134, r.Fighters, AnyWord);
        v.word({"FixShip", "Fix Ship"}, 136, r.FixShip, AnyWord);
        v.word({"FixAction", "Fix Action"}, 138, r.FixAction, FieldRange{0, 2});  // None, Fix, Recycle
        v.word({"Mission", "Mission"}, 140, r.Mission, FieldRange{0, 6});
        v.word({"BuildHull", "Build Hull Slot"}, 142, r.BuildHull, FieldRange{0, 20});
        v.raw(144, 12);
    }
};

template <>
struct Fields<ShipRecord> {
    static constexpr const char* objectName = "Ship";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"Id", "Id"}, 0, r.Id, AnyWord);
        v.word({"Owner", "Owner"}, 2, r.Owner, RaceNumber);
        v.text({"FCode", "FCode"}, 4, 3, r.FCode);
        v.word({"Warp", "Warp"}, 7, r.Warp, AnyWord);
        v.word({"WaypointDX", "Waypoint DX"}, 9, r.WaypointDX, AnyWord);
        v.word({"WaypointDY", "Waypoint DY"}, 11, r.WaypointDY, AnyWord);
        v.word({"X", "X"}, 13, r.X, AnyWord);
        v.word({"Y", "Y"}, 15, r.Y, AnyWord);
        v.word({"Engine", "Engine"}, 17, r.Engine, FieldRange{0, 10});
        v.word({"Hull", "Hull"}, 19, r.Hull, FieldRange{0, 150});
        v.word({"BeamType", "Beam Type"}, 21, r.BeamType, FieldRange{0, 10});
        v.word({"BeamCount", "Beams"}, 23, r.BeamCount, AnyWord);
        v.word({"FighterBays", "Fighter Bays"}, 25, r.FighterBays, AnyWord);
        v.word({"TorpType", "Torp Type"}, 27, r.TorpType, FieldRange{0, 10});
        v.word({"Ammo", "Ammo"}, 29, r.Ammo, AnyWord);
        v.word({"TorpLaunchers", "Torp Launchers"}, 31, r.TorpLaunchers, AnyWord);
        // 0 to 15 name the classic missions; hosts number their extended
        // missions from 20 up.
        v.word({"Mission", "Mission"}, 33, r.Mission, FieldRange{0, 999});
        v.word({"Enemy", "Enemy"}, 35, r.Enemy, RaceNumber);
        v.word({"Word37", "Word 37"}, 37, r.Word37, AnyWord);
        v.word({"Damage", "Damage"}, 39, r.Damage, AnyWord);
        v.word({"Word41", "Word 41"}, 41, r.Word41, AnyWord);
        v.word({"Colonists", "Colonists"}, 43, r.Colonists, AnyWord);
        v.text({"Name", "Name"}, 45, 20, r.Name);
        v.word({"Neutronium", "Neutronium"}, 65, r.Neutronium, AnyWord);
        v.word({"Tritanium", "Tritanium"}, 67, r.Tritanium, AnyWord);
        v.word({"Duranium", "Duranium"}, 69, r.Duranium, AnyWord);
        v.word({"Molybdenum", "Molybdenum"}, 71, r.Molybdenum, AnyWord);
        v.word({"Supplies", "Supplies"}, 73, r.Supplies, AnyWord);
        wordArray(v, "WordBlock75", "Word", 75, r.WordBlock75);
        v.word({"Money", "Money"}, 105, r.Money, AnyWord);
    }
};

template <>
struct Fields<ShipXYRecord> {
    static constexpr const char* objectName = "Ship position";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"X", "X"}, 0, r.X, AnyWord);
        v.word({"Y", "Y"}, 2, r.Y, AnyWord);
        v.word({"Owner", "Owner"}, 4, r.Owner, AnyWord);  // entered as a plain number
        v.raw(6, 2);
    }
};

template <>
struct Fields<HullRecord> {
    static constexpr const char* objectName = "Hull";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.text({"Name", "Name"}, 0, 30, r.Name);
        v.raw(30, 10);
        v.word({"FuelTank", "Fuel Tank"}, 40, r.FuelTank, AnyWord);
        v.word({"Word42", "Word 42"}, 42, r.Word42, AnyWord);
        v.raw(44, 6);
        v.word({"CargoHold", "Cargo Hold"}, 50, r.CargoHold, AnyWord);
        v.word({"FighterBays", "Fighter Bays"}, 52, r.FighterBays, AnyWord);
        v.word({"TorpLaunchers", "Torp Launchers"}, 54, r.TorpLaunchers, AnyWord);
        v.word({"Beams", "Beams"}, 56, r.Beams, AnyWord);
        v.raw(58, 2);
    }
};

template <>
struct Fields<MinefieldRecord> {
    static constexpr const char* objectName = "Minefield";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"X", "X"}, 0, r.X, AnyWord);
        v.word({"Y", "Y"}, 2, r.Y, AnyWord);
        v.word({"Owner", "Owner"}, 4, r.Owner, RaceNumber);
        v.longValue({"Units", "Mines"}, 6, r.Units, AnyLong);
        v.word({"Type", "Web"}, 10, r.Type, FieldRange{0, 1});  // the "Web Mines" check box
    }
};

template <>
struct Fields<IonStormRecord> {
    static constexpr const char* objectName = "Ion storm";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"X", "X"}, 0, r.X, AnyWord);
        v.word({"Y", "Y"}, 2, r.Y, AnyWord);
        v.word({"Radius", "Radius"}, 4, r.Radius, AnyWord);
        v.word({"Voltage", "Voltage"}, 6, r.Voltage, AnyWord);
        v.word({"Heading", "Heading"}, 8, r.Heading, AnyWord);
        v.raw(10, 6);
    }
};

template <>
struct Fields<StormNameRecord> {
    static constexpr const char* objectName = "Storm name";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.text({"Name", "Name"}, 0, 20, r.Name);
    }
};

template <>
struct Fields<MarkerRecord> {
    static constexpr const char* objectName = "Marker";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.raw(0, 2);
        v.text({"Name", "Name"}, 2, 20, r.Name);
        v.text({"Info1", "Info1"}, 22, 20, r.Info1);
        v.text({"Info2", "Info2"}, 42, 20, r.Info2);
        v.word({"X", "X"}, 62, r.X, AnyWord);
        v.word({"Y", "Y"}, 64, r.Y, AnyWord);
        v.word({"Warp", "Warp"}, 66, r.Warp, AnyWord);
        v.word({"Heading", "Heading"}, 68, r.Heading, AnyWord);
        v.raw(70, 6);
        v.word({"Type", "Type"}, 76, r.Type, AnyWord);
    }
};

template <>
struct Fields<JumpGateRecord> {
    static constexpr const char* objectName = "Jump gate record";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"GateId", "Gate ID"}, 0, r.GateId, AnyWord);
        v.word({"Owner", "Owner"}, 2, r.Owner, AnyWord);  // entered as a plain number
        v.word({"X", "X"}, 4, r.X, AnyWord);
        v.word({"Y", "Y"}, 6, r.Y, AnyWord);
        v.word({"Damage", "Damage"}, 8, r.Damage, AnyWord);
        v.word({"MarkerNumber", "Marker"}, 10, r.MarkerNumber, AnyWord);
        v.raw(12, 2);
    }
};

template <>
struct Fields<AsteroidRecord> {
    static constexpr const char* objectName = "Asteroid record";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.raw(0, 2);
        v.word({"Mass", "Mass"}, 2, r.Mass, AnyWord);
        v.word({"MarkerNumber", "Marker"}, 4, r.MarkerNumber, AnyWord);
        v.word({"Heading", "Heading"}, 6, r.Heading, AnyWord);
        v.word({"X", "X"}, 8, r.X, AnyWord);
        v.word({"Y", "Y"}, 10, r.Y, AnyWord);
        v.raw(12, 2);
        v.word({"Warp", "Warp"}, 14, r.Warp, AnyWord);
        v.raw(16, 2);
    }
};

template <>
struct Fields<PlanetPositionRecord> {
    static constexpr const char* objectName = "Planet position";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"X", "X"}, 0, r.X, AnyWord);
        v.word({"Y", "Y"}, 2, r.Y, AnyWord);
        v.word({"Owner", "Owner"}, 4, r.Owner, AnyWord);
    }
};

template <>
struct Fields<PlanetNameRecord> {
    static constexpr const char* objectName = "Planet name";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.text({"Name", "Name"}, 0, 20, r.Name);
    }
};

template <>
struct Fields<GameHeader> {
    static constexpr const char* objectName = "Race";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        v.word({"RaceActive", "Active"}, 0, r.RaceActive, FieldRange{0, 1});  // the Races menu's check mark
    }
};

template <>
struct Fields<RaceHullRecord> {
    static constexpr const char* objectName = "Race hull list";
    template <class Rec, class V>
    static void walk(Rec& r, V& v)
    {
        // A hull number the hull list editor offers, or 0 for an empty slot.
        wordArray(v, "Slot", "Slot", 0, r.Slot, FieldRange{0, 150});
    }
};

template <class Use>
void forEachRecordKind(Use&& use)
{
    use.template operator()<PlanetRecord>();
    use.template operator()<StarbaseRecord>();
    use.template operator()<ShipRecord>();
    use.template operator()<ShipXYRecord>();
    use.template operator()<HullRecord>();
    use.template operator()<MinefieldRecord>();
    use.template operator()<IonStormRecord>();
    use.template operator()<StormNameRecord>();
    use.template operator()<MarkerRecord>();
    use.template operator()<JumpGateRecord>();
    use.template operator()<AsteroidRecord>();
    use.template operator()<PlanetPositionRecord>();
    use.template operator()<PlanetNameRecord>();
    use.template operator()<GameHeader>();
    use.template operator()<RaceHullRecord>();
}

// ---- Walking a table ----------------------------------------------------------

namespace detail {

// The plain-data form of one field.
FieldSpec fieldSpec(const FieldName& name, int offset, int width, FieldKind kind, FieldRange range);
FieldSpec rawSpec(int offset, int width);

struct TableCollector {
    QList<FieldSpec>& out;
    void word(const FieldName& n, int offset, const qint16&, FieldRange range)
    {
        out << fieldSpec(n, offset, 2, FieldKind::Word, range);
    }
    void longValue(const FieldName& n, int offset, const qint32&, FieldRange range)
    {
        out << fieldSpec(n, offset, 4, FieldKind::Long, range);
    }
    void text(const FieldName& n, int offset, int width, const QString&)
    {
        out << fieldSpec(n, offset, width, FieldKind::Text, FieldRange{0, 0});
    }
    void raw(int offset, int width) { out << rawSpec(offset, width); }
};

template <class Use>
struct FieldFinder {
    int wanted;
    Use& use;
    int at = 0;
    bool found = false;
    template <class M>
    void member(M& m)
    {
        if (at++ == wanted) {
            use(m);
            found = true;
        }
    }
    template <class W>
    void word(const FieldName&, int, W& m, FieldRange) { member(m); }
    template <class L>
    void longValue(const FieldName&, int, L& m, FieldRange) { member(m); }
    template <class T>
    void text(const FieldName&, int, int, T& m) { member(m); }
    void raw(int, int) { ++at; }
};

} // namespace detail

template <class R>
const RecordTable& fieldTable()
{
    static const RecordTable table = [] {
        RecordTable t{R::File, QString::fromLatin1(Fields<R>::objectName), R::position(1), R::Size, {}};
        detail::TableCollector collect{t.fields};
        const R blank;
        Fields<R>::walk(blank, collect);
        return t;
    }();
    return table;
}

template <class R, class Use>
bool withField(R& record, int index, Use&& use)
{
    detail::FieldFinder<Use> find{index, use};
    Fields<std::remove_const_t<R>>::walk(record, find);
    return find.found;
}

} // namespace orvanel
