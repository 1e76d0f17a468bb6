// The Mines tab's editor: its list lines, the panel against the minefield's
// bytes, the bytes its Update writes and refused values. The plain code under
// it (list lines, boxes, the Update itself) is tested in tests/game.
#include "mainwindow/Editors.h"

#include "data/NumberEntry.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>


using namespace orvanel;
using namespace orvanel::test;

namespace {

// A sample game loaded into the data area and the Mines editor in a stand-in
// main window.
struct MinesSetup {
    // Holds the sample game's host files; bytes(), setBytes() and snapshot() read, rewrite and
    // compare them, so each test checks the editor against the bytes themselves.
    GameFixture game;
    FakeEditorHost host;

    MinesSetup()
    {
        // The data area is cleared before the sample game is loaded, so nothing from an earlier
        // test function carries into this one.
        resetPlanData();
        game.loadIntoPlanData();
        host.setEditor(orvanel::MinesTab, makeMinesEditor(host));
        host.CurrentTab = orvanel::MinesTab;
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }
    // The panel's controls are found by object name. In the tests below, box 1 holds X, box 2
    // holds Y and box 3 holds the mine count.
    QListWidget* list() { return host.list(orvanel::MinesTab); }
    LimitedLineEdit* text(int i) { return control<LimitedLineEdit>(&host, arrayName(QStringLiteral("MinesText"), i)); }
    QPushButton* update() { return control<QPushButton>(&host, QStringLiteral("MinesUpdate")); }
    QPushButton* command() { return control<QPushButton>(&host, QStringLiteral("MinesCommand")); }
    QCheckBox* option() { return control<QCheckBox>(&host, QStringLiteral("MinesOption")); }
    // The race filter must be set before FillList reads it. In these tests race 12 lists every
    // record, and race 0 is refused with a message box.
    void fill(int race)
    {
        host.RaceFilter = race;
        host.editor(orvanel::MinesTab)->FillList();
    }
    MinefieldRecord onDisk(int n)
    {
        // Records are 12 bytes long, and minefield n (from 1) starts at 12 * (n - 1). Minefield
        // 17, for example, starts at byte 192.
        return MinefieldRecord::decode(game.bytes(HostFile::Mines).mid(12 * (n - 1), 12));
    }
    void put(int n, const MinefieldRecord& m)
    {
        // Only the 12 bytes of record n are replaced, so the file keeps its size. The editor sees
        // the change only when it reloads the record.
        QByteArray all = game.bytes(HostFile::Mines);
        all.replace(12 * (n - 1), 12, m.encode());
        game.setBytes(HostFile::Mines, all);
    }
};

// The first line of the list whose record is minefield n (from 1), or 0.
int lineOf(const ListState& s, int n)
{
    // ListMap is read from index 1 to ListCount. A record that the filter has left out, such as
    // one whose owner changed, gives 0.
    for (int line = 1; line <= s.ListCount; ++line)
        if (s.ListMap[static_cast<size_t>(line)] == n)
            return line;
    return 0;
}

} // namespace

// Each test function builds its own MinesSetup, so each one starts from a freshly loaded sample
// game.
class TestMinesEditor : public QObject {
    Q_OBJECT

private slots:
    void listLinesAreBuiltFromTheRecords();
    void listFollowsTheRaceFilter();
    void noRaceChosenLeavesTheListAlone();
    void panelShowsTheRecord();
    void updateWritesOnlyThatRecord();
    void typingLimitOfTheCoordinateBoxes();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void newOwnerLeavesTheFilteredList();
    void unsavedOwnerIsDiscarded();
    void updateKeepsTheSelectedLine();
    void minefieldsPastFiveHundred();
    void shortAndMissingFile();
};

void TestMinesEditor::listLinesAreBuiltFromTheRecords()
{
    MinesSetup t;
    // Record 7 gets an owner that has a name, and record 8 gets one that has none. This lets both
    // forms of the owner column be checked.
    MinefieldRecord m = t.onDisk(7);
    m.Owner = 3;
    m.X = 1234;
    m.Y = 2050;
    t.put(7, m);
    m = t.onDisk(8);
    m.Owner = 14;  // beyond the race-name table
    m.X = -5;
    m.Y = 0;
    t.put(8, m);

    // Answers any message box and records it, so the last check can prove that filling the list
    // raised none.
    MessageBoxAnswerer boxes;
    t.fill(12);
    // With race 12, the list has one line for each of the 500 records in MINES.HST.
    QCOMPARE(t.list()->count(), 500);
    QCOMPARE(t.host.state.ListCount, 500);
    QCOMPARE(t.host.state.ListKind, 5);
    // Each line is "Mine #", the number right-aligned to 3, a blank, the 20-character owner, then
    // X and Y each right-aligned to 5 with a blank between them.
    QCOMPARE(t.list()->item(6)->text(), QStringLiteral("Mine #  7 ") + PLANDATA.RaceShortName[3] + QStringLiteral(" 1234  2050"));
    // An owner outside the name table is shown as its number, padded to 20 so that the coordinates
    // stay in their columns.
    QCOMPARE(t.list()->item(7)->text(), QStringLiteral("Mine #  8 14                     -5     0"));
    // The names are 20 wide, which is why the number used in their place is left-justified to 20.
    QCOMPARE(PLANDATA.RaceShortName[0].size(), 20);

    // Every line against the bytes of its record.
    const QByteArray all = t.game.bytes(HostFile::Mines);
    for (int n = 1; n <= 500; ++n) {
        // Within a record, X is the word at offset 0, Y the word at 2 and the owner the word at 4.
        const qint16 x = getWord(all, 12 * (n - 1));
        const qint16 y = getWord(all, 12 * (n - 1) + 2);
        const qint16 owner = getWord(all, 12 * (n - 1) + 4);
        // Only owners 0 to 12 are looked up in the name table.
        const QString name = owner >= 0 && owner <= 12 ? PLANDATA.RaceShortName[static_cast<size_t>(owner)]
                                                       : QString::number(owner).leftJustified(20);
        // A number too wide for its column keeps its leading blank and
        // pushes the rest of the line one place to the right.
        const QString number = n < 100 ? QStringLiteral("%1").arg(n, 3) : QStringLiteral(" %1").arg(n);
        const QString expected = QStringLiteral("Mine #%1 %2%3 %4")
                                     .arg(number)
                                     .arg(name)
                                     .arg(x, 5)
                                     .arg(y, 5);
        QCOMPARE(t.list()->item(n - 1)->text(), expected);
        // With every record listed, line n maps to minefield n.
        QCOMPARE(t.host.state.ListMap[static_cast<size_t>(n)], n);
    }
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::listFollowsTheRaceFilter()
{
    MinesSetup t;
    MessageBoxAnswerer boxes;
    t.fill(3);
    const QByteArray all = t.game.bytes(HostFile::Mines);
    // The expected lines are the records whose owner word is 3, in file order.
    QList<int> expected;
    for (int n = 1; n <= 500; ++n)
        if (getWord(all, 12 * (n - 1) + 4) == 3)
            expected << n;
    QVERIFY(expected.size() > 1);
    QCOMPARE(t.host.state.ListCount, expected.size());
    for (int line = 1; line <= expected.size(); ++line)
        QCOMPARE(t.host.state.ListMap[static_cast<size_t>(line)], expected.at(line - 1));
    // Line 1 is selected and shows the first minefield of race 3, not minefield 1.
    QCOMPARE(t.host.selectedListLine(orvanel::MinesTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, expected.first());
    QCOMPARE(t.text(1)->text(), QString::number(t.onDisk(expected.first()).X));
    // A click on line 2 shows the second.
    t.host.clickLine(orvanel::MinesTab, 2);
    QCOMPARE(PLANDATA.CurrentRecord, expected.at(1));
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::noRaceChosenLeavesTheListAlone()
{
    MinesSetup t;
    // The list is seeded with an item so that the test can see whether a refused fill clears it.
    t.list()->addItem(QStringLiteral("left as it was"));
    auto seen = answerNextMessageBox();
    t.fill(0);
    // QTRY_VERIFY waits until the box has been shown and answered.
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QCOMPARE(seen->text, QStringLiteral("Please select a race\n"));
    QCOMPARE(seen->icon, QMessageBox::Warning);
    QCOMPARE(t.list()->count(), 1);
}

void TestMinesEditor::panelShowsTheRecord()
{
    MinesSetup t;
    MinefieldRecord m = t.onDisk(1);
    m.Owner = 4;
    m.X = -999;
    m.Y = 2800;
    // Units is set above the 16-bit range so that the box is shown to hold a 32-bit count. Type 2
    // is expected to check the web box.
    m.Units = 123456;
    m.Type = 2;
    t.put(1, m);
    MessageBoxAnswerer boxes;
    t.fill(4);
    QCOMPARE(PLANDATA.CurrentRecord, 1);
    QCOMPARE(t.command()->text(), PLANDATA.RaceShortName[4].trimmed());
    QCOMPARE(t.text(1)->text(), QStringLiteral("-999"));
    QCOMPARE(t.text(2)->text(), QStringLiteral("2800"));
    QCOMPARE(t.text(3)->text(), QStringLiteral("123456"));
    QVERIFY(t.option()->isChecked());

    // An owner beyond the race-name table shows as its number.
    m.Owner = 40;
    m.Type = 0;
    t.put(1, m);
    // Clicking the line again reloads the panel from the rewritten bytes, because put changed only
    // the file.
    t.host.clickLine(orvanel::MinesTab, 1);
    QCOMPARE(t.command()->text(), QStringLiteral("40"));
    QVERIFY(!t.option()->isChecked());
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::updateWritesOnlyThatRecord()
{
    MinesSetup t;
    // Record 17 lies at bytes 192 to 203: X at 192, Y at 194, owner at 196, the count at 198 to
    // 201 and the type at 202.
    MinefieldRecord m = t.onDisk(17);
    m.Owner = 6;
    m.Type = 2;
    t.put(17, m);
    MessageBoxAnswerer boxes;
    t.fill(12);
    t.host.clickLine(orvanel::MinesTab, 17);
    const auto before = t.game.snapshot();

    // The pending mark comes with a changed box, not the focus, and goes
    // with the Update.
    t.text(3)->setFocus();
    QTest::qWait(20);
    QVERIFY(!hasPendingMark(t.update()));
    t.text(1)->setText(QStringLiteral("1500"));
    QVERIFY(hasPendingMark(t.update()));
    // 70000 does not fit in 16 bits, so a correct read-back shows that all four bytes of the count
    // were written.
    t.text(3)->setText(QStringLiteral("70000"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QVERIFY(!hasPendingMark(t.update()));

    const auto after = t.game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("MINES.HST")});
    const QByteArray& was = before.at(HostFile::Mines);
    const QByteArray& now = after.at(HostFile::Mines);
    // Only the bytes of record 17 may differ.
    for (qint64 at : differingBytes(was, now))
        QVERIFY2(at >= 192 && at <= 203, qPrintable(QString::number(at)));
    QCOMPARE(getWord(now, 192), 1500);
    QCOMPARE(getWord(now, 196), 6);       // the owner as read
    QCOMPARE(getLong(now, 198), 70000);   // the 32-bit count right after the owner
    QCOMPARE(getWord(now, 202), 1);       // a web minefield is written as 1
    QCOMPARE(now.size(), was.size());

    // An Update that changes nothing writes nothing.
    int writes = 0;
    // Counts every record write. The observer is cleared again straight after the click, so later
    // writes are not counted.
    setWriteObserver([&](const RecordWrite& w) {
        ++writes;
        QCOMPARE(w.file, HostFile::Mines);
        QCOMPARE(w.position, 192);
        QCOMPARE(w.after.size(), 12);
    });
    QVERIFY(!hasPendingMark(t.update()));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    setWriteObserver({});
    QCOMPARE(writes, 0);

    // A click on the web flag sets the mark too, and changes nothing until Update.
    QTest::mouseClick(t.option(), Qt::LeftButton, {}, QPoint(6, t.option()->height() / 2));
    QVERIFY(hasPendingMark(t.update()));
    // The file still holds the 1 written by the earlier Update, because the click only changed the
    // panel.
    QCOMPARE(t.onDisk(17).Type, 1);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::typingLimitOfTheCoordinateBoxes()
{
    MinesSetup t;
    MessageBoxAnswerer boxes;
    t.fill(12);
    // Each coordinate box takes four characters. "99999" stops at "9999", and "-9995" stops at
    // "-999".
    for (int i : {1, 2}) {
        t.text(i)->setFocus();
        t.text(i)->selectAll();
        QTest::keyClicks(t.text(i), QStringLiteral("99999"));
        QCOMPARE(t.text(i)->text(), QStringLiteral("9999"));
        t.text(i)->selectAll();
        QTest::keyClicks(t.text(i), QStringLiteral("-9995"));
        QCOMPARE(t.text(i)->text(), QStringLiteral("-999"));
    }
    t.text(3)->setFocus();
    t.text(3)->selectAll();
    // The count box takes at least ten characters, so a value beyond 32 bits can be typed and must
    // be refused by the Update.
    QTest::keyClicks(t.text(3), QStringLiteral("1234567890"));
    QCOMPARE(t.text(3)->text(), QStringLiteral("1234567890"));
}

void TestMinesEditor::refusedValuesWriteNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Each row gives the box, the text typed and the field name that the message must contain.
    // "9E99" is an accepted form of number but far out of range. "32768" is one past the word
    // maximum, and "2147483648" is one past the 32-bit maximum.
    QTest::newRow("exponent in X") << 1 << "9E99" << "X-Coord";
    QTest::newRow("Y just over") << 2 << "32768" << "Y-Coord";
    QTest::newRow("count beyond 32 bits") << 3 << "2147483648" << "# Mines";
    QTest::newRow("count far below") << 3 << "-3E12" << "# Mines";
}

void TestMinesEditor::refusedValuesWriteNothing()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, field);
    MinesSetup t;
    {
        // The quiet answerer exists only while the list is filled, so the box raised by the Update
        // is left to answerNextMessageBox.
        MessageBoxAnswerer quiet;
        t.fill(12);
    }
    t.host.clickLine(orvanel::MinesTab, 5);
    const auto before = t.game.snapshot();
    // A copy of the in-memory record, compared afterwards to show that a refused Update does not
    // change the buffer either.
    const MinefieldRecord buffer = PLANDATA.CurMinefield;
    t.text(box)->setText(text);
    auto seen = answerNextMessageBox();
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QVERIFY2(seen->text.contains(field), qPrintable(seen->text));
    // The count box states the 32-bit range, and the coordinate boxes state the word range.
    QVERIFY2(seen->text.contains(rangeText(box == 3 ? FieldWidth::Long : FieldWidth::Word)), qPrintable(seen->text));
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
    QCOMPARE(PLANDATA.CurMinefield.encode(), buffer.encode());
}

// Clicks race `race` in the race picker when it opens, after noting which
// button it marked as the current owner.
std::shared_ptr<int> pickRace(int race)
{
    // Starts at -1 and stays -1 if none of buttons 0 to 12 is checked. The callback runs when the
    // picker opens during the later click on the command button, and it writes through the shared
    // pointer.
    auto marked = std::make_shared<int>(-1);
    onNextModal([race, marked](QWidget* picker) {
        QCOMPARE(picker->windowTitle(), QStringLiteral("Pick Race"));
        for (int k = 0; k <= 12; ++k)
            if (control<QPushButton>(picker, arrayName(QStringLiteral("cmdsPickRace"), k))->isChecked())
                *marked = k;
        QTest::mouseClick(control<QPushButton>(picker, arrayName(QStringLiteral("cmdsPickRace"), race)),
                          Qt::LeftButton);
    });
    return marked;
}

void TestMinesEditor::newOwnerLeavesTheFilteredList()
{
    MinesSetup t;
    MessageBoxAnswerer boxes;
    t.fill(3);
    const int n = PLANDATA.CurrentRecord;
    const int lines = t.host.state.ListCount;
    auto marked = pickRace(4);
    QTest::mouseClick(t.command(), Qt::LeftButton);
    // The picker marked race 3, the record's owner at the time of opening.
    QCOMPARE(*marked, 3);
    QCOMPARE(t.command()->text(), PLANDATA.RaceShortName[4].trimmed());
    QCOMPARE(PLANDATA.MinesCommandIndex, -1);
    QVERIFY(hasPendingMark(t.update()));
    QCOMPARE(t.onDisk(n).Owner, 3);  // not before Update

    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(t.onDisk(n).Owner, 4);
    QCOMPARE(t.host.state.ListCount, lines - 1);
    QCOMPARE(lineOf(t.host.state, n), 0);
    QCOMPARE(t.host.selectedListLine(orvanel::MinesTab), 1);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::unsavedOwnerIsDiscarded()
{
    MinesSetup t;
    MessageBoxAnswerer boxes;
    t.fill(12);
    const auto before = t.game.snapshot();
    // The picker is set up only to choose race 9. The marked button is not checked here.
    pickRace(9);
    QTest::mouseClick(t.command(), Qt::LeftButton);
    QCOMPARE(PLANDATA.CurMinefield.Owner, 9);
    QVERIFY(hasPendingMark(t.update()));
    // Moving to another line with a change pending drops the change. The mark is cleared, no file
    // changes, and the buffer is reloaded from record 3.
    t.host.clickLine(orvanel::MinesTab, 3);
    QVERIFY(!hasPendingMark(t.update()));
    QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
    QCOMPARE(PLANDATA.CurMinefield.Owner, t.onDisk(3).Owner);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::updateKeepsTheSelectedLine()
{
    MinesSetup t;
    MessageBoxAnswerer boxes;
    t.fill(12);
    t.host.clickLine(orvanel::MinesTab, 40);
    t.text(2)->setText(QStringLiteral("321"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(t.host.selectedListLine(orvanel::MinesTab), 40);
    QCOMPARE(PLANDATA.CurrentRecord, 40);
    QCOMPARE(t.text(2)->text(), QStringLiteral("321"));
    QVERIFY(t.list()->item(39)->text().endsWith(QStringLiteral("  321")));
    QVERIFY(boxes.seen().isEmpty());
}

// A host's EXTMINES.HST of minefields 501 to 10,000: every one listed after
// those of MINES.HST, the last shown and written at its own bytes.
void TestMinesEditor::minefieldsPastFiveHundred()
{
    MinesSetup t;
    // 9500 records are added in EXTMINES.HST, which gives 500 + 9500 = 10000 lines.
    writeExtraMinefields(t.game, 9500, 3);
    MessageBoxAnswerer boxes;
    t.fill(12);
    QCOMPARE(t.list()->count(), 10000);
    t.host.clickLine(orvanel::MinesTab, FarMinefield);
    QCOMPARE(PLANDATA.CurrentRecord, FarMinefield);
    QCOMPARE(t.text(1)->text(), QString::number(FarMinefieldX));
    QCOMPARE(t.text(3)->text(), QString::number(FarMinefieldUnits));

    t.host.clickLine(orvanel::MinesTab, 10000);
    QCOMPARE(PLANDATA.CurrentRecord, 10000);
    QCOMPARE(t.text(1)->text(), QStringLiteral("10000"));
    const auto before = t.game.snapshot();
    t.text(2)->setText(QStringLiteral("77"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    const auto after = t.game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("EXTMINES.HST")});
    // Minefield 10000 is the 9500th record of EXTMINES.HST, at index 9499. It therefore starts at
    // 12 * 9499 = 113988, and its Y is at 113990.
    constexpr qint64 last = 12 * 9499;
    for (qint64 at : differingBytes(before.at(HostFile::ExtMines), after.at(HostFile::ExtMines)))
        QVERIFY2(at >= last && at < last + 12, qPrintable(QString::number(at)));
    QCOMPARE(getWord(after.at(HostFile::ExtMines), last + 2), 77);
    QCOMPARE(t.host.selectedListLine(orvanel::MinesTab), 10000);
    // The five-digit number takes the wider " %1" form, giving "Mine # 10000 ".
    QVERIFY(t.list()->item(9999)->text().startsWith(QStringLiteral("Mine # 10000 ")));
    QVERIFY(boxes.seen().isEmpty());
}

void TestMinesEditor::shortAndMissingFile()
{
    MinesSetup t;
    // Ten whole records and part of an eleventh.
    const QByteArray cut = t.game.bytes(HostFile::Mines).left(12 * 10 + 5);
    t.game.setBytes(HostFile::Mines, cut);
    {
        MessageBoxAnswerer boxes;
        t.fill(12);
        QVERIFY(boxes.seen().isEmpty());
    }
    // The trailing 5 bytes are not counted as a record.
    QCOMPARE(t.host.state.ListCount, 10);
    t.host.clickLine(orvanel::MinesTab, 10);
    t.text(1)->setText(QStringLiteral("77"));
    {
        MessageBoxAnswerer boxes;
        QTest::mouseClick(t.update(), Qt::LeftButton);
        QVERIFY(boxes.seen().isEmpty());
    }
    const QByteArray now = t.game.bytes(HostFile::Mines);
    QCOMPARE(now.size(), cut.size());
    // Record 10 starts at 12 * 9 = 108. The Update rewrites it in place and leaves the trailing 5
    // bytes and the file size as they were.
    QCOMPARE(getWord(now, 108), 77);
    QCOMPARE(now.right(5), cut.right(5));

    // No MINES.HST at all: a message, an empty list, an Update that refuses.
    QVERIFY(QFile::remove(t.game.path(HostFile::Mines)));
    MessageBoxAnswerer boxes;
    t.fill(12);
    // Refilling the list with the file gone raises one message that names MINES.HST.
    QTRY_COMPARE(boxes.seen().size(), 1);
    QVERIFY(boxes.seen().at(0).text.contains(QStringLiteral("MINES.HST")));
    QCOMPARE(t.list()->count(), 0);
    QCOMPARE(t.host.state.ListCount, 0);
    QVERIFY(!t.update()->isEnabled());  // the blank panel takes no edits
    // The Update is pressed through the editor because the button is disabled. It raises a second
    // message and does not create the file.
    t.host.editor(orvanel::MinesTab)->pressUpdate();
    QTRY_COMPARE(boxes.seen().size(), 2);
    QVERIFY(!QFile::exists(t.game.path(HostFile::Mines)));
}

QTEST_MAIN(TestMinesEditor)
#include "test_mines_editor.moc"
