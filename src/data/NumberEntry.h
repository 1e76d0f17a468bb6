#pragma once
// Number entry: how every editor reads a number from a text box.
//
// The text is read as the number at its start: blanks, tabs and line feeds are
// skipped wherever they stand; then an optional sign, digits, a decimal point
// and more digits, and an optional exponent (E or D). "&H" and "&O" prefixes
// read hexadecimal and octal digits as unsigned values. No number gives 0.
// The value is then taken to the nearest whole number, halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4).

#include <QString>

#include <optional>

namespace orvanel {

// The number at the start of `text` (0 when there is none). May be infinite
// for an enormous exponent.
double numberFromText(const QString& text);

// Nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// The width of the field a number is stored in.
enum class FieldWidth { Word, Long };

// "between -32768 and 32767" or the 32-bit range, for messages.
QString rangeText(FieldWidth width);

// The message that refuses a value for `fieldName`.
QString outOfRangeMessage(const QString& fieldName, FieldWidth width);

// True when the whole number `value` fits a field of the given width.
bool fitsField(double value, FieldWidth width);

// Reads `text` as a whole number for the field `fieldName`. When the rounded
// number does not fit the field, returns nothing and sets `*error` to a
// message that names the field and its range.
std::optional<qint32> wholeNumberFor(const QString& text, const QString& fieldName,
                                     FieldWidth width, QString* error);

// As wholeNumberFor, but a box that holds no number at all (empty, or text) is
// refused too: for count boxes where a blank must not silently become 0.
std::optional<qint32> requiredWholeNumberFor(const QString& text, const QString& fieldName,
                                             FieldWidth width, QString* error);

// True when `text` starts (after blanks) with something numberFromText reads.
bool holdsNumber(const QString& text);

} // namespace orvanel
