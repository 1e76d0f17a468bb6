#pragma once
// The system calls under the record writer, the journal and the backups.
//
// Everything that changes a file or asks for it to reach the disk goes
// through here, so a test can make the Nth such call fail the way a full or
// failing disk does (no space, an I/O error, a write that stops part way) and
// check that nothing is lost. Outside tests the calls go straight through.

#include <sys/types.h>

namespace orvanel::sys {

int open(const char* path, int flags, mode_t mode = 0);
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
ssize_t write(int fd, const void* buffer, size_t count);
int fsync(int fd);
int fdatasync(int fd);
int ftruncate(int fd, off_t length);
int rename(const char* from, const char* to);
int close(int fd);

// Reads `count` bytes at `offset`, going on after interrupted or partial
// reads; returns the bytes read (fewer at the end of the file) or -1.
ssize_t preadAll(int fd, void* buffer, size_t count, off_t offset);

// Writes all `count` bytes (at `offset`), going on after a partial write
// or an interrupted call; returns how many bytes were written. Fewer than
// `count` when a call failed (errno holds the system's reason) or took no
// byte without one (errno 0).
size_t pwriteAll(int fd, const void* buffer, size_t count, off_t offset);
size_t writeAll(int fd, const void* buffer, size_t count);

// A planned failure: the `failAt`-th counted call from now fails with
// `error`; with `shortWrite`, that write first writes half its bytes and
// reports that count, and the write of the rest fails, as a disk that fills
// part way does. 0 plans none.
// Counted calls: open for writing, pwrite, write, fsync, fdatasync,
// ftruncate and rename.
struct FaultPlan {
    long failAt = 0;
    int error = 0;
    bool shortWrite = false;
    bool everyCallAfter = false;  // the disk stays full: every later call fails too
    // A slow disk: every flush (fsync, fdatasync) takes this long first, so
    // writers of one game overlap in tests as they would on a real disk.
    int flushDelayUs = 0;
};
void planFault(const FaultPlan& plan);
// Counted calls since the last planFault().
long countedCalls();

// For the fuzzer only, whose games live in memory and are thrown away: fsync
// and fdatasync still count and fail as planned, but an unplanned one returns
// at once without asking the disk for anything. Nothing else turns this on.
void skipSyncs(bool skip);

} // namespace orvanel::sys
