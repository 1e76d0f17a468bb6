/*
 * Converts between the host files' one-byte-per-character text fields and QString under one
 * process-wide encoding, which is read atomically at each conversion. The code page 437 table is
 * built once from the C library's converter, the first time it is needed. It maps each byte to a
 * character and each character back to its byte. Reading stops at the first NUL and pads with
 * blanks. Writing maps characters back through the table, with '?' for any character that has no
 * byte. The file also holds the number and padding helpers used by list lines.
 */
#include "data/Text.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <iconv.h>

namespace orvanel {
namespace {

// A single-byte code page: the character of each byte and the byte of each
// character.
struct CodePage {
    // ok stays false when the converter cannot open code page 437, when a byte does not give
    // exactly one UTF-16 unit, or when two bytes give one character. setTextEncoding then refuses
    // that code page.
    bool ok = false;
    std::array<char16_t, 256> character{};
    QHash<char16_t, char> byte;
};

// Code page 437 as the C library's converter reads it, byte by byte.
CodePage readCodePage437()
{
    CodePage page;
    // UTF-16LE output lets each byte's character be read back as one little-endian unit at the
    // line that builds `c`.
    iconv_t cd = iconv_open("UTF-16LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return page;
    page.ok = true;
    for (int b = 0; b < 256 && page.ok; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        // The converter's state is reset before each byte, so nothing carries over from the
        // previous one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Of the 4 output bytes exactly 2 must be used: that is one UTF-16 unit, neither none nor
        // a surrogate pair.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 2) {
            page.ok = false;
            break;
        }
        const auto c = static_cast<char16_t>(out[0] | (out[1] << 8));
        // Two bytes of one character could not both be written back.
        if (page.byte.contains(c))
            page.ok = false;
        page.character[static_cast<size_t>(b)] = c;
        page.byte.insert(c, static_cast<char>(b));
    }
    iconv_close(cd);
    return page;
}

const CodePage& codePage437()
{
    // Built on first use only, so the converter runs once and only if code page 437 is ever
    // needed.
    static const CodePage page = readCodePage437();
    return page;
}

std::atomic<TextEncoding> currentEncoding{TextEncoding::Latin1};

// The byte of `c` in the current encoding, or nothing.
bool byteOf(char16_t c, char* byte)
{
    if (currentEncoding.load() == TextEncoding::Latin1) {
        *byte = static_cast<char>(c);
        // Under Latin-1 the byte is the character's low 8 bits, and it counts only for codes up to
        // 0xFF. For U+20AC *byte is still set, but false is returned, so callers ignore it.
        return c <= 0xFF;
    }
    const CodePage& page = codePage437();
    const auto it = page.byte.constFind(c);
    if (it == page.byte.constEnd())
        return false;
    *byte = it.value();
    return true;
}

} // namespace

TextEncoding textEncoding()
{
    return currentEncoding.load();
}

bool setTextEncoding(TextEncoding encoding)
{
    // Latin-1 is always accepted; code page 437 only when its table was read without fault.
    if (encoding == TextEncoding::CodePage437 && !codePage437().ok)
        return false;
    currentEncoding.store(encoding);
    return true;
}

QString textEncodingCaption(TextEncoding encoding)
{
    return encoding == TextEncoding::Latin1 ? QStringLiteral("Latin-1") : QStringLiteral("DOS (code page 437)");
}

QString textFromBytes(const QByteArray& bytes)
{
    return textFromBytes(bytes.constData(), bytes.size());
}

QString textFromBytes(const char* data, qsizetype width)
{
    QString out;
    textFromBytesInto(out, data, width);
    return out;
}

void textFromBytesInto(QString& out, const char* data, qsizetype width)
{
    // With width 6 and bytes "AB\0xyz", length is 2 and the result is "AB" followed by four
    // blanks.
    const qsizetype length = textLength(data, width);
    out.resize(width);
    QChar* to = out.data();
    if (currentEncoding.load() == TextEncoding::Latin1) {
        for (qsizetype i = 0; i < length; ++i)
            to[i] = QChar(static_cast<unsigned char>(data[i]));
    } else {
        const CodePage& page = codePage437();
        for (qsizetype i = 0; i < length; ++i)
            to[i] = QChar(page.character[static_cast<unsigned char>(data[i])]);
    }
    std::fill(to + length, to + width, QLatin1Char(' '));
}

QString charactersOfBytes(const QByteArray& bytes)
{
    if (currentEncoding.load() == TextEncoding::Latin1)
        return QString::fromLatin1(bytes);
    const CodePage& page = codePage437();
    // Left uninitialised because the loop writes every position.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(page.character[static_cast<unsigned char>(bytes[i])]);
    return out;
}

qsizetype textLength(const char* data, qsizetype width)
{
    if (width <= 0)
        return 0;
    // The search is bounded by width, so a field with no NUL is never read past its end.
    const void* nul = memchr(data, 0, static_cast<size_t>(width));
    return nul ? static_cast<const char*>(nul) - data : width;
}

bool isStorableText(const QString& text)
{
    char byte = 0;
    for (QChar c : text)
        if (!byteOf(c.unicode(), &byte))
            return false;
    return true;
}

QByteArray fieldBytes(const QString& text, qsizetype width)
{
    // Starting from blanks gives the right padding. Taking the smaller of the two lengths cuts a
    // longer text to the width.
    QByteArray out(width, ' ');
    const qsizetype n = qMin(width, text.size());
    for (qsizetype i = 0; i < n; ++i) {
        char byte = 0;
        out[i] = byteOf(text.at(i).unicode(), &byte) ? byte : '?';
    }
    return out;
}

QByteArray storedTextBytes(const QString& text, const QByteArray& held)
{
    const qsizetype width = held.size();
    // If held is "AB\0\0", it shows "AB" and two blanks. Storing "AB" pads it to that same text,
    // so held comes back with its NULs; "AC" gives "AC" plus two blanks.
    if (fixedWidth(text, width) == textFromBytes(held))
        return held;
    return fieldBytes(text, width);
}

QString fixedWidth(const QString& text, qsizetype width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    // isSpace also counts tabs and other Unicode spaces as trailing blanks.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString unstorableTextMessage(const QString& fieldName)
{
    // The advice follows the encoding in force when the message is built.
    const QString allowed = currentEncoding.load() == TextEncoding::Latin1
        ? QStringLiteral("Use only characters of codes 0 to 255.")
        : QStringLiteral("Use only characters of the DOS code page 437.");
    return QStringLiteral("%1 holds a character that cannot be stored in the game files.\n%2")
        .arg(fieldName, allowed);
}

QString Str(qint64 value)
{
    // Str(7) is " 7" and Str(-5) is "-5".
    return value < 0 ? QString::number(value)
                     : QLatin1Char(' ') + QString::number(value);
}

QString PadLeft(const QString& s, int width)
{
    if (s.size() > width)
        return s;
    if (s.startsWith(QLatin1Char('-')))
        return QString(width - s.size(), QLatin1Char(' ')) + s;
    // The first character, the blank of the Str form, is dropped and one more pad blank is added.
    // PadLeft(" 7", 4) gives three blanks and "7".
    return QString(width + 1 - s.size(), QLatin1Char(' ')) + s.mid(1);
}

} // namespace orvanel
