/*
 * Decides which list lines a find text lets through and words the status line's count. Both are
 * plain functions of their arguments; the number pattern is compiled once and shared by every
 * call.
 */
#include "game/ListFilter.h"

#include <QRegularExpression>

namespace orvanel {

bool listLineMatches(const QString& filter, const QString& line, qint32 record, const QString& name)
{
    const QString text = filter.trimmed();
    if (text.isEmpty() || line.contains(text, Qt::CaseInsensitive) || name.contains(text, Qt::CaseInsensitive))
        return true;
    // Matches "12", "#12" or "# 12" and captures the digits. A record of 0 or less never matches
    // by number, so the text "0" finds only lines that contain it.
    static const QRegularExpression number(QStringLiteral("^#?\\s*(\\d{1,9})$"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() && record > 0 && m.captured(1).toLongLong() == record;
}

QString listedCountText(int listKind, int shown, int total, bool filtered)
{
    static const char* const kinds[][2] = {{"object", "objects"},   {"planet", "planets"},
                                           {"ship", "ships"},       {"ion storm", "ion storms"},
                                           {"marker", "markers"},   {"minefield", "minefields"}};
    // Any kind outside 1..5 falls back to "object". A total of exactly 1 picks the singular, as in
    // "1 planet listed".
    const int k = listKind >= 1 && listKind <= 5 ? listKind : 0;
    const QString noun = QString::fromLatin1(kinds[k][total == 1 ? 0 : 1]);
    if (filtered)
        return QStringLiteral("%1 of %2 %3 listed").arg(shown).arg(total).arg(noun);
    return QStringLiteral("%1 %2 listed").arg(total).arg(noun);
}

} // namespace orvanel
