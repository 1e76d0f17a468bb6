#pragma once
// Text helpers for the host files' single-byte text fields and the list lines.
//
// A text field holds one byte per character. Byte n is read as the character
// U+00nn and written back as byte n, so every byte value shows and survives a
// round trip. A character above U+00FF has no byte and cannot be stored.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

namespace orvanel {

// The characters of a run of field bytes, one per byte.
QString textFromBytes(const QByteArray& bytes);
QString textFromBytes(const char* data, qsizetype width);

// True when every character of `text` can be stored as one byte.
bool isStorableText(const QString& text);

// The bytes of `text` in a field of `width` bytes: blank-padded on the right,
// or cut to the width. Characters above U+00FF must be refused beforehand
// (isStorableText); they would be stored as '?'.
QByteArray fieldBytes(const QString& text, qsizetype width);

// `text` blank-padded on the right or cut to `width` characters.
QString fixedWidth(const QString& text, qsizetype width);

// The message that refuses a text a field cannot hold.
QString unstorableTextMessage(const QString& fieldName);

// The number as number-to-text conversion writes it: a leading blank for a
// non-negative number, a minus sign for a negative one (" 7", "-5").
QString Str(qint64 value);

// Right-aligns the text of a number (in the Str form) in `width` characters.
// A text longer than the field is returned unchanged. A negative number keeps
// its minus sign: PadLeft("-5", 4) is "  -5".
QString PadLeft(const QString& s, int width);

// Plain decimal text of a number, as the detail panels show it ("-5", "12").
inline QString plainNumber(qint64 value) { return QString::number(value); }

// The name at `index` of a fixed name table, or the number itself when the
// index lies outside the table, so an unexpected value never goes unseen.
template <std::size_t N>
QString nameOrNumber(const std::array<QString, N>& table, qint64 index)
{
    if (index >= 0 && index < static_cast<qint64>(N))
        return table[static_cast<std::size_t>(index)];
    return QString::number(index);
}

// The same, with the number padded to `width` characters so that the columns
// of a list line stay aligned.
template <std::size_t N>
QString nameOrNumber(const std::array<QString, N>& table, qint64 index, int width)
{
    if (index >= 0 && index < static_cast<qint64>(N))
        return table[static_cast<std::size_t>(index)];
    return fixedWidth(QString::number(index), width);
}

} // namespace orvanel
