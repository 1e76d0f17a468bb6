// The export is written straight into one byte buffer: tens of thousands of
// records make some 150,000 values, so nothing is built per value but its
// bytes. Field names are encoded once per kind, numbers written with
// std::to_chars, and each byte of a text field goes out through a table of
// what that byte is in the game's encoding, escaped for JSON (RFC 8259) or
// doubled for CSV, built once per export.

#include "game/Export.h"

#include "data/Records.h"
#include "data/Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>

namespace orvanel {
namespace {

// What one byte of a text field becomes in the output: at most six bytes
// ("\u001f"), kept in a block copied whole.
struct Piece {
    char bytes[7] = {};
    unsigned char size = 0;
};
constexpr qsizetype LongestPiece = 7;

// Appends to a buffer it sizes itself; growing is the only check per write.
class Writer {
public:
    explicit Writer(qsizetype expected) : out_(std::max<qsizetype>(expected, 256), Qt::Uninitialized)
    {
        at_ = out_.data();
        end_ = at_ + out_.size();
    }

    void bytes(const char* data, qsizetype n)
    {
        memcpy(room(n), data, static_cast<size_t>(n));
        at_ += n;
    }
    void bytes(const QByteArray& b) { bytes(b.constData(), b.size()); }
    void byte(char c) { *room(1) = c; ++at_; }
    void number(qint64 value)
    {
        char* to = room(24);
        at_ = std::to_chars(to, to + 24, value).ptr;
    }
    // Each byte of a record as two small hex digits.
    void hex(const char* data, qsizetype n)
    {
        static constexpr char digit[] = "0123456789abcdef";
        char* to = room(2 * n);
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            *to++ = digit[b >> 4];
            *to++ = digit[b & 0xF];
        }
        at_ = to;
    }
    // Each of `n` bytes as its piece of `pieces`.
    void pieces(const char* data, qsizetype n, const std::array<Piece, 256>& pieces)
    {
        char* to = room(n * LongestPiece);
        for (qsizetype i = 0; i < n; ++i) {
            const Piece& p = pieces[static_cast<unsigned char>(data[i])];
            memcpy(to, p.bytes, LongestPiece);
            to += p.size;
        }
        at_ = to;
    }
    QByteArray take()
    {
        out_.truncate(at_ - out_.constData());
        return std::move(out_);
    }

private:
    // Where `n` more bytes go.
    char* room(qsizetype n)
    {
        if (end_ - at_ < n) {
            const qsizetype used = at_ - out_.constData();
            out_.resize(std::max(2 * out_.size(), used + n));
            at_ = out_.data() + used;
            end_ = out_.data() + out_.size();
        }
        return at_;
    }

    QByteArray out_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// JSON string content of one UTF-16 character below 0x80: quote, backslash
// and control characters escaped, the rest as it is.
void appendJsonAscii(QByteArray& out, char16_t c)
{
    static constexpr char digit[] = "0123456789abcdef";
    switch (c) {
    case u'"': out.append("\\\""); return;
    case u'\\': out.append("\\\\"); return;
    case u'\b': out.append("\\b"); return;
    case u'\f': out.append("\\f"); return;
    case u'\n': out.append("\\n"); return;
    case u'\r': out.append("\\r"); return;
    case u'\t': out.append("\\t"); return;
    default: break;
    }
    if (c < 0x20)
        out.append("\\u00").append(digit[c >> 4]).append(digit[c & 0xF]);
    else
        out.append(static_cast<char>(c));
}

// Any text as the content of a JSON string, in UTF-8.
QByteArray jsonString(QStringView text)
{
    QByteArray out;
    qsizetype run = 0;  // start of the characters not yet written
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 0x80)
            continue;
        out.append(text.mid(run, i - run).toUtf8());
        appendJsonAscii(out, text[i].unicode());
        run = i + 1;
    }
    out.append(text.mid(run).toUtf8());
    return out;
}

Piece pieceOf(const QByteArray& bytes)
{
    Piece p;
    memcpy(p.bytes, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), LongestPiece - 1)));
    p.size = static_cast<unsigned char>(bytes.size());
    return p;
}

// What each byte of a text field is in the output, in the game's encoding.
struct ByteTexts {
    std::array<Piece, 256> json;   // escaped for a JSON string
    std::array<Piece, 256> csv;    // a quote doubled
    std::array<bool, 256> quotes{};  // a CSV field holding it is quoted

    ByteTexts()
    {
        QByteArray every(256, '\0');
        for (int b = 0; b < 256; ++b)
            every[b] = static_cast<char>(b);
        const QString chars = charactersOfBytes(every);
        for (int b = 0; b < 256; ++b) {
            const QStringView c = QStringView(chars).mid(b, 1);
            const bool quote = c == u"\"";
            json[static_cast<std::size_t>(b)] = pieceOf(jsonString(c));
            quotes[static_cast<std::size_t>(b)] = quote || c == u"," || c == u"\r" || c == u"\n";
            csv[static_cast<std::size_t>(b)] = pieceOf(quote ? QByteArrayLiteral("\"\"") : c.toUtf8());
        }
    }
};

// A member of a record's object: its key line, encoded once, and where its
// value comes from.
struct Member {
    QByteArray keyLine;                  // `            "Mines": `
    const RecordSource* source = nullptr;
    const FieldSpec* field = nullptr;    // null: the record's number, or with `raw` its bytes
    bool raw = false;
};

constexpr qsizetype IndentWidth = 4;

QByteArray keyLine(int level, const QString& key)
{
    return QByteArray(IndentWidth * level, ' ') + '"' + jsonString(key) + "\": ";
}

// The object's members in the order given, the fields in file order as the
// CSV columns stand; a key given twice stays at its first place with its
// last value.
template <class Item>
QList<Item> inGivenOrder(const QList<std::pair<QString, Item>>& given)
{
    std::map<QString, qsizetype> placeOf;
    QList<Item> ordered;
    for (const auto& [key, item] : given) {
        const auto [at, added] = placeOf.try_emplace(key, ordered.size());
        if (added)
            ordered << item;
        else
            ordered[at->second] = item;
    }
    return ordered;
}

QList<Member> recordMembers(const RecordKind& kind, bool withRaw)
{
    constexpr int level = 3;  // document, kind, record
    QList<std::pair<QString, Member>> given;
    given.append({QStringLiteral("number"), Member{keyLine(level, QStringLiteral("number"))}});
    for (const RecordSource& s : kind.sources)
        for (const FieldSpec& f : s.table.fields)
            if (f.kind != FieldKind::Raw)
                given.append({f.name, Member{keyLine(level, f.name), &s, &f}});
    if (withRaw)
        given.append({QStringLiteral("raw"), Member{keyLine(level, QStringLiteral("raw")), nullptr, nullptr, true}});
    return inGivenOrder(given);
}

const char* recordAt(const GameFiles& game, const RecordSource& s, qint64 n)
{
    return game.bytes(s.table.file).constData() + s.position(n);
}

// A number field's value, or a text field's bytes through `texts`.
template <class Text>
void fieldValue(Writer& w, const char* record, const FieldSpec& f, Text&& text)
{
    const char* at = record + f.offset;
    if (f.kind == FieldKind::Word)
        w.number(qFromLittleEndian<qint16>(at));
    else if (f.kind == FieldKind::Long)
        w.number(qFromLittleEndian<qint32>(at));
    else
        text(at, f.width);
}

void rawBytes(Writer& w, const GameFiles& game, const RecordKind& kind, qint64 n)
{
    for (const RecordSource& s : kind.sources)
        w.hex(recordAt(game, kind.sourceFor(s, n), n), s.table.recordSize);
}

void jsonRecords(Writer& w, const GameFiles& game, const RecordKind& kind, bool withRaw, const ByteTexts& texts)
{
    const QList<Member> members = recordMembers(kind, withRaw);
    const QByteArray open = QByteArray(2 * IndentWidth, ' ') + "{\n";
    const QByteArray close = '\n' + QByteArray(2 * IndentWidth, ' ') + '}';
    const auto text = [&](const char* at, int width) {
        w.byte('"');
        w.pieces(at, width, texts.json);
        w.byte('"');
    };
    const QList<qint64> numbers = game.recordNumbers(kind);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const qint64 n = numbers[i];
        w.bytes(open);
        for (qsizetype m = 0; m < members.size(); ++m) {
            const Member& member = members[m];
            if (m > 0)
                w.bytes(",\n", 2);
            w.bytes(member.keyLine);
            if (member.field) {
                fieldValue(w, recordAt(game, kind.sourceFor(*member.source, n), n), *member.field, text);
            } else if (member.raw) {
                w.byte('"');
                rawBytes(w, game, kind, n);
                w.byte('"');
            } else {
                w.number(n);
            }
        }
        w.bytes(close);
        const bool more = i + 1 < numbers.size();
        w.bytes(more ? ",\n" : "\n", more ? 2 : 1);
    }
}

// About what a record's values take as text, so the buffer grows seldom.
qsizetype expectedSize(const GameFiles& game, const RecordKind& kind, bool withRaw, qsizetype perField)
{
    qsizetype fields = 1, size = 0;
    for (const RecordSource& s : kind.sources) {
        fields += s.table.fields.size();
        size += s.table.recordSize;
    }
    return game.recordNumbers(kind).size() * (fields * perField + (withRaw ? 2 * size : 0));
}

} // namespace

QByteArray exportJson(const GameFiles& game, const QList<const RecordKind*>& kinds, bool withRaw)
{
    QList<std::pair<QString, const RecordKind*>> given;
    qsizetype expected = 16;
    for (const RecordKind* kind : kinds) {
        given.append({kind->name, kind});
        expected += expectedSize(game, *kind, withRaw, 24);
    }
    const QList<const RecordKind*> ordered = inGivenOrder(given);
    const ByteTexts texts;
    Writer w(expected);
    w.bytes("{\n", 2);
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        const RecordKind& kind = *ordered[k];
        w.bytes(keyLine(1, kind.name));
        w.bytes("[\n", 2);
        jsonRecords(w, game, kind, withRaw, texts);
        w.bytes(QByteArray(IndentWidth, ' '));
        w.bytes(k + 1 < ordered.size() ? "],\n" : "]\n", k + 1 < ordered.size() ? 3 : 2);
    }
    w.bytes("}\n", 2);
    return w.take();
}

QByteArray jsonObjectsInOrder(const QJsonArray& objects, const QStringList& keys)
{
    // Each value as a JSON document writes it, so the text reads back the same.
    const auto valueText = [](const QJsonValue& v) {
        const QByteArray inArray = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return inArray.mid(1, inArray.size() - 2);
    };
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject object = objects.at(i).toObject();
        out += QByteArray(IndentWidth, ' ') + "{\n";
        bool first = true;
        for (const QString& key : keys) {
            if (!object.contains(key))
                continue;
            if (!first)
                out += ",\n";
            first = false;
            out += keyLine(2, key) + valueText(object.value(key));
        }
        out += '\n' + QByteArray(IndentWidth, ' ') + (i + 1 < objects.size() ? "},\n" : "}\n");
    }
    out += "]\n";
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
    const ByteTexts texts;
    Writer w(expectedSize(game, kind, withRaw, 8));
    // The text is Unicode decoded from the game's bytes; UTF-8 carries every character.
    w.bytes((header.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    // A text ends at its first NUL, as the editor shows it; `--raw` keeps
    // the bytes past it.
    const auto text = [&](const char* at, qsizetype width) {
        width = textLength(at, width);
        const bool quoted = std::any_of(at, at + width, [&](char b) { return texts.quotes[static_cast<unsigned char>(b)]; });
        if (quoted)
            w.byte('"');
        w.pieces(at, width, texts.csv);
        if (quoted)
            w.byte('"');
    };
    for (const qint64 n : game.recordNumbers(kind)) {
        w.number(n);
        for (const RecordSource& s : kind.sources) {
            const char* record = recordAt(game, kind.sourceFor(s, n), n);
            for (const FieldSpec& f : s.table.fields) {
                if (f.kind == FieldKind::Raw)
                    continue;
                w.byte(',');
                fieldValue(w, record, f, text);
            }
        }
        if (withRaw) {
            w.byte(',');
            rawBytes(w, game, kind, n);
        }
        w.bytes("\r\n", 2);
    }
    return w.take();
}

} // namespace orvanel
