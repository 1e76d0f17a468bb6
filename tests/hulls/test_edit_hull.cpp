// The race hull list editor: the slots shown against TRUEHULL.DAT, a slot
// change and Update rewriting that race's words only, and the ways changes
// are dropped or refused.
#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"
#include "game/HullLists.h"
#include "hulls/EditHull.h"
#include "pickers/HullPickList.h"
#include "pickers/PopHull.h"
#include "shell/FADE.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Reads one race's slot word straight from TRUEHULL.DAT bytes; the tests below expect 20 words (40
// bytes) per race, so race 3 slot 5 is at (3-1)*40 + (5-1)*2 = 88.
qint16 fileWord(const QByteArray& truehull, int race, int slot)
{
    return getWord(truehull, static_cast<int>(TrueHullWord::position(race, slot)));
}

// The race check boxes and slot labels are control arrays reached by arrayName with their index.
QCheckBox* raceBox(QWidget* w, int r)
{
    return control<QCheckBox>(w, arrayName("RaceCheck", r));
}

ClickLabel* slotLabel(QWidget* w, int s)
{
    return control<ClickLabel>(w, arrayName("HullParts", s));
}

QPushButton* updateButton(QWidget* w)
{
    return control<QPushButton>(w, "Update");
}

// The line of the hull name picker that hands back `hull`.
int lineOf(int hull)
{
    // The index is the picker combo's line, not the hull number; -1 when no line hands back the
    // hull.
    const QVector<HullPickLine> lines = hullPickLines(PLANDATA.HullName);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].hull == hull)
            return i;
    return -1;
}

// Clicks slot s and picks `hull` in the hull name picker (0: cancel it).
void pickForSlot(QWidget* w, int s, int hull)
{
    // Registered before the click that opens the picker, so it runs on the picker once that is
    // shown.
    onNextModal([hull](QWidget* picker) {
        // Hull 0 means cancel the picker, not pick hull 0.
        if (hull == 0) {
            QTest::mouseClick(control<QPushButton>(picker, "Cancel_PickHull"), Qt::LeftButton);
            return;
        }
        control<QComboBox>(picker, "HullName_Combo")->setCurrentIndex(lineOf(hull));
        QTest::mouseClick(control<QPushButton>(picker, "Exit_PickHull"), Qt::LeftButton);
    });
    QTest::mouseClick(slotLabel(w, s), Qt::LeftButton);
}

// A hull other than the one in slot s of race r.
int anotherHull(int r, int s)
{
    // RaceHull is indexed [slot][race]; returning 9 when the slot holds 7 and 7 otherwise
    // guarantees a different hull.
    const int now = PLANDATA.RaceHull[static_cast<size_t>(s)][static_cast<size_t>(r)];
    return now == 7 ? 9 : 7;
}

// True when some bytes changed, all of them between `first` and `last`.
bool onlyWithin(const QList<qint64>& changed, qint64 first, qint64 last)
{
    // An empty change list is false, so a test where nothing was written cannot pass.
    return !changed.isEmpty()
           && std::all_of(changed.begin(), changed.end(), [=](qint64 at) { return at >= first && at <= last; });
}

// Unwritten changes show as a visible Update button in italic at 10 points.
bool pending(QWidget* w)
{
    QPushButton* u = updateButton(w);
    return u->isVisibleTo(w) && u->font().italic() && u->font().pointSize() == 10;
}

// With nothing pending, Update is hidden, upright and 8 points.
bool settled(QWidget* w)
{
    QPushButton* u = updateButton(w);
    return !u->isVisibleTo(w) && !u->font().italic() && u->font().pointSize() == 8;
}

} // namespace

class TestEditHull : public QObject {
    Q_OBJECT

    std::unique_ptr<GameFixture> game;

private slots:
    // Each test gets a fresh copy of the sample and plan data loaded from it, so one test's writes
    // never reach another.
    void init()
    {
        game = std::make_unique<GameFixture>();
        resetPlanData();
        game->loadIntoPlanData();
    }

    void startsWithNoRace()
    {
        // The races as the game names them, without the blanks that pad them.
        PLANDATA.RaceShortName[3] = fixedWidth(QStringLiteral("Vessa Compact"), 20);
        // The name was padded to 20 characters above; the check box must show it trimmed.
        EditHull w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Edit TrueHull Settings"));
        // editRace 0 means no race is chosen yet.
        QCOMPARE(w.editRace(), 0);
        QVERIFY(settled(&w));
        QCOMPARE(raceBox(&w, 3)->text(), QStringLiteral("Vessa Compact"));
        for (int r = 1; r <= 11; ++r)
            QCOMPARE(raceBox(&w, r)->text(), PLANDATA.RaceShortName[static_cast<size_t>(r)].trimmed());

        // A slot click with no race chosen only brings the message.
        auto seen = answerNextMessageBox();
        QTest::mouseClick(slotLabel(&w, 1), Qt::LeftButton);
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Error"));
        QCOMPARE(seen->text, QStringLiteral("Please select a race\n"));
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QVERIFY(settled(&w));
    }

    // For each race, a click checks only that box, colours only its caption, and fills all 20
    // slots from the file word, each label naming that hull with trailing blanks removed.
    void showsEachRacesSlotsFromTheFile()
    {
        const QByteArray truehull = game->bytes(HostFile::TrueHull);
        EditHull w;
        for (int r = 1; r <= 11; ++r) {
            QTest::mouseClick(raceBox(&w, r), Qt::LeftButton);
            QCOMPARE(w.editRace(), r);
            for (int k = 1; k <= 11; ++k) {
                QCOMPARE(raceBox(&w, k)->isChecked(), k == r);
                QCOMPARE(raceBox(&w, k)->palette().color(QPalette::WindowText),
                         k == r ? chosenCaptionColour() : captionColour());
            }
            for (int s = 1; s <= 20; ++s) {
                const qint16 h = fileWord(truehull, r, s);
                QCOMPARE(w.editSlots()[static_cast<size_t>(s)], h);
                QCOMPARE(slotLabel(&w, s)->text(), withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(h)]));
            }
        }
        // A click on the race already shown keeps it chosen.
        QTest::mouseClick(raceBox(&w, 11), Qt::LeftButton);
        QVERIFY(raceBox(&w, 11)->isChecked());
        QCOMPARE(w.editRace(), 11);
    }

    // Picking a hull writes nothing until Update; Update then writes one record, race 3's 40 bytes
    // at offset 80, yet only bytes 88-89 differ because the other slots are written back
    // unchanged.
    void updateRewritesOnlyTheChangedWord()
    {
        const auto before = game->snapshot();
        const int hull = anotherHull(3, 5);
        EditHull w;
        QTest::mouseClick(raceBox(&w, 3), Qt::LeftButton);
        pickForSlot(&w, 5, hull);
        QCOMPARE(slotLabel(&w, 5)->text(), withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(hull)]));
        QVERIFY(pending(&w));
        QCOMPARE(game->bytes(HostFile::TrueHull), before.at(HostFile::TrueHull));  // nothing written yet

        QList<RecordWrite> writes;
        // The observer collects each record write so the count and position of writes can be
        // checked.
        setWriteObserver([&writes](const RecordWrite& rw) { writes << rw; });
        QTest::mouseClick(updateButton(&w), Qt::LeftButton);
        setWriteObserver({});

        QVERIFY(settled(&w));
        QCOMPARE(changedFiles(before, game->snapshot()), QStringList{"TRUEHULL.DAT"});
        QVERIFY(onlyWithin(differingBytes(before.at(HostFile::TrueHull), game->bytes(HostFile::TrueHull)), 88, 89));
        QCOMPARE(fileWord(game->bytes(HostFile::TrueHull), 3, 5), hull);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].position, 80);
        QCOMPARE(writes[0].after.size(), 40);
        QCOMPARE(PLANDATA.RaceHull[5][3], hull);

        // The hull storage window of a starbase of race 3 sees the new list.
        PLANDATA.CurBase.Owner = 3;
        PopHull storage;
        QCOMPARE(storage.hullLabel(5)->text(), withoutTrailingBlanks(PLANDATA.HullName[static_cast<size_t>(hull)]));
    }

    // Changes not written are never dropped without a word: another race,
    // Exit, Escape and the close box ask "Save changes to ...?". Save writes
    // and goes on, Discard goes on without writing, Cancel stays.
    void leavingPendingChangesAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        // Four ways of leaving times three answers give twelve rows.
        for (const char* how : {"race", "exit", "escape", "close"}) {
            QTest::addRow("%s, Save", how) << how << int(QMessageBox::Save);
            QTest::addRow("%s, Discard", how) << how << int(QMessageBox::Discard);
            QTest::addRow("%s, Cancel", how) << how << int(QMessageBox::Cancel);
        }
    }

    void leavingPendingChangesAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        const auto before = game->snapshot();
        const int original = PLANDATA.RaceHull[5][3];
        const int picked = anotherHull(3, 5);
        QList<QString> asked;
        // Only the question offering Save gets the row's answer; any other message gets Ok, and
        // every message is recorded so the compare below proves exactly one question was asked.
        setMessageHandler([&](const QString& title, const QString& text, QMessageBox::Icon,
                              QMessageBox::StandardButtons buttons) {
            asked << title + QLatin1Char('|') + text;
            return buttons.testFlag(QMessageBox::Save) ? static_cast<QMessageBox::StandardButton>(answer)
                                                       : QMessageBox::Ok;
        });
        EditHull w;
        w.show();
        QTest::mouseClick(raceBox(&w, 3), Qt::LeftButton);
        pickForSlot(&w, 5, picked);
        QVERIFY(pending(&w));
        if (how == "race")
            QTest::mouseClick(raceBox(&w, 4), Qt::LeftButton);
        else if (how == "exit")
            QTest::mouseClick(control<QPushButton>(&w, "Exit"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        setMessageHandler({});

        QCOMPARE(asked, QList<QString>{QStringLiteral("Save Changes|Save changes to %1?")
                                           .arg(raceHullListObjectName(PLANDATA, 3))});
        // Save and Discard both go on, but only Save writes; Cancel keeps the window and the
        // change.
        const bool wentOn = answer != QMessageBox::Cancel;
        const bool written = answer == QMessageBox::Save;
        QCOMPARE(fileWord(game->bytes(HostFile::TrueHull), 3, 5), qint16(written ? picked : original));
        QCOMPARE(int(PLANDATA.RaceHull[5][3]), written ? picked : original);
        if (!written)
            QVERIFY(game->snapshot() == before);
        // Changing race goes on to race 4 or stays on race 3; the other three ways close the
        // window unless the answer was Cancel.
        if (how == "race") {
            QCOMPARE(w.editRace(), wentOn ? 4 : 3);
            QCOMPARE(raceBox(&w, 3)->isChecked(), !wentOn);
            QCOMPARE(raceBox(&w, 4)->isChecked(), wentOn);
        } else {
            QCOMPARE(w.isVisible(), !wentOn);
        }
        if (!wentOn) {
            QVERIFY(pending(&w));
            QCOMPARE(int(w.editSlots()[5]), picked);
            w.hide();
        }
    }

    void cancelledPickChangesNothing()
    {
        EditHull w;
        QTest::mouseClick(raceBox(&w, 2), Qt::LeftButton);
        const QString caption = slotLabel(&w, 6)->text();
        const RaceHullSlots before = w.editSlots();
        pickForSlot(&w, 6, 0);
        QCOMPARE(slotLabel(&w, 6)->text(), caption);
        QVERIFY(w.editSlots() == before);
        QVERIFY(settled(&w));

        // An empty slot: the picker opens with nothing chosen, so a habitual
        // Return puts no hull into it; the host leaves with Escape.
        QVERIFY(before[20] == 0 || before[19] == 0);
        const int empty = before[20] == 0 ? 20 : 19;
        // -2 cannot be a combo index or the -1 of no selection, so a callback that never ran shows
        // up.
        int opened = -2;
        onNextModal([&opened](QWidget* picker) {
            opened = control<QComboBox>(picker, "HullName_Combo")->currentIndex();
            // Return with nothing chosen must not fill the slot; if the picker is still open,
            // Escape closes it.
            QTest::keyClick(picker, Qt::Key_Return);
            if (picker->isVisible())
                QTest::keyClick(picker, Qt::Key_Escape);
        });
        QTest::mouseClick(slotLabel(&w, empty), Qt::LeftButton);
        QCOMPARE(opened, -1);
        QVERIFY(w.editSlots() == before);
        QVERIFY(settled(&w));
    }

    // Words that are no hull number are shown as numbers and survive an
    // Update of another slot.
    void wordsOutsideTheHullsSurvive()
    {
        QByteArray truehull = game->bytes(HostFile::TrueHull);
        // 200 and -1 are words the hull names do not cover; plan data is reloaded so the editor
        // sees them.
        putWord(truehull, static_cast<int>(TrueHullWord::position(2, 3)), 200);
        putWord(truehull, static_cast<int>(TrueHullWord::position(2, 4)), -1);
        game->setBytes(HostFile::TrueHull, truehull);
        game->loadIntoPlanData();

        EditHull w;
        QTest::mouseClick(raceBox(&w, 2), Qt::LeftButton);
        QCOMPARE(slotLabel(&w, 3)->text(), QStringLiteral("200"));
        QCOMPARE(slotLabel(&w, 4)->text(), QStringLiteral("-1"));
        pickForSlot(&w, 1, anotherHull(2, 1));
        QTest::mouseClick(updateButton(&w), Qt::LeftButton);
        // Updating slot 1 of race 2 changes only bytes 40-41, so 200 and -1 are written back as
        // they were.
        QVERIFY(onlyWithin(differingBytes(truehull, game->bytes(HostFile::TrueHull)), 40, 41));
    }

    // Four ways TRUEHULL.DAT can be damaged after a slot is picked and before Update.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("removed") << "removed";
        QTest::newRow("too short") << "short";
        QTest::newRow("not a file") << "directory";
        QTest::newRow("read-only") << "readonly";
    }

    void failedWriteIsReported()
    {
        QFETCH(QString, damage);
        const QString path = game->path(HostFile::TrueHull);
        EditHull w;
        QTest::mouseClick(raceBox(&w, 3), Qt::LeftButton);
        const int hull = anotherHull(3, 5);
        pickForSlot(&w, 5, hull);
        // A copy of the table, to prove a failed write leaves it as it was.
        const auto table = PLANDATA.RaceHull;

        // Stays null when the file is removed or replaced by a directory, since then there are no
        // bytes to compare.
        QByteArray left;  // what the file holds after the damage
        if (damage == "removed") {
            QVERIFY(QFile::remove(path));
        } else if (damage == "short") {
            left = game->bytes(HostFile::TrueHull).left(100);
            game->setBytes(HostFile::TrueHull, left);
        } else if (damage == "directory") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        } else {
            left = game->bytes(HostFile::TrueHull);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            QFile probe(path);
            // If this user can still open the read-only file for writing, the failure cannot be
            // produced, so the row is skipped.
            if (probe.open(QIODevice::ReadWrite))
                QSKIP("this user can write read-only files");
        }

        auto seen = answerNextMessageBox();
        QTest::mouseClick(updateButton(&w), Qt::LeftButton);
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Error"));
        QVERIFY2(seen->text.contains(QStringLiteral("TRUEHULL.DAT")), qPrintable(seen->text));
        QVERIFY(PLANDATA.RaceHull == table);
        // After a failed write the error names the file, the table is unchanged, the change stays
        // pending, and the file holds what the damage left.
        QVERIFY(pending(&w));  // the change is kept, to try again
        if (!left.isNull())
            QCOMPARE(game->bytes(HostFile::TrueHull), left);
    }
};

QTEST_MAIN(TestEditHull)
#include "test_edit_hull.moc"
