#pragma once
// The whole-game operations of the Races and Tools menus: taking a race out of
// the game (kill), switching a race slot on again (add) and the final battle.
//
// Plain code on the tables it is given and the host files of their game,
// without windows: each operation is first worked out without writing
// (PlannedOperation), the host is asked through UserQuery with the records
// it will change (the main window answers with a message box, tests answer
// themselves), and then those same records are written. Every write goes through the one
// record writer, touches only the fields named below and never creates or
// grows a file. The index tables (RaceActive, PlanetIndex, ShipIndex) follow
// each successful write, so the lists are right without loading the game again.

#include "data/PlanData.h"
#include "data/Transaction.h"
#include "game/Checks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvanel {

// A question put to the host before a whole-game operation.
struct Question {
    enum class Buttons { OkCancel, YesNo };
    enum class Icon { None, Question, Warning };

    QString title;
    QString text;
    Buttons buttons = Buttons::OkCancel;
    Icon icon = Icon::None;
    // Cancel (or No) is the answer Return gives.
    bool declineByDefault = false;
    // Every record and field the operation will change, one line each
    // ("Planet 6 (Vendara): Owner: Vendarans (3) -> none (0)"); empty when
    // there is nothing to show.
    QString details;
    // A further change offered with the question as a check box, off unless
    // the host ticks it; empty when none is offered.
    QString option;
};

// Asks the host to confirm; true for OK or Yes.
class UserQuery {
public:
    virtual ~UserQuery() = default;
    virtual bool confirm(const Question& question) = 0;
    // Whether the host ticked the option of the last question confirmed.
    virtual bool optionChosen() const { return false; }
};

// Every operation here answers with a WriteOutcome: Written, with `problems`
// naming each host file some of whose records could not be processed
// (missing or shorter than its records); Refused with the reason and nothing
// written; Refused with an empty message when the host answered Cancel or No.

// A whole-game operation worked out before anything is written: the records
// it writes (one transaction, not yet committed), how the tables follow them
// and the records that could not be read. The question shows these very
// records; commit writes them, all or none.
class PlannedOperation {
public:
    // `action` names the change in the game's history; the records are those
    // of the game in `dir`.
    PlannedOperation(const QString& dir, const QString& action);

    // The records to write: file, position, the bytes read, the bytes to write.
    QList<JournalChange> changes() const { return records_.planned(); }
    // How many records of `file` change.
    int changing(HostFile file) const;
    // One line per changed field, in the History's words, the objects and
    // races named as the host knows them: "Planet 6 (Vendara): Owner:
    // Vendarans (3) -> none (0)".
    QString details(const PlanData& data) const;
    // "Records written: 12 planets, 3 starbases, 20 ships and 4 minefields."
    // (only the kinds written).
    QString countsText() const;
    // One message per file some of whose records could not be read.
    QStringList problems() const;

    // Adds record n with its new values; `follow` brings the tables in step
    // once the files hold it.
    template <class R>
    void add(qint64 n, const R& record, std::function<void()> follow = {})
    {
        records_.addRecord(n, record, record.raw);
        if (follow)
            tablesFollow_.push_back(std::move(follow));
    }
    // Minefield n, in MINES.HST or EXTMINES.HST.
    void addMinefield(qint64 n, const MinefieldRecord& record);
    // Record n of R's file could not be read for `why`; it is left alone.
    void unreadable(HostFile file, const QString& why);

    // Writes every record as one transaction; the tables follow only then.
    WriteOutcome commit();

private:
    struct Unread {
        int records = 0;
        QString firstReason;
    };
    Transaction records_;
    std::vector<std::function<void()>> tablesFollow_;
    std::map<HostFile, Unread> unread_;
};

inline const QString KillRaceTitle = QStringLiteral("Delete Race");
inline const QString AddRaceTitle = QStringLiteral("Add Race");
inline const QString FinalBattleTitle = QStringLiteral("Final Battle");

// The work of the Races menu for race r (1..11) on the game of `data`,
// worked out without writing: the kill (the race-active word 0 and every
// owner of the race released) or the add (the word 1). Empty with `refusal`
// set when it cannot be done. The tables of `data` follow once it is committed.
std::optional<PlannedOperation> planKillRace(PlanData& data, int race, QString* refusal);
std::optional<PlannedOperation> planAddRace(PlanData& data, int race, QString* refusal);

// What every whole-game question says, in one layout: `ask`, a blank line,
// "What will change:" and one "- " line per effect (plain words, races by
// name), a blank line, the records written (countsText) and, after another
// blank line, the records that cannot be read and are left as they are.
QString describeWholeGameChange(const QString& ask, const QStringList& effects, const PlannedOperation& change);

// The confirmations of the Races menu for race r (1..11): the kill's names
// the race, says what becomes of what it owns (the owner becomes none,
// nothing is deleted), how many records change and lists every field;
// Cancel is its default answer. Its details name the ships of other races the kill
// leaves towing or intercepting an empty slot (`targetsGone`, findings of
// the checks), and it offers to clear those orders in the same write.
Question killRaceQuestion(const PlanData& data, int race, const PlannedOperation& kill,
                          const QList<Finding>& targetsGone = {});
Question addRaceQuestion(const PlanData& data, int race, const PlannedOperation& add);

// A Races menu choice for race r: a playing race (RaceActive 1) is asked
// about and killed, any other slot asked about and added. When the host
// ticks the kill's option, the tow and intercept orders it leaves without a
// target become mission 0 with no target, in the kill's own write.
WriteOutcome raceMenuChoice(PlanData& data, int race, UserQuery& query);

// Takes race `iRace` (1..11) out of the game: its race-active word in GEN.HST
// becomes 0, and the owner of each planet, starbase and ship that the index
// tables give to the race, and of each minefield the race owns in MINES.HST,
// becomes 0. Refused, with nothing written, when GEN.HST cannot take the word.
WriteOutcome Kill_Race(PlanData& data, int iRace);

// Switches race slot `race` (1..11) on: its race-active word becomes 1.
// Nothing else changes.
WriteOutcome Add_Race(PlanData& data, int race);

// The messages of the final battle.
inline const QString MustSelectAllRaces = QStringLiteral("Must select All Races\n");
inline const QString FinalBattleModeSet = QStringLiteral("Final Battle mode set\n");
// The final battle worked out without writing (see finalBattle).
PlannedOperation planFinalBattle(PlanData& data);
// Says what happens to the ships (by race) and the build orders, how many
// records change, and lists every field; No is its default.
Question finalBattleQuestion(const PlanData& data, const PlannedOperation& battle);

// The friendly code of a ship in the final battle: its owner's number with a
// leading blank, blank-padded to three characters (" 7 ", " 11").
QString finalBattleFriendlyCode(int owner);

// Puts every owned ship at (2000, 2000), stopped, on the KILL! mission with no
// enemy, 10 units of neutronium and a friendly code from its owner, and
// cancels every starbase build order. Runs only with All Races chosen
// (`raceFilter` 12). SHIPXY.HST follows the ships while ShipXyPresent is set.
WriteOutcome finalBattle(PlanData& data, int raceFilter, UserQuery& query);

} // namespace orvanel
