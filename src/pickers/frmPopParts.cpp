/*
 * Runs the ship part picker and the starbase part stock editor in one window of ten rows, each a
 * button with a count box. fillForRequest picks the title, the names and whether the count boxes
 * show, going by BaseCommandIndex and ShipCommandIndex. stockFor maps a starbase request to its
 * CurBase stock words, and pickPart and exitClicked both use it to tell the two modes apart. In
 * ship mode a part button writes CurShip and accepts; in stock mode the buttons only move focus,
 * and Exit checks every count before writing any.
 */
#include "pickers/frmPopParts.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "game/BoxTips.h"
#include "pickers/PickerFrame.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace orvanel {

namespace {

// The stock block of CurBase that a starbase request edits (word k is the
// stock of part type k), with the number of part types; nothing for a ship
// request or none.
struct StockBlock {
    // Points into CurBase, so writes through it land in the record buffer.
    qint16* words = nullptr;
    int count = 0;
    // Indexed like words, from 1; it supplies the part names for the refusal text.
    const QString* names = nullptr;
};

std::optional<StockBlock> stockFor(PlanData& d)
{
    // BaseCommandIndex 1 to 4 selects engine, beam, launcher or torpedo stock, and the launcher
    // block uses the torpedo names. Any other value, which includes every ship request, gives
    // nullopt.
    switch (d.BaseCommandIndex) {
    case 1: return StockBlock{d.CurBase.EngineStorage.data(), 9, d.EngineName.data()};
    case 2: return StockBlock{d.CurBase.BeamStorage.data(), 10, d.BeamName.data()};
    case 3: return StockBlock{d.CurBase.LauncherStorage.data(), 10, d.TorpedoName.data()};
    case 4: return StockBlock{d.CurBase.TorpedoStorage.data(), 10, d.TorpedoName.data()};
    default: return std::nullopt;
    }
}

} // namespace

frmPopParts::frmPopParts(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("frmPopParts"));
    setWindowTitle(QStringLiteral("Starbase Parts"));

    const PickerFrame frame = buildPickerFrame(this, QStringLiteral("PanelParts"));
    QVBoxLayout* outer = frame.outer;
    PanelParts_ = frame.panel;
    auto* grid = new QGridLayout(PanelParts_);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Rows 1..10 match the arrays of RowCount + 1 entries; index 0 of each stays null.
    for (int k = 1; k <= RowCount; ++k) {
        auto* b = new QPushButton(PanelParts_);
        b->setObjectName(arrayName(QStringLiteral("cmdsPickParts"), k));
        b->setAutoDefault(false);
        b->setMinimumWidth(190);
        connect(b, &QPushButton::clicked, this, [this, k] { pickPart(k); });
        auto* box = new LimitedLineEdit(PanelParts_);
        box->setObjectName(arrayName(QStringLiteral("TextPickParts"), k));
        box->setFixedWidth(60);
        box->setWidestValue(widestValueText(FieldWidth::Word));  // a 16-bit stock count
        box->setAlignment(Qt::AlignRight);
        grid->addWidget(b, k, 0);
        grid->addWidget(box, k, 1);
        cmdsPickParts_[static_cast<size_t>(k)] = b;
        TextPickParts_[static_cast<size_t>(k)] = box;
    }

    ExitPickParts_ = new QPushButton(QStringLiteral("Exit"), this);
    ExitPickParts_->setObjectName(QStringLiteral("ExitPickParts"));
    ExitPickParts_->setAutoDefault(false);
    connect(ExitPickParts_, &QPushButton::clicked, this, &frmPopParts::exitClicked);
    outer->addWidget(ExitPickParts_, 0, Qt::AlignHCenter);

    fillForRequest();
}

void frmPopParts::showRows(int count, const QString* names, const qint16* stock, bool withCounts,
                           const QString& stockField)
{
    // names and stock are read from index 1 and index 0 is skipped; for example, a count of 9
    // reads entries 1..9.
    for (int k = 1; k <= count; ++k) {
        partButton(k)->setText(withoutTrailingBlanks(names[k]));
        if (withCounts) {
            countBox(k)->setText(plainNumber(stock[k]));
            // The stock field the box writes and what it takes.
            countBox(k)->setToolTip(numberBoxTip<StarbaseRecord>(QStringLiteral("%1(%2)").arg(stockField).arg(k)));
        }
        // Ship requests pass false, so only the part buttons show.
        countBox(k)->setVisible(withCounts);
    }
}

void frmPopParts::fillForRequest()
{
    PlanData& d = PLANDATA;
    // Row 10 starts hidden; the nine-engine case leaves it so, while the other part kinds show
    // button 10 again and showRows sets its box.
    partButton(10)->hide();
    countBox(10)->hide();

    if (d.BaseCommandIndex == 1 || d.ShipCommandIndex == 0) {
        // Nine engine types: row 10 stays hidden.
        setWindowTitle(QStringLiteral("Pick Engine Type"));
        showRows(9, d.EngineName.data(), d.CurBase.EngineStorage.data(), d.BaseCommandIndex == 1,
                 QStringLiteral("EngineStorage"));
    }
    if (d.BaseCommandIndex == 2 || d.ShipCommandIndex == 1) {
        setWindowTitle(QStringLiteral("Pick Beam Type"));
        showRows(10, d.BeamName.data(), d.CurBase.BeamStorage.data(), d.BaseCommandIndex == 2,
                 QStringLiteral("BeamStorage"));
        partButton(10)->show();
    }
    if (d.BaseCommandIndex == 3 || d.ShipCommandIndex == 2) {
        // The starbase's launcher stock counts launchers, named after their torpedoes.
        setWindowTitle(d.BaseCommandIndex == 3 ? QStringLiteral("Pick Launcher Type")
                                               : QStringLiteral("Pick Torp Type"));
        // For ShipCommandIndex 2, withCounts is false, so the launcher stock is passed but never
        // shown.
        showRows(10, d.TorpedoName.data(), d.CurBase.LauncherStorage.data(), d.BaseCommandIndex == 3,
                 QStringLiteral("LauncherStorage"));
        partButton(10)->show();
    }
    if (d.BaseCommandIndex == 4) {
        setWindowTitle(QStringLiteral("Pick Torp Type"));
        showRows(10, d.TorpedoName.data(), d.CurBase.TorpedoStorage.data(), true,
                 QStringLiteral("TorpedoStorage"));
        partButton(10)->show();
    }
}

void frmPopParts::pickPart(int k)
{
    PlanData& d = PLANDATA;
    // Any starbase request puts the window in stock mode, because stockFor looks only at
    // BaseCommandIndex.
    if (stockFor(d)) {
        // Editing stock: the name leads to its count, and the counts typed so
        // far stay until Exit takes them over or the window is cancelled.
        countBox(k)->setFocus(Qt::OtherFocusReason);
        countBox(k)->selectAll();
        return;
    }
    // Button k stands for part type k, so row 3 stores 3; if no ship request matches, only picked_
    // is set.
    const auto v = static_cast<qint16>(k);
    if (d.ShipCommandIndex == 0)
        d.CurShip.Engine = v;
    if (d.ShipCommandIndex == 1)
        d.CurShip.BeamType = v;
    if (d.ShipCommandIndex == 2)
        d.CurShip.TorpType = v;
    picked_ = v;
    accept();
}

void frmPopParts::exitClicked()
{
    PlanData& d = PLANDATA;
    // A ship request gets no block, so Exit just accepts and picked_ stays empty.
    if (const auto block = stockFor(d)) {
        // Every count is checked before any is stored: one bad box stores none.
        std::array<qint16, RowCount + 1> counts{};
        // block->count bounds the check: 9 boxes for engines and 10 for the other parts.
        for (int k = 1; k <= block->count; ++k) {
            QString error;
            const auto n = wholeNumberFor(countBox(k)->text(),
                                  QStringLiteral("Count of %1").arg(block->names[k]),
                                  FieldWidth::Word, &error);
            if (!n) {
                showRefusal(this, error);
                countBox(k)->setFocus();
                return;
            }
            counts[static_cast<size_t>(k)] = static_cast<qint16>(*n);
        }
        // The writes go through block->words into the CurBase array that stockFor chose.
        for (int k = 1; k <= block->count; ++k)
            block->words[k] = counts[static_cast<size_t>(k)];
    }
    accept();
}

} // namespace orvanel
