#include "game/Ships.h"

#include "game/BoxTips.h"

#include "data/FieldLayouts.h"
#include "data/HostFiles.h"
#include "data/NumberEntry.h"
#include "data/Text.h"

namespace orvanel {

// ---- The ship list --------------------------------------------------------

bool shipListed(qint16 owner, int raceFilter, bool addShipMode)
{
    if (raceFilter == 12)
        return addShipMode || owner >= 1;
    if (owner < 1)
        return addShipMode;
    return owner == raceFilter;
}

QString shipListLine(const PlanData& d, int slot, int raceFilter)
{
    const auto& entry = d.ShipIndex[static_cast<size_t>(slot)];
    const qint16 owner = entry[0];
    QString line = QStringLiteral("Ship #") + PadLeft(Str(slot), 4) + QLatin1Char(' ');
    if (owner < 1)
        return line + QStringLiteral("!! EMPTY SLOT !! ");
    // Hull 0 has no name; keep its column 30 characters wide all the same.
    line += fixedWidth(nameOrNumber(d.HullName, entry[1]), 30) + QLatin1Char(' ') + Str(entry[2])
          + Str(entry[3]);
    if (raceFilter == 12)
        line += QLatin1Char(' ') + nameOrNumber(d.RaceShortName, owner, 20);
    return line;
}

std::vector<ShipListLine> shipListLines(const PlanData& d, int raceFilter, bool addShipMode)
{
    std::vector<ShipListLine> lines;
    for (int i = 1; i <= d.ShipCount; ++i) {
        if (shipListed(d.ShipIndex[static_cast<size_t>(i)][0], raceFilter, addShipMode))
            lines.push_back({i, shipListLine(d, i, raceFilter)});
    }
    return lines;
}

QString shipFindName(const PlanData& d, int slot)
{
    if (slot < 1 || slot > d.ShipCount || d.ShipIndex[static_cast<size_t>(slot)][0] < 1)
        return QString();
    return d.ShipName[static_cast<size_t>(slot)];
}

// ---- Hull capacities ------------------------------------------------------

qint16 hullFuelTank(const PlanData& d, qint32 hull)
{
    return hull >= 1 && hull <= 150 ? d.HullInfo[static_cast<size_t>(hull)][0] : qint16(0);
}

qint16 hullCargoHold(const PlanData& d, qint32 hull)
{
    return hull >= 1 && hull <= 150 ? d.HullInfo[static_cast<size_t>(hull)][1] : qint16(0);
}


// ---- The panel ------------------------------------------------------------

namespace {

// One box of the panel: its caption, and the record field it shows as a
// plain number. The name and the friendly code are texts; the waypoint boxes
// show where the waypoint leads, stored as a distance from the position.
struct BoxField {
    const char* caption;
    qint16 ShipRecord::*member;
    const char16_t* field;  // its name in the ship record's table
};

constexpr BoxField boxFields[ShipBoxCount] = {
    {"Name", nullptr, u"Name"},
    {"FCode", nullptr, u"FCode"},
    {"Torps or Fighters", &ShipRecord::Ammo, u"Ammo"},
    {"X-Coord", &ShipRecord::X, u"X"},
    {"Y-Coord", &ShipRecord::Y, u"Y"},
    {"X-Way", nullptr, u"WaypointDX"},
    {"Y-Way", nullptr, u"WaypointDY"},
    {"Warp", &ShipRecord::Warp, u"Warp"},
    {"Damage", &ShipRecord::Damage, u"Damage"},
    {"Neutronium", &ShipRecord::Neutronium, u"Neutronium"},
    {"Molybdenum", &ShipRecord::Molybdenum, u"Molybdenum"},
    {"Tritanium", &ShipRecord::Tritanium, u"Tritanium"},
    {"Duranium", &ShipRecord::Duranium, u"Duranium"},
    {"Supplies", &ShipRecord::Supplies, u"Supplies"},
    {"Money", &ShipRecord::Money, u"Money"},
    {"Colonists", &ShipRecord::Colonists, u"Colonists"},
};

// A waypoint box, the field that stores its distance and the position box it
// is measured from.
struct WaypointBox {
    ShipBox box;
    qint16 ShipRecord::*offset;
    ShipBox position;
    qint16 ShipRecord::*member;
};

constexpr WaypointBox waypointBoxes[] = {
    {BoxXWay, &ShipRecord::WaypointDX, BoxX, &ShipRecord::X},
    {BoxYWay, &ShipRecord::WaypointDY, BoxY, &ShipRecord::Y},
};

// The caption of the ammunition box: a ship with both shows the torpedoes.
QString ammoLabelOf(const ShipRecord& s)
{
    if (s.TorpType > 0)
        return QStringLiteral("Torps");
    if (s.FighterBays > 0)
        return QStringLiteral("Fighters");
    return QString();
}

} // namespace

QString shipBoxCaption(int box, const QString& ammoCaption)
{
    if (box < 0 || box >= ShipBoxCount)
        return QString();
    if (box == BoxAmmo && !ammoCaption.trimmed().isEmpty())
        return ammoCaption.trimmed();
    return QLatin1String(boxFields[box].caption);
}

QString shipBoxTip(int box)
{
    if (box < BoxAmmo || box >= ShipBoxCount)
        return {};
    const QStringView field = boxFields[box].field;
    if (box == BoxXWay || box == BoxYWay)
        return numberBoxTip<ShipRecord>(
            field, QStringLiteral("The box shows where the waypoint leads; the record stores its distance from %1, "
                                  "a whole number from -32768 to 32767. An empty box or 0 is no waypoint.")
                       .arg(QLatin1String(boxFields[box == BoxXWay ? BoxX : BoxY].caption)));
    if (box == BoxNeutronium)
        return numberBoxTip<ShipRecord>(
            field, QStringLiteral("Takes a whole number up to the hull's fuel tank (at most 32767)."));
    return numberBoxTip<ShipRecord>(field);
}

ShipBoxes shipBoxesOf(const ShipRecord& s)
{
    ShipBoxes b;
    b.text[BoxName] = s.Name;
    b.text[BoxFCode] = s.FCode;
    for (int box = 0; box < ShipBoxCount; ++box)
        if (boxFields[box].member)
            b.text[static_cast<size_t>(box)] = plainNumber(s.*boxFields[box].member);
    // A waypoint is shown where it leads; no waypoint shows an empty box.
    for (const WaypointBox& w : waypointBoxes)
        b.text[w.box] = s.*w.offset != 0 ? plainNumber(qint32(s.*w.member) + s.*w.offset) : QString();
    b.ammoCaption = ammoLabelOf(s);
    return b;
}

QString shipEngineCaption(const PlanData& d, const ShipRecord& s)
{
    return nameOrNumber(d.EngineName, s.Engine);
}

QString shipBeamsCaption(const PlanData& d, const ShipRecord& s)
{
    return Str(s.BeamCount) + QStringLiteral(" - ") + nameOrNumber(d.BeamName, s.BeamType);
}

QString shipTorpsCaption(const PlanData& d, const ShipRecord& s)
{
    return Str(s.TorpLaunchers) + QStringLiteral(" - ") + nameOrNumber(d.TorpedoName, s.TorpType);
}

QString shipRaceCaption(const PlanData& d, qint16 race)
{
    return withoutTrailingBlanks(nameOrNumber(d.RaceShortName, race));
}

QString shipMissionCaption(const PlanData& d, const ShipRecord& s)
{
    // Mission 9 is the owner's special mission.
    if (s.Mission == 9)
        return nameOrNumber(d.SpecialMissionName, s.Owner);
    // The hosts' extended missions (20 and up) have no name here.
    if (s.Mission < 0 || s.Mission >= static_cast<qint16>(d.MissionName.size()))
        return QStringLiteral("Mission %1").arg(s.Mission);
    return d.MissionName[static_cast<std::size_t>(s.Mission)];
}

ShipCaptions shipCaptions(const PlanData& d, const ShipRecord& s)
{
    ShipCaptions c;
    c.title = QStringLiteral("Ship#") + Str(s.Id);
    c.hull = s.Owner > 0 ? nameOrNumber(d.HullName, s.Hull) : QStringLiteral("Hull Type");
    c.engine = shipEngineCaption(d, s);
    if (s.BeamType > 0) {
        c.beams = shipBeamsCaption(d, s);
        c.beamsLabel = QStringLiteral("Beams");
    }
    if (s.TorpType > 0)
        c.ammo = shipTorpsCaption(d, s);
    else if (s.FighterBays > 0)
        c.ammo = Str(s.FighterBays) + QStringLiteral(" - Fighter Bays");
    c.ammoLabel = ammoLabelOf(s);
    c.ammoShown = !c.ammoLabel.isEmpty();
    c.owner = shipRaceCaption(d, s.Owner);
    c.enemy = shipRaceCaption(d, s.Enemy);
    c.mission = shipMissionCaption(d, s);
    return c;
}

// ---- The refit ------------------------------------------------------------

bool raceCanBuildHull(const PlanData& d, int race, int hull)
{
    if (race < 1 || race > 11 || hull < 1)
        return false;
    for (int s = 1; s <= 20; ++s)
        if (d.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)] == hull)
            return true;
    return false;
}

ShipRecord refitShip(const ShipRecord& ship, const HullRecord& hull, qint16 hullNumber,
                     bool addShipMode, int raceFilter)
{
    ShipRecord s = ship;
    s.Hull = hullNumber;
    if (addShipMode) {
        s.FCode = QStringLiteral("RAT");
        s.X = 2000;
        s.Y = 2000;
        s.WaypointDX = 0;
        s.WaypointDY = 0;
        s.Warp = 0;
        s.Damage = 0;
        s.Enemy = 0;
    }
    s.Engine = 9;
    if (hull.Beams < 1) {
        s.BeamCount = 0;
        s.BeamType = 0;
    } else {
        s.BeamCount = hull.Beams;
        s.BeamType = 10;
    }
    s.Ammo = 0;
    s.FighterBays = hull.FighterBays > 0 ? hull.FighterBays : qint16(0);
    if (hull.TorpLaunchers < 1) {
        s.TorpLaunchers = 0;
        s.TorpType = 0;
    } else {
        s.TorpLaunchers = hull.TorpLaunchers;
        s.TorpType = 10;
    }
    if (raceFilter >= 1 && raceFilter <= 11)
        s.Owner = static_cast<qint16>(raceFilter);
    s.Mission = 0;
    s.Neutronium = 10;
    s.Tritanium = 0;
    s.Duranium = 0;
    s.Molybdenum = 0;
    s.Supplies = 0;
    s.Money = 0;
    s.Colonists = 0;
    s.Word41 = hull.Word42;
    s.Word37 = 0;
    for (int k = 1; k <= 15; ++k)
        s.WordBlock75[static_cast<size_t>(k)] = 0;
    return s;
}

ShipRefit refitDecisions(const PlanData& d, const ShipRecord& ship, const HullRecord& hull, qint16 hullNumber,
                         bool addShipMode, int raceFilter)
{
    ShipRefit r;
    r.ship = refitShip(ship, hull, hullNumber, addShipMode, raceFilter);
    r.hull = hull;
    const ShipRecord& s = r.ship;

    // The ship is named after its hull unless the host names it before Update.
    const QString hullName = nameOrNumber(d.HullName, hullNumber);
    r.captions = shipCaptions(d, s);
    r.captions.hull = hullName;

    const ShipBoxes shown = shipBoxesOf(s);
    r.boxText[BoxName] = hullName;
    for (ShipBox box : {BoxAmmo, BoxNeutronium, BoxMolybdenum, BoxTritanium, BoxDuranium, BoxSupplies,
                        BoxMoney, BoxColonists})
        r.boxText[box] = shown.text[box];
    if (addShipMode) {
        for (ShipBox box : {BoxFCode, BoxX, BoxY, BoxWarp, BoxDamage})
            r.boxText[box] = shown.text[box];
        // A new ship's "no waypoint" shows as 0 here, where a display leaves the box empty.
        for (const WaypointBox& w : waypointBoxes)
            r.boxText[w.box] = plainNumber(s.*w.offset);
    }

    // The buttons the hull has parts for; the enemy can be picked for a new ship.
    r.commandEnabled = {true, hull.Beams >= 1, hull.FighterBays > 0 || hull.TorpLaunchers >= 1,
                        addShipMode ? std::optional<bool>(true) : std::nullopt, true};
    return r;
}

std::optional<ShipRefit> refitShownShip(PlanData& d, qint32 slot, qint16 hullNumber, bool addShipMode,
                                        int raceFilter, QString* error)
{
    if (hullNumber < 1 || hullNumber > 150) {
        *error = QStringLiteral("There is no hull %1: hulls are numbered 1 to 150.\nThe ship was not refitted.")
                     .arg(hullNumber);
        return std::nullopt;
    }
    HullRecord hull;
    const ReadResult hullRead = readRecord(d.GameDir, hullNumber, hull);
    if (!hullRead.ok()) {
        *error = hullRead.error + QStringLiteral("\nThe ship was not refitted.");
        return std::nullopt;
    }
    ShipRecord ship;
    const ReadResult shipRead = readRecord(d.GameDir, slot, ship);
    if (!shipRead.ok()) {
        *error = shipRead.error + QStringLiteral("\nThe ship was not refitted.");
        return std::nullopt;
    }
    ShipRefit r = refitDecisions(d, ship, hull, hullNumber, addShipMode, raceFilter);
    d.CurHull = r.hull;
    d.CurShip = r.ship;
    return r;
}

// ---- The Update -----------------------------------------------------------

QString shipObjectName(qint32 slot, const ShipRecord& shown)
{
    return objectTitle(ShipRecord::File, slot, shown.Name);
}

WriteOutcome updateShip(PlanData& d, qint32 slot, const ShipBoxes& boxes, ChangedOnDiskQuestion* question)
{
    if (slot < 1 || slot > d.ShipCount)
        return WriteOutcome::refused(QStringLiteral("No ship is shown; nothing was written."));
    const auto& t = boxes.text;

    // One pass over the boxes, each text read once: the number a box holds
    // (an empty waypoint box is no waypoint), or why its field cannot take it.
    std::array<double, ShipBoxCount> typed{};
    std::array<QString, ShipBoxCount> refusal;
    for (size_t box = 0; box < t.size(); ++box) {
        const QString caption = shipBoxCaption(static_cast<int>(box), boxes.ammoCaption);
        if (box == BoxName || box == BoxFCode) {
            if (!isStorableText(t[box]))
                refusal[box] = unstorableTextMessage(caption);
        } else if ((box == BoxXWay || box == BoxYWay) && t[box].trimmed().isEmpty()) {
            typed[box] = 0;
        } else if (const auto v = numberFor(t[box], caption, rangeText(FieldWidth::Word), &refusal[box])) {
            typed[box] = *v;
            if (boxFields[box].member && !fitsField(roundHalfEven(*v), FieldWidth::Word))
                refusal[box] = outOfRangeMessage(caption, FieldWidth::Word);
        }
    }

    // What is refused first: a number its field cannot store, in the boxes'
    // order; then a waypoint whose distance from the new position does not
    // fit; then fuel and cargo against the hull; then a text.
    ShipRecord s = d.CurShip;
    for (size_t box = 0; box < t.size(); ++box) {
        if (!boxFields[box].member)
            continue;
        if (!refusal[box].isEmpty())
            return WriteOutcome::refused(refusal[box]);
        s.*boxFields[box].member = static_cast<qint16>(roundHalfEven(typed[box]));
    }
    for (const WaypointBox& w : waypointBoxes) {
        if (!refusal[w.box].isEmpty())
            return WriteOutcome::refused(refusal[w.box]);
        // A typed 0 is no waypoint, as is the ship's own position.
        const double offset = typed[w.box] == 0 ? 0.0 : roundHalfEven(typed[w.box] - s.*w.member);
        if (!fitsField(offset, FieldWidth::Word))
            return WriteOutcome::refused(QStringLiteral("%1 is stored as its distance from %2, which must be %3.")
                                             .arg(shipBoxCaption(w.box, {}), shipBoxCaption(w.position, {}),
                                                  rangeText(FieldWidth::Word)));
        s.*w.offset = static_cast<qint16>(offset);
    }

    // Fuel: the typed number itself, not rounded, against the hull's tank.
    const ShipRecord& shown = d.CurShip;
    const qint16 tank = hullFuelTank(d, shown.Hull);
    if (typed[BoxNeutronium] > tank)
        return WriteOutcome::refused(QStringLiteral("Max Fuel is  ") + Str(tank) + QLatin1Char('\n'),
                                     QStringLiteral("Fuel Error"));

    // Cargo: the rounded sum of everything aboard but fuel and money.
    double cargo = 0;
    for (ShipBox box : {BoxTritanium, BoxDuranium, BoxSupplies, BoxColonists, BoxAmmo, BoxMolybdenum})
        cargo += typed[box];
    cargo = roundHalfEven(cargo);
    if (!fitsField(cargo, FieldWidth::Word))
        return WriteOutcome::refused(outOfRangeMessage(QStringLiteral("Cargo"), FieldWidth::Word));
    const qint16 hold = hullCargoHold(d, shown.Hull);
    if (cargo > hold)
        return WriteOutcome::refused(QStringLiteral("Max Cargo is  ") + Str(hold) + QLatin1Char('\n'),
                                     QStringLiteral("Cargo Error"));

    for (ShipBox box : {BoxName, BoxFCode})
        if (!refusal[box].isEmpty())
            return WriteOutcome::refused(refusal[box]);
    s.Name = fixedWidth(t[BoxName], 20);
    s.FCode = fixedWidth(t[BoxFCode], 3);

    // SHIP.HST and SHIPXY.HST are one change, both or neither. The position
    // record is read here and compared again when it is written.
    const QString object = shipObjectName(slot, shown);
    ShipXYRecord xy;
    if (d.ShipXyPresent) {
        const ReadResult r = readRecord(d.GameDir, slot, xy);
        if (!r.ok())
            return WriteOutcome::refused(r.error + QStringLiteral("\nNothing was written."));
    }
    Transaction update(d.GameDir, objectTitle(ShipRecord::File, slot, t[BoxName]) + QStringLiteral(" updated"));
    update.addRecord(slot, s, shown.raw, object);
    if (d.ShipXyPresent) {
        xy.X = s.X;
        xy.Y = s.Y;
        update.addRecord(slot, xy, xy.raw, object);
    }
    const WriteOutcome written = update.commit(question);
    if (!written.written())
        return written;

    // The files now hold the ship: the tables follow them.
    d.CurShip = ShipRecord::decode(update.written(0));
    indexShip(d, slot, d.CurShip);
    if (d.ShipXyPresent)
        d.CurShipXY = ShipXYRecord::decode(update.written(1));
    return WriteOutcome::done();
}

namespace {

constexpr qint16 TowMission = 7;
constexpr qint16 InterceptMission = 8;
constexpr int InterceptWord = 15;

} // namespace

std::optional<MissionTarget> missionTarget(const ShipRecord& ship)
{
    if (ship.Mission == TowMission)
        return MissionTarget{true, QStringLiteral("Word37"), ship.Word37};
    if (ship.Mission == InterceptMission)
        return MissionTarget{false, QStringLiteral("WordBlock75(%1)").arg(InterceptWord),
                             ship.WordBlock75[InterceptWord]};
    return std::nullopt;
}

void clearMissionTarget(ShipRecord& ship)
{
    if (ship.Mission == TowMission)
        ship.Word37 = 0;
    else if (ship.Mission == InterceptMission)
        ship.WordBlock75[InterceptWord] = 0;
    ship.Mission = 0;
}

} // namespace orvanel
