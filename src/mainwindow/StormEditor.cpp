// The Storm tab: all 50 ion storm slots with their names, one storm's
// position, heading, voltage and radius, and its Update. Storms belong to no
// race, so the race filter plays no part here.
#include "game/BoxTips.h"
#include "mainwindow/Editors.h"
#include "mainwindow/MinorTabEditor.h"
#include "game/Storms.h"

#include "data/FieldLayouts.h"
#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace orvanel {
namespace {

// One ion storm sits on the panel at a time: ShowDetail fills the five boxes and sets shown_,
// clearPanel empties them and sets shown_ back to 0, and pressUpdate writes only while shown_ is
// above 0, from the box texts laid over PLANDATA.CurStorm.
class StormEditor final : public MinorTabEditor {
public:
    explicit StormEditor(EditorHost& host) : MinorTabEditor(host, StormTab)
    {
        update_ = new QPushButton(QStringLiteral("Update"));
        update_->setObjectName(QStringLiteral("StormUpdate"));
        QGroupBox* panel = addFrame(QStringLiteral("ION Storms"), QStringLiteral("StormPanel"), update_);
        auto* grid = new QGridLayout(panel);

        title_ = new QLabel(QStringLiteral("Storm Name"), panel);
        // Index 5 follows the five captions StormLabel(0..4) made in the loop below, so every
        // label has its own name.
        title_->setObjectName(arrayName(QStringLiteral("StormLabel"), 5));
        grid->addWidget(title_, 0, 0, 1, 5);

        const std::array<QString, 5> captions = {QStringLiteral("X-Coord"), QStringLiteral("Y-Coord"),
                                                 QStringLiteral("Heading"), QStringLiteral("Voltage"),
                                                 QStringLiteral("Radius")};
        for (int i = 0; i < 5; ++i) {
            auto* label = new QLabel(captions[static_cast<size_t>(i)], panel);
            label->setObjectName(arrayName(QStringLiteral("StormLabel"), i));
            auto* box = new LimitedLineEdit(panel, i <= 1 ? 4 : 0);
            box->setObjectName(arrayName(QStringLiteral("StormText"), i));
            box->setWidestValue(widestValueText(FieldWidth::Word));
            label->setBuddy(box);
            // The position in the first column, heading, voltage and radius in the second.
            const int row = i <= 1 ? i + 1 : i - 1, column = i <= 1 ? 0 : 3;
            // For example, X (i = 0) goes to row 1, column 0, and Heading (i = 2) goes to row 1,
            // column 3 beside it. Radius (i = 4) goes to row 3, column 3, while row 0 holds the
            // title across five columns.
            grid->addWidget(label, row, column);
            grid->addWidget(box, row, column + 1);
            text_[static_cast<size_t>(i)] = box;
            mark_.addNumber(box, stormBoxTip(i));
        }

        spreadColumns(grid, 4);
        connect(update_, &QPushButton::clicked, this, [this] { pressUpdate(); });
        bindMark();
        // The editor therefore opens with shown_ at 0, so an Update pressed before any storm is
        // chosen is refused.
        clearPanel();
    }

    QPushButton* updateButton() const override { return update_; }
    // With no storm shown there is no title, so an empty string is returned.
    QString shownTitle() const override { return shown_ > 0 ? objectTitle(IonStormRecord::File, shown_, shownName_) : QString(); }

    // FillStormList
    void FillList() override
    {
        // The map is zeroed first so lines past the new listing hold 0 rather than a storm from an
        // earlier fill. The callback then records, line by line, which storm number each list line
        // shows.
        PLANDATA.StormListMap.fill(0);
        showListing(3, listStorms(PLANDATA.GameDir), [](int line, qint32 n) {
            PLANDATA.StormListMap[static_cast<size_t>(line)] = static_cast<qint16>(n);
        });
    }

    // ShowStormDetail
    void ShowDetail() override
    {
        const qint32 n = PLANDATA.CurrentRecord;
        StormNameRecord name;
        // The name is read only if the storm record read succeeded. Either failure clears the
        // panel and returns before shown_ is set, so a half-read storm is never shown.
        ReadResult r = readRecord(PLANDATA.GameDir, n, PLANDATA.CurStorm);
        if (r.ok())
            r = readRecord(PLANDATA.GameDir, n, name);
        if (!r.ok()) {
            clearPanel();
            refuse(r.error);
            return;
        }
        title_->setText(withoutTrailingBlanks(stormTitle(n, name.Name)));
        shownName_ = name.Name;
        const StormBoxes boxes = stormBoxes(PLANDATA.CurStorm);
        const PanelMark::Showing showing(mark_);
        text_[0]->setText(boxes.X);
        text_[1]->setText(boxes.Y);
        text_[2]->setText(boxes.Heading);
        text_[3]->setText(boxes.Voltage);
        text_[4]->setText(boxes.Radius);
        // shown_ is set only after every box has its text, which marks the storm as the one an
        // Update will write.
        shown_ = n;
        panelShown();
    }

private:
    void clearPanel() override
    {
        const PanelMark::Showing showing(mark_);
        shown_ = 0;
        title_->setText(QStringLiteral("Storm Name"));
        for (LimitedLineEdit* box : text_)
            box->clear();
        panelShown();
    }

    bool pressUpdate() override
    {
        if (shown_ <= 0) {
            refuse(QStringLiteral("No ion storm is shown: choose one in the list first."));
            return false;
        }
        // When nothing needs writing this counts as success, and neither file nor list is touched.
        if (nothingToWrite())
            return true;
        StormBoxes boxes;
        boxes.X = text_[0]->text();
        boxes.Y = text_[1]->text();
        boxes.Heading = text_[2]->text();
        boxes.Voltage = text_[3]->text();
        boxes.Radius = text_[4]->text();
        // runUpdate hands updateStorm the changed-on-disk question. The new values are built over
        // the CurStorm that was read, so fields without a box keep their stored values.
        const RecordUpdate<IonStormRecord> written = runUpdate(shown_, [&](ChangedOnDiskQuestion* question) {
            return updateStorm(PLANDATA.GameDir, shown_, PLANDATA.CurStorm, boxes, question);
        });
        // On a refusal or failed write, CurStorm and the mark keep what was shown.
        if (!written.outcome.written())
            return false;
        // Only a written update replaces CurStorm, and the mark then remembers the new values as
        // the shown ones.
        PLANDATA.CurStorm = written.record;
        mark_.remember();

        // The list is filled again so it reflects the written storm, and the selection stays on
        // the same line.
        refillKeepingLine(host_, tab_);
        return true;
    }

    QLabel* title_ = nullptr;                 // StormLabel(5)
    std::array<LimitedLineEdit*, 5> text_{};  // StormText(0..4)
    QPushButton* update_ = nullptr;
    qint32 shown_ = 0;  // the storm on the panel, 0 for none
    QString shownName_;  // its name in STORM.NM
};

} // namespace

std::unique_ptr<TabEditor> makeStormEditor(EditorHost& host)
{
    return std::make_unique<StormEditor>(host);
}

} // namespace orvanel
