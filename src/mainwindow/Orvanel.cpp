#include "mainwindow/Orvanel.h"
#include "data/Text.h"

#include "checks/frmCheck.h"
#include "history/frmCompare.h"
#include "history/frmHistory.h"

#include "hulls/EditHull.h"
#include "map/Map.h"
#include "mainwindow/Editors.h"
#include "shell/FADE.h"
#include "shell/Widgets.h"
#include "shell/WindowPlace.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvanel {
namespace {

constexpr int AllRaces = 12;
// The window's size when it has no remembered one (put on a smaller screen).
constexpr QSize DefaultSize(980, 760);

// The tabs whose lists are filtered by race; the storm and marker lists are not.
bool isRaceFiltered(int tab)
{
    return tab == PlanetsTab || tab == ShipsTab || tab == MinesTab;
}

QFont listFont()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// The chosen race button shows white text on a dark face; the others black
// text on the usual face.
void setRaceButtonChosen(QPushButton* button, bool chosen)
{
    // The disabled look stays the toolkit's, so a race that does not take
    // part reads as greyed out.
    QPalette p = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::ButtonText, chosen ? Qt::white : Qt::black);
        p.setColor(group, QPalette::Button,
                   chosen ? QColor(24, 40, 110) : QApplication::palette().color(group, QPalette::Button));
    }
    button->setPalette(p);
}

} // namespace

// The detail panels' scroll area: it asks for the panels' whole size (a
// plain scroll area asks for a few dozen lines at most) and, unless the
// screen is too small for it, at least the panels' least size, so the
// window's least size shows them whole. On a smaller screen it scrolls.
class PanelScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    void setScrolls(bool scrolls)
    {
        scrolls_ = scrolls;
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        return widget() ? widget()->sizeHint() + frame() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return widget() && !scrolls_ ? widget()->minimumSizeHint() + frame() : QScrollArea::minimumSizeHint();
    }

private:
    QSize frame() const { return {2 * frameWidth(), 2 * frameWidth()}; }
    bool scrolls_ = false;
};

void ObjectList::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit lineChosen(currentRow() + 1);
}

LoadOutcome Orvanel::loadTables()
{
    BuildAboutText();
    FillNameTables();
    return LoadGameTables();
}

Orvanel::Orvanel(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Orvanel"));
    setWindowTitle(QStringLiteral("Orvanel - Kestrane Host Editor"));
    buildMenus();
    buildFrame();

    editors_[PlanetsTab] = makePlanetEditor(*this);
    editors_[ShipsTab] = makeShipEditor(*this);
    editors_[StormTab] = makeStormEditor(*this);
    editors_[UfoTab] = makeUfoEditor(*this);
    editors_[MinesTab] = makeMinesEditor(*this);

    applyLoadedGame();

    // Connected last: adding the tabs reports a change of tab of its own.
    connect(tabs_, &QTabWidget::currentChanged, this, &Orvanel::tabChanged);
    resize(DefaultSize);
}

void Orvanel::showInPlace(const WindowState& state)
{
    QRect wanted = state.main;
    if (wanted.isNull()) {
        wanted = QRect(QPoint(), DefaultSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            wanted.moveCenter(screen->availableGeometry().center());
    }
    // A screen too small to show the whole panel: it scrolls instead.
    const QSize room = roomOnScreen(this, wanted.topLeft());
    if (room.expandedTo(minimumSizeHint()) != room) {
        panelScroll_->setScrolls(true);
        // The window's least size is asked for again at once, not when the
        // layouts next settle.
        centralWidget()->updateGeometry();
        layout()->activate();
    }
    placeOnScreen(this, wanted);
    if (state.mainMaximized)
        showMaximized();
    else
        show();
    if (state.mainRace >= 1 && state.mainRace <= AllRaces && raceButtons_[static_cast<size_t>(state.mainRace)]->isEnabled())
        raceButtonClicked(state.mainRace);
    // A race-filtered tab without a race would only ask for one.
    const int tab = state.mainTab;
    if (tab > 0 && tab < 5 && tabs_->isTabEnabled(tab) && (RaceFilter_ != 0 || !isRaceFiltered(tab)))
        tabs_->setCurrentIndex(tab);
}

void Orvanel::rememberPlace(WindowState& state) const
{
    state.main = normalGeometry().isValid() ? normalGeometry() : geometry();
    state.mainMaximized = isMaximized();
    state.mainTab = CurrentTab_;
    state.mainRace = RaceFilter_;
}

Orvanel::~Orvanel()
{
    while (hourglassDepth_ > 0)
        setHourglass(false);
    // The editors go first: their controls live in the panels.
    for (auto& e : editors_)
        e.reset();
}

void Orvanel::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* load = file->addAction(QStringLiteral("&Load Game"));
    load->setObjectName(QStringLiteral("mnuLoadGame"));
    connect(load, &QAction::triggered, this, [this] { emit loadGameRequested(); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuBlank"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, [this] { emit exitRequested(); });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QAction* map = tools->addAction(QStringLiteral("View Map"));
    map->setObjectName(QStringLiteral("Menu_Map"));
    connect(map, &QAction::triggered, this, [this] {
        showStarMap(this);
        if (Map* open = openStarMap()) {
            connect(open, &Map::objectChosen, this, &Orvanel::showObject, Qt::UniqueConnection);
            markShownOnMap();
        }
    });
    tools->addSeparator()->setObjectName(QStringLiteral("mnuBlank1"));
    QAction* battle = tools->addAction(QStringLiteral("Final Battle"));
    battle->setObjectName(QStringLiteral("Menu_Final_Battle"));
    connect(battle, &QAction::triggered, this, [this] { finalBattleClicked(*this); });
    QAction* hulls = tools->addAction(QStringLiteral("Edit TrueHull"));
    hulls->setObjectName(QStringLiteral("Menu_Hull_Edit"));
    connect(hulls, &QAction::triggered, this, [this] { showHullListEditor(this); });
    QAction* check = tools->addAction(QStringLiteral("Check Game..."));
    check->setObjectName(QStringLiteral("mnuCheck"));
    connect(check, &QAction::triggered, this, [this] {
        showCheckWindow(
            this, [this](const QString& kind, qint64 n) { return showObject(tabOfRecordKind(kind), static_cast<int>(n)); },
            [this] { reloadAfterHistoryChange(); });
    });
    QAction* compare = tools->addAction(QStringLiteral("Compare..."));
    compare->setObjectName(QStringLiteral("mnuCompare"));
    connect(compare, &QAction::triggered, this, [this] { showCompareWindow(this); });
    QAction* history = tools->addAction(QStringLiteral("History..."));
    history->setObjectName(QStringLiteral("mnuHistory"));
    connect(history, &QAction::triggered, this,
            [this] { showHistoryWindow(this, [this] { reloadAfterHistoryChange(); }); });
    QMenu* encoding = tools->addMenu(QStringLiteral("Text Encoding"));
    encoding->setObjectName(QStringLiteral("mnuTextEncoding"));
    encoding->menuAction()->setObjectName(QStringLiteral("mnuTextEncoding"));
    auto* encodings = new QActionGroup(encoding);
    encodings->setExclusive(true);
    for (int i = 0; i < 2; ++i) {
        const TextEncoding e = i == 0 ? TextEncoding::Latin1 : TextEncoding::CodePage437;
        QAction* item = encoding->addAction(textEncodingCaption(e));
        item->setObjectName(arrayName(QStringLiteral("mnuEncoding"), i));
        item->setCheckable(true);
        item->setChecked(textEncoding() == e);
        encodings->addAction(item);
        encodingItems_[static_cast<size_t>(i)] = item;
        connect(item, &QAction::triggered, this, [this, e] { textEncodingChosen(e); });
    }

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    QAction* addShip = options->addAction(QStringLiteral("Add Ship Option"));
    addShip->setObjectName(QStringLiteral("Menu_Add_Ship"));
    addShip->setCheckable(true);
    connect(addShip, &QAction::triggered, this,
            [this](bool checked) { addShipOptionChanged(*this, checked); });

    QMenu* races = bar->addMenu(QStringLiteral("&Races"));
    races->setObjectName(QStringLiteral("mnuRaces"));
    for (int r = 1; r <= 11; ++r) {
        QAction* item = races->addAction(QString());
        item->setObjectName(arrayName(QStringLiteral("mnuRace"), r));
        item->setCheckable(true);
        raceItems_[static_cast<size_t>(r)] = item;
        connect(item, &QAction::triggered, this, [this, r](bool checked) { raceMenuTriggered(r, checked); });
    }

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { showAbout(this); });
}

void Orvanel::buildFrame()
{
    auto* central = new GradientWidget(this);
    central->setObjectName(QStringLiteral("OrvanelClient"));
    setCentralWidget(central);

    auto* raceColumn = new QVBoxLayout;
    raceColumn->setSpacing(2);
    for (int i = 1; i <= 12; ++i) {
        auto* b = new QPushButton(i == AllRaces ? QStringLiteral("All Races") : QString(), central);
        b->setObjectName(arrayName(QStringLiteral("cmdsRaceCheck"), i));
        b->setFixedSize(104, 24);
        b->setFocusPolicy(Qt::TabFocus);
        setRaceButtonChosen(b, false);
        connect(b, &QPushButton::clicked, this, [this, i] { raceButtonClicked(i); });
        raceButtons_[static_cast<size_t>(i)] = b;
        raceColumn->addWidget(b);
    }
    raceColumn->addStretch(1);

    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const QString captions[5] = {QStringLiteral("Planets"), QStringLiteral("Ships"), QStringLiteral("Storm"),
                                 QStringLiteral("UFO"), QStringLiteral("Mines")};
    for (int t = 0; t < 5; ++t) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        auto* list = new ObjectList(page);
        list->setObjectName(arrayName(QStringLiteral("List1"), t));
        list->setFont(listFont());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        pageLayout->addWidget(list);
        connect(list, &QAbstractItemView::clicked, this,
                [this, t](const QModelIndex& index) { listLineChosen(t, index.row() + 1); });
        connect(list, &ObjectList::lineChosen, this, [this, t](int line) { listLineChosen(t, line); });
        lists_[static_cast<size_t>(t)] = list;
        tabs_->addTab(page, captions[t]);
    }

    panelStack_ = new QStackedWidget(central);
    panelStack_->setObjectName(QStringLiteral("IndexPanels"));
    for (int t = 0; t < 5; ++t) {
        auto* panel = new QWidget;
        panel->setObjectName(arrayName(QStringLiteral("IndexPanel1"), t));
        panels_[static_cast<size_t>(t)] = panel;
        panelStack_->addWidget(panel);
    }
    // On a screen too small for the whole panel it scrolls, so nothing of it
    // is ever out of reach; with room to spare it is shown whole and the
    // lists take the rest.
    auto* panelScroll = panelScroll_ = new PanelScrollArea(central);
    panelScroll->setObjectName(QStringLiteral("IndexPanelsScroll"));
    panelScroll->setWidget(panelStack_);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The gradient shows through, as it did before the panels could scroll
    // (the scroll area would paint them the plain window colour).
    panelScroll->viewport()->setAutoFillBackground(false);
    panelStack_->setAutoFillBackground(false);

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->addLayout(raceColumn, 0, 0);
    grid->addWidget(tabs_, 0, 1);
    grid->addWidget(panelScroll, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
}

void Orvanel::showRaces()
{
    for (int r = 1; r <= 11; ++r) {
        const auto ri = static_cast<size_t>(r);
        raceButtons_[ri]->setText(withoutTrailingBlanks(PLANDATA.RaceAdjective[ri]));
        raceItems_[ri]->setText(withoutTrailingBlanks(PLANDATA.RaceShortName[ri]));
        const bool active = PLANDATA.RaceActive[ri] == 1;
        raceButtons_[ri]->setEnabled(active);
        raceItems_[ri]->setChecked(active);
    }
}

void Orvanel::applyLoadedGame()
{
    showRaces();

    panelStack_->setCurrentIndex(PlanetsTab);
    // The planet panel opens on its planet view, with the starbase sub-tab unselected.
    if (QWidget* planetView = panels_[PlanetsTab]->findChild<QWidget*>(arrayName(QStringLiteral("PlanPanel"), 0)))
        planetView->raise();
    if (QWidget* baseTab = panels_[PlanetsTab]->findChild<QWidget*>(arrayName(QStringLiteral("PlanTab"), 1))) {
        QFont f = baseTab->font();
        f.setBold(false);
        baseTab->setFont(f);
    }

    tabs_->setTabEnabled(StormTab, PLANDATA.StormFilesMissing == 0);
}

QListWidget* Orvanel::list(int tab) const
{
    return tab >= 0 && tab < 5 ? lists_[static_cast<size_t>(tab)] : nullptr;
}

QWidget* Orvanel::indexPanel(int tab) const
{
    return tab >= 0 && tab < 5 ? panels_[static_cast<size_t>(tab)] : nullptr;
}

TabEditor* Orvanel::editor(int tab) const
{
    return tab >= 0 && tab < 5 ? editors_[static_cast<size_t>(tab)].get() : nullptr;
}

void Orvanel::chooseRace(int i)
{
    RaceFilter_ = i;
    for (int k = 1; k <= 12; ++k)
        setRaceButtonChosen(raceButtons_[static_cast<size_t>(k)], k == i);
}

void Orvanel::raceButtonClicked(int i)
{
    if (i < 1 || i > 12)
        return;
    chooseRace(i);
    if (isRaceFiltered(CurrentTab_)) {
        if (tabs_->currentIndex() != CurrentTab_) {
            const QSignalBlocker quiet(tabs_);
            tabs_->setCurrentIndex(CurrentTab_);
        }
        tabChanged(CurrentTab_);
    }
}

void Orvanel::tabChanged(int tab)
{
    if (tab < 0 || tab > 4)
        return;
    CurrentTab_ = tab;
    panelStack_->setCurrentIndex(tab);
    for (const auto& e : editors_)
        if (e && e->updateButton())
            setPendingMark(e->updateButton(), false);
    if (TabEditor* e = editor(tab))
        e->FillList();
    markShownOnMap();
}

// The star map names objects by the tabs' numbers.
static_assert(static_cast<int>(MapKind::Planet) == PlanetsTab && static_cast<int>(MapKind::Ship) == ShipsTab
              && static_cast<int>(MapKind::Storm) == StormTab && static_cast<int>(MapKind::Marker) == UfoTab
              && static_cast<int>(MapKind::Minefield) == MinesTab);

bool Orvanel::showObject(int kind, int number)
{
    if (kind < 0 || kind > 4 || !tabs_->isTabEnabled(kind))
        return false;
    // All Races, then the tab filled once for it (a list already showing all
    // races on that tab is left as it is).
    if (RaceFilter_ != AllRaces || CurrentTab_ != kind || tabOfListKind(listState_.ListKind) != kind) {
        chooseRace(AllRaces);
        {
            const QSignalBlocker quiet(tabs_);
            tabs_->setCurrentIndex(kind);
        }
        tabChanged(kind);
    }
    if (tabOfListKind(listState_.ListKind) != kind)
        return false;
    const int line = lineOfRecord(listState_, number);
    if (line < 1)
        return false;
    selectListLine(kind, line);
    raise();
    activateWindow();
    return true;
}

void Orvanel::markShownOnMap()
{
    Map* map = openStarMap();
    if (!map)
        return;
    const bool shown = tabOfListKind(listState_.ListKind) == CurrentTab_ && selectedListLine(CurrentTab_) >= 1;
    map->markShownObject(CurrentTab_, shown ? PLANDATA.CurrentRecord : 0);
}

void Orvanel::listLineChosen(int tab, int line)
{
    // Only the list now filled maps its lines to records.
    if (line < 1 || list(tab)->currentRow() < 0 || tabOfListKind(listState_.ListKind) != tab)
        return;
    listLineClicked(*this, line);
    markShownOnMap();
}

void Orvanel::selectListLine(int tab, int line)
{
    QListWidget* l = list(tab);
    if (!l || line < 1 || line > l->count())
        return;
    l->setFocus();
    l->setCurrentRow(line - 1);
    l->scrollToItem(l->currentItem());
    listLineClicked(*this, line);
    markShownOnMap();
}

int Orvanel::selectedListLine(int tab) const
{
    QListWidget* l = list(tab);
    return l ? l->currentRow() + 1 : 0;
}

void Orvanel::setHourglass(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++hourglassDepth_;
    } else if (hourglassDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --hourglassDepth_;
    }
}

void Orvanel::reloadAfterHistoryChange()
{
    const LoadOutcome outcome = loadGameTablesInto(PLANDATA.GameDir, PLANDATA);
    if (!outcome.ok) {
        showRefusal(this, outcome.error);
        return;
    }
    showRaces();
    refreshAfterGameChange();
    if (Map* map = openStarMap())
        map->MovePict();
}

void Orvanel::textEncodingChosen(TextEncoding encoding)
{
    if (encoding != textEncoding()) {
        if (!setTextEncoding(encoding)) {
            showRefusal(this, QStringLiteral("The system cannot convert text of the %1 encoding.")
                                  .arg(textEncodingCaption(encoding)));
        } else {
            // The names in the tables were read through the encoding before:
            // read them again, and show everything through the new one.
            // Nothing is written.
            reloadAfterHistoryChange();
            emit textEncodingChanged(encoding);
        }
    }
    for (int i = 0; i < 2; ++i)
        encodingItems_[static_cast<size_t>(i)]->setChecked((i == 0) == (textEncoding() == TextEncoding::Latin1));
}

void Orvanel::refreshAfterGameChange()
{
    const int tab = CurrentTab_;
    TabEditor* e = editor(tab);
    // Only a list that is filled is filled again, and never where the filler
    // would ask for a race first.
    if (!e || tabOfListKind(listState_.ListKind) != tab || (isRaceFiltered(tab) && RaceFilter_ == 0))
        return;
    const qint32 shownRecord = PLANDATA.CurrentRecord;
    e->FillList();
    if (listState_.ListCount <= 0) {
        e->reloadShown(false);
        return;
    }
    const int line = lineOfRecord(listState_, shownRecord);
    if (line > 1)
        selectListLine(tab, line);
}

void Orvanel::raceMenuTriggered(int race, bool checkedNow)
{
    // The toolkit has already flipped the item's check mark. The Races menu
    // command decides the mark itself (a race may stay as it was when the
    // user says No), so the item is handed over as it stood before the click,
    // and raceMenuClicked sets the mark it wants.
    QAction* item = raceItems_[static_cast<size_t>(race)];
    {
        const QSignalBlocker quiet(item);
        item->setChecked(!checkedNow);
    }
    raceMenuClicked(*this, race, item);
}

void Orvanel::closeEvent(QCloseEvent* event)
{
    // The close box does what File, Exit does.
    event->accept();
    emit exitRequested();
}

} // namespace orvanel
