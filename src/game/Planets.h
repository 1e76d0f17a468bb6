#pragma once
// The Planets tab as plain code: the lines of the planet list, what the
// planet and starbase views show of a planet and its starbase, the boxes
// taken back into the two records, and the Update that writes them.
//
// The Update checks every box before anything is written, writes the planet
// to PDATA.HST and its starbase to BDATA.HST as one transaction (both or
// neither), and the planet's entry in PlanetIndex follows what was written. A
// refusal or a failed write leaves the files, the record buffers and
// PlanetIndex as they were.

#include "data/ChangedOnDisk.h"
#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Transaction.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace orvanel {

// ---- The planet list --------------------------------------------------------

// The list line of planet `n` as PlanetIndex holds it: "Planet #  12 " and the
// 20 characters of its name, then for one race four blanks, for All Races
// (`raceFilter` 12) the owner's race name (its number, padded, outside the
// table); "Starbase" ends the line of a planet that has one.
QString planetListLine(const PlanData& data, qint32 n, int raceFilter);

struct PlanetListLine {
    qint32 planet = 0;
    QString text;
};

// Every line of the planet list, in planet order: the planets the race
// `raceFilter` (1..11) owns, or every planet for All Races (12).
std::vector<PlanetListLine> planetListLines(const PlanData& data, int raceFilter);

// ---- What the two views show ------------------------------------------------

// What the two views of the planet tab hold when Update is pressed.
struct PlanetForm {
    std::array<QString, 26> PlanText;  // PlanText(1)..(25); element 0 unused
    std::array<QString, 8> BaseText;   // BaseText(0)..(7)
    // The chosen repair option (0 None, 1 Fix, 2 Recycle); none chosen keeps
    // the FixAction read from the file.
    std::optional<qint16> FixAction;
    // The mission of the selected entry; none keeps the Mission read.
    std::optional<qint16> Mission;
    // The Build Starbase option is chosen.
    bool BuildStarbase = false;
};

// The captions the boxes carry on screen, used to name a refused value.
QString planTextCaption(int index);  // 1..25
QString baseTextCaption(int index);  // 0..7

// The width of the field behind PlanText(index), 2..25 (the climate box's is
// that of its code); none for the friendly code, a text, and outside 1..25.
std::optional<FieldWidth> planTextWidth(int index);

// The tool tips of PlanText(2..25) and BaseText(0..7): the field behind
// the box and what it takes (see numberBoxTip).
QString planTextTip(int index);
QString baseTextTip(int index);

// What a box shows for a record: the field in plain decimal (the friendly
// code as stored, the climate as 100 - ClimateCode).
QString planTextFor(const PlanetRecord& planet, int index);  // 1..25
QString baseTextFor(const StarbaseRecord& base, int index);  // 0..7

// The caption of PlanCommand(i), i = 0..2: the owner's race, the native race
// or the government of `planet`, without the names' padding (a value outside
// its table as its number).
QString planCommandCaption(const PlanData& data, const PlanetRecord& planet, int i);

// The starbase's build order as the starbase view shows it: "Building Ship - "
// and the name of the hull in slot BuildHull of its owner's hull list, or
// "Building Ship - slot N" when that slot names no hull of the table (owner
// outside 1 to 11, slot outside 1 to 20, an empty slot, a hull outside 1 to
// 150). Empty when nothing is being built (BuildHull 0).
QString buildingCaption(const PlanData& data, const StarbaseRecord& base);

// An entry of the starbase's mission list.
struct MissionChoice {
    QString text;
    qint16 mission = 0;
};

// The mission list for `base`: "None" to "Force a Surrender" for missions 0
// to 6, and a mission outside them as an entry of its own (its number), so it
// is shown and written back as read.
std::vector<MissionChoice> starbaseMissionChoices(const StarbaseRecord& base);

// The boxes and choices as the views show `planet` and `base`: the repair
// option of a FixAction of 0 to 2 (none chosen for any other, which keeps it),
// the base's mission, Build Starbase not chosen.
PlanetForm planetFormFor(const PlanetRecord& planet, const StarbaseRecord& base);

// Everything the planet and starbase views show of a planet and its starbase.
struct PlanetView {
    QString title;                     // PlanLabel(0): the name by the record's own Id
    std::array<QString, 3> commands;   // PlanCommand(0..2)
    PlanetForm form;                   // the boxes and the chosen options
    std::vector<MissionChoice> missions;  // BaseMission_Combo, form.Mission selected
    QString building;                  // BaseLabel(7); empty: hidden
    bool buildStarbaseOffered = false; // BaseOption shows: the planet has no starbase
};
PlanetView planetView(const PlanData& data, const PlanetRecord& planet, const StarbaseRecord& base);

// Whether the planet has a starbase (its record has an owner) or gets one
// (Build Starbase is chosen): only then do the stock buttons open their
// pickers, and Update hands the planet's owner to the starbase.
bool hasOrGetsStarbase(const StarbaseRecord& base, bool buildStarbase);

// What BaseText(0)..(6) take when Build Starbase is chosen: a new starbase's
// defense 200, fighters 60, no damage and tech level 10 throughout.
const std::array<QString, 7>& newStarbaseTexts();

// ---- Reading and writing ----------------------------------------------------

// Reads planet `n` (1..500) and its starbase into data.CurPlanet and
// data.CurBase. Empty when both were read whole; otherwise why not ("Planet 6
// could not be read whole; missing bytes are shown as 0." and each file's
// reason), the missing bytes read as 0.
QString readPlanet(PlanData& data, qint32 n);

// The planet and starbase records with the form taken over: the boxes into
// their fields, the climate as |c - 100|, the starbase owner set to the
// planet's owner when the planet has or gets a starbase. Returns nothing
// and sets `*error` (naming the box and what it accepts) when any box holds
// a value its field cannot store; the records passed in are not changed.
struct PlanetAndBase {
    PlanetRecord planet;
    StarbaseRecord base;
};
std::optional<PlanetAndBase> takeOverPlanetForm(const PlanetForm& form, const PlanetRecord& planet,
                                                const StarbaseRecord& base, QString* error);

// The whole Update of planet data.CurrentRecord: takes the form over into
// data.CurPlanet and data.CurBase, writes both records and then sets the
// planet's PlanetIndex entry (owner; has-starbase when the starbase written
// has an owner above 0). Unless Written, nothing in `data` changes.
//
// The bytes of CurPlanet and CurBase as read (their `raw`) are what was shown.
// When either record on disk no longer holds them, `question` is asked
// whether to write over it; with no question, nothing is written. After a
// write the records' `raw` are the bytes written.
WriteOutcome updatePlanet(PlanData& data, const PlanetForm& form, ChangedOnDiskQuestion* question = nullptr);

// "Planet 120 (Vendara)": the planet as the host names it.
QString planetObjectName(const PlanData& data, qint32 n);

} // namespace orvanel
