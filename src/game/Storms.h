#pragma once
// The ion storms of the Storm tab: their list lines and titles, the panel's
// boxes to and from a storm record, and the Update that writes one (Qt Core
// only). Storms belong to no race.

#include "game/MinorRecords.h"

#include <optional>

namespace orvanel {

inline constexpr int StormCount = 50;

// "Storm #  5 " + the 20-character name + " 1234  2050".
QString stormListLine(qint32 n, const QString& name, const IonStormRecord& storm);

// The title line of the storm panel: "Storm# 5 " + the 20-character name.
QString stormTitle(qint32 n, const QString& name);

// Storms 1 to 50, as far as both GREY.HST and STORM.NM hold them whole.
MinorListing listStorms(const QString& dir);

// The texts of the storm panel.
struct StormBoxes {
    QString X, Y, Heading, Voltage, Radius;
};

// The boxes as the panel shows a storm: plain numbers.
StormBoxes stormBoxes(const IonStormRecord& storm);

// The storm as the boxes would store it over `shown`; nothing when a box does
// not fit its field (`*error` names it).
std::optional<IonStormRecord> stormFromBoxes(const IonStormRecord& shown, const StormBoxes& boxes,
                                             QString* error);

// Checks the boxes and writes storm `n` over `shown` (16 bytes of GREY.HST;
// the storm's name is never written); see MinorRecords.h.
RecordUpdate<IonStormRecord> updateStorm(const QString& dir, qint32 n, const IonStormRecord& shown,
                                         const StormBoxes& boxes, ChangedOnDiskQuestion* question = nullptr);

} // namespace orvanel
