#pragma once
// The races' lists of buildable hulls in TRUEHULL.DAT: what the hull list
// editor shows of a race's 20 slots, what choosing a hull for a slot does,
// and writing a race's list (plain code, no windows).

#include "data/ChangedOnDisk.h"
#include "data/PlanData.h"
#include "data/Transaction.h"

#include <QString>

#include <array>

namespace orvanel {

// The 20 slots of one race's list, indexed 1..20 (element 0 unused).
using RaceHullSlots = std::array<qint16, 21>;

// The slots of `race` as the shared table RaceHull holds them; all 0 for a
// number that is no race.
RaceHullSlots raceHullSlots(const PlanData& data, int race);

// What a slot holding `hull` shows: the hull's name, or the word itself as a
// number when it is no hull number (200, -1), so it is seen and kept.
QString hullSlotCaption(const PlanData& data, qint16 hull);

// Slot `slot` (1..20) of `list` takes the hull the picker gave back. A
// cancelled pick (0 or less) or the hull already there changes nothing.
// True when the list changed, so the edit is pending.
bool pickHullForSlot(RaceHullSlots& list, int slot, int pickedHull);

// Writes the 20 slots of `race` (1..11) into TRUEHULL.DAT of data.GameDir, as
// one write of the race's 40 bytes through the record writer, and then into
// data.RaceHull. The other races' words are not touched. When the write
// fails (the file is missing, too short, or cannot be written) it is
// Refused with a message naming the file; nothing is written and RaceHull
// keeps its old list.
//
// RaceHull is what the editor showed of the race's list. When the race's 40
// bytes in the file no longer hold it, `question` is asked whether to write
// over them; with no question nothing is written. When the answer is to show
// the list as it now is, nothing is written, RaceHull takes the race's list
// from the file and the outcome is ShowCurrent.
WriteOutcome writeRaceHullList(PlanData& data, int race, const RaceHullSlots& list,
                               ChangedOnDiskQuestion* question = nullptr);

// "Race hull list 3 (name)": the race's list as the host names it.
QString raceHullListObjectName(const PlanData& data, int race);

} // namespace orvanel
