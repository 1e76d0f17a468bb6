/*
 * Gathers every finding's edits and word patches into one list each and hands them to writeEdits
 * in a single call, named by how many findings are fixable.
 */
#include "game/CheckFixes.h"

namespace orvanel {

int fixableCount(const QList<Finding>& findings)
{
    int n = 0;
    for (const Finding& f : findings)
        n += f.fixable() ? 1 : 0;
    return n;
}

QString fixesAction(int fixed)
{
    return fixed == 1 ? QStringLiteral("Check fixes: 1 problem fixed")
                      : QStringLiteral("Check fixes: %1 problems fixed").arg(fixed);
}

EditsOutcome writeFixes(const GameFiles& game, const QList<Finding>& findings, HistoryUse use)
{
    QList<Edit> edits;
    QList<WordPatch> patches;
    for (const Finding& f : findings) {
        edits << f.edits;
        patches << f.patches;
    }
    // The count in the history name comes from fixable(), so a finding with two edits counts as
    // one problem fixed.
    return writeEdits(game, edits, fixesAction(fixableCount(findings)), false, use, patches);
}

} // namespace orvanel
