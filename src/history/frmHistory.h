#pragma once
// The History window: the game's journal newest first, a page at a time,
// each entry with its time, its action and the fields it changed; Undo of the
// chosen entry and the restoring of a whole backup.

#include "data/History.h"
#include "shell/Widgets.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace orvanel {

class frmHistory : public GradientDialog {
    Q_OBJECT
public:
    // `gameChanged` runs after an undo or a restore wrote the game files, so
    // the tables, the lists and an open star map show the restored state.
    explicit frmHistory(QWidget* parent, std::function<void()> gameChanged);

    // Fills the list from the journal again.
    void refresh();

private:
    // Adds the next page of older entries below those shown.
    void showOlder();
    void undoChosen();
    void restoreChosen();

    std::function<void()> gameChanged_;
    QTreeWidget* entries_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* backups_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* more_ = nullptr;
    QList<JournalEntry> shown_;  // newest first, as listed
    int skipped_ = 0;
    QPushButton* restore_ = nullptr;
};

// Tools, History...: shows the window modal.
void showHistoryWindow(QWidget* parent, std::function<void()> gameChanged);

} // namespace orvanel
