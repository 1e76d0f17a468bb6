// The fuzz harness without the fuzzer: how an input becomes a game
// directory, every seed of the corpus run through the harness, and the
// inputs the fuzzer found faults with, each replayed as a named case.

#include "harness/FuzzHarness.h"
#include "harness/GameInput.h"
#include "harness/Seeds.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace orvanel;
using namespace orvanel::fuzz;

namespace {

QByteArray word(quint32 w)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<char>((w >> (8 * k)) & 0xFF);
    return b;
}

// A header of sixteen words, the given ones first, the rest missing.
QByteArray header(std::initializer_list<quint32> words)
{
    QByteArray out;
    for (quint32 w : words)
        out += word(w);
    while (out.size() < 4 * HostFileCount)
        out += word(MissingWord);
    return out;
}


} // namespace

class FuzzHarnessTest : public QObject {
    Q_OBJECT

private slots:
    // The fuzzer mutates the length words as freely as the bytes: every
    // input, however cut or mangled, is read as some directory.
    void inputsBecomeDirectories_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<int>>("kinds");   // 0 missing, 1 file, 2 directory
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("empty input") << QByteArray() << QList<int>{} << QList<int>{};
        QTest::newRow("half a header") << word(3).left(2) << QList<int>{} << QList<int>{};
        QTest::newRow("one word, no bytes") << word(3) << QList<int>{1} << QList<int>{0};
        QTest::newRow("length beyond the input is cut")
            << header({5, 100, DirectoryWord}) + "abcdefg" << QList<int>{1, 1, 2} << QList<int>{5, 2, 0};
        QTest::newRow("huge length is cut") << header({0xFFFFFFF0u}) + "xyz" << QList<int>{1} << QList<int>{3};
        QTest::newRow("missing between files")
            << header({1, MissingWord, 2}) + "abc" << QList<int>{1, 0, 1} << QList<int>{1, 0, 2};
    }
    void inputsBecomeDirectories()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, lengths);
        const GameInput game = parseGameInput(input);
        for (int i = 0; i < HostFileCount; ++i) {
            const GameEntry& e = game[static_cast<size_t>(i)];
            const int kind = i < kinds.size() ? kinds[i] : 0;
            QCOMPARE(static_cast<int>(e.kind), kind);
            QCOMPARE(e.bytes.size(), i < lengths.size() ? lengths[i] : 0);
        }
    }

    // A directory written from an input reads back as that input, and a
    // second input replaces the first whole, lower-case leftovers included.
    void directoryRoundTrip()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/game");
        QVERIFY(QDir().mkpath(dir));
        QFile stray(dir + QStringLiteral("/ship.hst"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();

        const GameInput game =
            damaged(damaged(sampleGame(), HostFile::Ship, Damage::Missing), HostFile::Ufo, Damage::Directory);
        QString error;
        QVERIFY2(writeGameDirectory(game, dir, &error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/ship.hst")));
        QVERIFY(QFileInfo(dir + QStringLiteral("/UFO.HST")).isDir());
        const GameInput back = readGameDirectory(dir, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(encodeGameInput(back), encodeGameInput(game));
        QCOMPARE(encodeGameInput(parseGameInput(encodeGameInput(game))), encodeGameInput(game));

        QVERIFY2(writeGameDirectory(sampleGame(), dir, &error), qPrintable(error));
        QCOMPARE(encodeGameInput(readGameDirectory(dir, &error)), encodeGameInput(sampleGame()));

        // Told what the folder holds, a write changes only what differs:
        // a file, a directory and a missing file each replaced by another kind.
        QVERIFY2(writeGameDirectory(game, dir, &error, &sampleGame()), qPrintable(error));
        QCOMPARE(encodeGameInput(readGameDirectory(dir, &error)), encodeGameInput(game));
        QVERIFY2(writeGameDirectory(sampleGame(), dir, &error, &game), qPrintable(error));
        QCOMPARE(encodeGameInput(readGameDirectory(dir, &error)), encodeGameInput(sampleGame()));
    }

    // A comparison with the folder names every host file that differs in
    // kind, length or a single byte, and no other.
    void differingFilesFound()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/game");
        GameInput game = sampleGame();
        QString error;
        QVERIFY2(writeGameDirectory(game, dir, &error), qPrintable(error));
        QVERIFY(differingFiles(game, dir).isEmpty());

        const auto index = [](HostFile f) {
            return static_cast<int>(std::find(std::begin(AllHostFiles), std::end(AllHostFiles), f) - std::begin(AllHostFiles));
        };
        GameInput expected = game;
        expected[static_cast<size_t>(index(HostFile::Ship))].bytes[5] ^= 1;
        expected[static_cast<size_t>(index(HostFile::Ufo))].bytes.chop(1);
        expected[static_cast<size_t>(index(HostFile::Grey))] = GameEntry{GameEntry::Kind::Missing, {}};
        QList<int> changed = {index(HostFile::Ship), index(HostFile::Ufo), index(HostFile::Grey)};
        std::sort(changed.begin(), changed.end());
        QCOMPARE(differingFiles(expected, dir), changed);
    }

    // The whole sample game goes through every list and display; a game
    // with a required file missing still runs through, with messages, and
    // nothing on disk changes either way. The write seeds press Update,
    // undo and restore, on a sound and on a failing disk.
    void seedsRunClean()
    {
        QString error;
        const std::vector<Seed> seeds = seedInputs(&error);
        QVERIFY2(!seeds.empty(), qPrintable(error));
        QTemporaryDir tmp;
        // The picked walks share one folder and what it holds, as in the
        // fuzzer, where each input rewrites only the files it changes.
        std::optional<GameInput> onDisk;
        const QString pickedDir = tmp.path() + QStringLiteral("/picked");
        for (const Seed& seed : seeds) {
            const RunReport r = runOverInput(seed.game, tmp.path() + QStringLiteral("/game"), seed.script);
            QVERIFY2(r.problems.isEmpty(), qPrintable(seed.name + QStringLiteral(": ") + r.problems.join(QStringLiteral("; "))));
            if (seed.name == QLatin1String("sample-1")) {
                QVERIFY(r.loaded);
                QCOMPARE(r.listFills, 13 * 5 + 2);
                QVERIFY(r.detailShows > 13 * 5);
                QVERIFY(r.infoLines > 0);
            }
            if (!seed.script.isEmpty())
                QCOMPARE(r.writes, static_cast<int>(seed.script.size() / 4));

            // As the fuzzer runs it: the script found after the game, and
            // the part of the walk the input picks.
            const QByteArray input = encodeGameInput(seed.game) + seed.script;
            const auto* data = reinterpret_cast<const uint8_t*>(input.constData());
            const auto size = static_cast<size_t>(input.size());
            QCOMPARE(writeScriptOf(parseGameInput(data, size), data, size), seed.script);
            const Walk walk = pickedWalk(data, size);
            QVERIFY(!walk.whole);
            const RunReport picked = runOverInput(seed.game, pickedDir, seed.script, walk, &onDisk);
            QVERIFY2(picked.problems.isEmpty(), qPrintable(seed.name + QStringLiteral(" (picked walk): ") + picked.problems.join(QStringLiteral("; "))));
            QVERIFY(onDisk.has_value());
            QCOMPARE(encodeGameInput(readGameDirectory(pickedDir, &error)), encodeGameInput(*onDisk));
            QVERIFY(picked.listFills == 1 && picked.listFills < r.listFills);
            QCOMPARE(picked.loaded, r.loaded);
            QCOMPARE(picked.writes, r.writes);
            if (seed.name == QLatin1String("sample-1-writes"))
                QCOMPARE(r.written, r.writes);
            if (seed.name == QLatin1String("sample-1-failing-writes"))
                QVERIFY(r.written < r.writes);
            if (seed.name == QLatin1String("ship-hst-missing")) {
                QVERIFY(!r.loaded);
                QVERIFY(r.loadError.contains(QLatin1String("SHIP.HST")));
                QVERIFY(r.messages > 0);
            }
        }
    }
};

QTEST_MAIN(FuzzHarnessTest)
#include "test_fuzz_harness.moc"
