/*
 * Edits which hull sits in each of 20 slots, for one race at a time, using race check boxes on the
 * left and 20 clickable slot labels in two columns. showRace copies a race's slots from PLANDATA
 * into EditSlots. A slot click picks a hull into EditSlots and marks changes pending, which shows
 * the Update button. updateClicked writes EditSlots back with writeRaceHullList. settlePending
 * runs before switching race or closing and offers to save, discard or stay. EditRace is 0 until a
 * race is chosen, and slot clicks are refused until then.
 */
#include "hulls/EditHull.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "pickers/Pickers.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/FADE.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvanel {

namespace {

void setTextColour(QWidget* w, const QColor& colour)
{
    // Both text roles are set, so the one colour serves the check boxes and the slot labels alike.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

} // namespace

void showHullListEditor(QWidget* parent)
{
    // Modal; exec returns only after done lets the window close.
    EditHull window(parent);
    window.exec();
}

EditHull::EditHull(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("EditHull"));
    setWindowTitle(QStringLiteral("Edit TrueHull Settings"));

    auto* outer = new QVBoxLayout(this);
    // The dialog takes exactly the size its contents need and cannot be resized by hand.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    auto* races = new QVBoxLayout;
    races->setSpacing(4);
    for (int r = 1; r <= 11; ++r) {
        // The race as the game names it, as in every other window.
        auto* box = new QCheckBox(withoutTrailingBlanks(PLANDATA.RaceShortName[static_cast<size_t>(r)]), this);
        box->setObjectName(arrayName(QStringLiteral("RaceCheck"), r));
        setTextColour(box, captionColour());
        connect(box, &QCheckBox::clicked, this, [this, r] { raceClicked(r); });
        races->addWidget(box);
        // RaceCheck_ is indexed by race number starting at 1, as HullParts_ is by slot number.
        RaceCheck_[static_cast<size_t>(r)] = box;
    }
    races->addStretch();
    top->addLayout(races);

    PanelHullParts_ = new QFrame(this);
    PanelHullParts_->setObjectName(QStringLiteral("PanelHullParts"));
    PanelHullParts_->setFrameShape(QFrame::Panel);
    PanelHullParts_->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(PanelHullParts_);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    for (int s = 1; s <= 20; ++s) {
        auto* label = new ClickLabel(PanelHullParts_);
        label->setObjectName(arrayName(QStringLiteral("HullParts"), s));
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Box);
        label->setFixedSize(230, 22);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("Slot %1: click to choose the hull").arg(s));
        setTextColour(label, captionColour());
        // Each label captures its own slot number, so one handler serves all 20 slots.
        connect(label, &ClickLabel::clicked, this, [this, s] { changeSlot(s); });
        // Slots 1..10 down the left column, 11..20 down the right one.
        grid->addWidget(label, (s - 1) % 10, (s - 1) / 10);
        HullParts_[static_cast<size_t>(s)] = label;
    }
    top->addWidget(PanelHullParts_);

    auto* buttons = new QHBoxLayout;
    Update_ = new QPushButton(QStringLiteral("Update"), this);
    Update_->setObjectName(QStringLiteral("Update"));
    Update_->setAutoDefault(false);
    // Showing and hiding Update must not move Exit.
    QSizePolicy keep = Update_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Update_->setSizePolicy(keep);
    Update_->setMinimumWidth(90);
    Exit_ = new QPushButton(QStringLiteral("Exit"), this);
    Exit_->setObjectName(QStringLiteral("Exit"));
    Exit_->setAutoDefault(false);
    Exit_->setMinimumWidth(90);
    buttons->addStretch();
    buttons->addWidget(Update_);
    buttons->addWidget(Exit_);
    outer->addLayout(buttons);

    connect(Update_, &QPushButton::clicked, this, &EditHull::updateClicked);
    connect(Exit_, &QPushButton::clicked, this, &EditHull::accept);

    // Starts with no race shown and Update hidden.
    setPending(false);
}

void EditHull::setPending(bool pending)
{
    // The Update button is the sign of unsaved changes: shown in italic type
    // of 10 points while changes are pending, hidden in upright 8 points otherwise.
    QFont f = Update_->font();
    f.setItalic(pending);
    f.setPointSize(pending ? 10 : 8);
    Update_->setFont(f);
    Update_->setVisible(pending);
}

void EditHull::setSlotCaption(int s, qint16 hull)
{
    // Trailing blanks are trimmed only from the caption shown; EditSlots keeps the hull number.
    HullParts_[static_cast<size_t>(s)]->setText(withoutTrailingBlanks(hullSlotCaption(PLANDATA, hull)));
}

void EditHull::showRace(int r)
{
    EditRace = r;
    // EditSlots is a working copy of the race's slots; changes stay there until Update writes
    // them.
    EditSlots = raceHullSlots(PLANDATA, r);
    for (int s = 1; s <= 20; ++s)
        setSlotCaption(s, EditSlots[static_cast<size_t>(s)]);
    markRace(r);
    // Loading a race drops the pending mark, so any changes must be settled before the call, as
    // raceClicked does.
    setPending(false);
}

void EditHull::markRace(int r)
{
    for (int k = 1; k <= 11; ++k) {
        QCheckBox* box = RaceCheck_[static_cast<size_t>(k)];
        const QSignalBlocker quiet(box);
        // A click on the race already shown must not leave it unchecked.
        box->setChecked(k == r);
        // The chosen race stands out in its own caption colour.
        setTextColour(box, k == r ? chosenCaptionColour() : captionColour());
    }
}

void EditHull::raceClicked(int r)
{
    // Cancel in the save question, or a save that failed, keeps the current race shown.
    if (!settlePending()) {
        // The race with the changes stays chosen.
        markRace(EditRace);
        return;
    }
    showRace(r);
}

bool EditHull::settlePending()
{
    // There is nothing to settle before any race is shown, or while the Update mark is off.
    if (EditRace == 0 || !hasPendingMark(Update_))
        return true;
    switch (askSaveChanges(this, raceHullListObjectName(PLANDATA, EditRace))) {
    case QMessageBox::Save:
        // Saving counts as settled only when the write actually succeeded.
        return updateClicked();
    case QMessageBox::Discard:
        setPending(false);
        return true;
    // Cancelling the question keeps the changes and stops the caller's action.
    default:
        return false;
    }
}

void EditHull::done(int result)
{
    // Accept and reject both end in done, so Exit, Escape and closing from the title bar all ask
    // first; a declined question keeps the window open.
    if (settlePending())
        GradientDialog::done(result);
}

void EditHull::changeSlot(int s)
{
    if (EditRace == 0) {
        showPleaseSelectRace(this);
        return;
    }
    // The picker opens on the slot's hull; Ok on it unchanged changes nothing.
    const int picked = showHullNamePicker(this, EditSlots[static_cast<size_t>(s)]);
    // False when the pick left EditSlots unchanged, so no pending mark is set.
    if (!pickHullForSlot(EditSlots, s, picked))
        return;
    setSlotCaption(s, EditSlots[static_cast<size_t>(s)]);
    setPending(true);
}

bool EditHull::updateClicked()
{
    ChangedOnDiskBox question(this);
    // The outcome's kind chooses one of the three paths below, and the return value tells
    // settlePending whether the changes were saved.
    const WriteOutcome written = writeRaceHullList(PLANDATA, EditRace, EditSlots, &question);
    switch (written.kind) {
    case WriteOutcome::Kind::Written:
        setPending(false);
        return true;
    case WriteOutcome::Kind::ShowCurrent:
        // The host program wrote the list meanwhile: show what it holds now.
        showRace(EditRace);
        return false;
    case WriteOutcome::Kind::Refused:
        // The changes stay pending, so the host can try again.
        showRefused(this, raceHullListObjectName(PLANDATA, EditRace), written);
        return false;
    }
    // Reached only if the kind holds a value outside the three cases.
    return false;
}

} // namespace orvanel
