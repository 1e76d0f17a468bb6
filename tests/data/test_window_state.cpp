// The remembered places of the windows: a file that is only ever a hint, read
// by a parser that takes nothing on trust, and places put back on screen.

#include "data/WindowState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace orvanel;

// Lets WindowState travel in QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(orvanel::WindowState)

namespace {

// Every field is set away from its default, with a negative x as for a screen to the left, so a
// round trip that drops or clamps any field fails the comparison.
WindowState full()
{
    WindowState s;
    s.main = QRect(-1200, 40, 1000, 700);
    s.mainMaximized = true;
    s.mainTab = 3;
    s.mainRace = 12;
    s.map = QSize(800, 640);
    return s;
}

// lstat reports on a link itself rather than on its target; the mask keeps the permission and
// special bits, and -1 means the path could not be examined.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

} // namespace

class TestWindowState : public QObject {
    Q_OBJECT
private slots:
    void parsesWhatItWrote();
    void hostileText_data();
    void hostileText();
    void fileIsPrivateAndNeverTrusted();
    void placedOnScreen_data();
    void placedOnScreen();
};

void TestWindowState::parsesWhatItWrote()
{
    // Formatting and parsing must agree both for a full state and for the default one.
    QCOMPARE(parseWindowState(formatWindowState(full())), full());
    QCOMPARE(parseWindowState(formatWindowState(WindowState{})), WindowState{});
}

void TestWindowState::hostileText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<WindowState>("expected");

    WindowState mainOnly;
    mainOnly.main = QRect(10, 20, 300, 200);
    WindowState raceOnly;
    raceOnly.mainRace = 4;

    QTest::newRow("empty") << QByteArray() << WindowState{};
    // Arbitrary bytes with stray equals signs parse to nothing.
    QTest::newRow("binary") << QByteArray("\0\xff\x01=\n=\x80", 7) << WindowState{};
    QTest::newRow("no equals") << QByteArray("main 10,20,300,200\nrace 4\n") << WindowState{};
    // Blanks around keys, values and commas, and a CR before the line feed, are ignored.
    QTest::newRow("blanks and CRLF") << QByteArray("  main = 10, 20 ,300,200 \r\n") << mainOnly;
    // Unknown keys and section-like lines are skipped without losing the known ones.
    QTest::newRow("unknown keys skipped") << QByteArray("colour=red\nrace=4\n[ORVANEL]\n") << raceOnly;
    // A rectangle or size with a zero or negative dimension is dropped.
    QTest::newRow("zero size") << QByteArray("main=10,20,0,200\n") << WindowState{};
    QTest::newRow("negative size") << QByteArray("main=10,20,-300,200\nmap=-1,5\n") << WindowState{};
    // main takes exactly four numbers, no fewer and no more.
    QTest::newRow("three numbers") << QByteArray("main=10,20,300\n") << WindowState{};
    QTest::newRow("five numbers") << QByteArray("main=10,20,300,200,1\n") << WindowState{};
    // Values that overflow, or that pass the desktop bound (100001 is already refused), leave the
    // default.
    QTest::newRow("overflowing") << QByteArray("main=99999999999999999999,0,300,200\nmap=2147483647,2147483647\n")
                                 << WindowState{};
    QTest::newRow("beyond any desktop") << QByteArray("main=100001,0,300,200\nmap=100001,5\n") << WindowState{};
    // Only plain decimal numbers are accepted: no words and no 0x prefix.
    QTest::newRow("not numbers") << QByteArray("main=a,b,c,d\ntab=one\nrace=0x4\nmaximized=yes\n") << WindowState{};
    // tab 5 or -1, race 0 or 13 and maximized 2 are all refused; full() shows that tab 3 and race
    // 12 are kept.
    QTest::newRow("out of range") << QByteArray("tab=5\ntab=-1\nrace=0\nrace=13\nmaximized=2\n") << WindowState{};
    // A key given twice keeps its last valid value, and an invalid later one does not erase the
    // earlier.
    QTest::newRow("last of twice") << QByteArray("race=2\nrace=4\n") << raceOnly;
    QTest::newRow("bad after good keeps good") << QByteArray("race=4\nrace=99\n") << raceOnly;
    // At one byte over WindowStateFileLimit the whole text is ignored, its valid first line too.
    QTest::newRow("huge") << QByteArray(WindowStateFileLimit + 1, '\n').replace(0, 7, "race=4\n") << WindowState{};
    // A text of exactly WindowStateFileLimit bytes, 7 for the race line and the rest one run of
    // equals signs, is still read.
    QTest::newRow("many lines") << QByteArray("race=4\n") + QByteArray(WindowStateFileLimit - 7, '=')
                                << raceOnly;
}

void TestWindowState::hostileText()
{
    QFETCH(QByteArray, text);
    QFETCH(WindowState, expected);
    QCOMPARE(parseWindowState(text), expected);
}

void TestWindowState::fileIsPrivateAndNeverTrusted()
{
    // The state path is two folders deep and neither folder exists yet, so the write must create
    // them.
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("state/orvanel"));
    const QString file = folder + QStringLiteral("/windows.txt");

    // Nothing there: nothing remembered. Written under an open umask: for
    // the user alone all the same.
    QCOMPARE(readWindowState(file), WindowState{});
    // With umask 0 the creation modes show through unmasked, so the 0700 and 0600 checks prove
    // that the modes are set explicitly.
    const mode_t saved = ::umask(0);
    QVERIFY(writeWindowState(full(), file));
    // Writing over an existing file must also succeed and must leave no .new file behind.
    QVERIFY(writeWindowState(full(), file));  // and again over the first
    ::umask(saved);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(readWindowState(file), full());
    QVERIFY(!QFile::exists(file + QStringLiteral(".new")));

    // A file too long is not read at all.
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Valid content followed by WindowStateFileLimit more bytes: the size alone makes the read
        // return the default.
        f.write(formatWindowState(full()) + QByteArray(WindowStateFileLimit, '#'));
    }
    QCOMPARE(readWindowState(file), WindowState{});

    // A FIFO is not waited on, a link not followed, a folder not read.
    QFile::remove(file);
    // A FIFO at the file path: the read must return the default at once instead of blocking while
    // it waits for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(readWindowState(file), WindowState{});
    QFile::remove(file);
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere.txt"));
    QVERIFY(writeWindowState(full(), elsewhere));
    // A symbolic link to a valid state file is not followed for reading.
    QVERIFY(QFile::link(elsewhere, file));
    QCOMPARE(readWindowState(file), WindowState{});
    QFile::remove(file);
    // A folder at the file path reads as the default and cannot be written.
    QVERIFY(QDir().mkdir(file));
    QCOMPARE(readWindowState(file), WindowState{});
    QVERIFY(!writeWindowState(full(), file));

    // A state folder that is a link is not written into.
    const QString linked = temp.filePath(QStringLiteral("linked"));
    // Here the state folder is reached through a link, and writing through it must fail.
    QVERIFY(QFile::link(folder, linked));
    QVERIFY(!writeWindowState(full(), linked + QStringLiteral("/windows.txt")));
}

void TestWindowState::placedOnScreen_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");

    const QRect small(0, 0, 1024, 768);
    const QRect right(1024, 0, 1600, 1000);
    // Frame 4 left, right and bottom, 30 on top.
    QTest::newRow("fits: kept") << QRect(100, 100, 800, 600) << QList<QRect>{small} << QRect(100, 100, 800, 600);
    // The framed height, 760 + 34, is over 768, so the height becomes 768 - 34 = 734 and y becomes
    // 30, which puts the frame top at 0.
    QTest::newRow("taller than the screen") << QRect(20, 40, 980, 760) << QList<QRect>{small}
                                            << QRect(20, 30, 980, 734);
    // The frame's right edge would be at 1304; x = 1024 - 4 - 400 = 620 brings it back to 1024.
    QTest::newRow("off the right edge") << QRect(900, 100, 400, 300) << QList<QRect>{small}
                                        << QRect(620, 100, 400, 300);
    QTest::newRow("above the top") << QRect(100, -100, 400, 300) << QList<QRect>{small}
                                   << QRect(100, 30, 400, 300);
    // Touching no screen, the window is centred on the first screen by its own size: (1024 - 400)
    // / 2 = 312 and (768 - 300) / 2 = 234.
    QTest::newRow("on no screen: centred on the first") << QRect(5000, 5000, 400, 300) << QList<QRect>{small, right}
                                                        << QRect(312, 234, 400, 300);
    // Only 24 pixels lie on the first screen, so the window moves to the second, with its frame's
    // left edge at 1024.
    QTest::newRow("mostly on the second screen") << QRect(1000, 100, 400, 300) << QList<QRect>{small, right}
                                                 << QRect(1028, 100, 400, 300);
    // Both edges are pulled in: x = 1024 - 4 - 900 = 120 and y = 768 - 4 - 700 = 64.
    QTest::newRow("a screen gone: back on the one left") << QRect(800, 100, 900, 700) << QList<QRect>{small}
                                                         << QRect(120, 64, 900, 700);
    // On a screen that does not start at 0 the frame is kept inside it: y = 32 + 30 = 62.
    QTest::newRow("panel at the top") << QRect(0, 0, 500, 400) << QList<QRect>{QRect(0, 32, 1024, 736)}
                                      << QRect(4, 62, 500, 400);
    // With no screens there is nothing to fit to, so the rectangle comes back unchanged.
    QTest::newRow("no screens: as wanted") << QRect(5, 6, 7, 8) << QList<QRect>{} << QRect(5, 6, 7, 8);
}

void TestWindowState::placedOnScreen()
{
    QFETCH(QRect, wanted);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    const QMargins frame(4, 30, 4, 4);
    const QRect got = placeWithin(wanted, frame, screens);
    QCOMPARE(got, placed);
    // Besides the exact result, the framed rectangle must lie wholly within one screen.
    if (!screens.isEmpty()) {
        bool onOne = false;
        for (const QRect& s : screens)
            onOne = onOne || s.contains(got.marginsAdded(frame));
        QVERIFY(onOne);
    }
}

QTEST_GUILESS_MAIN(TestWindowState)
#include "test_window_state.moc"
