/*
 * Gives the minor-record tab editors their shared panel work: a frame in the tab's index panel, a
 * list filled from a listing with each line mapped to its record through a callback, and the
 * showing of an Update's outcome. The pending mark (mark_) is bound to the Update button and
 * decides whether an Update writes anything. A refused write shows a refusal. A record changed
 * meanwhile is read again, with the typed edits put back.
 */
#include "mainwindow/MinorTabEditor.h"

#include "data/PlanData.h"
#include "shell/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QPalette>
#include <QVBoxLayout>

namespace orvanel {

MinorTabEditor::MinorTabEditor(EditorHost& host, int tab) : host_(host), tab_(tab) {}

void MinorTabEditor::reloadShown(bool hasRecord)
{
    if (hasRecord)
        ShowDetail();
    else
        clearPanel();
}

QGroupBox* MinorTabEditor::addFrame(const QString& caption, const QString& objectName, QPushButton* update)
{
    QWidget* holder = host_.indexPanel(tab_);
    auto* frame = new QGroupBox(caption, holder);
    frame->setObjectName(objectName);
    layOutPanel(holder, update)->addWidget(frame);
    // Captions stand on the window's dark gradient: light text reads there.
    useLightCaptions(frame);
    return frame;
}

void MinorTabEditor::spreadColumns(QGridLayout* grid, int rows)
{
    // For a five-column grid (pairs 0-1 and 3-4), c takes 2 and 5: a gap column of at least 24
    // after each pair.
    for (int c = 2; c < grid->columnCount() + 1; c += 3) {
        grid->setColumnMinimumWidth(c, 24);
        grid->setColumnStretch(c, 1);
    }
    grid->setColumnStretch(grid->columnCount(), 2);
    // The stretch sits in the row below the last one, so the rows keep their natural height at the
    // top.
    grid->setRowStretch(rows, 1);
}

void MinorTabEditor::showListing(int listKind, const MinorListing& listing,
                                      const std::function<void(int line, qint32 record)>& mapLine)
{
    ListState& s = host_.listState();
    s.ListKind = listKind;
    QListWidget* list = host_.list(tab_);
    list->clear();
    s.ListCount = 0;
    // ListCount rises before mapLine is called, so lines are mapped from 1; numbers is read by the
    // same index as lines.
    for (qsizetype k = 0; k < listing.lines.size(); ++k) {
        list->addItem(listing.lines.at(k));
        ++s.ListCount;
        mapLine(s.ListCount, listing.numbers.at(k));
    }
    if (!listing.problem.isEmpty())
        refuse(listing.problem);
    if (s.ListCount > 0)
        host_.selectFirstListLine(tab_);
    else
        clearPanel();
}

void MinorTabEditor::showAsItNowIs(qint32 record, const std::vector<PanelMark::Edit>& typed)
{
    PLANDATA.CurrentRecord = record;
    // mark_ is handed the typed edits to put back into the boxes the fresh ShowDetail fills.
    mark_.reshowKeeping(typed, [this] {
        ShowDetail();
        // The list line follows the record as it now is.
        host_.refreshAfterGameChange();
    });
}

void MinorTabEditor::showOutcome(qint32 shown, const WriteOutcome& outcome, const std::vector<PanelMark::Edit>& typed)
{
    switch (outcome.kind) {
    case WriteOutcome::Kind::Written:
        return;
    case WriteOutcome::Kind::ShowCurrent:
        showAsItNowIs(shown, typed);
        return;
    case WriteOutcome::Kind::Refused:
        showRefused(host_.hostWindow(), shownTitle(), outcome);
        return;
    }
}

void MinorTabEditor::bindMark()
{
    // The mark can be pending only while a record's title is shown.
    mark_.bind(updateButton(), [this] { return !shownTitle().isEmpty(); }, [this] { return panelState(); });
}

void MinorTabEditor::panelShown()
{
    host_.indexPanel(tab_)->setEnabled(!shownTitle().isEmpty());
}

bool MinorTabEditor::nothingToWrite()
{
    // Refreshed first so the check sees the boxes as they now stand.
    mark_.refresh();
    if (hasPendingMark(updateButton()))
        return false;
    reportNotWritten(shownTitle(), QStringLiteral("nothing was changed"));
    return true;
}

void MinorTabEditor::refuse(const QString& text)
{
    showRefusal(host_.hostWindow(), text);
}

} // namespace orvanel
