#pragma once
// frmPopColn: the colony and mission picker. One column of sixteen buttons
// from which the host picks a race, a native race, a government or a ship
// mission by name. What it shows and which field a click fills follow the
// request variables of PLANDATA (PlanCommandIndex, ShipCommandIndex,
// MinesCommandIndex); the click writes the button's index straight into the
// caller's record buffer and closes the window. Closing it any other way
// writes nothing. Opening it marks nothing: the caller does that.

#include "shell/Widgets.h"

#include <array>
#include <optional>

class QPushButton;

namespace orvanel {

class frmPopColn : public GradientDialog {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 16;

    explicit frmPopColn(QWidget* parent = nullptr);

    QPushButton* button(int k) const { return cmdsPickRace_[static_cast<size_t>(k)]; }
    // The number of the button clicked; nothing while none was.
    std::optional<qint16> picked() const { return picked_; }

private:
    void fillForRequest();
    void showNames(int count, const QString* names);
    void markCurrent(qint64 value, int buttons);
    void pick(int k);

    std::array<QPushButton*, ButtonCount> cmdsPickRace_{};
    std::optional<qint16> picked_;
};

} // namespace orvanel
