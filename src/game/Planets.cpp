/*
 * Maps a planet record and its starbase record to the planet panel's boxes and back, and writes
 * both. Two static tables, planBoxes and baseBoxes, tie each box index to a caption and a field
 * found by name in the record's field table. Showing (planTextFor, baseTextFor), tips and parsing
 * (takeOver) all index these same tables. planetView gathers the panel's texts. updatePlanet
 * parses a PlanetForm over CurPlanet and CurBase, writes both records in one Transaction, replaces
 * them with the bytes written, and reindexes the planet.
 */
#include "game/Planets.h"

#include "game/BoxTips.h"

#include "data/FieldLayouts.h"
#include "data/FieldTables.h"
#include "data/Text.h"

#include <QStringList>

#include <cmath>
#include <type_traits>

namespace orvanel {

namespace {

// ---- The boxes of the two views ---------------------------------------------

// A box of a view and the field behind it, found by name in the record's
// field table, which also says how wide the field is.
struct Box {
    QString caption;
    int field = -1;  // in fieldTable<R>().fields
    FieldWidth width = FieldWidth::Word;
};

template <class R>
Box box(const char* caption, const char* fieldName)
{
    const RecordTable& table = fieldTable<R>();
    const int field = table.indexOf(QString::fromLatin1(fieldName));
    Q_ASSERT(field >= 0);
    // The box width follows the field's kind in the table: Long fields take long numbers and all
    // others take words.
    return {QString::fromLatin1(caption), field,
            table.fields.at(field).kind == FieldKind::Long ? FieldWidth::Long : FieldWidth::Word};
}

// PlanText(1)..(25). Box 1 (the friendly code) and box 2 (the climate) have
// rules of their own.
const std::array<Box, 26>& planBoxes()
{
    using P = PlanetRecord;
    // Entry 0 is empty so that indexes match PlanText(1)..(25). The table is built once, on first
    // use.
    static const std::array<Box, 26> boxes{{
        {},
        box<P>("FCode", "FCode"),
        box<P>("Climate", "ClimateCode"),
        box<P>("Money", "Money"),
        box<P>("Supply", "Supply"),
        box<P>("Mines", "Mines"),
        box<P>("Factory", "Factories"),
        box<P>("Defense", "Defense"),
        box<P>("Surface Neut", "SurfaceNeut"),
        box<P>("Surface Trit", "SurfaceTrit"),
        box<P>("Surface Durm", "SurfaceDurm"),
        box<P>("Surface Moly", "SurfaceMoly"),
        box<P>("Ground Neut", "GroundNeut"),
        box<P>("Ground Trit", "GroundTrit"),
        box<P>("Ground Durm", "GroundDurm"),
        box<P>("Ground Moly", "GroundMoly"),
        box<P>("Rate Neut", "RateNeut"),
        box<P>("Rate Trit", "RateTrit"),
        box<P>("Rate Durm", "RateDurm"),
        box<P>("Rate Moly", "RateMoly"),
        box<P>("Natives Population", "Natives"),
        box<P>("Natives Taxes", "NativeTaxes"),
        box<P>("Natives Happyness", "NativeHappiness"),
        box<P>("Colonists Population", "Colonists"),
        box<P>("Colonists Taxes", "ColonistTaxes"),
        box<P>("Colonists Happyness", "ColonistHappiness"),
    }};
    return boxes;
}

// BaseText(0)..(7).
const std::array<Box, 8>& baseBoxes()
{
    using B = StarbaseRecord;
    static const std::array<Box, 8> boxes{{
        box<B>("Starbase Defense", "Defense"),
        box<B>("Fighters", "Fighters"),
        box<B>("Damage", "Damage"),
        box<B>("Engine Tech", "EngineTech"),
        box<B>("Hull Tech", "HullTech"),
        box<B>("Beam Tech", "BeamTech"),
        box<B>("Torp Tech", "TorpTech"),
        box<B>("Ship #", "FixShip"),
    }};
    return boxes;
}

// The number in the field behind `b`.
template <class R>
qint64 numberIn(const R& record, const Box& b)
{
    qint64 value = 0;
    // withField visits the member at the box's field index. A non-integral member leaves the value
    // at 0.
    withField(record, b.field, [&value](const auto& member) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(member)>>)
            value = member;
    });
    return value;
}

// Reads the box's text into the field behind it; false with `*error` set when
// the text is no whole number the field can store.
template <class R>
bool takeOver(R& record, const Box& b, const QString& text, QString* error)
{
    // On failure wholeNumberFor sets `*error` and the record is left untouched.
    const auto value = wholeNumberFor(text, b.caption, b.width, error);
    if (!value)
        return false;
    withField(record, b.field, [&value](auto& member) {
        using Member = std::decay_t<decltype(member)>;
        if constexpr (std::is_integral_v<Member>)
            member = static_cast<Member>(*value);
    });
    return true;
}

// The climate box shows 100 - ClimateCode; the code stored is |c - 100|, a
// word, so the box accepts -32667 to 32867.
std::optional<qint16> climateCodeFor(const QString& text, QString* error)
{
    const QString accepted = QStringLiteral("a whole number from -32667 to 32867");
    const std::optional<double> typed = numberFor(text, QStringLiteral("Climate"), accepted, error);
    if (!typed)
        return std::nullopt;
    // The box shows 100 - code, so typing 70 stores |70 - 100| = 30, and typing 130 also stores
    // 30. Halves round to even first: 99.5 gives |-0.5|, which rounds to 0. The limits -32667 and
    // 32867 both give 32767.
    const double code = roundHalfEven(std::fabs(*typed - 100.0));
    if (!fitsField(code, FieldWidth::Word)) {
        if (error)
            *error = QStringLiteral("Climate must be %1.").arg(accepted);
        return std::nullopt;
    }
    return static_cast<qint16>(code);
}

const char* const kMissionNames[] = {"None",
                                     "ReFuel",
                                     "Max Defense!",
                                     "Load Torps Onto Ships",
                                     "Unload All Freighters",
                                     "Repair Base",
                                     "Force a Surrender"};

} // namespace

// ---- The planet list --------------------------------------------------------

QString planetListLine(const PlanData& data, qint32 n, int raceFilter)
{
    // Numbers outside 1..500 give an empty line.
    if (n < 1 || n > 500)
        return {};
    const auto& entry = data.PlanetIndex[static_cast<size_t>(n)];
    QString line = QStringLiteral("Planet #") + PadLeft(Str(n), 4) + QLatin1Char(' ')
                   + data.PlanetName[static_cast<size_t>(n)];
    // With all races listed, the owner's name is padded to 20; with one race four blanks stand in
    // its place.
    line += raceFilter == 12 ? nameOrNumber(data.RaceShortName, entry[0], 20) : QStringLiteral("    ");
    if (entry[1])
        line += QStringLiteral("Starbase");
    return line;
}

std::vector<PlanetListLine> planetListLines(const PlanData& data, int raceFilter)
{
    std::vector<PlanetListLine> lines;
    for (qint32 n = 1; n <= 500; ++n) {
        // The filter compares the owner held in PlanetIndex; 12 lists all 500 planets.
        if (raceFilter != 12 && data.PlanetIndex[static_cast<size_t>(n)][0] != raceFilter)
            continue;
        lines.push_back({n, planetListLine(data, n, raceFilter)});
    }
    return lines;
}

// ---- What the two views show ------------------------------------------------

QString planTextCaption(int index)
{
    if (index < 1 || index > 25)
        return {};
    return planBoxes()[static_cast<size_t>(index)].caption;
}

QString baseTextCaption(int index)
{
    if (index < 0 || index > 7)
        return {};
    return baseBoxes()[static_cast<size_t>(index)].caption;
}

std::optional<FieldWidth> planTextWidth(int index)
{
    // Box 1, the friendly code, has no number width. Box 2 reports its field's word width, though
    // the climate box accepts a wider range of text.
    if (index < 2 || index > 25)
        return std::nullopt;
    return planBoxes()[static_cast<size_t>(index)].width;
}

QString planTextTip(int index)
{
    if (index < 2 || index > 25)
        return {};
    const RecordTable& table = fieldTable<PlanetRecord>();
    const QString field = table.fields.at(planBoxes()[static_cast<size_t>(index)].field).name;
    if (index == 2)
        return numberBoxTip(table, field,
                            QStringLiteral("The box shows the climate, 100 minus the code stored, and takes a whole "
                                           "number from -32667 to 32867."));
    return numberBoxTip(table, field);
}

QString baseTextTip(int index)
{
    if (index < 0 || index > 7)
        return {};
    const RecordTable& table = fieldTable<StarbaseRecord>();
    return numberBoxTip(table, table.fields.at(baseBoxes()[static_cast<size_t>(index)].field).name);
}

QString planTextFor(const PlanetRecord& planet, int index)
{
    if (index == 1)
        return planet.FCode;
    if (index == 2)
        return plainNumber(100 - qint64(planet.ClimateCode));
    if (index < 3 || index > 25)
        return {};
    return plainNumber(numberIn(planet, planBoxes()[static_cast<size_t>(index)]));
}

QString baseTextFor(const StarbaseRecord& base, int index)
{
    if (index < 0 || index > 7)
        return {};
    return plainNumber(numberIn(base, baseBoxes()[static_cast<size_t>(index)]));
}

QString planCommandCaption(const PlanData& data, const PlanetRecord& planet, int i)
{
    switch (i) {
    case 0: return withoutTrailingBlanks(nameOrNumber(data.RaceShortName, planet.Owner));
    case 1: return withoutTrailingBlanks(nameOrNumber(data.NativeName, planet.Species));
    case 2: return withoutTrailingBlanks(nameOrNumber(data.GovernmentName, planet.Government));
    default: return {};
    }
}

QString buildingCaption(const PlanData& data, const StarbaseRecord& base)
{
    // BuildHull is a slot of the owner's hull list, read as RaceHull[slot][owner]. A value of 0
    // shows no building line.
    const qint16 slot = base.BuildHull;
    if (slot == 0)
        return {};
    const QString lead = QStringLiteral("Building Ship - ");
    if (base.Owner >= 1 && base.Owner <= 11 && slot >= 1 && slot <= 20) {
        const qint16 hull = data.RaceHull[static_cast<size_t>(slot)][static_cast<size_t>(base.Owner)];
        if (hull >= 1 && hull <= 150)
            return lead + data.HullName[static_cast<size_t>(hull)];
    }
    // An owner outside 1..11, a slot outside 1..20, or a slot holding no hull 1..150 shows the
    // slot number instead, as in "Building Ship - slot 7".
    return lead + QStringLiteral("slot %1").arg(slot);
}

std::vector<MissionChoice> starbaseMissionChoices(const StarbaseRecord& base)
{
    std::vector<MissionChoice> choices;
    for (qint16 m = 0; m <= 6; ++m)
        choices.push_back({QString::fromLatin1(kMissionNames[m]), m});
    // A mission outside 0..6 is added as its own number, so it is shown and can stay selected.
    if (base.Mission < 0 || base.Mission > 6)
        choices.push_back({QString::number(base.Mission), base.Mission});
    return choices;
}

PlanetForm planetFormFor(const PlanetRecord& planet, const StarbaseRecord& base)
{
    PlanetForm form;
    for (int i = 1; i <= 25; ++i)
        form.PlanText[static_cast<size_t>(i)] = planTextFor(planet, i);
    for (int i = 0; i <= 7; ++i)
        form.BaseText[static_cast<size_t>(i)] = baseTextFor(base, i);
    // A FixAction outside 0..2 leaves the form's value empty, so takeOverPlanetForm keeps the
    // base's own value.
    if (base.FixAction >= 0 && base.FixAction <= 2)
        form.FixAction = base.FixAction;
    form.Mission = base.Mission;
    return form;
}

PlanetView planetView(const PlanData& data, const PlanetRecord& planet, const StarbaseRecord& base)
{
    PlanetView view;
    view.title = nameOrNumber(data.PlanetName, planet.Id);
    for (int i = 0; i <= 2; ++i)
        view.commands[static_cast<size_t>(i)] = planCommandCaption(data, planet, i);
    view.form = planetFormFor(planet, base);
    view.missions = starbaseMissionChoices(base);
    view.building = buildingCaption(data, base);
    // The build offer is made only when the base has no owner.
    view.buildStarbaseOffered = !hasOrGetsStarbase(base, false);
    return view;
}

bool hasOrGetsStarbase(const StarbaseRecord& base, bool buildStarbase)
{
    return base.Owner > 0 || buildStarbase;
}

const std::array<QString, 7>& newStarbaseTexts()
{
    static const std::array<QString, 7> texts{QStringLiteral("200"), QStringLiteral("60"), QStringLiteral("0"),
                                              QStringLiteral("10"),  QStringLiteral("10"), QStringLiteral("10"),
                                              QStringLiteral("10")};
    return texts;
}

// ---- Reading and writing ----------------------------------------------------

QString readPlanet(PlanData& data, qint32 n)
{
    const ReadResult planet = readRecord(data.GameDir, n, data.CurPlanet);
    // Both records are read even when the first read fails, so every problem is reported together.
    const ReadResult base = readRecord(data.GameDir, n, data.CurBase);
    QStringList problems;
    for (const ReadResult* r : {&planet, &base})
        if (!r->ok())
            problems << r->error;
    if (problems.isEmpty())
        return {};
    return QStringLiteral("Planet %1 could not be read whole; missing bytes are shown as 0.\n%2")
        .arg(n)
        .arg(problems.join(QLatin1Char('\n')));
}

std::optional<PlanetAndBase> takeOverPlanetForm(const PlanetForm& form, const PlanetRecord& planet,
                                                const StarbaseRecord& base, QString* error)
{
    PlanetAndBase out{planet, base};
    PlanetRecord& p = out.planet;
    StarbaseRecord& b = out.base;

    // The friendly code is checked and cut or padded to 3 characters before any number is read.
    if (!isStorableText(form.PlanText[1])) {
        if (error)
            *error = unstorableTextMessage(planTextCaption(1));
        return std::nullopt;
    }
    p.FCode = fixedWidth(form.PlanText[1], 3);

    const auto climate = climateCodeFor(form.PlanText[2], error);
    if (!climate)
        return std::nullopt;
    p.ClimateCode = *climate;

    // Boxes are read in order and the first refusal returns. The copies in `out` are then
    // discarded, so the inputs never change.
    for (int i = 3; i <= 25; ++i)
        if (!takeOver(p, planBoxes()[static_cast<size_t>(i)], form.PlanText[static_cast<size_t>(i)], error))
            return std::nullopt;
    for (int i = 0; i <= 7; ++i)
        if (!takeOver(b, baseBoxes()[static_cast<size_t>(i)], form.BaseText[static_cast<size_t>(i)], error))
            return std::nullopt;

    // A planet that has or gets a starbase hands its owner to the starbase.
    if (hasOrGetsStarbase(base, form.BuildStarbase))
        b.Owner = p.Owner;
    // An empty FixAction or Mission keeps the starbase's own value.
    if (form.FixAction)
        b.FixAction = *form.FixAction;
    if (form.Mission)
        b.Mission = *form.Mission;
    return out;
}

QString planetObjectName(const PlanData& data, qint32 n)
{
    return objectTitle(PlanetRecord::File, n, n >= 1 && n <= 500 ? data.PlanetName[static_cast<size_t>(n)] : QString());
}

WriteOutcome updatePlanet(PlanData& data, const PlanetForm& form, ChangedOnDiskQuestion* question)
{
    // The form is parsed before the number is checked, so a box refusal is reported even when
    // CurrentRecord is no planet.
    const qint32 n = data.CurrentRecord;
    QString error;
    auto records = takeOverPlanetForm(form, data.CurPlanet, data.CurBase, &error);
    if (!records)
        return WriteOutcome::refused(error);
    if (n < 1 || n > 500)
        return WriteOutcome::refused(QStringLiteral("There is no planet %1 to write. Nothing was written.").arg(n));

    // Both records or neither; the host program may have written either since
    // it was shown, and is asked about once.
    const QString object = planetObjectName(data, n);
    Transaction update(data.GameDir, object + QStringLiteral(" updated"));
    // Order matters: the planet's bytes come back as written(0) and the base's as written(1).
    update.addRecord(n, records->planet, data.CurPlanet.raw, object);
    update.addRecord(n, records->base, data.CurBase.raw, QStringLiteral("The starbase of ") + object);
    const WriteOutcome written = update.commit(question);
    if (!written.written())
        return written;

    // What was written is now what the editor has seen of both records.
    data.CurPlanet = PlanetRecord::decode(update.written(0));
    data.CurBase = StarbaseRecord::decode(update.written(1));
    indexPlanet(data, n, data.CurPlanet, data.CurBase);
    return written;
}

} // namespace orvanel
