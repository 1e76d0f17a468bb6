// Writes the synthetic sample game into a directory.
#include "data/SampleGame.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: orvanel-sample-game DIRECTORY [SEED]\n";
        return 2;
    }
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 1;
    QString error;
    if (!orvanel::writeSampleGame(args.at(1), seed, &error)) {
        err << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Sample game written to " << args.at(1) << "\n";
    return 0;
}
