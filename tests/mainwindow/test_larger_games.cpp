// Games of hosts that keep 999 ship slots and 1,000 markers, and the game's
// text read in the DOS code page: the counts the loader takes from the file
// lengths, a ship past slot 500 listed, shown, updated, killed with its race
// and found again as an empty slot, a marker past 100, and Tools, Text
// Encoding showing and writing back the bytes of a DOS program.

#include "data/History.h"
#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "data/Text.h"
#include "mainwindow/Orvanel.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

constexpr int FarShip = SampleGameFacts::FarShip;
constexpr int FarOwner = SampleGameFacts::FarShipOwner;

QByteArray shipBytes(const GameFixture& game, int slot)
{
    return game.bytes(HostFile::Ship).mid(ShipRecord::position(slot), ShipRecord::Size);
}

// The byte positions of `file` that differ between two snapshots.
QList<qint64> changedBytes(const std::map<HostFile, QByteArray>& before, const std::map<HostFile, QByteArray>& after,
                           HostFile file)
{
    return differingBytes(before.at(file), after.at(file));
}

void typeInto(QWidget* window, const QString& box, const QString& text)
{
    auto* edit = control<QLineEdit>(window, box);
    QApplication::setActiveWindow(window);  // a message box may have taken it
    QTest::mouseClick(edit, Qt::LeftButton);  // entering the box marks the change
    edit->selectAll();
    edit->insert(text);  // as typed, characters of any code included
}

int lineStarting(QListWidget* list, const QString& start)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start))
            return i + 1;
    return 0;
}

struct Window {
    explicit Window(const GameFixture& game)
    {
        resetPlanData();
        PLANDATA.ShipXyPresent = 1;
        if (!Orvanel::loadTables(game.dir()).ok)
            qFatal("the game does not load");
        GameHistory::start(game.dir(), historyRoot.path());
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the main window did not become active");
    }
    void showTab(int tab) { control<QTabWidget>(&window, QStringLiteral("SSTab1"))->setCurrentIndex(tab); }
    void chooseEncoding(int i) { window.findChild<QAction*>(arrayName(QStringLiteral("mnuEncoding"), i))->trigger(); }
    void update(const QString& name) { QTest::mouseClick(control<QPushButton>(&window, name), Qt::LeftButton); }

    QTemporaryDir historyRoot;
    Orvanel window;
};

} // namespace

class TestLargerGames : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        GameHistory::stop();
        setTextEncoding(TextEncoding::Latin1);
    }
    void countsComeFromTheFileLengths_data();
    void countsComeFromTheFileLengths();
    void shipPastSlot500ListedShownUpdatedKilledAndFound();
    void markersPast100();
    void dosTextShownAndWrittenBackByteExact();
};

void TestLargerGames::countsComeFromTheFileLengths_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<qint64>("shipRecords");  // -1: as written
    QTest::addColumn<qint16>("headerWord");   // SHIP.HST's first word; -1: as written
    QTest::addColumn<qint64>("markerRecords");
    QTest::addColumn<int>("ships");
    QTest::addColumn<int>("markers");
    QTest::newRow("500 and 100") << false << qint64(-1) << qint16(-1) << qint64(-1) << 500 << 100;
    QTest::newRow("999 and 1,000") << true << qint64(-1) << qint16(-1) << qint64(-1) << 999 << 1000;
    QTest::newRow("header says 999 in a file of 500") << false << qint64(-1) << qint16(999) << qint64(-1) << 500 << 100;
    QTest::newRow("header says 500 in a file of 999") << true << qint64(-1) << qint16(500) << qint64(-1) << 999 << 1000;
    QTest::newRow("998 ships, 999 markers") << true << qint64(998) << qint16(-1) << qint64(999) << 500 << 100;
    QTest::newRow("999 ships and a partial one") << true << qint64(999) << qint16(-1) << qint64(-1) << 999 << 1000;
    QTest::newRow("1,000 markers and more") << true << qint64(-1) << qint16(-1) << qint64(1001) << 999 << 1000;
}

void TestLargerGames::countsComeFromTheFileLengths()
{
    QFETCH(bool, large);
    QFETCH(qint64, shipRecords);
    QFETCH(qint16, headerWord);
    QFETCH(qint64, markerRecords);
    QFETCH(int, ships);
    QFETCH(int, markers);
    GameFixture game(1, large);
    QByteArray ship = game.bytes(HostFile::Ship);
    if (shipRecords >= 0)
        ship.truncate(ShipRecord::position(shipRecords + 1));
    if (shipRecords == 999)
        ship.append(QByteArray(50, 'x'));  // a record cut short after the last whole one
    if (headerWord >= 0)
        putWord(ship, 0, headerWord);
    game.setBytes(HostFile::Ship, ship);
    if (markerRecords >= 0) {
        QByteArray ufo = game.bytes(HostFile::Ufo);
        ufo.resize(MarkerRecord::position(markerRecords + 1));
        game.setBytes(HostFile::Ufo, ufo);
    }
    PlanData d;
    QVERIFY(d.loadGame(game.dir()).ok);
    QCOMPARE(d.ShipCount, ships);
    QCOMPARE(d.MarkerCount, markers);
    // Slots past the count stay empty in the table.
    for (size_t i = static_cast<size_t>(ships) + 1; i < d.ShipIndex.size(); ++i)
        QVERIFY(d.ShipIndex[i] == (std::array<qint16, 4>{}));
}

void TestLargerGames::shipPastSlot500ListedShownUpdatedKilledAndFound()
{
    GameFixture game(1, true);
    Window w(game);
    w.window.raceButtonClicked(FarOwner);
    w.showTab(ShipsTab);
    QListWidget* list = w.window.list(ShipsTab);
    const int line = lineStarting(list, QStringLiteral("Ship # 750 "));
    QVERIFY(line > 0);
    w.window.selectListLine(ShipsTab, line);
    QCOMPARE(PLANDATA.CurrentRecord, FarShip);

    // Update: only the ship's money bytes change.
    auto before = game.snapshot();
    typeInto(&w.window, QStringLiteral("ShipText(14)"), QStringLiteral("1777"));
    w.update(QStringLiteral("ShipUpdate"));
    auto after = game.snapshot();
    const qint64 money = ShipRecord::position(FarShip) + 105;
    QCOMPARE(changedFiles(before, after), QStringList({QStringLiteral("SHIP.HST")}));
    for (qint64 at : changedBytes(before, after, HostFile::Ship))
        QVERIFY(at == money || at == money + 1);
    QCOMPARE(getWord(after.at(HostFile::Ship), int(money)), qint16(1777));

    // A move reaches SHIPXY.HST at the same slot, and the list line follows.
    typeInto(&w.window, QStringLiteral("ShipText(3)"), QStringLiteral("1666"));
    w.update(QStringLiteral("ShipUpdate"));
    QCOMPARE(getWord(game.bytes(HostFile::ShipXY), int(ShipXYRecord::position(FarShip))), qint16(1666));
    QVERIFY(list->item(lineStarting(list, QStringLiteral("Ship # 750 ")) - 1)->text().contains(QStringLiteral(" 1666")));

    // Kill race: the ship is left without an owner, and Add Ship finds its slot.
    {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        w.window.findChild<QAction*>(arrayName(QStringLiteral("mnuRace"), FarOwner))->trigger();
    }
    QCOMPARE(getWord(shipBytes(game, FarShip), 2), qint16(0));
    QCOMPARE(PLANDATA.ShipIndex[FarShip][0], qint16(0));
    w.window.findChild<QAction*>(QStringLiteral("Menu_Add_Ship"))->trigger();
    w.window.raceButtonClicked(12);
    QVERIFY(lineStarting(list, QStringLiteral("Ship # 750 !! EMPTY SLOT !!")) > 0);
    QVERIFY(lineStarting(list, QStringLiteral("Ship # 999 ")) > 0);
}

void TestLargerGames::markersPast100()
{
    GameFixture game(1, true);
    Window w(game);
    w.showTab(MarkersTab);
    QListWidget* list = w.window.list(MarkersTab);
    QCOMPARE(list->count(), 1000);
    QVERIFY(list->item(999)->text().startsWith(QStringLiteral("Marker # 1000 Marker ")));
    w.window.selectListLine(MarkersTab, SampleGameFacts::FarMarker);
    QCOMPARE(PLANDATA.CurrentRecord, SampleGameFacts::FarMarker);

    auto before = game.snapshot();
    typeInto(&w.window, QStringLiteral("UfoText(3)"), QStringLiteral("1555"));
    w.update(QStringLiteral("UfoUpdate"));
    const QList<qint64> changed = changedBytes(before, game.snapshot(), HostFile::Ufo);
    QVERIFY(!changed.isEmpty());
    for (qint64 at : changed)
        QCOMPARE(at / MarkerRecord::Size + 1, qint64(SampleGameFacts::FarMarker));
}

void TestLargerGames::dosTextShownAndWrittenBackByteExact()
{
    GameFixture game(1, true);
    // A planet named and coded by a DOS program: 0x81 is "ü" in code page 437.
    const int planet = 120;
    {
        QByteArray names = game.bytes(HostFile::PlanetNm);
        names.replace(PlanetNameRecord::position(planet), 20, QByteArray("Gr\x81nwald            "));
        game.setBytes(HostFile::PlanetNm, names);
        QByteArray pdata = game.bytes(HostFile::PData);
        pdata.replace(PlanetRecord::position(planet) + 4, 3, QByteArray("\x81\xe4Z"));
        game.setBytes(HostFile::PData, pdata);
    }
    Window w(game);
    QSignalSpy remembered(&w.window, &Orvanel::textEncodingChanged);
    w.window.raceButtonClicked(12);
    w.showTab(ShipsTab);
    w.window.selectListLine(ShipsTab, lineStarting(w.window.list(ShipsTab), QStringLiteral("Ship # 750 ")));
    auto* name = control<QLineEdit>(&w.window, QStringLiteral("ShipText(0)"));
    QCOMPARE(name->text().left(3), QString::fromLatin1("D\x81s"));

    // Code page 437: the name reads as a DOS program wrote it, in the box,
    // the planet list and the tables the star map draws from.
    auto before = game.snapshot();
    w.chooseEncoding(1);
    QVERIFY(w.window.findChild<QAction*>(QStringLiteral("mnuEncoding(1)"))->isChecked());
    QVERIFY(!w.window.findChild<QAction*>(QStringLiteral("mnuEncoding(0)"))->isChecked());
    QCOMPARE(w.window.findChild<QAction*>(QStringLiteral("mnuEncoding(0)"))->text(), QStringLiteral("Latin-1"));
    QCOMPARE(w.window.findChild<QAction*>(QStringLiteral("mnuEncoding(1)"))->text(), QStringLiteral("DOS (code page 437)"));
    QCOMPARE(remembered.count(), 1);
    QCOMPARE(textEncoding(), TextEncoding::CodePage437);
    QCOMPARE(name->text().trimmed(), QStringLiteral("D\u00fcsterstern"));
    QCOMPARE(PLANDATA.PlanetName[planet].trimmed(), QStringLiteral("Gr\u00fcnwald"));
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());

    // An Update of another box writes the name back byte for byte.
    typeInto(&w.window, QStringLiteral("ShipText(4)"), QStringLiteral("1888"));
    w.update(QStringLiteral("ShipUpdate"));
    QCOMPARE(shipBytes(game, FarShip).mid(45, 11), QByteArray(SampleGameFacts::FarShipName));

    // A character code page 437 has no byte for is refused, naming the box.
    before = game.snapshot();
    typeInto(&w.window, QStringLiteral("ShipText(0)"), QStringLiteral("Caf\u00e9 \u00a4"));
    auto seen = answerNextMessageBox();
    w.update(QStringLiteral("ShipUpdate"));
    QVERIFY(seen->shown);
    QVERIFY(seen->text.startsWith(QStringLiteral("Name")));
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());

    // The planet's friendly code shows through the encoding and is kept; the
    // refused name is dropped on the way.
    setMessageHandler([](const QString&, const QString&, QMessageBox::Icon, QMessageBox::StandardButtons) {
        return QMessageBox::Discard;
    });
    w.showTab(PlanetsTab);
    setMessageHandler({});
    const int line = lineStarting(w.window.list(PlanetsTab), QStringLiteral("Planet # 120 Gr\u00fcnwald"));
    QVERIFY(line > 0);
    w.window.selectListLine(PlanetsTab, line);
    QCOMPARE(control<QLineEdit>(&w.window, QStringLiteral("PlanText(1)"))->text(), QStringLiteral("\u00fc\u03a3Z"));
    typeInto(&w.window, QStringLiteral("PlanText(5)"), QStringLiteral("12"));
    w.update(QStringLiteral("PlanUpdate"));
    const QByteArray written = game.bytes(HostFile::PData).mid(PlanetRecord::position(planet), PlanetRecord::Size);
    QCOMPARE(getWord(written, 7), qint16(12));  // Mines
    QCOMPARE(written.mid(4, 3), QByteArray("\x81\xe4Z"));

    // Back to Latin-1: the same bytes read as their own numbers again.
    w.chooseEncoding(0);
    QCOMPARE(remembered.count(), 2);
    QCOMPARE(PLANDATA.PlanetName[planet].left(3), QString::fromLatin1("Gr\x81"));
}

QTEST_MAIN(TestLargerGames)
#include "test_larger_games.moc"
