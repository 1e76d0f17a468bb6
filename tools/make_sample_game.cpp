// Writes the synthetic sample game into a directory.
#include "data/SampleGame.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    QStringList rest = args.mid(1);
    // --large: the game of 999 ship slots and 1,000 markers some hosts keep.
    const bool large = rest.removeAll(QStringLiteral("--large")) > 0;
    bool seedOk = true;
    const quint32 seed = rest.size() > 1 ? rest.at(1).toUInt(&seedOk) : 1;
    if (rest.isEmpty() || rest.size() > 2 || !seedOk) {
        err << "usage: orvanel-sample-game [--large] DIRECTORY [SEED]\n";
        return 2;
    }
    QString error;
    if (!orvanel::writeSampleGame(rest.at(0), seed, &error,
                                  large ? orvanel::SampleGameSize::Large : orvanel::SampleGameSize::Standard)) {
        err << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Sample game written to " << rest.at(0) << "\n";
    return 0;
}
