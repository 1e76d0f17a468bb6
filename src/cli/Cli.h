#pragma once
// The command line of orvanel-cli: export, diff, apply and check, each
// taking a game directory. The commands read their arguments, call the
// game code and give back what to print and the exit status:
// 0 success (diff and check: nothing found), 1 differences or findings,
// 2 trouble (a bad argument, a file that cannot be read, a refused edit).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvanel {

struct CliOutcome {
    int exitCode = 0;
    QByteArray out;  // for standard output
    QByteArray err;  // for standard error
};

// The --help text of the program (command empty) or of one command; null
// for a command that does not exist.
const char* cliHelp(const QString& command);

// Runs one command line (without the program's name). `readInput` gives
// standard input, for an edits file given as "-": at most the bytes it is
// asked for.
CliOutcome runCli(const QStringList& arguments, const std::function<QByteArray(qint64)>& readInput);

} // namespace orvanel
