/*
 * Turns the planet tab's boxes into a planet record and its starbase record, and writes both. Two
 * tables tie each box number to a record field and its stored width. The caption, display and
 * take-over functions all index these same tables, so the order of their entries is the order of
 * the boxes. takeOverPlanetForm checks every box on copies. updatePlanet then writes both copies
 * in one Transaction, and only after the commit does it replace CurPlanet, CurBase and the
 * planet's index entry.
 */
#include "mainwindow/PlanetUpdate.h"

#include "data/FieldLayouts.h"
#include "data/Transaction.h"
#include "data/HostFiles.h"
#include "data/NumberEntry.h"
#include "data/Text.h"


#include <cmath>

namespace orvanel {

namespace {

// The field behind each PlanText box and the width it is stored in. Box 1
// (the friendly code) and box 2 (the climate) have rules of their own.
struct PlanBox {
    const char* caption;
    FieldWidth width;
    // For boxes 3 to 25, exactly one of word and longField is set, matching width. Readers test
    // word first and otherwise use longField. Boxes 0 to 2 have both null and are never read that
    // way.
    qint16 PlanetRecord::*word;
    qint32 PlanetRecord::*longField;
};

// Indexed by PlanText index, so element 0 is an unused placeholder. The array is built once on
// first call and shared by every caller.
const std::array<PlanBox, 26>& planBoxes()
{
    using P = PlanetRecord;
    constexpr auto W = FieldWidth::Word;
    constexpr auto L = FieldWidth::Long;
    static const std::array<PlanBox, 26> boxes{{
        {"", W, nullptr, nullptr},
        {"FCode", W, nullptr, nullptr},
        {"Climate", W, nullptr, nullptr},
        {"Money", L, nullptr, &P::Money},
        {"Supply", L, nullptr, &P::Supply},
        {"Mines", W, &P::Mines, nullptr},
        {"Factory", W, &P::Factories, nullptr},
        {"Defense", W, &P::Defense, nullptr},
        {"Surface Neut", L, nullptr, &P::SurfaceNeut},
        {"Surface Trit", L, nullptr, &P::SurfaceTrit},
        {"Surface Durm", L, nullptr, &P::SurfaceDurm},
        {"Surface Moly", L, nullptr, &P::SurfaceMoly},
        {"Ground Neut", L, nullptr, &P::GroundNeut},
        {"Ground Trit", L, nullptr, &P::GroundTrit},
        {"Ground Durm", L, nullptr, &P::GroundDurm},
        {"Ground Moly", L, nullptr, &P::GroundMoly},
        {"Rate Neut", W, &P::RateNeut, nullptr},
        {"Rate Trit", W, &P::RateTrit, nullptr},
        {"Rate Durm", W, &P::RateDurm, nullptr},
        {"Rate Moly", W, &P::RateMoly, nullptr},
        {"Natives Population", L, nullptr, &P::Natives},
        {"Natives Taxes", W, &P::NativeTaxes, nullptr},
        {"Natives Happyness", W, &P::NativeHappiness, nullptr},
        {"Colonists Population", L, nullptr, &P::Colonists},
        {"Colonists Taxes", W, &P::ColonistTaxes, nullptr},
        {"Colonists Happyness", W, &P::ColonistHappiness, nullptr},
    }};
    return boxes;
}

struct BaseBox {
    const char* caption;
    qint16 StarbaseRecord::*word;
};

// Indexed by BaseText index 0 to 7; every starbase box is stored as a word.
const std::array<BaseBox, 8>& baseBoxes()
{
    using B = StarbaseRecord;
    static const std::array<BaseBox, 8> boxes{{
        {"Starbase Defense", &B::Defense},
        {"Fighters", &B::Fighters},
        {"Damage", &B::Damage},
        {"Engine Tech", &B::EngineTech},
        {"Hull Tech", &B::HullTech},
        {"Beam Tech", &B::BeamTech},
        {"Torp Tech", &B::TorpTech},
        {"Ship #", &B::FixShip},
    }};
    return boxes;
}

// The climate box shows 100 - ClimateCode; the code stored is |c - 100|, a
// word, so the box accepts -32667 to 32867.
std::optional<qint16> climateCodeFor(const QString& text, QString* error)
{
    const QString accepted = QStringLiteral("a whole number from -32667 to 32867");
    const std::optional<double> typed = numberFor(text, QStringLiteral("Climate"), accepted, error);
    if (!typed)
        return std::nullopt;
    // The same code comes from two typed values. For example, 30 and 170 both give |x - 100| = 70,
    // and planTextFor then shows 100 - 70 = 30. A half is rounded to even: 99.5 gives 0.5, which
    // rounds to 0.
    const double code = roundHalfEven(std::fabs(*typed - 100.0));
    if (!fitsField(code, FieldWidth::Word)) {
        if (error)
            *error = QStringLiteral("Climate must be %1.").arg(accepted);
        return std::nullopt;
    }
    return static_cast<qint16>(code);
}

} // namespace

QString planTextCaption(int index)
{
    // Index 0 is refused here even though the table holds an empty entry for it.
    if (index < 1 || index > 25)
        return {};
    return QString::fromLatin1(planBoxes()[static_cast<size_t>(index)].caption);
}

QString baseTextCaption(int index)
{
    if (index < 0 || index > 7)
        return {};
    return QString::fromLatin1(baseBoxes()[static_cast<size_t>(index)].caption);
}

QString planTextFor(const PlanetRecord& planet, int index)
{
    if (index == 1)
        return planet.FCode;
    // The subtraction is done in 64 bits so that no stored word can overflow it.
    if (index == 2)
        return plainNumber(100 - qint64(planet.ClimateCode));
    if (index < 3 || index > 25)
        return {};
    const PlanBox& box = planBoxes()[static_cast<size_t>(index)];
    // Boxes 1 and 2 returned above, so exactly one member pointer is set here.
    return plainNumber(box.word ? qint64(planet.*box.word) : qint64(planet.*box.longField));
}

QString baseTextFor(const StarbaseRecord& base, int index)
{
    if (index < 0 || index > 7)
        return {};
    return plainNumber(base.*baseBoxes()[static_cast<size_t>(index)].word);
}

QString buildingCaption(const PlanData& data, const StarbaseRecord& base)
{
    const qint16 slot = base.BuildHull;
    if (slot == 0)
        return {};
    const QString lead = QStringLiteral("Building Ship - ");
    // These bounds match the dimensions RaceHull is indexed with. A hull of 0 is an empty slot and
    // falls through: slot 3 holding 0 gives "Building Ship - slot 3".
    if (base.Owner >= 1 && base.Owner <= 11 && slot >= 1 && slot <= 20) {
        const qint16 hull = data.RaceHull[static_cast<size_t>(slot)][static_cast<size_t>(base.Owner)];
        if (hull >= 1 && hull <= 150)
            return lead + data.HullName[static_cast<size_t>(hull)];
    }
    return lead + QStringLiteral("slot %1").arg(slot);
}

std::optional<PlanetAndBase> takeOverPlanetForm(const PlanetForm& form, const PlanetRecord& planet,
                                                const StarbaseRecord& base, QString* error)
{
    QString message;
    // All changes go to these copies, so any early return leaves the caller's records as they
    // were.
    PlanetAndBase out{planet, base};
    PlanetRecord& p = out.planet;
    StarbaseRecord& b = out.base;

    // The friendly code is checked as text before it is stored at width 3.
    if (!isStorableText(form.PlanText[1])) {
        if (error)
            *error = unstorableTextMessage(planTextCaption(1));
        return std::nullopt;
    }
    p.FCode = fixedWidth(form.PlanText[1], 3);

    // Boxes are checked in order (1, 2, 3 to 25, then the base boxes), and the first one refused
    // supplies the message.
    const auto climate = climateCodeFor(form.PlanText[2], &message);
    if (!climate) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    p.ClimateCode = *climate;

    for (int i = 3; i <= 25; ++i) {
        const PlanBox& box = planBoxes()[static_cast<size_t>(i)];
        const auto v = wholeNumberFor(form.PlanText[static_cast<size_t>(i)], QString::fromLatin1(box.caption),
                                      box.width, &message);
        if (!v) {
            if (error)
                *error = message;
            return std::nullopt;
        }
        // wholeNumberFor has already checked the value against box.width, so the narrowing cast
        // keeps it.
        if (box.word)
            p.*box.word = static_cast<qint16>(*v);
        else
            p.*box.longField = *v;
    }

    for (int i = 0; i <= 7; ++i) {
        const BaseBox& box = baseBoxes()[static_cast<size_t>(i)];
        const auto v = wholeNumberFor(form.BaseText[static_cast<size_t>(i)], QString::fromLatin1(box.caption),
                                      FieldWidth::Word, &message);
        if (!v) {
            if (error)
                *error = message;
            return std::nullopt;
        }
        b.*box.word = static_cast<qint16>(*v);
    }

    // A planet that has or gets a starbase hands its owner to the starbase.
    if (base.Owner > 0 || form.BuildStarbase)
        b.Owner = p.Owner;
    // An unset option keeps the value read from the file.
    if (form.FixAction)
        b.FixAction = *form.FixAction;
    if (form.Mission)
        b.Mission = *form.Mission;
    return out;
}

QString planetObjectName(const PlanData& data, qint32 n)
{
    // Only 1 to 500 index PlanetName; any other n is titled with an empty name.
    return objectTitle(PlanetRecord::File, n, n >= 1 && n <= 500 ? data.PlanetName[static_cast<size_t>(n)] : QString());
}

PlanetUpdateResult updatePlanet(PlanData& data, const PlanetForm& form, ChangedOnDiskQuestion* question)
{
    PlanetUpdateResult result;
    const qint32 n = data.CurrentRecord;
    // The form is taken over before n is checked, so a bad box is reported even when there is no
    // planet n.
    auto records = takeOverPlanetForm(form, data.CurPlanet, data.CurBase, &result.error);
    if (!records)
        return result;

    if (n < 1 || n > 500) {
        result.error = QStringLiteral("There is no planet %1 to write. Nothing was written.").arg(n);
        return result;
    }
    // Both records or neither; the host program may have written either since
    // it was shown, and is asked about once.
    const QString object = planetObjectName(data, n);
    Transaction update(data.GameDir, object + QStringLiteral(" updated"));
    // The raw bytes as shown are passed alongside the new record, so the commit can tell whether
    // the file changed since it was read.
    update.addRecord(n, records->planet, data.CurPlanet.raw, object);
    update.addRecord(n, records->base, data.CurBase.raw, QStringLiteral("The starbase of ") + object);
    const WriteOutcome written = update.commit(question);
    if (!written.written()) {
        result.error = written.message;
        result.showCurrent = written.kind == WriteOutcome::Kind::ShowCurrent;
        return result;
    }
    // The records are rebuilt from the bytes actually written rather than from the form, so the
    // buffers match the file byte for byte.
    records->planet = PlanetRecord::decode(update.written(0));
    records->base = StarbaseRecord::decode(update.written(1));

    // What was written is now what the editor has seen of both records.
    data.CurPlanet = records->planet;
    // raw is re-encoded so the next update compares against what is now on disk.
    data.CurPlanet.raw = data.CurPlanet.encode();
    data.CurBase = records->base;
    data.CurBase.raw = data.CurBase.encode();
    // The index is updated only after a successful commit; every earlier return leaves it
    // untouched.
    indexPlanet(data, n, records->planet, records->base);
    result.ok = true;
    return result;
}

} // namespace orvanel
