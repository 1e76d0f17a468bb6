#pragma once
// Text helpers for the host files' single-byte text fields and the list lines.
//
// A text field holds one byte per character, in the game text's encoding: one
// setting for the whole program. Latin-1 reads byte n as the character U+00nn;
// the DOS code page 437, in which DOS programs wrote real games, reads 0x81 as
// "ü". Both give every one of the 256 byte values its own character, so every
// byte shows and survives a round trip. A character the encoding has no byte
// for cannot be stored.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

namespace orvanel {

// The encodings of the game's text.
enum class TextEncoding { Latin1, CodePage437 };

// The game text's encoding, Latin-1 until set otherwise.
TextEncoding textEncoding();

// Sets the game text's encoding for every conversion that follows. False, and
// the encoding left as it was, when the system cannot convert that code page.
bool setTextEncoding(TextEncoding encoding);

// The encoding's name as the menus show it: "Latin-1", "DOS (code page 437)".
QString textEncodingCaption(TextEncoding encoding);

// The text a run of field bytes shows: one character per byte up to the
// first NUL byte, which ends the text (hosts zero-fill empty records and end
// some names with a NUL instead of blanks); the rest of the field shows as
// blanks, as a blank-padded text does, so the text keeps the field's width.
QString textFromBytes(const QByteArray& bytes);
QString textFromBytes(const char* data, qsizetype width);

// The same into `out`, reusing its storage when it holds no other copy: a
// load fills hundreds of names, most of them as long as the last load's.
void textFromBytesInto(QString& out, const char* data, qsizetype width);

// Every byte's own character, NULs and what follows them included: what an
// export carries, so that applying it gives back the very bytes.
QString charactersOfBytes(const QByteArray& bytes);

// How many bytes of a field of `width` bytes come before its first NUL: the
// length of the text it shows.
qsizetype textLength(const char* data, qsizetype width);

// True when every character of `text` has a byte in the game text's encoding.
bool isStorableText(const QString& text);

// The bytes of `text` in a field of `width` bytes: blank-padded on the right,
// or cut to the width. Characters without a byte must be refused beforehand
// (isStorableText); they would be stored as '?'.
QByteArray fieldBytes(const QString& text, qsizetype width);

// What a field holding `held` holds after `text` is stored into it: `held`
// itself when `text` is the text it shows (blank-padded or not), so a text
// left as it was keeps its bytes, a NUL and whatever follows it included;
// otherwise fieldBytes(text, held.size()).
QByteArray storedTextBytes(const QString& text, const QByteArray& held);

// `text` blank-padded on the right or cut to `width` characters.
QString fixedWidth(const QString& text, qsizetype width);

// `text` without its trailing blanks: what a caption shows of a name that the
// tables keep blank-padded as the files hold it, so that it is centred on its
// letters.
QString withoutTrailingBlanks(const QString& text);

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
