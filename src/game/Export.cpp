#include "game/Export.h"

#include <QJsonArray>

namespace orvanel {
namespace {

// Calls use(field, value) for every named field of record n of a kind.
template <class Use>
void forEachValue(const GameFiles& game, const RecordKind& kind, qint64 n, Use&& use)
{
    for (const RecordSource& s : kind.sources) {
        const QByteArray bytes = game.record(s, n);
        for (const FieldSpec& f : s.table.fields)
            if (f.kind != FieldKind::Raw)
                use(f, fieldValue(f, bytes));
    }
}

QString csvText(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString::number(v.toInteger());
}

} // namespace

QJsonObject exportJson(const GameFiles& game, const QList<const RecordKind*>& kinds, bool withRaw)
{
    QJsonObject out;
    for (const RecordKind* kind : kinds) {
        QJsonArray records;
        const qint64 count = game.recordCount(*kind);
        for (qint64 n = 1; n <= count; ++n) {
            QJsonObject record{{QStringLiteral("number"), n}};
            forEachValue(game, *kind, n, [&](const FieldSpec& f, const QJsonValue& v) { record.insert(f.name, v); });
            if (withRaw)
                record.insert(QStringLiteral("raw"), game.rawHex(*kind, n));
            records.append(record);
        }
        out.insert(kind->name, records);
    }
    return out;
}

QString csvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    for (QChar c : text) {
        if (special.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QByteArray exportCsv(const GameFiles& game, const RecordKind& kind, bool withRaw)
{
    QStringList header{QStringLiteral("number")};
    for (const RecordSource& s : kind.sources)
        for (const FieldSpec& f : s.table.fields)
            if (f.kind != FieldKind::Raw)
                header << csvField(f.name);
    if (withRaw)
        header << QStringLiteral("raw");
    QString out = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    const qint64 count = game.recordCount(kind);
    for (qint64 n = 1; n <= count; ++n) {
        QStringList row{QString::number(n)};
        forEachValue(game, kind, n, [&](const FieldSpec&, const QJsonValue& v) { row << csvField(csvText(v)); });
        if (withRaw)
            row << game.rawHex(kind, n);
        out += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The text is Unicode decoded from the game's bytes; UTF-8 carries every character.
    return out.toUtf8();
}

} // namespace orvanel
