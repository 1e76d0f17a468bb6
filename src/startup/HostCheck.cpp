/*
 * Checks a directory for the required host files by asking hostFilePath, which gives an empty path
 * when a file is not found. An empty directory returns the check with every flag false; complete()
 * is true exactly when firstMissing() finds no false entry.
 */
#include "startup/HostCheck.h"

namespace orvanel {

bool HostFileCheck::complete() const
{
    return firstMissing() < 0;
}

int HostFileCheck::firstMissing() const
{
    for (size_t box = 0; box < found.size(); ++box)
        if (!found[box])
            return static_cast<int>(box);
    return -1;
}

HostFileCheck checkHostFiles(const QString& dir)
{
    HostFileCheck check;
    if (dir.isEmpty())
        return check;
    for (size_t box = 0; box < RequiredHostFiles.size(); ++box)
        check.found[box] = !hostFilePath(dir, RequiredHostFiles[box]).isEmpty();
    // Storm support needs both files; either one alone leaves it false.
    check.stormFiles = !hostFilePath(dir, HostFile::StormNm).isEmpty()
                       && !hostFilePath(dir, HostFile::Grey).isEmpty();
    check.shipXy = !hostFilePath(dir, HostFile::ShipXY).isEmpty();
    return check;
}

} // namespace orvanel
