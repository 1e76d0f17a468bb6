#pragma once
// The whole-game operations of the Races and Tools menus: taking a race out of
// the game (kill), switching a race slot on again (add) and the final battle.
//
// Plain code on the data area and the host files, without windows: the
// confirmation goes through UserQuery, which the main window answers with a
// message box and tests answer themselves. Every write goes through the one
// record writer, touches only the fields named below and never creates or
// grows a file. The index tables (RaceActive, PlanetIndex, ShipIndex) follow
// each successful write, so the lists are right without loading the game again.

#include <QString>
#include <QStringList>

namespace orvanel {

// A question put to the host before a whole-game operation.
struct Question {
    enum class Buttons { OkCancel, YesNo };
    enum class Icon { None, Question };

    QString title;
    QString text;
    Buttons buttons = Buttons::OkCancel;
    Icon icon = Icon::None;
};

// Asks the host to confirm; true for OK or Yes.
class UserQuery {
public:
    virtual ~UserQuery() = default;
    virtual bool confirm(const Question& question) = 0;
};

// How a whole-game operation ended.
struct OperationResult {
    enum class Outcome {
        Done,      // carried out; `problems` names what could not be processed
        Declined,  // the host answered Cancel or No; nothing was written
        Refused,   // not possible; `refusal` says why; nothing was written
    };

    Outcome outcome = Outcome::Done;
    QString refusal;
    // One message per host file that could not be fully processed (missing,
    // shorter than its records, or a write that failed).
    QStringList problems;

    bool done() const { return outcome == Outcome::Done; }
    bool complete() const { return done() && problems.isEmpty(); }
};

inline const QString KillRaceTitle = QStringLiteral("Delete Race");
inline const QString AddRaceTitle = QStringLiteral("Add Race");
inline const QString FinalBattleTitle = QStringLiteral("Final Battle");

// The confirmations of the Races menu for race r (1..11).
Question killRaceQuestion(int race);
Question addRaceQuestion(int race);

// A Races menu choice for race r: a playing race (RaceActive 1) is asked
// about and killed, any other slot asked about and added.
OperationResult raceMenuChoice(int race, UserQuery& query);

// Takes race `iRace` (1..11) out of the game: its race-active word in GEN.HST
// becomes 0, and the owner of each planet, starbase and ship that the index
// tables give to the race, and of each minefield the race owns in MINES.HST,
// becomes 0. Refused, with nothing written, when GEN.HST cannot take the word.
OperationResult Kill_Race(int iRace);

// Switches race slot `race` (1..11) on: its race-active word becomes 1.
// Nothing else changes.
OperationResult Add_Race(int race);

// The messages of the final battle.
inline const QString MustSelectAllRaces = QStringLiteral("Must select All Races\n");
inline const QString FinalBattleModeSet = QStringLiteral("Final Battle mode set\n");
Question finalBattleQuestion();

// The friendly code of a ship in the final battle: its owner's number with a
// leading blank, blank-padded to three characters (" 7 ", " 11").
QString finalBattleFriendlyCode(int owner);

// Puts every owned ship at (2000, 2000), stopped, on the KILL! mission with no
// enemy, 10 units of neutronium and a friendly code from its owner, and
// cancels every starbase build order. Runs only with All Races chosen
// (`raceFilter` 12). SHIPXY.HST follows the ships while ShipXyPresent is set.
OperationResult finalBattle(int raceFilter, UserQuery& query);

} // namespace orvanel
