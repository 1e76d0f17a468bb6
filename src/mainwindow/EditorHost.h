#pragma once
// The contract between the main window and the editors of its five tabs.
//
// The main window owns the tab control, the race filter, the five object
// lists `List1(0..4)` and the five detail panels `IndexPanel1(0..4)`. Each tab
// has one TabEditor that builds its controls into its detail panel, fills the
// tab's list (the list filler) and shows the selected record (the detail
// display). Editors reach the window only through EditorHost, so each editor
// builds and is tested on its own.

#include "data/PlanData.h"

#include <QObject>

#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace orvanel {

enum Tab { PlanetsTab = 0, ShipsTab = 1, StormTab = 2, MarkersTab = 3, MinesTab = 4 };

// The main window's list variables; lines count from 1, the toolkit's rows from 0.
struct ListState {
    int ListKind = 0;   // 1 planets, 2 ships, 3 storms, 4 markers, 5 minefields
    int ListCount = 0;
    // ListMap[n]: record number on line n; the longest list is that of the
    // minefields, up to 10,000 with EXTMINES.HST.
    std::array<qint32, LastMinefield + 1> ListMap{};
};

class TabEditor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TabEditor() override = default;

    // The list filler (FillPlanetList, FillShipList, ...).
    virtual void FillList() = 0;
    // The detail display (ShowPlanetDetail, ...): reads record CurrentRecord.
    virtual void ShowDetail() = 0;
    // The panel's Update button (PlanUpdate, ShipUpdate, ...).
    virtual QPushButton* updateButton() const = 0;
    // The panel's Update as its button runs it; true when the record shown
    // was written (a refusal has been shown and nothing was written).
    virtual bool pressUpdate() = 0;
    // The record on the panel as the host names it ("Planet 6 (Vendara)");
    // empty when the panel shows none.
    virtual QString shownTitle() const = 0;
    // Reads the shown record again from disk after a whole-game operation
    // changed the files, or clears the panel when `hasRecord` is false (the
    // refilled list has no line left; Update then refuses).
    virtual void reloadShown(bool hasRecord) { if (hasRecord) ShowDetail(); }
};

// The pending mark of a panel (the italic font of its Update button): it
// follows a real difference between the panel and the record it shows,
// never the focus, so entering a box, retyping a number as it was shown or
// leaving a picker unchanged is no edit. A number box differs when its text
// without surrounding blanks does, a text box (a name, a friendly code) when
// any character does; what the panel holds outside its boxes (a picker's
// choice in the record buffer, an option) is compared as the bytes its
// `state` gives.
class PanelMark {
public:
    // `shows`: whether a record is on the panel (without one nothing is
    // pending); `state`: the panel's state outside its boxes.
    void bind(QPushButton* update, std::function<bool()> shows, std::function<QByteArray()> state = {});
    // Adds a box; a change of its text refreshes the mark. A number box's
    // tool tip names the field behind it and what it takes (game/BoxTips.h),
    // so every panel's boxes carry one.
    void addNumber(QLineEdit* box, const QString& fieldTip);
    void addText(QLineEdit* box) { add(box, true); }

    // The panel now shows its record: what it holds is the reference, and
    // nothing is pending.
    void remember();
    // Sets the mark from a comparison with the reference.
    void refresh();
    // While one lives the panel is being filled with its record (or
    // emptied): its changes are no edits, and what it holds at the end is
    // the reference.
    class Showing {
    public:
        explicit Showing(PanelMark& mark) : mark_(mark) { mark_.filling_ = true; }
        ~Showing()
        {
            mark_.filling_ = false;
            mark_.remember();
        }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        PanelMark& mark_;
    };

    // The boxes the host edited and what they hold.
    struct Edit {
        QLineEdit* box;
        QString text;
    };
    std::vector<Edit> edits() const;
    // After a declined Update over a record the host program changed, the
    // record is shown again as the file now holds it (`reshow`: the panel,
    // the tables and the lists) and the host's `typed` values go back into
    // their boxes, still pending, when the same record is still shown, so no
    // typing is lost.
    void reshowKeeping(const std::vector<Edit>& typed, const std::function<void()>& reshow);

private:
    struct Box {
        QLineEdit* box;
        bool text;
        QString shown;
    };
    void add(QLineEdit* box, bool text);
    bool boxDiffers(const Box& b) const;

    QPushButton* update_ = nullptr;
    std::function<bool()> shows_;
    std::function<QByteArray()> state_;
    std::vector<Box> boxes_;
    QByteArray shownState_;
    bool filling_ = false;
};

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The main window, parent of message boxes and pickers.
    virtual QWidget* hostWindow() = 0;
    // RaceFilter: 0 none chosen yet, 1..11 a race, 12 All Races.
    virtual int raceFilter() const = 0;
    virtual int currentTab() const = 0;
    virtual ListState& listState() = 0;
    // List1(tab) and IndexPanel1(tab).
    virtual QListWidget* list(int tab) const = 0;
    virtual QWidget* indexPanel(int tab) const = 0;
    // Selects line `line` (from 1) of List1(tab), gives the list the focus and
    // runs the list-click handler, as a click on that line would.
    virtual void selectListLine(int tab, int line) = 0;
    // A list filler's last step: selects the first line the tab's find box
    // lets through (line 1 when it lets none through) as selectListLine does.
    virtual void selectFirstListLine(int tab) = 0;
    // The selected line of List1(tab), from 1; 0 when none.
    virtual int selectedListLine(int tab) const = 0;
    // The hourglass mouse pointer on or off.
    virtual void setHourglass(bool on) = 0;
    // The editor of a tab.
    virtual TabEditor* editor(int tab) const = 0;
    // After a whole-game operation (kill race, final battle): the tables are
    // up to date; refill the current tab's list and re-read the record shown.
    virtual void refreshAfterGameChange() = 0;
};

} // namespace orvanel

namespace orvanel {

// The list-click handler of the main window: line `line` (from 1) of the list
// now filled was chosen. Sets CurrentRecord from the line map (the storm list
// maps through StormListMap), sets that kind's Update button upright and runs
// its detail display. Does nothing for line 0 (no selection).
void listLineClicked(EditorHost& host, int line);

// After a write: fills List1(tab) again through its editor and goes back to
// the line that was selected, when the refilled list still has it (the
// filler itself selects the first line).
void refillKeepingLine(EditorHost& host, int tab);

// The record number on line `line` (from 1) of the list now filled: the one
// place a line maps to its record (the storm list through StormListMap,
// every other list through ListMap); 0 for no such line.
qint32 listRecord(const ListState& state, int line);
// The line (from 1) of the list now filled that shows `record`; 0 for none.
int listLineOf(const ListState& state, qint32 record);

// The tab of a list kind (1 planets -> 0, 2 ships -> 1, 3 storms -> 2,
// 4 markers -> 3, 5 minefields -> 4); -1 for none.
int tabOfListKind(int listKind);

// The tab that shows records of a kind as the command line names it
// ("planets" and "starbases" -> Planets, "ships" and "ship-positions" ->
// Ships, "storms", "markers", "minefields"); -1 for a kind no tab lists.
int tabOfRecordKind(const QString& kind);

// One layout for the detail panel of every tab. The panel stands on the
// window's gradient, its captions light; its frames stand side by side
// across the whole width, in the row this returns; its Update button sits
// below them at the panel's bottom-left, UpdateWidth wide, at the same place
// on every tab, with `besideUpdate` (when given) to its right, so a panel
// with a row of its own takes no more height. Call once, on the empty panel.
QHBoxLayout* layOutPanel(QWidget* panel, QPushButton* update, QLayout* besideUpdate = nullptr);
// The same for a panel whose first column stands above Update and whose
// other frames reach down beside it, in `tallFrames` (made here): Update
// keeps its place and the panel takes no more height than its frames.
// Returns the first column's row; the stretches share the width between
// the two.
QHBoxLayout* layOutPanel(QWidget* panel, QPushButton* update, QHBoxLayout** tallFrames, int firstStretch,
                         int tallStretch);
inline constexpr int UpdateWidth = 160;
// Light captions on the gradient for `w` and what it holds.
void useLightCaptions(QWidget* w);

} // namespace orvanel
