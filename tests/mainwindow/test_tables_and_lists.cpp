// The program's tables and lists after every operation that writes: the
// index tables equal what a fresh load of the files gives, and the list on
// screen is the list a fresh load would show. Also after "show it as it now
// is", when the host program changed a record meanwhile.

#include "data/History.h"
#include "data/PlanData.h"
#include "game/HullLists.h"
#include "mainwindow/Orvanel.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The race that the single-race rows filter by and whose Kill race menu item is triggered; rows
// named for all races pass 12 instead.
constexpr int Race = 3;

// Collects each item's text in row order, so two lists compare equal only when the same lines
// stand in the same order.
QStringList linesOf(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The tables equal a fresh load of the game's files.
void compareTablesWithFreshLoad(const QString& dir)
{
    // Loads into a separate PlanData so the global PLANDATA, which the window edited, is compared
    // against disk rather than replaced.
    PlanData fresh;
    QVERIFY(fresh.loadGame(dir).ok);
    QCOMPARE(PLANDATA.ShipCount, fresh.ShipCount);
    QCOMPARE(PLANDATA.MarkerCount, fresh.MarkerCount);
    // Planets are checked from 1 to 500; index 0 is not compared.
    for (size_t i = 1; i <= 500; ++i)
        QVERIFY2(PLANDATA.PlanetIndex[i] == fresh.PlanetIndex[i], qPrintable(QStringLiteral("PlanetIndex of planet %1").arg(i)));
    // The bound comes from the fresh load's ShipIndex, starting at slot 1.
    for (size_t i = 1; i < fresh.ShipIndex.size(); ++i)
        QVERIFY2(PLANDATA.ShipIndex[i] == fresh.ShipIndex[i], qPrintable(QStringLiteral("ShipIndex of slot %1").arg(i)));
    QVERIFY(PLANDATA.RaceActive == fresh.RaceActive);
    QVERIFY(PLANDATA.RaceHull == fresh.RaceHull);
}

// The list on screen equals the one the same tab shows after a fresh load.
void compareListWithFreshLoad(Orvanel& window, const QString& dir)
{
    // The shown lines and the selected line are captured before PLANDATA is reloaded and the
    // window refreshed, because the refresh rebuilds this same list object.
    QListWidget* list = window.list(window.currentTab());
    const QStringList shown = linesOf(list);
    const int line = window.selectedListLine(window.currentTab());
    QVERIFY(PLANDATA.loadGame(dir).ok);
    window.refreshAfterGameChange();
    QCOMPARE(linesOf(list), shown);
    QCOMPARE(window.selectedListLine(window.currentTab()), line);
}

// The first line of the list that `wanted` says yes to, from 1; 0 for none.
int lineWhere(QListWidget* list, const std::function<bool(const QString&)>& wanted)
{
    // Returns a 1-based line, the numbering that selectListLine and selectedListLine take; item(i)
    // is 0-based, hence i + 1.
    for (int i = 0; i < list->count(); ++i)
        if (wanted(list->item(i)->text()))
            return i + 1;
    return 0;
}

void typeInto(QWidget* window, const QString& box, const QString& text)
{
    auto* edit = control<QLineEdit>(window, box);
    QApplication::setActiveWindow(window);  // a message box may have taken it
    QTest::mouseClick(edit, Qt::LeftButton);  // entering the box marks the change
    // Selecting everything first makes the typed keys replace the box's content instead of adding
    // to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Undo and Restore must stay last: the final check in tablesAndListsFollowEveryWrite exempts every
// operation from Undo onward from having to change a file.
enum class Operation {
    BuildStarbase, ShipUpdate, KillRace, AddRace, FinalBattle, HullList, Undo, Restore,
};

} // namespace

class TestTablesAndLists : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, so the next row's GameHistory::start begins with no history left
    // over.
    void cleanup() { GameHistory::stop(); }
    void tablesAndListsFollowEveryWrite_data();
    void tablesAndListsFollowEveryWrite();
    void showItAsItNowIsMovesTheListLine_data();
    void showItAsItNowIsMovesTheListLine();
};

void TestTablesAndLists::tablesAndListsFollowEveryWrite_data()
{
    // The filter column is the race number passed to raceButtonClicked.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("filter");
    QTest::newRow("planet Update building a starbase") << int(Operation::BuildStarbase) << int(PlanetsTab) << Race;
    QTest::newRow("ship Update moving a ship") << int(Operation::ShipUpdate) << int(ShipsTab) << Race;
    QTest::newRow("Kill race, planets of all races") << int(Operation::KillRace) << int(PlanetsTab) << 12;
    QTest::newRow("Kill race, ships of all races") << int(Operation::KillRace) << int(ShipsTab) << 12;
    QTest::newRow("Add race") << int(Operation::AddRace) << int(PlanetsTab) << 12;
    QTest::newRow("Final Battle") << int(Operation::FinalBattle) << int(ShipsTab) << 12;
    QTest::newRow("hull list Update") << int(Operation::HullList) << int(PlanetsTab) << Race;
    QTest::newRow("undo of a Kill race") << int(Operation::Undo) << int(PlanetsTab) << 12;
    QTest::newRow("restore before a Kill race") << int(Operation::Restore) << int(PlanetsTab) << 12;
}

void TestTablesAndLists::tablesAndListsFollowEveryWrite()
{
    QFETCH(int, operation);
    QFETCH(int, tab);
    QFETCH(int, filter);
    GameFixture game;
    QTemporaryDir historyRoot;
    // PLANDATA is reset before the tables load so no earlier row's data carries over; the snapshot
    // taken below lets the end of the test tell whether any game file changed.
    resetPlanData();
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    GameHistory::start(game.dir(), historyRoot.path());
    const auto original = game.snapshot();

    Orvanel window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Mouse and key events below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.raceButtonClicked(filter);
    // The window starts on the planets tab, so only other tabs need switching.
    if (tab != PlanetsTab)
        control<QTabWidget>(&window, QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    QListWidget* list = window.list(tab);
    QVERIFY(list->count() > 0);

    auto killRace = [&] {
        // The answerer replies Ok to the message box the Kill race raises while it is in scope, so
        // the trigger does not wait on a modal box.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        window.findChild<QAction*>(arrayName(QStringLiteral("mnuRace"), Race))->trigger();
    };
    switch (Operation(operation)) {
    case Operation::BuildStarbase: {
        const int line = lineWhere(list, [](const QString& l) { return !l.endsWith(QStringLiteral("Starbase")); });
        QVERIFY(line > 0);
        window.selectListLine(PlanetsTab, line);
        control<QRadioButton>(&window, QStringLiteral("BaseOption"))->click();
        QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("PlanUpdate")), Qt::LeftButton);
        QVERIFY(list->item(line - 1)->text().endsWith(QStringLiteral("Starbase")));
        break;
    }
    case Operation::ShipUpdate:
        window.selectListLine(ShipsTab, 2);
        typeInto(&window, QStringLiteral("ShipText(3)"), QStringLiteral("1234"));
        QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("ShipUpdate")), Qt::LeftButton);
        QVERIFY(list->item(1)->text().contains(QStringLiteral(" 1234")));
        break;
    case Operation::KillRace:
        // Lines of the race's planets with a starbase, and of its ships.
        QVERIFY(lineWhere(list, [&](const QString& l) {
                    return l.contains(PLANDATA.RaceShortName[Race]) && (tab == ShipsTab || l.endsWith(QStringLiteral("Starbase")));
                }) > 0);
        killRace();
        QCOMPARE(lineWhere(list, [&](const QString& l) { return l.contains(PLANDATA.RaceShortName[Race]); }), 0);
        break;
    case Operation::AddRace: {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        window.findChild<QAction*>(QStringLiteral("mnuRace(8)"))->trigger();
        // Triggering race 8's menu item must leave that race active.
        QCOMPARE(PLANDATA.RaceActive[8], qint16(1));
        break;
    }
    case Operation::FinalBattle: {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        window.findChild<QAction*>(QStringLiteral("Menu_Final_Battle"))->trigger();
        // After Final Battle the first ship line must show " 2000 2000".
        QVERIFY(list->item(0)->text().contains(QStringLiteral(" 2000 2000")));
        break;
    }
    case Operation::HullList: {
        // The race's hull slots are copied, slots 1 and 2 swapped and slot 20 set to 77, then
        // written directly rather than through the window, so the comparisons below check that the
        // window follows a write it did not make.
        RaceHullSlots hulls = raceHullSlots(PLANDATA, Race);
        std::swap(hulls[1], hulls[2]);
        hulls[20] = 77;
        const WriteOutcome written = writeRaceHullList(PLANDATA, Race, hulls);
        QVERIFY2(written.written(), qPrintable(written.message));
        break;
    }
    case Operation::Undo: {
        killRace();
        QString message;
        // The last history entry is the Kill race just made; after undoing it and reloading the
        // window, every file must equal the original snapshot.
        QVERIFY2(GameHistory::current()->undo(GameHistory::current()->read().entries.last(), &message),
                 qPrintable(message));
        window.reloadAfterHistoryChange();
        QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
        break;
    }
    case Operation::Restore: {
        killRace();
        QString message;
        // Restoring the first backup listed must likewise bring every file back to the original
        // snapshot.
        QVERIFY2(GameHistory::current()->restoreBackup(GameHistory::current()->backups().first(), &message),
                 qPrintable(message));
        window.reloadAfterHistoryChange();
        QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
        break;
    }
    }
    // Each writing operation must change at least one file; Undo and Restore are exempt because
    // they end with the files as they started.
    QVERIFY(!changedFiles(original, game.snapshot()).isEmpty() || operation >= int(Operation::Undo));
    compareTablesWithFreshLoad(game.dir());
    compareListWithFreshLoad(window, game.dir());
}

void TestTablesAndLists::showItAsItNowIsMovesTheListLine_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("planet whose starbase the host changed") << int(PlanetsTab);
    QTest::newRow("ship the host moved") << int(ShipsTab);
    QTest::newRow("minefield the host moved") << int(MinesTab);
    QTest::newRow("marker the host renamed") << int(MarkersTab);
}

void TestTablesAndLists::showItAsItNowIsMovesTheListLine()
{
    QFETCH(int, tab);
    GameFixture game;
    QTemporaryDir historyRoot;
    resetPlanData();
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    GameHistory::start(game.dir(), historyRoot.path());

    Orvanel window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Race 12 lists all races, as in the all-races rows above.
    window.raceButtonClicked(12);
    control<QTabWidget>(&window, QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    QListWidget* list = window.list(tab);
    QVERIFY(list->count() > 2);
    window.selectListLine(tab, 2);
    const int n = PLANDATA.CurrentRecord;
    const QString before = list->item(1)->text();

    // The host program writes the record shown; then the user edits a box
    // and presses Update, and answers No: show it as it now is.
    QString box, update;
    switch (tab) {
    case PlanetsTab: {
        QByteArray b = game.bytes(HostFile::BData);
        // Writes a word at offset 2 of starbase record n: 0 when PlanetIndex[n][1] is nonzero,
        // otherwise 4, so the record on disk always differs from what the panel shows.
        putWord(b, int(StarbaseRecord::position(n) + 2), PLANDATA.PlanetIndex[static_cast<size_t>(n)][1] ? 0 : 4);
        game.setBytes(HostFile::BData, b);
        box = QStringLiteral("PlanText(5)");
        update = QStringLiteral("PlanUpdate");
        break;
    }
    case ShipsTab: {
        QByteArray s = game.bytes(HostFile::Ship);
        // Writes 2345 at offset 13 of ship record n.
        putWord(s, int(ShipRecord::position(n) + 13), 2345);
        game.setBytes(HostFile::Ship, s);
        box = QStringLiteral("ShipText(13)");
        update = QStringLiteral("ShipUpdate");
        break;
    }
    case MinesTab: {
        QByteArray m = game.bytes(HostFile::Mines);
        // Writes 2345 at offset 0 of minefield record n.
        putWord(m, int(MinefieldRecord::position(n)), 2345);
        game.setBytes(HostFile::Mines, m);
        box = QStringLiteral("MinesText(3)");
        update = QStringLiteral("MinesUpdate");
        break;
    }
    case MarkersTab: {
        QByteArray u = game.bytes(HostFile::Ufo);
        // The 20-character name replaces exactly 20 bytes at offset 2, so the file keeps its size.
        u.replace(MarkerRecord::position(n) + 2, 20, QByteArray("Renamed by the host "));
        game.setBytes(HostFile::Ufo, u);
        box = QStringLiteral("UfoText(0)");
        update = QStringLiteral("UfoUpdate");
        break;
    }
    }
    typeInto(&window, box, QStringLiteral("11"));
    // The answer is set up before the click, because the question box is modal and would otherwise
    // wait.
    answerNextMessageBox(QMessageBox::No);
    QTest::mouseClick(control<QPushButton>(&window, update), Qt::LeftButton);

    QCOMPARE(PLANDATA.CurrentRecord, n);
    QVERIFY(list->item(1)->text() != before);
    QCOMPARE(window.selectedListLine(tab), 2);
    compareTablesWithFreshLoad(game.dir());
    compareListWithFreshLoad(window, game.dir());
}

QTEST_MAIN(TestTablesAndLists)
#include "test_tables_and_lists.moc"
