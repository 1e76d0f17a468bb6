#pragma once
// frmPopParts: the ship part picker and the starbase part stock editor.
//
// Ship use (ShipCommandIndex 0, 1, 2: engine, beam, torpedo type): a click on
// a part button stores that type in CurShip and closes the window.
// Starbase use (BaseCommandIndex 1 to 4: engine, beam, launcher, torpedo
// stock): the box beside each button holds the stock of that part type, and
// only Exit takes the counts over into CurBase; a part button moves to its
// count and keeps the window open. Cancelling it (close box, Escape) stores
// nothing. Opening it marks nothing: the caller does that.

#include "shell/Widgets.h"

#include <array>
#include <optional>

class QFrame;
class QPushButton;

namespace orvanel {

class frmPopParts : public GradientDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 10;

    explicit frmPopParts(QWidget* parent = nullptr);

    QPushButton* partButton(int k) const { return cmdsPickParts_[static_cast<size_t>(k)]; }
    LimitedLineEdit* countBox(int k) const { return TextPickParts_[static_cast<size_t>(k)]; }
    // The part type a ship's pick chose; nothing while none was (and always
    // for the stock editor, whose Exit takes over counts, not a pick).
    std::optional<qint16> picked() const { return picked_; }

private:
    void fillForRequest();
    // `stockField`: the starbase field of the counts ("EngineStorage"), for the boxes' tips.
    void showRows(int count, const QString* names, const qint16* stock, bool withCounts, const QString& stockField);
    void pickPart(int k);
    void exitClicked();

    QFrame* PanelParts_ = nullptr;
    std::array<QPushButton*, RowCount + 1> cmdsPickParts_{};      // 1..10
    std::array<LimitedLineEdit*, RowCount + 1> TextPickParts_{};  // 1..10
    QPushButton* ExitPickParts_ = nullptr;
    std::optional<qint16> picked_;
};

} // namespace orvanel
