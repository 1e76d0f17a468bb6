// The Planets tab, the Ships tab and the hull list editor when the host
// program wrote the shown record before Update: the "Changed on Disk" box
// names the object, the fields the program changed and the host's own edits;
// No writes nothing and shows the record as it now is with the host's typed
// values kept in their boxes, still pending; Yes writes the edits; an Update after the program's own write, or after a
// refit's re-read, asks nothing.
#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"
#include "hulls/EditHull.h"
#include "mainwindow/Editors.h"
#include "mainwindow/ShipEditor.h"
#include "pickers/HullPickList.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <vector>

using namespace orvanel;
using namespace orvanel::test;

namespace {

template <class R>
R onDisk(const GameFixture& g, qint64 n)
{
    return R::decode(g.bytes(R::File).mid(R::position(n), R::Size));
}

// Gives a box the focus as a click does (the pending mark follows) and
// replaces its text by typing.
void type(QWidget* window, const QString& name, const QString& text)
{
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    auto* box = control<LimitedLineEdit>(window, name);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

QString boxText(QWidget* window, const QString& name)
{
    return control<LimitedLineEdit>(window, name)->text();
}

// Update answered with `answer` in the "Changed on Disk" box.
std::shared_ptr<SeenMessage> updateAnswering(QPushButton* update, QMessageBox::StandardButton answer)
{
    auto seen = answerNextMessageBox(answer);
    QTest::mouseClick(update, Qt::LeftButton);
    return seen;
}

// Update that shows no message box; returns how many it showed.
qsizetype updateQuietly(QPushButton* update)
{
    MessageBoxAnswerer guard;
    QTest::mouseClick(update, Qt::LeftButton);
    return guard.seen().size();
}

// A tab in the stand-in main window on the sample game, race 3 chosen.
struct TabWindow {
    GameFixture game;
    FakeEditorHost host;
    int tab;

    TabWindow(int tab, std::unique_ptr<TabEditor> (*make)(EditorHost&)) : tab(tab)
    {
        game.loadIntoPlanData();
        host.setEditor(tab, make(host));
        host.RaceFilter = 3;
        host.CurrentTab = tab;
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.editor(tab)->FillList();  // shows the record of line 1
    }
    QPushButton* update() { return host.editor(tab)->updateButton(); }
};

// The line of the hull name picker that hands back `hull`.
int pickLineOf(int hull)
{
    const QVector<HullPickLine> lines = hullPickLines(PLANDATA.HullName);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].hull == hull)
            return i;
    return -1;
}

} // namespace

class TestChangedOnDiskWindows : public QObject {
    Q_OBJECT

private slots:
    void planetTab()
    {
        TabWindow t(PlanetsTab, makePlanetEditor);
        const int n = PLANDATA.CurrentRecord;
        QVERIFY(n > 0);
        const QString name = PLANDATA.PlanetName[static_cast<size_t>(n)].trimmed();

        // No: nothing written, the panel shows the program's values and
        // keeps the host's typing, still pending.
        const PlanetRecord shown = onDisk<PlanetRecord>(t.game, n);
        type(&t.host, "PlanText(5)", "321");
        patch<PlanetRecord>(t.game, n, [](PlanetRecord& p) { p.Factories = 77; });
        auto before = t.game.snapshot();
        auto seen = updateAnswering(t.update(), QMessageBox::No);
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Changed on Disk"));
        QVERIFY2(seen->text.contains(QStringLiteral("Planet %1 (%2)").arg(n).arg(name)), qPrintable(seen->text));
        QVERIFY(seen->text.contains(QStringLiteral("host program")));
        // What changed on disk and what the host typed, old and new.
        const QString diskLine = QStringLiteral("Factories: %1 -> 77").arg(shown.Factories);
        const QString ownLine = QStringLiteral("Mines: %1 -> 321").arg(shown.Mines);
        QVERIFY2(seen->text.contains(diskLine), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(ownLine), qPrintable(seen->text));
        QVERIFY(seen->text.indexOf(QStringLiteral("Changed on disk:")) < seen->text.indexOf(diskLine));
        QVERIFY(seen->text.indexOf(QStringLiteral("Your changes:")) < seen->text.indexOf(ownLine));
        QVERIFY(!seen->text.contains(QStringLiteral("Factories: %1 -> %1").arg(shown.Factories)));
        QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
        QCOMPARE(boxText(&t.host, "PlanText(6)"), QStringLiteral("77"));
        QCOMPARE(boxText(&t.host, "PlanText(5)"), QStringLiteral("321"));
        QVERIFY(hasPendingMark(t.update()));

        // What is shown now is what Update may write over: no question.
        QCOMPARE(updateQuietly(t.update()), 0);
        QCOMPARE(onDisk<PlanetRecord>(t.game, n).Mines, qint16(321));
        QCOMPARE(onDisk<PlanetRecord>(t.game, n).Factories, qint16(77));

        // Again after the program's own write; then Yes over a starbase change.
        type(&t.host, "PlanText(5)", "322");
        QCOMPARE(updateQuietly(t.update()), 0);
        type(&t.host, "PlanText(5)", "323");
        patch<StarbaseRecord>(t.game, n, [](StarbaseRecord& b) { b.Damage = 9; });
        seen = updateAnswering(t.update(), QMessageBox::Yes);
        QVERIFY(seen->text.contains(QStringLiteral("starbase")));
        QCOMPARE(onDisk<PlanetRecord>(t.game, n).Mines, qint16(323));
        QCOMPARE(onDisk<StarbaseRecord>(t.game, n).Damage, PLANDATA.CurBase.Damage);
        QVERIFY(!hasPendingMark(t.update()));
    }

    void shipTab()
    {
        TabWindow t(ShipsTab, makeShipEditor);
        const int slot = PLANDATA.CurrentRecord;
        QVERIFY(slot > 0);
        const QString name = PLANDATA.CurShip.Name.trimmed();
        // Empty holds, so no cargo or fuel rule of the sample ship stands in the way.
        for (int k : {2, 9, 10, 11, 12, 13, 15})
            type(&t.host, arrayName("ShipText", k), "0");

        type(&t.host, "ShipText(0)", "Renamed");
        patch<ShipRecord>(t.game, slot, [](ShipRecord& s) { s.Warp = 9 - s.Warp; });
        const qint16 hostWarp = onDisk<ShipRecord>(t.game, slot).Warp;
        auto before = t.game.snapshot();
        auto seen = updateAnswering(t.update(), QMessageBox::No);
        QCOMPARE(seen->title, QStringLiteral("Changed on Disk"));
        QVERIFY2(seen->text.contains(QStringLiteral("Ship %1 (%2)").arg(slot).arg(name)), qPrintable(seen->text));
        QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
        QCOMPARE(boxText(&t.host, "ShipText(7)"), QString::number(hostWarp));
        QCOMPARE(boxText(&t.host, "ShipText(0)"), QStringLiteral("Renamed"));
        QVERIFY(hasPendingMark(t.update()));

        // The refit reads the ship again: a host write before it is what the
        // Update writes over, without a question.
        patch<ShipRecord>(t.game, slot, [](ShipRecord& s) { s.Damage = 42; });
        GetHullSpec(t.host, 1);
        type(&t.host, "ShipText(8)", "0");
        type(&t.host, "ShipText(9)", "0");
        QCOMPARE(updateQuietly(t.update()), 0);
        QCOMPARE(onDisk<ShipRecord>(t.game, slot).Hull, qint16(1));
        QCOMPARE(onDisk<ShipRecord>(t.game, slot).Damage, qint16(0));

        // A host write after that: Yes writes the edit.
        patch<ShipRecord>(t.game, slot, [](ShipRecord& s) { s.Damage = 43; });
        type(&t.host, "ShipText(0)", "Renamed again");
        seen = updateAnswering(t.update(), QMessageBox::Yes);
        QVERIFY(seen->shown);
        QCOMPARE(onDisk<ShipRecord>(t.game, slot).Name.trimmed(), QStringLiteral("Renamed again"));
        QCOMPARE(onDisk<ShipRecord>(t.game, slot).Damage, qint16(0));
    }

    // The Mines, Storm and UFO tabs: No shows the host's value, Yes writes the edit.
    void minorTabs()
    {
        struct Case {
            int tab;
            std::unique_ptr<TabEditor> (*make)(EditorHost&);
            QString object;                                        // "Minefield", ...
            std::function<void(const GameFixture&, int)> hostWrite;  // sets the watched field to 77
            QString watchedBox, typedBox, typed, typedAgain;
            std::function<QString(const GameFixture&, int)> typedOnDisk;
        };
        const std::vector<Case> cases{
            {MinesTab, makeMinesEditor, QStringLiteral("Minefield"),
             [](const GameFixture& g, int n) { patch<MinefieldRecord>(g, n, [](MinefieldRecord& m) { m.Units = 77; }); },
             "MinesText(3)", "MinesText(1)", "1010", "2020",
             [](const GameFixture& g, int n) { return QString::number(onDisk<MinefieldRecord>(g, n).X); }},
            {StormTab, makeStormEditor, QStringLiteral("Ion storm"),
             [](const GameFixture& g, int n) { patch<IonStormRecord>(g, n, [](IonStormRecord& r) { r.Voltage = 77; }); },
             "StormText(3)", "StormText(0)", "1010", "2020",
             [](const GameFixture& g, int n) { return QString::number(onDisk<IonStormRecord>(g, n).X); }},
            {MarkersTab, makeMarkerEditor, QStringLiteral("Marker"),
             [](const GameFixture& g, int n) { patch<MarkerRecord>(g, n, [](MarkerRecord& m) { m.X = 77; }); },
             "UfoText(2)", "UfoText(0)", "Seen", "Seen again",
             [](const GameFixture& g, int n) { return onDisk<MarkerRecord>(g, n).Info1.trimmed(); }},
        };
        for (const Case& c : cases) {
            TabWindow t(c.tab, c.make);
            const int n = PLANDATA.CurrentRecord;
            QVERIFY2(n > 0, qPrintable(c.object));
            type(&t.host, c.typedBox, c.typed);
            c.hostWrite(t.game, n);
            auto before = t.game.snapshot();
            auto seen = updateAnswering(t.update(), QMessageBox::No);
            QCOMPARE(seen->title, QStringLiteral("Changed on Disk"));
            QVERIFY2(seen->text.contains(QStringLiteral("%1 %2").arg(c.object).arg(n)), qPrintable(seen->text));
            QVERIFY(changedFiles(before, t.game.snapshot()).isEmpty());
            QCOMPARE(boxText(&t.host, c.watchedBox), QStringLiteral("77"));
            QCOMPARE(boxText(&t.host, c.typedBox), c.typed);
            QVERIFY(hasPendingMark(t.update()));

            type(&t.host, c.typedBox, c.typed);
            c.hostWrite(t.game, n);
            // What is shown now is what Update may write over; the same
            // value written by the host again changes no byte.
            QCOMPARE(updateQuietly(t.update()), 0);
            QCOMPARE(c.typedOnDisk(t.game, n), c.typed);

            // After the program's own write.
            type(&t.host, c.typedBox, c.typedAgain);
            QCOMPARE(updateQuietly(t.update()), 0);
            QCOMPARE(c.typedOnDisk(t.game, n), c.typedAgain);
        }
    }

    void hullListEditor()
    {
        GameFixture game;
        game.loadIntoPlanData();
        constexpr int race = 3;
        const int hostHull = PLANDATA.RaceHull[5][race] == 11 ? 12 : 11;
        EditHull w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(control<QCheckBox>(&w, arrayName("RaceCheck", race)), Qt::LeftButton);
        auto pick = [&w](int slot, int hull) {
            onNextModal([hull](QWidget* picker) {
                control<QComboBox>(picker, "HullName_Combo")->setCurrentIndex(pickLineOf(hull));
                QTest::mouseClick(control<QPushButton>(picker, "Exit_PickHull"), Qt::LeftButton);
            });
            QTest::mouseClick(control<ClickLabel>(&w, arrayName("HullParts", slot)), Qt::LeftButton);
        };
        auto hostWrites = [&game](int slot, int hull) {
            QByteArray b = game.bytes(HostFile::TrueHull);
            putWord(b, static_cast<int>(TrueHullWord::position(race, slot)), static_cast<qint16>(hull));
            game.setBytes(HostFile::TrueHull, b);
        };
        auto* update = control<QPushButton>(&w, "Update");

        pick(1, 7);
        hostWrites(5, hostHull);
        auto before = game.snapshot();
        auto seen = updateAnswering(update, QMessageBox::No);
        QCOMPARE(seen->title, QStringLiteral("Changed on Disk"));
        QVERIFY2(seen->text.contains(QStringLiteral("Race hull list 3")), qPrintable(seen->text));
        QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
        QCOMPARE(control<ClickLabel>(&w, arrayName("HullParts", 5))->text(),
                 withoutTrailingBlanks(nameOrNumber(PLANDATA.HullName, hostHull)));
        QVERIFY(!update->isVisible());  // the list shown again, nothing pending

        pick(1, 7);
        QCOMPARE(updateQuietly(update), 0);
        pick(2, 9);
        QCOMPARE(updateQuietly(update), 0);
        hostWrites(6, hostHull);
        pick(3, 7);
        seen = updateAnswering(update, QMessageBox::Yes);
        QVERIFY(seen->shown);
        const QByteArray file = game.bytes(HostFile::TrueHull);
        for (auto [slot, hull] : std::initializer_list<std::pair<int, int>>{{1, 7}, {2, 9}, {3, 7}, {5, hostHull}})
            QCOMPARE(getWord(file, static_cast<int>(TrueHullWord::position(race, slot))), qint16(hull));
        QCOMPARE(getWord(file, static_cast<int>(TrueHullWord::position(race, 6))), PLANDATA.RaceHull[6][race]);
    }
};

QTEST_MAIN(TestChangedOnDiskWindows)
#include "test_changed_on_disk_windows.moc"
