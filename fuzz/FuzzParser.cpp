// A fuzz target of one of the files the program parses beside the host
// files (see harness/ParserTargets.h); which one is set when it is built
// (ORVANEL_FUZZ_PARSER). A crash, a sanitizer report or a change the run
// made outside what it may change ends the run.

#include "data/SysCalls.h"
#include "harness/ParserTargets.h"
#include "harness/Seeds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* scratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(orvanel::fuzz::quietFuzzMessages);
    new QCoreApplication(*argc, *argv);  // lives as long as the process
    // A scratch folder of its own, in memory where the system has it.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                             : QDir::tempPath();
    scratch = new QTemporaryDir(base + QStringLiteral("/orvanel-fuzz-XXXXXX"));
    if (!scratch->isValid()) {
        std::fprintf(stderr, "no scratch folder: %s\n", qPrintable(scratch->errorString()));
        std::abort();
    }
    orvanel::fuzz::confineTo(scratch->path());
    orvanel::sys::skipSyncs(true);
    // The folder is in memory: it goes when the run ends (a crash leaves it).
    std::atexit([] { delete scratch; scratch = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvanel::fuzz;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList problems = runParserInput(Parser::ORVANEL_FUZZ_PARSER, input, scratch->path());
    if (!problems.isEmpty()) {
        for (const QString& p : problems)
            std::fprintf(stderr, "harness: %s\n", qPrintable(p));
        std::abort();
    }
    return 0;
}
