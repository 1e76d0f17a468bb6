// Number boxes on every tab: a box that is empty, holds no number or holds
// more than a number is refused by name and nothing is written; the forms of
// number entry are still taken.

#include "data/History.h"
#include "data/PlanData.h"
#include "mainwindow/Orvanel.h"
#include "game/Planets.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// One number box under test: its tab, its object name, the caption its refusal message must start
// with (nullptr means that caption() works it out) and the object name of its Update button.
struct Box {
    int tab;
    const char* name;
    const char* caption;
    const char* update;
};

// Boxes[0] is the planet's Mines box, which formsOfNumberEntryAreTaken uses. Every entry is used
// by boxesWithoutOneNumberAreRefused.
const Box Boxes[] = {
    {PlanetsTab, "PlanText(5)", nullptr, "PlanUpdate"},
    {PlanetsTab, "PlanText(2)", "Climate", "PlanUpdate"},
    {PlanetsTab, "BaseText(0)", nullptr, "PlanUpdate"},
    {ShipsTab, "ShipText(3)", "X-Coord", "ShipUpdate"},
    {ShipsTab, "ShipText(5)", "X-Way", "ShipUpdate"},
    {ShipsTab, "ShipText(9)", "Neutronium", "ShipUpdate"},
    {MinesTab, "MinesText(3)", "# Mines", "MinesUpdate"},
    {StormTab, "StormText(4)", "Radius", "StormUpdate"},
    {MarkersTab, "UfoText(2)", "X-Coord", "UfoUpdate"},
};

class Game {
public:
    Game()
    {
        resetPlanData();
        // A sample game that does not load ends the whole run, while a window that never becomes
        // active only gives a warning.
        if (!Orvanel::loadTables(game.dir()).ok)
            qFatal("the sample game does not load");
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the main window did not become active");
        // Race 12 is chosen before any test selects a line, so that the tab lists are filled.
        window.raceButtonClicked(12);
    }

    // Shows the first record of the tab whose line has a starbase (planets)
    // or the first line, and types `text` into the box.
    void type(const Box& box, const QString& text)
    {
        control<QTabWidget>(&window, QStringLiteral("SSTab1"))->setCurrentIndex(box.tab);
        QListWidget* list = window.list(box.tab);
        int line = 1;
        for (int i = 0; box.tab == PlanetsTab && i < list->count(); ++i)
            if (list->item(i)->text().endsWith(QStringLiteral("Starbase"))) {
                line = i + 1;
                break;
            }
        window.selectListLine(box.tab, line);
        auto* edit = control<QLineEdit>(&window, QLatin1String(box.name));
        QTest::mouseClick(edit, Qt::LeftButton);  // entering the box marks the change
        edit->selectAll();
        // An empty text is entered by deleting the selected contents.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    QString caption(const Box& box) const
    {
        if (box.caption)
            return QLatin1String(box.caption);
        const QString name = QLatin1String(box.name);
        // PlanText(5) and BaseText(0) have no fixed caption, so theirs come from
        // planTextCaption(5) and baseTextCaption(0).
        return name.startsWith(QStringLiteral("PlanText")) ? planTextCaption(5) : baseTextCaption(0);
    }

    GameFixture game;
    Orvanel window;
};

} // namespace

class TestNumberBoxes : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs cleanup() after each test function, so the history is stopped between them.
    void cleanup() { GameHistory::stop(); }
    void boxesWithoutOneNumberAreRefused_data();
    void boxesWithoutOneNumberAreRefused();
    void formsOfNumberEntryAreTaken_data();
    void formsOfNumberEntryAreTaken();
    void everyNumberBoxNamesItsFieldAndRange();
};

// Every number box of every tab tells, on hovering, the field its Update
// writes (from the record's field table) and the values it takes; the
// marker's extra rows follow the marker's kind.
void TestNumberBoxes::everyNumberBoxNamesItsFieldAndRange()
{
    Game g;
    const QRegularExpression numberBox(QStringLiteral("^(PlanText|BaseText|ShipText|StormText|MinesText|UfoText)\\((\\d+)\\)$"));
    // These boxes are skipped by the tooltip check and left out of the count.
    const QStringList texts{"PlanText(1)", "ShipText(0)", "ShipText(1)", "UfoText(0)", "UfoText(1)",
                            "UfoText(4)", "UfoText(5)", "UfoText(6)"};
    // The first line names the caption, the field, the record and file, and the byte range. The
    // second line takes one of three forms: a whole-number range, a description of what the box
    // shows, or a limit set by the hull's fuel tank.
    const QRegularExpression tip(QStringLiteral(
        "^[A-Za-z0-9 ]+: the field \\w+ of the [a-z ]+ in [A-Z]+\\.HST \\(bytes \\d+ to \\d+ of the record\\)\\.\n"
        "(Takes a whole number from -?\\d+ to -?\\d+\\.|The box shows .+|Takes a whole number up to the hull's fuel tank .+)$"));
    int boxes = 0;
    for (QLineEdit* box : g.window.findChildren<QLineEdit*>()) {
        if (!numberBox.match(box->objectName()).hasMatch() || texts.contains(box->objectName()))
            continue;
        ++boxes;
        QVERIFY2(tip.match(box->toolTip()).hasMatch(), qPrintable(box->objectName() + QStringLiteral(": ") + box->toolTip()));
    }
    // The number boxes that remain after the skipped names must total 24 + 8 + 14 + 5 + 3 + 2 =
    // 56.
    QCOMPARE(boxes, 24 + 8 + 14 + 5 + 3 + 2);

    const struct {
        const char* box;
        const char* tip;
    } exact[] = {
        {"PlanText(5)", "Mines: the field Mines of the planet record in PDATA.HST (bytes 7 to 8 of the record).\n"
                        "Takes a whole number from -32768 to 32767."},
        {"BaseText(3)", "Engine Tech: the field EngineTech of the starbase record in BDATA.HST (bytes 8 to 9 of the "
                        "record).\nTakes a whole number from -32768 to 32767."},
        {"MinesText(3)", "Mines: the field Units of the minefield record in MINES.HST (bytes 6 to 9 of the record).\n"
                         "Takes a whole number from -2147483648 to 2147483647."},
        {"ShipText(5)", "Waypoint DX: the field WaypointDX of the ship record in SHIP.HST (bytes 9 to 10 of the "
                        "record).\nThe box shows where the waypoint leads; the record stores its distance from "
                        "X-Coord, a whole number from -32768 to 32767. An empty box or 0 is no waypoint."},
    };
    for (const auto& e : exact)
        QCOMPARE(control<QLineEdit>(&g.window, QLatin1String(e.box))->toolTip(), QString::fromLatin1(e.tip));

    // A jump gate marker's extra rows are its gate record's fields.
    control<QTabWidget>(&g.window, QStringLiteral("SSTab1"))->setCurrentIndex(MarkersTab);
    QListWidget* markers = g.window.list(MarkersTab);
    bool gateSeen = false;
    // Markers are stepped through until one shows a jump gate, where label 5 reads "Gate ID" and
    // box 4 is visible.
    for (int line = 1; line <= markers->count() && !gateSeen; ++line) {
        g.window.selectListLine(MarkersTab, line);
        gateSeen = control<QLabel>(&g.window, QStringLiteral("UfoLabel(5)"))->text() == QLatin1String("Gate ID")
            && control<QLineEdit>(&g.window, QStringLiteral("UfoText(4)"))->isVisibleTo(&g.window);
    }
    QVERIFY(gateSeen);
    QVERIFY2(control<QLineEdit>(&g.window, QStringLiteral("UfoText(4)"))
                 ->toolTip()
                 .startsWith(QStringLiteral("Gate ID: the field GateId of the jump gate record in JUMPGATE.HST")),
             qPrintable(control<QLineEdit>(&g.window, QStringLiteral("UfoText(4)"))->toolTip()));
}

void TestNumberBoxes::boxesWithoutOneNumberAreRefused_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    // Each box is given four texts that are not one number: letters, nothing, a number followed by
    // letters, and "l00", which begins with the letter l.
    for (int b = 0; b < int(std::size(Boxes)); ++b)
        for (const char* text : {"abc", "", "7xyz", "l00"}) {
            // An empty waypoint box is how a ship without a waypoint shows.
            if (!*text && QLatin1String(Boxes[b].name) == QLatin1String("ShipText(5)"))
                continue;
            QTest::addRow("%s \"%s\"", Boxes[b].name, text) << b << QString::fromLatin1(text);
        }
}

void TestNumberBoxes::boxesWithoutOneNumberAreRefused()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    const Box& b = Boxes[box];
    Game g;
    g.type(b, text);
    const auto before = g.game.snapshot();
    auto seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(&g.window, QLatin1String(b.update)), Qt::LeftButton);
    QVERIFY(seen->shown);
    // The message starts with the box's caption followed by " needs a number", and no file may
    // change.
    QVERIFY2(seen->text.startsWith(g.caption(b) + QStringLiteral(" needs a number")), qPrintable(seen->text));
    QVERIFY(changedFiles(before, g.game.snapshot()).isEmpty());
}

void TestNumberBoxes::formsOfNumberEntryAreTaken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // The accepted forms are leading blanks, &H hexadecimal, exponents written with E or D, and
    // rounding half to even, so 12.5 is stored as 12.
    QTest::newRow("leading blanks") << QStringLiteral("  42") << QStringLiteral("42");
    QTest::newRow("hexadecimal") << QStringLiteral("&H10") << QStringLiteral("16");
    QTest::newRow("exponent E") << QStringLiteral("1.5E3") << QStringLiteral("1500");
    QTest::newRow("exponent D") << QStringLiteral("2D2") << QStringLiteral("200");
    QTest::newRow("half to even") << QStringLiteral("12.5") << QStringLiteral("12");
}

void TestNumberBoxes::formsOfNumberEntryAreTaken()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    Game g;
    const Box& mines = Boxes[0];
    g.type(mines, text);
    QTest::mouseClick(control<QPushButton>(&g.window, QLatin1String(mines.update)), Qt::LeftButton);
    // After the Update, the box shows the stored value rather than what was typed. The buffer and
    // the record read back from disk must agree with it.
    QCOMPARE(control<QLineEdit>(&g.window, QLatin1String(mines.name))->text(), stored);
    QCOMPARE(QString::number(PLANDATA.CurPlanet.Mines), stored);
    PlanetRecord onDisk;
    QVERIFY(readRecord(g.game.dir(), PLANDATA.CurrentRecord, onDisk).ok());
    QCOMPARE(QString::number(onDisk.Mines), stored);
}

QTEST_MAIN(TestNumberBoxes)
#include "test_number_boxes.moc"
