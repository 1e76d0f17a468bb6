/*
 * Asks through showMessage whether to write over the record; No is the default button, and only
 * Yes returns true.
 */
#include "shell/ChangedOnDiskBox.h"

#include "shell/Widgets.h"

namespace orvanel {

bool ChangedOnDiskBox::overwrite(const ChangedOnDiskDetail& detail)
{
    return showMessage(parent_, QStringLiteral("Changed on Disk"), changedOnDiskQuestionText(detail),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace orvanel
