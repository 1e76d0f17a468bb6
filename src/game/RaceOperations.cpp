/*
 * Plans, explains and writes the race menu's game-wide changes: removing a race, letting it play
 * again, and Final Battle mode. Each plan reads the records it touches, changes them in memory and
 * collects them in a PlannedOperation. Along with them it keeps follow-up functions that update
 * PlanData's tables, and a per-file count of records it could not read. The question built from a
 * plan shows the counts, the effects and a field-by-field list before anything is written. Only
 * after the host confirms does commit write the records and run the follow-ups; Kill_Race and
 * Add_Race commit a plan without asking.
 */
#include "game/RaceOperations.h"

#include "data/FieldLayouts.h"
#include "data/Records.h"
#include "data/Text.h"
#include "game/Minefields.h"
#include "game/Ships.h"

namespace orvanel {

namespace {

// Planets and starbases are numbered 1 to 500; this bounds the kill and Final Battle loops and the
// PlanetName lookup in details.
constexpr int RecordCount = 500;
// The race filter that means All Races; Final Battle is refused under any other filter.
constexpr int AllRaces = 12;
// The X and Y every owned ship is moved to in Final Battle mode, and in SHIPXY.HST too when that
// file is present.
constexpr qint16 BattlePoint = 2000;
// The ship mission Final Battle writes; the question calls it KILL!.
constexpr qint16 KillMission = 4;
// The units of neutronium every owned ship is left with in Final Battle mode.
constexpr qint16 BattleNeutronium = 10;

// The host answered Cancel or No: refused without a message.
WriteOutcome declined()
{
    // The empty message is what tells a declined question apart from a refusal that has a reason.
    return WriteOutcome::refused({});
}

// Races occupy slots 1 to 11; 0 and 12 (All Races) are not slots.
bool isRaceSlot(int race)
{
    return race >= 1 && race <= 11;
}

// The race's name as the host reads it, without the blanks that pad it.
QString raceName(const PlanData& data, int race)
{
    return withoutTrailingBlanks(data.RaceShortName[static_cast<size_t>(race)]);
}

QString raceLabel(const PlanData& data, int race)
{
    // For example "race 3 (Vendarans)", used in the refusals of writeRaceActiveWord.
    return QStringLiteral("race %1 (%2)").arg(race).arg(raceName(data, race));
}

// Adds the race-active word of `race` in GEN.HST to `change`. The header is
// never created or grown: without room for the word the change is refused.
// Returns the refusal, empty on success.
QString writeRaceActiveWord(PlanData& data, int race, qint16 value, const QString& whatFails,
                            PlannedOperation& change)
{
    const QString dir = data.GameDir;
    const QString name = hostFileName(GameHeader::File);
    // A negative size means the file is absent; recordFits then checks that the file already
    // reaches the race's word, so the header is never extended.
    const qint64 size = hostFileSize(dir, GameHeader::File);
    if (size < 0)
        return QStringLiteral("%1 is missing from the game directory, so %2 cannot be %3. "
                              "Nothing was written.")
            .arg(name, raceLabel(data, race), whatFails);
    if (!recordFits<GameHeader>(size, race))
        return QStringLiteral("%1 is too short to hold the race-active word of %2 (bytes %3 and %4), "
                              "so the race cannot be %5. Nothing was written.")
            .arg(name, raceLabel(data, race))
            .arg(GameHeader::position(race))
            .arg(GameHeader::position(race) + 1)
            .arg(whatFails);

    GameHeader header;
    const ReadResult read = readRecord(dir, race, header);
    // A read failure refuses with the reader's own reason appended; nothing has been added to
    // `change` yet.
    if (!read.ok())
        return QStringLiteral("%1 cannot be %2: %3 Nothing was written.")
            .arg(raceLabel(data, race), whatFails, read.error);
    header.RaceActive = value;
    // The follow-up copies the value into data.RaceActive, which raceMenuChoice uses to decide
    // between kill and add.
    change.add(race, header, [&data, race, value] { data.RaceActive[static_cast<size_t>(race)] = value; });
    return {};
}

// Reads record n and adds it to `change` with its owner set to nobody. A
// record that is not wholly in its file is left alone and noted.
template <class R>
void clearOwner(const QString& dir, int n, PlannedOperation& change, std::function<void()> follow)
{
    R record;
    // R must have a readRecord overload, an Owner field and its file as R::File; a failed read is
    // only counted, so the plan still goes ahead without that record.
    const ReadResult read = readRecord(dir, n, record);
    if (!read.ok()) {
        change.unreadable(R::File, read.error);
        return;
    }
    record.Owner = 0;
    change.add(n, record, std::move(follow));
}

QString counted(int n, const char* one, const char* many)
{
    // For example "1 planet", "0 planets", "7 planets".
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one)) : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
}

// A race as the host reads it in a question: "Vendarans (3)", "none (0)"
// for no owner, a number outside the races as itself.
QString raceValue(const PlanData& data, qint64 race)
{
    // A value outside 0..11, such as 12 or -1, is shown as the bare number.
    if (race == 0)
        return QStringLiteral("none (0)");
    if (race >= 1 && race <= 11)
        return QStringLiteral("%1 (%2)").arg(raceName(data, static_cast<int>(race))).arg(race);
    return QString::number(race);
}

qint16 wordAt(const QByteArray& bytes, qint64 at)
{
    // Reads a little-endian signed word: bytes 0x03 0x00 give 3 and 0xFF 0xFF give -1. `at + 1`
    // must lie inside `bytes`; finalBattleQuestion checks this before calling.
    return static_cast<qint16>(static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8));
}

// The fields that name a race: an owner, a ship's primary enemy.
bool namesRace(const FieldSpec& field)
{
    // Only word fields with these two names are turned into race names in details; every other
    // field keeps the line fieldChanges made for it.
    return field.kind == FieldKind::Word
        && (field.name == QLatin1String("Owner") || field.name == QLatin1String("Enemy"));
}

} // namespace

// The directory and action go to the underlying record transaction; the action names the change,
// such as "Final Battle mode set".
PlannedOperation::PlannedOperation(const QString& dir, const QString& action) : records_(dir, action) {}

int PlannedOperation::changing(HostFile file) const
{
    int n = 0;
    // Only changes whose bytes differ count, so a record added with its bytes unchanged is written
    // but not counted.
    for (const JournalChange& c : changes())
        n += c.file == file && c.before != c.after ? 1 : 0;
    return n;
}

QString PlannedOperation::details(const PlanData& data) const
{
    QStringList lines;
    for (const JournalChange& c : changes()) {
        // n is the record number, or the race slot for the game header, at the change's byte
        // position; when it is 0 or less the title falls back to the position itself.
        const qint64 n = recordNumberAt(c.file, c.position);
        // Planets and starbases with the planet's name, races with theirs.
        QString name;
        if ((c.file == PlanetRecord::File || c.file == StarbaseRecord::File) && n >= 1 && n <= RecordCount)
            name = data.PlanetName[static_cast<size_t>(n)];
        else if (c.file == GameHeader::File && isRaceSlot(static_cast<int>(n)))
            name = raceName(data, static_cast<int>(n));
        const QString title = n > 0 ? objectTitle(c.file, n, name) : recordTitle(c.file, c.position);
        // When before and after differ in length the field table cannot be compared offset by
        // offset, so describeFieldChanges describes the whole record.
        if (c.before.size() != c.after.size()) {
            for (const QString& line : describeFieldChanges(c.file, c.position, c.before, c.after))
                lines << title + QStringLiteral(": ") + line;
            continue;
        }
        for (const FieldChange& f : fieldChanges(fieldTableOf(c.file), c.position, c.before, c.after)) {
            // An owner going from 3 to 0 thus reads as the field's label followed by "Vendarans
            // (3) -> none (0)" rather than by plain numbers.
            const QString line = namesRace(f.field)
                ? QStringLiteral("%1: %2 -> %3")
                      .arg(f.field.label, raceValue(data, wordAt(c.before, f.at)), raceValue(data, wordAt(c.after, f.at)))
                : f.line;
            lines << title + QStringLiteral(": ") + line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString PlannedOperation::countsText() const
{
    QStringList parts;
    // Minefields from MINES and EXTMINES are counted together.
    const int planets = changing(PlanetRecord::File), bases = changing(StarbaseRecord::File),
              ships = changing(ShipRecord::File),
              minefields = changing(HostFile::Mines) + changing(HostFile::ExtMines),
              races = changing(GameHeader::File);
    if (planets > 0)
        parts << counted(planets, "planet", "planets");
    if (bases > 0)
        parts << counted(bases, "starbase", "starbases");
    if (ships > 0)
        parts << counted(ships, "ship", "ships");
    if (minefields > 0)
        parts << counted(minefields, "minefield", "minefields");
    if (races > 0)
        parts << counted(races, "race word of the game header", "race words of the game header");
    if (parts.isEmpty())
        return QStringLiteral("Nothing is written: no record holds anything to change.");
    // Parts "2 planets", "1 starbase", "3 ships" give "Records written: 2 planets, 1 starbase and
    // 3 ships."; a single part stands alone.
    const QString last = parts.takeLast();
    return QStringLiteral("Records written: %1.")
        .arg(parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

QStringList PlannedOperation::problems() const
{
    QStringList out;
    for (const auto& [file, u] : unread_) {
        // For example "1 record was not processed." or "4 records were not processed.", after the
        // first reason seen for that file.
        const QString count = u.records == 1 ? QStringLiteral("1 record was not processed.")
                                             : QStringLiteral("%1 records were not processed.").arg(u.records);
        // The reasons of the record reader name the file.
        out << u.firstReason + QLatin1Char(' ') + count;
    }
    return out;
}

void PlannedOperation::addMinefield(qint64 n, const MinefieldRecord& record)
{
    // A minefield goes through the free addMinefield together with its bytes as read, because its
    // number decides which of the two minefield files holds it.
    orvanel::addMinefield(records_, n, record, record.raw);
}

void PlannedOperation::unreadable(HostFile file, const QString& why)
{
    Unread& u = unread_[file];
    // Only the first reason per file is kept; later failures just raise the count.
    if (u.records++ == 0)
        u.firstReason = why;
}

WriteOutcome PlannedOperation::commit()
{
    WriteOutcome out = records_.commit();
    // A write that fails or is refused returns before any follow-up runs, so PlanData's tables
    // change only when the records were written.
    if (!out.written())
        return out;
    for (const auto& follow : tablesFollow_)
        follow();
    // Records skipped as unreadable are reported only on a written outcome.
    out.problems = problems();
    return out;
}

namespace {

// Minefield n of `race` loses its owner.
void clearMinefieldOwner(const QString& dir, qint32 n, int race, PlannedOperation& change)
{
    // Minefields of other races are read but never added, so they are not rewritten.
    MinefieldRecord mines;
    const ReadResult read = readMinefield(dir, n, mines);
    if (!read.ok()) {
        change.unreadable(minefieldPlace(n).file, read.error);
    } else if (mines.Owner == race) {
        mines.Owner = 0;
        change.addMinefield(n, mines);
    }
}

} // namespace

std::optional<PlannedOperation> planKillRace(PlanData& data, int race, QString* refusal)
{
    // A bad slot is refused before any file is read.
    if (!isRaceSlot(race)) {
        *refusal = QStringLiteral("There is no race slot %1.").arg(race);
        return std::nullopt;
    }
    // The whole kill is one transaction and one entry of the game's history.
    PlannedOperation change(data.GameDir, QStringLiteral("Race %1 (%2) removed").arg(race).arg(raceName(data, race)));
    *refusal = writeRaceActiveWord(data, race, 0, QStringLiteral("removed"), change);
    if (!refusal->isEmpty())
        return std::nullopt;

    // Planets, starbases and ships are chosen by the owners in the index
    // tables, which the editors keep up to date; minefields by the owner
    // stored in the file. Only the owner field of each record changes.
    const QString dir = data.GameDir;
    for (int n = 1; n <= RecordCount; ++n) {
        auto& planet = data.PlanetIndex[static_cast<size_t>(n)];
        // Entry [0] of PlanetIndex is the owner and [1] is 1 when the planet has a starbase, as
        // the follow-ups below reset them.
        if (planet[0] == race) {
            // The follow-ups hold references into data's tables, so `data` must stay alive and
            // unmoved until the plan is committed or dropped.
            clearOwner<PlanetRecord>(dir, n, change, [&planet] { planet[0] = 0; });
            // A starbase without an owner is no starbase, as a fresh load reads it.
            if (planet[1] == 1)
                clearOwner<StarbaseRecord>(dir, n, change, [&planet] { planet[1] = 0; });
        }

        // Minefield n is checked in the same pass as planet n.
        clearMinefieldOwner(dir, n, race, change);
    }
    // Minefields past 500 live in EXTMINES.HST when the host keeps any.
    const qint32 minefields = minefieldsOfGame(dir);
    // Numbers above MinefieldCount, up to the count minefieldsOfGame reports, are read as extended
    // minefields.
    for (qint32 n = MinefieldCount + 1; n <= minefields; ++n)
        clearMinefieldOwner(dir, n, race, change);

    for (int n = 1; n <= data.ShipCount; ++n) {
        auto& ship = data.ShipIndex[static_cast<size_t>(n)];
        // Ships are chosen by the owner in ShipIndex[0], not by the owner stored in SHIP.HST.
        if (ship[0] == race)
            clearOwner<ShipRecord>(dir, n, change, [&ship] { ship[0] = 0; });
    }
    return change;
}

std::optional<PlannedOperation> planAddRace(PlanData& data, int race, QString* refusal)
{
    if (!isRaceSlot(race)) {
        *refusal = QStringLiteral("There is no race slot %1.").arg(race);
        return std::nullopt;
    }
    PlannedOperation change(data.GameDir,
                            QStringLiteral("Race %1 (%2) re-activated").arg(race).arg(raceName(data, race)));
    *refusal = writeRaceActiveWord(data, race, 1, QStringLiteral("re-activated"), change);
    if (!refusal->isEmpty())
        return std::nullopt;
    return change;
}

QString describeWholeGameChange(const QString& ask, const QStringList& effects, const PlannedOperation& change)
{
    // The text is laid out as the question, a dash list of effects, the record counts and, when
    // some records could not be read, their reasons.
    QString text = ask + QStringLiteral("\n\nWhat will change:");
    for (const QString& effect : effects)
        text += QStringLiteral("\n- ") + effect;
    text += QStringLiteral("\n\n") + change.countsText();
    const QStringList problems = change.problems();
    if (!problems.isEmpty())
        text += QStringLiteral("\n\nLeft as they are (they cannot be read):\n") + problems.join(QLatin1Char('\n'));
    return text;
}

Question killRaceQuestion(const PlanData& data, int race, const PlannedOperation& kill, const QList<Finding>& targetsGone)
{
    const QString name = raceName(data, race);
    QStringList owned;
    // Counts come from changing, so they cover only records whose bytes will actually differ.
    if (const int n = kill.changing(PlanetRecord::File))
        owned << counted(n, "planet", "planets");
    if (const int n = kill.changing(StarbaseRecord::File))
        owned << counted(n, "starbase", "starbases");
    if (const int n = kill.changing(ShipRecord::File))
        owned << counted(n, "ship", "ships");
    if (const int n = kill.changing(HostFile::Mines) + kill.changing(HostFile::ExtMines))
        owned << counted(n, "minefield", "minefields");

    QStringList effects{QStringLiteral("%1 (race %2) stops playing: the game header marks the race as not taking part.")
                            .arg(name)
                            .arg(race)};
    if (owned.isEmpty()) {
        effects << QStringLiteral("The race owns no planet, starbase, ship or minefield, so nothing else changes.");
    } else {
        const QString last = owned.takeLast();
        effects << QStringLiteral("Its %1 keep everything but their owner, which becomes none (0): nothing is "
                                  "deleted, and population, stores, cargo and positions stay as they are.")
                       .arg(owned.isEmpty() ? last : owned.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }
    // targetsGone lists ships of other races whose tow or intercept target loses its owner through
    // this kill.
    if (!targetsGone.isEmpty())
        effects << QStringLiteral("%1 of other races %2 left towing or intercepting a ship of %3 that then has no "
                                  "owner; the box below clears those orders in the same write.")
                       .arg(counted(static_cast<int>(targetsGone.size()), "ship", "ships"),
                            targetsGone.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), name);
    effects << QStringLiteral("Add Race in this menu lets the race play again; it gets nothing back.");

    Question q;
    q.title = KillRaceTitle;
    // The tables and lists follow the kill at once, so there is no game to
    // load again afterwards.
    q.text = describeWholeGameChange(QStringLiteral("Are you sure you want to Kill Race -> %1?").arg(name), effects, kill);
    q.buttons = Question::Buttons::OkCancel;
    q.icon = Question::Icon::Warning;
    // Cancel is the default button, so pressing Enter does not remove the race.
    q.declineByDefault = true;
    q.details = kill.details(data);
    if (!targetsGone.isEmpty()) {
        QStringList lines{QStringLiteral("Left without a target (mission-target-gone):")};
        for (const Finding& f : targetsGone)
            lines << QStringLiteral("Ship %1: %2").arg(f.number).arg(f.message);
        q.details += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
        // The option is offered only when there are such ships; its answer is read back through
        // query.optionChosen in raceMenuChoice.
        q.option = QStringLiteral("Also clear the orders of %1 towing or intercepting a ship of this race")
                       .arg(targetsGone.size() == 1 ? QStringLiteral("the ship") : QStringLiteral("the %1 ships").arg(targetsGone.size()));
    }
    return q;
}

namespace {

// Adds ship n of `change` with its tow or intercept order cleared: mission
// 0 and no target, as the check's fix writes it.
void clearTarget(const QString& dir, qint64 n, PlannedOperation& change)
{
    ShipRecord ship;
    // The ship is read again from disk rather than taken from the finding.
    const ReadResult read = readRecord(dir, n, ship);
    if (!read.ok()) {
        change.unreadable(ShipRecord::File, read.error);
        return;
    }
    // A ship that no longer has a tow or intercept target is left out.
    if (!missionTarget(ship))
        return;
    clearMissionTarget(ship);
    change.add(n, ship);
}

} // namespace

Question addRaceQuestion(const PlanData& data, int race, const PlannedOperation& add)
{
    const QString name = raceName(data, race);
    Question q;
    q.title = AddRaceTitle;
    q.text = describeWholeGameChange(
        QStringLiteral("Are you sure you want to Add Race -> %1?").arg(name),
        {QStringLiteral("%1 (race %2) plays again: the game header marks the race as taking part.").arg(name).arg(race),
         QStringLiteral("Nothing else changes: the race owns nothing until you give it planets, ships or minefields.")},
        add);
    // Unlike the kill question, no warning icon and no decline-by-default.
    q.buttons = Question::Buttons::OkCancel;
    q.details = add.details(data);
    return q;
}

WriteOutcome raceMenuChoice(PlanData& data, int race, UserQuery& query)
{
    if (!isRaceSlot(race))
        return WriteOutcome::refused(QStringLiteral("There is no race slot %1.").arg(race));
    // What is asked about is worked out first, so the question can say it,
    // and a change that cannot be made is refused before anything is asked.
    const bool playing = data.RaceActive[static_cast<size_t>(race)] == 1;
    QString refusal;
    std::optional<PlannedOperation> change =
        playing ? planKillRace(data, race, &refusal) : planAddRace(data, race, &refusal);
    if (!change)
        return WriteOutcome::refused(refusal);
    QList<Finding> targetsGone;
    if (playing) {
        // Ships are read only for a kill; if the read fails, targetsGone stays empty and the
        // question offers no option.
        GameFiles game;
        QString unread;
        if (game.read(data.GameDir, &unread, {HostFile::Ship}))
            targetsGone = targetsGoneWithRace(game, race);
    }
    if (!query.confirm(playing ? killRaceQuestion(data, race, *change, targetsGone)
                               : addRaceQuestion(data, race, *change)))
        return declined();
    // The cleared orders join the plan after the question, so they are written in the same commit
    // but are not listed in the details that were shown.
    if (playing && query.optionChosen())
        for (const Finding& f : std::as_const(targetsGone))
            clearTarget(data.GameDir, f.number, *change);
    return change->commit();
}

WriteOutcome Kill_Race(PlanData& data, int iRace)
{
    // Kills without a question and without clearing any tow or intercept orders.
    QString refusal;
    std::optional<PlannedOperation> change = planKillRace(data, iRace, &refusal);
    return change ? change->commit() : WriteOutcome::refused(refusal);
}

WriteOutcome Add_Race(PlanData& data, int race)
{
    QString refusal;
    std::optional<PlannedOperation> change = planAddRace(data, race, &refusal);
    return change ? change->commit() : WriteOutcome::refused(refusal);
}

PlannedOperation planFinalBattle(PlanData& data)
{
    const QString dir = data.GameDir;
    PlannedOperation change(dir, QStringLiteral("Final Battle mode set"));
    // A nonzero ShipXyPresent means each moved ship's SHIPXY.HST record is moved as well.
    const bool withPositions = data.ShipXyPresent != 0;
    // Every build order is cancelled; a starbase building nothing is not
    // rewritten.
    for (int n = 1; n <= RecordCount; ++n) {
        StarbaseRecord base;
        const ReadResult baseRead = readRecord(dir, n, base);
        if (!baseRead.ok()) {
            change.unreadable(StarbaseRecord::File, baseRead.error);
        } else if (base.BuildHull > 0) {
            base.BuildHull = 0;
            change.add(n, base);
        }
    }

    for (int n = 1; n <= data.ShipCount; ++n) {
        ShipRecord ship;
        const ReadResult shipRead = readRecord(dir, n, ship);
        if (!shipRead.ok()) {
            change.unreadable(ShipRecord::File, shipRead.error);
            continue;
        }
        // Ships with owner 0 or a negative owner are left as they are.
        if (ship.Owner <= 0)
            continue;
        ship.Mission = KillMission;
        ship.Enemy = 0;
        ship.X = BattlePoint;
        ship.Y = BattlePoint;
        ship.Warp = 0;
        ship.WaypointDX = 0;
        ship.WaypointDY = 0;
        ship.Neutronium = BattleNeutronium;
        ship.FCode = finalBattleFriendlyCode(ship.Owner);
        // The lambda copies `ship`, so indexShip gets the record as written after this loop pass
        // ends.
        change.add(n, ship, [&data, n, ship] { indexShip(data, n, ship); });

        if (withPositions) {
            ShipXYRecord position;
            const ReadResult positionRead = readRecord(dir, n, position);
            // An unreadable position record is counted, but the ship's own change stays in the
            // plan.
            if (!positionRead.ok()) {
                change.unreadable(ShipXYRecord::File, positionRead.error);
                continue;
            }
            position.X = BattlePoint;
            position.Y = BattlePoint;
            change.add(n, position);
        }
    }
    return change;
}

Question finalBattleQuestion(const PlanData& data, const PlannedOperation& battle)
{
    // The ships that move, by their owners.
    std::map<int, int> shipsOf;
    // The owner's offset comes from the ship field table; before-bytes too short to hold the word
    // are skipped.
    const int ownerAt = fieldTable<ShipRecord>().field(u"Owner")->offset;
    for (const JournalChange& c : battle.changes())
        if (c.file == ShipRecord::File && c.before.size() > ownerAt + 1)
            ++shipsOf[wordAt(c.before, ownerAt)];
    QStringList byRace;
    // std::map orders the races by number, for example "4 of Vendarans (3), 2 of ..." with the
    // lower number first.
    for (const auto& [owner, ships] : shipsOf)
        byRace << QStringLiteral("%1 of %2").arg(ships).arg(raceValue(data, owner));
    const int ships = battle.changing(ShipRecord::File);
    const int bases = battle.changing(StarbaseRecord::File);

    QStringList effects;
    if (ships == 0) {
        effects << QStringLiteral("No ship has an owner, so no ship moves.");
    } else {
        effects << QStringLiteral("%1 with an owner %2 to X 2000, Y 2000%3 and %4: warp 0 and no waypoint.")
                       .arg(ships == 1 ? QStringLiteral("The 1 ship") : QStringLiteral("All %1 ships").arg(ships),
                            ships == 1 ? QStringLiteral("moves") : QStringLiteral("move"),
                            data.ShipXyPresent != 0 ? QStringLiteral(" (in SHIPXY.HST too)") : QString(),
                            ships == 1 ? QStringLiteral("stops") : QStringLiteral("stop"))
                << QStringLiteral("Their fuel becomes 10 units of neutronium, their mission KILL!, their primary "
                                  "enemy none, and their friendly code their owner's number (\" 3 \" for race 3).")
                << QStringLiteral("The ships moved: %1.").arg(byRace.join(QStringLiteral(", ")));
    }
    effects << (bases == 0 ? QStringLiteral("No starbase is building a ship, so no build order is cancelled.")
                           : QStringLiteral("The build orders of %1 are cancelled.")
                                 .arg(counted(bases, "starbase", "starbases")));
    effects << QStringLiteral("Ships without an owner, planets and minefields stay as they are.");

    Question q;
    q.title = FinalBattleTitle;
    q.text = describeWholeGameChange(QStringLiteral("Are you sure you want to set Final Battle mode?"), effects, battle);
    q.buttons = Question::Buttons::YesNo;
    q.icon = Question::Icon::Warning;
    q.declineByDefault = true;
    q.details = battle.details(data);
    return q;
}

QString finalBattleFriendlyCode(int owner)
{
    // The three-character code is built from the owner's number; the question tells the host it
    // reads " 3 " for race 3.
    return fixedWidth(Str(owner), 3);
}

WriteOutcome finalBattle(PlanData& data, int raceFilter, UserQuery& query)
{
    // Refused before anything is read unless the list shows All Races (12).
    if (raceFilter != AllRaces)
        return WriteOutcome::refused(MustSelectAllRaces);
    PlannedOperation battle = planFinalBattle(data);
    if (!query.confirm(finalBattleQuestion(data, battle)))
        return declined();
    return battle.commit();
}

} // namespace orvanel
