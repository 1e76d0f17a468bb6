#pragma once
// The race hull list editor: the 20 buildable-hull slots of one race at a
// time. A slot is filled with a hull chosen by name in the hull name picker;
// Update writes the race's list to TRUEHULL.DAT and into RaceHull. Choosing
// a race or leaving with changes not written asks whether to save them.

#include "game/HullLists.h"
#include "shell/Widgets.h"

#include <array>

class QCheckBox;
class QFrame;
class QPushButton;

namespace orvanel {

// Tools, Edit TrueHull: shows the editor modal.
void showHullListEditor(QWidget* parent);

class EditHull : public GradientDialog {
    Q_OBJECT
public:
    explicit EditHull(QWidget* parent = nullptr);

    // The race whose list is shown: 0 before one is chosen, else 1..11.
    int editRace() const { return EditRace; }
    // The slots as edited and not yet written.
    const RaceHullSlots& editSlots() const { return EditSlots; }

    // Exit, Escape and the close box leave only once pending changes are
    // saved or dropped.
    void done(int result) override;

private:
    void raceClicked(int r);
    void showRace(int r);
    void markRace(int r);
    void changeSlot(int s);
    // Writes the list; true when written.
    bool updateClicked();
    // Pending changes: "Save changes to ...?"; true when the host may go on.
    bool settlePending();
    void setPending(bool pending);
    void setSlotCaption(int s, qint16 hull);

    int EditRace = 0;
    RaceHullSlots EditSlots{};

    std::array<QCheckBox*, 12> RaceCheck_{};  // 1..11
    QFrame* PanelHullParts_ = nullptr;
    std::array<ClickLabel*, 21> HullParts_{};  // 1..20
    QPushButton* Update_ = nullptr;
    QPushButton* Exit_ = nullptr;
};

} // namespace orvanel
