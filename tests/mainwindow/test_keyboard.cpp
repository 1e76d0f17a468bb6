// Keyboard use of the main window: the Tab key moves through each detail
// panel's boxes in screen order (top to bottom and left to right within a
// frame, frame after frame as they stand), and every menu has its mnemonic.

#include "data/PlanData.h"
#include "mainwindow/Orvanel.h"
#include "support/GameFixture.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QtTest>

using namespace orvanel;
using orvanel::test::GameFixture;

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void tabMovesInScreenOrder_data();
    void tabMovesInScreenOrder();
    void everyMenuHasAMnemonic();
};

namespace {

// The visible text boxes of a panel in the order the Tab key visits them.
QList<QLineEdit*> tabChain(QWidget* panel)
{
    QList<QLineEdit*> chain;
    QWidget* start = panel->nextInFocusChain();
    QWidget* w = start;
    for (int i = 0; i < 1000; ++i) {
        if (auto* box = qobject_cast<QLineEdit*>(w); box && panel->isAncestorOf(box) && box->isVisible()
            && (box->focusPolicy() & Qt::TabFocus) && !chain.contains(box))
            chain << box;
        w = w->nextInFocusChain();
        if (w == start)
            break;
    }
    return chain;
}

} // namespace

void TestKeyboard::tabMovesInScreenOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Planets") << 0;
    QTest::newRow("Ships") << 1;
    QTest::newRow("Storm") << 2;
    QTest::newRow("UFO") << 3;
    QTest::newRow("Mines") << 4;
}

void TestKeyboard::tabMovesInScreenOrder()
{
    QFETCH(int, tab);
    GameFixture game;
    resetPlanData();
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    Orvanel window;
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.raceButtonClicked(12);
    window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    QApplication::processEvents();

    const QList<QLineEdit*> chain = tabChain(window.indexPanel(tab));
    QVERIFY(chain.size() >= 3);
    // Within one frame each next box stands below the one before, on the
    // same row to its right, or atop a column to its right; a new frame
    // stands to the right or below.
    for (int i = 1; i < chain.size(); ++i) {
        const QPoint a = chain[i - 1]->mapTo(&window, QPoint(0, 0));
        const QPoint b = chain[i]->mapTo(&window, QPoint(0, 0));
        const bool sameRow = qAbs(a.y() - b.y()) < chain[i]->height() / 2;
        const bool inOrder = sameRow ? b.x() > a.x()
                                     : (chain[i]->parentWidget() == chain[i - 1]->parentWidget()
                                            ? b.y() > a.y() || b.x() >= a.x() + chain[i - 1]->width()
                                            : b.x() > a.x() || b.y() > a.y());
        QVERIFY2(inOrder, qPrintable(QStringLiteral("%1 -> %2").arg(chain[i - 1]->objectName(), chain[i]->objectName())));
    }
}

void TestKeyboard::everyMenuHasAMnemonic()
{
    GameFixture game;
    resetPlanData();
    QVERIFY(Orvanel::loadTables(game.dir()).ok);
    Orvanel window;
    for (QAction* menu : window.menuBar()->actions())
        QVERIFY2(menu->text().contains(QLatin1Char('&')), qPrintable(menu->text()));
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
