#pragma once
// The history of a game: the journal every write transaction records its
// intent and its done mark in, one entry per user action, any entry undone,
// and a backup of the game's files before the first write after a game is
// loaded. A transaction interrupted (a crash, a power loss) is put back when
// the game is next loaded.
//
// The journal and the backups live in the user's data directory, in a folder
// keyed by the game directory's absolute path, never inside the game
// directory. Reading the journal never touches the game files. A journal
// folder that cannot be written switches history off for the game (the host
// is told once) and editing goes on.

#include "data/GameLock.h"
#include "data/HostFiles.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvanel {

struct JournalEntry {
    qint64 id = 0;
    QDateTime time;
    QString action;  // in the host's words: "Planet 120 (Vendara) updated"
    QList<JournalChange> changes;
};

struct JournalReading {
    QList<JournalEntry> entries;  // oldest first
    int skipped = 0;              // entries that could not be read (cut short, damaged, other version)
};

class GameHistory {
public:
    // Starts the history of the game in `gameDir`. `historyRoot` is where the
    // folders of all games live (the standard application data location
    // unless a test gives another).
    static void start(const QString& gameDir, const QString& historyRoot = QString());
    // Stops recording (a game is unloaded).
    static void stop();
    // The history of the loaded game, or null.
    static GameHistory* current();
    // Told once per game when history cannot be kept.
    static void setProblemHandler(std::function<void(const QString&)> handler);
    // Whether a write may go on when no backup of the game can be made
    // before it (the editor says so and goes on; the command line refuses).
    void setBackupRequired(bool required);
    // Why history is off for this game; empty while it is kept.
    QString offReason() const;

    QString gameDir() const;
    QString folder() const;
    bool enabled() const;

    // Every finished entry (the History window pages with readNewest).
    JournalReading read() const;
    // Up to `count` finished entries older than entry `olderThan` (0: the
    // newest), oldest first; only the part of the journal they lie in is read.
    JournalReading readNewest(int count, qint64 olderThan = 0) const;
    // What was put back when the history started, empty when nothing was.
    QString recoveryReport() const;
    // Backup folder names, newest first ("2026-12-12 13-05-02").
    QStringList backups() const;
    // The folder that holds backup `backup`'s files; empty when there is no
    // such backup.
    QString backupFolder(const QString& backup) const;

    // Undoes an entry: writes the before-bytes of its records back, but only
    // when the files still hold its after-bytes; otherwise names the record
    // that changed since and writes nothing. The undo is an entry itself.
    bool undo(const JournalEntry& entry, QString* message);

    // Writes every file of a backup back over the game's files as one
    // transaction (a file whose length changed since, or a backup that does
    // not match its list of sizes and checksums, is refused, and then nothing
    // is written).
    bool restoreBackup(const QString& backup, QString* message);

    ~GameHistory();

private:
    GameHistory(const QString& gameDir, const QString& folder);
    void turnOff(const QString& why);
    // Empty, or why no backup was made.
    QString backUp();
    void removeHalfBuiltBackups();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Puts back a write transaction to the game in `gameDir` that a crash
// interrupted (its journal below `historyRoot`, the standard place when
// empty). Returns what the host should be told, empty when there was nothing.
// The recovery holds the game's lock, waiting up to `waitMs` for it (-1: the
// process's usual wait); while another process holds it nothing is put back
// and the answer says that a write is in progress.
QString recoverInterruptedWrites(const QString& gameDir, const QString& historyRoot = QString(), int waitMs = -1);

// The folder of a game's history below `historyRoot` (the standard place
// when empty).
QString historyFolderFor(const QString& gameDir, const QString& historyRoot = QString());

// The files a backup keeps: every file the program may write.
QList<HostFile> backedUpFiles();

// Private folders and files, for the history and anything else the program
// keeps for its user alone.
//
// Why `path` may not hold private files: a symbolic link, not a folder, or
// another user's folder. Empty when it is fit, or not there.
QString untrustedFolder(const QString& path);
// The same for a file: a symbolic link, not a regular file, another user's
// or one others can write. Empty when it is fit, or not there.
QString untrustedFile(const QString& path);
// Makes `path` (its parent must exist) a folder only its owner can enter,
// whatever the umask, and flushes its parent; true when it is there. An
// existing folder is left as it is.
bool makePrivateFolder(const QString& path);
// makePrivateFolder() for `path` and every missing folder above it.
bool makePrivatePath(const QString& path);
// Replaces the file `path` with `bytes`, readable by its owner alone
// (0600 whatever the umask), by a rename: a crash leaves the old text or the
// new one. False with errno set when it cannot be written.
bool replacePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace orvanel
