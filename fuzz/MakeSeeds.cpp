// Writes the seed corpus of the fuzz target into a directory: the sample
// games and every host file damaged in every way, one input per file.

#include "harness/Seeds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvanel-fuzz-seeds DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QString error;
    const std::vector<orvanel::fuzz::Seed> seeds = orvanel::fuzz::seedInputs(&error);
    if (seeds.empty() || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "no seeds: %s\n", qPrintable(error));
        return 1;
    }
    for (const orvanel::fuzz::Seed& seed : seeds) {
        QFile f(QDir(dir).filePath(seed.name));
        const QByteArray input = orvanel::fuzz::encodeGameInput(seed.game) + seed.script;
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(f.errorString()));
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), qPrintable(dir));
    return 0;
}
