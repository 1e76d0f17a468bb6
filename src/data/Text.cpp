#include "data/Text.h"

namespace orvanel {

QString textFromBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QString textFromBytes(const char* data, qsizetype width)
{
    return QString::fromLatin1(data, width);
}

bool isStorableText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray fieldBytes(const QString& text, qsizetype width)
{
    QByteArray out(width, ' ');
    const qsizetype n = qMin(width, text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        out[i] = u <= 0xFF ? static_cast<char>(u) : '?';
    }
    return out;
}

QString fixedWidth(const QString& text, qsizetype width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString unstorableTextMessage(const QString& fieldName)
{
    return QStringLiteral("%1 holds a character that cannot be stored in the game files.\n"
                          "Use only characters of codes 0 to 255.")
        .arg(fieldName);
}

QString Str(qint64 value)
{
    return value < 0 ? QString::number(value)
                     : QLatin1Char(' ') + QString::number(value);
}

QString PadLeft(const QString& s, int width)
{
    if (s.size() > width)
        return s;
    if (s.startsWith(QLatin1Char('-')))
        return QString(width - s.size(), QLatin1Char(' ')) + s;
    return QString(width + 1 - s.size(), QLatin1Char(' ')) + s.mid(1);
}

} // namespace orvanel
