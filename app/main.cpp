#include "ProgramOptions.h"
#include "startup/Startup.h"

#include <QApplication>

namespace {

constexpr orvanel::ProgramUsage Usage = {
    "orvanel",
    "Usage: orvanel [OPTION]\n"
    "Edit the host files of a Kestrane game between turns: planets, starbases,\n"
    "ships, minefields, ion storms and markers. The editor asks for the game\n"
    "directory; every Update writes its record straight into the game's files.\n"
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
    // The toolkit has taken its own options; the editor takes no others.
    if (app.arguments().size() > 1)
        return orvanel::refuseArgument(Usage, app.arguments().at(1));
    orvanel::startProgram();
    return app.exec();
}
