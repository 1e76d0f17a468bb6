// The UFO tab, the markers: every marker slot of the game (100 or 1,000), one
// marker's description lines and position and, for a jump gate or asteroid
// marker, the fields of its gate or asteroid records, and its Update. Markers
// belong to no race.
#include "game/BoxTips.h"
#include "mainwindow/Editors.h"
#include "mainwindow/MinorTabEditor.h"
#include "game/Markers.h"

#include "data/FieldLayouts.h"
#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>

namespace orvanel {
namespace {

// Builds the UFO panel once, fills the list of markers, shows one marker read from disk, and
// writes the boxes back with updateMarker; shown_ ties the panel to the marker written, and mark_
// tracks pending edits against what was shown.
class MarkerEditor final : public MinorTabEditor {
public:
    explicit MarkerEditor(EditorHost& host) : MinorTabEditor(host, MarkersTab)
    {
        update_ = new QPushButton(QStringLiteral("Update"));
        update_->setObjectName(QStringLiteral("UfoUpdate"));
        QGroupBox* panel = addFrame(QString(), QStringLiteral("UfoPanel"), update_);
        auto* grid = new QGridLayout(panel);

        // Caption 0 is the title spanning the top row; caption i+1 belongs to box i.
        const std::array<QString, 8> captions = {
            QStringLiteral("UFO Name"), QStringLiteral("Info1"),   QStringLiteral("Info2"), QStringLiteral("X-Coord"),
            QStringLiteral("Y-Coord"),  QStringLiteral("A"),       QStringLiteral("B"),     QStringLiteral("C")};
        for (int i = 0; i < 8; ++i) {
            auto* label = new QLabel(captions[static_cast<size_t>(i)], panel);
            label->setObjectName(arrayName(QStringLiteral("UfoLabel"), i));
            label_[static_cast<size_t>(i)] = label;
        }
        grid->addWidget(label_[0], 0, 0, 1, 6);
        for (int i = 0; i < 7; ++i) {
            auto* box = new LimitedLineEdit(panel);
            box->setObjectName(arrayName(QStringLiteral("UfoText"), i));
            // Past the two info texts, every box shows a 16-bit field.
            if (i >= 2)
                box->setWidestValue(widestValueText(FieldWidth::Word));
            label_[static_cast<size_t>(i + 1)]->setBuddy(box);
            // The info texts in the first column, the position and a gate's
            // or asteroid's fields in the second.
            const int row = i <= 1 ? i + 1 : i - 1, column = i <= 1 ? 0 : 3;
            grid->addWidget(label_[static_cast<size_t>(i + 1)], row, column);
            grid->addWidget(box, row, column + 1);
            text_[static_cast<size_t>(i)] = box;
            // Info1 and Info2 are texts: every character counts.
            if (i <= 1)
                mark_.addText(box);
            else
                mark_.addNumber(box, markerBoxTip(i));
        }
        text_[0]->setMinimumWidth(220);

        // A marker of a type another program keeps says so where a jump
        // gate's or asteroid's extra rows would stand.
        typeNote_ = new QLabel(panel);
        typeNote_->setObjectName(QStringLiteral("UfoTypeNote"));
        // The note takes the cell where the first extra row's caption stands.
        grid->addWidget(typeNote_, 3, 3, 1, 3);

        spreadColumns(grid, 6);
        connect(update_, &QPushButton::clicked, this, [this] { pressUpdate(); });
        // The mark is bound before clearPanel so clearing sets the empty panel as the reference.
        bindMark();
        clearPanel();
    }

    QPushButton* updateButton() const override { return update_; }
    QString shownTitle() const override { return shown_ > 0 ? objectTitle(MarkerRecord::File, shown_, PLANDATA.CurMarker.Name) : QString(); }

    // FillUfoList
    void FillList() override
    {
        ListState& s = host_.listState();
        // Cleared first so lines the new listing leaves unset map to no record.
        s.ListMap.fill(0);
        // List kind 4 is markers; each listed line records its marker number in ListMap.
        showListing(4, listMarkers(PLANDATA.GameDir, PLANDATA.MarkerCount),
                    [&s](int line, qint32 n) { s.ListMap[static_cast<size_t>(line)] = n; });
    }

    // ShowUfoDetail
    void ShowDetail() override
    {
        const qint32 n = PLANDATA.CurrentRecord;
        QString error;
        const std::optional<MarkerDetail> d = readMarkerDetail(PLANDATA.GameDir, n, PLANDATA.MarkerCount, &error);
        if (!d) {
            // The panel is emptied before the refusal, so shown_ is 0 and Update refuses until a
            // marker is shown.
            clearPanel();
            refuse(error);
            return;
        }
        // CurMarker is what pressUpdate hands to updateMarker, so it must hold the record the
        // panel was filled from.
        PLANDATA.CurMarker = d->marker;
        const MarkerRecord& m = PLANDATA.CurMarker;
        const MarkerBoxes boxes = markerBoxes(*d);
        // Lives to the end of ShowDetail: every setText below is no edit, and at return the filled
        // boxes, extra ones included, become the reference.
        const PanelMark::Showing showing(mark_);
        label_[0]->setText(withoutTrailingBlanks(markerTitle(n, m)));
        text_[0]->setText(boxes.Info1);
        text_[1]->setText(boxes.Info2);
        text_[2]->setText(boxes.X);
        text_[3]->setText(boxes.Y);
        shown_ = n;

        const bool extra = hasExtraRecords(d->kind);
        setExtraRowsVisible(extra);
        if (extra) {
            const std::array<QString, 3> captions = markerExtraCaptions(d->kind);
            const std::array<QString, 3> tips = markerExtraTips(d->kind);
            for (size_t k = 0; k < 3; ++k) {
                label_[5 + k]->setText(captions[k]);
                text_[4 + k]->setToolTip(tips[k]);
                text_[4 + k]->setText(boxes.extra[k]);
            }
            // Only when records were matched does the gate or asteroid replace the previous one;
            // otherwise the old CurJumpGate or CurAsteroid stays.
            if (d->matches > 0) {
                if (d->kind == MarkerKind::JumpGate)
                    PLANDATA.CurJumpGate = d->gate;
                else
                    PLANDATA.CurAsteroid = d->asteroid;
            }
        }
        panelShown();
        if (extra) {
            // The problem is shown after panelShown, so the marker's fields are on screen while it
            // is reported.
            if (!d->problem.isEmpty())
                refuse(d->problem);
        }
        showTypeNote(d->kind == MarkerKind::Unknown ? otherProgramTypeNote(m.Type) : QString());
    }

private:
    void showTypeNote(const QString& note)
    {
        typeNote_->setText(note);
        typeNote_->setVisible(!note.isEmpty());
    }

    void setExtraRowsVisible(bool visible)
    {
        for (size_t k = 0; k < 3; ++k) {
            label_[5 + k]->setVisible(visible);
            text_[4 + k]->setVisible(visible);
        }
    }

    void clearPanel() override
    {
        const PanelMark::Showing showing(mark_);
        // With shown_ at 0 Update refuses and shownTitle is empty.
        shown_ = 0;
        label_[0]->setText(QStringLiteral("UFO Name"));
        // Hidden extra boxes are cleared too, so no old value can be written later.
        for (LimitedLineEdit* box : text_)
            box->clear();
        setExtraRowsVisible(false);
        showTypeNote(QString());
        panelShown();
    }

    bool pressUpdate() override
    {
        if (shown_ <= 0) {
            refuse(QStringLiteral("No marker is shown: choose one in the list first."));
            return false;
        }
        if (nothingToWrite())
            return true;
        MarkerBoxes boxes;
        boxes.Info1 = text_[0]->text();
        boxes.Info2 = text_[1]->text();
        boxes.X = text_[2]->text();
        boxes.Y = text_[3]->text();
        for (size_t k = 0; k < 3; ++k)
            boxes.extra[k] = text_[4 + k]->text();
        // runUpdate supplies the question asked when the file changed on disk; CurMarker is the
        // copy the write checks against.
        const MarkerUpdate written = runUpdate(shown_, [&](ChangedOnDiskQuestion* question) {
            return updateMarker(PLANDATA.GameDir, shown_, PLANDATA.MarkerCount, PLANDATA.CurMarker, boxes, question);
        });
        // On refusal or a declined write the typed values stay, still pending.
        if (!written.outcome.written())
            return false;
        PLANDATA.CurMarker = written.marker;
        // Which extra record is kept follows the type of the marker as written.
        if (written.extraRecordsWritten > 0) {
            if (markerKind(written.marker.Type) == MarkerKind::JumpGate)
                PLANDATA.CurJumpGate = written.lastGate;
            else
                PLANDATA.CurAsteroid = written.lastAsteroid;
        }
        // What the boxes now hold is the reference, so the mark clears.
        mark_.remember();
        // A missing gate or asteroid file: the marker alone was written.
        if (!written.outcome.problems.isEmpty())
            refuse(written.outcome.problems.join(QLatin1Char('\n')));
        // The list line follows what was written (the marker alone: showing
        // it again would repeat its messages).
        if (const int line = listLineOf(host_.listState(), shown_); line > 0)
            if (QListWidgetItem* item = host_.list(tab_)->item(line - 1))
                item->setText(markerListLine(shown_, written.marker));
        return true;
    }

    std::array<QLabel*, 8> label_{};          // UfoLabel(0..7)
    std::array<LimitedLineEdit*, 7> text_{};  // UfoText(0..6)
    QLabel* typeNote_ = nullptr;              // UfoTypeNote
    QPushButton* update_ = nullptr;
    qint32 shown_ = 0;  // the marker on the panel, 0 for none
};

} // namespace

std::unique_ptr<TabEditor> makeMarkerEditor(EditorHost& host)
{
    return std::make_unique<MarkerEditor>(host);
}

} // namespace orvanel
