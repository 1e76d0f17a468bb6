// The Mines tab: the minefields of the chosen race, one minefield's position,
// owner, mine count and web flag, and its Update.
#include "game/BoxTips.h"
#include "mainwindow/Editors.h"
#include "mainwindow/MinorTabEditor.h"
#include "game/Minefields.h"

#include "data/FieldLayouts.h"
#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "pickers/Pickers.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace orvanel {
namespace {

// Builds the panel: the Update button passed to addFrame, the owner button on row 0, three
// numbered boxes, and the web check box. Each box is registered with mark_ before bindMark runs.
// clearPanel then leaves the panel with no minefield shown.
class MinesEditor final : public MinorTabEditor {
public:
    explicit MinesEditor(EditorHost& host) : MinorTabEditor(host, MinesTab)
    {
        update_ = new QPushButton(QStringLiteral("Update"));
        update_->setObjectName(QStringLiteral("MinesUpdate"));
        QGroupBox* frame = addFrame(QStringLiteral("Mine Fields"), QStringLiteral("MinesFrame"), update_);
        auto* grid = new QGridLayout(frame);

        command_ = new QPushButton(QStringLiteral("Race"), frame);
        command_->setObjectName(QStringLiteral("MinesCommand"));
        grid->addWidget(command_, 0, 0, 1, 2);

        // Slot 0 is empty so that each index matches the number in the MinesLabel and MinesText
        // object names, and the text_ slot of the same box.
        const std::array<QString, 4> captions = {QString(), QStringLiteral("X-Coord"), QStringLiteral("Y-Coord"),
                                                 QStringLiteral("# Mines")};
        for (int i = 1; i <= 3; ++i) {
            auto* label = new QLabel(captions[static_cast<size_t>(i)], frame);
            label->setObjectName(arrayName(QStringLiteral("MinesLabel"), i));
            auto* box = new LimitedLineEdit(frame, i <= 2 ? 4 : 0);
            box->setObjectName(arrayName(QStringLiteral("MinesText"), i));
            // The mine units are a 32-bit field, the coordinates 16-bit ones.
            box->setWidestValue(widestValueText(i == 3 ? FieldWidth::Long : FieldWidth::Word));
            label->setBuddy(box);
            // The position under the owner, the mines in the second column.
            const int row = i <= 2 ? i : 0, column = i <= 2 ? 0 : 3;
            // For i = 1 and 2, the label and box go to columns 0 and 1 of rows 1 and 2, under the
            // owner button. For i = 3, they go to columns 3 and 4 of row 0.
            grid->addWidget(label, row, column);
            grid->addWidget(box, row, column + 1);
            text_[static_cast<size_t>(i)] = box;
        }

        option_ = new QCheckBox(QStringLiteral("Web Mines"), frame);
        option_->setObjectName(QStringLiteral("MinesOption"));
        // The web check box spans columns 3 and 4 of row 1, under the mine count.
        grid->addWidget(option_, 1, 3, 1, 2);

        spreadColumns(grid, 3);

        connect(command_, &QPushButton::clicked, this, [this] { pickOwner(); });
        // The check box is not one of the registered text boxes, so a click refreshes the mark by
        // hand; panelState carries its state.
        connect(option_, &QCheckBox::clicked, this, [this] { mark_.refresh(); });
        for (int i = 1; i <= 3; ++i)
            mark_.addNumber(text_[static_cast<size_t>(i)], minesBoxTip(i));
        connect(update_, &QPushButton::clicked, this, [this] { pressUpdate(); });
        // bindMark runs only after every box has been added to mark_. clearPanel then sets shown_
        // to 0 and empties the boxes.
        bindMark();
        clearPanel();
    }

    QPushButton* updateButton() const override { return update_; }
    // The title is empty while no minefield is shown (shown_ is 0), otherwise it names the record
    // by its file and number.
    QString shownTitle() const override { return shown_ > 0 ? objectTitle(minefieldPlace(shown_).file, shown_) : QString(); }

    // FillMinesList
    void FillList() override
    {
        // A race filter of 0 means no race is chosen: the user is asked to choose one and the list
        // is left as it is.
        if (host_.raceFilter() == 0) {
            showPleaseSelectRace(host_.hostWindow());
            return;
        }
        ListState& s = host_.listState();
        // ListMap is zeroed first, so any line the listing does not reach maps to record 0. Each
        // listed line then receives its minefield number through the callback.
        s.ListMap.fill(0);
        showListing(5, listMinefields(PLANDATA.GameDir, host_.raceFilter(), PLANDATA.RaceShortName),
                    [&s](int line, qint32 n) { s.ListMap[static_cast<size_t>(line)] = n; });
    }

    // ShowMinesDetail
    void ShowDetail() override
    {
        const ReadResult r = readMinefield(PLANDATA.GameDir, PLANDATA.CurrentRecord, PLANDATA.CurMinefield);
        // A failed read clears the panel before the refusal is shown. This sets shown_ back to 0,
        // so Update cannot write a minefield that is no longer on the panel.
        if (!r.ok()) {
            clearPanel();
            refuse(r.error);
            return;
        }
        const MinesBoxes boxes = minesBoxes(PLANDATA.CurMinefield);
        const PanelMark::Showing showing(mark_);
        command_->setText(ownerName());
        text_[1]->setText(boxes.X);
        text_[2]->setText(boxes.Y);
        text_[3]->setText(boxes.Units);
        option_->setChecked(boxes.Web);
        // shown_ is set only after every box holds the new record.
        shown_ = PLANDATA.CurrentRecord;
        panelShown();
    }

private:
    // The owner a picker chose (in the record buffer) and the web option.
    QByteArray panelState() const override
    {
        return PLANDATA.CurMinefield.encode() + (option_->isChecked() ? "W" : "-");
    }

    QString ownerName() const
    {
        return minefieldOwnerCaption(PLANDATA.CurMinefield, PLANDATA.RaceShortName);
    }

    void clearPanel() override
    {
        const PanelMark::Showing showing(mark_);
        shown_ = 0;
        command_->setText(QStringLiteral("Race"));
        for (int i = 1; i <= 3; ++i)
            text_[static_cast<size_t>(i)]->clear();
        option_->setChecked(false);
        panelShown();
    }

    void pickOwner()
    {
        // MinesCommandIndex is 1 only while the colony picker is open and is set back to -1
        // afterwards. The owner caption is reread only when a minefield is shown; with none shown,
        // the button keeps "Race".
        PLANDATA.MinesCommandIndex = 1;
        showColonyPicker(host_.hostWindow());
        if (shown_ > 0)
            command_->setText(ownerName());
        PLANDATA.MinesCommandIndex = -1;
        // An owner picked into CurMinefield changes panelState, so the mark is refreshed to count
        // it as an edit.
        mark_.refresh();
    }

    bool pressUpdate() override
    {
        if (shown_ <= 0) {
            refuse(QStringLiteral("No minefield is shown: choose one in the list first."));
            return false;
        }
        // An Update with nothing changed counts as done without any write.
        if (nothingToWrite())
            return true;
        MinesBoxes boxes;
        boxes.X = text_[1]->text();
        boxes.Y = text_[2]->text();
        boxes.Units = text_[3]->text();
        boxes.Web = option_->isChecked();
        // runUpdate is given the shown record number and a writer that takes its
        // ChangedOnDiskQuestion. The buffer is replaced only when the outcome reports a write.
        const RecordUpdate<MinefieldRecord> written = runUpdate(shown_, [&](ChangedOnDiskQuestion* question) {
            return updateMinefield(PLANDATA.GameDir, shown_, PLANDATA.CurMinefield, boxes, question);
        });
        if (!written.outcome.written())
            return false;
        // The written record's raw bytes now match the file, so the next Update of this minefield
        // asks nothing. remember then takes the panel as unedited.
        PLANDATA.CurMinefield = written.record;
        mark_.remember();

        // The list is refilled on the same line, because a new position or owner changes that
        // minefield's line.
        refillKeepingLine(host_, tab_);
        return true;
    }

    QPushButton* command_ = nullptr;
    // Slot 0 stays null; the boxes are at 1 to 3.
    std::array<LimitedLineEdit*, 4> text_{};  // MinesText(1..3)
    QCheckBox* option_ = nullptr;
    QPushButton* update_ = nullptr;
    qint32 shown_ = 0;  // the minefield on the panel, 0 for none
};

} // namespace

// Returns a new Mines tab editor bound to host; the caller owns it.
std::unique_ptr<TabEditor> makeMinesEditor(EditorHost& host)
{
    return std::make_unique<MinesEditor>(host);
}

} // namespace orvanel
