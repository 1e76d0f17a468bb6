#include "pickers/HullPickList.h"

#include <utility>

namespace orvanel {

QVector<HullPickLine> hullPickLines(const std::array<QString, 151>& hullNames)
{
    QVector<HullPickLine> lines;
    for (int h = 1; h <= 150; ++h) {
        const QString& name = hullNames[static_cast<size_t>(h)];
        // An empty hull record: its name begins with a NUL, which the game's
        // text shows as the end of the name, leaving a name of blanks alone.
        if (name.startsWith(QChar(0)) || (!name.isEmpty() && name.trimmed().isEmpty()))
            continue;
        lines.push_back({name, h});
    }
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i + 1 < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            if (QString::compare(lines[i].name, lines[j].name, Qt::CaseSensitive) > 0)
                std::swap(lines[i], lines[j]);
    return lines;
}

} // namespace orvanel
