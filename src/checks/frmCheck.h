#pragma once
// The Check Game window: every problem the checks find in the loaded game
// (the same checks as the command line's), one line each with its severity,
// code, object, what is wrong and what it means, sorted by severity, object
// or code and shown for one severity or all; Fix writes the fixes of the chosen findings, Fix
// All of every finding that has one, each click one entry of the History
// that can be undone; a double click shows the finding's object in the main
// window.

#include "game/GameKinds.h"
#include "game/Checks.h"
#include "shell/Widgets.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orvanel {

class frmCheck : public GradientDialog {
    Q_OBJECT
public:
    // Shows a finding's object (kind as the checks name it, number from 1)
    // in the main window; false when it is not listed there.
    using ShowObject = std::function<bool(const QString& kind, qint64 number)>;

    // `gameChanged` runs after a fix wrote the game, so the tables, the
    // lists and an open star map show the fixed state.
    frmCheck(QWidget* parent, ShowObject showObject, std::function<void()> gameChanged);

    // Reads the game as it now is and lists its findings.
    void check();

    const QList<Finding>& findings() const { return findings_; }

private:
    void fix(const QList<Finding>& chosen);
    void fixChosen();
    void fixAll();
    void showFinding(int row);
    void chosenChanged();
    void showList();
    QList<Finding> chosenFindings() const;

    ShowObject showObject_;
    std::function<void()> gameChanged_;
    GameFiles game_;            // the game as the findings were made from it
    QList<Finding> findings_;   // in the order the checks found them
    QList<qsizetype> rows_;     // row r of the list is findings_[rows_[r]]
    QTableWidget* list_ = nullptr;
    QComboBox* sort_ = nullptr;
    QComboBox* severity_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* fix_ = nullptr;
    QPushButton* fixAll_ = nullptr;
};

// Tools, Check Game...: opens the window beside the main window `parent`
// (one at a time: a second call brings it to the front and checks again).
frmCheck* showCheckWindow(QWidget* parent, frmCheck::ShowObject showObject, std::function<void()> gameChanged);

} // namespace orvanel
