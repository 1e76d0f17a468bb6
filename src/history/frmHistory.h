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

// Undoes `entry` of the loaded game's history as the window's Undo does:
// written only when its records still hold what it wrote; after an undo the
// game's tables follow (`gameChanged`). `*message` says what was done or why
// not. True when undone.
bool undoHistoryEntry(const JournalEntry& entry, const std::function<void()>& gameChanged, QString* message);

// The newest entry of the loaded game's history undone the same way (the
// main window's Undo Last Write); refused when there is no entry to undo.
bool undoNewestEntry(const std::function<void()>& gameChanged, QString* message);

// Tools, History...: shows the window modal.
void showHistoryWindow(QWidget* parent, std::function<void()> gameChanged);

} // namespace orvanel
