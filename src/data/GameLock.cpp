#include "data/GameLock.h"

#include "data/HostFiles.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orvanel {
namespace {

using Identity = std::pair<unsigned long long, unsigned long long>;  // device, inode

// The locks this process holds, by folder: the descriptor the flock is on
// and how many holders share it.
struct Held {
    int fd = -1;
    int count = 0;
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<Identity, Held>& registry()
{
    static std::map<Identity, Held> r;
    return r;
}

int& waitMs()
{
    static int ms = 3000;
    return ms;
}

int openFolder(const QString& dir)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

GameLock::GameLock(GameLock&& other) noexcept
    : device_(other.device_), inode_(other.inode_), held_(other.held_), error_(std::move(other.error_)),
      busy_(other.busy_)
{
    other.held_ = false;
}

GameLock& GameLock::operator=(GameLock&& other) noexcept
{
    if (this != &other) {
        release();
        device_ = other.device_;
        inode_ = other.inode_;
        held_ = other.held_;
        error_ = std::move(other.error_);
        busy_ = other.busy_;
        other.held_ = false;
    }
    return *this;
}

GameLock::~GameLock()
{
    release();
}

void GameLock::release()
{
    if (!held_)
        return;
    held_ = false;
    std::lock_guard guard(registryMutex());
    auto it = registry().find({device_, inode_});
    if (it == registry().end())
        return;
    if (--it->second.count == 0) {
        // Closing the only descriptor of the flock lets the lock go.
        ::close(it->second.fd);
        registry().erase(it);
    }
}

GameLock GameLock::take(const QString& dir, int wait)
{
    GameLock lock;
    const int fd = openFolder(dir);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        lock.error_ = QStringLiteral("the game folder %1 cannot be locked: %2").arg(dir, systemReason(errno));
        if (fd >= 0)
            ::close(fd);
        return lock;
    }
    lock.device_ = info.st_dev;
    lock.inode_ = info.st_ino;
    {
        std::lock_guard guard(registryMutex());
        auto it = registry().find({lock.device_, lock.inode_});
        if (it != registry().end()) {
            ++it->second.count;
            ::close(fd);
            lock.held_ = true;
            return lock;
        }
    }
    // Tried at once, then every few milliseconds until the wait is over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, wait));
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EBADF || errno == EINVAL) {
            // A file system that keeps no such locks (some network shares):
            // the process goes on as one writer among others would without
            // it, guarded by the Changed-on-Disk compare alone, rather than
            // never writing at all.
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            lock.error_ = QStringLiteral("the game folder %1 cannot be locked: %2").arg(dir, systemReason(errno));
            ::close(fd);
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.error_ = anotherWriterMessage(dir);
            lock.busy_ = true;
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    std::lock_guard guard(registryMutex());
    registry()[{lock.device_, lock.inode_}] = Held{fd, 1};
    lock.held_ = true;
    return lock;
}

int GameLock::defaultWait()
{
    return waitMs();
}

void GameLock::setDefaultWait(int ms)
{
    waitMs() = ms;
}

long GameLock::holder(const QString& dir)
{
    // The kernel lists every flock with the process that took it and the
    // device and inode it is on: "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF".
    struct stat info {};
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0)
        return 0;
    const QByteArray where = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(static_cast<qulonglong>(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.simplified().split(' ');
        // A lock others wait for is listed again behind "->"; its pid is a waiter's.
        if (words.size() < 6 || words.at(1) != "FLOCK" || words.at(5) != where)
            continue;
        bool ok = false;
        const long pid = words.at(4).toLong(&ok);
        if (ok && pid > 0)
            return pid;
    }
    return 0;
}

QString anotherWriterMessage(const QString& dir)
{
    const long pid = GameLock::holder(dir);
    return pid > 0 ? QStringLiteral("Another Orvanel process (pid %1) is writing this game").arg(pid)
                   : QStringLiteral("Another Orvanel process is writing this game");
}

} // namespace orvanel
