#pragma once
// PopAHull: the hull name picker. The host chooses one hull type by name from
// a sorted drop-down list; Ok hands its number back in PLANDATA.PickedHull,
// Cancel (or closing the window, or Escape) sets PickedHull to 0. It opens
// on the caller's current hull when the list has it, so Ok (or Return)
// without a choice hands that hull back, not the first name.

#include "pickers/HullPickList.h"
#include "shell/Widgets.h"

class QComboBox;
class QFrame;
class QPushButton;

namespace orvanel {

class PopAHull : public GradientDialog {
    Q_OBJECT
public:
    // `current`: the hull shown as chosen when the picker opens; 0 (or a
    // hull the list lacks) shows the first line.
    explicit PopAHull(QWidget* parent = nullptr, int current = 0);

    QComboBox* combo() const { return HullName_Combo_; }

    // Every way of leaving without Ok is a cancel: the caller must not take
    // the first line as a choice.
    void reject() override;

private:
    void okClicked();

    QVector<HullPickLine> lines_;  // line n (from 0) of the list: name and hull number
    QFrame* PanelParts_ = nullptr;
    QComboBox* HullName_Combo_ = nullptr;
    QPushButton* Exit_PickHull_ = nullptr;
    QPushButton* Cancel_PickHull_ = nullptr;
};

} // namespace orvanel
