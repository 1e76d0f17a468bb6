#pragma once
// The Ships tab without its window: which slots the ship list shows and how
// each line reads, what the panel shows of a ship (its boxes and captions),
// the refit a new hull gives a ship with everything the panel shows of it,
// and the ship Update that checks the boxes and writes SHIP.HST (and
// SHIPXY.HST). The ship editor gathers the boxes' texts, calls these and
// shows what they return.

#include "data/ChangedOnDisk.h"
#include "data/PlanData.h"
#include "data/Transaction.h"

#include <QString>

#include <array>
#include <optional>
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

// What the find box matches of slot `slot` besides its list line: the name
// the ship's players gave it (the line shows the hull's). An empty slot, or
// a slot outside the game, has none: what is left in its record names no ship.
QString shipFindName(const PlanData& d, int slot);

// ---- Hull capacities ------------------------------------------------------

// The fuel tank and cargo hold of hull `hull` as loaded; a hull number outside
// 1..150 (no hull, or a damaged record) has room for nothing.
qint16 hullFuelTank(const PlanData& d, qint32 hull);
qint16 hullCargoHold(const PlanData& d, qint32 hull);

// ---- The panel ------------------------------------------------------------

// The ship editor's boxes, indexed as ShipText(0..15).
enum ShipBox {
    BoxName = 0, BoxFCode = 1, BoxAmmo = 2, BoxX = 3, BoxY = 4, BoxXWay = 5, BoxYWay = 6,
    BoxWarp = 7, BoxDamage = 8, BoxNeutronium = 9, BoxMolybdenum = 10, BoxTritanium = 11,
    BoxDuranium = 12, BoxSupplies = 13, BoxMoney = 14, BoxColonists = 15,
};
inline constexpr int ShipBoxCount = 16;

struct ShipBoxes {
    std::array<QString, ShipBoxCount> text;
    // The caption of the ammunition box ("Torps" or "Fighters"), for messages.
    QString ammoCaption;
};

// The field name under which each box's value is refused: its caption.
QString shipBoxCaption(int box, const QString& ammoCaption);

// The boxes as the panel shows ship `s`: the name (all 20 characters), the
// friendly code, every number in plain decimal, and the waypoints where they
// lead (an empty box for no waypoint). The ammunition caption is the one
// shipCaptions gives.
ShipBoxes shipBoxesOf(const ShipRecord& s);

// The tool tip of a number box (BoxAmmo on): the field behind it and what
// it takes (see numberBoxTip).
QString shipBoxTip(int box);

// What the panel's buttons and labels show of a ship.
struct ShipCaptions {
    QString title;      // ShipLabel(0): "Ship# 12"
    QString hull;       // ShipCommand(5): the hull's name, "Hull Type" for an empty slot
    QString engine;     // ShipCommand(0)
    QString beams;      // ShipCommand(1): " 6 - T10 - Heavy Phaser"; empty without beams
    QString beamsLabel; // ShipLabel(4): "Beams" or empty
    QString ammo;       // ShipCommand(2): the launchers, or else the fighter bays; empty for neither
    QString ammoLabel;  // ShipLabel(5): "Torps", "Fighters" or empty
    bool ammoShown = false;  // ShipText(2) is shown: the ship carries torpedoes or fighters
    QString owner;      // PlanCommand(3): the owner's race, without its padding
    QString enemy;      // ShipCommand(3)
    QString mission;    // ShipCommand(4): mission 9 is the owner's special mission
};
ShipCaptions shipCaptions(const PlanData& d, const ShipRecord& s);

// The captions the buttons take again after their picker closed.
QString shipEngineCaption(const PlanData& d, const ShipRecord& s);
QString shipBeamsCaption(const PlanData& d, const ShipRecord& s);
QString shipTorpsCaption(const PlanData& d, const ShipRecord& s);
QString shipRaceCaption(const PlanData& d, qint16 race);
QString shipMissionCaption(const PlanData& d, const ShipRecord& s);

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

// A refit as the panel shows it.
struct ShipRefit {
    ShipRecord ship;  // the refitted ship, for CurShip
    HullRecord hull;  // the hull as read, for CurHull
    // The captions, with the hull's name on the Ship Type button even for a
    // slot left without an owner.
    ShipCaptions captions;
    // The text each box takes; none: the box keeps what it shows, unsaved
    // typing included (the Add Ship Option's defaults take the Coords boxes
    // and the friendly code, the loadout the ammunition and cargo boxes, the
    // hull's name the Name box).
    std::array<std::optional<QString>, ShipBoxCount> boxText;
    // Whether ShipCommand(0..4) can be pressed; none: left as it is (the
    // states carry over to the ships shown next, until another refit).
    std::array<std::optional<bool>, 5> commandEnabled;
};

// The refit of `ship` for hull `hullNumber` (whose record is `hull`), and
// what the panel shows of it.
ShipRefit refitDecisions(const PlanData& d, const ShipRecord& ship, const HullRecord& hull, qint16 hullNumber,
                         bool addShipMode, int raceFilter);

// Refits ship `slot` for hull `hullNumber` (1..150): reads the hull from
// HULLSPEC.DAT and the ship again from SHIP.HST (what the pickers changed
// since it was shown is dropped), and on success leaves the hull in CurHull
// and the refitted ship in CurShip. Nothing is written. When either record
// cannot be read, nothing in `d` changes and `*error` says why.
std::optional<ShipRefit> refitShownShip(PlanData& d, qint32 slot, qint16 hullNumber, bool addShipMode,
                                        int raceFilter, QString* error);

// ---- The Update -----------------------------------------------------------

// Checks every box and then writes ship `slot`: the boxes over `d.CurShip`
// (which holds what the pickers and the refit left), to SHIP.HST and, when
// ShipXyPresent is set, the new position into the slot's SHIPXY.HST record
// (read, changed, written back), both or neither.
//
// Refused, with nothing written and nothing in `d` changed: a box whose value
// its field cannot store (the message names the box), fuel above the hull's
// tank (title "Fuel Error", "Max Fuel is  " and the tank), cargo above its
// hold (title "Cargo Error", "Max Cargo is  " and the hold), a record its
// file lacks, or a failed write. On success CurShip, CurShipXY and the slot's
// ShipIndex entries take the written values.
//
// The bytes of CurShip as read (its `raw`: the display, or the refit's
// re-read) are what was shown. When SHIP.HST no longer holds them, `question`
// is asked whether to write over the ship; with no question nothing is
// written. After the write CurShip's `raw` are the bytes written.
WriteOutcome updateShip(PlanData& d, qint32 slot, const ShipBoxes& boxes,
                        ChangedOnDiskQuestion* question = nullptr);

// "Ship 7 (name)": the ship as the host names it, with the name shown.
QString shipObjectName(qint32 slot, const ShipRecord& shown);

// The ship a ship's mission names: towing (mission 7) names it in Word37,
// intercepting (mission 8) in the last word of WordBlock75; none for
// every other mission.
struct MissionTarget {
    bool tow;       // towing, else intercepting
    QString field;  // the word's field: "Word37", "WordBlock75(15)"
    qint16 ship;
};
std::optional<MissionTarget> missionTarget(const ShipRecord& ship);
// Cancels a tow or intercept order: mission 0 and no target.
void clearMissionTarget(ShipRecord& ship);

} // namespace orvanel
