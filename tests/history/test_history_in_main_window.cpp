// History in the main window: an Update and a kill race are journaled, and
// their undo from Tools, History... puts the files, the tables, the race
// buttons and the list on screen back.

#include "data/History.h"
#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "mainwindow/Orvanel.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

class TestHistoryInMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Stops the history started in the test so it does not outlive the fixture's game directory.
    void cleanup() { GameHistory::stop(); }
    void undoFromTheToolsMenu();
};

namespace {

// Opens Tools, History..., undoes its newest entry and closes the window.
void undoNewest(Orvanel& window)
{
    // Set only inside the modal callback, so checking it after trigger proves the History window
    // opened as a modal and its Undo was clicked.
    bool undone = false;
    onNextModal([&](QWidget* modal) {
        auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("HistoryList"));
        list->setCurrentItem(list->topLevelItem(0));
        // Queued before the click so the Undo confirmation is answered rather than left waiting.
        answerNextMessageBox();
        modal->findChild<QPushButton*>(QStringLiteral("HistoryUndo"))->click();
        undone = true;
        // Accepting the dialog ends the modal, which lets trigger return.
        static_cast<QDialog*>(modal)->accept();
    });
    window.findChild<QAction*>(QStringLiteral("mnuHistory"))->trigger();
    QVERIFY(undone);
}

} // namespace

void TestHistoryInMainWindow::undoFromTheToolsMenu()
{
    GameFixture game;
    QTemporaryDir root;
    resetPlanData();
    // The tables are loaded before history starts and before the window is built, so the window
    // shows the sample game and the journal sees only later writes.
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    GameHistory::start(game.dir(), root.path());
    const auto original = game.snapshot();

    Orvanel window;
    window.show();
    // The window must be active for the mouse clicks and typed keys below to reach its controls.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Choosing race 3 makes the window show one of its planets; CurrentRecord is that planet's
    // number.
    window.raceButtonClicked(3);
    const int planet = PLANDATA.CurrentRecord;
    QVERIFY(planet > 0);

    // An Update of the planet shown.
    auto* mines = control<QLineEdit>(&window, QStringLiteral("PlanText(5)"));
    // Box 5 holds the planet's Mines; select-all and typing replace it with 77 before Update
    // writes.
    QTest::mouseClick(mines, Qt::LeftButton);
    mines->selectAll();
    QTest::keyClicks(mines, QStringLiteral("77"));
    QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("PlanUpdate")), Qt::LeftButton);
    QVERIFY(!changedFiles(original, game.snapshot()).isEmpty());
    QCOMPARE(GameHistory::current()->read().entries.last().action.left(7), QStringLiteral("Planet "));

    undoNewest(window);
    QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
    // After the undo the box shows the Mines decoded from the original PDATA bytes: the 85-byte
    // record at the planet's position.
    QCOMPARE(mines->text(), QString::number(PlanetRecord::decode(original.at(HostFile::PData)
                                                                     .mid(PlanetRecord::position(planet), 85)).Mines));

    // A kill race, undone: the race plays again, with its planets.
    const int ownedBefore = window.findChild<QListWidget*>(QStringLiteral("List1(0)"))->count();
    {
        // Answers the kill-race confirmation with Ok for as long as this scope lasts.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        window.findChild<QAction*>(QStringLiteral("mnuRace(3)"))->trigger();
    }
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("cmdsRaceCheck(3)"))->isEnabled());
    undoNewest(window);
    QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
    // The undo puts back RaceActive, the enabled race button, the checked menu item and the
    // owned-planet list count.
    QCOMPARE(PLANDATA.RaceActive[3], qint16(1));
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("cmdsRaceCheck(3)"))->isEnabled());
    QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuRace(3)"))->isChecked());
    QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("List1(0)"))->count(), ownedBefore);
}

QTEST_MAIN(TestHistoryInMainWindow)
#include "test_history_in_main_window.moc"
