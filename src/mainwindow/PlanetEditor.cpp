// The Planets tab: the planet list, the planet view and the starbase view
// that share one Update button. The views are built into the tab's detail
// panel; what they list and show, and the Update, are plain code (game/Planets.h).
#include "mainwindow/Editors.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "data/Transaction.h"
#include "game/Planets.h"
#include "pickers/Pickers.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/Widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvanel {
namespace {

// Unchecks a radio button that may be the checked one of its exclusive set
// (which the toolkit otherwise refuses).
void uncheck(QAbstractButton* b)
{
    // With auto-exclusivity on, Qt keeps the checked button of a set checked. Turning it off for
    // this one call lets setChecked(false) take effect, and restoring the saved flag leaves the
    // button grouped as before.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(exclusive);
}

// Works on a copy of the widget's font and sets it back, so other font settings stay.
// planTabClicked uses it to show which view button is the chosen one.
void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// A view frame of the tab, on the gradient as every tab's panel is.
QFrame* makeViewFrame(const QString& name)
{
    // The frame is made without a parent; the stacked widget views_ takes it in the constructor.
    // Its object name (PlanPanel(0) or PlanPanel(1)) is what tells the two views apart.
    auto* f = new QFrame;
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// With no parent the label belongs to nothing until a layout places it; every caller here adds it
// to a layout at once.
QLabel* caption(const QString& text, QWidget* parent = nullptr)
{
    return new QLabel(text, parent);
}

// Edits the planet chosen in the Planets list. FillList fills the host's list and ListMap,
// selecting a line sets PLANDATA.CurrentRecord and calls ShowDetail, and the boxes are filled from
// PLANDATA.CurPlanet and CurBase. mark_ weighs hasRecord_ and panelState() for the Update button,
// and pressUpdate writes gatherForm() through updatePlanet.
class PlanetEditor final : public TabEditor {
public:
    explicit PlanetEditor(EditorHost& host);

    void FillList() override;
    void ShowDetail() override;
    QPushButton* updateButton() const override { return update_; }
    bool pressUpdate() override;
    QString shownTitle() const override;
    void reloadShown(bool hasRecord) override;

private:
    // The view buttons and the owner, in the row beside Update.
    void buildTopRow(QHBoxLayout* row);
    QFrame* buildPlanetView();
    QFrame* buildStarbaseView();
    // Makes an unparented box: 60 pixels wide at most when typingLimit is above zero (a
    // three-character field), otherwise 100.
    LimitedLineEdit* makeBox(const QString& name, int typingLimit);

    void showFields();
    void clearShown();

    void planCommandClicked(int i);
    void planTabClicked(int i);
    void baseCommandClicked(int i);
    void buildStarbaseChosen();

    // Reads every box back into a PlanetForm. FixAction and Mission stay empty when no repair
    // option or no mission is chosen.
    PlanetForm gatherForm() const;
    // What the panel holds outside its boxes: the record buffers a picker
    // writes, the repair option, the mission and Build Starbase.
    QByteArray panelState() const;

    EditorHost& host_;
    QPushButton* update_ = nullptr;
    // Index 0 is the Planet view's button and 1 the Starbase view's, matching planPanel_ and the
    // pages of views_.
    std::array<QPushButton*, 2> planTab_{};
    // 0 Owner, 1 Species, 2 Government; the index is also what planCommandClicked stores in
    // PlanCommandIndex.
    std::array<QPushButton*, 3> planCommand_{};
    QStackedWidget* views_ = nullptr;
    std::array<QFrame*, 2> planPanel_{};
    QLabel* planLabel_ = nullptr;
    // Indexed 1..25, so entry 0 stays null. 1..7 are the left column, 8..19 the mineral grid and
    // 20..25 the population grid.
    std::array<LimitedLineEdit*, 26> planText_{};
    // 0..2 Defense, Fighters and Damage; 3..6 the Engine, Hull, Beam and Torp tech levels; 7 the
    // ship number of the repair frame.
    std::array<LimitedLineEdit*, 8> baseText_{};
    // 0..3 Hull, Engine, Beam and Torp under Starship Parts; 4 Torpedoes under Defense.
    std::array<QPushButton*, 5> baseCommand_{};
    std::array<QRadioButton*, 3> baseFix_{};
    // Button ids 0..2 are the values FixAction holds, so checkedId() reads straight into the form,
    // or -1 when none is checked.
    QButtonGroup* fixGroup_ = nullptr;
    QRadioButton* baseOption_ = nullptr;
    QComboBox* mission_ = nullptr;
    QLabel* building_ = nullptr;
    // A record is shown (false before the first display, or after the list
    // lost every line): Update has nothing to write without one.
    bool hasRecord_ = false;
    PanelMark mark_;
};

// The views are built into the host's Planets panel; the host owns the widgets and this editor
// drives them.
PlanetEditor::PlanetEditor(EditorHost& host) : host_(host)
{
    QWidget* panel = host_.indexPanel(PlanetsTab);
    auto* root = new QWidget(panel);
    root->setObjectName(QStringLiteral("PlanetTabRoot"));
    // A widget can hold only one layout, so root joins the panel's own layout when it has one and
    // gets a fresh margin-free one otherwise.
    if (panel->layout()) {
        panel->layout()->addWidget(root);
    } else {
        auto* l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(root);
    }

    // Laid out as every tab's panel: the views across the width, Update at
    // the bottom-left with the view buttons and the owner beside it.
    update_ = new QPushButton(QStringLiteral("Update"));
    update_->setObjectName(QStringLiteral("PlanUpdate"));
    auto* row = new QHBoxLayout;
    // buildTopRow runs before views_ exists; it only makes buttons and binds mark_, and the views'
    // boxes are added to mark_ later by the two view builders.
    buildTopRow(row);
    auto* outer = new QVBoxLayout;
    layOutPanel(root, update_, row)->addLayout(outer);
    outer->setContentsMargins(0, 0, 0, 0);
    views_ = new QStackedWidget(root);
    planPanel_[0] = buildPlanetView();
    planPanel_[1] = buildStarbaseView();
    // Added in this order so page 0 is the planet view and page 1 the starbase view, as
    // planTabClicked expects.
    views_->addWidget(planPanel_[0]);
    views_->addWidget(planPanel_[1]);
    outer->addWidget(views_, 1);

    // As the main window loads: the planet view in front, "Planet" reading
    // as the chosen view.
    planTabClicked(0);
    clearShown();
}

void PlanetEditor::buildTopRow(QHBoxLayout* row)
{
    // The Owner button is PlanCommand(0) and sits here, while PlanCommand(1) and (2) are made in
    // buildPlanetView.
    const char* tabCaptions[] = {"Planet", "Starbase"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(tabCaptions[i]));
        b->setObjectName(arrayName(QStringLiteral("PlanTab"), i));
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { planTabClicked(i); });
        planTab_[static_cast<size_t>(i)] = b;
        row->addWidget(b);
    }
    row->addSpacing(12);
    auto* ownerCaption = caption(QStringLiteral("Owner:"));
    row->addWidget(ownerCaption);
    auto* owner = new QPushButton(QStringLiteral("Owner"));
    owner->setObjectName(arrayName(QStringLiteral("PlanCommand"), 0));
    owner->setMinimumWidth(180);
    QObject::connect(owner, &QPushButton::clicked, this, [this] { planCommandClicked(0); });
    planCommand_[0] = owner;
    row->addWidget(owner);
    row->addStretch(1);
    QObject::connect(update_, &QPushButton::clicked, this, [this] { pressUpdate(); });
    // mark_ judges Update by two things: whether a record is shown and the panelState() snapshot
    // next to the boxes added to it.
    mark_.bind(update_, [this] { return hasRecord_; }, [this] { return panelState(); });
}

LimitedLineEdit* PlanetEditor::makeBox(const QString& name, int typingLimit)
{
    auto* box = new LimitedLineEdit(nullptr, typingLimit);
    box->setObjectName(name);
    box->setMaximumWidth(typingLimit > 0 ? 60 : 100);
    return box;
}

QFrame* PlanetEditor::buildPlanetView()
{
    QFrame* view = makeViewFrame(arrayName(QStringLiteral("PlanPanel"), 0));
    auto* v = new QVBoxLayout(view);

    planLabel_ = new QLabel;
    planLabel_->setObjectName(arrayName(QStringLiteral("PlanLabel"), 0));
    QFont titleFont = planLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    planLabel_->setFont(titleFont);
    v->addWidget(planLabel_);

    // Boxes 1, 2, 21, 22, 24 and 25 take three characters: FCode and Climate, and Taxes and
    // Happyness for natives (21, 22) and colonists (24, 25).
    for (int i = 1; i <= 25; ++i) {
        const bool short3 = i == 1 || i == 2 || i == 21 || i == 22 || i == 24 || i == 25;
        planText_[static_cast<size_t>(i)] = makeBox(arrayName(QStringLiteral("PlanText"), i), short3 ? 3 : 0);
        // Every box but the friendly code's is as wide as its field's widest value.
        if (const auto width = planTextWidth(i))
            planText_[static_cast<size_t>(i)]->setWidestValue(widestValueText(*width));
        // Box 1 (FCode) is watched as text and every other box as a number with its tip.
        if (i == 1)
            mark_.addText(planText_[1]);
        else
            mark_.addNumber(planText_[static_cast<size_t>(i)], planTextTip(i));
    }

    auto* h = new QHBoxLayout;
    v->addLayout(h);

    // Left column: the seven labelled boxes.
    auto* left = new QGridLayout;
    const char* leftCaptions[] = {"FCode", "Climate", "Money", "Supply", "Mines", "Factory", "Defense"};
    for (int i = 1; i <= 7; ++i) {
        left->addWidget(caption(QString::fromLatin1(leftCaptions[i - 1])), i - 1, 0);
        left->addWidget(planText_[static_cast<size_t>(i)], i - 1, 1);
    }
    // The empty eighth row takes the spare height, keeping the seven rows at the top.
    left->setRowStretch(7, 1);
    h->addLayout(left);

    // The mineral grid.
    auto* minerals = new QGroupBox;
    minerals->setObjectName(QStringLiteral("PlanMinerals"));
    auto* g = new QGridLayout(minerals);
    const char* columns[] = {"Surface", "Ground", "Rate"};
    const char* rows[] = {"Neut", "Trit", "Durm", "Moly"};
    for (int c = 0; c < 3; ++c)
        g->addWidget(caption(QString::fromLatin1(columns[c])), 0, c + 1, Qt::AlignHCenter);
    for (int r = 0; r < 4; ++r) {
        g->addWidget(caption(QString::fromLatin1(rows[r])), r + 1, 0);
        for (int c = 0; c < 3; ++c)
            g->addWidget(planText_[static_cast<size_t>(8 + 4 * c + r)], r + 1, c + 1);
    }
    g->setRowStretch(5, 1);
    h->addWidget(minerals);

    // The population frame, with the Species and Government buttons below it.
    auto* population = new QGroupBox;
    population->setObjectName(QStringLiteral("PlanPopulation"));
    auto* p = new QGridLayout(population);
    p->addWidget(caption(QStringLiteral("Natives")), 0, 1, Qt::AlignHCenter);
    p->addWidget(caption(QStringLiteral("Colonists")), 0, 2, Qt::AlignHCenter);
    const char* popRows[] = {"Population", "Taxes", "Happyness"};
    for (int r = 0; r < 3; ++r) {
        p->addWidget(caption(QString::fromLatin1(popRows[r])), r + 1, 0);
        // Natives use boxes 20..22 and colonists 23..25, one row each for Population, Taxes and
        // Happyness.
        p->addWidget(planText_[static_cast<size_t>(20 + r)], r + 1, 1);
        p->addWidget(planText_[static_cast<size_t>(23 + r)], r + 1, 2);
    }
    const char* commandCaptions[] = {"Species", "Government"};
    auto* buttons = new QHBoxLayout;
    for (int i = 1; i <= 2; ++i) {
        auto* col = new QVBoxLayout;
        col->addWidget(caption(QString::fromLatin1(commandCaptions[i - 1])));
        auto* b = new QPushButton(QString::fromLatin1(commandCaptions[i - 1]));
        b->setObjectName(arrayName(QStringLiteral("PlanCommand"), i));
        b->setMinimumWidth(130);
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { planCommandClicked(i); });
        planCommand_[static_cast<size_t>(i)] = b;
        col->addWidget(b);
        buttons->addLayout(col);
    }
    p->addLayout(buttons, 4, 0, 1, 3);
    p->setRowStretch(5, 1);
    h->addWidget(population);
    h->addStretch(1);
    v->addStretch(1);
    return view;
}

QFrame* PlanetEditor::buildStarbaseView()
{
    QFrame* view = makeViewFrame(arrayName(QStringLiteral("PlanPanel"), 1));
    auto* v = new QVBoxLayout(view);

    auto* top = new QHBoxLayout;
    building_ = new QLabel;
    building_->setObjectName(arrayName(QStringLiteral("BaseLabel"), 7));
    top->addWidget(building_);
    top->addStretch(1);  // keeps the option at the right end when the label is hidden
    baseOption_ = new QRadioButton(QStringLiteral("Build Starbase"));
    baseOption_->setObjectName(QStringLiteral("BaseOption"));
    // Reacts only when the option turns on. The uncheck() in ShowDetail and clearShown emits
    // toggled(false), which is ignored, so showing a planet never fills starbase defaults.
    QObject::connect(baseOption_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            buildStarbaseChosen();
    });
    top->addWidget(baseOption_);
    v->addLayout(top);

    // One limit per BaseText index: 3 for Defense, 2 for Fighters, 3 for Damage, 2 for each of the
    // four tech levels, and 3 for Ship #.
    const int baseLimits[] = {3, 2, 3, 2, 2, 2, 2, 3};
    for (int i = 0; i <= 7; ++i) {
        baseText_[static_cast<size_t>(i)] = makeBox(arrayName(QStringLiteral("BaseText"), i), baseLimits[i]);
        baseText_[static_cast<size_t>(i)]->setWidestValue(widestValueText(FieldWidth::Word));
        mark_.addNumber(baseText_[static_cast<size_t>(i)], baseTextTip(i));
    }
    const char* commandCaptions[] = {"Hull", "Engine", "Beam", "Torp", "Torpedoes"};
    for (int i = 0; i <= 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(commandCaptions[i]));
        b->setObjectName(arrayName(QStringLiteral("BaseCommand"), i));
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { baseCommandClicked(i); });
        baseCommand_[static_cast<size_t>(i)] = b;
    }

    auto* frames = new QHBoxLayout;
    v->addLayout(frames);

    auto* repair = new QGroupBox(QStringLiteral("Repair or Recycle Ship"));
    auto* rl = new QGridLayout(repair);
    fixGroup_ = new QButtonGroup(this);
    const char* fixCaptions[] = {"None", "Fix", "Recycle"};
    for (int i = 0; i <= 2; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(fixCaptions[i]));
        o->setObjectName(arrayName(QStringLiteral("BaseFix"), i));
        fixGroup_->addButton(o, i);
        // clicked fires only on a user click, not on the setChecked calls in showFields, so only
        // user choices prompt a refresh.
        QObject::connect(o, &QRadioButton::clicked, this, [this] { mark_.refresh(); });
        baseFix_[static_cast<size_t>(i)] = o;
        rl->addWidget(o, i, 0, 1, 2);
    }
    rl->addWidget(caption(QStringLiteral("Ship #")), 3, 0);
    rl->addWidget(baseText_[7], 3, 1);
    rl->setRowStretch(4, 1);
    frames->addWidget(repair);

    auto* defense = new QGroupBox(QStringLiteral("Defense"));
    auto* dl = new QGridLayout(defense);
    const char* defenseCaptions[] = {"Defense", "Fighters", "Damage"};
    for (int i = 0; i <= 2; ++i) {
        dl->addWidget(caption(QString::fromLatin1(defenseCaptions[i])), i, 0);
        dl->addWidget(baseText_[static_cast<size_t>(i)], i, 1);
    }
    dl->addWidget(baseCommand_[4], 3, 0, 1, 2);
    dl->setRowStretch(4, 1);
    frames->addWidget(defense);

    auto* tech = new QGroupBox(QStringLiteral("Tech Levels"));
    auto* tl = new QGridLayout(tech);
    const char* techCaptions[] = {"Engine", "Hull", "Beam", "Torp"};
    for (int i = 0; i <= 3; ++i) {
        tl->addWidget(caption(QString::fromLatin1(techCaptions[i])), i, 0);
        tl->addWidget(baseText_[static_cast<size_t>(3 + i)], i, 1);
    }
    tl->setRowStretch(4, 1);
    frames->addWidget(tech);

    auto* parts = new QGroupBox(QStringLiteral("Starship Parts"));
    auto* pl = new QVBoxLayout(parts);
    for (int i = 0; i <= 3; ++i)
        pl->addWidget(baseCommand_[static_cast<size_t>(i)]);
    pl->addStretch(1);
    frames->addWidget(parts);
    frames->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption(QStringLiteral("Mission")));
    mission_ = new QComboBox;
    mission_->setObjectName(QStringLiteral("BaseMission_Combo"));
    mission_->setEditable(false);
    mission_->setMinimumWidth(200);
    // activated, unlike currentIndexChanged, fires only on a user choice, so the refill in
    // showFields does not count as an edit.
    QObject::connect(mission_, &QComboBox::activated, this, [this] { mark_.refresh(); });
    bottom->addWidget(mission_);
    bottom->addStretch(1);
    v->addLayout(bottom);
    v->addStretch(1);
    return view;
}

// With no race chosen (filter 0) only the hint box appears, and the list and ListMap are left as
// they were.
void PlanetEditor::FillList()
{
    if (host_.raceFilter() == 0) {
        showPleaseSelectRace(host_.hostWindow());
        return;
    }
    ListState& s = host_.listState();
    s.ListKind = 1;
    host_.setHourglass(true);
    QListWidget* list = host_.list(PlanetsTab);
    list->clear();
    // ListMap is read from 1: line k of the list shows planet ListMap[k]. For example, two lines
    // for planets 6 and 42 give ListMap[1] = 6, ListMap[2] = 42 and ListCount = 2.
    s.ListMap.fill(0);
    s.ListCount = 0;
    PLANDATA.PlanetListStale = 0;

    QStringList lines;
    for (const PlanetListLine& line : planetListLines(PLANDATA, host_.raceFilter())) {
        lines << line.text;
        ++s.ListCount;
        s.ListMap[static_cast<size_t>(s.ListCount)] = line.planet;
    }
    list->addItems(lines);
    host_.setHourglass(false);

    // CurrentRecord is set before the selection so the click it acts as shows that planet. An
    // empty list selects nothing and leaves CurrentRecord as it was.
    if (s.ListCount > 0) {
        PLANDATA.CurrentRecord = s.ListMap[1];
        // Selecting the line acts as a click on it, which shows the planet.
        host_.selectFirstListLine(PlanetsTab);
    }
}

void PlanetEditor::ShowDetail()
{
    const qint32 n = PLANDATA.CurrentRecord;
    // Planet numbers run 1..500; anything else, such as 0 before any choice, clears and disables
    // the panel.
    if (n < 1 || n > 500) {
        clearShown();
        return;
    }
    // The record is shown even when readPlanet reports a problem, and the refusal comes after the
    // fields are filled.
    const QString problem = readPlanet(PLANDATA, n);
    hasRecord_ = true;
    host_.indexPanel(PlanetsTab)->setEnabled(true);
    // Build Starbase is cleared before each planet is shown, so the choice never carries over to
    // another planet.
    uncheck(baseOption_);
    showFields();
    if (!problem.isEmpty())
        showRefusal(host_.hostWindow(), problem);
}

void PlanetEditor::showFields()
{
    // Built before any box is filled and released as the function returns, so every setText below
    // happens inside it.
    const PanelMark::Showing showing(mark_);
    const PlanetView view = planetView(PLANDATA, PLANDATA.CurPlanet, PLANDATA.CurBase);
    planLabel_->setText(withoutTrailingBlanks(view.title));
    for (int i = 1; i <= 25; ++i)
        planText_[static_cast<size_t>(i)]->setText(view.form.PlanText[static_cast<size_t>(i)]);
    for (int i = 0; i <= 2; ++i)
        planCommand_[static_cast<size_t>(i)]->setText(withoutTrailingBlanks(view.commands[static_cast<size_t>(i)]));

    baseOption_->setVisible(view.buildStarbaseOffered);
    for (int i = 0; i <= 7; ++i)
        baseText_[static_cast<size_t>(i)]->setText(view.form.BaseText[static_cast<size_t>(i)]);
    // The build order is shown, never changed, here.
    building_->setText(view.building);
    building_->setVisible(!view.building.isEmpty());

    mission_->clear();
    for (const MissionChoice& choice : view.missions)
        mission_->addItem(choice.text, int(choice.mission));
    // With no mission, findData(-1) finds no entry and the combo shows no choice; gatherForm then
    // leaves Mission empty.
    mission_->setCurrentIndex(mission_->findData(int(view.form.Mission.value_or(-1))));

    // A repair action outside None, Fix and Recycle leaves every option clear
    // and is written back as read.
    fixGroup_->setExclusive(false);
    for (int i = 0; i <= 2; ++i)
        baseFix_[static_cast<size_t>(i)]->setChecked(view.form.FixAction == i);
    fixGroup_->setExclusive(true);
}

QByteArray PlanetEditor::panelState() const
{
    const PlanetForm form = gatherForm();
    // The snapshot is the encoded planet and base records, then the repair option, a comma, the
    // mission and B or -, with -1 for an empty choice. For example, Recycle with mission 3 and no
    // Build Starbase ends in "2,3-".
    return PLANDATA.CurPlanet.encode() + PLANDATA.CurBase.encode() + QByteArray::number(form.FixAction.value_or(-1))
        + ',' + QByteArray::number(form.Mission.value_or(-1)) + (form.BuildStarbase ? "B" : "-");
}

// Used before the first record is shown and when the list has no line to show.
void PlanetEditor::clearShown()
{
    hasRecord_ = false;
    // Nothing to edit until a planet is shown.
    host_.indexPanel(PlanetsTab)->setEnabled(false);
    const PanelMark::Showing showing(mark_);
    planLabel_->clear();
    for (int i = 1; i <= 25; ++i)
        planText_[static_cast<size_t>(i)]->clear();
    for (QPushButton* b : planCommand_)
        b->setText(QString());
    for (LimitedLineEdit* b : baseText_)
        b->clear();
    uncheck(baseOption_);
    baseOption_->setVisible(false);
    building_->clear();
    building_->setVisible(false);
    mission_->clear();
    fixGroup_->setExclusive(false);
    for (QRadioButton* o : baseFix_)
        o->setChecked(false);
    fixGroup_->setExclusive(true);
}

// The host asks for this after a game change; a lost record empties the panel instead of rereading
// it.
void PlanetEditor::reloadShown(bool hasRecord)
{
    if (hasRecord)
        ShowDetail();
    else
        clearShown();
}

void PlanetEditor::planCommandClicked(int i)
{
    // The picker reads PlanCommandIndex to know which command it serves; the index is set back to
    // -1 once the picker returns.
    PLANDATA.PlanCommandIndex = i;
    showColonyPicker(host_.hostWindow());
    // The caption is rebuilt from CurPlanet, which the picker may have changed; the refresh then
    // sees that change through panelState().
    planCommand_[static_cast<size_t>(i)]->setText(withoutTrailingBlanks(planCommandCaption(PLANDATA, PLANDATA.CurPlanet, i)));
    PLANDATA.PlanCommandIndex = -1;
    mark_.refresh();
}

void PlanetEditor::planTabClicked(int i)
{
    // Switching views only changes the page shown, so edits on the other view stay in its boxes.
    views_->setCurrentWidget(planPanel_[static_cast<size_t>(i)]);
    // The edits of either view stay on the panel, and so does their mark.
    mark_.refresh();
    setBold(planTab_[static_cast<size_t>(i)], true);
    // The other button is 1 - i, since there are only two views.
    setBold(planTab_[static_cast<size_t>(1 - i)], false);
}

void PlanetEditor::baseCommandClicked(int i)
{
    PLANDATA.BaseCommandIndex = i;
    // The stocks belong to a starbase: without one, the buttons do nothing.
    if (hasOrGetsStarbase(PLANDATA.CurBase, baseOption_->isChecked())) {
        if (i == 0)
            showHullStorage(host_.hostWindow());
        else
            showPartPicker(host_.hostWindow());
    }
    PLANDATA.BaseCommandIndex = -1;
    mark_.refresh();
}

void PlanetEditor::buildStarbaseChosen()
{
    // Marks the list as stale so a successful Update refills it (see pressUpdate).
    PLANDATA.PlanetListStale = 1;
    const std::array<QString, 7>& texts = newStarbaseTexts();
    // newStarbaseTexts gives seven texts for boxes 0..6; the Ship # box (7) keeps its value.
    for (size_t i = 0; i < texts.size(); ++i)
        baseText_[i]->setText(texts[i]);
    mark_.refresh();
}

PlanetForm PlanetEditor::gatherForm() const
{
    PlanetForm form;
    for (int i = 1; i <= 25; ++i)
        form.PlanText[static_cast<size_t>(i)] = planText_[static_cast<size_t>(i)]->text();
    for (int i = 0; i <= 7; ++i)
        form.BaseText[static_cast<size_t>(i)] = baseText_[static_cast<size_t>(i)]->text();
    if (fixGroup_->checkedId() >= 0)
        form.FixAction = static_cast<qint16>(fixGroup_->checkedId());
    if (mission_->currentIndex() >= 0)
        form.Mission = static_cast<qint16>(mission_->currentData().toInt());
    form.BuildStarbase = baseOption_->isChecked();
    return form;
}

QString PlanetEditor::shownTitle() const
{
    // Empty when nothing is shown; showRefused uses it to name the planet.
    return hasRecord_ ? planetObjectName(PLANDATA, PLANDATA.CurrentRecord) : QString();
}

bool PlanetEditor::pressUpdate()
{
    // The mark is brought up to date first, so the check below sees edits that no signal reported.
    mark_.refresh();
    if (!hasPendingMark(update_) || !hasRecord_) {
        showNothingToUpdate(host_.hostWindow());
        return false;
    }
    host_.setHourglass(true);
    ChangedOnDiskBox question(host_.hostWindow());
    // The typed edits are taken before the write so reshowKeeping can lay them back over the
    // record reread from disk.
    const std::vector<PanelMark::Edit> typed = mark_.edits();
    const WriteOutcome outcome = updatePlanet(PLANDATA, gatherForm(), &question);
    host_.setHourglass(false);
    // Returns false so the caller does not go on as if the edits were stored. The lambda rereads
    // the record, updates the planet's entry in the tables, and then refreshes the host in that
    // order.
    if (outcome.kind == WriteOutcome::Kind::ShowCurrent) {
        // The host program wrote the planet meanwhile: show what it holds
        // now, in the panel, the tables and the list line alike.
        mark_.reshowKeeping(typed, [this] {
            ShowDetail();
            indexPlanet(PLANDATA, PLANDATA.CurrentRecord, PLANDATA.CurPlanet, PLANDATA.CurBase);
            host_.refreshAfterGameChange();
        });
        return false;
    }
    // A refusal leaves the boxes as typed, so the user can change them and press Update again.
    if (!outcome.written()) {
        showRefused(host_.hostWindow(), shownTitle(), outcome);
        return false;
    }
    // Show what was stored (the climate as the code gives it back, the
    // friendly code padded), so the boxes never differ from the file.
    showFields();

    // Set by buildStarbaseChosen or, with FillList resetting it, by the write itself. The list is
    // refilled with the same line still selected.
    if (PLANDATA.PlanetListStale)
        refillKeepingLine(host_, PlanetsTab);
    return true;
}

} // namespace

// The only way to make the editor from outside, since the class sits in an unnamed namespace.
std::unique_ptr<TabEditor> makePlanetEditor(EditorHost& host)
{
    return std::make_unique<PlanetEditor>(host);
}

} // namespace orvanel
