// The fuzz targets of the settings file, the journal, a backup's list and
// the command line's edits without the fuzzer: every seed of each runs
// clean, and every input the fuzzer found a fault with is replayed as a
// named case.

#include "harness/ParserTargets.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel::fuzz;

Q_DECLARE_METATYPE(orvanel::fuzz::Parser)

class ParserTargetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        confineTo(scratch_.path());
    }

    void seedsRunClean_data()
    {
        QTest::addColumn<Parser>("parser");
        QTest::addColumn<QByteArray>("input");
        for (Parser parser : AllParsers) {
            QString error;
            const std::vector<ParserSeed> seeds = parserSeeds(parser, &error);
            QVERIFY2(!seeds.empty(), qPrintable(error));
            for (const ParserSeed& seed : seeds)
                QTest::newRow(qPrintable(parserName(parser) + QLatin1Char('/') + seed.name)) << parser << seed.input;
        }
    }
    void seedsRunClean()
    {
        QFETCH(Parser, parser);
        QFETCH(QByteArray, input);
        const QStringList problems = runParserInput(parser, input, scratch_.path());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

private:
    QTemporaryDir scratch_;
};

QTEST_GUILESS_MAIN(ParserTargetsTest)
#include "test_parser_targets.moc"
