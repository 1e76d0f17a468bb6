// Check Game: problems planted in a sample game are listed, Fix and Fix All
// write exactly their fixes as one History entry each (which undoes), a
// finding whose record changed since the check is not written over, and a
// double click shows the object in the main window.

#include "checks/frmCheck.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "mainwindow/Orvanel.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Two owned ships of the sample: the first gets more fuel than its hull's
// tank holds, the second a position record elsewhere than the ship.
struct Planted {
    int fuelShip = 0;
    qint16 tank = 0;
    int positionShip = 0;
};

Planted plant(const GameFixture& g)
{
    Planted p;
    const QByteArray ships = g.bytes(HostFile::Ship);
    const QByteArray hulls = g.bytes(HostFile::HullSpec);
    for (int n = 1; n <= 500 && !p.positionShip; ++n) {
        const ShipRecord s = ShipRecord::decode(ships.mid(ShipRecord::position(n), ShipRecord::Size));
        if (s.Owner < 1 || s.Hull < 1 || s.Hull > 100)
            continue;
        if (!p.fuelShip) {
            p.fuelShip = n;
            p.tank = HullRecord::decode(hulls.mid(HullRecord::position(s.Hull), HullRecord::Size)).FuelTank;
        } else {
            p.positionShip = n;
        }
    }
    const qint16 tank = p.tank;
    patch<ShipRecord>(g, p.fuelShip, [tank](ShipRecord& s) { s.Neutronium = static_cast<qint16>(tank + 7); });
    patch<ShipXYRecord>(g, p.positionShip, [](ShipXYRecord& xy) { xy.X = static_cast<qint16>(xy.X + 1); });
    return p;
}

int rowOf(QTableWidget* list, const QString& code, int ship)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 1)->text() == code && list->item(r, 2)->text().startsWith(QStringLiteral("Ship %1").arg(ship)))
            return r;
    return -1;
}

QStringList codes(QTableWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->item(r, 1)->text();
    return out;
}

} // namespace

class TestCheckGame : public QObject {
    Q_OBJECT
private slots:
    void init() { resetPlanData(); }
    void cleanup() { GameHistory::stop(); }

    void plantedProblemsFixedAndUndone();
    void recordChangedSinceTheCheckIsNotWrittenOver();
    void doubleClickShowsTheObjectInTheMainWindow();
    void severityMeaningSortAndFilter();
};

void TestCheckGame::plantedProblemsFixedAndUndone()
{
    GameFixture game;
    const Planted p = plant(game);
    game.loadIntoPlanData();
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());

    int changes = 0;
    frmCheck w(nullptr, {}, [&changes] { ++changes; });
    w.show();
    auto* list = control<QTableWidget>(&w, "CheckList");
    auto* fix = control<QPushButton>(&w, "CheckFix");
    auto* fixAll = control<QPushButton>(&w, "CheckFixAll");
    QCOMPARE(list->columnCount(), 6);
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Code"));
    // The sample's own two findings (marker 9, a starbase building from an
    // empty slot) and the planted ones.
    const int fuelRow = rowOf(list, QStringLiteral("ship-fuel-over-tank"), p.fuelShip);
    QVERIFY(fuelRow >= 0);
    QVERIFY(rowOf(list, QStringLiteral("ship-position-mismatch"), p.positionShip) >= 0);
    QVERIFY(codes(list).contains(QStringLiteral("marker-without-record")));
    QVERIFY2(list->item(fuelRow, 3)->text().contains(QStringLiteral("fuel tank")), qPrintable(list->item(fuelRow, 3)->text()));
    const int listed = list->rowCount();
    QVERIFY(!fix->isEnabled());
    QVERIFY(fixAll->isEnabled());

    // Fix on the chosen finding writes its fix and nothing else.
    const auto original = game.snapshot();
    list->selectRow(fuelRow);
    QVERIFY(fix->isEnabled());
    QTest::mouseClick(fix, Qt::LeftButton);
    const auto afterFix = game.snapshot();
    QCOMPARE(fieldChangeLines(original, afterFix),
             QStringList{QStringLiteral("Ship %1: Neutronium: %2 -> %3").arg(p.fuelShip).arg(p.tank + 7).arg(p.tank)});
    QCOMPARE(changes, 1);
    QCOMPARE(list->rowCount(), listed - 1);
    QCOMPARE(rowOf(list, QStringLiteral("ship-fuel-over-tank"), p.fuelShip), -1);
    QVERIFY2(control<QLabel>(&w, "CheckStatus")->text().startsWith(QStringLiteral("1 problem fixed")),
             qPrintable(control<QLabel>(&w, "CheckStatus")->text()));

    // Fix All: the remaining fixable one; what has no fix stays listed.
    QTest::mouseClick(fixAll, Qt::LeftButton);
    QCOMPARE(fieldChangeLines(afterFix, game.snapshot()),
             QStringList{QStringLiteral("Ship position %1: X: %2 -> %3")
                             .arg(p.positionShip)
                             .arg(PLANDATA.ShipIndex[p.positionShip][2] + 1)
                             .arg(PLANDATA.ShipIndex[p.positionShip][2])});
    QCOMPARE(list->rowCount(), listed - 2);
    QVERIFY(!fixAll->isEnabled());

    // Each click is one History entry; undoing both brings every byte back.
    const JournalReading journal = GameHistory::current()->read();
    QCOMPARE(journal.entries.size(), 2);
    QCOMPARE(journal.entries[0].action, QStringLiteral("Check fixes: 1 problem fixed"));
    QString message;
    QVERIFY2(GameHistory::current()->undo(journal.entries[1], &message), qPrintable(message));
    QVERIFY2(GameHistory::current()->undo(journal.entries[0], &message), qPrintable(message));
    QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
    QTest::mouseClick(control<QPushButton>(&w, "CheckAgain"), Qt::LeftButton);
    QCOMPARE(list->rowCount(), listed);
}

void TestCheckGame::recordChangedSinceTheCheckIsNotWrittenOver()
{
    GameFixture game;
    const Planted p = plant(game);
    game.loadIntoPlanData();
    frmCheck w(nullptr, {}, {});
    w.show();
    auto* list = control<QTableWidget>(&w, "CheckList");
    const int row = rowOf(list, QStringLiteral("ship-fuel-over-tank"), p.fuelShip);
    QVERIFY(row >= 0);

    // The host program changes the ship after the check.
    patch<ShipRecord>(game, p.fuelShip, [](ShipRecord& s) { s.Warp = static_cast<qint16>(s.Warp == 5 ? 6 : 5); });
    const auto before = game.snapshot();
    list->selectRow(row);
    auto seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(&w, "CheckFix"), Qt::LeftButton);
    QVERIFY(seen->shown);
    QCOMPARE(seen->icon, QMessageBox::Warning);
    QVERIFY2(seen->text.contains(QStringLiteral("SHIP.HST")), qPrintable(seen->text));
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
    // Checked again: the finding is still there, from the game as it now is.
    QVERIFY(rowOf(list, QStringLiteral("ship-fuel-over-tank"), p.fuelShip) >= 0);
}

void TestCheckGame::doubleClickShowsTheObjectInTheMainWindow()
{
    GameFixture game;
    const Planted p = plant(game);
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    Orvanel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.raceButtonClicked(3);

    window.findChild<QAction*>(QStringLiteral("mnuCheck"))->trigger();
    auto* check = window.findChild<frmCheck*>(QStringLiteral("frmCheck"));
    QVERIFY(check && check->isVisible());
    auto* list = control<QTableWidget>(check, "CheckList");
    const int row = rowOf(list, QStringLiteral("ship-position-mismatch"), p.positionShip);
    QVERIFY(row >= 0);
    const QModelIndex cell = list->model()->index(row, 1);
    list->scrollTo(cell);
    const QPoint at = list->visualRect(cell).center();
    // A double click as the toolkit reports it: a press, a release, then a
    // double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    // All Races, the Ships tab, the ship's line selected and shown.
    QCOMPARE(window.raceFilter(), 12);
    QCOMPARE(control<QTabWidget>(&window, "SSTab1")->currentIndex(), int(ShipsTab));
    QCOMPARE(PLANDATA.CurrentRecord, p.positionShip);
    auto* ships = control<QListWidget>(&window, "List1(1)");
    QCOMPARE(window.listState().ListMap[static_cast<size_t>(ships->currentRow() + 1)], p.positionShip);

    // The same for a planet, and a second Check Game brings the same window back.
    QVERIFY(window.showObject(PlanetsTab, 42));
    QCOMPARE(control<QTabWidget>(&window, "SSTab1")->currentIndex(), int(PlanetsTab));
    QCOMPARE(PLANDATA.CurrentRecord, 42);
    window.findChild<QAction*>(QStringLiteral("mnuCheck"))->trigger();
    QCOMPARE(window.findChildren<frmCheck*>().size(), 1);
    check->close();
}

// Each line shows its severity (icon and word) and meaning; the list sorts
// by severity (the default), object or code, and shows one severity or all.
void TestCheckGame::severityMeaningSortAndFilter()
{
    GameFixture game;
    const Planted p = plant(game);  // two warnings beside the sample's error and warning
    game.loadIntoPlanData();
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    frmCheck w(nullptr, {}, {});
    auto* list = control<QTableWidget>(&w, "CheckList");
    auto* sort = control<QComboBox>(&w, "CheckSort");
    auto* filter = control<QComboBox>(&w, "CheckSeverityFilter");
    const QStringList headers{"Severity", "Code", "Object", "Problem", "Meaning", "Fix"};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(list->horizontalHeaderItem(c)->text(), headers[c]);
    auto column = [list](int c) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->item(r, c)->text();
        return out;
    };
    QCOMPARE(column(0), (QStringList{"error", "warning", "warning", "warning"}));
    QCOMPARE(column(1).first(), QStringLiteral("build-slot-empty"));
    for (int r = 0; r < list->rowCount(); ++r) {
        QVERIFY(!list->item(r, 0)->icon().isNull());
        QCOMPARE(list->item(r, 4)->text(), checkMeaning(list->item(r, 1)->text()));
    }

    sort->setCurrentIndex(sort->findText(QStringLiteral("Code")));
    QStringList byCode = column(1);
    QVERIFY(std::is_sorted(byCode.begin(), byCode.end()));
    sort->setCurrentIndex(sort->findText(QStringLiteral("Object")));
    QCOMPARE(column(2).first().section(QLatin1Char(' '), 0, 0), QStringLiteral("Marker"));

    filter->setCurrentIndex(filter->findText(QStringLiteral("warning")));
    QCOMPARE(column(0), (QStringList{"warning", "warning", "warning"}));
    filter->setCurrentIndex(filter->findText(QStringLiteral("note")));
    QCOMPARE(list->rowCount(), 0);
    // A line chosen under a filter is the finding it shows: Fix writes its fix.
    filter->setCurrentIndex(filter->findText(QStringLiteral("warning")));
    sort->setCurrentIndex(sort->findText(QStringLiteral("Severity")));
    const int row = rowOf(list, QStringLiteral("ship-fuel-over-tank"), p.fuelShip);
    QVERIFY(row >= 0);
    list->selectRow(row);
    const auto before = game.snapshot();
    QTest::mouseClick(control<QPushButton>(&w, "CheckFix"), Qt::LeftButton);
    QCOMPARE(fieldChangeLines(before, game.snapshot()),
             QStringList{QStringLiteral("Ship %1: Neutronium: %2 -> %3").arg(p.fuelShip).arg(p.tank + 7).arg(p.tank)});
}

QTEST_MAIN(TestCheckGame)
#include "test_frmCheck.moc"
