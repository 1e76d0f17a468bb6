/*
 * Reads, edits and writes one race's list of 20 hull slots, kept both in PlanData's RaceHull table
 * and in TRUEHULL. raceHullSlots copies a race's column out of the table, pickHullForSlot changes
 * one slot of that copy, and writeRaceHullList writes the copy through a Transaction. The table
 * takes the new list only once the file holds it.
 */
#include "game/HullLists.h"

#include "data/FieldLayouts.h"
#include "data/HostFiles.h"
#include "data/Records.h"
#include "data/Text.h"

namespace orvanel {

RaceHullSlots raceHullSlots(const PlanData& data, int race)
{
    RaceHullSlots list{};
    // Slots are indexed 1 to 20 and index 0 is left zero. A race outside 1 to 11 gives a list of
    // all zeros.
    if (race < 1 || race > 11)
        return list;
    for (int s = 1; s <= 20; ++s)
        list[static_cast<size_t>(s)] = data.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)];
    return list;
}

QString hullSlotCaption(const PlanData& data, qint16 hull)
{
    return nameOrNumber(data.HullName, hull);
}

bool pickHullForSlot(RaceHullSlots& list, int slot, int pickedHull)
{
    if (slot < 1 || slot > 20 || pickedHull <= 0 || pickedHull > 32767)
        return false;
    qint16& held = list[static_cast<size_t>(slot)];
    // False also means "no change", so a true answer always marks an edited list.
    if (pickedHull == held)
        return false;
    held = static_cast<qint16>(pickedHull);
    return true;
}

namespace {

QByteArray raceHullBytes(const RaceHullSlots& list)
{
    QByteArray bytes(TrueHullWord::RaceSize, '\0');
    for (int s = 1; s <= 20; ++s)
        putWord(bytes, static_cast<int>(TrueHullWord::position(1, s)), list[static_cast<size_t>(s)]);
    return bytes;
}

} // namespace

QString raceHullListObjectName(const PlanData& data, int race)
{
    return objectTitle(RaceHullRecord::File, race,
                       race >= 1 && race <= 11 ? data.RaceShortName[static_cast<size_t>(race)] : QString());
}

WriteOutcome writeRaceHullList(PlanData& data, int race, const RaceHullSlots& list, ChangedOnDiskQuestion* question)
{
    if (race < 1 || race > 11)
        return WriteOutcome::refused(
            QStringLiteral("There is no race %1 in %2.").arg(race).arg(hostFileName(HostFile::TrueHull)));

    // The host program may have written the race's list since it was loaded.
    const qint64 position = TrueHullWord::racePosition(race);
    const QString object = raceHullListObjectName(data, race);
    Transaction update(data.GameDir, QStringLiteral("Hull list of race %1 updated").arg(race));
    // The bytes of the list as loaded go along with the new bytes, so the commit can tell whether
    // the file changed on disk.
    update.add(HostFile::TrueHull, position, raceHullBytes(list), raceHullBytes(raceHullSlots(data, race)), object);
    const WriteOutcome written = update.commit(question);
    if (written.kind == WriteOutcome::Kind::ShowCurrent) {
        // When the choice is to show the current file, the table is reloaded from disk so that it
        // matches what the file holds now.
        const ReadResult now = readHostBytes(data.GameDir, HostFile::TrueHull, position, TrueHullWord::RaceSize);
        for (int s = 1; s <= 20; ++s)
            data.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)] =
                getWord(now.bytes, static_cast<int>(TrueHullWord::position(1, s)));
    }
    if (!written.written())
        return written;
    // The table follows the file only once the file holds the new list.
    for (int s = 1; s <= 20; ++s)
        data.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)] = list[static_cast<size_t>(s)];
    return written;
}

} // namespace orvanel
