/*
 * Shows and edits the hull storage counts of the starbase in PLANDATA.CurBase. The constructor
 * copies the owner and builds one label and count box for each slot 1..20. It shows only the slots
 * whose entry in that owner's RaceHull list is nonzero. slotHull is the test that both the
 * constructor and exitClicked use, so the rows shown and the words written match. Exit checks
 * every shown box, then stores them all and accepts.
 */
#include "pickers/PopHull.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "game/BoxTips.h"
#include "pickers/PickerFrame.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {

PopHull::PopHull(QWidget* parent) : GradientDialog(parent)
{
    const PlanData& d = PLANDATA;
    setObjectName(QStringLiteral("PopHull"));
    setWindowTitle(QStringLiteral("Hull Storage"));
    // Copied at construction, so slotHull reads this copy for the life of the window, not
    // CurBase.Owner.
    owner_ = d.CurBase.Owner;

    const PickerFrame frame = buildPickerFrame(this, QStringLiteral("PanelHullParts"));
    QVBoxLayout* outer = frame.outer;
    PanelHullParts_ = frame.panel;
    auto* grid = new QGridLayout(PanelHullParts_);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Slots run from 1, matching the arrays of SlotCount + 1 entries; entry 0 stays null.
    for (int s = 1; s <= SlotCount; ++s) {
        auto* label = new QLabel(PanelHullParts_);
        label->setObjectName(arrayName(QStringLiteral("HullParts"), s));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(220);
        QPalette light = label->palette();  // readable on the dark lower bands
        light.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(light);
        auto* box = new LimitedLineEdit(PanelHullParts_);
        box->setObjectName(arrayName(QStringLiteral("TextHullParts"), s));
        box->setFixedWidth(60);
        box->setWidestValue(widestValueText(FieldWidth::Word));  // a 16-bit stock count
        box->setAlignment(Qt::AlignRight);
        grid->addWidget(label, s, 0);
        grid->addWidget(box, s, 1);
        HullParts_[static_cast<size_t>(s)] = label;
        TextHullParts_[static_cast<size_t>(s)] = box;

        const qint16 h = slotHull(s);
        // A zero hull means an empty slot or an owner outside 1..11: the row is still built, but
        // hidden.
        if (h != 0) {
            label->setText(withoutTrailingBlanks(nameOrNumber(d.HullName, h)));
            box->setText(Str(d.CurBase.HullStorage[static_cast<size_t>(s)]));
            box->setToolTip(numberBoxTip<StarbaseRecord>(QStringLiteral("HullStorage(%1)").arg(s)));
        } else {
            label->hide();
            box->hide();
        }
    }

    Exit_ = new QPushButton(QStringLiteral("Exit"), this);
    Exit_->setObjectName(QStringLiteral("Exit"));
    Exit_->setAutoDefault(false);
    connect(Exit_, &QPushButton::clicked, this, &PopHull::exitClicked);
    outer->addWidget(Exit_, 0, Qt::AlignHCenter);
}

qint16 PopHull::slotHull(int s) const
{
    // A starbase owned by no race (or by a value no race has) has no list.
    if (owner_ < 1 || owner_ > 11)
        return 0;
    // Reached only for owners 1..11; RaceHull is indexed by slot first, then by owner.
    return PLANDATA.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(owner_)];
}

void PopHull::exitClicked()
{
    PlanData& d = PLANDATA;
    // Every shown count is checked before any is stored; the words of empty
    // slots keep what they hold.
    std::array<qint16, SlotCount + 1> counts{};
    // counts is indexed by slot like the boxes; the entries of skipped slots stay 0 and are never
    // written.
    for (int s = 1; s <= SlotCount; ++s) {
        if (slotHull(s) == 0)
            continue;
        QString error;
        const QString field = QStringLiteral("Count of hull slot %1 (%2)")
                                  .arg(s)
                                  .arg(hullLabel(s)->text().trimmed());
        // On failure, error holds the refusal text, which uses the field name built above, for
        // example slot 3 with its hull name.
        const auto n = wholeNumberFor(countBox(s)->text(), field, FieldWidth::Word, &error);
        if (!n) {
            showRefusal(this, error);
            countBox(s)->setFocus();
            return;
        }
        counts[static_cast<size_t>(s)] = static_cast<qint16>(*n);
    }
    // Reached only when every shown box parsed, so one bad box, say in slot 3, leaves all stored
    // counts unchanged.
    for (int s = 1; s <= SlotCount; ++s)
        if (slotHull(s) != 0)
            d.CurBase.HullStorage[static_cast<size_t>(s)] = counts[static_cast<size_t>(s)];
    accept();
}

} // namespace orvanel
