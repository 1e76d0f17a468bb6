// Placeholder until the tab's editor is built: an empty panel with its Update button.
#include "mainwindow/Editors.h"

#include <QPushButton>
#include <QWidget>

namespace orvanel {
namespace {

class UfoEditor final : public TabEditor {
public:
    explicit UfoEditor(EditorHost& host) : host_(host)
    {
        update_ = new QPushButton(QStringLiteral("Update"), host_.indexPanel(3));
        update_->setObjectName(QStringLiteral("UfoUpdate"));
    }
    void FillList() override {}
    void ShowDetail() override {}
    QPushButton* updateButton() const override { return update_; }

private:
    EditorHost& host_;
    QPushButton* update_ = nullptr;
};

} // namespace

std::unique_ptr<TabEditor> makeUfoEditor(EditorHost& host)
{
    return std::make_unique<UfoEditor>(host);
}

} // namespace orvanel
