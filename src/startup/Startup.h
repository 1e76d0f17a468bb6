#pragma once
// Program start: the splash, then the game directory chooser, which loads the
// game into the main window. Holds the one instance of the chooser and of the
// main window.

#include <QString>
#include <QStringList>

#include <functional>

namespace orvanel {

class Orvanel;
class frmFileOpen;

// Loads the splash; everything else follows from it. With `gameDir` (the
// folder named on the command line) the game there is loaded at once; the
// chooser opens on it only when it holds no game, or one that does not load.
void startProgram(const QString& gameDir = {});

// Loads the game in the folder `path` (without or with its trailing "/")
// into a fresh main window, as the chooser's Load Game does, and remembers
// the folder (GamePath and the recent games); the chooser, if open, closes.
// False with the reason in `*why` when the folder is not there, lacks a
// required host file or does not load; then nothing changes.
bool loadGameDirectory(const QString& path, QString* why);

// Shows the chooser: on its own at start, modal over the hidden main window
// when a game is loaded (File, Load Game); on `startDir` when one is given.
void showChooser(const QString& startDir = {});

// The chooser and the main window now loaded, or null.
frmFileOpen* chooserWindow();
Orvanel* mainWindow();

// Replaces the main window with a fresh one for the game just loaded and
// shows it, then the warnings of the load, if any, once.
void showLoadedMainWindow(const QStringList& warnings);

// The chooser was cancelled: back to the main window when a game is loaded,
// else the program ends.
void chooserCancelled();

// Ends the program: closes the chooser and the main window (with its star
// map), then ends the application.
void endProgram();

// What ending the application means; quitting the event loop unless a test
// says otherwise.
void setProgramEndHandler(std::function<void()> handler);

} // namespace orvanel
