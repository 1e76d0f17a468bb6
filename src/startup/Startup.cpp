#include "startup/Startup.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "game/Snapshots.h"
#include "mainwindow/Orvanel.h"
#include "shell/AppIcon.h"
#include "shell/Widgets.h"
#include "shell/WindowPlace.h"
#include "startup/frmFileOpen.h"
#include "startup/frmSplash.h"
#include "startup/HostCheck.h"
#include "startup/SettingsFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace orvanel {
namespace {

QPointer<frmFileOpen> chooserInstance;
QPointer<Orvanel> mainInstance;

std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The main window's place, tab and race, for the next start.
void rememberMainWindow()
{
    if (Orvanel* window = mainInstance)
        rememberWindows([window](WindowState& state) { window->rememberPlace(state); });
}

void reopenChooser()
{
    if (mainInstance)
        mainInstance->hide();
    showChooser();
}

// File's list of recent games: the game chosen is loaded as Load Game would,
// or the host is told plainly why it cannot be.
void openRecentGame(const QString& path)
{
    QString why;
    if (!loadGameDirectory(path, &why))
        showMessage(mainInstance, QStringLiteral("Load Game"), why + QStringLiteral(" Nothing was loaded."),
                    QMessageBox::Warning);
}

} // namespace

void startProgram(const QString& gameDir)
{
    // The program decides when it ends (File, Exit, or Cancel before any
    // game was loaded), not the last window that closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(appIcon());
    // The windows open where they stood when the program last ended.
    rememberWindowsIn(windowStateFile());
    // The game text's encoding chosen last time (Latin-1 when none was).
    setTextEncoding(readTextEncoding());
    frmSplash::run();
    if (!gameDir.isEmpty()) {
        QString why;
        if (loadGameDirectory(gameDir, &why))
            return;
        // No game there: the chooser opens on the folder, whose boxes show
        // which host files are missing; a game that would not load says why.
        showChooser(gameDir);
        if (checkHostFiles(gameDir).complete())
            showMessage(chooserInstance, QStringLiteral("Load Game"), why, QMessageBox::Critical);
        return;
    }
    showChooser();
}

bool loadGameDirectory(const QString& path, QString* why)
{
    const bool isDir = QFileInfo(path).isDir();
    const QString gameDir = frmFileOpen::gameDirFor(path);
    if (!isDir) {
        *why = QFileInfo::exists(path) ? QStringLiteral("%1 is no folder.").arg(path)
                                       : QStringLiteral("The folder %1 is not there.").arg(path);
        return false;
    }
    const HostFileCheck check = checkHostFiles(path);
    if (!check.complete()) {
        const int box = qMax(0, check.firstMissing());
        *why = QStringLiteral("The game cannot be loaded: %1 is missing from %2.")
                   .arg(hostFileName(RequiredHostFiles[static_cast<size_t>(box)]), gameDir);
        return false;
    }
    const LoadOutcome outcome = Orvanel::loadTables(gameDir);
    if (!outcome.ok) {
        // Nothing was loaded: a game loaded earlier goes on with its own
        // tables and directory.
        *why = outcome.error;
        return false;
    }
    PLANDATA.GameLoaded = 1;
    // The flags describe the directory just loaded.
    PLANDATA.StormFilesMissing = check.stormFiles ? 0 : 1;
    PLANDATA.ShipXyPresent = check.shipXy ? 1 : 0;
    QString error;
    if (!rememberGame(path, &error))
        qWarning("%s", qPrintable(error));   // the game loads all the same
    if (chooserInstance) {
        chooserInstance->leave();
        chooserInstance = nullptr;
    }
    showLoadedMainWindow(outcome.warnings);
    return true;
}

void showChooser(const QString& startDir)
{
    if (!chooserInstance)
        chooserInstance = new frmFileOpen;
    if (!startDir.isEmpty())
        chooserInstance->openAt(startDir);
    chooserInstance->setWindowModality(mainInstance ? Qt::ApplicationModal : Qt::NonModal);
    chooserInstance->show();
    chooserInstance->raise();
    chooserInstance->activateWindow();
}

frmFileOpen* chooserWindow()
{
    return chooserInstance;
}

Orvanel* mainWindow()
{
    return mainInstance;
}

void showLoadedMainWindow(const QStringList& warnings)
{
    if (mainInstance) {
        rememberMainWindow();
        mainInstance->retire();
        mainInstance = nullptr;
    }
    // Every write to this game from now on is journaled, with a backup of its
    // files before the first one; history that cannot be kept is told once.
    GameHistory::setProblemHandler([](const QString& message) {
        showMessage(mainInstance, QStringLiteral("History"), message, QMessageBox::Warning);
    });
    GameHistory::start(PLANDATA.GameDir);
    // A turn the host program ran since Orvanel last saw the game is kept
    // before anything is written; every write of the editor is its own.
    QStringList told = warnings;
    SnapshotStore::followOwnWrites();
    const SnapshotStore::Taken snapshot = SnapshotStore(PLANDATA.GameDir).takeIfChangedByOthers();
    if (!snapshot.error.isEmpty())
        told << QStringLiteral("No snapshot of this turn could be taken (%1); the game is loaded without it.")
                    .arg(snapshot.error);
    auto* window = new Orvanel;
    mainInstance = window;
    QObject::connect(window, &Orvanel::loadGameRequested, window, &reopenChooser, Qt::QueuedConnection);
    QObject::connect(window, &Orvanel::exitRequested, window, &endProgram, Qt::QueuedConnection);
    window->setRecentGames(readRecentGames());
    QObject::connect(window, &Orvanel::recentGameChosen, window, &openRecentGame, Qt::QueuedConnection);
    QObject::connect(window, &Orvanel::textEncodingChanged, window, [window](TextEncoding encoding) {
        QString error;
        if (!writeTextEncoding(encoding, &error))
            showMessage(window, QStringLiteral("Text Encoding"), error, QMessageBox::Warning);
    });
    window->showInPlace(rememberedWindows());
    if (!told.isEmpty())
        showMessage(window, QStringLiteral("Load Game"), told.join(QLatin1Char('\n')),
                    QMessageBox::Warning);
}

void chooserCancelled()
{
    if (mainInstance) {
        // The game loaded before goes on unchanged.
        mainInstance->show();
        mainInstance->raise();
        mainInstance->activateWindow();
        return;
    }
    endProgram();
}

void endProgram()
{
    if (chooserInstance) {
        chooserInstance->hide();
        chooserInstance->deleteLater();
        chooserInstance = nullptr;
    }
    if (mainInstance) {
        rememberMainWindow();
        mainInstance->retire();
        mainInstance = nullptr;
    }
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::quit();
}

void setProgramEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

} // namespace orvanel
