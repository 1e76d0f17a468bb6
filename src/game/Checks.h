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

struct Finding {
    QString code;       // "ship-fuel-over-tank"
    QString kind;       // "ships"
    qint64 number = 0;
    QString message;    // "Neutronium 300 is above the fuel tank of hull 12: 240"
    QString fix;        // what the fix does, or empty when there is none
    QList<Edit> edits;  // the fix
};

// Every check's code, in the order the checks run.
QStringList checkCodes();

// The files the checks read.
QList<HostFile> checkedFiles();

// Every problem of the game, in the order of the checks and of the records.
QList<Finding> checkGame(const GameFiles& game);

// One line per finding: "ships 7: ship-fuel-over-tank: ... (fix: ...)".
QString findingsText(const GameFiles& game, const QList<Finding>& findings);
// An array of {"code","kind","number","message","fix"}.
QJsonArray findingsJson(const QList<Finding>& findings);

} // namespace orvanel
