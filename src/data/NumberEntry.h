#pragma once
// Number entry: how every editor reads a number from a text box.
//
// The text is read as the number at its start: blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits, a decimal point
// and more digits, and an optional exponent (E or D). "&H" and "&O" prefixes
// read hexadecimal and octal digits as unsigned values. A box must hold one
// number and nothing else: an empty box, a text with no number ("abc", "l00")
// or anything after the number ("7xyz") is refused, never read as 0 or 7.
// The value is then taken to the nearest whole number, halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4).

#include <QString>

#include <optional>

namespace orvanel {

// The number at the start of `text` (0 when there is none), whatever follows
// it. May be infinite for an enormous exponent. Only for text already taken
// by onlyNumberIn.
double numberFromText(const QString& text);

// The number `text` holds when it holds one number and nothing else (blanks
// aside); nothing otherwise. May be infinite for an enormous exponent.
std::optional<double> onlyNumberIn(const QString& text);

// The message that refuses a box holding no number, or more than a number:
// it names the box and what it accepts.
QString needsNumberMessage(const QString& fieldName, const QString& accepted);

// onlyNumberIn, with the refusal in `*error` (`accepted` says what the box
// takes, as in "a whole number from -32768 to 32767").
std::optional<double> numberFor(const QString& text, const QString& fieldName,
                                const QString& accepted, QString* error);

// Nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// The width of the field a number is stored in.
enum class FieldWidth { Word, Long };

// "between -32768 and 32767" or the 32-bit range, for messages.
QString rangeText(FieldWidth width);

// The widest value a field of the given width holds ("-32768"), for sizing
// the box that shows it.
QString widestValueText(FieldWidth width);

// The message that refuses a value for `fieldName`.
QString outOfRangeMessage(const QString& fieldName, FieldWidth width);

// True when the whole number `value` fits a field of the given width.
bool fitsField(double value, FieldWidth width);

// Reads the box `text` as a whole number for the field `fieldName`. When the
// box holds no number, or more than one number, or the rounded number does not
// fit the field, returns nothing and sets `*error` to a message that names the
// field and what it takes.
std::optional<qint32> wholeNumberFor(const QString& text, const QString& fieldName,
                                     FieldWidth width, QString* error);

} // namespace orvanel
