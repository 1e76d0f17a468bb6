#pragma once
// The frame the pickers with a panel share: an outer layout that fits the
// window to the rows shown, and the raised panel that holds the rows.

#include <QString>

class QDialog;
class QFrame;
class QVBoxLayout;

namespace orvanel {

struct PickerFrame {
    QVBoxLayout* outer = nullptr;
    QFrame* panel = nullptr;
};

// Lays out `window` with a panel named `panelName` at the top; the caller
// gives the panel its own layout and adds its buttons below it to `outer`.
PickerFrame buildPickerFrame(QDialog* window, const QString& panelName);

} // namespace orvanel
