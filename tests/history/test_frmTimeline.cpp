// The Turn Timeline window over a loaded game: its snapshots listed, a
// restore asked about (the changes first, then the question with Cancel
// as its default) and written, Cancel writing nothing, a snapshot taken by
// hand and the report saved.

#include "history/frmTimeline.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

class TestTimeline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { resetPlanData(); }
    void cleanup()
    {
        setWholeMessageHandler({});
        GameHistory::stop();
    }

    void listRestoreAndReport();
};

void TestTimeline::listRestoreAndReport()
{
    GameFixture game;
    game.loadIntoPlanData();
    SnapshotStore store(game.dir());
    QCOMPARE(store.takeIfChangedByOthers().number, 1);
    const auto turn1 = game.snapshot();
    patch<PlanetRecord>(game, 6, [](PlanetRecord& p) { p.Mines = 321; });
    QCOMPARE(store.takeIfChangedByOthers().number, 2);
    const auto turn2 = game.snapshot();

    int reloads = 0;
    frmTimeline w(nullptr, game.dir(), [&reloads] { ++reloads; });
    auto* list = control<QTreeWidget>(&w, "TimelineList");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("first-seen"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("host-run"));
    QCOMPARE(list->topLevelItem(1)->text(5), QStringLiteral("PDATA.HST"));

    // The list of changes, then the question; Cancel there writes nothing.
    QList<Message> asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    setWholeMessageHandler([&](const Message& m) {
        asked << m;
        return asked.size() == 1 ? QMessageBox::Ok : answer;
    });
    list->topLevelItem(0)->setSelected(true);
    w.restore();
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[0].details.contains(QStringLiteral("Mines: 321 -> ")), qPrintable(asked[0].details));
    QCOMPARE(asked[1].defaultButton, QMessageBox::Cancel);
    QVERIFY(game.snapshot() == turn2);
    QCOMPARE(reloads, 0);

    asked.clear();
    answer = QMessageBox::Yes;
    w.restore();
    QVERIFY(game.snapshot() == turn1);
    QCOMPARE(reloads, 1);
    // Nothing new by the restore but its snapshot of the game before it,
    // which equals the newest: none new.
    QCOMPARE(list->topLevelItemCount(), 2);

    list->clearSelection();
    w.takeSnapshot();
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("by-hand"));

    QTemporaryDir out;
    list->topLevelItem(0)->setSelected(true);
    QVERIFY(w.saveReport(out.filePath(QStringLiteral("report.md"))));
    QFile report(out.filePath(QStringLiteral("report.md")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY2(text.startsWith("# The host's edits since snapshot 1") && text.contains("Snapshot 1 restored"), text.constData());
}

QTEST_MAIN(TestTimeline)
#include "test_frmTimeline.moc"
