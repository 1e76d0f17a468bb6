#include "game/Edits.h"

#include "data/FieldLayouts.h"
#include "data/History.h"
#include "data/Transaction.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QSet>

#include <cmath>
#include <map>

namespace orvanel {
namespace {

// The rows of RFC 4180 text; a quoted field may hold commas, quotes and line
// ends. Lines may end in CR LF or LF.
bool readCsvRows(const QString& text, QList<QStringList>* rows, QString* error)
{
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    auto endField = [&] { row << field; field.clear(); wasQuoted = false; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted) {
                *error = QStringLiteral("line %1: a quote inside a field that does not start with one").arg(line);
                return false;
            }
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            *rows << row;
            row.clear();
            ++line;
        } else {
            if (wasQuoted) {
                *error = QStringLiteral("line %1: text after a closing quote").arg(line);
                return false;
            }
            field += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("line %1: a quoted field is not closed").arg(line);
        return false;
    }
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        endField();
        *rows << row;
    }
    return true;
}

bool readCsvEdits(const QString& text, QList<Edit>* edits, QString* error)
{
    QList<QStringList> rows;
    if (!readCsvRows(text, &rows, error))
        return false;
    const QStringList header{QStringLiteral("kind"), QStringLiteral("number"), QStringLiteral("field"), QStringLiteral("value")};
    if (rows.isEmpty() || rows.first() != header) {
        *error = QStringLiteral("the edits are neither JSON nor CSV with the header kind,number,field,value");
        return false;
    }
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList& r = rows.at(i);
        if (r == QStringList{QString()})
            continue;  // an empty line
        if (r.size() != 4) {
            *error = QStringLiteral("CSV row %1: %2 fields, not 4 (kind,number,field,value)").arg(i + 1).arg(r.size());
            return false;
        }
        bool ok = false;
        const qint64 number = r.at(1).toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("CSV row %1: the number '%2' is not a whole number").arg(i + 1).arg(r.at(1));
            return false;
        }
        *edits << Edit{r.at(0), number, r.at(2), r.at(3)};
    }
    return true;
}

bool readJsonEdits(const QByteArray& text, QList<Edit>* edits, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the edits are not valid JSON: %1 at byte %2").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the edits must be one JSON object with a member per kind");
        return false;
    }
    const QJsonObject root = doc.object();
    for (auto kind = root.begin(); kind != root.end(); ++kind) {
        if (!kind.value().isArray()) {
            *error = QStringLiteral("\"%1\" must hold an array of records").arg(kind.key());
            return false;
        }
        const QJsonArray records = kind.value().toArray();
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonObject record = records.at(i).toObject();
            const QJsonValue number = record.value(QStringLiteral("number"));
            const double n = number.toDouble(-1);
            if (!records.at(i).isObject() || !number.isDouble() || std::floor(n) != n || std::fabs(n) > 1e15) {
                *error = QStringLiteral("\"%1\" element %2: each record needs a whole \"number\"").arg(kind.key()).arg(i + 1);
                return false;
            }
            for (auto f = record.begin(); f != record.end(); ++f)
                if (f.key() != QLatin1String("number"))
                    *edits << Edit{kind.key(), static_cast<qint64>(n), f.key(), f.value()};
        }
    }
    return true;
}

bool sameFieldValue(const FieldSpec& field, const QJsonValue& value, const QByteArray& record)
{
    const QJsonValue held = fieldValue(field, record);
    if (field.isNumber() && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok && number == held.toInteger();
    }
    if (field.isNumber())
        return value.isDouble() && value.toDouble() == held.toDouble();
    return value == held;
}

QString valueForMessage(const QJsonValue& v)
{
    if (v.isString())
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

bool readEdits(const QByteArray& text, QList<Edit>* edits, QString* error)
{
    edits->clear();
    const QByteArray start = text.trimmed().left(1);
    if (start == "{" || start == "[")
        return readJsonEdits(text, edits, error);
    return readCsvEdits(QString::fromUtf8(text), edits, error);
}

QList<PlannedWrite> planEdits(const GameFiles& game, const QList<Edit>& edits, QStringList* refusals)
{
    QList<PlannedWrite> planned;
    std::map<std::pair<HostFile, qint64>, qsizetype> plannedAt;
    QSet<QString> seen;
    for (const Edit& e : edits) {
        const QString what = QStringLiteral("%1 %2 %3").arg(e.kind).arg(e.number).arg(e.field);
        const RecordKind* kind = findRecordKind(e.kind);
        if (!kind) {
            *refusals << QStringLiteral("%1: no such kind; the kinds are %2").arg(what, recordKindNames());
            continue;
        }
        const qint64 count = game.recordCount(*kind);
        if (e.number < 1 || e.number > count) {
            *refusals << (count > 0 ? QStringLiteral("%1: no such record; the game holds %2 1 to %3").arg(what, e.kind).arg(count)
                                    : QStringLiteral("%1: the game holds no %2").arg(what, e.kind));
            continue;
        }
        const QString key = QStringLiteral("%1/%2/%3").arg(e.kind).arg(e.number).arg(e.field);
        if (seen.contains(key)) {
            *refusals << QStringLiteral("%1: given more than once").arg(what);
            continue;
        }
        seen.insert(key);
        if (e.field == QLatin1String("raw")) {
            // Export --raw gives each record's bytes; they may come back unchanged.
            if (e.value != QJsonValue(game.rawHex(*kind, e.number)))
                *refusals << QStringLiteral("%1: a record's raw bytes cannot be set; leave \"raw\" out or as exported").arg(what);
            continue;
        }
        const std::optional<KindField> field = findKindField(*kind, e.field);
        if (!field) {
            *refusals << QStringLiteral("%1: no such field of %2").arg(what, e.kind);
            continue;
        }
        const qint64 position = field->source->position(e.number);
        auto at = plannedAt.find({field->source->table.file, position});
        if (at == plannedAt.end()) {
            const QByteArray bytes = game.record(*field->source, e.number);
            planned << PlannedWrite{kind, field->source, e.number,
                                    RecordWrite{game.dir(), field->source->table.file, position, bytes, bytes}};
            at = plannedAt.insert({{field->source->table.file, position}, planned.size() - 1}).first;
        }
        QByteArray& after = planned[at->second].write.after;
        const QByteArray was = after;
        // The value the record holds is taken as it is, even outside what an
        // entry may set (an empty ship slot's leftovers), so an export goes
        // back unchanged.
        if (sameFieldValue(*field->spec, e.value, after))
            continue;
        if (!putFieldValue(*field->spec, e.value, after)) {
            *refusals << QStringLiteral("%1: %2 refused; it takes %3")
                             .arg(what, valueForMessage(e.value), acceptedValues(*field->spec));
            continue;
        }
        if (after != was && !field->source->writable) {
            *refusals << QStringLiteral("%1: %2 is read only; it is never written")
                             .arg(what, hostFileName(field->source->table.file));
            after = was;
        }
    }
    if (!refusals->isEmpty())
        return {};
    QList<PlannedWrite> changing;
    for (const PlannedWrite& p : planned)
        if (p.write.before != p.write.after)
            changing << p;
    return changing;
}

QList<Difference> plannedDifferences(const GameFiles& game, const QList<PlannedWrite>& writes)
{
    QList<Difference> out;
    for (const PlannedWrite& p : writes)
        out << recordDifferences(*p.kind, *p.source, p.number, game.title(*p.kind, p.number), p.write.before,
                                 p.write.after);
    return out;
}

bool writeRecords(const QString& dir, const QList<RecordWrite>& writes, const QString& action, QString* error)
{
    if (writes.isEmpty())
        return true;
    for (const RecordWrite& w : writes) {
        QString problem = recordWriteProblem(dir, w.file, w.position, w.after.size());
        if (problem.isEmpty() && readHostBytes(dir, w.file, w.position, w.before.size()).bytes != w.before)
            problem = QStringLiteral("%1 changed at byte %2 since it was read; nothing was written")
                          .arg(hostFileName(w.file)).arg(w.position);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
    }
    // One transaction: journaled before the first byte changes, so the
    // editor's History lists the action and can undo it, and a write a crash
    // interrupts is put back at the next load. It compares every record with
    // the bytes read once more, right before writing it.
    // In the editor the game's history is already kept; the command line
    // keeps it for this one write.
    const GameHistory* running = GameHistory::current();
    const bool ownHistory = !running || QDir(running->gameDir()).absolutePath() != QDir(dir).absolutePath();
    if (ownHistory)
        GameHistory::start(dir);
    Transaction transaction(dir, action);
    for (const RecordWrite& w : writes)
        transaction.add(w.file, w.position, w.after, w.before, recordTitle(w.file, w.position));
    const WriteOutcome outcome = transaction.commit();
    if (ownHistory)
        GameHistory::stop();
    if (!outcome.written())
        *error = outcome.message;
    return outcome.written();
}

EditsOutcome writeEdits(const GameFiles& game, const QList<Edit>& edits, const QString& action, bool dryRun)
{
    EditsOutcome out;
    out.planned = planEdits(game, edits, &out.refusals);
    if (!out.refusals.isEmpty() || dryRun)
        return out;
    QList<RecordWrite> writes;
    for (const PlannedWrite& p : out.planned)
        writes << p.write;
    writeRecords(game.dir(), writes, action, &out.error);
    return out;
}

} // namespace orvanel
