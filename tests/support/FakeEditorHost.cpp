/*
 * Builds a test window that stands in for the editor host. It holds five list widgets and five
 * detail panels, named with arrayName from "List1" and "IndexPanel1" and the tab index, and owns
 * one editor per tab. Tests set RaceFilter and CurrentTab directly. A simulated click selects a
 * row and then runs the shared listLineClicked handler.
 */
#include "support/FakeEditorHost.h"

#include "shell/Widgets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>

namespace orvanel::test {

FakeEditorHost::FakeEditorHost()
{
    setObjectName(QStringLiteral("Orvanel"));
    auto* layout = new QVBoxLayout(this);
    // Tabs are indexed 0 to 4; list(), indexPanel() and editor() index these fixed arrays without
    // a range check, so callers must pass a tab in that range.
    for (int i = 0; i < 5; ++i) {
        lists_[static_cast<size_t>(i)] = new QListWidget(this);
        lists_[static_cast<size_t>(i)]->setObjectName(arrayName(QStringLiteral("List1"), i));
        panels_[static_cast<size_t>(i)] = new QWidget(this);
        panels_[static_cast<size_t>(i)]->setObjectName(arrayName(QStringLiteral("IndexPanel1"), i));
        layout->addWidget(lists_[static_cast<size_t>(i)]);
        layout->addWidget(panels_[static_cast<size_t>(i)]);
    }
    resize(900, 900);
}

FakeEditorHost::~FakeEditorHost() = default;

void FakeEditorHost::setEditor(int tab, std::unique_ptr<TabEditor> editor)
{
    editors_[static_cast<size_t>(tab)] = std::move(editor);
}

void FakeEditorHost::selectListLine(int tab, int line)
{
    QListWidget* l = list(tab);
    l->setFocus();
    l->setCurrentRow(line - 1);
    // Runs listLineClicked with this host only after focus and row are set, leaving the list as a
    // real click would.
    listLineClicked(*this, line);
}

int FakeEditorHost::selectedListLine(int tab) const
{
    return list(tab)->currentRow() + 1;
}

void FakeEditorHost::refreshAfterGameChange()
{
    // Counted before the editor check, so a refresh is recorded even when the current tab has no
    // editor installed.
    ++refreshes;
    if (TabEditor* e = editor(CurrentTab))
        e->FillList();
}

void FakeEditorHost::clickLine(int tab, int line)
{
    selectListLine(tab, line);
}

} // namespace orvanel::test
