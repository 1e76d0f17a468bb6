// The Races menu and Tools, Final Battle as the host meets them: the message
// boxes, the menu check mark and race button, and the list refilled from the
// updated tables.

#include "mainwindow/Editors.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// A planet list that lists the planets of the race filter from PlanetIndex,
// as the planet tab does, so the test sees what the refilled list holds.
class PlanetListStub : public TabEditor {
public:
    // The host owns this stub once it is passed to setEditor, so the reference stays valid for as
    // long as the host can call FillList.
    explicit PlanetListStub(FakeEditorHost& host) : host_(host) {}
    // The stub has no panel of its own: it refuses Update, has no title, shows no detail and has
    // no update button. Only FillList does any work.
    bool pressUpdate() override { return false; }
    QString shownTitle() const override { return {}; }
    // Planet n is listed as "n owner", with column 0 of PlanetIndex read as the owner. For
    // example, planet 42 of race 3 becomes the line "42 3". A RaceFilter of 12 lists every owned
    // planet, and any other value lists only that race's planets.
    void FillList() override
    {
        QListWidget* list = host_.list(PlanetsTab);
        list->clear();
        // Planet slots run from 1 to 500 inclusive, and slot 0 is never read.
        for (int n = 1; n <= 500; ++n) {
            const int owner = PLANDATA.PlanetIndex[n][0];
            // An owner of 0 or below counts as unowned and is never listed. Once a race's owner
            // words are cleared, its planets drop out of the refilled list.
            if (owner > 0 && (host_.RaceFilter == 12 || owner == host_.RaceFilter))
                list->addItem(QStringLiteral("%1 %2").arg(n).arg(owner));
        }
    }
    void ShowDetail() override {}
    QPushButton* updateButton() const override { return nullptr; }

private:
    FakeEditorHost& host_;
};

// The main window's Races menu item and race button of one race, wired the
// way the main window wires them: the checkable item toggles itself when
// triggered, then the click handler runs.
struct RaceControls {
    // Both are parented to the host, which deletes them. The struct only keeps pointers to them.
    QAction* item = nullptr;
    QPushButton* button = nullptr;

    // The check mark and the button's enabled state both start from RaceActive being exactly 1. A
    // race whose RaceActive is 0 starts unchecked, with its button disabled.
    RaceControls(FakeEditorHost& host, int race)
    {
        item = new QAction(PLANDATA.RaceShortName[race], &host);
        item->setObjectName(arrayName(QStringLiteral("mnuRace"), race));
        item->setCheckable(true);
        item->setChecked(PLANDATA.RaceActive[race] == 1);
        button = new QPushButton(PLANDATA.RaceAdjective[race], &host);
        button->setObjectName(arrayName(QStringLiteral("cmdsRaceCheck"), race));
        button->setEnabled(PLANDATA.RaceActive[race] == 1);
        // The lambda captures this and reads item when it fires, so the RaceControls must outlive
        // every trigger. A checkable QAction flips its check state before it emits triggered, so
        // raceMenuClicked sees the state already toggled.
        QObject::connect(item, &QAction::triggered, &host, [&host, race, this] {
            raceMenuClicked(host, race, item);
        });
    }
};

// This parses lines in the stub's "number owner" format and counts those whose second field equals
// race. For example, "42 3" gives section(' ', 1, 1) == "3", which counts for race 3. A line
// without a second field parses as 0, so it never matches a real race.
int linesOfRace(QListWidget* list, int race)
{
    int count = 0;
    for (int i = 0; i < list->count(); ++i)
        count += list->item(i)->text().section(' ', 1, 1).toInt() == race;
    return count;
}

} // namespace

class TestRaceCommands : public QObject {
    Q_OBJECT
private slots:
    // PLANDATA is global, so it is reset before every test function to keep one test's tables out
    // of the next.
    void init() { resetPlanData(); }

    void killFromTheMenu();
    void addFromTheMenu();
    void cancelOrRefusalKeepsTheMark_data();
    void cancelOrRefusalKeepsTheMark();
    void finalBattleMessages_data();
    void finalBattleMessages();
};

void TestRaceCommands::killFromTheMenu()
{
    constexpr int race = 3;
    GameFixture game;
    game.loadIntoPlanData();
    FakeEditorHost host;
    // The list is filled before the kill so that there are race 3 lines for the refill to remove.
    host.setEditor(PlanetsTab, std::make_unique<PlanetListStub>(host));
    host.RaceFilter = 12;
    host.editor(PlanetsTab)->FillList();
    // This checks that the sample gives race 3 planets; if it had none, the zero count checked at
    // the end would prove nothing.
    QVERIFY(linesOfRace(host.list(PlanetsTab), race) > 0);
    RaceControls controls(host, race);

    // This snapshot is taken before the trigger so the box's details can be matched against the
    // bytes the kill actually changed.
    const auto before = game.snapshot();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    controls.item->trigger();

    // Exactly one box is shown, the confirmation: no separate result message follows a kill
    // answered with Ok.
    QCOMPARE(ok.seen().size(), 1);
    const SeenMessage& asked = ok.seen()[0];
    QCOMPARE(asked.title, QStringLiteral("Delete Race"));
    QVERIFY2(asked.text.startsWith(QStringLiteral("Are you sure you want to Kill Race -> ")
                                   + withoutTrailingBlanks(PLANDATA.RaceShortName[race]) + QStringLiteral("?\n\nWhat will change:\n- ")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QRegularExpression(
                 QStringLiteral("\n\nRecords written: \\d+ planets, \\d+ starbases, \\d+ ships, \\d+ minefields and 1 race word of the game header\\.$"))),
             qPrintable(asked.text));
    // A warning that Return answers with Cancel, its details what was then
    // written; the orders the kill leaves without a target follow apart, and
    // clearing them is an option left off.
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    // After names are turned into numbers, the first paragraph of the details must list exactly
    // the fields that differ between the two snapshots.
    QCOMPARE(withNumbersForNames(asked.details.section(QStringLiteral("\n\n"), 0, 0)),
             fieldChangeLines(before, game.snapshot()));

    // The check mark, the race button and RaceActive all follow the confirmed kill.
    QVERIFY(!controls.item->isChecked());
    QVERIFY(!controls.button->isEnabled());
    QCOMPARE(PLANDATA.RaceActive[race], qint16(0));
    // The All Races list was refilled from the updated table: the race's
    // planets show as unowned at once.
    QCOMPARE(host.refreshes, 1);
    // The refreshed list is filled by PlanetListStub, so a count of 0 means every race 3 owner
    // word in PlanetIndex was cleared.
    QCOMPARE(linesOfRace(host.list(PlanetsTab), race), 0);
}

void TestRaceCommands::addFromTheMenu()
{
    constexpr int race = 8;  // out of the game in the sample
    GameFixture game;
    game.loadIntoPlanData();
    FakeEditorHost host;
    RaceControls controls(host, race);
    // This precondition holds because race 8 starts with RaceActive other than 1.
    QVERIFY(!controls.item->isChecked() && !controls.button->isEnabled());
    const auto before = game.snapshot();

    MessageBoxAnswerer ok(QMessageBox::Ok);
    controls.item->trigger();

    QCOMPARE(ok.seen().size(), 1);
    QCOMPARE(ok.seen()[0].title, QStringLiteral("Add Race"));
    QVERIFY2(ok.seen()[0].text.startsWith(QStringLiteral("Are you sure you want to Add Race -> ")
                                          + withoutTrailingBlanks(PLANDATA.RaceShortName[race]) + QLatin1Char('?')),
             qPrintable(ok.seen()[0].text));
    QCOMPARE(ok.seen()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(controls.item->isChecked());
    QVERIFY(controls.button->isEnabled());
    // Adding a race writes only the game header; no planet, ship or starbase file changes.
    QCOMPARE(changedFiles(before, game.snapshot()), QStringList{QStringLiteral("GEN.HST")});
}

void TestRaceCommands::cancelOrRefusalKeepsTheMark_data()
{
    // The rows use race 3, which starts active (kill), and race 8, which starts inactive (add).
    // Each is either answered with Cancel or refused because GEN.HST is missing.
    QTest::addColumn<int>("race");
    QTest::addColumn<bool>("removeGameHeader");
    QTest::newRow("kill, Cancel") << 3 << false;
    QTest::newRow("add, Cancel") << 8 << false;
    QTest::newRow("kill, OK without GEN.HST") << 3 << true;
    QTest::newRow("add, OK without GEN.HST") << 8 << true;
}

void TestRaceCommands::cancelOrRefusalKeepsTheMark()
{
    QFETCH(int, race);
    QFETCH(bool, removeGameHeader);
    GameFixture game;
    game.loadIntoPlanData();
    // QVERIFY makes the row fail if the header cannot be removed; otherwise the refusal would
    // never be exercised.
    if (removeGameHeader)
        QVERIFY(QFile::remove(game.path(HostFile::GenHst)));
    FakeEditorHost host;
    host.RaceFilter = 12;
    RaceControls controls(host, race);
    // The action toggles itself on trigger, so its state before the trigger is the one the handler
    // must restore.
    const bool checked = controls.item->isChecked();
    const auto before = game.snapshot();

    // With the header gone, the box is answered with Ok, so only the missing file can stop the
    // change, not the answer.
    MessageBoxAnswerer answer(removeGameHeader ? QMessageBox::Ok : QMessageBox::Cancel);
    controls.item->trigger();

    if (removeGameHeader) {
        // Refused before anything is asked.
        QCOMPARE(answer.seen().size(), 1);
        QCOMPARE(answer.seen()[0].title, QStringLiteral("Error"));
        QCOMPARE(answer.seen()[0].icon, QMessageBox::Warning);
        QVERIFY2(answer.seen()[0].text.contains(QStringLiteral("GEN.HST")), qPrintable(answer.seen()[0].text));
    } else {
        // The only box in this branch is the confirmation, answered with Cancel.
        QCOMPARE(answer.seen().size(), 1);
    }
    // The starting check state stands for the button and for RaceActive as well, since all three
    // begin in step.
    QCOMPARE(controls.item->isChecked(), checked);
    QCOMPARE(controls.button->isEnabled(), checked);
    QCOMPARE(PLANDATA.RaceActive[race], qint16(checked ? 1 : 0));
    // Neither a refusal nor a cancel refills any list.
    QCOMPARE(host.refreshes, 0);
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
    // The lookup is empty only in the rows that removed GEN.HST. This proves nothing recreated it,
    // and that it exists in the Cancel rows.
    QVERIFY(hostFilePath(game.dir(), HostFile::GenHst).isEmpty() == removeGameHeader);
}

void TestRaceCommands::finalBattleMessages_data()
{
    // A raceFilter of 12 is All Races. titles lists every box's title in order, and lastText is a
    // prefix of the last box's text.
    QTest::addColumn<int>("raceFilter");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<bool>("writes");
    QTest::newRow("one race chosen")
        << 5 << QMessageBox::Yes << QStringList{"Error"} << QStringLiteral("Must select All Races\n") << false;
    QTest::newRow("All Races, No")
        << 12 << QMessageBox::No << QStringList{"Final Battle"}
        << QStringLiteral("Are you sure you want to set Final Battle mode?\n\nWhat will change:\n- ") << false;
    QTest::newRow("All Races, Yes")
        << 12 << QMessageBox::Yes << QStringList{"Final Battle", "Final Battle"}
        << QStringLiteral("Final Battle mode set\n") << true;
}

// Final Battle needs All Races. A single race gets one Error box. All Races gets a question first,
// and on Yes a second box reports the mode as set.
void TestRaceCommands::finalBattleMessages()
{
    QFETCH(int, raceFilter);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, titles);
    QFETCH(QString, lastText);
    QFETCH(bool, writes);
    GameFixture game;
    game.loadIntoPlanData();
    FakeEditorHost host;
    host.RaceFilter = raceFilter;
    const auto before = game.snapshot();

    MessageBoxAnswerer answerer(answer);
    finalBattleClicked(host);

    QStringList seenTitles;
    for (const SeenMessage& m : answerer.seen())
        seenTitles << m.title;
    QCOMPARE(seenTitles, titles);
    QVERIFY2(answerer.seen().last().text.startsWith(lastText), qPrintable(answerer.seen().last().text));
    // Only under All Races is the first box the question; with a single race it is the error.
    if (raceFilter == 12) {
        const SeenMessage& asked = answerer.seen()[0];
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QVERIFY2(asked.text.contains(QRegularExpression(QStringLiteral("\n\nRecords written: \\d+ starbases and \\d+ ships\\.$"))),
                 qPrintable(asked.text));
        QVERIFY(!asked.details.isEmpty());
    }
    // In the "No" row the last box is the question, whose icon is checked above. The result and
    // error boxes are checked here.
    if (writes || raceFilter != 12)
        QCOMPARE(answerer.seen().last().icon, QMessageBox::Warning);
    QCOMPARE(host.refreshes, writes ? 1 : 0);
    const QStringList changed = changedFiles(before, game.snapshot());
    // The write touches only the starbase and ship files, matching the "starbases and ships"
    // sentence of the question.
    QCOMPARE(changed, writes ? QStringList({"BDATA.HST", "SHIP.HST"}) : QStringList());
}

QTEST_MAIN(TestRaceCommands)
#include "test_race_commands.moc"
