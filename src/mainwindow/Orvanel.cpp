#include "mainwindow/Orvanel.h"
#include "data/Text.h"

#include "checks/frmCheck.h"
#include "history/frmCompare.h"
#include "history/frmHistory.h"
#include "history/frmTimeline.h"

#include "data/Transaction.h"
#include "game/ListFilter.h"
#include "game/Ships.h"
#include "hulls/EditHull.h"
#include "map/Map.h"
#include "mainwindow/Editors.h"
#include "shell/FADE.h"
#include "shell/Widgets.h"
#include "shell/WindowPlace.h"
#include "shell/frmAbout.h"
#include "shell/frmHelp.h"

#include <QAction>
#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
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

void ObjectList::setEmptyHint(const QString& hint)
{
    if (hint == emptyHint_)
        return;
    emptyHint_ = hint;
    viewport()->update();
}

void ObjectList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() > 0 || emptyHint_.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                     emptyHint_);
}

LoadOutcome Orvanel::loadTables(const QString& gameDir)
{
    LoadOutcome outcome = PLANDATA.loadGame(gameDir);
    // A game that does not load leaves the data area as it was.
    if (outcome.ok) {
        BuildAboutText();
        FillNameTables();
    }
    return outcome;
}

Orvanel::Orvanel(QWidget* parent) : QMainWindow(parent), starMap_(this)
{
    setObjectName(QStringLiteral("Orvanel"));
    setWindowTitle(QStringLiteral("Orvanel - Kestrane Host Editor"));
    buildMenus();
    buildFrame();
    buildStatusBar();
    pressFocusedButtonsOnReturn();

    editors_[PlanetsTab] = makePlanetEditor(*this);
    editors_[ShipsTab] = makeShipEditor(*this);
    editors_[StormTab] = makeStormEditor(*this);
    editors_[MarkersTab] = makeMarkerEditor(*this);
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
    // The lists empty their lines as they go, after this window has stopped
    // being one: what they say then must no longer reach it.
    for (QListWidget* l : lists_)
        if (l)
            l->model()->disconnect(this);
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
    load->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(load, &QAction::triggered, this, [this] {
        if (settlePendingEdit())
            emit loadGameRequested();
    });
    QAction* update = file->addAction(QStringLiteral("&Update"));
    update->setObjectName(QStringLiteral("mnuUpdate"));
    update->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(update, &QAction::triggered, this, [this] {
        // The Update of the panel shown, as its button does it.
        if (TabEditor* e = editor(CurrentTab_); e && e->updateButton() && e->updateButton()->isEnabled())
            e->updateButton()->click();
    });
    recentGamesEnd_ = file->addSeparator();
    recentGamesEnd_->setObjectName(QStringLiteral("mnuBlank"));
    fileMenu_ = file;
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, [this] {
        if (settlePendingEdit())
            emit exitRequested();
    });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QAction* undo = edit->addAction(QStringLiteral("&Undo Last Write"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, &Orvanel::undoLastWrite);
    QAction* find = edit->addAction(QStringLiteral("&Find"));
    find->setObjectName(QStringLiteral("mnuFind"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, [this] {
        QLineEdit* box = filters_[static_cast<size_t>(CurrentTab_)];
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QAction* map = tools->addAction(QStringLiteral("View Map"));
    map->setObjectName(QStringLiteral("Menu_Map"));
    map->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(map, &QAction::triggered, this, &Orvanel::showStarMap);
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
    QAction* timeline = tools->addAction(QStringLiteral("Turn Timeline..."));
    timeline->setObjectName(QStringLiteral("mnuTimeline"));
    connect(timeline, &QAction::triggered, this, [this] { showTimelineWindow(this, PLANDATA.GameDir, [this] { reloadAfterHistoryChange(); }); });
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
    // F1 opens the manual; the version and credits stay under About.
    QAction* manual = help->addAction(QStringLiteral("&Manual"));
    manual->setObjectName(QStringLiteral("mnuManual"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this, [this] { showHelp(this); });
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { showAbout(this); });
}

void Orvanel::setRecentGames(const QStringList& games)
{
    for (QAction* item : std::as_const(recentGames_))
        delete item;
    recentGames_.clear();
    QAction* after = nullptr;
    for (int i = 0; i < games.size(); ++i) {
        const QString path = games.at(i);
        // "&1 /games/one": a path's own "&" is no shortcut marker.
        auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace(
                                     QLatin1Char('&'), QStringLiteral("&&"))),
                                 fileMenu_);
        item->setObjectName(arrayName(QStringLiteral("mnuRecent"), i + 1));
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            if (settlePendingEdit())
                emit recentGameChosen(path);
        });
        fileMenu_->insertAction(recentGamesEnd_, item);
        recentGames_ << item;
        after = item;
    }
    // The recent games stand apart from Load Game and Update.
    if (after) {
        QAction* line = new QAction(fileMenu_);
        line->setSeparator(true);
        line->setObjectName(QStringLiteral("mnuRecentBlank"));
        fileMenu_->insertAction(recentGames_.first(), line);
        recentGames_.prepend(line);
    }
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
    // Every tab in sight at every size: the window's least width holds the
    // whole tab bar rather than hiding a tab behind scroll arrows.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    const QString captions[5] = {QStringLiteral("Planets"), QStringLiteral("Ships"), QStringLiteral("Storm"),
                                 QStringLiteral("UFO"), QStringLiteral("Mines")};
    for (int t = 0; t < 5; ++t) {
        auto* page = new QWidget;
        page->installEventFilter(this);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        auto* filter = new QLineEdit(page);
        filter->setObjectName(arrayName(QStringLiteral("ListFilter"), t));
        filter->setPlaceholderText(QStringLiteral("Find: a name, a number or any text of the list"));
        filter->setToolTip(QStringLiteral("Lists only the lines holding this text (a number also finds that object); "
                                          "Escape clears it"));
        filter->setClearButtonEnabled(true);
        filter->installEventFilter(this);
        pageLayout->addWidget(filter);
        filters_[static_cast<size_t>(t)] = filter;
        connect(filter, &QLineEdit::textChanged, this, [this, t] { applyFilter(t); });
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
        // Lines a filler adds are found once it has mapped them to records.
        QAbstractItemModel* lines = list->model();
        connect(lines, &QAbstractItemModel::rowsInserted, this, [this, t] { filterSoon(t); });
        connect(lines, &QAbstractItemModel::rowsRemoved, this, [this, t] { filterSoon(t); });
        connect(lines, &QAbstractItemModel::modelReset, this, [this, t] { filterSoon(t); });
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

void Orvanel::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    listedCount_ = new QLabel(bar);
    listedCount_->setObjectName(QStringLiteral("StatusCount"));
    gameShown_ = new QLabel(QDir::toNativeSeparators(PLANDATA.GameDir), bar);
    gameShown_->setObjectName(QStringLiteral("StatusGame"));
    gameShown_->setToolTip(QStringLiteral("The game directory"));
    bar->addPermanentWidget(listedCount_);
    bar->addPermanentWidget(gameShown_);
    showListedCount();
    // Every write of the program, from any window, is reported here.
    QPointer<Orvanel> self(this);
    setWriteReporter([self](const QString& report) {
        if (self)
            self->showWriteReport(report);
    });
}

void Orvanel::showWriteReport(const QString& report)
{
    statusBar()->showMessage(report);
}

void Orvanel::showListedCount()
{
    const QListWidget* l = list(CurrentTab_);
    int shown = 0;
    for (int row = 0; row < l->count(); ++row)
        shown += l->isRowHidden(row) ? 0 : 1;
    const bool filtered = !filters_[static_cast<size_t>(CurrentTab_)]->text().trimmed().isEmpty();
    listedCount_->setText(listedCountText(CurrentTab_ + 1, shown, l->count(), filtered));
}

void Orvanel::filterSoon(int tab)
{
    auto& due = filterDue_[static_cast<size_t>(tab)];
    if (due)
        return;
    due = true;
    QTimer::singleShot(0, this, [this, tab] {
        if (filterDue_[static_cast<size_t>(tab)])
            applyFilter(tab);
    });
}

void Orvanel::applyFilter(int tab)
{
    filterDue_[static_cast<size_t>(tab)] = false;
    QListWidget* l = list(tab);
    const QString text = filters_[static_cast<size_t>(tab)]->text();
    // Only the list now filled has its lines mapped to records.
    const bool mapped = tabOfListKind(listState_.ListKind) == tab;
    for (int row = 0; row < l->count(); ++row) {
        const qint32 record = mapped ? listRecord(listState_, row + 1) : 0;
        const QString name = tab == ShipsTab ? shipFindName(PLANDATA, record) : QString();
        l->setRowHidden(row, !listLineMatches(text, l->item(row)->text(), record, name));
    }
    if (l->currentItem() && !l->isRowHidden(l->currentRow()))
        l->scrollToItem(l->currentItem());
    if (tab == CurrentTab_)
        showListedCount();
}

bool Orvanel::event(QEvent* event)
{
    // Passing over a menu must not wipe the report of the last write.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty())
        return true;
    return QMainWindow::event(event);
}

bool Orvanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && tabs_ && watched == tabs_->widget(CurrentTab_)
        && tabs_->currentIndex() != CurrentTab_) {
        // The tab is being left. The focus leaves the hidden list for the next
        // box, which is still on the panel shown and would mark it pending:
        // what the host had pending is what counts.
        TabEditor* e = editor(CurrentTab_);
        pendingAtSwitch_ = e && e->updateButton() && hasPendingMark(e->updateButton());
        return false;
    }
    const auto at = std::find(filters_.cbegin(), filters_.cend(), watched);
    if (at == filters_.cend() || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const int tab = static_cast<int>(at - filters_.cbegin());
    QLineEdit* box = *at;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        if (box->text().isEmpty())
            return false;
        box->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return chooses the first line found, as a click on it would.
        applyFilter(tab);
        if (const int line = firstShownLine(tab); line > 0) {
            list(tab)->setFocus();
            list(tab)->setCurrentRow(line - 1);
            listLineChosen(tab, line);
        }
        return true;
    }
    case Qt::Key_Down:
        list(tab)->setFocus();
        return true;
    default:
        return false;
    }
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
    showEmptyListHints();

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
    showEmptyListHints();
}

void Orvanel::showEmptyListHints()
{
    // Until a race is chosen a race-filtered list stays empty: say how to fill it.
    const char* nouns[] = {"planets", "ships", nullptr, nullptr, "minefields"};
    for (int tab = 0; tab < 5; ++tab) {
        auto* l = qobject_cast<ObjectList*>(lists_[static_cast<size_t>(tab)]);
        if (!l || !isRaceFiltered(tab))
            continue;
        l->setEmptyHint(RaceFilter_ == 0
                            ? QStringLiteral("Choose a race, or All Races, to list %1.").arg(QLatin1String(nouns[tab]))
                            : QString());
    }
}

void Orvanel::raceButtonClicked(int i)
{
    if (i < 1 || i > 12)
        return;
    // The lists filtered by race are filled again, and their panel with them.
    if (isRaceFiltered(CurrentTab_) && !settlePendingEdit())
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
    if (pendingAtSwitch_ && !*pendingAtSwitch_)
        if (TabEditor* e = editor(CurrentTab_); e && e->updateButton())
            setPendingMark(e->updateButton(), false);
    pendingAtSwitch_.reset();
    if (!settlePendingEdit()) {
        // Stay on the tab with the edits.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(CurrentTab_);
        return;
    }
    CurrentTab_ = tab;
    panelStack_->setCurrentIndex(tab);
    for (const auto& e : editors_)
        if (e && e->updateButton())
            setPendingMark(e->updateButton(), false);
    if (TabEditor* e = editor(tab))
        e->FillList();
    showListedCount();
    markShownOnMap();
}

// The star map names objects by the tabs' numbers.
static_assert(static_cast<int>(MapKind::Planet) == PlanetsTab && static_cast<int>(MapKind::Ship) == ShipsTab
              && static_cast<int>(MapKind::Storm) == StormTab && static_cast<int>(MapKind::Marker) == MarkersTab
              && static_cast<int>(MapKind::Minefield) == MinesTab);

bool Orvanel::showObject(int kind, int number)
{
    if (kind < 0 || kind > 4 || !tabs_->isTabEnabled(kind) || !settlePendingEdit())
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
    const int line = listLineOf(listState_, number);
    if (line < 1)
        return false;
    selectListLine(kind, line);
    raise();
    activateWindow();
    return true;
}

Map* Orvanel::showStarMap()
{
    Map* map = starMap_.show();
    connect(map, &Map::objectChosen, this, &Orvanel::showObject, Qt::UniqueConnection);
    markShownOnMap();
    return map;
}

Map* Orvanel::starMap() const
{
    return starMap_.open();
}

void Orvanel::retire()
{
    starMap_.close();
    hide();
    deleteLater();
}

void Orvanel::markShownOnMap()
{
    Map* map = starMap();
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
    const qint32 chosen = listRecord(listState_, line);
    const qint32 shown = PLANDATA.CurrentRecord;
    if (!settlePendingEdit()) {
        // The host stays where they were: the line of the record shown.
        list(tab)->setCurrentRow(listLineOf(listState_, shown) - 1);
        return;
    }
    // A Save may have filled the list again: the chosen record's line is found anew.
    const int now = listLineOf(listState_, chosen);
    if (now >= 1)
        selectListLine(tab, now);
}

bool Orvanel::settlePendingEdit()
{
    TabEditor* e = editor(CurrentTab_);
    QPushButton* update = e ? e->updateButton() : nullptr;
    if (!update || !hasPendingMark(update))
        return true;
    const QString object = e->shownTitle();
    if (object.isEmpty()) {
        // No record on the panel: there is nothing to lose.
        setPendingMark(update, false);
        return true;
    }
    switch (askSaveChanges(this, object)) {
    case QMessageBox::Save:
        return e->pressUpdate();
    case QMessageBox::Discard:
        setPendingMark(update, false);
        e->reloadShown(true);
        return true;
    default:
        return false;
    }
}

void Orvanel::undoLastWrite()
{
    TabEditor* e = editor(CurrentTab_);
    QPushButton* update = e ? e->updateButton() : nullptr;
    if (update && hasPendingMark(update) && !e->shownTitle().isEmpty()) {
        // Saving first would make the edits the last write: they can only be dropped.
        const auto answer = showMessage(this, QStringLiteral("Save Changes"),
                                        QStringLiteral("Undo the last write? The changes to %1 not yet written are "
                                                       "dropped.")
                                            .arg(e->shownTitle()),
                                        QMessageBox::Question, QMessageBox::Discard | QMessageBox::Cancel,
                                        QMessageBox::Cancel);
        if (answer != QMessageBox::Discard)
            return;
        setPendingMark(update, false);
    }
    QString message;
    if (undoNewestEntry([this] { reloadAfterHistoryChange(); }, &message))
        showWriteReport(message);
    else
        showMessage(this, QStringLiteral("History"), message, QMessageBox::Warning);
}

void Orvanel::selectFirstListLine(int tab)
{
    applyFilter(tab);
    selectListLine(tab, qMax(1, firstShownLine(tab)));
}

int Orvanel::firstShownLine(int tab) const
{
    const QListWidget* l = list(tab);
    for (int row = 0; row < l->count(); ++row)
        if (!l->isRowHidden(row))
            return row + 1;
    return 0;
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
    const LoadOutcome outcome = PLANDATA.loadGame(PLANDATA.GameDir);
    if (!outcome.ok) {
        showRefusal(this, outcome.error);
        return;
    }
    showRaces();
    refreshAfterGameChange();
    if (Map* map = starMap())
        map->MovePict();
}

void Orvanel::textEncodingChosen(TextEncoding encoding)
{
    if (encoding != textEncoding() && settlePendingEdit()) {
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
    const int line = listLineOf(listState_, shownRecord);
    if (line >= 1 && line != selectedListLine(tab))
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
    if (!settlePendingEdit()) {
        event->ignore();
        return;
    }
    event->accept();
    emit exitRequested();
}

} // namespace orvanel
