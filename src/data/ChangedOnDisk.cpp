/*
 * Turns the result of comparing a record with what was shown into a decision, asking the user only
 * when the record changed and a question object exists. It also builds the text of that question
 * and the message an Update gives when it wrote nothing.
 */
#include "data/ChangedOnDisk.h"

namespace orvanel {

DiskCheck confirmOverwrite(bool changed, const ChangedOnDiskDetail& detail, ChangedOnDiskQuestion* question)
{
    if (!changed)
        return DiskCheck::Unchanged;
    // With nobody to ask, a changed record is refused, so it is never written over without a yes.
    if (!question)
        return DiskCheck::Refused;
    return question->overwrite(detail) ? DiskCheck::Overwrite : DiskCheck::ShowCurrent;
}

QString changedOnDiskQuestionText(const ChangedOnDiskDetail& detail)
{
    // An empty list gives no block, heading included; otherwise each entry sits on its own line
    // indented four spaces, and a blank line follows.
    const auto block = [](const QString& heading, const QStringList& lines) {
        if (lines.isEmpty())
            return QString();
        return heading + QStringLiteral("\n    ") + lines.join(QStringLiteral("\n    ")) + QStringLiteral("\n\n");
    };
    return QStringLiteral("%1 was changed on disk since it was shown; the host program may have written it.\n\n")
               .arg(detail.object)
        + block(QStringLiteral("Changed on disk:"), detail.onDisk)
        + block(QStringLiteral("Your changes:"), detail.yours)
        + QStringLiteral("Overwrite it with your changes?\n"
                         "Yes: write your changes over it.\n"
                         "No: write nothing and show it as it now is, your typed values kept in their boxes "
                         "to update again or discard.");
}

QString changedOnDiskMessage(const QString& object, DiskCheck c)
{
    if (c == DiskCheck::ShowCurrent)
        return QStringLiteral("%1 was left as it is on disk. Nothing was written.").arg(object);
    // Every other outcome, Refused among them, gets the advice to show the record again before
    // updating.
    return QStringLiteral("%1 was changed on disk since it was shown (the host program may have written it). "
                          "Show it again before updating it. Nothing was written.")
        .arg(object);
}

} // namespace orvanel
