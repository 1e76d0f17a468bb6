// The Ships tab driven as a user drives it: the list, the panel's controls,
// Update with its refusals, the refit and adding a ship in an empty slot.
#include "data/PlanData.h"
#include "data/Text.h"
#include "mainwindow/Editors.h"
#include "mainwindow/ShipEditor.h"
#include "pickers/HullPickList.h"
#include "shell/Widgets.h"
#include "support/FakeEditorHost.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Slots 12 to 14 are patched below. Each test reaches them through lineOf, because their list
// lines depend on the filter.
constexpr int Carrier = 12;  // race 3, hull 7, beams and fighter bays, mission 9
constexpr int Odd = 13;      // values outside every name table
constexpr int Empty = 14;    // an empty slot whose record still names hull 7
constexpr int Hull = 7;      // tank 120, hold 50, 4 beams, 2 bays, no launchers
constexpr int BareHull = 8;  // no beams, no bays, 3 launchers

// The records are patched in the fixture's files first, and only then are the tables reset and
// reloaded. Loading before patching would leave PLANDATA with the unpatched values.
void prepareGame(const GameFixture& g)
{
    patch<HullRecord>(g, Hull, [](HullRecord& h) {
        h.FuelTank = 120;
        h.CargoHold = 50;
        h.Beams = 4;
        h.FighterBays = 2;
        h.TorpLaunchers = 0;
        // 321 is the value that addShipInAnEmptySlot expects the refit to copy into the new ship's
        // Word41.
        h.Word42 = 321;
    });
    patch<HullRecord>(g, BareHull, [](HullRecord& h) {
        h.Beams = 0;
        h.FighterBays = 0;
        h.TorpLaunchers = 3;
    });
    patch<ShipRecord>(g, Carrier, [](ShipRecord& s) {
        s.Id = 12;
        s.Owner = 3;
        s.Hull = Hull;
        s.Name = QStringLiteral("Lantern 12");
        s.FCode = QStringLiteral("abc");
        s.Engine = 9;
        s.BeamType = 10;
        s.BeamCount = 6;
        s.FighterBays = 3;
        s.TorpType = 0;
        s.TorpLaunchers = 0;
        s.Ammo = 20;
        s.Mission = 9;
        s.Enemy = 5;
        s.X = 1000;
        s.Y = 1200;
        s.WaypointDX = 0;
        // A DY of -50 makes the Y waypoint box show 1200 - 50 = 1150.
        s.WaypointDY = -50;
        s.Neutronium = 100;
        // Five cargo items of 5 each are the base of the cargo sums in updateChecksAndWrites.
        s.Tritanium = s.Duranium = s.Molybdenum = s.Supplies = s.Colonists = 5;
    });
    patch<ShipRecord>(g, Odd, [](ShipRecord& s) {
        s.Owner = 40;
        s.Hull = 300;
        s.Engine = 12;
        s.Mission = 20;
        s.BeamType = 0;
        s.TorpType = 0;
        s.FighterBays = 0;
        // A negative enemy lies outside the race table and is shown as the bare number -3.
        s.Enemy = -3;
    });
    patch<ShipRecord>(g, Empty, [](ShipRecord& s) {
        s.Owner = 0;
        s.Hull = Hull;
        // This slot has owner 0, so it counts as empty even though its hull word still names hull
        // 7.
        s.Id = 14;
    });
    // The reset comes before loading, so the tables hold only what the patched files contain.
    resetPlanData();
    g.loadIntoPlanData();
}

// Table names can carry trailing blanks, which is why the comparisons below strip them with
// withoutTrailingBlanks where the caption does.
QString hullName(int h) { return PLANDATA.HullName[static_cast<size_t>(h)]; }

} // namespace

class TestShipEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listFollowsRaceAndOption();
    void panelShowsTheRecord();
    void oddValuesShowAsNumbers();
    void updateChecksAndWrites();
    void untouchedShipIsWrittenBackByteForByte();
    void nulEndedNameTakesTypingAtItsEnd();
    void shipLeavingTheListSelectsTheFirstLine();
    void addShipInAnEmptySlot();
    void refitShowsTheRecordsEnemyAndKeepsButtonStates();
    void vanishedFileIsReported();
    void clearedPanelRefusesUpdate();
    void pickersFillTheShip();
    void hullPickerRefitsOnlyOnOk();
    void hullPickerOpensOnTheShipsHull_data();
    void hullPickerOpensOnTheShipsHull();

private:
    QWidget* panel() const { return host->indexPanel(ShipsTab); }
    template <class W>
    W* ctl(const QString& name) const { return control<W>(panel(), name); }
    // The name is looked up as a button, then a label, then a text box. This lets one list of
    // expected captions mix all three kinds.
    QString caption(const QString& name) const
    {
        if (auto* b = panel()->findChild<QPushButton*>(name))
            return b->text();
        if (auto* l = panel()->findChild<QLabel*>(name))
            return l->text();
        return ctl<LimitedLineEdit>(name)->text();
    }
    QString text(int k) const { return ctl<LimitedLineEdit>(arrayName(QStringLiteral("ShipText"), k))->text(); }
    // Selects the line that shows `slot`; fails when the list has none.
    int lineOf(int slot) const
    {
        for (int n = 1; n <= host->state.ListCount; ++n)
            if (host->state.ListMap[static_cast<size_t>(n)] == slot)
                return n;
        return 0;
    }
    // Clicks a box once the window is active again (after a message box).
    void focusBox(QWidget* box)
    {
        // A message box may have taken activation, and a click on an inactive window does not
        // focus the box the way a user's click would.
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // Gives a box the focus as a click does (the pending mark follows) and
    // replaces its text by typing.
    void type(int k, const QString& s)
    {
        auto* box = ctl<LimitedLineEdit>(arrayName(QStringLiteral("ShipText"), k));
        focusBox(box);
        // Selecting all and deleting before typing makes the typed text replace the old value
        // rather than being inserted into it. The typing limit then applies to the new characters.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, s);
    }
    // Update answered by a message box.
    std::shared_ptr<SeenMessage> pressUpdate()
    {
        // The answer is set up before the click because the box is modal and the click returns
        // only after it has been answered.
        auto seen = answerNextMessageBox();
        QTest::mouseClick(host->editor(ShipsTab)->updateButton(), Qt::LeftButton);
        return seen;
    }
    // Update that shows no message box; returns how many it showed.
    qsizetype pressUpdateQuietly()
    {
        // A guard with no answer records any box that appears. The callers expect 0, meaning
        // Update completed silently.
        MessageBoxAnswerer guard;
        QTest::mouseClick(host->editor(ShipsTab)->updateButton(), Qt::LeftButton);
        return guard.seen().size();
    }
    void show(int raceFilter)
    {
        host->RaceFilter = raceFilter;
        // CurrentTab is set as well, since addShipOptionChanged refills the ship list only while
        // the Ships tab is current.
        host->CurrentTab = ShipsTab;
        host->editor(ShipsTab)->FillList();
    }

    std::unique_ptr<GameFixture> game;
    std::unique_ptr<FakeEditorHost> host;
};

void TestShipEditor::init()
{
    // Each test gets fresh files and a fresh, shown and active host, because the tests click and
    // type into real widgets.
    game = std::make_unique<GameFixture>();
    prepareGame(*game);
    host = std::make_unique<FakeEditorHost>();
    host->setEditor(ShipsTab, makeShipEditor(*host));
    host->show();
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
}

void TestShipEditor::cleanup()
{
    // The host and its editor are destroyed before the fixture that holds the game files.
    host.reset();
    game.reset();
}

void TestShipEditor::listFollowsRaceAndOption()
{
    // No race chosen: the message, and the list stays as it was.
    auto seen = answerNextMessageBox();
    // RaceFilter is still unset here, so FillList refuses with the error and leaves the list
    // empty.
    host->editor(ShipsTab)->FillList();
    QVERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QCOMPARE(seen->text, QStringLiteral("Please select a race\n"));
    QCOMPARE(host->list(ShipsTab)->count(), 0);

    struct Case { int race; bool addShip; };
    for (Case c : {Case{3, false}, Case{3, true}, Case{12, false}, Case{12, true}}) {
        addShipOptionChanged(*host, c.addShip);
        show(c.race);
        QList<int> expected;
        for (int i = 1; i <= 500; ++i) {
            const qint16 o = PLANDATA.ShipIndex[static_cast<size_t>(i)][0];
            // All Races lists every owned slot, or every slot when the add option is on. A single
            // race lists its own ships, plus the slots with an owner below 1 when the option is
            // on. For example, slot 14 (owner 0) appears for race 3 only with the option on.
            if (c.race == 12 ? (c.addShip || o >= 1) : (o == c.race || (c.addShip && o < 1)))
                expected << i;
        }
        QCOMPARE(host->state.ListKind, 2);
        QCOMPARE(host->state.ListCount, expected.size());
        QCOMPARE(host->list(ShipsTab)->count(), expected.size());
        for (int n = 1; n <= expected.size(); ++n)
            QCOMPARE(host->state.ListMap[static_cast<size_t>(n)], expected[n - 1]);
        QCOMPARE(host->selectedListLine(ShipsTab), 1);
        QCOMPARE(PLANDATA.CurrentRecord, expected.first());
    }

    // Exact lines: a ship of race 3 under All Races, and an empty slot.
    const auto line = [this](int slot) { return host->list(ShipsTab)->item(lineOf(slot) - 1)->text(); };
    // Under All Races a line ends with the owner's short name after the coordinates 1000 1200.
    QCOMPARE(line(Carrier), QStringLiteral("Ship #  12 ") + hullName(Hull) + QStringLiteral("  1000 1200 ")
                                + PLANDATA.RaceShortName[3]);
    QCOMPARE(line(Empty), QStringLiteral("Ship #  14 !! EMPTY SLOT !! "));

    // The option switched on another tab waits for the next filling.
    host->CurrentTab = PlanetsTab;
    addShipOptionChanged(*host, false);
    // The last case, All Races with the option on, listed all 500 slots. Turning the option off
    // with the Planets tab current did not refill the list, so the count is still 500.
    QCOMPARE(host->state.ListCount, 500);
    host->CurrentTab = ShipsTab;
    addShipOptionChanged(*host, true);
    addShipOptionChanged(*host, false);
    // Back on the Ships tab, an on/off pair does refill, leaving only owned slots.
    QVERIFY(host->state.ListCount < 500);
    QVERIFY(!addShipMode(*host));
}

void TestShipEditor::panelShowsTheRecord()
{
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    QCOMPARE(PLANDATA.CurrentRecord, Carrier);

    // The name box shows the stored name blank-padded to 20 characters, so "Lantern 12" is
    // followed by 10 blanks.
    const QList<std::pair<QString, QString>> captions = {
        {"ShipLabel(0)", "Ship# 12"},
        {"ShipText(0)", "Lantern 12          "},
        {"ShipText(1)", "abc"},
        {"PlanCommand(3)", PLANDATA.RaceShortName[3].trimmed()},
        {"ShipCommand(5)", withoutTrailingBlanks(hullName(Hull))},
        {"ShipCommand(0)", "T10 - Transwarp Drive"},
        {"ShipCommand(1)", " 6 - T10 - Heavy Phaser"},
        {"ShipLabel(4)", "Beams"},
        {"ShipCommand(2)", " 3 - Fighter Bays"},
        {"ShipLabel(5)", "Fighters"},
        {"ShipText(2)", "20"},
        {"ShipCommand(3)", PLANDATA.RaceShortName[5].trimmed()},
        {"ShipCommand(4)", "Super Spy"},  // mission 9: race 3's special mission
        {"ShipText(3)", "1000"},
        {"ShipText(4)", "1200"},
        {"ShipText(5)", ""},  // no waypoint
        {"ShipText(6)", "1150"},
        {"ShipText(9)", "100"},
        {"ShipUpdate", "Update"},
    };
    for (const auto& [name, expected] : captions)
        QCOMPARE(caption(name), expected);
    // The ammo box is shown because the carrier has fighter bays.
    QVERIFY(ctl<LimitedLineEdit>(QStringLiteral("ShipText(2)"))->isVisible());
    QCOMPARE(ctl<QPushButton>(QStringLiteral("ShipUpdate"))->toolTip(), QStringLiteral("Update the host files"));
    QCOMPARE(ctl<QPushButton>(QStringLiteral("ShipCommand(5)"))->toolTip(), QStringLiteral("To change or add hull type"));

    // Typing limits of ShipText(0) to ShipText(15).
    const int limits[16] = {0, 3, 0, 4, 4, 4, 4, 1, 3, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k)
        QCOMPARE(ctl<LimitedLineEdit>(arrayName(QStringLiteral("ShipText"), k))->typingLimit(), limits[k]);
    for (int k = 0; k <= 20; ++k)
        QVERIFY(ctl<QLabel>(arrayName(QStringLiteral("ShipLabel"), k)));
    for (const char* frame : {"ShipFrame(0)", "ShipFrame(1)", "SSFrame6"})
        QVERIFY(ctl<QWidget>(QLatin1String(frame)));

    // An empty slot offers "Hull Type" though its record names a hull.
    addShipOptionChanged(*host, true);
    host->clickLine(ShipsTab, lineOf(Empty));
    QCOMPARE(caption(QStringLiteral("ShipCommand(5)")), QStringLiteral("Hull Type"));
    QCOMPARE(caption(QStringLiteral("ShipLabel(0)")), QStringLiteral("Ship# 14"));
}

void TestShipEditor::oddValuesShowAsNumbers()
{
    // The owner 40 is no race's number, so only the All Races filter, which takes every owner of 1
    // or more, lists this ship.
    show(12);
    host->clickLine(ShipsTab, lineOf(Odd));
    QCOMPARE(caption(QStringLiteral("ShipCommand(5)")), QStringLiteral("300"));
    QCOMPARE(caption(QStringLiteral("ShipCommand(0)")), QStringLiteral("12"));
    QCOMPARE(caption(QStringLiteral("PlanCommand(3)")), QStringLiteral("40"));
    QCOMPARE(caption(QStringLiteral("ShipCommand(3)")), QStringLiteral("-3"));
    QCOMPARE(caption(QStringLiteral("ShipCommand(4)")), QStringLiteral("Mission 20"));
    // A beam type of 0 leaves the beam button and its label blank. With no bays and no torpedo
    // type, the ammo box is hidden.
    QCOMPARE(caption(QStringLiteral("ShipCommand(1)")), QString());
    QCOMPARE(caption(QStringLiteral("ShipLabel(4)")), QString());
    QVERIFY(!ctl<LimitedLineEdit>(QStringLiteral("ShipText(2)"))->isVisible());
    const QString line = host->list(ShipsTab)->item(lineOf(Odd) - 1)->text();
    // Values outside the tables appear as numbers in the list line too, with the owner 40 padded
    // like a race name.
    QVERIFY2(line.startsWith(QStringLiteral("Ship #  13 300 ")), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral(" 40                  ")), qPrintable(line));
}

void TestShipEditor::updateChecksAndWrites()
{
    show(12);
    const int line = lineOf(Carrier);
    QVERIFY(line > 1);
    host->clickLine(ShipsTab, line);
    auto* update = host->editor(ShipsTab)->updateButton();
    const auto before = game->snapshot();

    // Without the mark: nothing to update.
    auto seen = pressUpdate();
    QCOMPARE(seen->title, QStringLiteral("Sorry"));
    QCOMPARE(seen->text, QStringLiteral("There's Nothing To Update\n"));
    QCOMPARE(seen->icon, QMessageBox::Question);

    // Fuel one above the tank, then cargo one above the hold.
    type(9, QStringLiteral("121"));
    // Typing into a box sets the pending mark on Update, and only with the mark does Update check
    // and write.
    QVERIFY(hasPendingMark(update));
    seen = pressUpdate();
    QCOMPARE(seen->title, QStringLiteral("Fuel Error"));
    // A fuel value of 121 is one over the hull's tank of 120.
    QCOMPARE(seen->text, QStringLiteral("Max Fuel is   120\n"));
    QCOMPARE(seen->icon, QMessageBox::Warning);
    type(9, QStringLiteral("120"));
    type(11, QStringLiteral("26"));  // 26 + 5 + 5 + 5 + 5 colonists... + 20 fighters = 71
    type(2, QStringLiteral("0"));
    // Box 2 is the ammo and box 15 the colonists; setting ammo to 0 removes the fighters from the
    // sum.
    type(15, QStringLiteral("10"));  // 26 + 5 + 5 + 5 + 10 = 51
    seen = pressUpdate();
    QCOMPARE(seen->title, QStringLiteral("Cargo Error"));
    QCOMPARE(seen->text, QStringLiteral("Max Cargo is   50\n"));
    QVERIFY(hasPendingMark(update));
    // Neither refused Update writes anything, and the mark stays so the user can correct the
    // values and retry.
    QVERIFY(changedFiles(before, game->snapshot()).isEmpty());

    // Within the limits: written, the mark cleared, the line selected again.
    type(3, QStringLiteral("1500"));
    // Box 5 holds the absolute X of the waypoint, so 1510 with an X of 1500 is stored as a
    // WaypointDX of 10.
    type(5, QStringLiteral("1510"));
    // 26 + 5 + 5 + 5 + 9 = 50, exactly the hold, and a total equal to the hold is accepted.
    type(15, QStringLiteral("9"));
    QCOMPARE(pressUpdateQuietly(), 0);
    QVERIFY(!hasPendingMark(update));
    QCOMPARE(changedFiles(before, game->snapshot()), QStringList{QStringLiteral("SHIP.HST")});
    ShipRecord s;
    readRecord(game->dir(), Carrier, s);
    QCOMPARE(s.X, qint16(1500));
    QCOMPARE(s.WaypointDX, qint16(10));
    QCOMPARE(s.Neutronium, qint16(120));
    QCOMPARE(s.Tritanium, qint16(26));
    QCOMPARE(s.Colonists, qint16(9));
    QCOMPARE(s.Ammo, qint16(0));
    // Column 2 of ShipIndex is the X that the list line shows, so the line can be rebuilt without
    // rereading the file.
    QCOMPARE(PLANDATA.ShipIndex[Carrier][2], qint16(1500));
    QCOMPARE(host->selectedListLine(ShipsTab), line);
    QCOMPARE(PLANDATA.CurrentRecord, Carrier);
    QVERIFY(host->list(ShipsTab)->item(line - 1)->text().contains(QStringLiteral("  1500 1200 ")));
}

void TestShipEditor::untouchedShipIsWrittenBackByteForByte()
{
    // Slot 12 also gets a stored waypoint that no 4-character box could hold.
    patch<ShipRecord>(*game, Carrier, [](ShipRecord& s) {
        // 30000 + 30000 = 60000 fits no 4-character box. Setting ShipXyPresent makes Update write
        // SHIPXY.HST as well.
        s.X = 30000;
        s.WaypointDX = 30000;
    });
    resetPlanData();
    game->loadIntoPlanData();
    PLANDATA.ShipXyPresent = 1;
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    QCOMPARE(text(5), QStringLiteral("60000"));
    const auto before = game->snapshot();

    // A new warp is the only change to SHIP.HST: the waypoint no box could
    // hold is written back as stored.
    auto* warp = ctl<LimitedLineEdit>(QStringLiteral("ShipText(7)"));
    // The warp is picked to differ from the current one, so the edit is a real change and the
    // written record differs by exactly that field.
    const qint16 newWarp = warp->text().trimmed() == QLatin1String("5") ? 6 : 5;
    focusBox(warp);
    // setText after focusBox is enough: the focus sets the mark, and no typing limit is involved.
    warp->setText(QString::number(newWarp));
    QCOMPARE(pressUpdateQuietly(), 0);
    const auto after = game->snapshot();
    const qint64 at = ShipRecord::position(Carrier);
    // The expected record is the old one decoded, with only its warp changed. The bytes before and
    // after the record must be unchanged.
    ShipRecord expected = ShipRecord::decode(before.at(HostFile::Ship).mid(at, ShipRecord::Size));
    expected.Warp = newWarp;
    QCOMPARE(after.at(HostFile::Ship).mid(at, ShipRecord::Size), expected.encode());
    QCOMPARE(after.at(HostFile::Ship).left(at), before.at(HostFile::Ship).left(at));
    QCOMPARE(after.at(HostFile::Ship).mid(at + ShipRecord::Size), before.at(HostFile::Ship).mid(at + ShipRecord::Size));
    // SHIPXY.HST takes the ship's position (the patches above moved the ship
    // without it); its other bytes stay.
    const QList<qint64> moved = differingBytes(before.at(HostFile::ShipXY), after.at(HostFile::ShipXY));
    // Only the 4 bytes of the carrier's SHIPXY entry may differ: X 30000, then Y 1200.
    for (qint64 at : moved)
        QVERIFY(at >= ShipXYRecord::position(Carrier) && at < ShipXYRecord::position(Carrier) + 4);
    QCOMPARE(getWord(after.at(HostFile::ShipXY), int(ShipXYRecord::position(Carrier))), qint16(30000));
    QCOMPARE(getWord(after.at(HostFile::ShipXY), int(ShipXYRecord::position(Carrier)) + 2), qint16(1200));
}

// A name a host ended with a NUL shows as blank-padded; a click after its
// last letter and a letter typed there are stored, blank-padded.
void TestShipEditor::nulEndedNameTakesTypingAtItsEnd()
{
    QByteArray ships = game->bytes(HostFile::Ship);
    // The 20-byte name field at offset 45 holds "Lantern" ended by a NUL, followed by further
    // bytes that must not show in the box.
    ships.replace(ShipRecord::position(Carrier) + 45, 20, QByteArray("Lantern\0\x7fq\0\0\0\0\0\0\0\0\0\0", 20));
    game->setBytes(HostFile::Ship, ships);
    resetPlanData();
    game->loadIntoPlanData();
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    auto* box = ctl<LimitedLineEdit>(QStringLiteral("ShipText(0)"));
    QCOMPARE(box->text(), fixedWidth(QStringLiteral("Lantern"), 20));

    focusBox(box);
    // Focusing the box selects its text, so the test waits for that before the click that places
    // the cursor.
    QTRY_VERIFY(box->hasSelectedText());
    QPoint afterLastLetter(0, box->height() / 2);
    // The test steps right one pixel at a time until the position maps to 7, the end of "Lantern",
    // rather than relying on font metrics.
    while (afterLastLetter.x() < box->width() && box->cursorPositionAt(afterLastLetter) != 7)
        afterLastLetter.rx() += 1;
    QTest::mouseClick(box, Qt::LeftButton, {}, afterLastLetter);
    QCOMPARE(box->cursorPosition(), 7);
    QTest::keyClicks(box, QStringLiteral("s"));
    QCOMPARE(pressUpdateQuietly(), 0);
    // The bytes after the NUL are gone; the stored name is "Lanterns" blank-padded to 20.
    QCOMPARE(game->bytes(HostFile::Ship).mid(ShipRecord::position(Carrier) + 45, 20), QByteArray("Lanterns            "));
    QCOMPARE(box->text(), fixedWidth(QStringLiteral("Lanterns"), 20));
}

void TestShipEditor::shipLeavingTheListSelectsTheFirstLine()
{
    show(3);
    const int last = host->state.ListCount;
    QVERIFY(last > 1);
    const int slot = host->state.ListMap[static_cast<size_t>(last)];
    host->clickLine(ShipsTab, last);
    PLANDATA.CurShip.Owner = 4;  // as the owner picker leaves it
    // Focusing a box sets the mark, without which Update would write nothing.
    focusBox(ctl<LimitedLineEdit>(QStringLiteral("ShipText(0)")));
    QCOMPARE(pressUpdateQuietly(), 0);

    QCOMPARE(PLANDATA.ShipIndex[static_cast<size_t>(slot)][0], qint16(4));
    QCOMPARE(host->state.ListCount, last - 1);
    QCOMPARE(lineOf(slot), 0);
    QCOMPARE(host->selectedListLine(ShipsTab), 1);
    QCOMPARE(PLANDATA.CurrentRecord, host->state.ListMap[1]);
}

void TestShipEditor::addShipInAnEmptySlot()
{
    show(3);
    addShipOptionChanged(*host, true);
    QVERIFY(lineOf(Empty) > 0);
    host->clickLine(ShipsTab, lineOf(Empty));
    // The slot's old bytes are kept to check which ones the refit leaves alone.
    const QByteArray old = game->bytes(HostFile::Ship).mid(ShipRecord::position(Empty), ShipRecord::Size);

    // Refitting the empty slot fills defaults: the hull name as ship name, position 2000,2000,
    // zero waypoint and warp, and the hull's full fuel tank and weapons. It also sets the mark.
    GetHullSpec(*host, Hull);
    QVERIFY(hasPendingMark(host->editor(ShipsTab)->updateButton()));
    const QList<std::pair<QString, QString>> captions = {
        {"ShipText(0)", hullName(Hull)},
        {"ShipCommand(5)", withoutTrailingBlanks(hullName(Hull))},
        {"ShipText(1)", "RAT"},
        {"ShipText(3)", "2000"},
        {"ShipText(4)", "2000"},
        {"ShipText(5)", "0"},
        {"ShipText(6)", "0"},
        {"ShipText(7)", "0"},
        {"ShipText(8)", "0"},
        {"PlanCommand(3)", PLANDATA.RaceShortName[3].trimmed()},
        {"ShipCommand(3)", PLANDATA.RaceShortName[0].trimmed()},
        {"ShipCommand(0)", "T10 - Transwarp Drive"},
        {"ShipCommand(1)", " 4 - T10 - Heavy Phaser"},
        {"ShipLabel(4)", "Beams"},
        {"ShipCommand(2)", " 2 - Fighter Bays"},
        {"ShipLabel(5)", "Fighters"},
        {"ShipText(2)", "0"},
        {"ShipCommand(4)", "None"},
        {"ShipText(9)", "10"},
        {"ShipText(15)", "0"},
    };
    for (const auto& [name, expected] : captions)
        QCOMPARE(caption(name), expected);
    QVERIFY(ctl<LimitedLineEdit>(QStringLiteral("ShipText(2)"))->isVisible());

    QCOMPARE(pressUpdateQuietly(), 0);
    ShipRecord s;
    readRecord(game->dir(), Empty, s);
    QCOMPARE(s.Owner, qint16(3));
    QCOMPARE(s.Id, qint16(14));
    QCOMPARE(s.Hull, qint16(Hull));
    QCOMPARE(s.Name, hullName(Hull).left(20));
    // The refit zeroes these words and copies the hull's Word42 (321) into the ship's Word41.
    QCOMPARE(s.Word37, qint16(0));
    QCOMPARE(s.Word41, qint16(321));
    for (int k = 1; k <= 15; ++k)
        QCOMPARE(s.WordBlock75[static_cast<size_t>(k)], qint16(0));
    // Bytes the refit does not touch are the slot's old bytes.
    const QByteArray written = game->bytes(HostFile::Ship).mid(ShipRecord::position(Empty), ShipRecord::Size);
    QCOMPARE(written.left(2), old.left(2));

    // A row of ShipIndex is owner, hull, X, Y.
    QCOMPARE(PLANDATA.ShipIndex[Empty], (std::array<qint16, 4>{3, Hull, 2000, 2000}));
    const int line = lineOf(Empty);
    // Under a single race the list line ends after the coordinates, with no race name.
    QCOMPARE(host->list(ShipsTab)->item(line - 1)->text(),
             QStringLiteral("Ship #  14 ") + hullName(Hull) + QStringLiteral("  2000 2000"));
    QCOMPARE(host->selectedListLine(ShipsTab), line);

    // Switching the option off lists the ships only and shows the first.
    addShipOptionChanged(*host, false);
    // With the option off, race 3's list holds only race 3 ships, so the new ship stays listed.
    for (int n = 1; n <= host->state.ListCount; ++n)
        QVERIFY(PLANDATA.ShipIndex[static_cast<size_t>(host->state.ListMap[static_cast<size_t>(n)])][0] == 3);
    QCOMPARE(host->selectedListLine(ShipsTab), 1);
}

void TestShipEditor::refitShowsTheRecordsEnemyAndKeepsButtonStates()
{
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    auto* enemy = ctl<QPushButton>(QStringLiteral("ShipCommand(3)"));
    // The enemy is changed only in the current ship and on the button, not in the file.
    PLANDATA.CurShip.Enemy = 7;  // as the race picker leaves it
    enemy->setText(PLANDATA.RaceShortName[7]);
    type(3, QStringLiteral("1234"));  // unsaved typing survives a refit without the option

    // The refit takes the enemy back from the stored record (5). It keeps the typed X and the
    // FCode.
    GetHullSpec(*host, BareHull);
    QCOMPARE(enemy->text(), PLANDATA.RaceShortName[5].trimmed());
    QCOMPARE(PLANDATA.CurShip.Enemy, qint16(5));
    QCOMPARE(text(3), QStringLiteral("1234"));
    QCOMPARE(text(1), QStringLiteral("abc"));
    auto* beams = ctl<QPushButton>(QStringLiteral("ShipCommand(1)"));
    // The bare hull has no beams, so the beam button is disabled and blank. Its 3 launchers turn
    // the bays button into a torpedo one and the label into "Torps".
    QVERIFY(!beams->isEnabled());
    QCOMPARE(beams->text(), QString());
    QCOMPARE(caption(QStringLiteral("ShipCommand(2)")), QStringLiteral(" 3 - T10 - Mark 8 Photon"));
    QCOMPARE(caption(QStringLiteral("ShipLabel(5)")), QStringLiteral("Torps"));

    // The button states carry over to the next ship shown until another refit.
    host->clickLine(ShipsTab, 1);
    // Showing another ship does not reset the button states; only a refit for a hull with beams
    // enables the beams again.
    QVERIFY(!beams->isEnabled());
    QVERIFY(!hasPendingMark(host->editor(ShipsTab)->updateButton()));
    GetHullSpec(*host, Hull);
    QVERIFY(beams->isEnabled());
}

void TestShipEditor::vanishedFileIsReported()
{
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    // A copy of the index, to prove that the failed write leaves the tables untouched.
    const auto index = PLANDATA.ShipIndex;
    QVERIFY(QFile::remove(game->path(HostFile::Ship)));
    type(9, QStringLiteral("50"));
    const auto seen = pressUpdate();
    QVERIFY(seen->shown);
    QVERIFY2(seen->text.contains(QStringLiteral("SHIP.HST")), qPrintable(seen->text));
    QVERIFY(!QFile::exists(game->path(HostFile::Ship)));
    QVERIFY(PLANDATA.ShipIndex == index);
    // The mark stays after the failure, so Update can be retried once the file is back.
    QVERIFY(hasPendingMark(host->editor(ShipsTab)->updateButton()));
}

void TestShipEditor::clearedPanelRefusesUpdate()
{
    show(3);
    const auto before = game->snapshot();
    // With false, the panel is blanked and disabled, as when a refilled list has no line left.
    host->editor(ShipsTab)->reloadShown(false);  // the refilled list had no line left
    QCOMPARE(text(3), QString());
    QCOMPARE(caption(QStringLiteral("ShipCommand(5)")), QStringLiteral("Ship Type"));
    QVERIFY(!panel()->isEnabled());  // the blank panel takes no edits
    auto seen = answerNextMessageBox();
    host->editor(ShipsTab)->pressUpdate();
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("There's Nothing To Update\n"));
    QVERIFY(changedFiles(before, game->snapshot()).isEmpty());
}

// Clicks a picker's button `name` when the picker opens.
void clickInNextPicker(const QString& name)
{
    // A picker without the named button is closed, so a wrong name cannot leave the modal open and
    // hang the test.
    onNextModal([name](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(name))
            b->click();
        else
            w->close();
    });
}

void TestShipEditor::pickersFillTheShip()
{
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    auto* update = host->editor(ShipsTab)->updateButton();

    struct Case { const char* button; const char* pick; QString caption; };
    const Case cases[] = {
        {"ShipCommand(0)", "cmdsPickParts(3)", QStringLiteral("T3 - StarDrive 3")},
        {"ShipCommand(1)", "cmdsPickParts(3)", QStringLiteral(" 6 - T2 - Plasma Bolt")},
        {"ShipCommand(3)", "cmdsPickRace(6)", PLANDATA.RaceShortName[6].trimmed()},
        {"ShipCommand(4)", "cmdsPickRace(9)", PLANDATA.SpecialMissionName[3]},
        {"PlanCommand(3)", "cmdsPickRace(4)", PLANDATA.RaceShortName[4].trimmed()},
    };
    for (const Case& c : cases) {
        host->clickLine(ShipsTab, lineOf(Carrier));  // the mark upright again
        // The encoded ship from before the pick decides whether the pick changed anything.
        const QByteArray shownShip = PLANDATA.CurShip.encode();
        clickInNextPicker(QLatin1String(c.pick));
        QTest::mouseClick(ctl<QPushButton>(QLatin1String(c.button)), Qt::LeftButton);
        QCOMPARE(caption(QLatin1String(c.button)), c.caption);
        // Marked when the pick changed the ship (the carrier may hold it already).
        QCOMPARE(hasPendingMark(update), PLANDATA.CurShip.encode() != shownShip);
        // Each pick resets both command indexes to -1.
        QCOMPARE(PLANDATA.ShipCommandIndex, -1);
        QCOMPARE(PLANDATA.PlanCommandIndex, -1);
    }
    // The last pick made the ship race 4's: Update writes it and the race 3
    // list loses it.
    QCOMPARE(PLANDATA.CurShip.Owner, qint16(4));
    QCOMPARE(pressUpdateQuietly(), 0);
    QCOMPARE(PLANDATA.ShipIndex[Carrier][0], qint16(4));
    QCOMPARE(lineOf(Carrier), 0);

    // A carrier's "Torps or Fighters" button opens no picker.
    show(12);
    host->clickLine(ShipsTab, lineOf(Carrier));
    bool opened = false;
    // The watch gives up after 200 ms. Waiting 300 ms lets it expire before the test checks that
    // nothing opened.
    onNextModal([&opened](QWidget* w) { opened = true; w->close(); }, 200);
    QTest::mouseClick(ctl<QPushButton>(QStringLiteral("ShipCommand(2)")), Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(!opened);
    QVERIFY(!hasPendingMark(update));

    // A picker left as it was is no edit: leaving the part picker by Exit,
    // or the race picker by its close box, changes nothing and marks nothing.
    for (const char* button : {"ShipCommand(0)", "ShipCommand(3)", "PlanCommand(3)"}) {
        host->clickLine(ShipsTab, lineOf(Carrier));
        QVERIFY(!hasPendingMark(update));
        const QByteArray shown = PLANDATA.CurShip.encode();
        clickInNextPicker(QStringLiteral("ExitPickParts"));  // the race picker has none: closed
        QTest::mouseClick(ctl<QPushButton>(QLatin1String(button)), Qt::LeftButton);
        // Leaving a picker unchanged keeps the encoded ship identical and sets no mark.
        QCOMPARE(PLANDATA.CurShip.encode(), shown);
        QVERIFY2(!hasPendingMark(update), button);
    }
}

void TestShipEditor::hullPickerRefitsOnlyOnOk()
{
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    auto* hullButton = ctl<QPushButton>(QStringLiteral("ShipCommand(5)"));
    const QByteArray shown = PLANDATA.CurShip.encode();

    // Cancel, and the close box, leave the ship as it is.
    clickInNextPicker(QStringLiteral("Cancel_PickHull"));
    QTest::mouseClick(hullButton, Qt::LeftButton);
    onNextModal([](QWidget* w) { w->close(); });
    QTest::mouseClick(hullButton, Qt::LeftButton);
    QCOMPARE(PLANDATA.CurShip.encode(), shown);
    // The hull button still shows the carrier's own hull.
    QCOMPARE(hullButton->text(), withoutTrailingBlanks(hullName(Hull)));
    QVERIFY(!hasPendingMark(host->editor(ShipsTab)->updateButton()));

    // Ok on the bare hull refits the ship for it.
    onNextModal([](QWidget* w) {
        auto* combo = w->findChild<QComboBox*>(QStringLiteral("HullName_Combo"));
        combo->setCurrentIndex(combo->findText(hullName(BareHull)));
        w->findChild<QPushButton*>(QStringLiteral("Exit_PickHull"))->click();
    });
    QTest::mouseClick(hullButton, Qt::LeftButton);
    QCOMPARE(PLANDATA.CurShip.Hull, qint16(BareHull));
    QCOMPARE(hullButton->text(), withoutTrailingBlanks(hullName(BareHull)));
    // As when adding a ship, the refit puts the hull's name into the name box.
    QCOMPARE(text(0), hullName(BareHull));
    QVERIFY(hasPendingMark(host->editor(ShipsTab)->updateButton()));
    QCOMPARE(PLANDATA.ShipCommandIndex, -1);
}

void TestShipEditor::hullPickerOpensOnTheShipsHull_data()
{
    QTest::addColumn<bool>("buildable");
    QTest::newRow("the race builds the hull") << true;
    QTest::newRow("the race cannot build it") << false;
}

void TestShipEditor::hullPickerOpensOnTheShipsHull()
{
    QFETCH(bool, buildable);
    // Race 3's list holds the carrier's hull in slot 5, or nowhere.
    for (size_t slot = 1; slot <= 20; ++slot)
        PLANDATA.RaceHull[slot][3] = 0;
    if (buildable)
        PLANDATA.RaceHull[5][3] = Hull;
    show(3);
    host->clickLine(ShipsTab, lineOf(Carrier));
    const QByteArray shown = PLANDATA.CurShip.encode();
    QStringList boxes;
    for (int k = 0; k <= 15; ++k)
        boxes << text(k);
    const auto files = game->snapshot();

    // The picker opens on the ship's own hull whether or not its race can
    // build it; Return takes that line, which changes nothing.
    QString opened;
    onNextModal([&](QWidget* w) {
        // The combo's text is read as soon as the picker opens, before Return picks the current
        // line.
        opened = control<QComboBox>(w, "HullName_Combo")->currentText();
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTest::mouseClick(ctl<QPushButton>(QStringLiteral("ShipCommand(5)")), Qt::LeftButton);

    auto* update = host->editor(ShipsTab)->updateButton();
    QCOMPARE(opened, hullName(Hull));
    QCOMPARE(PLANDATA.CurShip.encode(), shown);
    QStringList after;
    for (int k = 0; k <= 15; ++k)
        after << text(k);
    // None of the 16 boxes changed, so picking the same hull does not refit.
    QCOMPARE(after, boxes);
    QVERIFY(!hasPendingMark(update));
    // Update then has nothing to write.
    QCOMPARE(pressUpdate()->text, QStringLiteral("There's Nothing To Update\n"));
    // With no mark, Update shows the message and writes no file.
    QVERIFY(changedFiles(files, game->snapshot()).isEmpty());
}

QTEST_MAIN(TestShipEditor)
#include "test_ship_editor.moc"
