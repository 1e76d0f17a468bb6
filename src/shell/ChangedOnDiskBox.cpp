#include "shell/ChangedOnDiskBox.h"

#include "shell/Widgets.h"

namespace orvanel {

bool ChangedOnDiskBox::overwrite(const QString& object)
{
    // No is the default: a stray Enter must not write over the host's work.
    return showMessage(parent_, QStringLiteral("Changed on Disk"), changedOnDiskQuestionText(object),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool ChangedOnDiskBox::overwriteChanged(const ChangedOnDiskDetail& detail)
{
    return showMessage(parent_, QStringLiteral("Changed on Disk"), changedOnDiskQuestionText(detail),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace orvanel
