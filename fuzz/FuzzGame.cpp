// The fuzz target: each input is a game directory (see harness/GameInput.h),
// written to a temporary directory and run through the harness, then the
// write script its last bytes carry (see runWrites). A crash, a
// sanitizer report or a host file the run changed ends the run.

#include "harness/FuzzHarness.h"
#include "harness/Seeds.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* gameDir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(orvanel::fuzz::quietFuzzMessages);
    new QApplication(*argc, *argv);  // lives as long as the process
    gameDir = new QTemporaryDir();
    if (!gameDir->isValid()) {
        std::fprintf(stderr, "no temporary directory: %s\n", qPrintable(gameDir->errorString()));
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvanel::fuzz;
    const RunReport report = runOverInput(parseGameInput(data, size), gameDir->path() + QStringLiteral("/game"),
                                          writeScriptOf(data, size));
    if (!report.problems.isEmpty()) {
        for (const QString& p : report.problems)
            std::fprintf(stderr, "harness: %s\n", qPrintable(p));
        std::abort();
    }
    return 0;
}
