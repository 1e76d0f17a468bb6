#include "game/CheckFixes.h"

#include "data/Records.h"

#include <algorithm>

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
    EditsOutcome out;
    out.planned = planEdits(game, edits, &out.refusals, &out.refused);
    if (out.refused > 0)
        return out;
    // A word no field names goes into the record's planned bytes, or into
    // the record's own bytes when no edit writes it.
    for (const WordPatch& p : std::as_const(patches)) {
        const RecordKind* kind = findRecordKind(p.kind);
        if (!kind || p.number < 1 || p.number > game.recordCount(*kind) || p.offset < 0
            || p.offset + 2 > kind->sources.first().table.recordSize) {
            out.refusals << QStringLiteral("%1 %2: no word at byte %3").arg(p.kind).arg(p.number).arg(p.offset);
            ++out.refused;
            continue;
        }
        const RecordSource& source = kind->sources.first();
        auto at = std::find_if(out.planned.begin(), out.planned.end(), [&](const PlannedWrite& w) {
            return w.source->table.file == source.table.file && w.number == p.number;
        });
        if (at == out.planned.end()) {
            const QByteArray bytes = game.record(source, p.number);
            out.planned << PlannedWrite{kind, &source, p.number,
                                        RecordWrite{game.dir(), source.table.file, source.position(p.number), bytes, bytes}};
            at = out.planned.end() - 1;
        }
        putWord(at->write.after, p.offset, p.value);
    }
    if (out.refused > 0) {
        out.planned.clear();
        return out;
    }
    out.planned.removeIf([](const PlannedWrite& w) { return w.write.before == w.write.after; });
    QList<RecordWrite> writes;
    for (const PlannedWrite& p : std::as_const(out.planned))
        writes << p.write;
    if (!writes.isEmpty())
        writeRecords(game.dir(), writes, fixesAction(fixableCount(findings)), &out.error, use);
    return out;
}

} // namespace orvanel
