#include "mainwindow/RaceOperations.h"

#include "data/Transaction.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"

#include <functional>
#include <map>
#include <vector>

namespace orvanel {

namespace {

constexpr int RecordCount = 500;
constexpr int AllRaces = 12;
constexpr qint16 BattlePoint = 2000;
constexpr qint16 KillMission = 4;
constexpr qint16 BattleNeutronium = 10;

// The records of each host file that an operation could not process, kept
// per file so the host gets one message per file rather than one per record.
class FileProblems {
public:
    void add(HostFile file, const QString& why)
    {
        Entry& e = entries_[file];
        if (e.records++ == 0)
            e.firstReason = why;
    }

    QStringList messages() const
    {
        QStringList out;
        for (const auto& entry : entries_) {
            const Entry& e = entry.second;
            const QString count = e.records == 1
                ? QStringLiteral("1 record was not processed.")
                : QStringLiteral("%1 records were not processed.").arg(e.records);
            // The reasons of the record reader and writer name the file.
            out << e.firstReason + QLatin1Char(' ') + count;
        }
        return out;
    }

private:
    struct Entry {
        int records = 0;
        QString firstReason;
    };
    std::map<HostFile, Entry> entries_;
};

OperationResult refused(const QString& why)
{
    OperationResult r;
    r.outcome = OperationResult::Outcome::Refused;
    r.refusal = why;
    return r;
}

OperationResult declined()
{
    OperationResult r;
    r.outcome = OperationResult::Outcome::Declined;
    return r;
}

bool isRaceSlot(int race)
{
    return race >= 1 && race <= 11;
}

QString raceLabel(int race)
{
    return QStringLiteral("race %1 (%2)").arg(race).arg(PLANDATA.RaceShortName[race].trimmed());
}

// A whole-game operation: its records are gathered, then written as one
// transaction, all or none; the tables follow only once the files hold them.
struct RaceChange {
    Transaction records;
    std::vector<std::function<void()>> tablesFollow;

    explicit RaceChange(const QString& action) : records(PLANDATA.GameDir, action) {}

    // The operation's result: its problems, or the refusal when nothing was written.
    OperationResult commit(const FileProblems& problems)
    {
        const WriteOutcome out = records.commit();
        if (!out.written())
            return refused(out.message);
        for (const auto& follow : tablesFollow)
            follow();
        OperationResult result;
        result.problems = problems.messages();
        return result;
    }
};

// Adds the race-active word of `race` in GEN.HST to `change`. The header is
// never created or grown: without room for the word the change is refused.
// Returns the refusal, empty on success.
QString writeRaceActiveWord(int race, qint16 value, const QString& whatFails, RaceChange& change)
{
    const QString dir = PLANDATA.GameDir;
    const QString name = hostFileName(GameHeader::File);
    const qint64 size = hostFileSize(dir, GameHeader::File);
    if (size < 0)
        return QStringLiteral("%1 is missing from the game directory, so %2 cannot be %3. "
                              "Nothing was written.")
            .arg(name, raceLabel(race), whatFails);
    if (!recordFits<GameHeader>(size, race))
        return QStringLiteral("%1 is too short to hold the race-active word of %2 (bytes %3 and %4), "
                              "so the race cannot be %5. Nothing was written.")
            .arg(name, raceLabel(race))
            .arg(GameHeader::position(race))
            .arg(GameHeader::position(race) + 1)
            .arg(whatFails);

    GameHeader header;
    const ReadResult read = readRecord(dir, race, header);
    if (!read.ok())
        return QStringLiteral("%1 cannot be %2: %3 Nothing was written.")
            .arg(raceLabel(race), whatFails, read.error);
    header.RaceActive = value;
    change.records.addRecord(race, header, header.raw);
    change.tablesFollow.push_back([race, value] { PLANDATA.RaceActive[static_cast<size_t>(race)] = value; });
    return {};
}

// Reads record n and adds it to `change` with its owner set to nobody. A
// record that is not wholly in its file is left alone and noted.
template <class R>
bool clearOwner(const QString& dir, int n, RaceChange& change, FileProblems& problems)
{
    R record;
    const ReadResult read = readRecord(dir, n, record);
    if (!read.ok()) {
        problems.add(R::File, read.error);
        return false;
    }
    record.Owner = 0;
    change.records.addRecord(n, record, record.raw);
    return true;
}

} // namespace

Question killRaceQuestion(int race)
{
    Question q;
    q.title = KillRaceTitle;
    q.text = QStringLiteral("Are you sure you want to Kill Race -> ")
        + fixedWidth(PLANDATA.RaceShortName[static_cast<size_t>(race)], 20) + QLatin1Char('\n')
        + QStringLiteral("Important! This will remove all owned ships, planets, starbases and mines. ")
        + QLatin1Char('\n') + QStringLiteral("Reload game when done");
    q.buttons = Question::Buttons::OkCancel;
    return q;
}

Question addRaceQuestion(int race)
{
    Question q;
    q.title = AddRaceTitle;
    q.text = QStringLiteral("Are you sure you want to Add Race -> ")
        + fixedWidth(PLANDATA.RaceShortName[static_cast<size_t>(race)], 20);
    q.buttons = Question::Buttons::OkCancel;
    return q;
}

OperationResult raceMenuChoice(int race, UserQuery& query)
{
    if (!isRaceSlot(race))
        return refused(QStringLiteral("There is no race slot %1.").arg(race));
    const bool playing = PLANDATA.RaceActive[static_cast<size_t>(race)] == 1;
    if (!query.confirm(playing ? killRaceQuestion(race) : addRaceQuestion(race)))
        return declined();
    return playing ? Kill_Race(race) : Add_Race(race);
}

OperationResult Kill_Race(int iRace)
{
    if (!isRaceSlot(iRace))
        return refused(QStringLiteral("There is no race slot %1.").arg(iRace));
    // The whole kill is one transaction and one entry of the game's history.
    RaceChange change(QStringLiteral("Race %1 (%2) removed")
                          .arg(iRace)
                          .arg(PLANDATA.RaceShortName[static_cast<size_t>(iRace)].trimmed()));
    const QString refusal = writeRaceActiveWord(iRace, 0, QStringLiteral("removed"), change);
    if (!refusal.isEmpty())
        return refused(refusal);

    // Planets, starbases and ships are chosen by the owners in the index
    // tables, which the editors keep up to date; minefields by the owner
    // stored in the file. Only the owner field of each record changes.
    const QString dir = PLANDATA.GameDir;
    FileProblems problems;
    for (int n = 1; n <= RecordCount; ++n) {
        auto& planet = PLANDATA.PlanetIndex[static_cast<size_t>(n)];
        if (planet[0] == iRace) {
            if (clearOwner<PlanetRecord>(dir, n, change, problems))
                change.tablesFollow.push_back([&planet] { planet[0] = 0; });
            // A starbase without an owner is no starbase, as a fresh load reads it.
            if (planet[1] == 1 && clearOwner<StarbaseRecord>(dir, n, change, problems))
                change.tablesFollow.push_back([&planet] { planet[1] = 0; });
        }

        MinefieldRecord mines;
        const ReadResult read = readRecord(dir, n, mines);
        if (!read.ok()) {
            problems.add(MinefieldRecord::File, read.error);
        } else if (mines.Owner == iRace) {
            mines.Owner = 0;
            change.records.addRecord(n, mines, mines.raw);
        }
    }

    for (int n = 1; n <= PLANDATA.ShipCount; ++n) {
        auto& ship = PLANDATA.ShipIndex[static_cast<size_t>(n)];
        if (ship[0] == iRace && clearOwner<ShipRecord>(dir, n, change, problems))
            change.tablesFollow.push_back([&ship] { ship[0] = 0; });
    }
    return change.commit(problems);
}

OperationResult Add_Race(int race)
{
    if (!isRaceSlot(race))
        return refused(QStringLiteral("There is no race slot %1.").arg(race));
    RaceChange change(QStringLiteral("Race %1 (%2) re-activated")
                          .arg(race)
                          .arg(PLANDATA.RaceShortName[static_cast<size_t>(race)].trimmed()));
    const QString refusal = writeRaceActiveWord(race, 1, QStringLiteral("re-activated"), change);
    if (!refusal.isEmpty())
        return refused(refusal);
    return change.commit({});
}

Question finalBattleQuestion()
{
    Question q;
    q.title = FinalBattleTitle;
    q.text = QStringLiteral("Are you sure you want to\nset Final Battle mode?\n");
    q.buttons = Question::Buttons::YesNo;
    q.icon = Question::Icon::Question;
    return q;
}

QString finalBattleFriendlyCode(int owner)
{
    return fixedWidth(Str(owner), 3);
}

OperationResult finalBattle(int raceFilter, UserQuery& query)
{
    if (raceFilter != AllRaces)
        return refused(MustSelectAllRaces);
    if (!query.confirm(finalBattleQuestion()))
        return declined();

    RaceChange change(QStringLiteral("Final Battle mode set"));
    const QString dir = PLANDATA.GameDir;
    const bool withPositions = PLANDATA.ShipXyPresent != 0;
    FileProblems problems;
    // Every build order is cancelled; a starbase building nothing is not
    // rewritten.
    for (int n = 1; n <= RecordCount; ++n) {
        StarbaseRecord base;
        const ReadResult baseRead = readRecord(dir, n, base);
        if (!baseRead.ok()) {
            problems.add(StarbaseRecord::File, baseRead.error);
        } else if (base.BuildHull > 0) {
            base.BuildHull = 0;
            change.records.addRecord(n, base, base.raw);
        }
    }

    for (int n = 1; n <= PLANDATA.ShipCount; ++n) {
        ShipRecord ship;
        const ReadResult shipRead = readRecord(dir, n, ship);
        if (!shipRead.ok()) {
            problems.add(ShipRecord::File, shipRead.error);
            continue;
        }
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
        change.records.addRecord(n, ship, ship.raw);
        change.tablesFollow.push_back([n, ship] { indexShip(PLANDATA, n, ship); });

        if (withPositions) {
            ShipXYRecord position;
            const ReadResult positionRead = readRecord(dir, n, position);
            if (!positionRead.ok()) {
                problems.add(ShipXYRecord::File, positionRead.error);
                continue;
            }
            position.X = BattlePoint;
            position.Y = BattlePoint;
            change.records.addRecord(n, position, position.raw);
        }
    }
    return change.commit(problems);
}

} // namespace orvanel
