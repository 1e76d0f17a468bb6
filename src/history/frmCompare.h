#pragma once
// The Compare window: what differs between the loaded game and one of its
// backups, or another game directory, one line per changed field in the
// History's words ("Planet 120 (Vendara): Mines: 10 -> 250"). It only reads.

#include "shell/Widgets.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace orvanel {

class frmCompare : public GradientDialog {
    Q_OBJECT
public:
    explicit frmCompare(QWidget* parent);

    // Lists what changed from backup `backup` of the game's history (or from
    // the game in `dir`) to the loaded game as it now is. False, with the
    // reason in the status line and the list empty, when either cannot be read.
    bool compareWithBackup(const QString& backup);
    bool compareWithGame(const QString& dir);
    // Lists what changed from snapshot `from` of the turn timeline to
    // snapshot `to`, or to the game as it now is when `to` is 0.
    bool compareSnapshots(int from, int to);

private:
    void chooseGame();
    bool compare(const QString& otherDir, const QString& otherName, bool backup);

    QComboBox* backups_ = nullptr;
    QPushButton* compareBackup_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
};

// Tools, Compare...: shows the window modal.
void showCompareWindow(QWidget* parent);

} // namespace orvanel
