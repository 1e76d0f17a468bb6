// The game directory chooser: its texts, the check of the host files, the
// remembered directory, and a game that cannot be loaded.
#include "data/PlanData.h"
#include "mainwindow/Orvanel.h"
#include "startup/SettingsFile.h"
#include "startup/Startup.h"
#include "startup/frmFileOpen.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The eight required host files, in the order of the check boxes OpenCheck(0) to OpenCheck(7). One
// index names both a box's caption and the file a row removes.
const QStringList BoxFiles = {
    QStringLiteral("PLANET.NM"), QStringLiteral("RACE.NM"),   QStringLiteral("HULLSPEC.DAT"),
    QStringLiteral("TRUEHULL.DAT"), QStringLiteral("PDATA.HST"), QStringLiteral("BDATA.HST"),
    QStringLiteral("SHIP.HST"),  QStringLiteral("UFO.HST"),
};

// Finds the label by object name with control<> and returns its text.
QString labelText(QWidget* w, const char* name)
{
    return control<QLabel>(w, QString::fromLatin1(name))->text();
}

bool loadEnabled(QWidget* w)
{
    return control<QPushButton>(w, QStringLiteral("cmdLoadGame"))->isEnabled();
}

// One entry per check box in BoxFiles order, true where that file was found.
QList<bool> ticks(QWidget* w)
{
    QList<bool> out;
    for (int box = 0; box < 8; ++box)
        out << control<QCheckBox>(w, arrayName(QStringLiteral("OpenCheck"), box))->isChecked();
    return out;
}

// Sets the directory list's path as if the user had browsed there. The checks that follow read
// ticks and labels at once, with no waiting.
void pointAt(QWidget* chooser, const QString& dir)
{
    control<QWidget>(chooser, QStringLiteral("dirDir"))->setProperty("path", dir);
}

// Drops one trailing slash but leaves "/" alone, matching what the labels, path box and tree show.
// For example, "/games/g1/" gives "/games/g1", and "/" stays "/".
QString withoutSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) && dir.size() > 1 ? dir.chopped(1) : dir;
}

} // namespace

// Each test opens the chooser on a fresh settings file, with program end only counted. Cleanup
// tears every window down afterwards.
class TestChooser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textsAndControls();
    void completeGameDirectory();
    void eachRequiredFileMissing_data();
    void eachRequiredFileMissing();
    void namesInAnyCase();
    void optionalFilesDoNotMatter();
    void typedPathIsChecked();
    void cancelToolTipSaysWhereItLeads();
    void returnPressesTheFocusedButtonOnly();
    void pathsAndGameDir_data();
    void pathsAndGameDir();
    void opensInTheRememberedDirectory();
    void rememberedDirectoryGoneOpensTheProgramDir_data();
    void rememberedDirectoryGoneOpensTheProgramDir();
    void fileRemovedAfterTheCheckIsNamedAndNothingLoads();
    void unreadableFileIsNamedAndNothingLoads();

private:
    // Shows the chooser and returns its window once it is on screen, so key and mouse events reach
    // it.
    frmFileOpen* openChooser();

    // A new directory for each test, so a directory remembered by one test never opens the chooser
    // in the next.
    std::unique_ptr<QTemporaryDir> settingsDir_;
    // How many times the program-end handler ran in the current test.
    int ends_ = 0;
};

void TestChooser::init()
{
    resetPlanData();
    settingsDir_ = std::make_unique<QTemporaryDir>();
    setSettingsFilePath(settingsDir_->filePath(QStringLiteral("orvanel.ini")));
    ends_ = 0;
    // Counting instead of ending keeps the test process alive when the chooser asks the program to
    // end.
    setProgramEndHandler([this] { ++ends_; });
}

void TestChooser::cleanup()
{
    endProgram();
    // Windows handed to deleteLater are destroyed here, before the next test opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setSettingsFilePath(QString());
}

frmFileOpen* TestChooser::openChooser()
{
    showChooser();
    frmFileOpen* chooser = chooserWindow();
    // A window that never shows only warns; the checks that follow then fail on their own.
    if (chooser && !QTest::qWaitForWindowExposed(chooser))
        qWarning("chooser not exposed");
    return chooser;
}

void TestChooser::textsAndControls()
{
    frmFileOpen* w = openChooser();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Open Kestrane Files"));
    QCOMPARE(labelText(w, "lblInstructions"),
             QStringLiteral("Please point to your\r\nKestrane Game Directory\r\n\r\n"
                            "Once all files are found\r\nClick the Load Game Button"));
    QCOMPARE(control<QLabel>(w, QStringLiteral("lblInstructions"))->palette().color(QPalette::WindowText),
             QColor(Qt::white));
    QCOMPARE(control<QGroupBox>(w, QStringLiteral("frmFrame"))->title(), QStringLiteral("KESTRANE HOST FILES"));
    auto* load = control<QPushButton>(w, QStringLiteral("cmdLoadGame"));
    auto* cancel = control<QPushButton>(w, QStringLiteral("cmdCancel"));
    QCOMPARE(load->text(), QStringLiteral("Load Game"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Exit Orvanel"));
    // Captions follow BoxFiles, so a reordered list fails here.
    for (int box = 0; box < 8; ++box) {
        auto* check = control<QCheckBox>(w, arrayName(QStringLiteral("OpenCheck"), box));
        QCOMPARE(check->text(), BoxFiles[box]);
        QCOMPARE(check->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY(check->font().bold());
    }
    QWidget* list = control<QWidget>(w, QStringLiteral("dirDir"));
    QCOMPARE(list->font().family(), QStringLiteral("Times New Roman"));
    QVERIFY(list->font().bold());

    // Nothing remembered: the program's own directory, which holds no game.
    QCOMPARE(list->property("path").toString(), withoutSlash(ProgramDir()));
    QCOMPARE(labelText(w, "lblDirectory"), withoutSlash(ProgramDir()));
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("!! No Host Files !!"));
    QVERIFY(!load->isEnabled());
}

void TestChooser::completeGameDirectory()
{
    // A complete game in a temporary directory. dir() ends in '/', as the file names appended to
    // it show.
    GameFixture game;
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    QCOMPARE(ticks(w), QList<bool>(8, true));
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("Host Files Found"));
    QCOMPARE(labelText(w, "lblDirectory"), withoutSlash(game.dir()));
    // The path box follows the list, in the same slash-less form.
    QCOMPARE(control<QLineEdit>(w, QStringLiteral("txtPath"))->text(), withoutSlash(game.dir()));
    QVERIFY(loadEnabled(w));
    // Browsing on to a directory without a game starts the check afresh.
    pointAt(w, settingsDir_->path());
    QCOMPARE(ticks(w), QList<bool>(8, false));
    QVERIFY(!loadEnabled(w));
}

void TestChooser::eachRequiredFileMissing_data()
{
    QTest::addColumn<int>("box");
    // One row per required file, named after it.
    for (int box = 0; box < 8; ++box)
        QTest::newRow(qPrintable(BoxFiles[box])) << box;
}

void TestChooser::eachRequiredFileMissing()
{
    QFETCH(int, box);
    GameFixture game;
    QVERIFY(QFile::remove(game.dir() + BoxFiles[box]));
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    QList<bool> expected(8, true);
    // Only the removed file's box is unticked. For SHIP.HST, box 6, the list is all true except
    // index 6.
    expected[box] = false;
    QCOMPARE(ticks(w), expected);
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("!! No Host Files !!"));
    QVERIFY(!loadEnabled(w));
}

void TestChooser::namesInAnyCase()
{
    GameFixture game;
    QDir dir(game.dir());
    int renamed = 0;
    // Names alternate between the forms "Planet.nm" and "planet.nm", switching after each rename
    // that succeeds. Each bool that rename returns is added to the count.
    for (const QString& name : dir.entryList(QDir::Files))
        renamed += dir.rename(name, renamed % 2 ? name.toLower() : name.left(1) + name.mid(1).toLower());
    // The count guards against a directory where the renames failed and the upper-case names
    // stayed.
    QVERIFY(renamed >= 16);
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    QCOMPARE(ticks(w), QList<bool>(8, true));
    QVERIFY(loadEnabled(w));
}

void TestChooser::optionalFilesDoNotMatter()
{
    GameFixture game;
    for (const char* name : {"GEN.HST", "SHIPXY.HST", "STORM.NM", "GREY.HST"})
        QVERIFY(QFile::remove(game.dir() + QLatin1String(name)));
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    // None of the four removed files is among the eight the chooser requires, so Load Game stays
    // enabled.
    QVERIFY(loadEnabled(w));
    // Looking at a directory changes nothing the loaded game relies on.
    QCOMPARE(PLANDATA.StormFilesMissing, 0);
    QCOMPARE(PLANDATA.ShipXyPresent, 0);
}

void TestChooser::typedPathIsChecked()
{
    GameFixture game;
    frmFileOpen* w = openChooser();
    auto* box = control<QLineEdit>(w, QStringLiteral("txtPath"));
    box->clear();
    // The trailing "./" makes the chooser normalise the typed path before it checks and shows it.
    QTest::keyClicks(box, game.dir() + QStringLiteral("./"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(labelText(w, "lblDirectory"), withoutSlash(game.dir()));
    QVERIFY(loadEnabled(w));
    auto* tree = control<QAbstractItemView>(w, QStringLiteral("dirDir"));
    // Retried because QFileSystemModel fills the tree asynchronously, so the current index can lag
    // behind the labels.
    QTRY_COMPARE(tree->currentIndex().data(QFileSystemModel::FilePathRole).toString(), withoutSlash(game.dir()));

    // A path that is not there says so, and the tree marks nothing.
    box->setText(game.dir() + QStringLiteral("no such dir"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("No such directory"));
    QVERIFY(!loadEnabled(w));
    // No valid current index means the tree marks nothing for a missing path.
    QVERIFY(!tree->currentIndex().isValid());

    // A directory without a game that is there: the tree follows it.
    const QString sub = game.dir() + QStringLiteral("saves");
    // A real subdirectory of the game directory that holds no host files.
    QVERIFY(QDir().mkpath(sub));
    box->setText(sub);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("!! No Host Files !!"));
    QTRY_COMPARE(tree->currentIndex().data(QFileSystemModel::FilePathRole).toString(), sub);
}

// Return in the path box looks at the path and loads nothing; Return on the
// focused Load Game loads the game, as a click does.
void TestChooser::returnPressesTheFocusedButtonOnly()
{
    GameFixture game;
    frmFileOpen* w = openChooser();
    auto* box = control<QLineEdit>(w, QStringLiteral("txtPath"));
    box->setFocus();
    box->setText(game.dir());
    // Return in the path box only checks the path; GameLoaded stays 0 below.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(loadEnabled(w));
    QCOMPARE(PLANDATA.GameLoaded, 0);
    auto* load = control<QPushButton>(w, QStringLiteral("cmdLoadGame"));
    load->setFocus();
    // With Load Game focused, Return loads the game. GameDir keeps the trailing slash of
    // game.dir().
    QTest::keyClick(load, Qt::Key_Return);
    QCOMPARE(PLANDATA.GameLoaded, 1);
    QCOMPARE(PLANDATA.GameDir, game.dir());
}

// Over a loaded game Cancel leads back to it, and its tool tip says so.
void TestChooser::cancelToolTipSaysWhereItLeads()
{
    frmFileOpen* w = openChooser();
    auto* cancel = control<QPushButton>(w, QStringLiteral("cmdCancel"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Exit Orvanel"));
    // Hidden rather than closed, so showChooser can bring back the same window.
    w->hide();
    PLANDATA.GameLoaded = 1;
    // The same window comes back, and its tool tip is set again on showing now that a game counts
    // as loaded.
    QCOMPARE(openChooser(), w);
    QCOMPARE(cancel->toolTip(), QStringLiteral("Back to the game"));
}

void TestChooser::pathsAndGameDir_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("gameDir");
    // Each row pairs a typed path with its shown form and its game directory. For example,
    // "/games//g1/./" normalises to "/games/g1", and gameDirFor adds the slash back to give
    // "/games/g1/". "/" is already both forms.
    QTest::newRow("root") << "/" << "/" << "/";
    QTest::newRow("trailing slash") << "/games/g1/" << "/games/g1" << "/games/g1/";
    QTest::newRow("doubled and dotted") << "/games//g1/./" << "/games/g1" << "/games/g1/";
    QTest::newRow("home") << "~" << QDir::homePath() << QDir::homePath() + "/";
}

void TestChooser::pathsAndGameDir()
{
    QFETCH(QString, given);
    QFETCH(QString, path);
    QFETCH(QString, gameDir);
    // gameDirFor receives the normalised form, as the chooser passes it.
    const QString shown = DirectoryList::normalised(given);
    QCOMPARE(shown, path);
    QCOMPARE(frmFileOpen::gameDirFor(shown), gameDir);
}

void TestChooser::opensInTheRememberedDirectory()
{
    GameFixture game;
    // Written without the trailing slash, the form the settings file holds.
    QVERIFY(writeGamePath(withoutSlash(game.dir())));
    frmFileOpen* w = openChooser();
    QCOMPARE(labelText(w, "lblDirectory"), withoutSlash(game.dir()));
    QCOMPARE(labelText(w, "lblFound"), QStringLiteral("Host Files Found"));
    QVERIFY(loadEnabled(w));
}

void TestChooser::rememberedDirectoryGoneOpensTheProgramDir_data()
{
    QTest::addColumn<QString>("remembered");
    // Three remembered values that cannot be opened: a missing directory, a regular file, and
    // "NONE", which readGamePath gives when nothing is remembered.
    QTest::newRow("removed directory") << "/no/such/orvanel/game";
    QTest::newRow("a file, not a directory") << "/etc/hostname";
    QTest::newRow("NONE") << "NONE";
}

void TestChooser::rememberedDirectoryGoneOpensTheProgramDir()
{
    QFETCH(QString, remembered);
    QVERIFY(writeGamePath(remembered));
    // Records every message box, so the count below can show that none appeared.
    MessageBoxAnswerer boxes;
    frmFileOpen* w = openChooser();
    QCOMPARE(labelText(w, "lblDirectory"), withoutSlash(ProgramDir()));
    // A short wait lets a deferred box show up before the count is taken.
    QTest::qWait(50);
    QCOMPARE(boxes.seen().size(), 0);
}

void TestChooser::fileRemovedAfterTheCheckIsNamedAndNothingLoads()
{
    GameFixture game;
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    QVERIFY(loadEnabled(w));
    // Removing the file after the check leaves Load Game enabled, so the failure comes from the
    // load itself.
    QVERIFY(QFile::remove(game.dir() + QStringLiteral("SHIP.HST")));
    // Set up before the click, so the modal box gets an answer and the click returns.
    auto seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(w, QStringLiteral("cmdLoadGame")), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QVERIFY(seen->text.contains(QStringLiteral("SHIP.HST")));
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(chooserWindow(), w);
    QVERIFY(w->isVisible());
    QVERIFY(!mainWindow());
    QCOMPARE(PLANDATA.GameLoaded, 0);
    QCOMPARE(PLANDATA.GameDir, QString());
    // No settings file exists: the directory is remembered only after a load that succeeds.
    QVERIFY(!QFile::exists(settingsDir_->filePath(QStringLiteral("orvanel.ini"))));
}

void TestChooser::unreadableFileIsNamedAndNothingLoads()
{
    // A host file that the check sees but that cannot be opened: a link
    // whose target is gone.
    GameFixture game;
    QVERIFY(QFile::remove(game.dir() + QStringLiteral("PDATA.HST")));
    // A link named PDATA.HST that points at a file that does not exist.
    QVERIFY(QFile::link(game.dir() + QStringLiteral("gone"), game.dir() + QStringLiteral("PDATA.HST")));
    frmFileOpen* w = openChooser();
    pointAt(w, game.dir());
    // Where the listing leaves out the link, Load Game stays disabled and the load cannot be
    // tried.
    if (!loadEnabled(w))
        QSKIP("this file system does not list a dangling link");
    auto seen = answerNextMessageBox();
    QTest::mouseClick(control<QPushButton>(w, QStringLiteral("cmdLoadGame")), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QVERIFY(seen->text.contains(QStringLiteral("PDATA.HST")));
    QVERIFY(w->isVisible());
    QVERIFY(!mainWindow());
    QCOMPARE(PLANDATA.GameLoaded, 0);
}

QTEST_MAIN(TestChooser)
#include "test_chooser.moc"
