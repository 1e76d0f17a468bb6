// The Storm tab: the list of all 50 storms, the panel against the storm's
// bytes, the 16 bytes its Update writes, refused values and short files.
#include "mainwindow/Editors.h"

#include "data/PlanData.h"
#include "data/Records.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Each test gets a fresh sample game loaded into PLANDATA and a shown host carrying the storm
// editor. The data is loaded before the editor is installed.
struct StormSetup {
    GameFixture game;
    FakeEditorHost host;

    StormSetup()
    {
        resetPlanData();
        game.loadIntoPlanData();
        host.setEditor(StormTab, makeStormEditor(host));
        host.CurrentTab = StormTab;
        host.RaceFilter = 0;  // storms take no notice of the race filter
        host.show();
        // The test waits until the window is active, so that focus and clicks reach the widgets.
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }
    QListWidget* list() { return host.list(StormTab); }
    // The StormText boxes 0 to 4 show x, y, heading, voltage and radius, in that order.
    LimitedLineEdit* text(int i) { return control<LimitedLineEdit>(&host, arrayName(QStringLiteral("StormText"), i)); }
    QLabel* title() { return control<QLabel>(&host, arrayName(QStringLiteral("StormLabel"), 5)); }
    QPushButton* update() { return control<QPushButton>(&host, QStringLiteral("StormUpdate")); }
    void fill() { host.editor(StormTab)->FillList(); }
    QByteArray grey() { return game.bytes(HostFile::Grey); }
};

// Storm names are 20-byte Latin-1 entries in storm order. Storm n starts at 20*(n-1), and its
// padding is kept.
QString nameOf(const QByteArray& names, int n)
{
    return QString::fromLatin1(names.mid(20 * (n - 1), 20));
}

} // namespace

class TestStormEditor : public QObject {
    Q_OBJECT

private slots:
    void listsAllFiftyStorms();
    void panelShowsTheStorm();
    void updateWritesOnlyThatStorm();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void shortAndMissingFiles();
};

void TestStormEditor::listsAllFiftyStorms()
{
    StormSetup t;
    // The answerer records any message box, and the test requires that none was shown.
    MessageBoxAnswerer boxes;
    t.fill();
    QCOMPARE(t.list()->count(), 50);
    QCOMPARE(t.host.state.ListKind, 3);
    QCOMPARE(t.host.state.ListCount, 50);
    const QByteArray grey = t.grey();
    const QByteArray names = t.game.bytes(HostFile::StormNm);
    for (int n = 1; n <= 50; ++n) {
        // Storm n's 16-byte record starts at 1000 + 16*(n-1) in GREY.HST, with x and then y as its
        // first words.
        const qint16 x = getWord(grey, 1000 + 16 * (n - 1));
        const qint16 y = getWord(grey, 1000 + 16 * (n - 1) + 2);
        QCOMPARE(t.list()->item(n - 1)->text(),
                 QStringLiteral("Storm #%1 %2%3 %4").arg(n, 3).arg(nameOf(names, n)).arg(x, 5).arg(y, 5));
        // For a full file, StormListMap maps each line straight to its storm number.
        QCOMPARE(PLANDATA.StormListMap[static_cast<size_t>(n)], n);
    }
    QCOMPARE(t.host.selectedListLine(StormTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, 1);
    // A click maps through the storm list's own table.
    t.host.clickLine(StormTab, 12);
    QCOMPARE(PLANDATA.CurrentRecord, 12);
    QVERIFY(boxes.seen().isEmpty());
}

void TestStormEditor::panelShowsTheStorm()
{
    StormSetup t;
    QByteArray grey = t.grey();
    // The fifth storm's record starts at 1000 + 16*4.
    IonStormRecord s = IonStormRecord::decode(grey.mid(1000 + 16 * 4, 16));
    s.X = 1234;
    s.Y = -7;
    s.Heading = 359;
    s.Voltage = 250;
    s.Radius = 30000;
    grey.replace(1000 + 16 * 4, 16, s.encode());
    t.game.setBytes(HostFile::Grey, grey);
    QByteArray names = t.game.bytes(HostFile::StormNm);
    names.replace(20 * 4, 20, QByteArray("Tempest").leftJustified(20, ' '));
    t.game.setBytes(HostFile::StormNm, names);

    MessageBoxAnswerer boxes;
    t.fill();
    t.host.clickLine(StormTab, 5);
    QCOMPARE(t.title()->text(), QStringLiteral("Storm# 5 Tempest"));   // shown without its padding
    const QStringList shown = {QStringLiteral("1234"), QStringLiteral("-7"), QStringLiteral("359"),
                               QStringLiteral("250"), QStringLiteral("30000")};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(t.text(i)->text(), shown.at(i));
    QVERIFY(boxes.seen().isEmpty());
}

void TestStormEditor::updateWritesOnlyThatStorm()
{
    StormSetup t;
    MessageBoxAnswerer boxes;
    t.fill();
    // Storm 50's record spans bytes 1784 to 1799 (1000 + 16*49 onwards).
    t.host.clickLine(StormTab, 50);
    const auto before = t.game.snapshot();
    // Moving focus alone must not mark the Update button as pending.
    t.text(1)->setFocus();
    QTest::qWait(20);
    QVERIFY(!hasPendingMark(t.update()));  // the focus alone is no edit
    t.text(0)->setText(QStringLiteral("2222"));
    QVERIFY(hasPendingMark(t.update()));
    t.text(1)->setText(QStringLiteral("1111"));
    t.text(2)->setText(QStringLiteral("90"));
    t.text(3)->setText(QStringLiteral("-5"));
    t.text(4)->setText(QStringLiteral("300"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QVERIFY(!hasPendingMark(t.update()));

    const auto after = t.game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("GREY.HST")});
    const QByteArray& was = before.at(HostFile::Grey);
    const QByteArray& now = after.at(HostFile::Grey);
    for (qint64 at : differingBytes(was, now))
        QVERIFY2(at >= 1784 && at <= 1799, qPrintable(QString::number(at)));
    QCOMPARE(getWord(now, 1784), 2222);
    QCOMPARE(getWord(now, 1786), 1111);
    // The file holds radius, voltage and then heading, while the boxes show heading, voltage and
    // then radius.
    QCOMPARE(getWord(now, 1788), 300);  // radius
    QCOMPARE(getWord(now, 1790), -5);   // voltage
    QCOMPARE(getWord(now, 1792), 90);   // heading
    // The last 6 bytes of the record are written back unchanged.
    QCOMPARE(now.mid(1794, 6), was.mid(1794, 6));
    // The list is filled again and the storm's line chosen again.
    QCOMPARE(t.host.selectedListLine(StormTab), 50);
    QVERIFY(t.list()->item(49)->text().endsWith(QStringLiteral(" 2222  1111")));

    // Line 1 chosen and Update pressed with nothing changed: nothing is
    // written and line 1 stays chosen.
    t.host.clickLine(StormTab, 1);
    int writes = 0;
    // Any write would have to be storm 1's 16 bytes at offset 1000. The count must stay 0.
    setWriteObserver([&](const RecordWrite& w) {
        ++writes;
        QCOMPARE(w.position, 1000);
        QCOMPARE(w.after.size(), 16);
    });
    QTest::mouseClick(t.update(), Qt::LeftButton);
    // The observer is cleared so later writes are not counted.
    setWriteObserver({});
    QCOMPARE(writes, 0);
    QCOMPARE(t.host.selectedListLine(StormTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, 1);
    QVERIFY(boxes.seen().isEmpty());
}

void TestStormEditor::refusedValuesWriteNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Each row puts text into one box that Update must refuse, and the message must start with the
    // field's name.
    QTest::newRow("exponent in X") << 0 << "9E99" << "X-Coord";
    QTest::newRow("heading") << 2 << "40000" << "Heading";
    QTest::newRow("voltage") << 3 << "-32769" << "Voltage";
    QTest::newRow("radius") << 4 << "1D10" << "Radius";
}

void TestStormEditor::refusedValuesWriteNothing()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, field);
    StormSetup t;
    {
        // This answerer lives only through the fill. The message box from Update is then caught by
        // answerNextMessageBox.
        MessageBoxAnswerer quiet;
        t.fill();
    }
    t.host.clickLine(StormTab, 3);
    const auto before = t.game.snapshot();
    t.text(box)->setText(text);
    auto seen = answerNextMessageBox();
    QTest::mouseClick(t.update(), Qt::LeftButton);
    // The test polls until the refusal box has been shown and answered.
    QTRY_VERIFY(seen->shown);
    QVERIFY2(seen->text.startsWith(field), qPrintable(seen->text));
    QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
}

void TestStormEditor::shortAndMissingFiles()
{
    StormSetup t;
    // Ten whole storms and part of an eleventh.
    const QByteArray cut = t.grey().left(1000 + 16 * 10 + 9);
    t.game.setBytes(HostFile::Grey, cut);
    {
        MessageBoxAnswerer boxes;
        t.fill();
        QVERIFY(boxes.seen().isEmpty());
    }
    QCOMPARE(t.list()->count(), 10);
    QCOMPARE(PLANDATA.StormListMap[11], 0);
    t.host.clickLine(StormTab, 10);
    t.text(0)->setText(QStringLiteral("500"));
    {
        MessageBoxAnswerer boxes;
        QTest::mouseClick(t.update(), Qt::LeftButton);
        QVERIFY(boxes.seen().isEmpty());
    }
    // Writing storm 10 at 1000 + 16*9 leaves the file's length as it was.
    QCOMPARE(t.grey().size(), cut.size());
    QCOMPARE(getWord(t.grey(), 1000 + 16 * 9), 500);

    // STORM.NM with seven names: seven storms.
    t.game.setBytes(HostFile::StormNm, t.game.bytes(HostFile::StormNm).left(20 * 7 + 3));
    {
        MessageBoxAnswerer boxes;
        t.fill();
    }
    QCOMPARE(t.list()->count(), 7);

    // GREY.HST gone: a message, an empty list and a blank panel whose Update refuses.
    QVERIFY(QFile::remove(t.game.path(HostFile::Grey)));
    MessageBoxAnswerer boxes;
    t.fill();
    QTRY_COMPARE(boxes.seen().size(), 1);
    QVERIFY(boxes.seen().at(0).text.contains(QStringLiteral("GREY.HST")));
    QCOMPARE(t.list()->count(), 0);
    QCOMPARE(t.text(0)->text(), QString());
    QVERIFY(!t.update()->isEnabled());  // the blank panel takes no edits
    // pressUpdate reaches Update even though the button is disabled. It gives a second message and
    // does not create GREY.HST again.
    t.host.editor(StormTab)->pressUpdate();
    QTRY_COMPARE(boxes.seen().size(), 2);
    QVERIFY(!QFile::exists(t.game.path(HostFile::Grey)));
}

QTEST_MAIN(TestStormEditor)
#include "test_storm_editor.moc"
