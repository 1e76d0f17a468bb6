/*
 * Builds the frame the panel pickers share: a fixed-size outer layout on the window, with a raised
 * panel added as its first item.
 */
#include "pickers/PickerFrame.h"

#include <QDialog>
#include <QFrame>
#include <QVBoxLayout>

namespace orvanel {

PickerFrame buildPickerFrame(QDialog* window, const QString& panelName)
{
    PickerFrame f;
    f.outer = new QVBoxLayout(window);
    // SetFixedSize makes the window follow the layout's size hint.
    f.outer->setSizeConstraint(QLayout::SetFixedSize);
    f.outer->setContentsMargins(8, 8, 8, 8);
    f.panel = new QFrame(window);
    f.panel->setObjectName(panelName);
    f.panel->setFrameShape(QFrame::Panel);
    f.panel->setFrameShadow(QFrame::Raised);
    f.outer->addWidget(f.panel);
    return f;
}

} // namespace orvanel
