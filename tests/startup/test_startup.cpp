// The start of the program as a user meets it: the splash, the chooser, Load
// Game into the main window, File, Load Game again, Cancel, Exit.
#include "data/PlanData.h"
#include "data/Records.h"
#include "mainwindow/Orvanel.h"
#include "map/Map.h"
#include "startup/SettingsFile.h"
#include "startup/Startup.h"
#include "startup/frmFileOpen.h"
#include "startup/frmSplash.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// Drops the last character, whatever it is. Every caller passes a game.dir() value, which ends in
// '/'.
QString withoutSlash(const QString& dir)
{
    return dir.chopped(1);
}

// Writes value as a little-endian 16-bit number at the race's offset in GEN.HST, so value 1 gives
// the bytes 0x01 then 0x00. The fixture's file is read, patched and written back whole.
void setRaceActive(const GameFixture& game, int race, qint16 value)
{
    QByteArray gen = game.bytes(HostFile::GenHst);
    const qint64 at = GameHeader::position(race);
    gen[at] = char(value & 0xff);
    gen[at + 1] = char((value >> 8) & 0xff);
    game.setBytes(HostFile::GenHst, gen);
}

void clickLoadGame(frmFileOpen* chooser)
{
    QTest::mouseClick(control<QPushButton>(chooser, QStringLiteral("cmdLoadGame")), Qt::LeftButton);
}

// Returns null when no action has that object name, which recentGamesInFile relies on.
QAction* menuItem(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// Drives the start paths through the real windows. Program end is counted instead of carried out,
// and settings live in a temporary file.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void splashThenChooser();
    void cancelOnTheFirstChooserEndsTheProgram_data();
    void cancelOnTheFirstChooserEndsTheProgram();
    void escapeInThePathBoxKeepsTheChooser();
    void loadGameRemembersTheDirectoryAndShowsTheGame();
    void textEncodingIsRememberedAndTakenAtStart();
    void reopenedChooserCancelledReturnsToTheSameGame_data();
    void reopenedChooserCancelledReturnsToTheSameGame();
    void secondGameInTheSameRunReplacesTheWindow();
    void failedLoadOverAGameKeepsItAndItsStarMap();
    void loadWarningsAreShownOnce();
    void exitAndCloseBoxEndTheProgram_data();
    void exitAndCloseBoxEndTheProgram();
    void aFolderNamedAtStartIsLoadedAtOnce();
    void recentGamesInFile();

private:
    Orvanel* loadFrom(const GameFixture& game);

    // A fresh directory per test, so no remembered game or recent list carries over.
    std::unique_ptr<QTemporaryDir> settingsDir_;
    QString ini_;
    int ends_ = 0;
};

void TestStartup::init()
{
    resetPlanData();
    settingsDir_ = std::make_unique<QTemporaryDir>();
    ini_ = settingsDir_->filePath(QStringLiteral("orvanel.ini"));
    setSettingsFilePath(ini_);
    ends_ = 0;
    // Lets tests check whether, and how often, the program would have ended.
    setProgramEndHandler([this] { ++ends_; });
}

void TestStartup::cleanup()
{
    // Calls endProgram only when a window is still open; tests that end the program themselves
    // leave nothing to end.
    if (chooserWindow() || mainWindow())
        endProgram();
    // Deferred deletes run here, so no window outlives its test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setSettingsFilePath(QString());
}

Orvanel* TestStartup::loadFrom(const GameFixture& game)
{
    showChooser();
    frmFileOpen* chooser = chooserWindow();
    // Pointing the list at the game runs the chooser's check, which enables Load Game.
    chooser->findChild<QWidget*>(QStringLiteral("dirDir"))->setProperty("path", game.dir());
    clickLoadGame(chooser);
    // Flushing lets a chooser closed by the load be destroyed before the main window is read; that
    // window is null when none exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return mainWindow();
}

void TestStartup::splashThenChooser()
{
    // A short splash, so the test waits 400 ms instead of the 4000 restored at the end.
    frmSplash::setWaitMilliseconds(400);
    QString seenTitle;
    bool chooserDuringSplash = true;
    // Looks at the windows at 100 ms, while the splash should still be up: keeps the splash's
    // title and notes whether a chooser exists yet.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmSplash") && w->isVisible())
                seenTitle = w->windowTitle();
        chooserDuringSplash = chooserWindow() != nullptr;
    });
    QElapsedTimer clock;
    clock.start();
    startProgram();
    // startProgram returns only after the whole splash wait.
    QVERIFY(clock.elapsed() >= 400);
    // The splash window carries the chooser's title text.
    QCOMPARE(seenTitle, QStringLiteral("Open Kestrane Files"));
    QVERIFY(!chooserDuringSplash);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("frmSplash"));
    QVERIFY(chooserWindow() && chooserWindow()->isVisible());
    // The first chooser is not modal; reopened over a game it is application modal.
    QVERIFY(!chooserWindow()->isModal());
    QCOMPARE(ends_, 0);
    frmSplash::setWaitMilliseconds(4000);
}

void TestStartup::cancelOnTheFirstChooserEndsTheProgram_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestStartup::cancelOnTheFirstChooserEndsTheProgram()
{
    QFETCH(bool, closeBox);
    showChooser();
    // QPointer turns null once the chooser is deleted, which the check after the flush relies on.
    QPointer<frmFileOpen> chooser = chooserWindow();
    if (closeBox)
        chooser->close();
    else
        QTest::mouseClick(control<QPushButton>(chooser, QStringLiteral("cmdCancel")), Qt::LeftButton);
    // Cancel and the close box each end the program exactly once.
    QCOMPARE(ends_, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chooser);
    // Cancelling writes no settings file.
    QVERIFY(!QFile::exists(ini_));
}

void TestStartup::escapeInThePathBoxKeepsTheChooser()
{
    showChooser();
    frmFileOpen* chooser = chooserWindow();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QWidget* box = control<QWidget>(chooser, QStringLiteral("txtPath"));
    box->setFocus();
    // Escape in the path box neither ends the program nor closes the chooser.
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(ends_, 0);
    QCOMPARE(chooserWindow(), chooser);
    QVERIFY(chooser->isVisible());
}

void TestStartup::loadGameRemembersTheDirectoryAndShowsTheGame()
{
    GameFixture game;
    // No settings file exists before the first load.
    QVERIFY(!QFile::exists(ini_));
    Orvanel* main = loadFrom(game);
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!chooserWindow());
    QCOMPARE(PLANDATA.GameDir, game.dir());
    QCOMPARE(PLANDATA.GameLoaded, 1);
    QCOMPARE(PLANDATA.ShipXyPresent, 1);
    QCOMPARE(PLANDATA.StormFilesMissing, 0);
    QVERIFY(PLANDATA.AboutText.contains(QStringLiteral("Version 2.00.00")));
    QFile ini(ini_);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // GamePath and Recent1 both hold the directory without its slash, with LF line ends.
    QCOMPARE(ini.readAll(), "[ORVANEL]\nGamePath=" + withoutSlash(game.dir()).toUtf8() + "\nRecent1="
                                + withoutSlash(game.dir()).toUtf8() + "\n");
    // The first race button shows race 1's adjective with blanks trimmed.
    QCOMPARE(main->findChild<QPushButton*>(QStringLiteral("cmdsRaceCheck(1)"))->text(), PLANDATA.RaceAdjective[1].trimmed());

    // The next start opens the chooser where the game was.
    endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared as at a new start, so the chooser's path can come only from the settings file.
    resetPlanData();
    showChooser();
    QCOMPARE(chooserWindow()->findChild<QWidget*>(QStringLiteral("dirDir"))->property("path").toString(),
             withoutSlash(game.dir()));
}

void TestStartup::textEncodingIsRememberedAndTakenAtStart()
{
    GameFixture game;
    Orvanel* main = loadFrom(game);
    QVERIFY(main);
    // The first encoding item writes Encoding=CP437 at once and leaves GamePath in place.
    main->findChild<QAction*>(QStringLiteral("mnuEncoding(1)"))->trigger();
    QCOMPARE(readProfileString(ini_, QStringLiteral("ORVANEL"), QStringLiteral("Encoding"), QString()),
             QStringLiteral("CP437"));
    QCOMPARE(readProfileString(ini_, QStringLiteral("ORVANEL"), QStringLiteral("GamePath"), QString()),
             withoutSlash(game.dir()));
    endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next start reads the game's text in the encoding chosen last.
    setTextEncoding(TextEncoding::Latin1);
    // Latin-1 is set first, so CP437 afterwards can come only from the file. The short splash
    // keeps startProgram quick.
    frmSplash::setWaitMilliseconds(10);
    startProgram();
    frmSplash::setWaitMilliseconds(4000);
    QCOMPARE(textEncoding(), TextEncoding::CodePage437);
    // Set back so later tests read text as Latin-1.
    setTextEncoding(TextEncoding::Latin1);
}

void TestStartup::reopenedChooserCancelledReturnsToTheSameGame_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestStartup::reopenedChooserCancelledReturnsToTheSameGame()
{
    QFETCH(bool, closeBox);
    GameFixture game;
    // This game lacks SHIPXY.HST and STORM.NM. Had looking at it loaded anything, ShipXyPresent
    // and StormFilesMissing would differ at the end.
    GameFixture other(2);
    QFile::remove(other.dir() + QStringLiteral("SHIPXY.HST"));
    QFile::remove(other.dir() + QStringLiteral("STORM.NM"));
    Orvanel* main = loadFrom(game);
    QVERIFY(main);

    menuItem(main, "mnuLoadGame")->trigger();
    QTRY_VERIFY(chooserWindow() && chooserWindow()->isVisible());
    // The main window stays hidden while the reopened chooser is up.
    QVERIFY(!main->isVisible());
    QCOMPARE(chooserWindow()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), chooserWindow());
    // Looking at another game on the way changes nothing.
    chooserWindow()->findChild<QWidget*>(QStringLiteral("dirDir"))->setProperty("path", other.dir());
    if (closeBox)
        chooserWindow()->close();
    else
        QTest::mouseClick(control<QPushButton>(chooserWindow(), QStringLiteral("cmdCancel")), Qt::LeftButton);
    // Flushing lets the check see the cancelled chooser gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chooserWindow());
    QCOMPARE(mainWindow(), main);
    QVERIFY(main->isVisible());
    QCOMPARE(ends_, 0);
    QCOMPARE(PLANDATA.GameDir, game.dir());
    QCOMPARE(PLANDATA.ShipXyPresent, 1);
    QCOMPARE(PLANDATA.StormFilesMissing, 0);
}

void TestStartup::secondGameInTheSameRunReplacesTheWindow()
{
    GameFixture first;
    GameFixture second(2);
    // Race 3 off and race 8 on in the second game; the first game's window shows race 8 disabled.
    setRaceActive(second, 3, 0);
    setRaceActive(second, 8, 1);
    QFile::remove(second.dir() + QStringLiteral("GREY.HST"));
    // Two optional files are removed, so the new window's state can be seen to come from the
    // second game.
    QFile::remove(second.dir() + QStringLiteral("SHIPXY.HST"));

    QPointer<Orvanel> oldMain = loadFrom(first);
    QVERIFY(oldMain);
    QVERIFY(!oldMain->findChild<QPushButton*>(QStringLiteral("cmdsRaceCheck(8)"))->isEnabled());
    // The star map shows the first game: it goes with its window.
    menuItem(oldMain, "Menu_Map")->trigger();
    // QPointer so the map's deletion along with its window can be checked.
    QPointer<Map> oldMap = oldMain->starMap();
    QVERIFY(oldMap && oldMap->isVisible());
    menuItem(oldMain, "mnuLoadGame")->trigger();
    QTRY_VERIFY(chooserWindow() && chooserWindow()->isVisible());
    frmFileOpen* chooser = chooserWindow();
    chooser->findChild<QWidget*>(QStringLiteral("dirDir"))->setProperty("path", second.dir());
    clickLoadGame(chooser);
    // At the load itself the old map is already hidden or gone, before deferred deletes run.
    QVERIFY(!oldMap || oldMap->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!oldMain);
    QVERIFY(!oldMap);
    Orvanel* main = mainWindow();
    QVERIFY(main && main->isVisible());
    // The new window starts without a star map.
    QVERIFY(!main->starMap());
    QCOMPARE(PLANDATA.GameDir, second.dir());
    QVERIFY(!main->findChild<QPushButton*>(QStringLiteral("cmdsRaceCheck(3)"))->isEnabled());
    QVERIFY(main->findChild<QPushButton*>(QStringLiteral("cmdsRaceCheck(8)"))->isEnabled());
    QVERIFY(!menuItem(main, "mnuRace(3)")->isChecked());
    QVERIFY(menuItem(main, "mnuRace(8)")->isChecked());
    QVERIFY(!main->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->isTabEnabled(2));
    QCOMPARE(PLANDATA.ShipXyPresent, 0);
    QCOMPARE(PLANDATA.StormFilesMissing, 1);
    // The settings file now remembers the second game.
    QCOMPARE(readGamePath(), withoutSlash(second.dir()));
}

void TestStartup::failedLoadOverAGameKeepsItAndItsStarMap()
{
    GameFixture first;
    GameFixture second(2);
    Orvanel* main = loadFrom(first);
    QVERIFY(main);
    menuItem(main, "Menu_Map")->trigger();
    QPointer<Map> map = main->starMap();
    QVERIFY(map);
    // A copy to compare against, since a failed load must leave the loaded data as it was.
    const PlanData before = PLANDATA;

    menuItem(main, "mnuLoadGame")->trigger();
    QTRY_VERIFY(chooserWindow() && chooserWindow()->isVisible());
    frmFileOpen* chooser = chooserWindow();
    // A host file the chooser's look sees but the load cannot read: a link
    // whose target is gone.
    QVERIFY(QFile::remove(second.path(HostFile::TrueHull)));
    // TRUEHULL.DAT becomes a link to a file that does not exist: the chooser's listing sees it,
    // but the load cannot read it.
    QVERIFY(QFile::link(second.dir() + QStringLiteral("gone"), second.path(HostFile::TrueHull)));
    chooser->findChild<QWidget*>(QStringLiteral("dirDir"))->setProperty("path", second.dir());
    // Without the link listed, Load Game stays disabled and the test cannot go on.
    if (!control<QPushButton>(chooser, QStringLiteral("cmdLoadGame"))->isEnabled())
        QSKIP("this file system does not list a dangling link");
    // Answers the error box so the click returns.
    auto seen = answerNextMessageBox();
    clickLoadGame(chooser);
    QTRY_VERIFY(seen->shown);
    QVERIFY2(seen->text.contains(QStringLiteral("TRUEHULL.DAT")), qPrintable(seen->text));
    QCOMPARE(chooserWindow(), chooser);
    QCOMPARE(PLANDATA.GameDir, first.dir());
    QVERIFY(PLANDATA.PlanetName == before.PlanetName);
    QVERIFY(PLANDATA.ShipIndex == before.ShipIndex);
    QVERIFY(PLANDATA.RaceHull == before.RaceHull);

    // Back to the first game, its map still open.
    QTest::mouseClick(control<QPushButton>(chooser, QStringLiteral("cmdCancel")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(mainWindow(), main);
    // The same map object, still shown.
    QVERIFY(map && main->starMap() == map);
    QVERIFY(map->isVisible());
    // A failed load leaves the remembered game unchanged.
    QCOMPARE(readGamePath(), withoutSlash(first.dir()));
}

void TestStartup::loadWarningsAreShownOnce()
{
    GameFixture game;
    // Without GEN.HST the load still goes through, with one warning box.
    QVERIFY(QFile::remove(game.dir() + QStringLiteral("GEN.HST")));
    MessageBoxAnswerer boxes;
    Orvanel* main = loadFrom(game);
    QVERIFY(main);
    // Retried, since the box may appear after loadFrom returns.
    QTRY_COMPARE(boxes.seen().size(), 1);
    QVERIFY(boxes.seen().first().text.contains(QStringLiteral("GEN.HST")));
    QCOMPARE(boxes.seen().first().icon, QMessageBox::Warning);
    // Without GEN.HST no race takes part.
    for (int r = 1; r <= 11; ++r)
        QVERIFY(!main->findChild<QPushButton*>(arrayName(QStringLiteral("cmdsRaceCheck"), r))->isEnabled());
    // A further wait shows that no second box follows.
    QTest::qWait(50);
    QCOMPARE(boxes.seen().size(), 1);
}

void TestStartup::exitAndCloseBoxEndTheProgram_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("File, Exit") << false;
    QTest::newRow("close box") << true;
}

void TestStartup::exitAndCloseBoxEndTheProgram()
{
    QFETCH(bool, closeBox);
    GameFixture game;
    QPointer<Orvanel> main = loadFrom(game);
    QVERIFY(main);
    menuItem(main, "Menu_Map")->trigger();
    QPointer<Map> map = main->starMap();
    QVERIFY(map);
    if (closeBox)
        main->close();
    else
        menuItem(main, "mnuExit")->trigger();
    // Retried, since ending may come through the event loop.
    QTRY_COMPARE(ends_, 1);
    // The star map closed as the program ended.
    QVERIFY(!map || map->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The main window and the map are both deleted after the flush.
    QVERIFY(!main);
    QVERIFY(!map);
    QVERIFY(!mainWindow());
}

// Expands to main(). The slots defined below are declared in the class like the others, so they
// run as well.
QTEST_MAIN(TestStartup)
// `orvanel DIR`: the game there is loaded without the chooser; a folder that
// holds no game opens the chooser on it, whose boxes say what is missing.
void TestStartup::aFolderNamedAtStartIsLoadedAtOnce()
{
    GameFixture game;
    // A short splash so startProgram returns quickly.
    frmSplash::setWaitMilliseconds(10);
    // The folder is given without its slash, but GameDir comes back with one.
    startProgram(withoutSlash(game.dir()));
    QVERIFY(mainWindow() && mainWindow()->isVisible());
    QVERIFY(!chooserWindow());
    QCOMPARE(PLANDATA.GameDir, game.dir());
    // A start from a named folder is remembered as the only recent game.
    QCOMPARE(readRecentGames(), QStringList{withoutSlash(game.dir())});
    endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    resetPlanData();
    QTemporaryDir empty;
    // The temporary directory's path is passed and later compared exactly as given.
    startProgram(empty.path());
    // Restored so later tests wait the full splash.
    frmSplash::setWaitMilliseconds(4000);
    QVERIFY(!mainWindow());
    QVERIFY(chooserWindow() && chooserWindow()->isVisible());
    QCOMPARE(chooserWindow()->findChild<QWidget*>(QStringLiteral("dirDir"))->property("path").toString(), empty.path());
    QCOMPARE(chooserWindow()->findChild<QLabel*>(QStringLiteral("lblFound"))->text(),
             QStringLiteral("!! No Host Files !!"));
    QCOMPARE(PLANDATA.GameLoaded, 0);
}

// File lists the games loaded last, the newest first; choosing one loads it,
// and one whose folder is gone is said plainly and loads nothing.
void TestStartup::recentGamesInFile()
{
    GameFixture first;
    // Held by pointer so it can be destroyed partway through, which removes its folder.
    auto second = std::make_unique<GameFixture>(2);
    const QString secondPath = withoutSlash(second->dir());
    QVERIFY(loadFrom(first));
    // Loading over the first game replaces its window; the returned window is the current one.
    Orvanel* main = loadFrom(*second);
    QVERIFY(main);
    // Each entry is '&', its number, a space and the slash-less path, newest first.
    QCOMPARE(menuItem(main, "mnuRecent(1)")->text(), QStringLiteral("&1 ") + secondPath);
    QCOMPARE(menuItem(main, "mnuRecent(2)")->text(), QStringLiteral("&2 ") + withoutSlash(first.dir()));
    // Only two games were loaded, so no third entry exists.
    QVERIFY(!menuItem(main, "mnuRecent(3)"));

    menuItem(main, "mnuRecent(2)")->trigger();
    // Retried, since a load from the menu may finish through the event loop.
    QTRY_COMPARE(PLANDATA.GameDir, first.dir());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The load from the menu made a new main window.
    main = mainWindow();
    QVERIFY(main && main->isVisible());
    // The game just loaded moves to the front.
    QCOMPARE(readRecentGames(), (QStringList{withoutSlash(first.dir()), secondPath}));
    QCOMPARE(menuItem(main, "mnuRecent(2)")->text(), QStringLiteral("&2 ") + secondPath);

    // The second game's folder is gone.
    second.reset();
    auto seen = answerNextMessageBox();
    menuItem(main, "mnuRecent(2)")->trigger();
    QTRY_VERIFY(seen->shown);
    // The message names the missing folder in its slash-less form.
    QCOMPARE(seen->text, QStringLiteral("The folder %1 is not there. Nothing was loaded.").arg(secondPath));
    QCOMPARE(PLANDATA.GameDir, first.dir());
    // The loaded game and its window stay.
    QCOMPARE(mainWindow(), main);
}

#include "test_startup.moc"
