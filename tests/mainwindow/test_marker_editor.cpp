// The UFO tab, the markers: the list of all 100 markers, the panel of each kind of marker,
// the bytes its Update writes to UFO.HST and to the marker's gate or asteroid
// records, refused values and damaged files.
#include "mainwindow/Editors.h"
#include "game/Markers.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "data/Records.h"
#include "sample/SampleGame.h"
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

constexpr int TwoGates = SampleGameFacts::TwoGateMarker;
constexpr int Asteroid = SampleGameFacts::AsteroidMarker;
constexpr int Gateless = SampleGameFacts::GatelessMarker;
constexpr int Unknown = SampleGameFacts::UnknownMarker;

// Each test builds its own setup: PLANDATA is reset before the sample game is loaded into it, the
// marker editor is made against the fake host it draws into, and the host is shown and made active
// so that mouse clicks reach its widgets.
struct MarkerSetup {
    GameFixture game;
    FakeEditorHost host;

    MarkerSetup()
    {
        resetPlanData();
        game.loadIntoPlanData();
        host.setEditor(MarkersTab, makeMarkerEditor(host));
        host.CurrentTab = MarkersTab;
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }
    QListWidget* list() { return host.list(MarkersTab); }
    LimitedLineEdit* text(int i) { return control<LimitedLineEdit>(&host, arrayName(QStringLiteral("UfoText"), i)); }
    QLabel* label(int i) { return control<QLabel>(&host, arrayName(QStringLiteral("UfoLabel"), i)); }
    QPushButton* update() { return control<QPushButton>(&host, QStringLiteral("UfoUpdate")); }
    // Fills the list (marker 1 is plain, so no message) and shows marker n.
    void show(int n)
    {
        // The list is filled only once, so a later call keeps the same list and just clicks line
        // n; in the full list line n is marker n, as listsAllHundredMarkers checks through
        // ListMap.
        if (list()->count() == 0)
            host.editor(MarkersTab)->FillList();
        host.clickLine(MarkersTab, n);
    }
    // Marker records are 78 bytes each and marker n starts at 78 * (n - 1); marker 25, for
    // example, starts at byte 1872.
    QByteArray marker(int n) { return game.bytes(HostFile::Ufo).mid(78 * (n - 1), 78); }
    // The extra rows are captions 5 to 7 and boxes 4 to 6; any one of them hidden gives false.
    bool extraRowsVisible()
    {
        for (int k = 0; k < 3; ++k)
            if (!label(5 + k)->isVisible() || !text(4 + k)->isVisible())
                return false;
        return true;
    }
};

// The positions of the records of `file` (record size `size`) whose marker
// number, at `at` inside the record, is n.
QList<qint64> recordsOf(const QByteArray& file, int size, int at, int n)
{
    // Only whole records are read: with 14-byte records and a 40-byte file, the records at 0 and
    // 14 are checked, and the last 12 bytes are skipped because 28 + 14 > 40.
    QList<qint64> found;
    for (qint64 p = 0; p + size <= file.size(); p += size)
        if (getWord(file, static_cast<int>(p + at)) == n)
            found << p;
    return found;
}

} // namespace

class TestMarkerEditor : public QObject {
    Q_OBJECT

private slots:
    void listsAllHundredMarkers();
    void plainMarkerPanel();
    void jumpGateMarker();
    void asteroidMarker();
    void gatelessMarkerShowsEmptyBoxes();
    void otherProgramsMarkerTypeWithoutABox();
    void infoLines();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void partialTrailingGateRecord();
    void missingGateFile();
};

// Every one of the 100 markers gets a line built from its record: the name at bytes 2 to 21, then
// the X and Y words at 62 and 64, each right-aligned in five columns.
void TestMarkerEditor::listsAllHundredMarkers()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    t.host.editor(MarkersTab)->FillList();
    QCOMPARE(t.list()->count(), 100);
    QCOMPARE(t.host.state.ListKind, 4);
    QCOMPARE(t.host.state.ListCount, 100);
    const QByteArray markers = t.game.bytes(HostFile::Ufo);
    for (int n = 1; n <= 100; ++n) {
        const int at = 78 * (n - 1);
        // The number fills three columns below 100 and gets a leading blank at 100: marker 7 gives
        // "Marker #  7" and marker 100 gives "Marker # 100".
        const QString number = n < 100 ? QStringLiteral("%1").arg(n, 3) : QStringLiteral(" %1").arg(n);
        QCOMPARE(t.list()->item(n - 1)->text(),
                 QStringLiteral("Marker #%1 %2%3 %4")
                     .arg(number, QString::fromLatin1(markers.mid(at + 2, 20)))
                     .arg(getWord(markers, at + 62), 5)
                     .arg(getWord(markers, at + 64), 5));
        QCOMPARE(t.host.state.ListMap[static_cast<size_t>(n)], n);
    }
    QCOMPARE(t.host.selectedListLine(MarkersTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, 1);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::plainMarkerPanel()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    // Type words of 0 and -1 both count as plain; the check only asks for a type of 0 or less.
    for (int n : {1, 25}) {  // type 0 and type -1
        t.show(n);
        const QByteArray m = t.marker(n);
        QVERIFY(getWord(m, 76) <= 0);
        // The caption is the number in three columns plus the name, with trailing blanks removed;
        // the two Info boxes come from bytes 22 and 42 (20 bytes each, trimmed), and boxes 2 and 3
        // from the X and Y words.
        QCOMPARE(t.label(0)->text(), withoutTrailingBlanks(QStringLiteral("Marker #%1 ").arg(n, 3) + QString::fromLatin1(m.mid(2, 20))));
        QCOMPARE(t.text(0)->text(), QString::fromLatin1(m.mid(22, 20)).trimmed());
        QCOMPARE(t.text(1)->text(), QString::fromLatin1(m.mid(42, 20)).trimmed());
        QCOMPARE(t.text(2)->text(), QString::number(getWord(m, 62)));
        QCOMPARE(t.text(3)->text(), QString::number(getWord(m, 64)));
        QVERIFY(!t.label(5)->isVisible() && !t.text(4)->isVisible() && !t.text(6)->isVisible());
    }
    // Its Update writes the marker's 78 bytes and nothing else.
    const auto before = t.game.snapshot();
    // The loop ends with marker 25 shown, so the edit goes to record 24 (byte 1872), and its X
    // word sits at 1872 + 62 = 1934.
    t.text(2)->setText(QStringLiteral("1500"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    const auto after = t.game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("UFO.HST")});
    const QList<qint64> changed = differingBytes(before.at(HostFile::Ufo), after.at(HostFile::Ufo));
    QVERIFY(!changed.isEmpty());
    for (qint64 at : changed)
        QVERIFY(at == 78 * 24 + 62 || at == 78 * 24 + 63);
    QCOMPARE(getWord(after.at(HostFile::Ufo), 78 * 24 + 62), 1500);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::jumpGateMarker()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    const QByteArray gatesBefore = t.game.bytes(HostFile::JumpGate);
    // Gate records are 14 bytes long, with the marker number as the word at offset 10.
    const QList<qint64> mine = recordsOf(gatesBefore, 14, 10, TwoGates);
    QCOMPARE(mine.size(), 2);

    t.show(TwoGates);
    QVERIFY(t.extraRowsVisible());
    QCOMPARE(t.label(5)->text(), QStringLiteral("Gate ID"));
    QCOMPARE(t.label(6)->text(), QStringLiteral("Owner"));
    QCOMPARE(t.label(7)->text(), QStringLiteral("Damage"));
    // The last of the marker's gate records is the one shown.
    const int last = static_cast<int>(mine.last());
    // Box 4 takes the gate ID at offset 0, box 5 the owner at 2, and box 6 the damage at 8.
    QCOMPARE(t.text(4)->text(), QString::number(getWord(gatesBefore, last)));
    QCOMPARE(t.text(5)->text(), QString::number(getWord(gatesBefore, last + 2)));
    QCOMPARE(t.text(6)->text(), QString::number(getWord(gatesBefore, last + 8)));

    const auto before = t.game.snapshot();
    t.text(2)->setText(QStringLiteral("1500"));
    t.text(3)->setText(QStringLiteral("2100"));
    t.text(4)->setText(QStringLiteral("77"));
    t.text(5)->setText(QStringLiteral("5"));
    t.text(6)->setText(QStringLiteral("12"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    const auto after = t.game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList({QStringLiteral("UFO.HST"), QStringLiteral("JUMPGATE.HST")}));

    // Both gate records carry the same values; every other byte is kept.
    const QByteArray& gates = after.at(HostFile::JumpGate);
    // The marker's new X and Y are copied into offsets 4 and 6 of each of its gate records, next
    // to the boxed values. The marker number at 10 stays as it was, and bytes 12 and 13 are kept
    // as read.
    for (qint64 p : mine) {
        const int at = static_cast<int>(p);
        QCOMPARE(getWord(gates, at), 77);
        QCOMPARE(getWord(gates, at + 2), 5);
        QCOMPARE(getWord(gates, at + 4), 1500);
        QCOMPARE(getWord(gates, at + 6), 2100);
        QCOMPARE(getWord(gates, at + 8), 12);
        QCOMPARE(getWord(gates, at + 10), TwoGates);
        QCOMPARE(gates.mid(at + 12, 2), gatesBefore.mid(at + 12, 2));
    }
    for (qint64 at : differingBytes(gatesBefore, gates))
        QVERIFY(std::any_of(mine.begin(), mine.end(), [at](qint64 p) { return at >= p && at < p + 14; }));
    // In UFO.HST only the marker's X and Y words (bytes 62 to 65 of its record) may change.
    const int m = 78 * (TwoGates - 1);
    for (qint64 at : differingBytes(before.at(HostFile::Ufo), after.at(HostFile::Ufo)))
        QVERIFY(at == m + 62 || at == m + 63 || at == m + 64 || at == m + 65);
    // The marker's line shows the coordinates written.
    QCOMPARE(t.list()->item(TwoGates - 1)->text(),
             markerListLine(TwoGates, MarkerRecord::decode(after.at(HostFile::Ufo).mid(m, 78))));
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::asteroidMarker()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    const QByteArray rocksBefore = t.game.bytes(HostFile::Asteroid);
    // Asteroid records are 18 bytes long, with the marker number as the word at offset 4.
    const QList<qint64> mine = recordsOf(rocksBefore, 18, 4, Asteroid);
    QCOMPARE(mine.size(), 1);
    const int a = static_cast<int>(mine.first());

    t.show(Asteroid);
    QVERIFY(t.extraRowsVisible());
    QCOMPARE(t.label(5)->text(), QStringLiteral("Heading"));
    QCOMPARE(t.label(6)->text(), QStringLiteral("Warp"));
    QCOMPARE(t.label(7)->text(), QStringLiteral("Mass"));
    // Box 4 shows the heading at offset 6, box 5 the warp at 14, and box 6 the mass at 2.
    QCOMPARE(t.text(4)->text(), QString::number(getWord(rocksBefore, a + 6)));
    QCOMPARE(t.text(5)->text(), QString::number(getWord(rocksBefore, a + 14)));
    QCOMPARE(t.text(6)->text(), QString::number(getWord(rocksBefore, a + 2)));

    const QByteArray markerBefore = t.marker(Asteroid);
    t.text(4)->setText(QStringLiteral("90"));
    t.text(5)->setText(QStringLiteral("3"));
    t.text(6)->setText(QStringLiteral("4000"));
    // A negative X is accepted; it goes to the marker at 62 and to the asteroid record at offset
    // 8.
    t.text(2)->setText(QStringLiteral("-12"));
    QTest::mouseClick(t.update(), Qt::LeftButton);

    const QByteArray m = t.marker(Asteroid);
    // The marker record takes the heading at 68 and the warp at 66. The mass goes only to the
    // asteroid record, and the marker's bytes before 62 and from 70 on stay as they were.
    QCOMPARE(getWord(m, 68), 90);
    QCOMPARE(getWord(m, 66), 3);
    QCOMPARE(getWord(m, 62), -12);
    QCOMPARE(m.left(62), markerBefore.left(62));
    QCOMPARE(m.mid(70), markerBefore.mid(70));
    const QByteArray rocks = t.game.bytes(HostFile::Asteroid);
    QCOMPARE(getWord(rocks, a + 6), 90);
    QCOMPARE(getWord(rocks, a + 14), 3);
    QCOMPARE(getWord(rocks, a + 2), 4000);
    QCOMPARE(getWord(rocks, a + 8), -12);
    // Outside the written words, bytes 0-1, 12-13 and 16-17 of the asteroid record keep their
    // values.
    for (int keep : {0, 1, 12, 13, 16, 17})
        QCOMPARE(rocks.at(a + keep), rocksBefore.at(a + keep));
    for (qint64 at : differingBytes(rocksBefore, rocks))
        QVERIFY(at >= a && at < a + 18);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::gatelessMarkerShowsEmptyBoxes()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    // Showing the two-gate marker first fills boxes 4 to 6, so the empty boxes checked next show
    // that they are cleared, not left over.
    t.show(TwoGates);
    QVERIFY(!t.text(4)->text().isEmpty());
    t.show(Gateless);
    QVERIFY(t.extraRowsVisible());
    QCOMPARE(t.label(5)->text(), QStringLiteral("Gate ID"));
    for (int k = 4; k <= 6; ++k)
        QCOMPARE(t.text(k)->text(), QString());
    // After an asteroid, too: the gate captions, not the asteroid's.
    t.show(Asteroid);
    // Going from the asteroid to the gateless marker brings back the gate captions in place of the
    // asteroid's.
    t.show(Gateless);
    QCOMPARE(t.label(7)->text(), QStringLiteral("Damage"));
    QCOMPARE(t.text(4)->text(), QString());

    // Its Update writes the marker only.
    const auto before = t.game.snapshot();
    // A gate ID typed for a marker with no gate record reaches no file; only the marker's X is
    // saved.
    t.text(4)->setText(QStringLiteral("5"));
    t.text(2)->setText(QStringLiteral("100"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList{QStringLiteral("UFO.HST")});
    QCOMPARE(getWord(t.marker(Gateless), 62), 100);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::otherProgramsMarkerTypeWithoutABox()
{
    MarkerSetup t;
    {
        // Filling runs under its own answerer, so `boxes` below sees only what the click and the
        // Update raise.
        MessageBoxAnswerer quiet;
        t.host.editor(MarkersTab)->FillList();
    }
    // The type word sits at byte 76 of the marker record.
    QCOMPARE(getWord(t.marker(Unknown), 76), 103);
    // Another program's marker type: shown with a note, no box, no extra rows.
    MessageBoxAnswerer boxes;
    auto* note = control<QLabel>(&t.host, QStringLiteral("UfoTypeNote"));
    QVERIFY(!note->isVisible());
    t.host.clickLine(MarkersTab, Unknown);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("type 103 (kept by another program)"));
    QVERIFY(!t.label(5)->isVisible() && !t.text(4)->isVisible());
    QCOMPARE(t.label(0)->text(), withoutTrailingBlanks(markerTitle(Unknown, MarkerRecord::decode(t.marker(Unknown)))));
    QCOMPARE(t.text(2)->text(), QString::number(getWord(t.marker(Unknown), 62)));

    // Its own fields can still be saved.
    t.text(1)->setText(QStringLiteral("still here"));
    const auto before = t.game.snapshot();
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList{QStringLiteral("UFO.HST")});
    // Info2 is written as 20 bytes, padded with blanks.
    QCOMPARE(t.marker(Unknown).mid(42, 20), QByteArray("still here          "));
    QVERIFY(boxes.seen().isEmpty());
    // A plain marker shows no note.
    t.host.clickLine(MarkersTab, 1);
    // Moving to a plain marker hides the note again.
    QVERIFY(!note->isVisible());
}

void TestMarkerEditor::infoLines()
{
    MarkerSetup t;
    MessageBoxAnswerer boxes;
    t.show(2);
    // Twenty-five characters go into Info1, and only the first 20 are written; the short Info2 is
    // padded with blanks to 20 bytes.
    t.text(0)->setText(QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    t.text(1)->setText(QStringLiteral("short"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(t.marker(2).mid(22, 20), QByteArray("abcdefghijklmnopqrst"));
    QCOMPARE(t.marker(2).mid(42, 20), QByteArray("short               "));

    // An Info line shown and saved untouched keeps its bytes, whatever they are.
    QByteArray markers = t.game.bytes(HostFile::Ufo);
    // Marker 2's Info1 (record at 78, field at 22) gets bytes with control and non-ASCII values,
    // zero-padded to 20. An Update with the box untouched must give back the same record byte for
    // byte, zeros included.
    markers.replace(78 + 22, 20, QByteArray("odd\x01\x7f\xe9 line", 12).leftJustified(20, '\0'));
    t.game.setBytes(HostFile::Ufo, markers);
    t.show(2);
    const QByteArray before = t.marker(2);
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QCOMPARE(t.marker(2), before);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::refusedValuesWriteNothing_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Each row gives the marker, the box that gets the text, and the field name the refusal
    // message must start with; the number boxes hold signed 16-bit words, so values past 32767 or
    // below -32768 are refused.
    QTest::newRow("exponent in X") << 1 << 2 << "9E99" << "X-Coord";
    QTest::newRow("Y too low") << 1 << 3 << "-40000" << "Y-Coord";
    // U+0100 and the euro sign have no single-byte Latin-1 code, so neither Info line can take
    // them.
    QTest::newRow("Info1 beyond one byte") << 1 << 0 << QStringLiteral("Ship \u0100") << "Info1";
    QTest::newRow("Info2 beyond one byte") << 1 << 1 << QStringLiteral("\u20ac") << "Info2";
    QTest::newRow("gate damage") << TwoGates << 6 << "99999" << "Damage";
    QTest::newRow("asteroid warp") << Asteroid << 5 << "1E5" << "Warp";
    // Even with no gate record to write, an out-of-range gate ID on a gateless marker still
    // refuses the whole Update.
    QTest::newRow("gateless gate id") << Gateless << 4 << "40000" << "Gate ID";
}

void TestMarkerEditor::refusedValuesWriteNothing()
{
    QFETCH(int, marker);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, field);
    MarkerSetup t;
    {
        MessageBoxAnswerer quiet;
        t.show(marker);
    }
    const auto before = t.game.snapshot();
    // The in-memory marker is kept as bytes too: a refused Update must leave both the files and
    // CurMarker as they were.
    const QByteArray buffer = PLANDATA.CurMarker.encode();
    t.text(box)->setText(text);
    // The answer is set up before the click because Update shows a modal box; QTRY_VERIFY waits
    // for it to appear.
    auto seen = answerNextMessageBox();
    QTest::mouseClick(t.update(), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QVERIFY2(seen->text.startsWith(field), qPrintable(seen->text));
    QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
    QCOMPARE(PLANDATA.CurMarker.encode(), buffer);
}

void TestMarkerEditor::partialTrailingGateRecord()
{
    MarkerSetup t;
    // Twelve bytes of a further gate record of the two-gate marker: the
    // rounded count takes it in, but it is no whole record and is never written.
    JumpGateRecord extra;
    extra.GateId = 999;
    extra.MarkerNumber = TwoGates;
    const QByteArray gates = t.game.bytes(HostFile::JumpGate) + extra.encode().left(12);
    t.game.setBytes(HostFile::JumpGate, gates);
    // The rounded count takes the partial record as one more: for a 40-byte file, 40 / 14 = 2, so
    // it gives 3.
    QCOMPARE(roundedRecordCount(gates.size(), 14), gates.size() / 14 + 1);

    MessageBoxAnswerer boxes;
    t.show(TwoGates);
    // The partial record names the marker and carries gate ID 999, but the box does not show it.
    QVERIFY(t.text(4)->text() != QStringLiteral("999"));
    t.text(4)->setText(QStringLiteral("55"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    const QByteArray now = t.game.bytes(HostFile::JumpGate);
    // Only the two whole records take the new ID; the file length and its last 12 bytes stay
    // unchanged.
    QCOMPARE(now.size(), gates.size());
    QCOMPARE(now.right(12), gates.right(12));
    QCOMPARE(recordsOf(now, 14, 10, TwoGates).size(), 2);
    for (qint64 p : recordsOf(now, 14, 10, TwoGates))
        QCOMPARE(getWord(now, static_cast<int>(p)), 55);
    QVERIFY(boxes.seen().isEmpty());
}

void TestMarkerEditor::missingGateFile()
{
    MarkerSetup t;
    // Without JUMPGATE.HST, filling the list raises no message; only showing a gate marker does,
    // and that message names the file.
    QVERIFY(QFile::remove(t.game.path(HostFile::JumpGate)));
    {
        MessageBoxAnswerer quiet;
        t.host.editor(MarkersTab)->FillList();
        QVERIFY(quiet.seen().isEmpty());
    }
    MessageBoxAnswerer boxes;
    t.host.clickLine(MarkersTab, TwoGates);
    QTRY_COMPARE(boxes.seen().size(), 1);
    QVERIFY(boxes.seen().at(0).text.contains(QStringLiteral("JUMPGATE.HST")));
    QVERIFY(t.extraRowsVisible());
    QCOMPARE(t.text(4)->text(), QString());

    // The marker is still saved, and the host is told the gate values were not.
    const auto before = t.game.snapshot();
    t.text(2)->setText(QStringLiteral("42"));
    QTest::mouseClick(t.update(), Qt::LeftButton);
    // The second message says only the marker was saved, and the gate file is not recreated.
    QTRY_COMPARE(boxes.seen().size(), 2);
    QVERIFY(boxes.seen().at(1).text.contains(QStringLiteral("only the marker")));
    QCOMPARE(changedFiles(before, t.game.snapshot()), QStringList{QStringLiteral("UFO.HST")});
    QCOMPARE(getWord(t.marker(TwoGates), 62), 42);
    QVERIFY(!QFile::exists(t.game.path(HostFile::JumpGate)));

    // A UFO.HST that ends inside marker 100 lists 99 markers.
    t.game.setBytes(HostFile::Ufo, t.game.bytes(HostFile::Ufo).left(78 * 99 + 40));
    t.host.editor(MarkersTab)->FillList();
    QCOMPARE(t.list()->count(), 99);
}

QTEST_MAIN(TestMarkerEditor)
#include "test_marker_editor.moc"
