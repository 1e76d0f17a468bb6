/*
 * Builds the hull name picker and hands its result back through PLANDATA.PickedHull. The
 * constructor fills the drop-down from hullPickLines and keeps those lines, so combo index k
 * stands for lines_[k].hull. okClicked reads that mapping and accepts, while reject writes 0
 * first.
 */
#include "pickers/PopAHull.h"

#include "data/PlanData.h"
#include "pickers/PickerFrame.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {

PopAHull::PopAHull(QWidget* parent, int current) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("PopAHull"));
    setWindowTitle(QStringLiteral("Hull Names"));

    // Only the panel is kept: the outer layout belongs to the window, and the buttons go inside
    // the panel.
    PanelParts_ = buildPickerFrame(this, QStringLiteral("PanelParts")).panel;
    auto* panel = new QVBoxLayout(PanelParts_);
    panel->setContentsMargins(10, 10, 10, 10);

    // A list to pick from, not a box to type in.
    HullName_Combo_ = new QComboBox(PanelParts_);
    HullName_Combo_->setObjectName(QStringLiteral("HullName_Combo"));
    HullName_Combo_->setEditable(false);
    HullName_Combo_->setToolTip(QStringLiteral("Select A Hull Type From The Drop Down List"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    HullName_Combo_->setFont(font);
    HullName_Combo_->setMinimumWidth(260);
    HullName_Combo_->setMaxVisibleItems(20);
    panel->addWidget(HullName_Combo_);

    auto* buttons = new QHBoxLayout;
    Exit_PickHull_ = new QPushButton(QStringLiteral("Ok"), PanelParts_);
    Exit_PickHull_->setObjectName(QStringLiteral("Exit_PickHull"));
    Exit_PickHull_->setDefault(true);
    Cancel_PickHull_ = new QPushButton(QStringLiteral("Cancel"), PanelParts_);
    Cancel_PickHull_->setObjectName(QStringLiteral("Cancel_PickHull"));
    Cancel_PickHull_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Exit_PickHull_);
    buttons->addWidget(Cancel_PickHull_);
    buttons->addStretch();
    panel->addLayout(buttons);

    connect(Exit_PickHull_, &QPushButton::clicked, this, &PopAHull::okClicked);
    connect(Cancel_PickHull_, &QPushButton::clicked, this, &PopAHull::reject);

    lines_ = hullPickLines(PLANDATA.HullName);
    for (const HullPickLine& line : lines_)
        HullName_Combo_->addItem(line.name);
    // The current hull is shown as chosen. Without one in the list nothing
    // is, and Ok waits for the host to pick: a habitual Return must never
    // choose a hull the ship or slot does not hold.
    qsizetype shown = -1;
    // A current of 0 or less skips the search, so shown stays -1; if several lines held the hull,
    // the last one would win.
    for (qsizetype k = 0; k < lines_.size() && current > 0; ++k)
        if (lines_[k].hull == current)
            shown = k;
    // An index of -1 clears the combo's selection, so no name shows as chosen.
    HullName_Combo_->setCurrentIndex(static_cast<int>(shown));
    PLANDATA.PickedHull = shown < 0 ? 0 : lines_[shown].hull;
    Exit_PickHull_->setEnabled(shown >= 0);
    // Connected after the first index is set, so only later changes toggle Ok; an index of -1
    // keeps it disabled.
    connect(HullName_Combo_, &QComboBox::currentIndexChanged, this,
            [this](int k) { Exit_PickHull_->setEnabled(k >= 0); });
}

void PopAHull::okClicked()
{
    const int k = HullName_Combo_->currentIndex();
    // Guards against the -1 of an empty selection and any index past lines_, leaving PickedHull
    // and the window as they are.
    if (k < 0 || k >= lines_.size())
        return;
    PLANDATA.PickedHull = lines_[k].hull;
    accept();
}

void PopAHull::reject()
{
    // Zero is written before the base reject, so Cancel, the close box and Escape all report no
    // pick.
    PLANDATA.PickedHull = 0;
    GradientDialog::reject();
}

} // namespace orvanel
