// The hull storage window and the hull name picker.
#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "data/Text.h"
#include "pickers/HullPickList.h"
#include "pickers/Pickers.h"
#include "pickers/PopAHull.h"
#include "pickers/PopHull.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Finds count box s of the open modal window by its object name, for callbacks that only get a
// QWidget. Tests that hold a PopHull use its own countBox member instead.
LimitedLineEdit* countBox(QWidget* w, int s)
{
    return control<LimitedLineEdit>(w, arrayName("TextHullParts", s));
}

// Focus and select-all come first so the typed text replaces the box's content instead of being
// added to it.
void typeInto(LimitedLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A race of the sample game whose list has empty slots.
int raceWithEmptySlots()
{
    // RaceHull is indexed slot first, race second. Returns the first race from 1 to 11 with a hull
    // in slot 1 and none in slot 20, or 0 when no race qualifies; storageRowsFollowTheOwnersList
    // checks that a race was found.
    for (int r = 1; r <= 11; ++r)
        if (PLANDATA.RaceHull[20][static_cast<size_t>(r)] == 0 && PLANDATA.RaceHull[1][static_cast<size_t>(r)] != 0)
            return r;
    return 0;
}

// Renders each line as its trimmed name, an equals sign and its hull number, such as "B=2", to
// match the expected lists in pickListOrder_data.
QStringList names(const QVector<HullPickLine>& lines)
{
    QStringList l;
    for (const HullPickLine& line : lines)
        l << QStringLiteral("%1=%2").arg(line.name.trimmed()).arg(line.hull);
    return l;
}

} // namespace

class TestHullPickers : public QObject {
    Q_OBJECT

    GameFixture game;

private slots:
    void init()
    {
        // Several tests change PLANDATA tables directly, so every test starts from a freshly
        // loaded sample game.
        resetPlanData();
        game.loadIntoPlanData();
    }

    // ---- PopHull

    void storageRowsFollowTheOwnersList()
    {
        const int race = raceWithEmptySlots();
        QVERIFY(race > 0);
        PLANDATA.CurBase.Owner = static_cast<qint16>(race);
        // Each slot holds its own number except slot 2, which holds -4, so every shown box can be
        // matched to its slot.
        for (int s = 1; s <= 20; ++s)
            PLANDATA.CurBase.HullStorage[static_cast<size_t>(s)] = static_cast<qint16>(s == 2 ? -4 : s);

        PopHull w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Hull Storage"));
        for (int s = 1; s <= 20; ++s) {
            const qint16 h = PLANDATA.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(race)];
            // A slot gets a label and a count box only when the owner's list has a hull in it.
            QCOMPARE(w.hullLabel(s)->isVisibleTo(&w), h != 0);
            QCOMPARE(w.countBox(s)->isVisibleTo(&w), h != 0);
            if (h != 0) {
                QCOMPARE(w.hullLabel(s)->text(), withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(h)]));
                // Counts of zero or more are shown with a leading blank, as in " 5". A negative
                // count puts its sign in that place, as in "-4".
                QCOMPARE(w.countBox(s)->text(), s == 2 ? QStringLiteral("-4") : QStringLiteral(" %1").arg(s));
                QVERIFY(w.countBox(s)->toolTip().startsWith(
                    QStringLiteral("Hull Stock %1: the field HullStorage(%1) of the starbase record in BDATA.HST").arg(s)));
            }
        }
    }

    void storageExitStoresShownSlotsOnly()
    {
        const int race = raceWithEmptySlots();
        PLANDATA.CurBase.Owner = static_cast<qint16>(race);
        // Exit must leave this 99 untouched, because only slots that have a visible box are
        // written back.
        PLANDATA.CurBase.HullStorage[20] = 99;  // an empty slot of the list
        // The expected record is the original one with only the two typed slots changed.
        StarbaseRecord expected = PLANDATA.CurBase;
        expected.HullStorage[1] = 12;
        expected.HullStorage[3] = -7;

        onNextModal([](QWidget* w) {
            typeInto(countBox(w, 1), QStringLiteral("12"));
            typeInto(countBox(w, 3), QStringLiteral("-7"));
            QTest::mouseClick(control<QPushButton>(w, "Exit"), Qt::LeftButton);
        });
        showHullStorage(nullptr);
        QCOMPARE(PLANDATA.CurBase.encode(), expected.encode());
    }

    void storageEditsDroppedWhenClosed()
    {
        PLANDATA.CurBase.Owner = 1;
        const QByteArray before = PLANDATA.CurBase.encode();
        onNextModal([](QWidget* w) {
            typeInto(countBox(w, 1), QStringLiteral("12"));
            // Closing with the close box discards the typed 12, so the encoded record stays byte
            // for byte the same.
            w->close();
        });
        showHullStorage(nullptr);
        QCOMPARE(PLANDATA.CurBase.encode(), before);
    }

    void storageOfAnOwnerOutsideTheRaces_data()
    {
        QTest::addColumn<int>("owner");
        QTest::newRow("nobody") << 0;
        QTest::newRow("aliens") << 12;
        QTest::newRow("40") << 40;
        QTest::newRow("negative") << -2;
    }

    // Owners 0, 12, 40 and -2 have no list to show, so no count box is visible and Exit writes
    // nothing back.
    void storageOfAnOwnerOutsideTheRaces()
    {
        QFETCH(int, owner);
        PLANDATA.CurBase.Owner = static_cast<qint16>(owner);
        const QByteArray before = PLANDATA.CurBase.encode();
        int rows = 0;
        onNextModal([&rows](QWidget* w) {
            for (int s = 1; s <= 20; ++s)
                rows += countBox(w, s)->isVisible();
            QTest::mouseClick(control<QPushButton>(w, "Exit"), Qt::LeftButton);
        });
        showHullStorage(nullptr);
        QCOMPARE(rows, 0);
        QCOMPARE(PLANDATA.CurBase.encode(), before);
    }

    void storageShowsAListWordOutsideTheHullsAsItsNumber()
    {
        PLANDATA.CurBase.Owner = 2;
        // The test patches slot 4 of race 2 directly with a hull number that has no name to show,
        // so the label falls back to the number.
        PLANDATA.RaceHull[4][2] = 200;
        PopHull w;
        QCOMPARE(w.hullLabel(4)->text(), QStringLiteral("200"));
    }

    // A count that does not fit in qint16 stops Exit. The message names the slot and the range,
    // and the window stays open. The record stays unchanged, so the good count 5 in slot 1 is not
    // stored either.
    void storageRefusesBadCounts()
    {
        PLANDATA.CurBase.Owner = 1;
        const QByteArray before = PLANDATA.CurBase.encode();
        std::shared_ptr<SeenMessage> seen;
        bool stillOpen = false;
        onNextModal([&](QWidget* w) {
            typeInto(countBox(w, 1), QStringLiteral("5"));
            typeInto(countBox(w, 2), QStringLiteral("99999"));
            // The message-box answer is set up before the click, so the box raised by Exit is
            // answered instead of blocking the test.
            seen = answerNextMessageBox();
            QTest::mouseClick(control<QPushButton>(w, "Exit"), Qt::LeftButton);
            stillOpen = w->isVisible();
            // Closes the window that the refused Exit left open, so showHullStorage can return.
            w->close();
        });
        showHullStorage(nullptr);
        QVERIFY(seen && seen->shown);
        QVERIFY2(seen->text.contains(QStringLiteral("slot 2")), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(QStringLiteral("-32768 to 32767")), qPrintable(seen->text));
        QVERIFY(stillOpen);
        QCOMPARE(PLANDATA.CurBase.encode(), before);
    }

    // ---- PopAHull

    void pickListOrder_data()
    {
        QTest::addColumn<QStringList>("given");     // hull names 1, 2, ...
        QTest::addColumn<QStringList>("expected");  // name=hull, in list order

        // Equal names: the exchange sort leaves hulls 2 and 1 in this order.
        QTest::newRow("equal names") << QStringList{"B", "B", "A"} << QStringList{"A=3", "B=2", "B=1"};
        // The order follows character codes, so the capitalised "Beta" and "Zulu" come before the
        // lowercase "alpha".
        QTest::newRow("capitals first") << QStringList{"alpha", "Zulu", "Beta"}
                                        << QStringList{"Beta=3", "Zulu=2", "alpha=1"};
        // Blanks count: "A B" sorts before "AB", a padded name after its stem.
        QTest::newRow("blanks") << QStringList{"AB ", "AB", "A B"} << QStringList{"A B=3", "AB=2", "AB=1"};
        // Hull 1's name starts with a NUL and is left out. Hull 3's empty name is kept and lists
        // as "=3".
        QTest::newRow("zero byte left out") << QStringList{QString(QChar(0)) + "X", "C", ""}
                                            << QStringList{"=3", "C=2"};
        // A record whose name begins with a NUL reads as blanks alone.
        QTest::newRow("blank name left out") << QStringList{"C", QString(30, QLatin1Char(' '))}
                                             << QStringList{"C=1"};
    }

    void pickListOrder()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        // Index 0 stays unused because the loop starts at hull 1. Every other hull is a lone NUL,
        // which the pick list leaves out, so only the given names count.
        std::array<QString, 151> table;
        table.fill(QString(QChar(0)));
        for (int h = 1; h <= given.size(); ++h)
            table[static_cast<size_t>(h)] = given[h - 1];
        QCOMPARE(names(hullPickLines(table)), expected);
    }

    void pickerListsTheSampleHulls()
    {
        PopAHull w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Hull Names"));
        QComboBox* combo = w.combo();
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->toolTip(), QStringLiteral("Select A Hull Type From The Drop Down List"));
        QCOMPARE(combo->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(combo->count(), 149);  // every hull but the empty record
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QVERIFY(!shown.contains(PLANDATA.HullName[SampleGameFacts::EmptyHull]));
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(shown, sorted);
    }

    void pickerResult_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("line");  // -1: cancelled
        QTest::newRow("ok with nothing chosen") << "ok" << -1;
        QTest::newRow("return with nothing chosen") << "return" << -1;
        QTest::newRow("ok on line 7") << "ok7" << 7;
        QTest::newRow("ok on the last line") << "oklast" << 148;
        QTest::newRow("cancel") << "cancel" << -1;
        QTest::newRow("close box") << "close" << -1;
        QTest::newRow("escape") << "escape" << -1;
    }

    void pickerResult()
    {
        QFETCH(QString, action);
        QFETCH(int, line);
        // Set to 77 beforehand, so reading 0 after a cancelled pick shows that the picker cleared
        // it rather than leaving it as it was.
        PLANDATA.PickedHull = 77;
        QString shownName;
        onNextModal([&](QWidget* w) {
            auto* combo = control<QComboBox>(w, "HullName_Combo");
            // Only these two actions choose a line. The others leave the combo on no selection,
            // because the picker is opened with no current hull.
            if (action == "ok7" || action == "oklast")
                combo->setCurrentIndex(line);
            shownName = combo->currentText();
            if (action == "ok" || action == "return") {
                // With nothing chosen neither Ok nor Return closes the window.
                QVERIFY(!control<QPushButton>(w, "Exit_PickHull")->isEnabled());
                if (action == "ok")
                    QTest::mouseClick(control<QPushButton>(w, "Exit_PickHull"), Qt::LeftButton);
                else
                    QTest::keyClick(w, Qt::Key_Return);
                QVERIFY(w->isVisible());
                w->close();
            } else if (action.startsWith("ok"))
                QTest::mouseClick(control<QPushButton>(w, "Exit_PickHull"), Qt::LeftButton);
            else if (action == "cancel")
                QTest::mouseClick(control<QPushButton>(w, "Cancel_PickHull"), Qt::LeftButton);
            else if (action == "escape")
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
        });
        showHullNamePicker(nullptr);

        if (line < 0) {
            QCOMPARE(PLANDATA.PickedHull, 0);
        } else {
            // The picked hull is the hull of the chosen line, and the combo text is that hull's
            // name exactly as stored in HullName.
            QCOMPARE(PLANDATA.PickedHull, hullPickLines(PLANDATA.HullName)[line].hull);
            QCOMPARE(PLANDATA.HullName[static_cast<size_t>(PLANDATA.PickedHull)], shownName);
        }
    }

    void pickerOpensOnTheCurrentHull_data()
    {
        QTest::addColumn<int>("currentLine");  // the current hull's line; -1 none, -2 the empty record
        QTest::addColumn<int>("line");         // the line shown and taken by Ok; -1 none
        QTest::newRow("a listed hull") << 7 << 7;
        QTest::newRow("the last line") << 148 << 148;
        QTest::newRow("the empty hull record") << -2 << -1;
        QTest::newRow("none") << -1 << -1;
    }

    void pickerOpensOnTheCurrentHull()
    {
        QFETCH(int, currentLine);
        QFETCH(int, line);
        const QVector<HullPickLine> lines = hullPickLines(PLANDATA.HullName);
        // The current hull is the hull on currentLine, the empty record's number, or 0 for none.
        const int current = currentLine >= 0 ? lines[currentLine].hull
                                             : currentLine == -2 ? int(SampleGameFacts::EmptyHull) : 0;
        // -2 differs from every index the combo can report, including -1 for no selection, so a
        // callback that never ran fails the comparison.
        int shown = -2;
        bool okEnabled = false;
        bool closedByReturn = false;
        onNextModal([&](QWidget* w) {
            shown = control<QComboBox>(w, "HullName_Combo")->currentIndex();
            okEnabled = control<QPushButton>(w, "Exit_PickHull")->isEnabled();
            QTest::keyClick(w, Qt::Key_Return);
            closedByReturn = !w->isVisible();
            if (!closedByReturn) {
                // Picking a line enables Ok, and Return then takes it.
                control<QComboBox>(w, "HullName_Combo")->setCurrentIndex(3);
                QVERIFY(control<QPushButton>(w, "Exit_PickHull")->isEnabled());
                QTest::keyClick(w, Qt::Key_Return);
            }
        });
        showHullNamePicker(nullptr, current);
        QCOMPARE(shown, line);
        QCOMPARE(okEnabled, line >= 0);
        QCOMPARE(closedByReturn, line >= 0);
        QCOMPARE(PLANDATA.PickedHull, lines[line >= 0 ? line : 3].hull);
    }

    void pickerWithNoHullsPicksNothing()
    {
        // Every name now starts with a NUL, so the pick list is empty and Ok stays disabled.
        // Clicking it leaves the window open.
        PLANDATA.HullName.fill(QString(30, QChar(0)));
        onNextModal([](QWidget* w) {
            QVERIFY(!control<QPushButton>(w, "Exit_PickHull")->isEnabled());
            QTest::mouseClick(control<QPushButton>(w, "Exit_PickHull"), Qt::LeftButton);
            QVERIFY(w->isVisible());
            w->close();
        });
        showHullNamePicker(nullptr);
        QCOMPARE(PLANDATA.PickedHull, 0);
    }
};

QTEST_MAIN(TestHullPickers)
#include "test_hull_pickers.moc"
