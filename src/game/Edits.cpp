#include "game/Edits.h"

#include "data/FieldLayouts.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/Transaction.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QJsonObject>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <functional>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace orvanel {
namespace {

// Lines and columns of UTF-8 text, asked for at offsets that mostly grow,
// so that naming the place of every edit of a long one-line file costs one
// pass over it.
class TextPlaces {
public:
    explicit TextPlaces(const QByteArray& text) : text_(text) {}

    // The line and column (in characters) of byte `at`, both from 1.
    std::pair<int, int> at(qsizetype at)
    {
        if (at < at_) {
            at_ = 0;
            line_ = 1;
            column_ = 1;
        }
        for (; at_ < at && at_ < text_.size(); ++at_) {
            const char c = text_.at(at_);
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else if ((static_cast<uchar>(c) & 0xC0) != 0x80) {
                ++column_;
            }
        }
        return {line_, column_};
    }
    QString name(qsizetype offset)
    {
        const auto [line, column] = at(offset);
        return placeName(line, column);
    }
    static QString placeName(int line, int column)
    {
        return column > 0 ? QStringLiteral("line %1, column %2").arg(line).arg(column) : QStringLiteral("line %1").arg(line);
    }

private:
    const QByteArray& text_;
    qsizetype at_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// The offset of the first byte that is not part of a UTF-8 character
// (overlong forms, surrogates and values beyond U+10FFFF included), or -1.
qsizetype firstNonUtf8(const QByteArray& text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, least = 0x10000;
        } else {
            return i;
        }
        if (n - i < length)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Names repeated over thousands of edits ("planets", "Mines") kept once.
class Names {
public:
    QString operator()(const QString& name)
    {
        const auto it = names_.constFind(name);
        if (it != names_.constEnd())
            return *it;
        names_.insert(name);
        return name;
    }

private:
    QSet<QString> names_;
};

// The rows of RFC 4180 text, each given to `row` with the line it starts
// on; a quoted field may hold commas, quotes and line ends. Lines may end in
// CR LF or LF.
bool readCsvRows(const QString& text, const std::function<bool(const QStringList&, int)>& row, QString* error)
{
    QStringList fields;
    QString field;
    bool quoted = false, wasQuoted = false;
    int line = 1, rowLine = 1;
    qsizetype lineStart = 0;
    auto endField = [&] { fields << field; field.clear(); wasQuoted = false; };
    auto fail = [&](qsizetype at, const QString& what) {
        *error = QStringLiteral("%1: %2").arg(TextPlaces::placeName(line, static_cast<int>(at - lineStart + 1)), what);
        return false;
    };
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
                if (c == QLatin1Char('\n')) {
                    ++line;
                    lineStart = i + 1;
                }
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted)
                return fail(i, QStringLiteral("a quote inside a field that does not start with one"));
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            if (!row(fields, rowLine))
                return false;
            fields.clear();
            ++line;
            lineStart = i + 1;
            rowLine = line;
        } else {
            if (wasQuoted)
                return fail(i, QStringLiteral("text after a closing quote"));
            field += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("%1: a quoted field is not closed").arg(TextPlaces::placeName(rowLine, 0));
        return false;
    }
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted) {
        endField();
        return row(fields, rowLine);
    }
    return true;
}

bool readCsvEdits(const QString& text, QList<Edit>* edits, QString* error)
{
    const QStringList header{QStringLiteral("kind"), QStringLiteral("number"), QStringLiteral("field"), QStringLiteral("value")};
    bool first = true;
    Names names;
    return readCsvRows(text, [&](const QStringList& r, int line) {
        const QString place = TextPlaces::placeName(line, 0);
        if (first) {
            first = false;
            if (r == header)
                return true;
            *error = QStringLiteral("the edits are neither JSON nor CSV with the header kind,number,field,value");
            return false;
        }
        if (r == QStringList{QString()})
            return true;  // an empty line
        if (r.size() != 4) {
            *error = QStringLiteral("%1: %2 fields, not 4 (kind,number,field,value)").arg(place).arg(r.size());
            return false;
        }
        bool ok = false;
        const qint64 number = r.at(1).toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("%1: the number '%2' is not a whole number").arg(place, r.at(1));
            return false;
        }
        *edits << Edit{names(r.at(0)), number, names(r.at(2)), r.at(3), line, 0};
        return true;
    }, error) && (!first || (*error = QStringLiteral("the edits are empty"), false));
}

// JSON in the export's shape, read here rather than through QJsonDocument,
// which keeps one of two members of the same name without a word and names
// no line: a member given twice in one object is refused, as is a number
// that no field could hold, and every edit keeps the line it came from.
class JsonEdits {
public:
    explicit JsonEdits(const QByteArray& text) : text_(text), places_(text) {}

    bool read(QList<Edit>* edits, QString* error)
    {
        const bool ok = readRoot(edits);
        if (!ok)
            *error = error_;
        return ok;
    }

private:
    static constexpr int MaxDepth = 64;
    const QByteArray& text_;
    TextPlaces places_;
    qsizetype i_ = 0;
    QString error_;
    Names names_;

    bool fail(qsizetype at, const QString& what)
    {
        error_ = QStringLiteral("%1: %2").arg(places_.name(at), what);
        return false;
    }
    char peek() const { return i_ < text_.size() ? text_.at(i_) : '\0'; }
    void blanks()
    {
        while (i_ < text_.size() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++i_;
    }
    bool expected(const char* what)
    {
        return fail(i_, i_ < text_.size() ? QStringLiteral("%1 was expected").arg(QLatin1String(what))
                                          : QStringLiteral("the text ends where %1 was expected").arg(QLatin1String(what)));
    }

    bool readRoot(QList<Edit>* edits)
    {
        blanks();
        if (peek() != '{')
            return fail(i_, QStringLiteral("the edits must be one JSON object with a member per kind"));
        if (!members([&](const QString& kind, qsizetype) { return records(kind, edits); }, QStringLiteral("the edits")))
            return false;
        blanks();
        return i_ == text_.size() || fail(i_, QStringLiteral("text after the end of the edits"));
    }

    // The members of the object at i_, each handed to `member` with i_ at
    // its value; a name given twice is refused.
    bool members(const std::function<bool(const QString&, qsizetype)>& member, const QString& whose)
    {
        ++i_;  // '{'
        QHash<QString, qsizetype> seen;
        blanks();
        if (peek() == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            blanks();
            const qsizetype at = i_;
            QString name;
            if (peek() != '"')
                return expected("a member's name in quotes");
            if (!string(&name))
                return false;
            if (const auto first = seen.constFind(name); first != seen.constEnd())
                return fail(at, QStringLiteral("\"%1\" is given twice in %2 (first at %3)")
                                    .arg(name, whose, places_.name(*first)));
            seen.insert(name, at);
            blanks();
            if (peek() != ':')
                return expected("a colon");
            ++i_;
            blanks();
            if (!member(name, at))
                return false;
            blanks();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == '}') {
                ++i_;
                return true;
            }
            return expected("a comma or }");
        }
    }

    // The records of one kind: an array of objects, each with its number.
    bool records(const QString& name, QList<Edit>* edits)
    {
        const QString kind = names_(name);
        if (peek() != '[')
            return fail(i_, QStringLiteral("\"%1\" must hold an array of records").arg(kind));
        ++i_;
        blanks();
        if (peek() == ']') {
            ++i_;
            return true;
        }
        for (qsizetype element = 1;; ++element) {
            blanks();
            const qsizetype at = i_;
            const QString whose = QStringLiteral("\"%1\" element %2").arg(kind).arg(element);
            if (peek() != '{')
                return fail(at, QStringLiteral("%1: each record must be an object with a whole \"number\"").arg(whose));
            QJsonValue number;
            const qsizetype firstEdit = edits->size();
            const bool read = members([&](const QString& field, qsizetype fieldAt) {
                QJsonValue v;
                if (!value(&v, 1))
                    return false;
                if (field == QLatin1String("number")) {
                    number = v;
                } else {
                    const auto [line, column] = places_.at(fieldAt);
                    *edits << Edit{kind, 0, names_(field), v, line, column};
                }
                return true;
            }, whose);
            if (!read)
                return false;
            const double n = number.toDouble(-1);
            if (!number.isDouble() || std::floor(n) != n || std::fabs(n) > 1e15)
                return fail(at, QStringLiteral("%1: each record needs a whole \"number\"").arg(whose));
            for (qsizetype e = firstEdit; e < edits->size(); ++e)
                (*edits)[e].number = number.toInteger();
            blanks();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == ']') {
                ++i_;
                return true;
            }
            return expected("a comma or ]");
        }
    }

    bool value(QJsonValue* out, int depth)
    {
        if (depth > MaxDepth)
            return fail(i_, QStringLiteral("values nest deeper than %1").arg(MaxDepth));
        const char c = peek();
        if (c == '"') {
            QString s;
            if (!string(&s))
                return false;
            *out = s;
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return number(out);
        for (auto [word, v] : {std::pair{"true", QJsonValue(true)}, std::pair{"false", QJsonValue(false)},
                               std::pair{"null", QJsonValue(QJsonValue::Null)}}) {
            if (text_.mid(i_, qstrlen(word)) == word) {
                i_ += qstrlen(word);
                *out = v;
                return true;
            }
        }
        if (c == '[') {
            ++i_;
            QJsonArray array;
            blanks();
            if (peek() == ']') {
                ++i_;
                *out = array;
                return true;
            }
            for (;;) {
                blanks();
                QJsonValue v;
                if (!value(&v, depth + 1))
                    return false;
                array.append(v);
                blanks();
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                if (peek() != ']')
                    return expected("a comma or ]");
                ++i_;
                *out = array;
                return true;
            }
        }
        if (c == '{') {
            QJsonObject object;
            if (!members([&](const QString& name, qsizetype) {
                    QJsonValue v;
                    if (!value(&v, depth + 1))
                        return false;
                    object.insert(name, v);
                    return true;
                }, QStringLiteral("one object")))
                return false;
            *out = object;
            return true;
        }
        return expected("a value");
    }

    // A number as JSON writes it. A whole number is kept exactly; one beyond
    // 64 bits, or too large or too small for a double, is refused here, as no
    // field could take it.
    bool number(QJsonValue* out)
    {
        const qsizetype start = i_;
        auto digits = [&] {
            const qsizetype from = i_;
            while (peek() >= '0' && peek() <= '9')
                ++i_;
            return i_ > from;
        };
        if (peek() == '-')
            ++i_;
        const bool leadingZero = peek() == '0';
        if (!digits())
            return expected("a digit");
        if (leadingZero && i_ - start > (text_.at(start) == '-' ? 2 : 1))
            return fail(start, QStringLiteral("a number may not start with 0"));
        bool whole = true;
        if (peek() == '.') {
            ++i_;
            whole = false;
            if (!digits())
                return expected("a digit after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++i_;
            whole = false;
            if (peek() == '+' || peek() == '-')
                ++i_;
            if (!digits())
                return expected("a digit of the exponent");
        }
        const QByteArray literal = text_.mid(start, i_ - start);
        const QString shown = literal.size() > 40 ? QString::fromLatin1(literal.left(40)) + QStringLiteral("...")
                                                  : QString::fromLatin1(literal);
        // A sign where none belongs says the value is not what was meant.
        const auto negativeZero = [&] {
            return fail(start, QStringLiteral("%1 is no number a field holds; write 0").arg(shown));
        };
        if (whole) {
            bool ok = false;
            const qint64 n = literal.toLongLong(&ok);
            if (!ok)
                return fail(start, QStringLiteral("the number %1 is beyond 64 bits").arg(shown));
            if (n == 0 && literal.startsWith('-'))
                return negativeZero();
            *out = n;
            return true;
        }
        bool ok = false;
        const double d = literal.toDouble(&ok);
        const qsizetype mantissaEnd = std::max(literal.indexOf('e'), literal.indexOf('E'));
        const QByteArray mantissa = mantissaEnd < 0 ? literal : literal.left(mantissaEnd);
        const bool nonZero = std::any_of(mantissa.begin(), mantissa.end(), [](char c) { return c >= '1' && c <= '9'; });
        if (!std::isfinite(d) || (d == 0 && nonZero))
            return fail(start, QStringLiteral("the number %1 is out of range").arg(shown));
        if (d == 0 && literal.startsWith('-'))
            return negativeZero();
        *out = d;
        return true;
    }

    // A string in quotes, its escapes read.
    bool string(QString* out)
    {
        const qsizetype start = i_;
        ++i_;  // '"'
        out->clear();
        for (;;) {
            const qsizetype run = i_;
            while (i_ < text_.size() && peek() != '"' && peek() != '\\' && static_cast<uchar>(peek()) >= 0x20)
                ++i_;
            if (i_ > run)
                out->append(QString::fromUtf8(text_.constData() + run, i_ - run));
            if (i_ >= text_.size())
                return fail(start, QStringLiteral("a text in quotes is not closed"));
            const char c = peek();
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c != '\\')
                return fail(i_, QStringLiteral("a control character inside a text; write it as an escape such as \\n"));
            ++i_;
            const char e = peek();
            static constexpr std::pair<char, char16_t> simple[] = {{'"', u'"'}, {'\\', u'\\'}, {'/', u'/'}, {'b', u'\b'},
                                                                   {'f', u'\f'}, {'n', u'\n'}, {'r', u'\r'}, {'t', u'\t'}};
            const auto known = std::find_if(std::begin(simple), std::end(simple), [e](auto p) { return p.first == e; });
            if (known != std::end(simple)) {
                out->append(QChar(known->second));
                ++i_;
                continue;
            }
            if (e != 'u')
                return fail(i_ - 1, QStringLiteral("an unknown escape in a text"));
            const qsizetype escapeAt = i_ - 1;
            char16_t unit = 0;
            if (!hex4(&unit))
                return fail(escapeAt, QStringLiteral("\\u needs four hexadecimal digits"));
            if (QChar::isLowSurrogate(unit))
                return fail(escapeAt, QStringLiteral("a \\u escape that is half of a character"));
            if (QChar::isHighSurrogate(unit)) {
                char16_t low = 0;
                if (text_.mid(i_, 2) != "\\u" || (i_ += 1, !hex4(&low)) || !QChar::isLowSurrogate(low))
                    return fail(escapeAt, QStringLiteral("a \\u escape that is half of a character"));
                out->append(QChar(unit));
                out->append(QChar(low));
                continue;
            }
            out->append(QChar(unit));
        }
    }
    // The four hex digits after the 'u' at i_; i_ moves past them.
    bool hex4(char16_t* unit)
    {
        bool ok = false;
        const QByteArray digits = text_.mid(i_ + 1, 4);
        const uint v = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<uchar>(c)); })
            ? digits.toUInt(&ok, 16)
            : 0;
        if (!ok)
            return false;
        *unit = static_cast<char16_t>(v);
        i_ += 5;
        return true;
    }
};

bool sameFieldValue(const FieldSpec& field, const QJsonValue& value, const QByteArray& record)
{
    // A number field's value comes as wholeNumber() gives it.
    const QJsonValue held = fieldValue(field, record);
    return field.isNumber() ? value.toInteger() == held.toInteger() : value == held;
}

// A number field's value as a whole number: a JSON number or a text of
// digits with an optional sign, exactly, within 64 bits; a text of -0 is no
// number a field holds, as JSON's -0 is not. Nothing for anything else.
std::optional<QJsonValue> wholeNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
            return std::nullopt;
        return QJsonValue(value.toInteger());
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    const QStringView digits = QStringView(text).mid(text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || (n == 0 && text.startsWith(QLatin1Char('-'))))
        return std::nullopt;
    return QJsonValue(n);
}

QString valueForMessage(const QJsonValue& v)
{
    const QString whole = v.isString()
        ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
        : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // A refusal names the value, not all of it: a value of megabytes would
    // make a line no one can read.
    constexpr qsizetype kShown = 60;
    if (whole.size() <= 2 * kShown)
        return whole;
    return whole.left(kShown) + QStringLiteral("\u2026, %1 characters in all").arg(QLocale(QLocale::English).toString(whole.size()));
}

// The records a write changes, each planned once: as read when first asked
// for, then changed by every edit, patch and move that follows.
class WritePlan {
public:
    explicit WritePlan(const GameFiles& game) : game_(game) {}

    // Record n of `source` (a source of `kind`).
    QByteArray& after(const RecordKind* kind, const RecordSource& source, qint64 n)
    {
        const qint64 position = source.position(n);
        auto at = index_.find({source.table.file, position});
        if (at == index_.end()) {
            const QByteArray bytes = game_.record(source, n);
            planned_ << PlannedWrite{kind, &source, n, RecordWrite{game_.dir(), source.table.file, position, bytes, bytes}};
            at = index_.insert({{source.table.file, position}, planned_.size() - 1}).first;
        }
        return planned_[at->second].write.after;
    }
    const QList<PlannedWrite>& planned() const { return planned_; }

    // The records whose bytes change.
    QList<PlannedWrite> changing() const
    {
        QList<PlannedWrite> out;
        for (const PlannedWrite& p : planned_)
            if (p.write.before != p.write.after)
                out << p;
        return out;
    }

private:
    const GameFiles& game_;
    QList<PlannedWrite> planned_;
    std::map<std::pair<HostFile, qint64>, qsizetype> index_;
};

// The ship editor's Update writes a ship's position record with the ship, at
// the same X and Y; a ship the edits move takes its position record along in
// the same write. A position word the edits themselves change keeps their
// value. A slot past the end of SHIPXY.HST (or a game without it) has no
// record to move.
void moveShipPositions(const GameFiles& game, WritePlan& plan)
{
    const RecordKind& positionKind = *findRecordKind(u"ship-positions");
    const RecordSource& positions = positionKind.sources.first();
    const qint64 positionCount = game.recordCount(positions);
    static const int shipX = fieldTable<ShipRecord>().field(u"X")->offset;
    static const int shipY = fieldTable<ShipRecord>().field(u"Y")->offset;
    static const int positionX = positions.table.field(u"X")->offset;
    static const int positionY = positions.table.field(u"Y")->offset;
    const QList<PlannedWrite> ships = plan.planned();  // position records are added below
    for (const PlannedWrite& ship : ships) {
        if (ship.source->table.file != ShipRecord::File)
            continue;
        const qint64 n = ship.number;
        const qint16 x = getWord(ship.write.after, shipX), y = getWord(ship.write.after, shipY);
        if ((x == getWord(ship.write.before, shipX) && y == getWord(ship.write.before, shipY)) || n > positionCount)
            continue;
        QByteArray& moved = plan.after(&positionKind, positions, n);
        const QByteArray read = game.record(positions, n);
        for (const auto& [offset, value] : {std::pair{positionX, x}, std::pair{positionY, y}})
            if (getWord(moved, offset) == getWord(read, offset))
                putWord(moved, offset, value);
    }
}

} // namespace

bool readEdits(const QByteArray& text, QList<Edit>* edits, QString* error)
{
    edits->clear();
    if (text.size() > MaxEditsBytes) {
        *error = QStringLiteral("the edits hold more than %1; edits of at most %1 are read").arg(QLatin1String(MaxEditsText));
        return false;
    }
    if (const qsizetype bad = firstNonUtf8(text); bad >= 0) {
        *error = QStringLiteral("%1 (byte %2): bytes that are not UTF-8; edits are UTF-8 text")
                     .arg(TextPlaces(text).name(bad)).arg(bad + 1);
        return false;
    }
    // A byte order mark some editors put first is no part of the edits.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    const QByteArray start = body.trimmed().left(1);
    if (start == "{" || start == "[")
        return JsonEdits(body).read(edits, error);
    return readCsvEdits(QString::fromUtf8(body), edits, error);
}

bool readEditsFile(const QString& path, const std::function<QByteArray(qint64)>& readInput, QByteArray* text,
                   QString* error)
{
    const QString tooLarge = QStringLiteral("edits files of at most %1 are read").arg(QLatin1String(MaxEditsText));
    if (path == QLatin1String("-")) {
        *text = readInput(MaxEditsBytes + 1);
        if (text->size() > MaxEditsBytes) {
            *error = QStringLiteral("standard input holds more than %1; %2").arg(QLatin1String(MaxEditsText), tooLarge);
            return false;
        }
        return true;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("cannot read %1: it is a directory").arg(path);
        return false;
    }
    if (info.isFile() && info.size() > MaxEditsBytes) {
        *error = QStringLiteral("%1 holds %2 bytes; %3").arg(path).arg(info.size()).arg(tooLarge);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // A pipe or a device tells no size: one byte past the limit is enough to know.
    *text = file.read(MaxEditsBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (text->size() > MaxEditsBytes) {
        *error = QStringLiteral("%1 holds more than %2; %3").arg(path, QLatin1String(MaxEditsText), tooLarge);
        return false;
    }
    return true;
}

QList<PlannedWrite> planEdits(const GameFiles& game, const QList<Edit>& edits, QStringList* refusals,
                              qsizetype* refused, const QList<WordPatch>& patches)
{
    WritePlan plan(game);
    // Each field of each record once: the edit that gave it first.
    std::map<std::tuple<const RecordKind*, qint64, QString>, const Edit*> seen;
    qsizetype count = 0;
    for (const Edit& e : edits) {
        const QString place = e.line > 0 ? TextPlaces::placeName(e.line, e.column) + QStringLiteral(": ") : QString();
        const QString what = QStringLiteral("%1%2 %3 %4").arg(place, e.kind).arg(e.number).arg(e.field);
        auto refuse = [&](const QString& why) {
            if (++count <= MaxListedRefusals)
                *refusals << QStringLiteral("%1: %2").arg(what, why);
        };
        const RecordKind* kind = findRecordKind(e.kind);
        if (!kind) {
            refuse(QStringLiteral("no such kind; the kinds are %1").arg(recordKindNames()));
            continue;
        }
        if (!game.holds(*kind, e.number)) {
            const QList<qint64> numbers = game.recordNumbers(*kind);
            refuse(!numbers.isEmpty()
                       ? QStringLiteral("no such record; the game holds %1 1 to %2").arg(e.kind).arg(numbers.last())
                       : QStringLiteral("the game holds no %1").arg(e.kind));
            continue;
        }
        const auto [first, isNew] = seen.try_emplace({kind, e.number, e.field}, &e);
        if (!isNew) {
            const Edit& earlier = *first->second;
            refuse(earlier.line > 0 ? QStringLiteral("given more than once (first at %1)")
                                          .arg(TextPlaces::placeName(earlier.line, earlier.column))
                                    : QStringLiteral("given more than once"));
            continue;
        }
        if (e.field == QLatin1String("raw")) {
            // Export --raw gives each record's bytes; they may come back unchanged.
            if (e.value != QJsonValue(game.rawHex(*kind, e.number)))
                refuse(QStringLiteral("a record's raw bytes cannot be set; leave \"raw\" out or as exported"));
            continue;
        }
        const std::optional<KindField> field = findKindField(*kind, e.field);
        if (!field) {
            refuse(QStringLiteral("no such field of %1").arg(e.kind));
            continue;
        }
        const RecordSource& source = kind->sourceFor(*field->source, e.number);
        QByteArray& after = plan.after(kind, source, e.number);
        const QByteArray was = after;
        const std::optional<QJsonValue> value = field->layout->isNumber() ? wholeNumber(e.value) : std::optional(e.value);
        // The value the record holds is taken as it is, even outside what an
        // entry may set (an empty ship slot's leftovers), so an export goes
        // back unchanged.
        if (value && sameFieldValue(*field->layout, *value, after))
            continue;
        if (!value || !putFieldValue(*field->layout, *value, after)) {
            refuse(QStringLiteral("%1 refused; it takes %2").arg(valueForMessage(e.value), acceptedValues(*field->layout)));
            continue;
        }
        if (after != was && !source.writable) {
            refuse(QStringLiteral("%1 is read only; it is never written").arg(game.fileName(source.table.file)));
            after = was;
        }
    }
    // A word no field names goes into the record's planned bytes.
    for (const WordPatch& p : patches) {
        const RecordKind* kind = findRecordKind(p.kind);
        if (!kind || !game.holds(*kind, p.number) || p.offset < 0
            || p.offset + 2 > kind->sources.first().table.recordSize) {
            if (++count <= MaxListedRefusals)
                *refusals << QStringLiteral("%1 %2: no word at byte %3").arg(p.kind).arg(p.number).arg(p.offset);
            continue;
        }
        putWord(plan.after(kind, kind->sources.first(), p.number), p.offset, p.value);
    }
    if (refused)
        *refused = count;
    if (count > MaxListedRefusals)
        *refusals << QStringLiteral("%1 more refused edits are not listed").arg(count - MaxListedRefusals);
    if (count > 0)
        return {};
    moveShipPositions(game, plan);
    return plan.changing();
}

QList<Difference> plannedDifferences(const GameFiles& game, const QList<PlannedWrite>& writes)
{
    QList<Difference> out;
    for (const PlannedWrite& p : writes)
        out << recordDifferences(*p.kind, *p.source, p.number, game.title(*p.kind, p.number), p.write.before,
                                 p.write.after);
    return out;
}

bool writeRecords(const QString& dir, const QList<RecordWrite>& writes, const QString& action, QString* error,
                  HistoryUse use, qint64* entry)
{
    if (entry)
        *entry = 0;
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
    // Outside the editor nothing is written blind: with no journal or no
    // backup the write is refused, unless it was asked to go without.
    GameHistory* running = GameHistory::current();
    const bool ownHistory = !running || QDir(running->gameDir()).absolutePath() != QDir(dir).absolutePath();
    if (ownHistory && use == HistoryUse::Required) {
        GameHistory::start(dir);
        running = GameHistory::current();
        if (!running->enabled()) {
            *error = QStringLiteral("history is off for this game: %1; nothing was written (--no-history writes "
                                    "without a journal or a backup)")
                         .arg(running->offReason());
            GameHistory::stop();
            return false;
        }
        running->setBackupRequired(true);
    }
    Transaction transaction(dir, action);
    for (const RecordWrite& w : writes)
        transaction.add(w.file, w.position, w.after, w.before, recordTitle(w.file, w.position));
    const WriteOutcome outcome = transaction.commit();
    // The newest finished entry is this write's: the journal is appended to
    // under the game's lock, which the command line holds throughout.
    const bool journaled = running && running->enabled() && !(ownHistory && use == HistoryUse::Skipped);
    if (entry && outcome.written() && journaled) {
        const QList<JournalEntry> newest = running->readNewest(1).entries;
        if (!newest.isEmpty() && newest.last().action == action)
            *entry = newest.last().id;
    }
    if (ownHistory && use == HistoryUse::Required)
        GameHistory::stop();
    if (!outcome.written())
        *error = outcome.message;
    return outcome.written();
}

EditsOutcome writeEdits(const GameFiles& game, const QList<Edit>& edits, const QString& action, bool dryRun,
                        HistoryUse use, const QList<WordPatch>& patches)
{
    EditsOutcome out;
    out.planned = planEdits(game, edits, &out.refusals, &out.refused, patches);
    if (out.refused > 0 || dryRun)
        return out;
    QList<RecordWrite> writes;
    for (const PlannedWrite& p : out.planned)
        writes << p.write;
    writeRecords(game.dir(), writes, action, &out.error, use, &out.entry);
    return out;
}

} // namespace orvanel
