// The Planets tab driven as a user drives it: the list, the two views, the
// pending mark, Build Starbase, and Update's writes and refusals.
#include "mainwindow/Editors.h"
#include "game/Planets.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The sample game loaded, and the Planets tab in a stand-in main window.
struct TabFixture {
    // Declared before host, so the host and its editor are destroyed first and the game fixture
    // last.
    GameFixture game;
    FakeEditorHost host;

    // The race filter is set before FillList, which reads it; waiting for an active window lets
    // clicks and typing reach the boxes.
    explicit TabFixture(int race)
    {
        game.loadIntoPlanData();
        host.setEditor(PlanetsTab, makePlanetEditor(host));
        host.RaceFilter = race;
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.editor(PlanetsTab)->FillList();
    }

    template <class W = QWidget>
    W* at(const QString& name) { return control<W>(&host, name); }
    // The planet view's boxes, PlanText(i); base(i) gives the starbase view's BaseText(i).
    LimitedLineEdit* plan(int i) { return at<LimitedLineEdit>(arrayName(QStringLiteral("PlanText"), i)); }
    LimitedLineEdit* base(int i) { return at<LimitedLineEdit>(arrayName(QStringLiteral("BaseText"), i)); }
    QPushButton* update() { return at<QPushButton>(QStringLiteral("PlanUpdate")); }
    // The pending mark sits on the Update button, so it shows whether the panel holds an edit not
    // yet written.
    bool pending() { return hasPendingMark(update()); }
    QStringList lines()
    {
        QStringList l;
        for (int i = 0; i < host.list(PlanetsTab)->count(); ++i)
            l << host.list(PlanetsTab)->item(i)->text();
        return l;
    }
    // The list line (from 1) that shows planet n; 0 when none.
    int lineOf(int n)
    {
        for (int i = 1; i <= host.state.ListCount; ++i)
            if (host.state.ListMap[static_cast<size_t>(i)] == n)
                return i;
        return 0;
    }
    // A mouse click; the window is made active again first, as a message box
    // that just closed may have left it inactive (and a box then gets no focus).
    void click(QWidget* w)
    {
        if (!host.isActiveWindow()) {
            host.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&host));
        }
        // Clicks just inside the left edge, halfway down, which lands inside the box or button.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
    }
    QByteArray planetBytes(int n)
    {
        // Read from the file on each call, so it shows what Update actually wrote, not what the
        // editor holds.
        return game.bytes(HostFile::PData).mid(PlanetRecord::position(n), PlanetRecord::Size);
    }
    QByteArray baseBytes(int n)
    {
        return game.bytes(HostFile::BData).mid(StarbaseRecord::position(n), StarbaseRecord::Size);
    }
};

// A race that owns planets with and without a starbase (the sample game's race 3).
constexpr int kRace = 3;

// Scans planets 1 to 500 for owner race with (or without) a starbase flag of 1; skip counts off
// earlier matches, and because of && it only decreases on a match, so skip 1 returns the second
// such planet; 0 when there is none.
int planetOf(int race, bool withBase, int skip = 0)
{
    for (int n = 1; n <= 500; ++n) {
        const auto& e = PLANDATA.PlanetIndex[static_cast<size_t>(n)];
        if (e[0] == race && (e[1] == 1) == withBase && skip-- == 0)
            return n;
    }
    return 0;
}

QString expectedLine(int n, bool allRaces)
{
    const auto& e = PLANDATA.PlanetIndex[static_cast<size_t>(n)];
    // For example planet 7 starts "Planet #   7 " and then its name; the number is right-aligned
    // in four characters.
    QString line = QString::asprintf("Planet #%4d ", n) + PLANDATA.PlanetName[static_cast<size_t>(n)];
    // The short name is used untrimmed, or four blanks in a one-race list, so the columns line up;
    // "Starbase" follows when column 1 of the index is nonzero.
    line += allRaces ? PLANDATA.RaceShortName[static_cast<size_t>(e[0])] : QStringLiteral("    ");
    return line + (e[1] ? QStringLiteral("Starbase") : QString());
}

// Closes whatever picker opens next and records that one did.
std::shared_ptr<bool> closeNextPicker()
{
    // Shared so that the flag outlives this function while the modal callback still writes to it;
    // callers poll it or wait before reading it.
    auto opened = std::make_shared<bool>(false);
    onNextModal(
        [opened](QWidget* w) {
            *opened = true;
            w->close();
        },
        300);
    return opened;
}

} // namespace

// Each test builds its own TabFixture, and init() clears the global tables before each one.
class TestPlanetEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { resetPlanData(); }

    void listLinesForOneRaceAndAllRaces();
    void noRaceChosenLeavesTheList();
    void boxesShowTheRecordBytes();
    void valuesOutsideTheNameTablesShownAsNumbersAndKept();
    void pendingMarkAndNothingToUpdate();
    void buildStarbase();
    void ownerChangeRefillsTheListKeepingThePlace_data();
    void ownerChangeRefillsTheListKeepingThePlace();
    void stockEditsThroughBothPickers();
    void refusedBoxShowsTheMessageAndWritesNothing();
    void failedWriteKeepsTablesListAndMark();
    void shortPlanetFileIsReportedAndNotWritten();
};

void TestPlanetEditor::listLinesForOneRaceAndAllRaces()
{
    TabFixture t(kRace);
    QStringList expected;
    for (int n = 1; n <= 500; ++n)
        if (PLANDATA.PlanetIndex[static_cast<size_t>(n)][0] == kRace)
            expected << expectedLine(n, false);
    // Race 3 must own more than two planets for the line-order checks to mean anything.
    QVERIFY(expected.size() > 2);
    QCOMPARE(t.lines(), expected);
    QCOMPARE(t.host.state.ListKind, 1);
    QCOMPARE(t.host.state.ListCount, expected.size());
    const int first = planetOf(kRace, true) < planetOf(kRace, false) ? planetOf(kRace, true) : planetOf(kRace, false);
    QCOMPARE(t.host.state.ListMap[1], first);
    QCOMPARE(t.host.selectedListLine(PlanetsTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, first);
    // The label shows the planet's name with its trailing blanks removed.
    QCOMPARE(t.at<QLabel>(QStringLiteral("PlanLabel(0)"))->text(), withoutTrailingBlanks(PLANDATA.PlanetName[static_cast<size_t>(first)]));
    QVERIFY(expected.first().startsWith(QStringLiteral("Planet #%1 ").arg(first, 4)));

    // All Races: every planet, the owner's name (or its number when outside the table).
    PLANDATA.PlanetIndex[7][0] = 40;
    t.host.RaceFilter = 12;
    t.host.editor(PlanetsTab)->FillList();
    const QStringList all = t.lines();
    QCOMPARE(all.size(), 500);
    QCOMPARE(all.at(6), QStringLiteral("Planet #   7 ") + PLANDATA.PlanetName[7] + QStringLiteral("40")
                            + QString(18, QLatin1Char(' ')) + (PLANDATA.PlanetIndex[7][1] ? "Starbase" : ""));
    for (int n : {1, 120, 500})
        QCOMPARE(all.at(n - 1), expectedLine(n, true));
    const int unowned = planetOf(0, false);
    // An owner of 0 is shown as "Unknown" padded to the same 20 characters.
    QVERIFY(all.at(unowned - 1).contains(QStringLiteral("Unknown             ")));
    QCOMPARE(t.host.state.ListMap[500], 500);
}

void TestPlanetEditor::noRaceChosenLeavesTheList()
{
    TabFixture t(kRace);
    const QStringList before = t.lines();
    t.host.RaceFilter = 0;
    // The answerer is set up before FillList, because the warning can come from inside that call.
    auto seen = answerNextMessageBox();
    t.host.editor(PlanetsTab)->FillList();
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QCOMPARE(seen->text, QStringLiteral("Please select a race\n"));
    QCOMPARE(seen->icon, QMessageBox::Warning);
    // The refusal leaves the earlier race-3 lines untouched.
    QCOMPARE(t.lines(), before);
}

void TestPlanetEditor::boxesShowTheRecordBytes()
{
    TabFixture t(kRace);
    const int n = planetOf(kRace, true);
    t.host.clickLine(PlanetsTab, t.lineOf(n));
    const QByteArray p = t.planetBytes(n);
    const QByteArray b = t.baseBytes(n);

    // Box -> (offset, 4 for a long), straight from the file layout.
    const int offsets[26][2] = {{0, 0},  {4, 0},  {81, 2}, {37, 4}, {33, 4}, {7, 2},  {9, 2},  {11, 2}, {13, 4},
                                {17, 4}, {21, 4}, {25, 4}, {41, 4}, {45, 4}, {49, 4}, {53, 4}, {57, 2}, {59, 2},
                                {61, 2}, {63, 2}, {75, 4}, {67, 2}, {71, 2}, {29, 4}, {65, 2}, {69, 2}};
    QCOMPARE(t.plan(1)->text(), QString::fromLatin1(p.mid(4, 3)));
    QCOMPARE(t.plan(2)->text(), QString::number(100 - getWord(p, 81)));
    for (int i = 3; i <= 25; ++i) {
        const int off = offsets[i][0];
        const qint64 v = offsets[i][1] == 4 ? qint64(getLong(p, off)) : qint64(getWord(p, off));
        QVERIFY2(t.plan(i)->text() == QString::number(v), qPrintable(QStringLiteral("PlanText(%1)").arg(i)));
    }
    // Each box is sized for the widest value of its field, and keeps it at
    // the window's minimum size.
    t.host.resize(t.host.minimumSizeHint());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (int i = 2; i <= 25; ++i) {
        LimitedLineEdit* box = t.plan(i);
        // A 4-byte field's widest value is "-2147483648" and a 2-byte field's is "-32768".
        QCOMPARE(box->widestValue(), QString::fromLatin1(offsets[i][1] == 4 ? "-2147483648" : "-32768"));
        QVERIFY2(box->width() >= LimitedLineEdit::widthToShow(box, box->widestValue()),
                 qPrintable(QStringLiteral("PlanText(%1)").arg(i)));
    }
    const int baseOffsets[8] = {4, 134, 6, 8, 10, 12, 14, 136};
    for (int i = 0; i <= 7; ++i)
        QCOMPARE(t.base(i)->text(), QString::number(getWord(b, baseOffsets[i])));
    // The three buttons show table names indexed by the words at 0 (owner), 79 (natives) and 73
    // (government).
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(0)"))->text(),
             PLANDATA.RaceShortName[static_cast<size_t>(getWord(p, 0))].trimmed());
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(1)"))->text(),
             PLANDATA.NativeName[static_cast<size_t>(getWord(p, 79))].trimmed());
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(2)"))->text(),
             PLANDATA.GovernmentName[static_cast<size_t>(getWord(p, 73))].trimmed());
    QCOMPARE(t.at<QComboBox>(QStringLiteral("BaseMission_Combo"))->currentIndex(), int(getWord(b, 140)));
    QCOMPARE(t.at<QComboBox>(QStringLiteral("BaseMission_Combo"))->count(), 7);
    QVERIFY(!t.at<QComboBox>(QStringLiteral("BaseMission_Combo"))->isEditable());
    // BaseFix(k) is checked where k is the word at 138; BaseOption stays hidden because this
    // planet already has a starbase.
    QVERIFY(t.at<QRadioButton>(arrayName(QStringLiteral("BaseFix"), getWord(b, 138)))->isChecked());
    QVERIFY(t.at<QRadioButton>(QStringLiteral("BaseOption"))->isHidden());

    // The typing limits of the boxes.
    for (int i : {1, 2, 21, 22, 24, 25})
        QCOMPARE(t.plan(i)->typingLimit(), 3);
    for (int i : {3, 8, 20, 23})
        QCOMPARE(t.plan(i)->typingLimit(), 0);
    const int baseLimits[8] = {3, 2, 3, 2, 2, 2, 2, 3};
    for (int i = 0; i <= 7; ++i)
        QCOMPARE(t.base(i)->typingLimit(), baseLimits[i]);

    // The building label: the build order when there is one, hidden otherwise.
    const qint16 slot = getWord(b, 142);
    auto* building = t.at<QLabel>(QStringLiteral("BaseLabel(7)"));
    QCOMPARE(!building->isHidden(), slot != 0);
    QCOMPARE(building->text(), buildingCaption(PLANDATA, PLANDATA.CurBase));
}

void TestPlanetEditor::valuesOutsideTheNameTablesShownAsNumbersAndKept()
{
    // All Races, so the list line number equals the planet number and n can be clicked directly.
    TabFixture t(12);
    const int n = planetOf(kRace, true);
    QByteArray pdata = t.game.bytes(HostFile::PData);
    QByteArray bdata = t.game.bytes(HostFile::BData);
    const qint64 p = PlanetRecord::position(n), b = StarbaseRecord::position(n);
    putWord(pdata, int(p + 0), 40);     // Owner
    putWord(pdata, int(p + 2), 600);    // Id
    putWord(pdata, int(p + 79), 12);    // Species
    putWord(pdata, int(p + 73), 10);    // Government
    putWord(pdata, int(p + 71), -150);  // native happiness, longer than its 3-character box
    putWord(bdata, int(b + 2), 40);     // starbase Owner
    putWord(bdata, int(b + 138), 5);    // FixAction
    putWord(bdata, int(b + 140), 9);    // Mission
    putWord(bdata, int(b + 142), 300);  // BuildHull
    // The bytes are written to the files before the line is clicked, so the click reads the
    // altered records.
    t.game.setBytes(HostFile::PData, pdata);
    t.game.setBytes(HostFile::BData, bdata);

    t.host.clickLine(PlanetsTab, n);
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(0)"))->text(), QStringLiteral("40"));
    QCOMPARE(t.at<QLabel>(QStringLiteral("PlanLabel(0)"))->text(), QStringLiteral("600"));
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(1)"))->text(), QStringLiteral("12"));
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(2)"))->text(), QStringLiteral("10"));
    QCOMPARE(t.plan(22)->text(), QStringLiteral("-150"));
    QCOMPARE(t.at<QComboBox>(QStringLiteral("BaseMission_Combo"))->currentText(), QStringLiteral("9"));
    // FixAction 5 matches none of BaseFix(0) to BaseFix(2), so none of them is checked.
    for (int i = 0; i <= 2; ++i)
        QVERIFY(!t.at<QRadioButton>(arrayName(QStringLiteral("BaseFix"), i))->isChecked());
    QCOMPARE(t.at<QLabel>(QStringLiteral("BaseLabel(7)"))->text(), QStringLiteral("Building Ship - slot 300"));

    // Entering a box is no edit: Update has nothing to write.
    const auto before = t.game.snapshot();
    t.click(t.plan(22));
    QVERIFY(!t.pending());
    auto nothing = answerNextMessageBox();
    t.click(t.update());
    QTRY_VERIFY(nothing->shown);
    QCOMPARE(nothing->text, QStringLiteral("There's Nothing To Update\n"));
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());

    // Typing into the over-long box obeys its limit.
    t.click(t.plan(22));
    QTest::qWait(20);  // the box selects its text once the click has settled
    QTest::keyClicks(t.plan(22), QStringLiteral("12345"));
    // The box keeps to its three-character limit: the clicked box's text is replaced by the
    // typing, and "12345" ends as "123".
    QCOMPARE(t.plan(22)->text(), QStringLiteral("123"));
}

void TestPlanetEditor::pendingMarkAndNothingToUpdate()
{
    TabFixture t(kRace);
    const auto before = t.game.snapshot();
    QVERIFY(!t.pending());
    auto seen = answerNextMessageBox();
    t.click(t.update());
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Sorry"));
    QCOMPARE(seen->text, QStringLiteral("There's Nothing To Update\n"));
    // With no edit, Update only shows this question box and writes nothing.
    QCOMPARE(seen->icon, QMessageBox::Question);
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());

    auto* planetTab = t.at<QPushButton>(QStringLiteral("PlanTab(0)"));
    auto* baseTab = t.at<QPushButton>(QStringLiteral("PlanTab(1)"));
    QVERIFY(planetTab->font().bold() && !baseTab->font().bold());
    QVERIFY(t.at<QWidget>(QStringLiteral("PlanPanel(0)"))->isVisible());

    // Entering a box, the mission list, or a picker left as it was is no edit.
    t.click(t.plan(5));
    t.at<QComboBox>(QStringLiteral("BaseMission_Combo"))->setFocus();
    auto opened = closeNextPicker();
    t.click(t.at<QPushButton>(QStringLiteral("PlanCommand(1)")));
    QTRY_VERIFY(*opened);
    // Closing the natives picker without a choice resets PlanCommandIndex to -1 and leaves no
    // mark.
    QCOMPARE(PLANDATA.PlanCommandIndex, -1);
    QVERIFY(!t.pending());

    // A changed box marks the panel, and the mark stays with the edit across
    // a switch of view.
    const QString mines = t.plan(5)->text();
    t.plan(5)->setText(QString::number(mines.trimmed().toInt() + 1));
    QVERIFY(t.pending());
    t.click(baseTab);
    QVERIFY(t.pending());
    QVERIFY(t.at<QWidget>(QStringLiteral("PlanPanel(1)"))->isVisible());
    QVERIFY(!t.at<QWidget>(QStringLiteral("PlanPanel(0)"))->isVisible());
    QVERIFY(baseTab->font().bold() && !planetTab->font().bold());
    // Typing the shown value back takes the mark away.
    t.plan(5)->setText(mines);
    QVERIFY(!t.pending());

    t.base(0)->setText(QStringLiteral("1"));
    QVERIFY(t.pending());
    t.host.clickLine(PlanetsTab, 2);  // a click in the list drops the edit
    QVERIFY(!t.pending());
    // Another repair option than the one shown.
    for (int i = 0; i <= 2; ++i) {
        auto* fix = t.at<QRadioButton>(arrayName(QStringLiteral("BaseFix"), i));
        if (!fix->isChecked()) {
            t.click(fix);
            break;
        }
    }
    QVERIFY(t.pending());
    t.host.clickLine(PlanetsTab, 1);
    QVERIFY(!t.pending());
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());

    // With no record shown (the list lost its last line) the panel takes no
    // typing and there is nothing to write.
    t.host.editor(PlanetsTab)->reloadShown(false);
    QCOMPARE(t.plan(5)->text(), QString());
    QVERIFY(!t.plan(5)->isEnabled());
    QVERIFY(!t.update()->isEnabled());
    auto nothing = answerNextMessageBox();
    t.host.editor(PlanetsTab)->pressUpdate();
    QTRY_VERIFY(nothing->shown);
    QCOMPARE(nothing->title, QStringLiteral("Sorry"));
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());
}

void TestPlanetEditor::buildStarbase()
{
    TabFixture t(kRace);
    // The second baseless planet of race 3, so line > 1 and the check at the end proves the line
    // was kept.
    const int n = planetOf(kRace, false, 1);  // not on line 1, so keeping the place shows
    const int line = t.lineOf(n);
    QVERIFY(line > 1);
    t.host.clickLine(PlanetsTab, line);
    t.click(t.at<QPushButton>(QStringLiteral("PlanTab(1)")));
    auto* option = t.at<QRadioButton>(QStringLiteral("BaseOption"));
    QVERIFY(option->isVisible() && !option->isChecked());

    // Without a starbase the part and hull buttons do nothing.
    for (int i = 0; i <= 4; ++i) {
        auto opened = closeNextPicker();
        t.click(t.at<QPushButton>(arrayName(QStringLiteral("BaseCommand"), i)));
        // Waits long enough for a picker to have opened, before checking that none did.
        QTest::qWait(350);
        QVERIFY(!*opened);
        QVERIFY(!t.pending());
        QCOMPARE(PLANDATA.BaseCommandIndex, -1);
    }

    t.base(7)->setText(QStringLiteral("12"));  // boxes other than the defaults keep their values
    // Choosing the option fills the default values and marks the planet list stale until the
    // write.
    t.click(option);
    QVERIFY(option->isChecked());
    QVERIFY(t.pending());
    QCOMPARE(PLANDATA.PlanetListStale, 1);
    const char* defaults[] = {"200", "60", "0", "10", "10", "10", "10", "12"};
    for (int i = 0; i <= 7; ++i)
        QCOMPARE(t.base(i)->text(), QString::fromLatin1(defaults[i]));

    // The view switch keeps the edit and its mark; the option stays chosen.
    t.click(t.at<QPushButton>(QStringLiteral("PlanTab(0)")));
    QVERIFY(t.pending() && option->isChecked());
    t.click(t.plan(3));
    const QByteArray baseBefore = t.baseBytes(n);
    t.click(t.update());

    const QByteArray b = t.baseBytes(n);
    QCOMPARE(getWord(b, 2), qint16(kRace));
    const int written[][2] = {{4, 200}, {134, 60}, {6, 0}, {8, 10}, {10, 10}, {12, 10}, {14, 10}, {136, 12}};
    // Each pair is a starbase offset and the default value that must have been written there; box
    // 7 keeps the 12 typed before the option was chosen.
    for (const auto& [off, v] : written)
        QCOMPARE(getWord(b, off), qint16(v));
    // Bytes 0 and 1 and everything from 144 onward are left as they were before the write.
    QCOMPARE(b.left(2), baseBefore.left(2));
    QCOMPARE(b.mid(144), baseBefore.mid(144));
    QCOMPARE(PLANDATA.PlanetIndex[static_cast<size_t>(n)][1], qint16(1));
    QCOMPARE(PLANDATA.PlanetListStale, 0);
    // The line is rewritten in place, now ending in "Starbase", and the selection stays on it.
    QCOMPARE(t.lines().at(line - 1), expectedLine(n, false));
    QVERIFY(t.lines().at(line - 1).endsWith(QStringLiteral("Starbase")));
    QCOMPARE(t.host.selectedListLine(PlanetsTab), line);
    QCOMPARE(PLANDATA.CurrentRecord, n);
    QVERIFY(option->isHidden());

    // Now the part buttons open their pickers; one left as it was marks nothing.
    t.click(t.at<QPushButton>(QStringLiteral("PlanTab(1)")));
    auto opened = closeNextPicker();
    t.click(t.at<QPushButton>(QStringLiteral("BaseCommand(1)")));
    QTRY_VERIFY(*opened);
    QVERIFY(!t.pending());
    QCOMPARE(PLANDATA.BaseCommandIndex, -1);
}

void TestPlanetEditor::ownerChangeRefillsTheListKeepingThePlace_data()
{
    QTest::addColumn<bool>("lastLine");
    QTest::newRow("a middle line") << false;
    QTest::newRow("the last line") << true;
}

void TestPlanetEditor::ownerChangeRefillsTheListKeepingThePlace()
{
    QFETCH(bool, lastLine);
    TabFixture t(kRace);
    const int count = t.host.state.ListCount;
    const int line = lastLine ? count : 2;
    const int n = t.host.state.ListMap[static_cast<size_t>(line)];
    t.host.clickLine(PlanetsTab, line);
    // Read before the change: the starbase owner at offset 2 is expected to change only when a
    // base exists.
    const bool hadBase = PLANDATA.CurBase.Owner > 0;

    // Race 5 picked in the race picker.
    bool picked = false;
    // The race picker is modal, so its answer is set up first; picking race 5 also checks that the
    // picker is frmPopColn.
    onNextModal([&picked](QWidget* w) {
        picked = w->objectName() == QStringLiteral("frmPopColn");
        w->findChild<QPushButton*>(QStringLiteral("cmdsPickRace(5)"))->click();
    });
    t.click(t.at<QPushButton>(QStringLiteral("PlanCommand(0)")));
    QVERIFY(picked);
    QCOMPARE(t.at<QPushButton>(QStringLiteral("PlanCommand(0)"))->text(), PLANDATA.RaceShortName[5].trimmed());
    QCOMPARE(PLANDATA.PlanCommandIndex, -1);
    QVERIFY(t.pending());
    QCOMPARE(getWord(t.planetBytes(n), 0), qint16(kRace));  // nothing written before Update
    t.click(t.update());

    QCOMPARE(getWord(t.planetBytes(n), 0), qint16(5));
    if (hadBase)
        QCOMPARE(getWord(t.baseBytes(n), 2), qint16(5));
    QCOMPARE(PLANDATA.PlanetIndex[static_cast<size_t>(n)][0], qint16(5));
    // Race 5 is not the filtered race, so the planet leaves the list and the list is one line
    // shorter.
    QCOMPARE(t.host.state.ListCount, count - 1);
    QCOMPARE(t.lineOf(n), 0);
    const int kept = lastLine ? 1 : line;
    QCOMPARE(t.host.selectedListLine(PlanetsTab), kept);
    QCOMPARE(PLANDATA.CurrentRecord, t.host.state.ListMap[static_cast<size_t>(kept)]);
    QVERIFY(!t.pending());
}

void TestPlanetEditor::stockEditsThroughBothPickers()
{
    TabFixture t(kRace);
    const int n = planetOf(kRace, true);
    t.host.clickLine(PlanetsTab, t.lineOf(n));
    t.click(t.at<QPushButton>(QStringLiteral("PlanTab(1)")));
    const QByteArray before = t.baseBytes(n);
    int slot = 1;
    // The first hull slot from 1 to 20 that race 3 can build, used for the hull picker's box.
    while (slot <= 20 && PLANDATA.RaceHull[static_cast<size_t>(slot)][kRace] == 0)
        ++slot;
    QVERIFY(slot <= 20);

    onNextModal([](QWidget* w) {
        // Engine box 4 set to 7, which lands in the word at 16 + 2 * 3 = 22.
        w->findChild<QLineEdit*>(QStringLiteral("TextPickParts(4)"))->setText(QStringLiteral("7"));
        w->findChild<QPushButton*>(QStringLiteral("ExitPickParts"))->click();
    });
    t.click(t.at<QPushButton>(QStringLiteral("BaseCommand(1)")));  // engines
    onNextModal([slot](QWidget* w) {
        // "2.5" in the hull box is written as 2, at offset 34 + 2 * (slot - 1); for slot 1 that is
        // bytes 34 and 35.
        w->findChild<QLineEdit*>(arrayName(QStringLiteral("TextHullParts"), slot))->setText(QStringLiteral("2.5"));
        w->findChild<QPushButton*>(QStringLiteral("Exit"))->click();
    });
    t.click(t.at<QPushButton>(QStringLiteral("BaseCommand(0)")));  // hulls
    QCOMPARE(PLANDATA.BaseCommandIndex, -1);
    QVERIFY(t.pending());
    QCOMPARE(t.baseBytes(n), before);  // the pickers change only the buffer

    t.click(t.update());
    const QByteArray after = t.baseBytes(n);
    QCOMPARE(getWord(after, 16 + 2 * 3), qint16(7));
    QCOMPARE(getWord(after, 34 + 2 * (slot - 1)), qint16(2));
    QList<qint64> changed = differingBytes(before, after);
    // Only the engine word (bytes 22 and 23) and the hull word may differ from the record before
    // Update.
    for (qint64 at : changed)
        QVERIFY2(at == 22 || at == 23 || at == 34 + 2 * (slot - 1) || at == 35 + 2 * (slot - 1),
                 qPrintable(QStringLiteral("starbase byte %1 changed").arg(at)));
}

void TestPlanetEditor::refusedBoxShowsTheMessageAndWritesNothing()
{
    TabFixture t(kRace);
    const auto before = t.game.snapshot();
    t.click(t.plan(3));
    // 3000000000 is beyond the range of a 4-byte signed long, so Update refuses it with the range
    // message.
    t.plan(3)->setText(QStringLiteral("3000000000"));
    MessageBoxAnswerer answers;
    t.click(t.update());
    QTRY_COMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().at(0).title, QStringLiteral("Error"));
    QCOMPARE(answers.seen().at(0).text, QStringLiteral("Money must be a whole number from -2147483648 to 2147483647."));
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());
    // The refused edit keeps its mark and nothing is written to any file.
    QVERIFY(t.pending());
}

void TestPlanetEditor::failedWriteKeepsTablesListAndMark()
{
    TabFixture t(kRace);
    t.host.clickLine(PlanetsTab, 2);
    const QStringList lines = t.lines();
    const auto index = PLANDATA.PlanetIndex;
    // With BDATA.HST gone, the starbase write fails, and the report names that file.
    QVERIFY(QFile::remove(t.game.path(HostFile::BData)));
    const QByteArray pdata = t.game.bytes(HostFile::PData);

    // Makes the pending change an owner change that would refill the list, so the test can show
    // that a failed write leaves the list, the index and the selection unchanged.
    PLANDATA.CurPlanet.Owner = 5;
    PLANDATA.PlanetListStale = 1;
    t.click(t.plan(5));
    MessageBoxAnswerer answers;
    t.click(t.update());
    QTRY_COMPARE(answers.seen().size(), 1);
    QVERIFY2(answers.seen().at(0).text.contains(QStringLiteral("BDATA.HST")), qPrintable(answers.seen().at(0).text));
    // PDATA.HST is unchanged too, so a failed write leaves both files as they were.
    QCOMPARE(t.game.bytes(HostFile::PData), pdata);
    QVERIFY(PLANDATA.PlanetIndex == index);
    QCOMPARE(t.lines(), lines);
    QCOMPARE(t.host.selectedListLine(PlanetsTab), 2);
    QVERIFY(t.pending());
}

void TestPlanetEditor::shortPlanetFileIsReportedAndNotWritten()
{
    TabFixture t(12);
    // Cutting off 10 bytes leaves planet 500's record incomplete, so reading it fails.
    t.game.setBytes(HostFile::PData, t.game.bytes(HostFile::PData).chopped(10));
    const auto before = t.game.snapshot();
    MessageBoxAnswerer answers;
    t.host.clickLine(PlanetsTab, 500);  // its record runs past the end of the file
    QTRY_COMPARE(answers.seen().size(), 1);
    QVERIFY(answers.seen().at(0).text.contains(QStringLiteral("PDATA.HST")));
    t.click(t.plan(5));
    t.plan(5)->setText(QString::number(t.plan(5)->text().trimmed().toInt() + 1));
    t.click(t.update());
    // Update reports the short file again, and no file changes.
    QTRY_COMPARE(answers.seen().size(), 2);
    QVERIFY2(answers.seen().at(1).text.contains(QStringLiteral("PDATA.HST")), qPrintable(answers.seen().at(1).text));
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList());
}

QTEST_MAIN(TestPlanetEditor)
#include "test_planet_editor.moc"
