#pragma once
// Writing a race's list of buildable hulls (plain code, no windows).

#include "data/Baseline.h"
#include "data/PlanData.h"

#include <QString>

#include <array>

namespace orvanel {

// The 20 slots of one race's list, indexed 1..20 (element 0 unused).
using RaceHullSlots = std::array<qint16, 21>;

// The slots of `race` as the shared table RaceHull holds them.
RaceHullSlots raceHullSlots(const PlanData& data, int race);

// Writes the 20 slots of `race` (1..11) into TRUEHULL.DAT of data.GameDir, as
// one write of the race's 40 bytes through the record writer, and then into
// data.RaceHull. The other races' words are not touched. When the write
// fails (the file is missing, too short, or cannot be written) nothing is
// written, RaceHull keeps its old list, and `*error` names the file.
//
// RaceHull is what the editor showed of the race's list. When the race's 40
// bytes in the file no longer hold it, `question` is asked whether to write
// over them; with no question nothing is written. When the answer is to show
// the list as it now is, nothing is written, RaceHull takes the race's list
// from the file, `*showCurrent` is set and `*error` says so.
bool writeRaceHullList(PlanData& data, int race, const RaceHullSlots& list, QString* error,
                       ChangedOnDiskQuestion* question = nullptr, bool* showCurrent = nullptr);

// "Race hull list 3 (name)": the race's list as the host names it.
QString raceHullListObjectName(const PlanData& data, int race);

} // namespace orvanel
