// The main window's frame on the sample game: captions, race buttons, the
// Races menu, tabs and lists, the race filter, the list click, the menus.
#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "map/Map.h"
#include "mainwindow/Orvanel.h"
#include "shell/Widgets.h"
#include "shell/frmAbout.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Race buttons are indexed 1 to 11 for the races and 12 for All Races, which is how every test in
// this file addresses them.
QPushButton* raceButton(QWidget* w, int i)
{
    return control<QPushButton>(w, arrayName(QStringLiteral("cmdsRaceCheck"), i));
}

// Returns null when no action has that object name; frameOnTheSampleGame checks for that before it
// uses the item.
QAction* action(QWidget* w, const QString& name)
{
    return w->findChild<QAction*>(name);
}

// Each tab has its own list, indexed as the tabs are: 0 Planets, 1 Ships, 2 Storm, 3 UFO, 4 Mines.
QListWidget* listOf(QWidget* w, int tab)
{
    return control<QListWidget>(w, arrayName(QStringLiteral("List1"), tab));
}

// Clicks the middle of the tab's rectangle on the tab bar, so the tab changes through the mouse as
// a user's click would, not through a call that sets the index.
void clickTab(Orvanel& w, int tab)
{
    QTabBar* bar = control<QTabWidget>(&w, QStringLiteral("SSTab1"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

void clickLine(QListWidget* list, int line)
{
    const QRect r = list->visualItemRect(list->item(line - 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// One Update button per tab, in tab order, so UpdateNames[t] belongs in IndexPanel1(t).
const QString UpdateNames[5] = {QStringLiteral("PlanUpdate"), QStringLiteral("ShipUpdate"),
                                QStringLiteral("StormUpdate"), QStringLiteral("UfoUpdate"),
                                QStringLiteral("MinesUpdate")};

} // namespace

// Each test gets a freshly loaded sample game and a shown main window from init(); cleanup()
// destroys the window before the game fixture.
class TestOrvanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void frameOnTheSampleGame();
    void menusAndTheirItems_data();
    void menusAndTheirItems();
    void stormTabDisabledWithoutStormFiles();
    void raceButtonChoosesTheRaceAndFillsTheList();
    void raceFilteredTabsAskForARaceFirst_data();
    void raceFilteredTabsAskForARaceFirst();
    void tabChangeSetsEveryUpdateButtonUpright();
    void raceButtonOnTheMarkerTabLeavesItsList();
    void listClicksKeysAndSelectionsFromCode();
    void refreshAfterGameChangeKeepsThePlace();
    void menuCommands();
    void racesMenuLeavesTheMarkToTheCommand();
    void starMapAndMainWindowTogether();

private:
    std::unique_ptr<GameFixture> game_;
    std::unique_ptr<Orvanel> window_;
};

void TestOrvanel::init()
{
    // Clears the global tables first so nothing a previous test wrote to PLANDATA is still there
    // when the next game loads.
    resetPlanData();
    game_ = std::make_unique<GameFixture>();
    game_->loadIntoPlanData();
    // Fills PLANDATA.AboutText before the window exists; menuCommands compares the About box
    // against that text.
    BuildAboutText();
    window_ = std::make_unique<Orvanel>();
    window_->show();
    // Mouse clicks in the tests only reach the widgets once the window is actually on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestOrvanel::cleanup()
{
    window_.reset();
    game_.reset();
}

void TestOrvanel::frameOnTheSampleGame()
{
    Orvanel& w = *window_;
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvanel - Kestrane Host Editor"));
    // Races 1 to 11: only SampleGameFacts::InactiveRace has a disabled button and an unchecked
    // Races menu item; all the others are enabled and checked.
    for (int r = 1; r <= 11; ++r) {
        const auto ri = static_cast<size_t>(r);
        const bool active = r != SampleGameFacts::InactiveRace;
        // The table entries are compared trimmed, so padding in the race tables never shows in a
        // caption.
        QCOMPARE(raceButton(&w, r)->text(), PLANDATA.RaceAdjective[ri].trimmed());
        QCOMPARE(raceButton(&w, r)->isEnabled(), active);
        QAction* item = action(&w, arrayName(QStringLiteral("mnuRace"), r));
        QVERIFY(item);
        QCOMPARE(item->text(), PLANDATA.RaceShortName[ri].trimmed());
        QVERIFY(item->isCheckable());
        QCOMPARE(item->isChecked(), active);
    }
    QCOMPARE(raceButton(&w, 12)->text(), QStringLiteral("All Races"));
    QVERIFY(raceButton(&w, 12)->isEnabled());
    // No race is chosen at start, which is also why every list below is still empty.
    QCOMPARE(w.raceFilter(), 0);

    auto* tabs = control<QTabWidget>(&w, QStringLiteral("SSTab1"));
    const QStringList captions = {QStringLiteral("Planets"), QStringLiteral("Ships"), QStringLiteral("Storm"),
                                  QStringLiteral("UFO"), QStringLiteral("Mines")};
    QCOMPARE(tabs->count(), 5);
    for (int t = 0; t < 5; ++t) {
        QCOMPARE(tabs->tabText(t), captions[t]);
        QVERIFY(tabs->isTabEnabled(t));
        QListWidget* list = listOf(&w, t);
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(list->font().pointSizeF(), 8.25);
        QVERIFY(list->font().bold());
        // QFontInfo reports the font actually matched, so this holds even if another fixed-pitch
        // family stands in for Courier New.
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QWidget* panel = control<QWidget>(&w, arrayName(QStringLiteral("IndexPanel1"), t));
        QVERIFY(panel->findChild<QPushButton*>(UpdateNames[t]));
    }
    // Only the current tab's index panel is visible: panel 0 is shown and panel 1 is hidden.
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(control<QWidget>(&w, QStringLiteral("IndexPanel1(0)"))->isVisible());
    QVERIFY(!control<QWidget>(&w, QStringLiteral("IndexPanel1(1)"))->isVisible());
}

void TestOrvanel::menusAndTheirItems_data()
{
    QTest::addColumn<QString>("menu");
    // Each item is written as "objectName=caption", in menu order; an entry with an empty caption
    // stands for a separator.
    QTest::addColumn<QStringList>("items");   // "objectName=caption"; a separator has no caption
    QTest::newRow("File") << "&File"
                          << QStringList{"mnuLoadGame=&Load Game", "mnuUpdate=&Update", "mnuBlank=", "mnuExit=E&xit"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"mnuUndo=&Undo Last Write", "mnuFind=&Find"};
    QTest::newRow("Tools") << "&Tools"
                           << QStringList{"Menu_Map=View Map", "mnuBlank1=", "Menu_Final_Battle=Final Battle",
                                          "Menu_Hull_Edit=Edit TrueHull", "mnuCheck=Check Game...",
                                          "mnuCompare=Compare...", "mnuTimeline=Turn Timeline...",
                                          "mnuHistory=History...",
                                          "mnuTextEncoding=Text Encoding"};
    QTest::newRow("Options") << "&Options" << QStringList{"Menu_Add_Ship=Add Ship Option"};
    QStringList races;
    // The Races menu lists one item per race, 1 to 11, captioned with the trimmed short names from
    // the loaded game.
    for (int r = 1; r <= 11; ++r)
        races << arrayName(QStringLiteral("mnuRace"), r) + QLatin1Char('=') + PLANDATA.RaceShortName[static_cast<size_t>(r)].trimmed();
    QTest::newRow("Races") << "&Races" << races;
    QTest::newRow("Help") << "&Help" << QStringList{"mnuManual=&Manual", "mnuAbout=&About"};
}

void TestOrvanel::menusAndTheirItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QMenu* found = nullptr;
    // The menu is found by its bar caption, including the '&' of its mnemonic; if two captions
    // were equal, the last one would win.
    for (QAction* a : window_->menuBar()->actions())
        if (a->text() == menu)
            found = a->menu();
    QVERIFY2(found, qPrintable(menu));
    const QList<QAction*> actions = found->actions();
    QCOMPARE(actions.size(), items.size());
    for (qsizetype k = 0; k < items.size(); ++k) {
        // Splits at the first '=' only: the name is everything before it, and section(…, 1) gives
        // everything after it, so a caption could itself contain '='.
        const QString name = items[k].section(QLatin1Char('='), 0, 0);
        const QString caption = items[k].section(QLatin1Char('='), 1);
        QCOMPARE(actions[k]->objectName(), name);
        // A separator is expected exactly where the caption is empty.
        QCOMPARE(actions[k]->isSeparator(), caption.isEmpty());
        if (!caption.isEmpty())
            QCOMPARE(actions[k]->text(), caption);
    }
}

void TestOrvanel::stormTabDisabledWithoutStormFiles()
{
    // Set before this second window is built, so its Storm tab (2) is disabled while the UFO tab
    // (3) stays enabled.
    PLANDATA.StormFilesMissing = 1;
    Orvanel w;
    auto* tabs = control<QTabWidget>(&w, QStringLiteral("SSTab1"));
    QVERIFY(!tabs->isTabEnabled(2));
    QVERIFY(tabs->isTabEnabled(3));
}

void TestOrvanel::raceButtonChoosesTheRaceAndFillsTheList()
{
    Orvanel& w = *window_;
    QTest::mouseClick(raceButton(&w, 3), Qt::LeftButton);
    QCOMPARE(w.raceFilter(), 3);
    for (int k = 1; k <= 12; ++k)
        QCOMPARE(raceButton(&w, k)->palette().color(QPalette::Active, QPalette::ButtonText), QColor(k == 3 ? Qt::white : Qt::black));
    // The Planets tab is filled for race 3.
    const ListState& s = w.listState();
    // s is a reference into the window's list state, so the check at the end sees the list as
    // refilled after the All Races click.
    QCOMPARE(s.ListKind, 1);
    QVERIFY(s.ListCount > 0);
    QCOMPARE(listOf(&w, 0)->count(), s.ListCount);
    // Every listed planet belongs to race 3: column 0 of PlanetIndex holds the owner.
    for (int n = 1; n <= s.ListCount; ++n)
        QCOMPARE(PLANDATA.PlanetIndex[static_cast<size_t>(s.ListMap[static_cast<size_t>(n)])][0], qint16(3));
    QCOMPARE(PLANDATA.CurrentRecord, s.ListMap[1]);
    QCOMPARE(w.selectedListLine(0), 1);

    const int linesOfRace3 = s.ListCount;
    QTest::mouseClick(raceButton(&w, 12), Qt::LeftButton);
    QCOMPARE(w.raceFilter(), 12);
    QCOMPARE(raceButton(&w, 3)->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
    // All Races lists more lines than race 3 alone, so the same ListState was refilled in place.
    QVERIFY(s.ListCount > linesOfRace3);
}

void TestOrvanel::raceFilteredTabsAskForARaceFirst_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("asks");
    // Ships and Mines are filtered by race and, with no race chosen, answer a tab click with a
    // warning; UFO and Storm fill their lists without one.
    QTest::newRow("Ships") << 1 << true;
    QTest::newRow("Mines") << 4 << true;
    QTest::newRow("UFO") << 3 << false;
    QTest::newRow("Storm") << 2 << false;
}

void TestOrvanel::raceFilteredTabsAskForARaceFirst()
{
    QFETCH(int, tab);
    QFETCH(bool, asks);
    MessageBoxAnswerer boxes;
    clickTab(*window_, tab);
    QCOMPARE(window_->currentTab(), tab);
    if (asks) {
        // The warning can appear only after the event loop runs, so the count is polled.
        QTRY_COMPARE(boxes.seen().size(), 1);
        const SeenMessage& m = boxes.seen().first();
        QCOMPARE(m.title, QStringLiteral("Error"));
        QCOMPARE(m.text, QStringLiteral("Please select a race\n"));
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(listOf(window_.get(), tab)->count(), 0);
    } else {
        // Gives a box that should not appear time to show before checking that none did.
        QTest::qWait(30);
        QCOMPARE(boxes.seen().size(), 0);
        QVERIFY(listOf(window_.get(), tab)->count() > 0);
        QCOMPARE(window_->selectedListLine(tab), 1);
    }
}

void TestOrvanel::tabChangeSetsEveryUpdateButtonUpright()
{
    Orvanel& w = *window_;
    // Marks all five Update buttons, not just the Planets one, so the test shows that a tab change
    // clears every mark.
    for (const QString& name : UpdateNames)
        setPendingMark(w.findChild<QPushButton*>(name), true);
    clickTab(w, 3);
    for (const QString& name : UpdateNames)
        QVERIFY2(!hasPendingMark(w.findChild<QPushButton*>(name)), qPrintable(name));
    QVERIFY(control<QWidget>(&w, QStringLiteral("IndexPanel1(3)"))->isVisible());
    QVERIFY(!control<QWidget>(&w, QStringLiteral("IndexPanel1(0)"))->isVisible());
}

void TestOrvanel::raceButtonOnTheMarkerTabLeavesItsList()
{
    Orvanel& w = *window_;
    clickTab(w, 3);
    // ListKind 4 is the list on tab 3, and choosing a race leaves that list and its line count as
    // they are.
    QCOMPARE(w.listState().ListKind, 4);
    const int lines = listOf(&w, 3)->count();
    QTest::mouseClick(raceButton(&w, 5), Qt::LeftButton);
    QCOMPARE(w.raceFilter(), 5);
    QCOMPARE(w.currentTab(), 3);
    QCOMPARE(w.listState().ListKind, 4);
    QCOMPARE(listOf(&w, 3)->count(), lines);
    // Going back to Planets refills it for race 5, the race chosen while tab 3 was showing.
    clickTab(w, 0);
    QCOMPARE(w.listState().ListKind, 1);
    for (int n = 1; n <= w.listState().ListCount; ++n)
        QCOMPARE(PLANDATA.PlanetIndex[static_cast<size_t>(w.listState().ListMap[static_cast<size_t>(n)])][0], qint16(5));
}

void TestOrvanel::listClicksKeysAndSelectionsFromCode()
{
    Orvanel& w = *window_;
    clickTab(w, 3);
    QListWidget* list = listOf(&w, 3);
    QVERIFY(list->count() >= 3);
    ListState& s = w.listState();
    // Lines count from 1 through the line map, whatever numbers it holds.
    for (int n = 1; n <= s.ListCount; ++n)
        s.ListMap[static_cast<size_t>(n)] = 100 - n;

    // A click on the line already selected still shows its record; edits
    // pending there are dropped only when the host says so.
    QCOMPARE(list->currentRow(), 0);
    setPendingMark(w.findChild<QPushButton*>(QStringLiteral("UfoUpdate")), true);
    int asked = 0;
    // Counts 1 for the expected Marker question and 100 for any other box, so a total of 1 means
    // exactly that question and nothing else; the answer is Discard.
    setMessageHandler([&asked](const QString&, const QString& text, QMessageBox::Icon, QMessageBox::StandardButtons) {
        asked += text.startsWith(QStringLiteral("Save changes to Marker ")) ? 1 : 100;
        return QMessageBox::Discard;
    });
    clickLine(list, 1);
    // Clears the handler so later boxes are not answered by this lambda.
    setMessageHandler({});
    QCOMPARE(asked, 1);
    QCOMPARE(PLANDATA.CurrentRecord, 99);
    QVERIFY(!hasPendingMark(w.findChild<QPushButton*>(QStringLiteral("UfoUpdate"))));
    clickLine(list, 3);
    QCOMPARE(PLANDATA.CurrentRecord, 97);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(PLANDATA.CurrentRecord, 98);

    // A line chosen by the program acts as a click on it.
    w.selectListLine(3, 3);
    QCOMPARE(PLANDATA.CurrentRecord, 97);
    QCOMPARE(w.selectedListLine(3), 3);
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(list->hasFocus());
}

void TestOrvanel::refreshAfterGameChangeKeepsThePlace()
{
    Orvanel& w = *window_;
    MessageBoxAnswerer boxes;
    // No race chosen: nothing to refill, and no question about a race.
    w.refreshAfterGameChange();
    QTest::qWait(30);
    QCOMPARE(boxes.seen().size(), 0);
    QCOMPARE(listOf(&w, 0)->count(), 0);

    QTest::mouseClick(raceButton(&w, 12), Qt::LeftButton);
    QVERIFY(w.listState().ListCount >= 5);
    w.selectListLine(0, 5);
    const qint32 shown = PLANDATA.CurrentRecord;
    // Refreshing keeps the selected line and the record it shows, and no box appears.
    w.refreshAfterGameChange();
    QCOMPARE(w.selectedListLine(0), 5);
    QCOMPARE(PLANDATA.CurrentRecord, shown);
    QCOMPARE(boxes.seen().size(), 0);
}

void TestOrvanel::menuCommands()
{
    Orvanel& w = *window_;
    // Load Game and Exit are emitted as signals, each once per trigger; the window leaves the
    // handling to whoever listens.
    QSignalSpy load(&w, &Orvanel::loadGameRequested);
    QSignalSpy exit(&w, &Orvanel::exitRequested);
    action(&w, QStringLiteral("mnuLoadGame"))->trigger();
    QCOMPARE(load.count(), 1);
    action(&w, QStringLiteral("mnuExit"))->trigger();
    QCOMPARE(exit.count(), 1);

    QAction* addShip = action(&w, QStringLiteral("Menu_Add_Ship"));
    QVERIFY(addShip->isCheckable());
    QVERIFY(!addShip->isChecked());
    addShip->trigger();
    QVERIFY(addShip->isChecked());
    addShip->trigger();
    QVERIFY(!addShip->isChecked());

    QString caption, text;
    // The About box is modal, so its handler is set before the trigger; it reads the box and then
    // presses OK so that trigger() returns.
    onNextModal([&](QWidget* about) {
        caption = about->windowTitle();
        text = control<QLabel>(about, QStringLiteral("lblInfo"))->text();
        QTest::mouseClick(control<QPushButton>(about, QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    action(&w, QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(caption, QStringLiteral("Program Info"));
    QCOMPARE(text, PLANDATA.AboutText);
}

void TestOrvanel::racesMenuLeavesTheMarkToTheCommand()
{
    // The user says No to removing race 2: the mark stays, and no file changes.
    const auto before = game_->snapshot();
    QAction* item = action(window_.get(), QStringLiteral("mnuRace(2)"));
    QVERIFY(item->isChecked());
    // Every message box is answered No, so the removal is refused.
    MessageBoxAnswerer boxes(QMessageBox::No);
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(raceButton(window_.get(), 2)->isEnabled());
    // The snapshot comparison shows that no game file changed.
    QVERIFY(changedFiles(before, game_->snapshot()).isEmpty());
}

void TestOrvanel::starMapAndMainWindowTogether()
{
    Orvanel& w = *window_;
    raceButton(&w, 3)->click();
    clickLine(listOf(&w, PlanetsTab), 2);
    const qint32 shownPlanet = PLANDATA.CurrentRecord;
    action(&w, QStringLiteral("Menu_Map"))->trigger();
    Map* map = w.starMap();
    QVERIFY(map);
    auto* picture = control<MapPicture>(map, QStringLiteral("Picture1"));
    const PlanetPositions planets = readPlanetPositions(PLANDATA.GameDir, PLANDATA);
    auto planetPoint = [&](int n) {
        // Planet positions are stored from 0 while planet numbers start at 1, so planet n is
        // record n - 1.
        const PlanetPositionRecord& p = planets.records.at(static_cast<size_t>(n - 1));
        return std::optional<QPointF>(gameToMap(p.X, p.Y));
    };
    // The object the main window shows is ringed from the start, and the ring
    // follows the host's choices there: another line, another tab.
    QCOMPARE(picture->shownPoint(), planetPoint(shownPlanet));
    clickLine(listOf(&w, PlanetsTab), 4);
    QCOMPARE(picture->shownPoint(), planetPoint(w.listState().ListMap[4]));
    clickTab(w, MinesTab);
    MinefieldRecord mine;
    QVERIFY(readRecord(PLANDATA.GameDir, PLANDATA.CurrentRecord, mine).ok());
    QCOMPARE(picture->shownPoint(), std::optional<QPointF>(gameToMap(mine.X, mine.Y)));

    // A double click on a line of the map's info list shows that object in
    // the main window: All Races, its tab, its line; the ring moves to it.
    int ship = 1;
    // Looks for the first ship that has an owner and whose owner is not race 3; such a ship is not
    // in the race-3 list, so showing it has to switch to All Races.
    while (PLANDATA.ShipIndex[static_cast<size_t>(ship)][0] <= 0 || PLANDATA.ShipIndex[static_cast<size_t>(ship)][0] == 3)
        ++ship;
    const auto& s = PLANDATA.ShipIndex[static_cast<size_t>(ship)];
    const QPointF shipAt = gameToMap(s[2], s[3]);
    // Turns the ship's map position into a pixel on the picture, so the click lands on the ship
    // and the info list fills.
    const QPoint pixel = picture->transform().toPixel(shipAt).toPoint();
    QTest::mouseClick(picture, Qt::LeftButton, {}, pixel);
    auto* info = control<QListWidget>(map, QStringLiteral("List1"));
    const QList<QListWidgetItem*> found = info->findItems(shipInfoLine(ship, PLANDATA), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPoint at = info->visualItemRect(found.first()).center();
    // A single click selects the info line and the double click on the same point opens it in the
    // main window.
    QTest::mouseClick(info->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(info->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w.raceFilter(), 12);
    QCOMPARE(w.currentTab(), int(ShipsTab));
    QCOMPARE(control<QTabWidget>(&w, QStringLiteral("SSTab1"))->currentIndex(), int(ShipsTab));
    QCOMPARE(PLANDATA.CurrentRecord, ship);
    const int line = w.selectedListLine(ShipsTab);
    // The selected Ships line maps back to the ship that was double-clicked.
    QCOMPARE(w.listState().ListMap[static_cast<size_t>(line)], ship);
    QCOMPARE(picture->shownPoint(), std::optional<QPointF>(shipAt));

    // Every kind by number; a number no line lists changes nothing.
    QVERIFY(w.showObject(MarkersTab, 9));
    QCOMPARE(w.currentTab(), int(MarkersTab));
    QCOMPARE(PLANDATA.CurrentRecord, 9);
    QVERIFY(w.showObject(StormTab, 3));
    QCOMPARE(PLANDATA.CurrentRecord, 3);
    QVERIFY(w.showObject(PlanetsTab, 120));
    QCOMPARE(PLANDATA.CurrentRecord, 120);
    QCOMPARE(picture->shownPoint(), planetPoint(120));
    // Already on the list: it is not filled again, so a number no line lists
    // changes nothing.
    QVERIFY(!w.showObject(7, 1));
    // Planet 501 is on no line: showObject returns false and the current record stays 120.
    QVERIFY(!w.showObject(PlanetsTab, 501));
    QCOMPARE(PLANDATA.CurrentRecord, 120);
    QCOMPARE(w.selectedListLine(PlanetsTab), 120);
}

QTEST_MAIN(TestOrvanel)
#include "test_orvanel.moc"
