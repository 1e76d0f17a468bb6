// Damaged files through the editors, as a host meets them: a record is shown,
// then the file it came from goes away (or a directory takes its place)
// before Update is pressed. The editor says so in a message box naming the
// file, and no game file changes.

#include "mainwindow/Editors.h"

#include "data/PlanData.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

// Each row drives one editor in a fake host window: it shows a record, damages the file that
// record came from, then presses Update and checks the message box and the game files.
class TestDamagedEditors : public QObject {
    Q_OBJECT

private slots:
    // Six editor cases, each run twice, with the file removed and with a directory in its place,
    // give twelve rows.
    void updateAfterTheFileWentAway_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("update");
        QTest::addColumn<bool>("directory");
        // The tab picks the editor to build, box is the name of the line edit typed into and
        // update is the name of the button pressed.
        const struct {
            const char* name;
            int tab;
            HostFile file;
            const char* box;
            const char* update;
        } cases[] = {
            {"planet, PDATA.HST", PlanetsTab, HostFile::PData, "PlanText(5)", "PlanUpdate"},
            {"planet, BDATA.HST", PlanetsTab, HostFile::BData, "PlanText(5)", "PlanUpdate"},
            {"ship, SHIP.HST", ShipsTab, HostFile::Ship, "ShipText(3)", "ShipUpdate"},
            {"ion storm, GREY.HST", StormTab, HostFile::Grey, "StormText(0)", "StormUpdate"},
            {"marker, UFO.HST", MarkersTab, HostFile::Ufo, "UfoText(2)", "UfoUpdate"},
            {"minefield, MINES.HST", MinesTab, HostFile::Mines, "MinesText(1)", "MinesUpdate"},
        };
        for (const auto& c : cases) {
            for (bool directory : {false, true})
                QTest::addRow("%s %s", c.name, directory ? "replaced by a directory" : "removed")
                    << c.tab << int(c.file) << QString::fromLatin1(c.box) << QString::fromLatin1(c.update)
                    << directory;
        }
    }

    void updateAfterTheFileWentAway()
    {
        QFETCH(int, tab);
        QFETCH(int, file);
        QFETCH(QString, box);
        QFETCH(QString, update);
        QFETCH(bool, directory);
        const HostFile damaged = static_cast<HostFile>(file);

        GameFixture game;
        // The shared PLANDATA is reset before loading, so nothing left by an earlier row reaches
        // this one.
        resetPlanData();
        game.loadIntoPlanData();
        FakeEditorHost host;
        // Only the minefield case falls to the default branch here.
        switch (tab) {
        case PlanetsTab: host.setEditor(tab, makePlanetEditor(host)); break;
        case ShipsTab: host.setEditor(tab, makeShipEditor(host)); break;
        case StormTab: host.setEditor(tab, makeStormEditor(host)); break;
        case MarkersTab: host.setEditor(tab, makeMarkerEditor(host)); break;
        default: host.setEditor(tab, makeMinesEditor(host)); break;
        }
        host.RaceFilter = 12;
        host.CurrentTab = tab;
        host.show();
        host.activateWindow();
        // The window must be active, or the clicks and keys below may not reach its widgets.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.editor(tab)->FillList();  // shows the first line's record
        // With an empty list no record is shown, and the Update would have nothing to refuse.
        QVERIFY(host.state.ListCount > 0);

        const QString path = game.path(damaged);
        QVERIFY(QFile::remove(path));
        if (directory)
            QVERIFY(QDir().mkpath(path));
        // The snapshot is taken after the damage, so the comparison below sees only what the
        // Update itself writes.
        const auto before = game.snapshot();

        // Enter a box (the pending mark), then Update.
        auto* edit = control<LimitedLineEdit>(&host, box);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, QStringLiteral("12"));
        // The answer is set up before the click because the box is modal and would otherwise block
        // the test.
        auto seen = answerNextMessageBox(QMessageBox::Ok);
        QTest::mouseClick(control<QPushButton>(&host, update), Qt::LeftButton);
        QTRY_VERIFY(seen->shown);
        QVERIFY2(seen->text.contains(hostFileName(damaged)), qPrintable(QStringLiteral("said: ") + seen->text));
        QVERIFY2(game.snapshot() == before, "a game file changed");
        // The damage stays as it was made: a planted directory remains, and a removed path does
        // not come back as a directory.
        QCOMPARE(QFileInfo(path).isDir(), directory);
    }
};

// QTEST_MAIN, not the guiless form, because this test shows widgets.
QTEST_MAIN(TestDamagedEditors)
#include "test_damaged_editors.moc"
