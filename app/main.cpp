#include "ProgramOptions.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr orvanel::ProgramUsage Usage = {
    "orvanel",
    "Usage: orvanel [OPTION] [GAME-DIRECTORY]\n"
    "Edit the host files of a Kestrane game between turns: planets, starbases,\n"
    "ships, minefields, ion storms and markers. The game in GAME-DIRECTORY is\n"
    "loaded at once; without one, or when it holds no game, the editor asks for\n"
    "the game directory. Every Update writes its record straight into the\n"
    "game's files.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The toolkit's own options, such as -platform NAME, are taken as well.\n"
    "See orvanel(1) for more.\n",
};

} // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts, so no display is needed for them.
    if (const int answered = orvanel::answerHelpOrVersion(argc, argv, Usage); answered >= 0)
        return answered;
    if (const int refused = orvanel::refuseWithoutDisplay(argc, argv, Usage); refused >= 0)
        return refused;
    QApplication app(argc, argv);
    // The toolkit has taken its own options; the editor takes no others, and
    // one operand: the game directory ("--" ends the options).
    QStringList operands = app.arguments().mid(1);
    const bool endOfOptions = !operands.isEmpty() && operands.first() == QLatin1String("--");
    if (endOfOptions)
        operands.removeFirst();
    if (!operands.isEmpty() && !endOfOptions && operands.first().startsWith(QLatin1Char('-')))
        return orvanel::refuseArgument(Usage, operands.first());
    if (operands.size() > 1)
        return orvanel::refuseArgument(Usage, operands.at(1));
    QString gameDir;
    if (!operands.isEmpty() && !operands.first().isEmpty()) {
        // A host file opened with the editor (the desktop's %f) stands for
        // the game folder that holds it.
        const QFileInfo named(QDir::current().absoluteFilePath(operands.first()));
        gameDir = QDir::cleanPath(named.isFile() ? named.absolutePath() : named.absoluteFilePath());
    }
    orvanel::startProgram(gameDir);
    return app.exec();
}
