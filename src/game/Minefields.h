#pragma once
// The minefields of the Mines tab: their list lines, the panel's boxes to and
// from a minefield record, and the Update that writes one (Qt Core only).
// Minefields 1 to 500 are the records of MINES.HST; a game whose host keeps
// more has them in EXTMINES.HST, minefield 501 first (see minefieldPlace).

#include "game/MinorRecords.h"

#include <array>
#include <optional>

namespace orvanel {

inline constexpr int MinefieldCount = 500;

// The number of the game's last minefield: 500, or with an EXTMINES.HST 500
// and the whole records it holds (at most 10,000). The file's length is read
// now, so a file the host has grown since the load counts.
qint32 minefieldsOfGame(const QString& dir);

// Reads minefield n (1 to 10,000) from MINES.HST or EXTMINES.HST.
ReadResult readMinefield(const QString& dir, qint64 n, MinefieldRecord& out);

// Adds minefield n to a transaction, at its place in MINES.HST or
// EXTMINES.HST (see Transaction::addRecord for `shown` and `object`).
void addMinefield(Transaction& t, qint64 n, const MinefieldRecord& record, const QByteArray& shown = {},
                  const QString& object = {});

// "Mine #  7 " + the owner's 20-character name + " 1234  2050". An owner
// outside the race-name table shows as its number.
QString minesListLine(qint32 n, const MinefieldRecord& field, const std::array<QString, 13>& raceShortName);

// The minefields of `raceFilter` (1..11 one race, 12 all) that lie wholly
// inside MINES.HST, in record order, then those of EXTMINES.HST. A problem
// with EXTMINES.HST alone leaves the lines of MINES.HST listed.
MinorListing listMinefields(const QString& dir, int raceFilter, const std::array<QString, 13>& raceShortName);

// The texts of the minefield panel.
struct MinesBoxes {
    QString X, Y, Units;
    bool Web = false;
};

// The boxes as the panel shows a minefield: plain numbers, the web box ticked
// for any type but 0.
MinesBoxes minesBoxes(const MinefieldRecord& field);

// The caption of the owner's button: the race's name without its padding, or
// the owner's number when it lies outside the race-name table.
QString minefieldOwnerCaption(const MinefieldRecord& field, const std::array<QString, 13>& raceShortName);

// The minefield as the boxes would store it: position, mine count and the
// web flag (1 when checked, else 0) over `shown`; the owner is kept as it is
// in `shown`. Nothing when a box does not fit its field (`*error` names it).
std::optional<MinefieldRecord> minefieldFromBoxes(const MinefieldRecord& shown, const MinesBoxes& boxes,
                                                  QString* error);

// Checks the boxes and writes minefield `n` over `shown` (see MinorRecords.h):
// refused, with the message, when a box or the file refuses.
RecordUpdate<MinefieldRecord> updateMinefield(const QString& dir, qint32 n, const MinefieldRecord& shown,
                                              const MinesBoxes& boxes, ChangedOnDiskQuestion* question = nullptr);

} // namespace orvanel
