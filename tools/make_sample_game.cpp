// Writes the synthetic sample game into a directory.
#include "ProgramOptions.h"
#include "sample/SampleGame.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

// The help text: the program name, then the usage lines.
constexpr orvanel::ProgramUsage Usage = {
    "orvanel-sample-game",
    "Usage: orvanel-sample-game [--replace] [--large] DIRECTORY [SEED]\n"
    "Write a synthetic Kestrane game (every host file the editor reads or\n"
    "writes) into DIRECTORY, created when missing, to try the editor on.\n"
    "The same SEED, a whole number (1 unless given), always gives the same game.\n"
    "A directory that is not empty is left alone, unless --replace is given.\n"
    "\n"
    "  --replace      write the game's files over those in DIRECTORY\n"
    "  --large        999 ship slots and 1,000 markers, as some hosts keep\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "See orvanel-sample-game(1) for more.\n",
};

} // namespace

int main(int argc, char* argv[])
{
    // When answerHelpOrVersion returns 0 or more, that value is the exit status and nothing else
    // runs, not even QCoreApplication.
    if (const int answered = orvanel::answerHelpOrVersion(argc, argv, Usage); answered >= 0)
        return answered;
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);

    bool replace = false;
    bool large = false;
    bool operandsOnly = false;
    QStringList operands;
    // After "--" every argument is an operand, so a directory named "--large" can be given as "--
    // --large". A lone "-" is an operand; any other dash argument is refused.
    for (const QString& arg : app.arguments().mid(1)) {
        if (!operandsOnly && arg == QLatin1String("--"))
            operandsOnly = true;
        else if (!operandsOnly && arg == QLatin1String("--replace"))
            replace = true;
        else if (!operandsOnly && arg == QLatin1String("--large"))
            large = true;
        else if (!operandsOnly && arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            return orvanel::refuseArgument(Usage, arg);
        else
            operands << arg;
    }
    // One or two operands are accepted, the directory and an optional seed; usage errors exit with
    // 2.
    if (operands.isEmpty() || operands.size() > 2) {
        err << "Usage: orvanel-sample-game [--replace] [--large] DIRECTORY [SEED] (try 'orvanel-sample-game --help')\n";
        return 2;
    }

    const QString dir = operands.at(0);
    bool seedOk = true;
    // Base-10 toUInt sets seedOk false on signs, non-digits or values above 4294967295, so "-1"
    // and "4294967296" are both refused.
    const quint32 seed = operands.size() > 1 ? operands.at(1).toUInt(&seedOk, 10) : 1;
    if (!seedOk) {
        err << "orvanel-sample-game: SEED must be a whole number from 0 to 4294967295, not '"
            << operands.at(1) << "'\n";
        return 2;
    }
    // A real game in the directory would be overwritten: only an empty or
    // new directory gets a sample game unless the user asks to replace.
    const QDir target(dir);
    // Hidden and system entries count, so a directory holding only dotfiles is not empty; a
    // missing directory passes this check.
    if (!replace && target.exists()
        && !target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        err << "orvanel-sample-game: " << dir
            << " is not empty; nothing was written (--replace writes the sample game over its files)\n";
        return 1;
    }

    QString error;
    // A failed write exits with 1 after printing writeSampleGame's error text.
    if (!orvanel::writeSampleGame(dir, seed, &error,
                                  large ? orvanel::SampleGameSize::Large : orvanel::SampleGameSize::Standard)) {
        err << "orvanel-sample-game: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Sample game written to " << dir << "\n";
    return 0;
}
