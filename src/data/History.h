#pragma once
// The history of a game: every write of the record writer recorded in a
// journal, one entry per user action, any entry undone, and a backup of the
// game's files before the first write after a game is loaded.
//
// The journal and the backups live in the user's data directory, in a folder
// keyed by the game directory's absolute path, never inside the game
// directory. Reading the journal never touches the game files. A journal
// folder that cannot be written switches history off for the game (the host
// is told once) and editing goes on.

#include "data/HostFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvanel {

struct JournalChange {
    HostFile file;
    qint64 position;
    QByteArray before;
    QByteArray after;
};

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

    QString gameDir() const;
    QString folder() const;
    bool enabled() const;

    JournalReading read() const;
    // Backup folder names, newest first ("2026-12-12 13-05-02").
    QStringList backups() const;

    // Undoes an entry: writes the before-bytes of its records back, but only
    // when the files still hold its after-bytes; otherwise names the record
    // that changed since and writes nothing. The undo is an entry itself.
    bool undo(const JournalEntry& entry, QString* message);

    // Writes every file of a backup back over the game's files (a file whose
    // length changed since is refused, and then nothing is written).
    bool restoreBackup(const QString& backup, QString* message);

    ~GameHistory();

private:
    friend class JournalAction;
    GameHistory(const QString& gameDir, const QString& folder);
    void beforeWrite(const QString& dir, HostFile file);
    void recorded(const RecordWrite& write);
    bool append(JournalEntry entry);
    void turnOff(const QString& why);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Groups the writes of one user action into one journal entry: create it
// before the action writes, and the entry is appended and flushed when it
// goes out of scope (before the action reports success to the host).
// Writes made outside any action are journaled one entry each.
class JournalAction {
public:
    explicit JournalAction(const QString& action);
    ~JournalAction();
    // Appends the entry now (for actions that report success before their scope ends).
    void finish();

    JournalAction(const JournalAction&) = delete;
    JournalAction& operator=(const JournalAction&) = delete;

private:
    bool finished_ = false;
};

// The folder of a game's history below `historyRoot`.
QString historyFolderFor(const QString& gameDir, const QString& historyRoot);

// The files a backup keeps: every file the program may write.
QList<HostFile> backedUpFiles();

} // namespace orvanel
