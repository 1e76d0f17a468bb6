#pragma once
// What every Orvanel program answers on its command line before it does
// anything else: --help and --version. The editor answers them without a
// display, so they work over a remote shell and in a package check.

#include <QString>

namespace orvanel {

// A program's answers: its name as typed ("orvanel") and its --help text.
struct ProgramUsage {
    const char* name;
    const char* help;
};

// Looks through the arguments for --help (-h) and --version. Prints the help
// text, or "NAME VERSION" with the project's version (the one the about
// window, the package and the manual pages carry), to standard output and
// returns the exit code (0, or 1 when standard output cannot be written)
// when one is there; returns -1 when neither is, and the program goes on.
int answerHelpOrVersion(int argc, char* argv[], const ProgramUsage& usage);

// Why a window program cannot start here, or -1 when it can: with no
// display named in the environment (DISPLAY, WAYLAND_DISPLAY) and no
// platform chosen (QT_QPA_PLATFORM, -platform), the toolkit would stop with a
// message that blames the installation. Prints one line saying what to do
// and returns the exit code for it, 1.
int refuseWithoutDisplay(int argc, char* argv[], const ProgramUsage& usage);

// For an argument the program does not take: one line on standard error
// naming it and pointing at --help. Returns the exit code for it, 2.
int refuseArgument(const ProgramUsage& usage, const QString& argument);

} // namespace orvanel
