#pragma once
// One lock per game: every process that writes a game or puts back an
// interrupted write to it holds this lock from before it reads what it will
// compare until after its done mark, so two Orvanel processes never write one
// game at once and none puts back a write another is still making.
//
// The lock is an advisory flock() on a descriptor of the game folder itself:
// nothing is created in a game folder, the host program and other tools are
// not disturbed, and two paths to one folder share the lock. Within one
// process the lock is counted: a write inside a whole-game operation that
// already holds it goes on at once.
//
// The host program takes no such lock; the Changed-on-Disk compare stays the
// guard against it.

#include <QString>

namespace orvanel {

class GameLock {
public:
    GameLock() = default;
    GameLock(GameLock&& other) noexcept;
    GameLock& operator=(GameLock&& other) noexcept;
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;
    ~GameLock();

    // Takes the lock of the game in `dir`, waiting up to `waitMs` for another
    // process to let it go (0: a single try). An unheld lock has error() set:
    // "Another Orvanel process (pid N) is writing this game", or why the
    // folder cannot be locked.
    static GameLock take(const QString& dir, int waitMs);
    // take() with the wait this process uses for its writes.
    static GameLock take(const QString& dir) { return take(dir, defaultWait()); }

    bool held() const { return held_; }
    QString error() const { return error_; }
    // Whether the lock was refused because another process holds it (as
    // opposed to a folder that cannot be opened).
    bool busy() const { return busy_; }
    void release();

    // How long a write of this process waits for another process's lock:
    // briefly in the editor, `--wait` on the command line.
    static int defaultWait();
    static void setDefaultWait(int ms);

    // The process that holds the lock of `dir`, or 0 when none is known.
    static long holder(const QString& dir);

private:
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    bool held_ = false;
    QString error_;
    bool busy_ = false;
};

// "Another Orvanel process (pid N) is writing this game" for the holder of
// `dir`'s lock.
QString anotherWriterMessage(const QString& dir);

} // namespace orvanel
