/*
 * Turns text typed into a number field into a value. Blanks are removed first. The rest is read as
 * hexadecimal after "&H", as octal after "&O" or after "&" and an octal digit, and otherwise as a
 * signed decimal with an optional fraction and an E or D exponent. numberFromText takes whatever
 * number leads the text, and 0 when there is none. onlyNumberIn and numberFor accept the text only
 * when the number fills all of it. wholeNumberFor then rounds half to even and checks the word or
 * long range, giving a message that names the field on either failure.
 */
#include "data/NumberEntry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace orvanel {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

// The text with every blank, tab and line break taken out: they are skipped
// wherever they stand ("1 2" reads as 12).
QString compact(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

struct Scan {
    double value = 0.0;
    bool found = false;
    // A Scan left as built, with found false, means the text starts with no number; onlyNumberIn
    // compares this end with the compacted length to refuse trailing characters.
    qsizetype end = 0;  // where the number ends in the text without blanks
};

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Takes digits from `from` while each is below the radix, so "&H1F" gives 31 and "&O78" stops at
// the 8, giving 7 with end 3. With no digit at all, found stays false and value stays 0.
Scan scanRadix(const QString& s, qsizetype from, int radix)
{
    Scan r;
    for (qsizetype i = from; i < s.size(); ++i) {
        const int d = digitValue(s.at(i));
        if (d < 0 || d >= radix)
            break;
        r.value = r.value * radix + d;
        r.found = true;
        r.end = i + 1;
    }
    return r;
}

// Copies the sign, digits, point and fraction into a string strtod can read. A mantissa needs a
// digit before or after the point, so "." or "-" alone is no number.
Scan scanDecimal(const QString& s)
{
    Scan r;
    qsizetype i = 0;
    QString digits;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        digits.append(s.at(i++));
    bool mantissa = false;
    while (i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9') {
        digits.append(s.at(i++));
        mantissa = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        digits.append(s.at(i++));
        while (i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9') {
            digits.append(s.at(i++));
            mantissa = true;
        }
    }
    if (!mantissa)
        return r;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        // D is taken as an exponent letter like E but written as "e", so "1.5D2" reaches strtod as
        // "1.5e2" and reads as 150.
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            qsizetype j = i + 1;
            QString exponent = QStringLiteral("e");
            if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                exponent.append(s.at(j++));
            bool expDigits = false;
            while (j < s.size() && s.at(j).unicode() >= '0' && s.at(j).unicode() <= '9') {
                exponent.append(s.at(j++));
                expDigits = true;
            }
            // An exponent letter without digits is not part of the number: "1E" ends after the 1,
            // so onlyNumberIn refuses it while numberFromText gives 1.
            if (expDigits) {
                digits.append(exponent);
                i = j;
            }
        }
    }
    r.found = true;
    r.end = i;
    r.value = std::strtod(digits.toLatin1().constData(), nullptr);
    return r;
}

Scan scan(const QString& s)
{
    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar kind = s.at(1).toUpper();
        if (kind == QLatin1Char('H'))
            return scanRadix(s, 2, 16);
        if (kind == QLatin1Char('O'))
            return scanRadix(s, 2, 8);
        // "&" followed by octal digits is octal as well.
        if (s.at(1).unicode() >= '0' && s.at(1).unicode() <= '7')
            return scanRadix(s, 1, 8);
        // An "&" followed by anything else is no number; a lone "&" is too short for this branch
        // and scanDecimal finds no digit in it.
        return {};
    }
    return scanDecimal(s);
}

} // namespace

double numberFromText(const QString& text)
{
    return scan(compact(text)).value;
}

std::optional<double> onlyNumberIn(const QString& text)
{
    const QString s = compact(text);
    const Scan r = scan(s);
    if (!r.found || r.end != s.size())
        return std::nullopt;
    return r.value;
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives -0.
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

QString rangeText(FieldWidth width)
{
    return width == FieldWidth::Word ? QStringLiteral("a whole number from -32768 to 32767")
                                     : QStringLiteral("a whole number from -2147483648 to 2147483647");
}

QString widestValueText(FieldWidth width)
{
    return width == FieldWidth::Word ? QStringLiteral("-32768") : QStringLiteral("-2147483648");
}

QString outOfRangeMessage(const QString& fieldName, FieldWidth width)
{
    return QStringLiteral("%1 must be %2.").arg(fieldName, rangeText(width));
}

bool fitsField(double value, FieldWidth width)
{
    if (!std::isfinite(value))
        return false;
    if (width == FieldWidth::Word)
        return value >= -32768.0 && value <= 32767.0;
    return value >= -2147483648.0 && value <= 2147483647.0;
}

QString needsNumberMessage(const QString& fieldName, const QString& accepted)
{
    return QStringLiteral("%1 needs a number: %2, and nothing else.").arg(fieldName, accepted);
}

std::optional<double> numberFor(const QString& text, const QString& fieldName,
                                const QString& accepted, QString* error)
{
    const std::optional<double> v = onlyNumberIn(text);
    // A number that is found leaves *error untouched.
    if (!v && error)
        *error = needsNumberMessage(fieldName, accepted);
    return v;
}

std::optional<qint32> wholeNumberFor(const QString& text, const QString& fieldName,
                                     FieldWidth width, QString* error)
{
    const std::optional<double> typed = numberFor(text, fieldName, rangeText(width), error);
    if (!typed)
        return std::nullopt;
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits a word, while 32767.5
    // becomes 32768 and is refused.
    const double v = roundHalfEven(*typed);
    if (!fitsField(v, width)) {
        if (error)
            *error = outOfRangeMessage(fieldName, width);
        return std::nullopt;
    }
    // v is whole and lies within the field's range, so the conversion is exact.
    return static_cast<qint32>(v);
}

} // namespace orvanel
