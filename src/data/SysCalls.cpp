/*
 * Routes every file-changing call through a fault planner, so a test can make the Nth counted call
 * fail the way a full or failing disk does. planFault stores the plan and resets the shared call
 * counter and the pending-failure flag. Each counted call then asks failsNow, which bumps the
 * counter and decides. Writes go through faultyWrite, which may take only half the bytes and make
 * the next write fail. The writeAll helpers loop over those writes. Reads and close are never
 * counted.
 */
#include "data/SysCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace orvanel::sys {
namespace {

// The plan in force, replaced whole by planFault and read by every counted call.
FaultPlan& plan()
{
    static FaultPlan p;
    return p;
}

// Counted calls since the last planFault; failsNow and the rest-of-write failure both add to it.
long& calls()
{
    static long n = 0;
    return n;
}

// After a planned short write, the write of the rest fails as well.
bool& restFails()
{
    static bool r = false;
    return r;
}

bool& syncsSkipped()
{
    static bool skipped = false;
    return skipped;
}

// Counts one call; true when it is the one planned to fail (errno is set).
bool failsNow()
{
    // With failAt 3 and no everyCallAfter, calls 1 and 2 pass, call 3 fails and calls from 4 on
    // pass again. With everyCallAfter, call 3 and every later call fail. A failAt of 0 or less
    // never fails a call.
    const long n = ++calls();
    const FaultPlan& p = plan();
    if (p.failAt <= 0 || n < p.failAt || (n > p.failAt && !p.everyCallAfter))
        return false;
    errno = p.error;
    return true;
}

template <class Write>
ssize_t faultyWrite(size_t count, Write write)
{
    // The failing rest of a short write is counted as a call but skips failsNow, and it fires once
    // only.
    if (restFails()) {
        restFails() = false;
        ++calls();
        errno = plan().error;
        return -1;
    }
    if (!failsNow())
        return write(count);
    // Only the planned call itself stops part way; a disk that stays full
    // takes nothing after it.
    if (!plan().shortWrite || count < 2 || calls() != plan().failAt)
        return -1;
    // A disk that fills part way takes some bytes and reports how many.
    const ssize_t half = write(count / 2);
    // A planned short write of 10 bytes writes 5 and returns 5, and the next write fails. If the
    // half itself failed or took nothing, no failure is left pending.
    restFails() = half > 0;
    return half;
}

} // namespace

int open(const char* path, int flags, mode_t mode)
{
    // Only opens that may write are counted, so a read-only open is never failed here.
    if ((flags & O_ACCMODE) != O_RDONLY && failsNow())
        return -1;
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return ::pread(fd, buffer, count, offset);
}

ssize_t preadAll(int fd, void* buffer, size_t count, off_t offset)
{
    size_t got = 0;
    while (got < count) {
        // The offset moves on by the bytes already read, so each retry continues where the last
        // one stopped.
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    // The lambda takes its count from faultyWrite, which passes half of it for a planned short
    // write; the buffer and offset stay the same.
    return faultyWrite(count, [&](size_t n) { return ::pwrite(fd, buffer, n, offset); });
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    return faultyWrite(count, [&](size_t n) { return ::write(fd, buffer, n); });
}

namespace {

// A flush: slowed, failed or skipped as planned.
int faultyFlush(int fd, int (*flush)(int))
{
    // The delay comes before the failure check, so a flush that fails or is skipped is slowed as
    // well.
    if (plan().flushDelayUs > 0)
        ::usleep(static_cast<useconds_t>(plan().flushDelayUs));
    if (failsNow())
        return -1;
    // Skipping only replaces a flush that was not planned to fail.
    return syncsSkipped() ? 0 : flush(fd);
}

} // namespace

int fsync(int fd)
{
    return faultyFlush(fd, ::fsync);
}

int fdatasync(int fd)
{
    return faultyFlush(fd, ::fdatasync);
}

int ftruncate(int fd, off_t length)
{
    return failsNow() ? -1 : ::ftruncate(fd, length);
}

int rename(const char* from, const char* to)
{
    return failsNow() ? -1 : ::rename(from, to);
}

int close(int fd)
{
    return ::close(fd);
}

void planFault(const FaultPlan& p)
{
    plan() = p;
    // The count restarts here, so failAt is counted from this call. The skip setting is left as it
    // was.
    calls() = 0;
    restFails() = false;
}

template <class Write>
size_t writeAllWith(size_t count, Write write)
{
    size_t done = 0;
    while (done < count) {
        // `write` is given the bytes done so far and writes the rest from there.
        const ssize_t n = write(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done;
        if (n == 0) {
            // Zero bytes with no error: errno is cleared so the caller can tell this apart from a
            // failed call.
            errno = 0;
            return done;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t pwriteAll(int fd, const void* buffer, size_t count, off_t offset)
{
    return writeAllWith(count, [&](size_t done) {
        // Each chunk goes through sys::pwrite, so planned faults apply to it. For a planned short
        // write of 10 bytes, the first call writes 5, the second fails, and 5 is returned.
        return sys::pwrite(fd, static_cast<const char*>(buffer) + done, count - done, offset + static_cast<off_t>(done));
    });
}

size_t writeAll(int fd, const void* buffer, size_t count)
{
    return writeAllWith(count, [&](size_t done) {
        return sys::write(fd, static_cast<const char*>(buffer) + done, count - done);
    });
}

long countedCalls()
{
    return calls();
}

void skipSyncs(bool skip)
{
    syncsSkipped() = skip;
}

} // namespace orvanel::sys
