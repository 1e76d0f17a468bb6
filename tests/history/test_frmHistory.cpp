// The History window: entries newest first with their changed fields, Undo
// and Restore Backup driven as a user would.

#include "data/History.h"
#include "data/Records.h"
#include "data/Transaction.h"
#include "history/frmHistory.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

class TestFrmHistory : public QObject {
    Q_OBJECT
private slots:
    // Stopping the shared history after each test keeps one test's journal, started over its own
    // temporary root, from reaching the next test's writes.
    void cleanup() { GameHistory::stop(); }
    void listsNewestFirstAndUndoes();
    void restoresABackupAfterConfirmation();
    void pagesThroughALongHistory();
};

// Two committed Transactions make two journal entries, shown newest first with a child per record
// and a grandchild per changed field as "old -> new"; undoing both, older first, must leave every
// file as it was before the writes.
void TestFrmHistory::listsNewestFirstAndUndoes()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    const auto original = game.snapshot();
    QString error;
    // Each minefield gets its own Transaction, so each commit is a separate entry with its own
    // action text.
    for (int n : {4, 5}) {
        Transaction update(game.dir(), QStringLiteral("Minefield %1 updated").arg(n));
        MinefieldRecord m;
        readRecord(game.dir(), n, m);
        m.Units = 4242;
        update.addRecord(n, m, m.raw);
        QVERIFY(update.commit().written());
    }
    int changed = 0;
    // The callback counts the times the window reports the game changed; each Undo that writes
    // should bump it by exactly one.
    frmHistory window(nullptr, [&] { ++changed; });
    window.show();
    auto* list = control<QTreeWidget>(&window, QStringLiteral("HistoryList"));
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Minefield 5 updated"));
    QTreeWidgetItem* record = list->topLevelItem(0)->child(0);
    QCOMPARE(record->text(1), QStringLiteral("Minefield 5 (MINES.HST)"));
    QVERIFY(record->child(0)->text(1).startsWith(QStringLiteral("Mines: ")));
    QVERIFY(record->child(0)->text(1).endsWith(QStringLiteral(" -> 4242")));

    // Undo the older entry first, then the newer.
    list->setCurrentItem(list->topLevelItem(1));
    // Queued before the click, this answers the Undo confirmation; seen->shown proves the question
    // was asked at all.
    auto seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("HistoryUndo")), Qt::LeftButton);
    QVERIFY(seen->shown);
    QCOMPARE(changed, 1);
    // An Undo is journaled too: three entries now, with "Undo: Minefield 4 updated" at row 0, so
    // row 1 is "Minefield 5 updated" and the second Undo targets the newer original write.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Undo: Minefield 4 updated"));
    list->setCurrentItem(list->topLevelItem(1));
    seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("HistoryUndo")), Qt::LeftButton);
    QCOMPARE(changed, 2);
    // With both writes undone, comparing against the snapshot from before them finds no changed
    // file.
    QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
}

// The single writeRecord after start leaves exactly one backup to choose; Restore asks first,
// writes nothing on No and puts every file back on Yes.
void TestFrmHistory::restoresABackupAfterConfirmation()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    const auto original = game.snapshot();
    QString error;
    IonStormRecord s;
    readRecord(game.dir(), 3, s);
    s.Voltage = 1;
    QVERIFY(writeRecord(game.dir(), 3, s, &error));
    int changed = 0;
    frmHistory window(nullptr, [&] { ++changed; });
    window.show();
    auto* backups = control<QComboBox>(&window, QStringLiteral("HistoryBackups"));
    QCOMPARE(backups->count(), 1);

    // No: nothing written.
    auto question = answerNextMessageBox(QMessageBox::No);
    QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("HistoryRestore")), Qt::LeftButton);
    // The question names the backup shown in the combo box; answered No, the callback is not
    // called and the storm change stays on disk.
    QVERIFY(question->text.contains(backups->currentText()));
    QCOMPARE(changed, 0);
    QVERIFY(!changedFiles(original, game.snapshot()).isEmpty());

    MessageBoxAnswerer yes(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(&window, QStringLiteral("HistoryRestore")), Qt::LeftButton);
    QCOMPARE(changed, 1);
    QVERIFY(changedFiles(original, game.snapshot()).isEmpty());
}

// 450 writes make 450 entries; the window lists 200 at a time, each More adds the next page, and
// More is disabled once the last 50 are shown.
void TestFrmHistory::pagesThroughALongHistory()
{
    GameFixture game;
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    const auto original = game.snapshot();
    QString error;
    for (int k = 1; k <= 450; ++k) {
        MinefieldRecord m;
        // The record number cycles through minefields 1 to 20: k=1 writes record 2, k=20 record 1,
        // k=450 record 11.
        readRecord(game.dir(), 1 + k % 20, m);
        m.Units = k;
        QVERIFY(writeRecord(game.dir(), 1 + k % 20, m, &error));
    }
    int changed = 0;
    frmHistory window(nullptr, [&] { ++changed; });
    window.show();
    auto* list = control<QTreeWidget>(&window, QStringLiteral("HistoryList"));
    auto* more = control<QPushButton>(&window, QStringLiteral("HistoryMore"));
    QCOMPARE(list->topLevelItemCount(), 200);
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(list->topLevelItemCount(), 400);
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(list->topLevelItemCount(), 450);
    QVERIFY(!more->isEnabled());
    // Newest first across the pages, every entry once.
    QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole + 1).toLongLong(), qint64(450));
    // The value at Qt::UserRole + 1 follows the write order, 450 at row 0 down to 1 at row 449, so
    // no entry is lost or repeated across the page joins.
    QCOMPARE(list->topLevelItem(449)->data(0, Qt::UserRole + 1).toLongLong(), qint64(1));
    // The oldest entry is k=1, which wrote record 1 + 1 % 20 = 2.
    QCOMPARE(list->topLevelItem(449)->text(1), QStringLiteral("Minefield 2 written"));
}

QTEST_MAIN(TestFrmHistory)
#include "test_frmHistory.moc"
