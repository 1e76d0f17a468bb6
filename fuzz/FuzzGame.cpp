// The fuzz target: each input is a game directory (see harness/GameInput.h),
// written to a folder in memory and run through the part of the harness's
// walk the input picks (see pickedWalk), then the write script its last
// bytes carry (see runWrites). A crash, a
// sanitizer report or a host file the run changed ends the run.

#include "data/SysCalls.h"
#include "harness/FuzzHarness.h"
#include "harness/ParserTargets.h"
#include "harness/Seeds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QTemporaryDir* gameDir = nullptr;
// What the game folder holds after the last input: the next input rewrites
// only the host files it changes.
std::optional<orvanel::fuzz::GameInput> onDisk;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(orvanel::fuzz::quietFuzzMessages);
    new QApplication(*argc, *argv);  // lives as long as the process
    // Every input writes a whole game and its history: in memory where the
    // system has it, and without asking the disk to keep what is thrown away
    // at once (the planned faults of the sync calls still happen).
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                             : QDir::tempPath();
    gameDir = new QTemporaryDir(base + QStringLiteral("/orvanel-fuzz-XXXXXX"));
    if (!gameDir->isValid()) {
        std::fprintf(stderr, "no temporary directory: %s\n", qPrintable(gameDir->errorString()));
        std::abort();
    }
    orvanel::fuzz::confineTo(gameDir->path());
    orvanel::sys::skipSyncs(true);
    // The folder is in memory: it goes when the run ends (a crash leaves it).
    std::atexit([] { delete gameDir; gameDir = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvanel::fuzz;
    const GameInput game = parseGameInput(data, size);
    const RunReport report = runOverInput(game, gameDir->path() + QStringLiteral("/game"),
                                          writeScriptOf(game, data, size), pickedWalk(data, size), &onDisk);
    if (!report.problems.isEmpty()) {
        for (const QString& p : report.problems)
            std::fprintf(stderr, "harness: %s\n", qPrintable(p));
        std::abort();
    }
    return 0;
}
