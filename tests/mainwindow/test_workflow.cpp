// The main window as a host works in it: the find box above each list, the
// status line, the keyboard, and the question before edits not yet written
// would be dropped.
#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "game/Markers.h"
#include "game/ListFilter.h"
#include "game/Ships.h"
#include "mainwindow/Orvanel.h"
#include "map/Map.h"
#include "sample/SampleGame.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDialog>
#include <QTextBrowser>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

const char* const UpdateNames[5] = {"PlanUpdate", "ShipUpdate", "StormUpdate", "UfoUpdate", "MinesUpdate"};

// Answers every message box through the program's seam, in order (Ok, or the
// only button, once the list is used up), and keeps what each one showed.
struct Answers {
    explicit Answers(QList<QMessageBox::StandardButton> answers = {}) : queue(std::move(answers))
    {
        setMessageHandler([this](const QString& title, const QString& text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons) {
            seen << SeenMessage{true, title, text, icon, buttons, QMessageBox::NoButton, {}};
            if (!queue.isEmpty())
                return queue.takeFirst();
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok
                                                     : static_cast<QMessageBox::StandardButton>(buttons.toInt());
        });
    }
    ~Answers() { setMessageHandler({}); }
    QList<QMessageBox::StandardButton> queue;
    QList<SeenMessage> seen;
};

// The sample game loaded in a shown main window, with its history kept in a
// folder of the test's own.
struct Session {
    Session()
    {
        resetPlanData();
        if (!Orvanel::loadTables(game.dir()).ok)
            qFatal("the sample game does not load");
        GameHistory::start(game.dir(), historyRoot.path());
        window = std::make_unique<Orvanel>();
        window->resize(1100, 850);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the main window did not become active");
    }
    ~Session()
    {
        window.reset();
        GameHistory::stop();
    }

    QListWidget* list(int tab) const { return window->list(tab); }
    QLineEdit* filter(int tab) const { return control<QLineEdit>(window.get(), arrayName("ListFilter", tab)); }
    QPushButton* update(int tab) const { return control<QPushButton>(window.get(), UpdateNames[tab]); }
    QTabWidget* tabs() const { return control<QTabWidget>(window.get(), "SSTab1"); }
    QString status() const { return control<QStatusBar>(window.get(), "StatusBar")->currentMessage(); }
    QString count() const { return control<QLabel>(window.get(), "StatusCount")->text(); }

    void showTab(int tab)
    {
        window->raceButtonClicked(12);
        tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }

    // Types `text` into box `name` of the panel shown as the host does.
    void type(const QString& name, const QString& text)
    {
        auto* box = control<QLineEdit>(window.get(), name);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    void clickLine(int tab, int line)
    {
        QListWidget* l = list(tab);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(line - 1)).center());
    }

    QList<int> visibleLines(int tab) const
    {
        QList<int> lines;
        for (int row = 0; row < list(tab)->count(); ++row)
            if (!list(tab)->isRowHidden(row))
                lines << row + 1;
        return lines;
    }

    GameFixture game;
    QTemporaryDir historyRoot;
    std::unique_ptr<Orvanel> window;
};

qint16 minesOnDisk(const QString& dir, qint32 planet)
{
    PlanetRecord p;
    readRecord(dir, planet, p);
    return p.Mines;
}

QString planetTitle(qint32 n)
{
    return QStringLiteral("Planet %1 (%2)").arg(n).arg(PLANDATA.PlanetName[static_cast<size_t>(n)].trimmed());
}

} // namespace

class TestWorkflow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setMessageHandler({}); }

    // Find: the lines holding the text in any case, and a typed number also
    // the object of that number, in every list.
    void findListsMatchingLines_data()
    {
        QTest::addColumn<int>("tab");
        for (int t = 0; t < 5; ++t)
            QTest::addRow("%s", UpdateNames[t]) << t;
    }
    void findListsMatchingLines()
    {
        QFETCH(int, tab);
        Session s;
        s.showTab(tab);
        QListWidget* l = s.list(tab);
        QVERIFY(l->count() >= 4);
        const int total = l->count();

        // "#n" stands in no line (numbers are padded), so it finds object n alone.
        const int line = 3;
        const qint32 record = listRecord(s.window->listState(), line);
        QVERIFY(record > 0);
        QTest::keyClicks(s.filter(tab), QStringLiteral("#%1").arg(record));
        QCOMPARE(s.visibleLines(tab), QList<int>{line});
        QVERIFY2(s.count().startsWith(QStringLiteral("1 of %1 ").arg(total)), qPrintable(s.count()));

        // Text in another case: every line holding it, the number's object too.
        const QString second = l->item(1)->text();
        qsizetype at = second.indexOf(QLatin1Char('#')) + 5;
        while (at < second.size() && second.at(at).isSpace())
            ++at;
        const QString word = second.mid(at, 3).toLower();
        QVERIFY(!word.trimmed().isEmpty());
        s.filter(tab)->clear();
        QTest::keyClicks(s.filter(tab), word);
        // A ship is found by its own name too, which its line does not show.
        const auto nameOf = [&](int row) {
            return tab == ShipsTab ? shipFindName(PLANDATA, listRecord(s.window->listState(), row + 1)) : QString();
        };
        for (int row = 0; row < total; ++row)
            QCOMPARE(!l->isRowHidden(row), l->item(row)->text().contains(word, Qt::CaseInsensitive)
                                               || nameOf(row).contains(word, Qt::CaseInsensitive));
        QVERIFY(!l->isRowHidden(1));
        if (tab == ShipsTab) {
            const QString name = nameOf(line - 1).trimmed();
            QVERIFY(!name.isEmpty() && !l->item(line - 1)->text().contains(name));
            s.filter(tab)->setText(name);
            QVERIFY(!l->isRowHidden(line - 1));
            s.filter(tab)->setText(word);
        }

        // Return chooses the first line found and shows its object.
        const int first = s.visibleLines(tab).first();
        QTest::keyClick(s.filter(tab), Qt::Key_Return);
        QCOMPARE(l->currentRow(), first - 1);
        QCOMPARE(PLANDATA.CurrentRecord, listRecord(s.window->listState(), first));

        // Escape clears the text and lists everything again.
        QTest::keyClick(s.filter(tab), Qt::Key_Escape);
        QVERIFY(s.filter(tab)->text().isEmpty());
        QCOMPARE(s.visibleLines(tab).size(), total);
    }

    void numberFindsItsObjectAndTheLinesHoldingIt()
    {
        QCOMPARE(listLineMatches("12", "Planet #  12 Vendara", 12), true);
        QCOMPARE(listLineMatches("# 7", "Ship #   7 Scout", 7), true);
        QCOMPARE(listLineMatches("7", "Ship #  17 Scout", 17), true);   // holds the text
        QCOMPARE(listLineMatches("#7", "Ship #  17 Scout", 17), false);
        QCOMPARE(listLineMatches("vEnD", "Planet #  12 Vendara", 12), true);
        QCOMPARE(listLineMatches("  ", "anything", 3), true);
        QCOMPARE(listLineMatches("99999999999", "Planet #  12", 12), false);
    }

    // The find text stays when the race changes, and a line chosen among
    // those found shows its object as a click does.
    void findStaysWithAnotherRace()
    {
        Session s;
        s.showTab(PlanetsTab);
        QTest::keyClicks(s.filter(PlanetsTab), QStringLiteral("Starbase"));
        int race = 0;
        for (int r = 1; r <= 11 && race == 0; ++r)
            if (PLANDATA.RaceActive[static_cast<size_t>(r)] == 1)
                race = r;
        s.window->raceButtonClicked(race);
        QCOMPARE(s.filter(PlanetsTab)->text(), QStringLiteral("Starbase"));
        const QList<int> found = s.visibleLines(PlanetsTab);
        QVERIFY(!found.isEmpty());
        for (int line : found)
            QVERIFY(s.list(PlanetsTab)->item(line - 1)->text().contains(QStringLiteral("Starbase")));
        // The list's first line shown is the first one found.
        QCOMPARE(s.list(PlanetsTab)->currentRow(), found.first() - 1);
        s.clickLine(PlanetsTab, found.last());
        QCOMPARE(PLANDATA.CurrentRecord, listRecord(s.window->listState(), found.last()));
    }

    // The status line: the game, the count listed, and after each Update what
    // was written or why not.
    void statusLineTellsWhatWasWritten()
    {
        Session s;
        Answers answers;
        QCOMPARE(control<QLabel>(s.window.get(), "StatusGame")->text(), QDir::toNativeSeparators(s.game.dir()));
        s.showTab(PlanetsTab);
        QCOMPARE(s.count(), QStringLiteral("%1 planets listed").arg(s.list(PlanetsTab)->count()));
        const qint32 n = PLANDATA.CurrentRecord;

        s.type("PlanText(5)", "abc");
        const auto before = s.game.snapshot();
        QTest::mouseClick(s.update(PlanetsTab), Qt::LeftButton);
        QVERIFY2(s.status().startsWith(planetTitle(n) + QStringLiteral(" not written: Mines")), qPrintable(s.status()));
        QVERIFY(changedFiles(before, s.game.snapshot()).isEmpty());

        s.type("PlanText(5)", "321");
        QTest::mouseClick(s.update(PlanetsTab), Qt::LeftButton);
        QCOMPARE(s.status(), planetTitle(n) + QStringLiteral(" written to PDATA.HST and BDATA.HST"));
        QCOMPARE(minesOnDisk(s.game.dir(), n), qint16(321));

        // Passing over the menus leaves the report standing.
        QStatusTipEvent tip{QString()};
        QCoreApplication::sendEvent(s.window.get(), &tip);
        QCOMPARE(s.status(), planetTitle(n) + QStringLiteral(" written to PDATA.HST and BDATA.HST"));
    }

    // The menus show the keys, and each key does what its item does.
    void menusShowTheirKeys_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Load Game") << "mnuLoadGame" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Update") << "mnuUpdate" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Exit") << "mnuExit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Undo") << "mnuUndo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("Find") << "mnuFind" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Map") << "Menu_Map" << QKeySequence(Qt::CTRL | Qt::Key_M);
        QTest::newRow("Manual") << "mnuManual" << QKeySequence(Qt::Key_F1);
    }
    void menusShowTheirKeys()
    {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        Session s;
        QAction* a = s.window->findChild<QAction*>(item);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), keys);
    }

    void keysDoTheirWork()
    {
        Session s;
        Answers answers;
        s.showTab(PlanetsTab);
        const qint32 n = PLANDATA.CurrentRecord;
        const qint16 mines = minesOnDisk(s.game.dir(), n);

        // Ctrl+S writes the panel shown.
        s.type("PlanText(5)", "4321");
        QTest::keyClick(s.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(minesOnDisk(s.game.dir(), n), qint16(4321));
        QVERIFY(!hasPendingMark(s.update(PlanetsTab)));

        // Ctrl+Z from the list undoes it through the history.
        s.list(PlanetsTab)->setFocus();
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(minesOnDisk(s.game.dir(), n), mines);
        QCOMPARE(control<QLineEdit>(s.window.get(), "PlanText(5)")->text(), QString::number(mines));
        QVERIFY2(s.status().contains(QStringLiteral("undone")), qPrintable(s.status()));
        QVERIFY(answers.seen.isEmpty());

        // Undoing again puts back the undo; when the host program has changed
        // the planet since, the History window's refusal is given and nothing written.
        PlanetRecord p;
        readRecord(s.game.dir(), n, p);
        p.Mines = 77;
        QByteArray bytes = s.game.bytes(PlanetRecord::File);
        bytes.replace(static_cast<int>(PlanetRecord::position(n)), PlanetRecord::Size, p.encode());
        s.game.setBytes(PlanetRecord::File, bytes);
        const auto before = s.game.snapshot();
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].title, QStringLiteral("History"));
        QVERIFY2(answers.seen[0].text.contains(QStringLiteral("the undo was refused and nothing was written")),
                 qPrintable(answers.seen[0].text));
        QVERIFY(changedFiles(before, s.game.snapshot()).isEmpty());

        // Ctrl+F goes to the find box of the tab shown.
        s.tabs()->setCurrentIndex(MarkersTab);
        QTest::keyClick(s.window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), s.filter(MarkersTab));

        // Ctrl+M shows the star map; F1 the Help window with the manual,
        // beside the main window (not modal), and About stays in Help.
        QTest::keyClick(s.window.get(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(s.window->starMap());
        s.window->starMap()->close();
        QTest::keyClick(s.window.get(), Qt::Key_F1);
        auto* help = s.window->findChild<QDialog*>(QStringLiteral("frmHelp"));
        QVERIFY(help && help->isVisible() && !help->isModal());
        const QString manual = help->findChild<QTextBrowser*>(QStringLiteral("txtManual"))->toPlainText();
        for (const char* part : {"Editing a live game", "Ctrl+S Update", "History: a backup and a way back",
                                 "Several writers at once"})
            QVERIFY2(manual.contains(QLatin1String(part)), part);
        QVERIFY(!manual.contains(QStringLiteral("## ")));   // shown as headings, not as Markdown
        QTest::keyClick(s.window.get(), Qt::Key_F1);         // the same window again, not a second one
        QCOMPARE(s.window->findChildren<QDialog*>(QStringLiteral("frmHelp")).size(), 1);
        help->close();
        bool aboutShown = false;
        onNextModal([&aboutShown](QWidget* w) {
            aboutShown = w->objectName() == QStringLiteral("frmAbout");
            w->close();
        });
        s.window->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        QVERIFY(aboutShown);

        // Ctrl+O asks for the chooser, Ctrl+Q for the end.
        QSignalSpy load(s.window.get(), &Orvanel::loadGameRequested);
        QSignalSpy exit(s.window.get(), &Orvanel::exitRequested);
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        QTest::keyClick(s.window.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(s.window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(load.size(), 1);
        QCOMPARE(exit.size(), 1);
    }

    // Return presses the focused button; in a box it presses nothing.
    void returnPressesTheFocusedButton()
    {
        Session s;
        Answers answers;
        s.showTab(MinesTab);
        const qint32 n = PLANDATA.CurrentRecord;
        s.type("MinesText(3)", "55");
        QTest::keyClick(control<QLineEdit>(s.window.get(), "MinesText(3)"), Qt::Key_Return);
        MinefieldRecord m;
        readRecord(s.game.dir(), n, m);
        QVERIFY(m.Units != 55);
        s.update(MinesTab)->setFocus();
        QTest::keyClick(s.update(MinesTab), Qt::Key_Return);
        readRecord(s.game.dir(), n, m);
        QCOMPARE(m.Units, 55);
        QVERIFY(answers.seen.isEmpty());
    }

    // Every way of leaving a pending edit asks; Save writes and goes on (or
    // stays when the Update refuses), Discard goes on without writing, Cancel
    // stays with the edit.
    void leavingAPendingEditAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        for (const char* how : {"line", "tab", "race", "load", "close"}) {
            QTest::addRow("%s, Save", how) << how << int(QMessageBox::Save) << "321";
            QTest::addRow("%s, Discard", how) << how << int(QMessageBox::Discard) << "321";
            QTest::addRow("%s, Cancel", how) << how << int(QMessageBox::Cancel) << "321";
            QTest::addRow("%s, Save refused", how) << how << int(QMessageBox::Save) << "abc";
        }
    }
    void leavingAPendingEditAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(QString, typed);
        Session s;
        s.showTab(PlanetsTab);
        const qint32 n = PLANDATA.CurrentRecord;
        const qint16 mines = minesOnDisk(s.game.dir(), n);
        s.type("PlanText(5)", typed);
        const auto before = s.game.snapshot();
        QSignalSpy load(s.window.get(), &Orvanel::loadGameRequested);
        QSignalSpy exit(s.window.get(), &Orvanel::exitRequested);

        Answers answers({static_cast<QMessageBox::StandardButton>(answer)});
        if (how == "line")
            s.clickLine(PlanetsTab, 3);
        else if (how == "tab")
            s.tabs()->setCurrentIndex(MarkersTab);
        else if (how == "race")
            s.window->raceButtonClicked(12);
        else if (how == "load")
            s.window->findChild<QAction*>("mnuLoadGame")->trigger();
        else
            s.window->close();
        QCoreApplication::processEvents();

        QVERIFY(!answers.seen.isEmpty());
        QCOMPARE(answers.seen[0].title, QStringLiteral("Save Changes"));
        QCOMPARE(answers.seen[0].text, QStringLiteral("Save changes to %1?").arg(planetTitle(n)));
        QCOMPARE(answers.seen[0].icon, QMessageBox::Question);
        QCOMPARE(answers.seen[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);

        const bool written = answer == QMessageBox::Save && typed == "321";
        const bool wentOn = written || answer == QMessageBox::Discard;
        QCOMPARE(minesOnDisk(s.game.dir(), n), written ? qint16(321) : mines);
        if (!written)
            QVERIFY(changedFiles(before, s.game.snapshot()).isEmpty());
        if (answer == QMessageBox::Save && !written)
            QVERIFY2(answers.seen.size() == 2 && answers.seen[1].text.startsWith(QStringLiteral("Mines")),
                     qPrintable(answers.seen.value(1).text));
        // Where the host is now.
        if (how == "line") {
            QCOMPARE(s.list(PlanetsTab)->currentRow(), wentOn ? 2 : 0);
            QCOMPARE(PLANDATA.CurrentRecord, wentOn ? listRecord(s.window->listState(), 3) : n);
        } else if (how == "tab") {
            QCOMPARE(s.tabs()->currentIndex(), wentOn ? int(MarkersTab) : int(PlanetsTab));
            QCOMPARE(s.window->currentTab(), s.tabs()->currentIndex());
        } else if (how == "load") {
            QCOMPARE(load.size(), wentOn ? 1 : 0);
        } else if (how == "close") {
            QCOMPARE(exit.size(), wentOn ? 1 : 0);
        }
        // Staying keeps the edit, pending, in its box.
        if (!wentOn) {
            QVERIFY(hasPendingMark(s.update(PlanetsTab)));
            QCOMPARE(control<QLineEdit>(s.window.get(), "PlanText(5)")->text(), typed);
        }
    }

    // Visiting a panel is no edit: clicking or tabbing into every box and
    // leaving a picker with Escape, then choosing another line, asks nothing
    // and writes nothing; Update over the unchanged record writes nothing
    // either and adds no history entry.
    void visitingAsksNothing_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab : {PlanetsTab, ShipsTab, StormTab, MarkersTab, MinesTab})
            QTest::addRow("%s", UpdateNames[tab]) << tab;
    }
    void visitingAsksNothing()
    {
        QFETCH(int, tab);
        Session s;
        s.showTab(tab);
        QVERIFY(s.list(tab)->count() >= 2);
        const auto before = s.game.snapshot();
        const qsizetype entries = GameHistory::current()->read().entries.size();
        Answers answers;

        for (auto* box : s.window->indexPanel(tab)->findChildren<LimitedLineEdit*>()) {
            if (!box->isVisible())
                continue;
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_Tab);
        }
        if (tab == PlanetsTab || tab == ShipsTab) {
            // The owner picker, left with Escape.
            onNextModal([](QWidget* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
            QTest::mouseClick(control<QPushButton>(s.window.get(), tab == PlanetsTab ? "PlanCommand(0)" : "PlanCommand(3)"),
                              Qt::LeftButton);
        }
        QVERIFY(!hasPendingMark(s.update(tab)));

        // Update over the unchanged record.
        QTest::mouseClick(s.update(tab), Qt::LeftButton);
        if (tab == PlanetsTab || tab == ShipsTab) {
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].text, QStringLiteral("There's Nothing To Update\n"));
            answers.seen.clear();
        } else {
            QVERIFY2(s.status().contains(QStringLiteral("nothing was changed")), qPrintable(s.status()));
        }

        s.clickLine(tab, 2);
        QCoreApplication::processEvents();
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.seen.value(0).text));
        QCOMPARE(s.list(tab)->currentRow(), 1);
        QVERIFY(changedFiles(before, s.game.snapshot()).isEmpty());
        QCOMPARE(GameHistory::current()->read().entries.size(), entries);

        // A real difference marks the panel; typing the shown value back
        // takes the mark away again.
        auto* box = s.window->indexPanel(tab)->findChildren<LimitedLineEdit*>().constFirst();
        for (auto* b : s.window->indexPanel(tab)->findChildren<LimitedLineEdit*>())
            if (b->isVisible()) {
                box = b;
                break;
            }
        const QString shown = box->text();
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, shown.trimmed() == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7"));
        QVERIFY(hasPendingMark(s.update(tab)));
        box->selectAll();
        QTest::keyClicks(box, shown);
        QVERIFY(!hasPendingMark(s.update(tab)));
    }

    // After loading, the race-filtered lists say how to fill them, and no
    // panel can be typed into until it shows an object.
    void emptyListSaysWhatToDo()
    {
        Session s;
        QCOMPARE(s.window->currentTab(), int(PlanetsTab));
        auto* planets = qobject_cast<ObjectList*>(s.list(PlanetsTab));
        QVERIFY(planets);
        QCOMPARE(planets->count(), 0);
        QCOMPARE(planets->emptyHint(), QStringLiteral("Choose a race, or All Races, to list planets."));
        for (int tab = 0; tab < 5; ++tab)
            QVERIFY2(!s.window->indexPanel(tab)->isEnabled(), UpdateNames[tab]);
        QVERIFY(!control<QLineEdit>(s.window.get(), "PlanText(5)")->isEnabled());

        s.window->raceButtonClicked(12);
        QVERIFY(planets->count() > 0);
        QVERIFY(planets->emptyHint().isEmpty());
        QVERIFY(s.window->indexPanel(PlanetsTab)->isEnabled());
        QVERIFY(control<QLineEdit>(s.window.get(), "PlanText(5)")->isEnabled());
    }

    // A marker's list line follows a gate marker's Update.
    void markerLineFollowsAnUpdate()
    {
        Session s;
        s.showTab(MarkersTab);
        const int line = listLineOf(s.window->listState(), SampleGameFacts::TwoGateMarker);
        QVERIFY(line > 0);
        s.clickLine(MarkersTab, line);
        s.type("UfoText(2)", "1500");
        QTest::mouseClick(s.update(MarkersTab), Qt::LeftButton);

        MarkerRecord written;
        readRecord(s.game.dir(), SampleGameFacts::TwoGateMarker, written);
        QCOMPARE(written.X, qint16(1500));
        QCOMPARE(s.list(MarkersTab)->item(line - 1)->text(),
                 markerListLine(SampleGameFacts::TwoGateMarker, written));
        QCOMPARE(s.list(MarkersTab)->currentRow(), line - 1);
        QVERIFY(!hasPendingMark(s.update(MarkersTab)));
    }

    // Ctrl+Z over edits not yet written asks before dropping them.
    void undoOverAPendingEditAsks()
    {
        Session s;
        s.showTab(PlanetsTab);
        const qint32 n = PLANDATA.CurrentRecord;
        const qint16 mines = minesOnDisk(s.game.dir(), n);
        s.type("PlanText(5)", "321");
        QTest::mouseClick(s.update(PlanetsTab), Qt::LeftButton);
        s.type("PlanText(5)", "654");
        s.list(PlanetsTab)->setFocus();
        {
            Answers cancel({QMessageBox::Cancel});
            QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(cancel.seen.size(), 1);
            QCOMPARE(minesOnDisk(s.game.dir(), n), qint16(321));
            QVERIFY(hasPendingMark(s.update(PlanetsTab)));
        }
        Answers discard({QMessageBox::Discard});
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(minesOnDisk(s.game.dir(), n), mines);
        QCOMPARE(control<QLineEdit>(s.window.get(), "PlanText(5)")->text(), QString::number(mines));
        QVERIFY(!hasPendingMark(s.update(PlanetsTab)));
    }
};

QTEST_MAIN(TestWorkflow)
#include "test_workflow.moc"
