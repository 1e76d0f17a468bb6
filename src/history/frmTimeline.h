#pragma once
// The Turn Timeline window: the game's snapshots (turn, time, reason, label,
// files changed), two of them or one and the game now compared in the
// Compare window, a snapshot put back (its changes listed first, then the
// question), a snapshot taken by hand, the host's edits since a snapshot
// saved as a report, and a chart of a per-race figure across the snapshots.
// Modeless, beside the main window.

#include "game/Snapshots.h"
#include "shell/Widgets.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace orvanel {

// A line per race of one figure across the snapshots, a jump standing out
// as a steep line.
class TimelineChart : public QWidget {
    Q_OBJECT
public:
    explicit TimelineChart(QWidget* parent);
    // The totals of each snapshot (by its number), the figure to draw.
    void setData(const QList<std::pair<int, QList<RaceTotals>>>& totals, int figure);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<std::pair<int, QList<RaceTotals>>> totals_;
    int figure_ = 0;
};

class frmTimeline : public GradientDialog {
    Q_OBJECT
public:
    // The snapshots of the game in `gameDir`.
    frmTimeline(QWidget* parent, const QString& gameDir, std::function<void()> gameChanged);

    // Reads the snapshots again and fills the list and the chart.
    void refresh();
    // The snapshots of the game in `gameDir` (a game loaded since the window
    // opened shows its own).
    void showGame(const QString& gameDir);

    // The numbers of the chosen snapshots, oldest first.
    QList<int> chosen() const;

    void compare();
    void restore();
    void takeSnapshot();
    // Saves the report of the host's edits since the chosen snapshot (or the
    // newest host run) to `path` (asked for when empty); false when not saved.
    bool saveReport(const QString& path = QString());

private:
    void showFigure();

    QString gameDir_;
    std::function<void()> gameChanged_;
    QTreeWidget* list_ = nullptr;
    QComboBox* figure_ = nullptr;
    TimelineChart* chart_ = nullptr;
    QLabel* status_ = nullptr;
    QList<std::pair<int, QList<RaceTotals>>> totals_;
};

// Tools, Turn Timeline...: opens the window beside the main window `parent`
// (one at a time: a second call brings it to the front and reads it again).
frmTimeline* showTimelineWindow(QWidget* parent, const QString& gameDir, std::function<void()> gameChanged);

} // namespace orvanel
