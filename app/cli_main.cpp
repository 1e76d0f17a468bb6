#include "ProgramOptions.h"
#include "cli/Cli.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    // --help and --version of the program, or of the command named first.
    const bool command = argc > 1 && argv[1][0] != '-';
    const char* help = orvanel::cliHelp(command ? QString::fromLocal8Bit(argv[1]) : QString());
    if (help) {
        const orvanel::ProgramUsage usage{"orvanel-cli", help};
        const int answered = command ? orvanel::answerHelpOrVersion(argc - 1, argv + 1, usage)
                                     : orvanel::answerHelpOrVersion(argc, argv, usage);
        if (answered >= 0)
            return answered;
    }
    QCoreApplication app(argc, argv);
    // The editor's name, so that an apply is journaled in the history the
    // editor reads and can undo.
    QCoreApplication::setApplicationName(QStringLiteral("orvanel"));
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const orvanel::CliOutcome outcome = orvanel::runCli(arguments, [](qint64 most) {
        // Never more than asked for, however much standard input holds.
        QByteArray bytes;
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return bytes;
        while (bytes.size() < most) {
            const QByteArray more = in.read(most - bytes.size());
            if (more.isEmpty())
                break;
            bytes += more;
        }
        return bytes;
    });
    std::fwrite(outcome.err.constData(), 1, static_cast<size_t>(outcome.err.size()), stderr);
    std::fwrite(outcome.out.constData(), 1, static_cast<size_t>(outcome.out.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("orvanel-cli: cannot write to standard output\n", stderr);
        return 2;
    }
    return outcome.exitCode;
}
