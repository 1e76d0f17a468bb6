// The Ships tab: the ship list, the ship editor panel, the refit for a new
// hull and the Add Ship Option. What the panel shows of a ship, the refit's
// decisions and the checks and writes behind Update are plain code in
// game/Ships; the editor builds the panel, gathers its boxes and shows.
#include "game/BoxTips.h"
#include "mainwindow/ShipEditor.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "data/Transaction.h"
#include "game/Ships.h"
#include "mainwindow/Editors.h"
#include "pickers/Pickers.h"
#include "shell/ChangedOnDiskBox.h"
#include "shell/Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {
namespace {

class ShipEditor final : public TabEditor {
public:
    explicit ShipEditor(EditorHost& host) : host_(host)
    {
        build(host_.indexPanel(ShipsTab));
        // Nothing to edit until a ship is shown.
        host_.indexPanel(ShipsTab)->setEnabled(false);
    }

    void FillList() override;
    void ShowDetail() override;
    QPushButton* updateButton() const override { return update_; }
    bool pressUpdate() override;
    QString shownTitle() const override { return shown_ ? shipObjectName(PLANDATA.CurrentRecord, PLANDATA.CurShip) : QString(); }
    void reloadShown(bool hasRecord) override;

    void GetHullSpec(qint16 hullspecNum);
    bool addShipMode() const { return addShipMode_; }
    void setAddShipMode(bool on) { addShipMode_ = on; }

private:
    void build(QWidget* panel);
    LimitedLineEdit* makeText(int index, int typingLimit, QWidget* parent);
    QLabel* makeLabel(int index, const QString& caption, QWidget* parent);
    QPushButton* makeCommand(int index, const QString& caption, QWidget* parent);
    void commandClicked(int k);
    void ownerClicked();
    void clearPanel();
    void showCaptions(const ShipCaptions& c);
    QWidget* window() const { return host_.hostWindow(); }

    EditorHost& host_;
    bool addShipMode_ = false;
    bool shown_ = false;  // a ship is on screen (CurrentRecord is its slot)
    // Compares the boxes, and CurShip (a picker's choice, a refit), with the ship shown.
    PanelMark mark_;
    std::array<LimitedLineEdit*, 16> text_{};
    std::array<QLabel*, 21> label_{};
    std::array<QPushButton*, 6> command_{};
    QPushButton* owner_ = nullptr;
    QPushButton* update_ = nullptr;
};

// ---- Building the panel ---------------------------------------------------

LimitedLineEdit* ShipEditor::makeText(int index, int typingLimit, QWidget* parent)
{
    auto* box = new LimitedLineEdit(parent, typingLimit);
    box->setObjectName(arrayName(QStringLiteral("ShipText"), index));
    // Past the name and the friendly code (texts), every box shows a 16-bit field.
    if (index > 1)
        box->setWidestValue(widestValueText(FieldWidth::Word));
    // The name and the friendly code are texts: every character counts.
    if (index <= 1)
        mark_.addText(box);
    else
        mark_.addNumber(box, shipBoxTip(index));
    text_[static_cast<size_t>(index)] = box;
    return box;
}

QLabel* ShipEditor::makeLabel(int index, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(arrayName(QStringLiteral("ShipLabel"), index));
    label_[static_cast<size_t>(index)] = l;
    return l;
}

QPushButton* ShipEditor::makeCommand(int index, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(arrayName(QStringLiteral("ShipCommand"), index));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, index] { commandClicked(index); });
    command_[static_cast<size_t>(index)] = b;
    return b;
}

void ShipEditor::build(QWidget* panel)
{
    update_ = new QPushButton(QStringLiteral("Update"), panel);
    update_->setObjectName(QStringLiteral("ShipUpdate"));
    update_->setToolTip(QStringLiteral("Update the host files"));
    // The identity column above Update, the frames reaching down beside it.
    QHBoxLayout* row = nullptr;
    QHBoxLayout* first = layOutPanel(panel, update_, &row, 3, 8);

    // Identity column: title, name, friendly code, owner, hull.
    auto* idColumn = new QVBoxLayout;
    QLabel* title = makeLabel(0, QStringLiteral("Ship ID & Name"), panel);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    idColumn->addWidget(title);
    auto* idGrid = new QGridLayout;
    idGrid->addWidget(makeLabel(1, QStringLiteral("Name"), panel), 0, 0);
    idGrid->addWidget(makeText(0, 0, panel), 0, 1);
    text_[0]->setText(QStringLiteral("Hull Name"));
    idGrid->addWidget(makeLabel(2, QStringLiteral("FCode"), panel), 1, 0);
    idGrid->addWidget(makeText(1, 3, panel), 1, 1);
    text_[1]->setText(QStringLiteral("Fcode"));
    text_[1]->setMaximumWidth(60);
    idColumn->addLayout(idGrid);
    owner_ = new QPushButton(QStringLiteral("Owner"), panel);
    owner_->setObjectName(arrayName(QStringLiteral("PlanCommand"), 3));
    owner_->setAutoDefault(false);
    connect(owner_, &QPushButton::clicked, this, [this] { ownerClicked(); });
    idColumn->addWidget(owner_);
    QPushButton* hullButton = makeCommand(5, QStringLiteral("Ship Type"), panel);
    hullButton->setToolTip(QStringLiteral("To change or add hull type"));
    idColumn->addWidget(hullButton);
    idColumn->addStretch(1);
    connect(update_, &QPushButton::clicked, this, [this] { pressUpdate(); });
    mark_.bind(update_, [this] { return shown_; }, [] { return PLANDATA.CurShip.encode(); });
    first->addLayout(idColumn);

    // Ship Equipment: engines, beams, torpedoes or fighters, enemy, mission.
    auto* equipment = new QGroupBox(QStringLiteral("Ship Equipment"), panel);
    equipment->setObjectName(arrayName(QStringLiteral("ShipFrame"), 0));
    auto* eq = new QGridLayout(equipment);
    eq->addWidget(makeLabel(3, QStringLiteral("Engines"), equipment), 0, 0);
    eq->addWidget(makeCommand(0, QString(), equipment), 0, 1, 1, 2);
    eq->addWidget(makeLabel(4, QStringLiteral("Beams"), equipment), 1, 0);
    eq->addWidget(makeCommand(1, QString(), equipment), 1, 1, 1, 2);
    eq->addWidget(makeLabel(5, QString(), equipment), 2, 0);
    eq->addWidget(makeCommand(2, QStringLiteral("Torps or Fighters"), equipment), 2, 1);
    eq->addWidget(makeText(2, 0, equipment), 2, 2);
    text_[2]->setMaximumWidth(60);
    eq->addWidget(makeLabel(6, QStringLiteral("Enemy"), equipment), 3, 0);
    eq->addWidget(makeCommand(3, QString(), equipment), 3, 1, 1, 2);
    eq->addWidget(makeLabel(7, QStringLiteral("Mission"), equipment), 4, 0);
    eq->addWidget(makeCommand(4, QString(), equipment), 4, 1, 1, 2);
    eq->setColumnStretch(1, 1);
    eq->setRowStretch(5, 1);
    row->addWidget(equipment, 4);

    // Coords: position, waypoint, warp, damage.
    auto* coords = new QGroupBox(QStringLiteral("Coords"), panel);
    coords->setObjectName(arrayName(QStringLiteral("ShipFrame"), 1));
    auto* co = new QGridLayout(coords);
    struct Row { int label; const char* caption; int box; int limit; };
    static constexpr Row coordRows[] = {
        {8, "X-Coord", 3, 4}, {9, "Y-Coord", 4, 4}, {10, "X-Way", 5, 4},
        {11, "Y-Way", 6, 4},  {12, "Warp", 7, 1},   {13, "Damage", 8, 3}};
    int r = 0;
    for (const Row& c : coordRows) {
        co->addWidget(makeLabel(c.label, QLatin1String(c.caption), coords), r, 0);
        co->addWidget(makeText(c.box, c.limit, coords), r, 1);
        ++r;
    }
    co->setRowStretch(r, 1);
    row->addWidget(coords, 2);

    // Cargo: fuel above a line, money below another.
    auto* cargo = new QGroupBox(QStringLiteral("Cargo"), panel);
    cargo->setObjectName(QStringLiteral("SSFrame6"));
    auto* ca = new QGridLayout(cargo);
    auto line = [cargo] {
        auto* f = new QFrame(cargo);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    };
    static constexpr Row cargoRows[] = {
        {14, "Neutronium", 9, 0}, {15, "Molybdenum", 10, 0}, {16, "Tritanium", 11, 0},
        {17, "Duranium", 12, 0},  {18, "Supplies", 13, 0},   {19, "Colonists", 15, 0},
        {20, "Money", 14, 0}};
    r = 0;
    for (const Row& c : cargoRows) {
        if (c.label == 15 || c.label == 20)
            ca->addWidget(line(), r++, 0, 1, 2);
        ca->addWidget(makeLabel(c.label, QLatin1String(c.caption), cargo), r, 0);
        ca->addWidget(makeText(c.box, c.limit, cargo), r, 1);
        ++r;
    }
    ca->setRowStretch(r, 1);
    row->addWidget(cargo, 2);

    // Captions stand on the window's dark gradient: light text reads there.
    QPalette light = panel->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    for (QLabel* l : label_)
        l->setPalette(light);
    for (QGroupBox* frame : {equipment, coords, cargo})
        frame->setPalette(light);
}

// ---- The list and the detail display --------------------------------------

void ShipEditor::FillList()
{
    const int filter = host_.raceFilter();
    if (filter == 0) {
        showPleaseSelectRace(window());
        return;
    }
    ListState& s = host_.listState();
    s.ListKind = 2;
    host_.setHourglass(true);
    s.ListMap.fill(0);
    s.ListCount = 0;
    QListWidget* list = host_.list(ShipsTab);
    list->clear();
    for (const ShipListLine& line : shipListLines(PLANDATA, filter, addShipMode_)) {
        list->addItem(line.text);
        ++s.ListCount;
        s.ListMap[static_cast<size_t>(s.ListCount)] = line.slot;
    }
    host_.setHourglass(false);
    if (s.ListCount > 0) {
        PLANDATA.CurrentRecord = s.ListMap[1];
        host_.selectFirstListLine(ShipsTab);
    }
}

void ShipEditor::ShowDetail()
{
    const ReadResult read = readRecord(PLANDATA.GameDir, PLANDATA.CurrentRecord, PLANDATA.CurShip);
    shown_ = true;
    host_.indexPanel(ShipsTab)->setEnabled(true);
    const ShipRecord& s = PLANDATA.CurShip;
    showCaptions(shipCaptions(PLANDATA, s));
    const ShipBoxes boxes = shipBoxesOf(s);
    {
        const PanelMark::Showing showing(mark_);
        for (size_t k = 0; k < text_.size(); ++k)
            text_[k]->setText(boxes.text[k]);
    }
    if (!read.ok())
        showRefusal(window(), read.error);
}

// The buttons' and labels' captions, and whether the ammunition box shows.
void ShipEditor::showCaptions(const ShipCaptions& c)
{
    // Shown without the blanks that pad the names they are made of.
    label_[0]->setText(withoutTrailingBlanks(c.title));
    command_[5]->setText(withoutTrailingBlanks(c.hull));
    command_[0]->setText(withoutTrailingBlanks(c.engine));
    command_[1]->setText(withoutTrailingBlanks(c.beams));
    label_[4]->setText(c.beamsLabel);
    command_[2]->setText(withoutTrailingBlanks(c.ammo));
    label_[5]->setText(c.ammoLabel);
    text_[2]->setVisible(c.ammoShown);
    owner_->setText(withoutTrailingBlanks(c.owner));
    command_[3]->setText(withoutTrailingBlanks(c.enemy));
    command_[4]->setText(withoutTrailingBlanks(c.mission));
}

void ShipEditor::reloadShown(bool hasRecord)
{
    if (hasRecord)
        ShowDetail();
    else
        clearPanel();
}

// No ship on screen: empty boxes and captions, and Update refuses.
void ShipEditor::clearPanel()
{
    shown_ = false;
    // Nothing to edit until a ship is shown.
    host_.indexPanel(ShipsTab)->setEnabled(false);
    const PanelMark::Showing showing(mark_);
    for (LimitedLineEdit* t : text_)
        t->clear();
    for (int k = 0; k <= 4; ++k)
        command_[static_cast<size_t>(k)]->setText(QString());
    command_[5]->setText(QStringLiteral("Ship Type"));
    owner_->setText(QStringLiteral("Owner"));
    label_[0]->setText(QStringLiteral("Ship ID & Name"));
    label_[4]->setText(QString());
    label_[5]->setText(QString());
    text_[2]->setVisible(false);
}

// ---- The buttons ----------------------------------------------------------

// A picker's choice marks the ship as edited when it differs from the ship
// shown; a picker left with the ship's own value, or cancelled, changes nothing.
void ShipEditor::commandClicked(int k)
{
    const ShipRecord& s = PLANDATA.CurShip;
    PLANDATA.ShipCommandIndex = k;
    switch (k) {
    case 0:
        showPartPicker(window());
        command_[0]->setText(withoutTrailingBlanks(shipEngineCaption(PLANDATA, s)));
        break;
    case 1:
        if (s.BeamCount > 0) {
            showPartPicker(window());
            command_[1]->setText(withoutTrailingBlanks(shipBeamsCaption(PLANDATA, s)));
        }
        break;
    case 2:
        if (s.TorpType > 0) {
            showPartPicker(window());
            command_[2]->setText(withoutTrailingBlanks(shipTorpsCaption(PLANDATA, s)));
        }
        break;
    case 3:
        showColonyPicker(window());
        command_[3]->setText(withoutTrailingBlanks(shipRaceCaption(PLANDATA, s.Enemy)));
        break;
    case 4:
        showColonyPicker(window());
        command_[4]->setText(withoutTrailingBlanks(shipMissionCaption(PLANDATA, s)));
        break;
    case 5: {
        // The picker opens on the ship's own hull, even one its race cannot
        // build; Ok on that hull unchanged is no choice: the ship keeps its
        // loadout and nothing becomes pending.
        const int current = s.Hull;
        const int picked = showHullNamePicker(window(), current);
        if (picked > 0 && picked != current)
            GetHullSpec(static_cast<qint16>(picked));
        break;
    }
    default:
        break;
    }
    PLANDATA.ShipCommandIndex = -1;
    mark_.refresh();
}

void ShipEditor::ownerClicked()
{
    PLANDATA.PlanCommandIndex = 3;
    showColonyPicker(window());
    owner_->setText(withoutTrailingBlanks(shipRaceCaption(PLANDATA, PLANDATA.CurShip.Owner)));
    // The special mission on mission 9 is the new owner's.
    command_[4]->setText(withoutTrailingBlanks(shipMissionCaption(PLANDATA, PLANDATA.CurShip)));
    PLANDATA.PlanCommandIndex = -1;
    mark_.refresh();
}

void ShipEditor::GetHullSpec(qint16 hullspecNum)
{
    if (hullspecNum < 1 || hullspecNum > 150 || !shown_)
        return;
    QString error;
    const std::optional<ShipRefit> refit =
        refitShownShip(PLANDATA, PLANDATA.CurrentRecord, hullspecNum, addShipMode_, host_.raceFilter(), &error);
    if (!refit) {
        showRefusal(window(), error);
        return;
    }
    showCaptions(refit->captions);
    for (size_t k = 0; k < text_.size(); ++k)
        if (refit->boxText[k])
            text_[k]->setText(*refit->boxText[k]);
    for (size_t k = 0; k < refit->commandEnabled.size(); ++k)
        if (refit->commandEnabled[k])
            command_[k]->setEnabled(*refit->commandEnabled[k]);
    mark_.refresh();
}

bool ShipEditor::pressUpdate()
{
    mark_.refresh();
    if (!hasPendingMark(update_)) {
        showNothingToUpdate(window());
        return false;
    }
    if (!shown_) {
        showRefusal(window(), QStringLiteral("No ship is shown; nothing was written."));
        return false;
    }
    ShipBoxes boxes;
    for (size_t k = 0; k < text_.size(); ++k)
        boxes.text[k] = text_[k]->text();
    boxes.ammoCaption = label_[5]->text();

    host_.setHourglass(true);
    ChangedOnDiskBox question(window());
    const std::vector<PanelMark::Edit> typed = mark_.edits();
    const WriteOutcome result = updateShip(PLANDATA, PLANDATA.CurrentRecord, boxes, &question);
    host_.setHourglass(false);
    if (result.kind == WriteOutcome::Kind::ShowCurrent) {
        // The host program wrote the ship meanwhile: show what it holds now,
        // in the panel, the tables and the list line alike.
        mark_.reshowKeeping(typed, [this] {
            ShowDetail();
            indexShip(PLANDATA, PLANDATA.CurrentRecord, PLANDATA.CurShip);
            host_.refreshAfterGameChange();
        });
        return false;
    }
    if (!result.written()) {
        showRefused(window(), shownTitle(), result);
        return false;
    }
    mark_.remember();

    refillKeepingLine(host_, ShipsTab);
    return true;
}

ShipEditor* shipEditorOf(EditorHost& host)
{
    return dynamic_cast<ShipEditor*>(host.editor(ShipsTab));
}

} // namespace

std::unique_ptr<TabEditor> makeShipEditor(EditorHost& host)
{
    return std::make_unique<ShipEditor>(host);
}

void GetHullSpec(EditorHost& host, qint16 hullspecNum)
{
    if (ShipEditor* e = shipEditorOf(host))
        e->GetHullSpec(hullspecNum);
}

bool addShipMode(EditorHost& host)
{
    ShipEditor* e = shipEditorOf(host);
    return e && e->addShipMode();
}

void addShipOptionChanged(EditorHost& host, bool on)
{
    ShipEditor* e = shipEditorOf(host);
    if (!e)
        return;
    e->setAddShipMode(on);
    // Rebuild at once only when the ship list is the one on screen; otherwise
    // the next filling of the ship list follows the new state.
    if (host.listState().ListKind == 2 && host.currentTab() == ShipsTab)
        e->FillList();
}

} // namespace orvanel
