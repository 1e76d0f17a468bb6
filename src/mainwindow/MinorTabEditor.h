#pragma once
// What the Mines, Storm and marker editors share: the frame their controls
// stand in, the filling of their list from a listing, the showing of an
// Update's outcome, and a blank panel when no record is shown.

#include "mainwindow/EditorHost.h"
#include "game/MinorRecords.h"
#include "data/Transaction.h"
#include "shell/ChangedOnDiskBox.h"

#include <functional>

class QGridLayout;
class QGroupBox;

namespace orvanel {

class MinorTabEditor : public TabEditor {
public:
    MinorTabEditor(EditorHost& host, int tab);

    void reloadShown(bool hasRecord) override;

protected:
    // Empties the panel's boxes; Update then refuses until a record is shown.
    // Ends with panelShown(), which disables the panel while it shows none.
    virtual void clearPanel() = 0;

    // The frame of the panel, in the tab's detail panel laid out as every
    // tab's is (layOutPanel), with `update` at its bottom-left.
    QGroupBox* addFrame(const QString& caption, const QString& objectName, QPushButton* update);

    // Fills the tab's list from `listing`: ListKind, the lines, ListCount and,
    // through `mapLine(line, record)`, the line map. Reports a file problem,
    // then selects line 1 (which shows its record) or clears the panel.
    void showListing(int listKind, const MinorListing& listing,
                     const std::function<void(int line, qint32 record)>& mapLine);

    // Spreads the columns of label and box pairs of a frame's `grid` (columns
    // 0-1, 3-4, ...) across its width, with room between them; the rows take
    // their natural height from the top, below `rows` rows.
    static void spreadColumns(QGridLayout* grid, int rows);

    // A refused Update or an unreadable record: title "Error", exclamation icon.
    void refuse(const QString& text);

    // The pending mark (mark_) compares the boxes, and panelState() (what is
    // not in a box: a picker's choice in the record buffer, an option), with
    // the record shown. Each panel binds it once its Update button is made;
    // ShowDetail and clearPanel fill the boxes under a PanelMark::Showing,
    // then call panelShown().
    virtual QByteArray panelState() const { return {}; }
    void bindMark();
    // Enables the panel while it shows a record, disables it while it shows none.
    void panelShown();
    // An Update with no difference writes nothing (no record, no history
    // entry) and says so on the status line: true when that is the case.
    bool nothingToWrite();

    // Runs an Update of record `shown` through its plain operation
    // `op(question)`, which answers with a struct holding its `outcome`: a
    // refusal is shown, a record the host program changed meanwhile is shown
    // as it now is when the user chooses so, and the answer is handed back.
    template <class Operation>
    auto runUpdate(qint32 shown, Operation op)
    {
        ChangedOnDiskBox question(host_.hostWindow());
        const std::vector<PanelMark::Edit> typed = mark_.edits();
        auto answer = op(&question);
        showOutcome(shown, answer.outcome, typed);
        return answer;
    }

    EditorHost& host_;
    const int tab_;
    PanelMark mark_;

private:
    void showOutcome(qint32 shown, const WriteOutcome& outcome, const std::vector<PanelMark::Edit>& typed);
    // The host program wrote `record` since it was shown and the user chose
    // to see it as it now is: shows it freshly read, with the host's typed
    // values back in their boxes (pending when they differ from it).
    void showAsItNowIs(qint32 record, const std::vector<PanelMark::Edit>& typed);
};

} // namespace orvanel
