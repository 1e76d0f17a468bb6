#pragma once
// The main window: the race filter buttons, the tab control with one object
// list per kind of game object, one detail panel per tab below it, and the
// menus. The editors of the five tabs build into the detail panels and meet
// the window through EditorHost.

#include "data/PlanData.h"
#include "data/Text.h"
#include "data/WindowState.h"
#include "mainwindow/EditorHost.h"
#include "map/StarMapHolder.h"

#include <QListWidget>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace orvanel {

class PanelScrollArea;

// An object list `List1(i)`. A click on a line, or moving to a line with the
// keys, reports the line (from 1) even when it was already selected; a
// selection the program makes does not report anything.
class ObjectList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    // What an empty list says the host can do ("Choose a race, or All
    // Races, to list planets."); nothing when empty.
    void setEmptyHint(const QString& hint);
    QString emptyHint() const { return emptyHint_; }

signals:
    void lineChosen(int line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString emptyHint_;
};

class Orvanel : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    // The first half of the window's load step: loads the game in `gameDir`
    // (ending in "/") into PLANDATA, which takes its tables and the directory
    // as GameDir, then builds the about text and fills the name tables. A
    // game that fails to load leaves the data area as it was.
    static LoadOutcome loadTables(const QString& gameDir);

    // Builds the window for the tables now loaded (the rest of the load step):
    // race button captions and states, the Races menu, the first panel in
    // front, the Storm tab disabled when the storm files are missing.
    explicit Orvanel(QWidget* parent = nullptr);
    ~Orvanel() override;

    // Shows the window where `state` says, put on screen (980 x 760 in the
    // middle of the screen when it says nothing), maximised if it was, on
    // its tab with its race chosen when that race still takes part.
    void showInPlace(const WindowState& state);
    // Where the window stands now, its tab and its race, into `state`.
    void rememberPlace(WindowState& state) const;

    // Race button `i` (1..11 a race, 12 All Races) chosen.
    void raceButtonClicked(int i);

    // Shows one object as a click on its line would: All Races, the tab of
    // `kind` (the tab's number: 0 planets, 1 ships, 2 storms, 3 markers, 4
    // minefields), its line selected and its record in the panel. False when
    // the tab cannot be shown or no line lists the object (the list then
    // shows all races of that tab).
    bool showObject(int kind, int number);

    // The game files were written back from the history (an undo, a restored
    // backup): the tables are loaded again, and the race buttons, the Races
    // menu, the list on screen, the record shown and an open star map follow.
    void reloadAfterHistoryChange();

    // Before the panel shown is left (another line, tab or race, Load Game,
    // Exit): when its Update is pending, asks "Save changes to Planet 6
    // (Vendara)?". Save runs the Update, Discard drops the edits (the record
    // is shown again as stored), Cancel stays. True when the host may go on;
    // false after Cancel or an Update that wrote nothing.
    bool settlePendingEdit();

    // Edit, Undo Last Write: the newest entry of the game's history is undone
    // as the History window's Undo does it, with its refusals.
    void undoLastWrite();

    // Tools, View Map: opens this window's star map, or brings it to the
    // front, with the object shown ringed. The map closes with the window.
    Map* showStarMap();
    // The open star map, or null.
    Map* starMap() const;

    // The game shown is replaced, or the program ends: the star map closes
    // at once, the window hides and is deleted once control returns to the
    // event loop.
    void retire();

    // Tools, Text Encoding: the game's text is read and written in
    // `encoding` from now on; the tables are read again and everything shown
    // is redrawn. Nothing is written to the game.
    void textEncodingChosen(TextEncoding encoding);

    // EditorHost
    QWidget* hostWindow() override { return this; }
    int raceFilter() const override { return RaceFilter_; }
    int currentTab() const override { return CurrentTab_; }
    ListState& listState() override { return listState_; }
    QListWidget* list(int tab) const override;
    QWidget* indexPanel(int tab) const override;
    void selectListLine(int tab, int line) override;
    void selectFirstListLine(int tab) override;
    int selectedListLine(int tab) const override;
    void setHourglass(bool on) override;
    TabEditor* editor(int tab) const override;
    void refreshAfterGameChange() override;

    // The games File lists after Update, the newest first, as "1 /path".
    void setRecentGames(const QStringList& games);

signals:
    // File, Load Game: the window is to be hidden and the chooser shown.
    void loadGameRequested();
    // A game of File's recent games was chosen (after any pending edit was
    // settled): the folder is to be loaded.
    void recentGameChosen(const QString& path);
    // File, Exit or the close box: the program is to end.
    void exitRequested();
    // Tools, Text Encoding changed the game text's encoding (to be remembered).
    void textEncodingChanged(orvanel::TextEncoding encoding);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStatusBar();
    // Lists only the lines of List1(tab) that ListFilter(tab) lets through,
    // and shows the count; filterSoon does it once the list is filled.
    void applyFilter(int tab);
    void filterSoon(int tab);
    // The first line (from 1) the find box lets through; 0 for none.
    int firstShownLine(int tab) const;
    void showListedCount();
    void showWriteReport(const QString& report);
    void buildMenus();
    void buildFrame();
    void applyLoadedGame();
    void showRaces();
    void tabChanged(int tab);
    void listLineChosen(int tab, int line);
    void raceMenuTriggered(int race, bool checkedNow);
    void chooseRace(int i);
    void showEmptyListHints();
    // Rings on an open star map the object the panel shows now.
    void markShownOnMap();

    int RaceFilter_ = 0;
    int CurrentTab_ = 0;
    ListState listState_;
    int hourglassDepth_ = 0;

    std::array<QPushButton*, 13> raceButtons_{};   // 1..12
    QTabWidget* tabs_ = nullptr;
    std::array<ObjectList*, 5> lists_{};
    std::array<QLineEdit*, 5> filters_{};          // ListFilter(0..4)
    std::array<bool, 5> filterDue_{};
    std::optional<bool> pendingAtSwitch_;  // the mark as the tab began to change
    QLabel* listedCount_ = nullptr;
    QLabel* gameShown_ = nullptr;
    QStackedWidget* panelStack_ = nullptr;
    PanelScrollArea* panelScroll_ = nullptr;
    std::array<QWidget*, 5> panels_{};
    std::array<QAction*, 12> raceItems_{};         // 1..11
    QMenu* fileMenu_ = nullptr;
    QAction* recentGamesEnd_ = nullptr;            // the line after the recent games
    QList<QAction*> recentGames_;
    std::array<QAction*, 2> encodingItems_{};      // mnuEncoding(0..1)
    std::array<std::unique_ptr<TabEditor>, 5> editors_;
    // The star map shows this window's game and closes with the window
    // (when another game is loaded, and when the program ends).
    StarMapHolder starMap_;
};

} // namespace orvanel
