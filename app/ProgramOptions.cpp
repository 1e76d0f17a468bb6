/*
 * Handles the options a program answers before its toolkit starts: help or version text written to
 * standard output with the write checked, a refusal when neither a display nor a platform is
 * named, and a refusal for an unknown argument. Each returns an exit code, or -1 when the program
 * goes on.
 */
#include "ProgramOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef ORVANEL_VERSION
#error "the build gives the project's version (ORVANEL_VERSION)"
#endif

namespace orvanel {
namespace {

int finishOutput(const ProgramUsage& usage)
{
    // A flush can succeed after an earlier write failed, so the error flag is checked too; writing
    // to a full disk yields exit code 1.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: cannot write to standard output\n", usage.name);
    return 1;
}

} // namespace

int answerHelpOrVersion(int argc, char* argv[], const ProgramUsage& usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;   // what follows is an operand, not an option
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage.help, stdout);
            return finishOutput(usage);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", usage.name, ORVANEL_VERSION);
            return finishOutput(usage);
        }
    }
    return -1;
}

int refuseWithoutDisplay(int argc, char* argv[], const ProgramUsage& usage)
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // An empty variable counts as unset, so DISPLAY="" alone still refuses.
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"))
        return -1;
    // The toolkit's own -platform option names a platform as well, so it lets the program start.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return -1;
    std::fprintf(stderr, "%s: no display to show the editor on (DISPLAY is not set); start it from a graphical desktop\n",
                 usage.name);
    return 1;
}

int refuseArgument(const ProgramUsage& usage, const QString& argument)
{
    std::fprintf(stderr, "%s: unknown argument '%s' (try '%s --help')\n", usage.name,
                 argument.toLocal8Bit().constData(), usage.name);
    return 2;
}

} // namespace orvanel
