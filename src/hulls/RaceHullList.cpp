/*
 * Reads one race's 20 hull slots out of the shared RaceHull table, and writes an edited list first
 * into TRUEHULL.DAT and only then into that table, so the table never holds a list the file lacks.
 */
#include "hulls/RaceHullList.h"

#include "data/HostFiles.h"
#include "data/History.h"
#include "data/Records.h"

namespace orvanel {

RaceHullSlots raceHullSlots(const PlanData& data, int race)
{
    RaceHullSlots list{};
    // A race outside 1..11 yields all-zero slots; RaceHull is indexed slot first, race second.
    if (race < 1 || race > 11)
        return list;
    for (int s = 1; s <= 20; ++s)
        list[static_cast<size_t>(s)] = data.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)];
    return list;
}

bool writeRaceHullList(PlanData& data, int race, const RaceHullSlots& list, QString* error)
{
    JournalAction action(QStringLiteral("Hull list of race %1 updated").arg(race));
    if (race < 1 || race > 11) {
        if (error)
            *error = QStringLiteral("There is no race %1 in %2.").arg(race).arg(hostFileName(HostFile::TrueHull));
        return false;
    }
    // The buffer is one race's block, each slot placed at its race-1 offset; racePosition(race)
    // then shifts the whole block into place.
    QByteArray bytes(TrueHullWord::RaceSize, '\0');
    for (int s = 1; s <= 20; ++s)
        putWord(bytes, static_cast<int>(TrueHullWord::position(1, s)), list[static_cast<size_t>(s)]);
    if (!writeHostBytes(data.GameDir, HostFile::TrueHull, TrueHullWord::racePosition(race), bytes, error))
        return false;
    // The table follows the file only once the file holds the new list.
    for (int s = 1; s <= 20; ++s)
        data.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)] = list[static_cast<size_t>(s)];
    return true;
}

} // namespace orvanel
