#pragma once
// A stand-in for the main window, so a tab's editor can be tested on its own:
// a window with the five lists and detail panels, a race filter the test sets,
// and the main window's list-click handler.

#include "mainwindow/EditorHost.h"

#include <QWidget>

#include <array>
#include <memory>

class QListWidget;

namespace orvanel::test {

class FakeEditorHost : public QWidget, public EditorHost {
public:
    FakeEditorHost();
    ~FakeEditorHost() override;

    // Installs the editor of a tab (from the factories of Editors.h).
    void setEditor(int tab, std::unique_ptr<TabEditor> editor);

    int RaceFilter = 0;
    int CurrentTab = 0;
    ListState state;
    int refreshes = 0;  // calls of refreshAfterGameChange

    QWidget* hostWindow() override { return this; }
    int raceFilter() const override { return RaceFilter; }
    int currentTab() const override { return CurrentTab; }
    ListState& listState() override { return state; }
    QListWidget* list(int tab) const override { return lists_[static_cast<size_t>(tab)]; }
    QWidget* indexPanel(int tab) const override { return panels_[static_cast<size_t>(tab)]; }
    void selectListLine(int tab, int line) override;
    void selectFirstListLine(int tab) override { selectListLine(tab, 1); }
    int selectedListLine(int tab) const override;
    void setHourglass(bool) override {}
    TabEditor* editor(int tab) const override { return editors_[static_cast<size_t>(tab)].get(); }
    void refreshAfterGameChange() override;

    // A click on line `line` (from 1) of List1(tab), as the user makes it.
    void clickLine(int tab, int line);

private:
    std::array<QListWidget*, 5> lists_{};
    std::array<QWidget*, 5> panels_{};
    std::array<std::unique_ptr<TabEditor>, 5> editors_;
};

} // namespace orvanel::test
