#pragma once
// Checks of a game before the host program runs it: each problem found is
// a finding with a stable code, the record it concerns and, where one is
// safe, the fix as edits of fields.

#include "game/Edits.h"
#include "game/GameKinds.h"

#include <QJsonArray>
#include <QList>
#include <QString>

namespace orvanel {

// How much a finding matters before the host runs, most serious first.
enum class Severity {
    Error,    // a host program may refuse the game or fail on it
    Warning,  // the host changes or ignores the value, or players see the impossible
    Note,     // worth a look
};

// "error", "warning", "note".
QString severityName(Severity severity);
// The severity a name gives; false for any other word.
bool severityFromName(const QString& name, Severity* severity);

struct Finding {
    QString code;       // "ship-fuel-over-tank"
    QString kind;       // "ships"
    qint64 number = 0;
    QString message;    // "Neutronium 300 is above the fuel tank of hull 12: 240"
    QString fix;        // what the fix does, or empty when there is none
    QList<Edit> edits;  // the fix
    QList<WordPatch> patches;  // the fix's words that no field names
    Severity severity = Severity::Warning;  // the code's
    QString meaning;    // the code's: what such a problem means for the game

    bool fixable() const { return !edits.isEmpty() || !patches.isEmpty(); }
};

// Every check's code.
QStringList checkCodes();

// The mission-target-gone findings that taking race `race` out of the game
// leaves behind: ships of other races towing or intercepting one of its ships.
QList<Finding> targetsGoneWithRace(const GameFiles& game, int race);

// A code's severity and what its findings mean for the game.
Severity checkSeverity(const QString& code);
QString checkMeaning(const QString& code);

// `findings` with the most serious first, in their order within a severity.
QList<Finding> bySeverity(const QList<Finding>& findings);

// The files the checks read.
QList<HostFile> checkedFiles();

// Every problem of the game, in the order of the checks and of the records.
QList<Finding> checkGame(const GameFiles& game);

// One line per finding, "Ship 7: ship-fuel-over-tank: ... (fix: ...)",
// under a heading per severity ("Errors (2):"), the most serious first.
QString findingsText(const GameFiles& game, const QList<Finding>& findings);
// An array of {"code","kind","number","severity","meaning","message","fix"}.
QJsonArray findingsJson(const QList<Finding>& findings);
// One page of HTML that needs no other file: the game's directory, `when`,
// and the findings by severity with the object's name, meaning and fix.
QString findingsHtml(const GameFiles& game, const QList<Finding>& findings, const QString& when);

} // namespace orvanel
