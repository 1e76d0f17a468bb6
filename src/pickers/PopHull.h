#pragma once
// PopHull: the starbase hull storage window. One row per filled slot of the
// starbase owner's buildable-hull list (RaceHull), with the number of hulls of
// that kind the starbase CurBase holds in storage. Exit takes the numbers over
// into CurBase's HullStorage words; closing it any other way stores nothing.

#include "shell/Widgets.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace orvanel {

class PopHull : public GradientDialog {
    Q_OBJECT
public:
    static constexpr int SlotCount = 20;

    explicit PopHull(QWidget* parent = nullptr);

    QLabel* hullLabel(int s) const { return HullParts_[static_cast<size_t>(s)]; }
    LimitedLineEdit* countBox(int s) const { return TextHullParts_[static_cast<size_t>(s)]; }

private:
    // The hull in slot s of the owner's list; 0 (no row) for an empty slot or
    // an owner that is not a race.
    qint16 slotHull(int s) const;
    void exitClicked();

    int owner_ = 0;
    QFrame* PanelHullParts_ = nullptr;
    std::array<QLabel*, SlotCount + 1> HullParts_{};              // 1..20
    std::array<LimitedLineEdit*, SlotCount + 1> TextHullParts_{};  // 1..20
    QPushButton* Exit_ = nullptr;
};

} // namespace orvanel
