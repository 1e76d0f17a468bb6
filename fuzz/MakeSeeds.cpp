// Writes the seed corpora of the fuzz targets into a directory, one folder
// per target: game/ (the sample games and every host file damaged in every
// way) and settings/, journal/, backup-list/ and edits/ (files as the
// program writes them and a few damaged ones), one input per file.

#include "harness/ParserTargets.h"
#include "harness/Seeds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool writeSeed(const QString& dir, const QString& name, const QByteArray& input)
{
    QFile f(QDir(dir).filePath(name));
    if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(f.fileName()), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvanel-fuzz-seeds DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QString error;
    const std::vector<orvanel::fuzz::Seed> seeds = orvanel::fuzz::seedInputs(&error);
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds: %s\n", qPrintable(error));
        return 1;
    }
    size_t count = 0;
    for (const orvanel::fuzz::Seed& seed : seeds) {
        if (!writeSeed(dir.filePath(QStringLiteral("game")), seed.name, orvanel::fuzz::encodeGameInput(seed.game) + seed.script))
            return 1;
        ++count;
    }
    for (orvanel::fuzz::Parser parser : orvanel::fuzz::AllParsers) {
        const std::vector<orvanel::fuzz::ParserSeed> parserSeeds = orvanel::fuzz::parserSeeds(parser, &error);
        if (parserSeeds.empty()) {
            std::fprintf(stderr, "no %s seeds: %s\n", qPrintable(orvanel::fuzz::parserName(parser)), qPrintable(error));
            return 1;
        }
        for (const orvanel::fuzz::ParserSeed& seed : parserSeeds) {
            if (!writeSeed(dir.filePath(orvanel::fuzz::parserName(parser)), seed.name, seed.input))
                return 1;
            ++count;
        }
    }
    std::printf("%zu seeds in %s\n", count, qPrintable(dir.path()));
    return 0;
}
