#pragma once
// The plain work behind the Ships tab: which slots the ship list shows and
// how each line reads, the refit a new hull gives a ship, and the ship
// Update that checks the editor's boxes and writes SHIP.HST (and SHIPXY.HST).
// Qt Core only, so tests drive it without a window.

#include "data/Baseline.h"
#include "data/PlanData.h"

#include <QString>

#include <array>
#include <vector>

namespace orvanel {

// ---- The ship list --------------------------------------------------------

// Whether slot owner `owner` is listed for the race filter (1..11 a race,
// 12 All Races) with the Add Ship Option on or off. Empty slots (owner < 1)
// are listed only with the option on.
bool shipListed(qint16 owner, int raceFilter, bool addShipMode);

// The list line of slot `slot` as ShipIndex holds it: "Ship #  12 <hull name>
// 1234 2345", with the owner's race name appended for All Races, or
// "Ship #  12 !! EMPTY SLOT !! " for an empty slot.
QString shipListLine(const PlanData& d, int slot, int raceFilter);

struct ShipListLine {
    int slot = 0;
    QString text;
};

// Every line of the ship list, in slot order.
std::vector<ShipListLine> shipListLines(const PlanData& d, int raceFilter, bool addShipMode);

// ---- Hull capacities ------------------------------------------------------

// The fuel tank and cargo hold of hull `hull` as loaded; a hull number outside
// 1..150 (no hull, or a damaged record) has room for nothing.
qint16 hullFuelTank(const PlanData& d, qint32 hull);
qint16 hullCargoHold(const PlanData& d, qint32 hull);

// ---- The refit ------------------------------------------------------------

// Whether race `race` (1..11) can build hull `hull`: one slot of its list in
// TRUEHULL.DAT holds it. The hull picker opens on such a ship's hull.
bool raceCanBuildHull(const PlanData& d, int race, int hull);

// The ship `ship` (as just read from SHIP.HST) refitted for hull number
// `hullNumber` whose record is `hull`: the hull's standard loadout (engine 9,
// beams of type 10 on every mount, torpedoes of type 10 on every launcher,
// the hull's fighter bays), 10 fuel and nothing else aboard, mission 0, the
// uninterpreted words cleared and the hull's word 42 copied. With a single
// race chosen the race becomes the owner; with the Add Ship Option on the
// ship also gets the new-ship defaults (friendly code RAT, at 2000, 2000, no
// waypoint, warp 0, no damage, no enemy). The name is not changed here: the
// editor offers the hull's name in the Name box.
ShipRecord refitShip(const ShipRecord& ship, const HullRecord& hull, qint16 hullNumber,
                     bool addShipMode, int raceFilter);

// ---- The Update -----------------------------------------------------------

// The texts of the ship editor's boxes, indexed as ShipText(0..15).
enum ShipBox {
    BoxName = 0, BoxFCode = 1, BoxAmmo = 2, BoxX = 3, BoxY = 4, BoxXWay = 5, BoxYWay = 6,
    BoxWarp = 7, BoxDamage = 8, BoxNeutronium = 9, BoxMolybdenum = 10, BoxTritanium = 11,
    BoxDuranium = 12, BoxSupplies = 13, BoxMoney = 14, BoxColonists = 15,
};

struct ShipBoxes {
    std::array<QString, 16> text;
    // The caption of the ammunition box ("Torps" or "Fighters"), for messages.
    QString ammoCaption;
};

// The field name under which each box's value is refused: its caption.
QString shipBoxCaption(int box, const QString& ammoCaption);

struct ShipUpdateResult {
    enum Outcome {
        Written,      // SHIP.HST (and SHIPXY.HST) written, the tables updated
        FuelError,    // neutronium above the hull's tank ("Fuel Error")
        CargoError,   // cargo above the hull's hold ("Cargo Error")
        Refused,      // a value that cannot be stored, or a record the files lack
        WriteFailed,  // a write failed; see message
        ShowCurrent,  // the ship changed on disk since it was shown and the
                      // answer was to show it as it now is; nothing written
    };
    Outcome outcome = Refused;
    QString message;
};

// Checks every box and then writes ship `slot`: the boxes over `d.CurShip`
// (which holds what the pickers and the refit left), to SHIP.HST and, when
// ShipXyPresent is set, the new position into the slot's SHIPXY.HST record
// (read, changed, written back). Nothing is written unless every value fits
// its field and both records lie inside their files. On success CurShip,
// CurShipXY and the slot's ShipIndex entries take the written values; on a
// refusal or a failed SHIP.HST write they stay as they were.
//
// The bytes of CurShip as read (its `raw`: the display, or the refit's
// re-read) are what was shown. When SHIP.HST no longer holds them, `question`
// is asked whether to write over the ship; with no question nothing is
// written (Refused). After the write CurShip's `raw` are the bytes written.
ShipUpdateResult updateShip(PlanData& d, qint32 slot, const ShipBoxes& boxes,
                            ChangedOnDiskQuestion* question = nullptr);

// "Ship 7 (name)": the ship as the host names it, with the name shown.
QString shipObjectName(qint32 slot, const ShipRecord& shown);

} // namespace orvanel
