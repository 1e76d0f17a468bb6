// Compare: the loaded game against its backup after known edits, against
// another game directory, and a directory that is not a game.

#include "history/frmCompare.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "game/Edits.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace orvanel;
using namespace orvanel::test;

namespace {

QStringList lines(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Writes `edits` to the game as the editor's writes go: journaled, the
// first one after the backup.
void write(const QString& dir, const QList<Edit>& edits)
{
    GameFiles game;
    QString error;
    QVERIFY2(game.read(dir, &error), qPrintable(error));
    const EditsOutcome out = writeEdits(game, edits, QStringLiteral("test edits"));
    QVERIFY2(out.ok(), qPrintable(out.error + out.refusals.join(QLatin1Char('\n'))));
}

} // namespace

class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void init() { resetPlanData(); }
    void cleanup() { GameHistory::stop(); }

    void backupAndAnotherGame();
};

void TestCompare::backupAndAnotherGame()
{
    GameFixture game;
    GameFixture untouched;  // the same sample, never written
    game.loadIntoPlanData();
    QTemporaryDir root;
    GameHistory::start(game.dir(), root.path());
    {
        frmCompare w(nullptr);
        QVERIFY(!control<QPushButton>(&w, "CompareBackup")->isEnabled());
    }

    // Two writes after the load: the backup holds the game before the first.
    write(game.dir(), {Edit{QStringLiteral("planets"), 6, QStringLiteral("Mines"), 250}});
    write(game.dir(), {Edit{QStringLiteral("ships"), 3, QStringLiteral("Warp"), 9},
                       Edit{QStringLiteral("planets"), 6, QStringLiteral("Factories"), 321}});
    const QByteArray planets = untouched.bytes(HostFile::PData);
    const auto word = [&planets](qint64 at) {
        return static_cast<qint16>(static_cast<quint8>(planets.at(at)) | (static_cast<quint8>(planets.at(at + 1)) << 8));
    };
    const qint64 planet6 = 2 + 85 * 5;

    frmCompare w(nullptr);
    w.show();
    auto* backups = control<QComboBox>(&w, "CompareBackups");
    QCOMPARE(backups->count(), 1);
    QTest::mouseClick(control<QPushButton>(&w, "CompareBackup"), Qt::LeftButton);
    auto* list = control<QListWidget>(&w, "CompareList");
    const QStringList fromBackup = lines(list);
    QCOMPARE(fromBackup.size(), 3);
    QVERIFY2(fromBackup.contains(QStringLiteral("Planet 6: Mines: %1 -> 250").arg(word(planet6 + 7))),
             qPrintable(fromBackup.join('\n')));
    QVERIFY2(fromBackup.contains(QStringLiteral("Planet 6: Factories: %1 -> 321").arg(word(planet6 + 9))),
             qPrintable(fromBackup.join('\n')));
    QVERIFY(std::any_of(fromBackup.begin(), fromBackup.end(),
                        [](const QString& l) { return l.startsWith(QStringLiteral("Ship 3")) && l.endsWith(QStringLiteral(" -> 9")); }));
    QVERIFY2(control<QLabel>(&w, "CompareStatus")->text().startsWith(QStringLiteral("3 changes from the backup of ")),
             qPrintable(control<QLabel>(&w, "CompareStatus")->text()));

    // Another game: the same changes, the planet named as the game names it.
    QVERIFY(w.compareWithGame(untouched.dir()));
    QCOMPARE(list->count(), 3);
    QVERIFY2(lines(list).filter(QStringLiteral(": Mines: ")).first().startsWith(QStringLiteral("Planet 6 (")),
             qPrintable(lines(list).join('\n')));

    // A directory without a game, or one that is not there, compares nothing
    // and says so.
    QTemporaryDir empty;
    for (const QString& dir : {empty.path(), empty.path() + QStringLiteral("/missing")}) {
        QVERIFY(!w.compareWithGame(dir));
        QCOMPARE(list->count(), 0);
        QVERIFY2(control<QLabel>(&w, "CompareStatus")->text().startsWith(QStringLiteral("Nothing was compared")),
                 qPrintable(control<QLabel>(&w, "CompareStatus")->text()));
    }
}

QTEST_MAIN(TestCompare)
#include "test_frmCompare.moc"
