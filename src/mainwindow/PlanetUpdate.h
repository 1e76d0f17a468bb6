#pragma once
// The planet tab's Update, as plain code: the texts and choices of the planet
// and starbase views go in, the planet record and its starbase record are
// checked as a whole, written to PDATA.HST and BDATA.HST, and the planet's
// entry in PlanetIndex follows what was written. Every box is checked before
// anything is written; a refusal or a failed write leaves the files, the
// record buffers and PlanetIndex as they were.

#include "data/Baseline.h"
#include "data/PlanData.h"

#include <QString>

#include <array>
#include <optional>

namespace orvanel {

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

// What a box shows for a record: the field in plain decimal (the friendly
// code as stored, the climate as 100 - ClimateCode).
QString planTextFor(const PlanetRecord& planet, int index);  // 1..25
QString baseTextFor(const StarbaseRecord& base, int index);  // 0..7

// The starbase's build order as the starbase view shows it: "Building Ship - "
// and the name of the hull in slot BuildHull of its owner's hull list, or
// "Building Ship - slot N" when that slot names no hull of the table (owner
// outside 1 to 11, slot outside 1 to 20, an empty slot, a hull outside 1 to
// 150). Empty when nothing is being built (BuildHull 0).
QString buildingCaption(const PlanData& data, const StarbaseRecord& base);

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

struct PlanetUpdateResult {
    bool ok = false;
    QString error;  // when !ok: why nothing was written
    // When !ok: the planet or its starbase changed on disk since it was shown
    // and the answer was to show it as it now is.
    bool showCurrent = false;
};

// The whole Update of planet data.CurrentRecord: takes the form over into
// data.CurPlanet and data.CurBase, writes both records and then sets the
// planet's PlanetIndex entry (owner; has-starbase when the starbase written
// has an owner above 0). On failure nothing in `data` changes.
//
// The bytes of CurPlanet and CurBase as read (their `raw`) are what was shown.
// When either record on disk no longer holds them, `question` is asked
// whether to write over it; with no question, nothing is written. After a
// write the records' `raw` are the bytes written.
PlanetUpdateResult updatePlanet(PlanData& data, const PlanetForm& form, ChangedOnDiskQuestion* question = nullptr);

// "Planet 120 (Vendara)": the planet as the host names it.
QString planetObjectName(const PlanData& data, qint32 n);

} // namespace orvanel
