// The part picker in ship use (a click picks a type) and in starbase use
// (the count boxes, taken over only by Exit).
#include "data/PlanData.h"
#include "pickers/Pickers.h"
#include "pickers/frmPopParts.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Sets up one request: the planet and minefield indices go to -1. The tests pass -1 for whichever
// of ship use and starbase use is not wanted.
void setRequest(int shipCommand, int baseCommand)
{
    PLANDATA.PlanCommandIndex = PLANDATA.MinesCommandIndex = -1;
    PLANDATA.ShipCommandIndex = shipCommand;
    PLANDATA.BaseCommandIndex = baseCommand;
}

// Part buttons and count boxes are numbered from 1, the same as the part types, so button 9 picks
// engine 9.
QPushButton* partButton(QWidget* w, int k)
{
    return control<QPushButton>(w, arrayName("cmdsPickParts", k));
}

LimitedLineEdit* countBox(QWidget* w, int k)
{
    return control<LimitedLineEdit>(w, arrayName("TextPickParts", k));
}

void clickExit(QWidget* w)
{
    QTest::mouseClick(control<QPushButton>(w, "ExitPickParts"), Qt::LeftButton);
}

// Replaces the text of a count box the way a user does: enter it (which
// selects everything) and type.
void typeInto(LimitedLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // keyClicks with an empty string types nothing, so Delete is used to clear the selected text
    // and leave the box empty.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

} // namespace

class TestPartPicker : public QObject {
    Q_OBJECT

    GameFixture game;

private slots:
    void init()
    {
        resetPlanData();
        game.loadIntoPlanData();
        // Gives each stock kind its own range so a shown or stored count tells which array it came
        // from. Engines hold 101 to 109 in nine slots, beams 201 to 210, launchers 301 to 310 and
        // torpedoes -1 to -10.
        StarbaseRecord& b = PLANDATA.CurBase;
        for (int k = 1; k <= 10; ++k) {
            if (k <= 9)
                b.EngineStorage[static_cast<size_t>(k)] = static_cast<qint16>(100 + k);
            b.BeamStorage[static_cast<size_t>(k)] = static_cast<qint16>(200 + k);
            b.LauncherStorage[static_cast<size_t>(k)] = static_cast<qint16>(300 + k);
            b.TorpedoStorage[static_cast<size_t>(k)] = static_cast<qint16>(-k);
        }
        // A ship with six beams of type 1, so a beam pick can show that BeamCount is left alone.
        PLANDATA.CurShip.BeamType = 1;
        PLANDATA.CurShip.BeamCount = 6;
    }

    void showsTheRequestedRows_data()
    {
        QTest::addColumn<int>("shipCommand");
        QTest::addColumn<int>("baseCommand");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("counts");  // empty: count boxes hidden

        QStringList engines, beams, launchers, torps;
        for (int k = 1; k <= 10; ++k) {
            if (k <= 9)
                engines << QString::number(100 + k);
            beams << QString::number(200 + k);
            launchers << QString::number(300 + k);
            torps << QString::number(-k);
        }
        // Ship commands 0, 1 and 2 ask for the engine, beam and torpedo type. Base commands 1 to 4
        // ask for the engine, beam, launcher and torpedo stock. Engines fill nine rows and the
        // other parts ten.
        QTest::newRow("ship engine") << 0 << -1 << "Pick Engine Type" << "T1 - StarDrive 1" << 9 << QStringList{};
        QTest::newRow("ship beam") << 1 << -1 << "Pick Beam Type" << "T1 - Laser" << 10 << QStringList{};
        QTest::newRow("ship torpedo") << 2 << -1 << "Pick Torp Type" << "T1 - Mark 1 Photon" << 10 << QStringList{};
        QTest::newRow("engine stock") << -1 << 1 << "Pick Engine Type" << "T1 - StarDrive 1" << 9 << engines;
        QTest::newRow("beam stock") << -1 << 2 << "Pick Beam Type" << "T1 - Laser" << 10 << beams;
        QTest::newRow("launcher stock") << -1 << 3 << "Pick Launcher Type" << "T1 - Mark 1 Photon" << 10 << launchers;
        QTest::newRow("torpedo stock") << -1 << 4 << "Pick Torp Type" << "T1 - Mark 1 Photon" << 10 << torps;
    }

    void showsTheRequestedRows()
    {
        QFETCH(int, shipCommand);
        QFETCH(int, baseCommand);
        QFETCH(QString, caption);
        QFETCH(QString, firstName);
        QFETCH(int, rows);
        QFETCH(QStringList, counts);
        setRequest(shipCommand, baseCommand);

        frmPopParts w;
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.partButton(1)->text(), firstName);
        for (int k = 1; k <= 10; ++k) {
            QCOMPARE(w.partButton(k)->isVisibleTo(&w), k <= rows);
            // Count boxes appear only in starbase use, and only on the shown rows.
            QCOMPARE(w.countBox(k)->isVisibleTo(&w), !counts.isEmpty() && k <= rows);
            if (!counts.isEmpty() && k <= rows)
                QCOMPARE(w.countBox(k)->text(), counts[k - 1]);
        }
        // A stock box names the starbase field it writes and its range.
        const char* stockFields[] = {"", "Engine Stock 2: the field EngineStorage(2)", "Beam Stock 2: the field BeamStorage(2)",
                                     "Launcher Stock 2: the field LauncherStorage(2)",
                                     "Torpedo Stock 2: the field TorpedoStorage(2)"};
        // stockFields is indexed by the base command. Entry 0 is never read because no row uses
        // base command 0.
        if (baseCommand >= 1) {
            const QString tip = w.countBox(2)->toolTip();
            QVERIFY2(tip.startsWith(QLatin1String(stockFields[baseCommand])), qPrintable(tip));
            QVERIFY2(tip.endsWith(QStringLiteral("Takes a whole number from -32768 to 32767.")), qPrintable(tip));
        }
    }

    void shipUseClickPicksTheType_data()
    {
        QTest::addColumn<int>("shipCommand");
        QTest::addColumn<int>("part");
        QTest::newRow("engine 9") << 0 << 9;
        QTest::newRow("beam 3") << 1 << 3;
        QTest::newRow("torpedo 10") << 2 << 10;
    }

    void shipUseClickPicksTheType()
    {
        QFETCH(int, shipCommand);
        QFETCH(int, part);
        setRequest(shipCommand, -1);
        ShipRecord expected = PLANDATA.CurShip;
        // Pointers to the three type fields, in ship command order. For example, "beam 3" sets
        // expected.BeamType to 3 and keeps BeamCount at 6.
        qint16* field[] = {&expected.Engine, &expected.BeamType, &expected.TorpType};
        *field[shipCommand] = static_cast<qint16>(part);
        // In ship use the starbase record must not change.
        const QByteArray base = PLANDATA.CurBase.encode();

        onNextModal([part](QWidget* w) { QTest::mouseClick(partButton(w, part), Qt::LeftButton); });
        QCOMPARE(showPartPicker(nullptr), std::optional<qint16>(part));

        // Only the type changes: the beam count, for one, stays.
        QCOMPARE(PLANDATA.CurShip.encode(), expected.encode());
        QCOMPARE(PLANDATA.CurBase.encode(), base);
    }

    // The ship editor's pending mark stays set after Exit: it set the mark
    // itself when it opened the picker (test_ship_editor).
    void shipUseExitKeepsTheShip()
    {
        setRequest(1, -1);
        const QByteArray ship = PLANDATA.CurShip.encode();
        onNextModal([](QWidget* w) { clickExit(w); });
        // Exit in ship use is no pick: the picker returns nullopt and the ship's bytes stay as
        // they were.
        QCOMPARE(showPartPicker(nullptr), std::nullopt);
        QCOMPARE(PLANDATA.CurShip.encode(), ship);
    }

    // Counts reach CurBase through Exit only; the close box or Escape drops
    // them. A part button closes nothing and keeps what was typed: it moves to
    // its own count.
    void starbaseCountsTakenOverOnlyByExit_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<bool>("stored");
        QTest::newRow("exit") << "exit" << true;
        QTest::newRow("part button, then exit") << "part" << true;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("escape") << "escape" << false;
    }

    void starbaseCountsTakenOverOnlyByExit()
    {
        QFETCH(QString, leave);
        QFETCH(bool, stored);
        // Base command 1 is engine stock, so when stored, the typed 7 lands in EngineStorage[4].
        setRequest(-1, 1);
        StarbaseRecord expected = PLANDATA.CurBase;
        if (stored)
            expected.EngineStorage[4] = 7;
        const QByteArray ship = PLANDATA.CurShip.encode();

        onNextModal([leave](QWidget* w) {
            typeInto(countBox(w, 4), QStringLiteral("7"));
            if (leave == "exit")
                clickExit(w);
            else if (leave == "part") {
                QTest::mouseClick(partButton(w, 2), Qt::LeftButton);
                QVERIFY(w->isVisible());
                // The part button moves focus to count box 2 while box 4 keeps 7, so the later
                // Exit still stores it.
                QCOMPARE(countBox(w, 4)->text(), QStringLiteral("7"));
                QCOMPARE(w->focusWidget(), countBox(w, 2));
                clickExit(w);
            }
            else if (leave == "escape")
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
        });
        QCOMPARE(showPartPicker(nullptr), std::nullopt);  // counts are no pick

        QCOMPARE(PLANDATA.CurBase.encode(), expected.encode());
        QCOMPARE(PLANDATA.CurShip.encode(), ship);  // a part button in starbase use picks nothing
    }

    void badCountsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("text") << "many";
        QTest::newRow("too large") << "32768";
        QTest::newRow("too small") << "-40000";
    }

    void badCountsAreRefused()
    {
        QFETCH(QString, text);
        // Base command 3 is launcher stock. The message names the slot by its TorpedoName entry,
        // just as launcher rows share the torpedo captions in showsTheRequestedRows.
        setRequest(-1, 3);
        const QByteArray base = PLANDATA.CurBase.encode();
        bool stillOpen = false;
        std::shared_ptr<SeenMessage> seen;
        onNextModal([&](QWidget* w) {
            // Slot 1 gets a valid 5 before slot 6 gets the bad text. The unchanged record
            // afterwards shows that one bad box keeps every count from being stored.
            typeInto(countBox(w, 1), QStringLiteral("5"));  // a good box before the bad one
            typeInto(countBox(w, 6), text);
            seen = answerNextMessageBox();
            clickExit(w);
            stillOpen = w->isVisible();
            // Closes the window that the refused Exit left open.
            w->close();
        });
        showPartPicker(nullptr);

        QVERIFY(seen && seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Error"));
        QVERIFY2(seen->text.contains(PLANDATA.TorpedoName[6]), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(QStringLiteral("-32768 to 32767")), qPrintable(seen->text));
        QVERIFY(stillOpen);
        QCOMPARE(PLANDATA.CurBase.encode(), base);
    }

    void decimalCountsAreRounded()
    {
        setRequest(-1, 2);
        onNextModal([](QWidget* w) {
            // 2.5 becomes 2 and 3.5 becomes 4, so halves round to the even neighbour.
            typeInto(countBox(w, 10), QStringLiteral("2.5"));
            typeInto(countBox(w, 9), QStringLiteral("3.5"));
            clickExit(w);
        });
        showPartPicker(nullptr);
        QCOMPARE(PLANDATA.CurBase.BeamStorage[10], qint16(2));
        QCOMPARE(PLANDATA.CurBase.BeamStorage[9], qint16(4));
    }

    // A game with its own ship list: the picker offers its names, for the
    // ship and for the starbase's stock alike.
    void namesTheGamesOwnParts()
    {
        GameFixture own;
        // The game's own ENGSPEC.DAT and TORPSPEC.DAT replace the sample part lists. Engine 6 is
        // expected as "Test Drive" and engine 9 as "Drive 9", both taken from these files.
        own.addFile(QStringLiteral("ENGSPEC.DAT"), shipListFile(9, 66, QStringLiteral("Drive"), {{6, "Test Drive"}}));
        own.addFile(QStringLiteral("TORPSPEC.DAT"), shipListFile(10, 38, QStringLiteral("Bolt")));
        resetPlanData();
        own.loadIntoPlanData();

        setRequest(0, -1);
        onNextModal([](QWidget* w) {
            QCOMPARE(partButton(w, 6)->text(), QStringLiteral("Test Drive"));
            QCOMPARE(partButton(w, 9)->text(), QStringLiteral("Drive 9"));
            QTest::mouseClick(partButton(w, 6), Qt::LeftButton);
        });
        QCOMPARE(showPartPicker(nullptr), std::optional<qint16>(6));
        QCOMPARE(PLANDATA.CurShip.Engine, qint16(6));

        for (int stock : {1, 3}) {
            setRequest(-1, stock);
            frmPopParts w;
            // Engine stock takes its names from the engine file and launcher stock from the
            // torpedo file, so slot 6 shows "Test Drive" or "Bolt 6".
            QCOMPARE(w.partButton(6)->text(), stock == 1 ? QStringLiteral("Test Drive") : QStringLiteral("Bolt 6"));
        }
    }
};

QTEST_MAIN(TestPartPicker)
#include "test_part_picker.moc"
