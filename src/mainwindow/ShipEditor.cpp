// Placeholder until the tab's editor is built: an empty panel with its Update button.
#include "mainwindow/Editors.h"

#include <QPushButton>
#include <QWidget>

namespace orvanel {
namespace {

class ShipEditor final : public TabEditor {
public:
    explicit ShipEditor(EditorHost& host) : host_(host)
    {
        update_ = new QPushButton(QStringLiteral("Update"), host_.indexPanel(1));
        update_->setObjectName(QStringLiteral("ShipUpdate"));
    }
    void FillList() override {}
    void ShowDetail() override {}
    QPushButton* updateButton() const override { return update_; }

private:
    EditorHost& host_;
    QPushButton* update_ = nullptr;
};

} // namespace

std::unique_ptr<TabEditor> makeShipEditor(EditorHost& host)
{
    return std::make_unique<ShipEditor>(host);
}

} // namespace orvanel

namespace orvanel {
void addShipOptionChanged(EditorHost&, bool) {}
} // namespace orvanel
