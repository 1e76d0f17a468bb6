// The settings file: its layout on disk, what reads back, where it lives.
#include "startup/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace orvanel;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY records a failed open and returns from this helper only; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Each test points the settings functions at orvanel.ini in its own temporary directory.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Clearing the path drops the override set in init.
    void cleanup() { setSettingsFilePath(QString()); }
    void writtenInTheIniLayout();
    void recentGamesNewestFirstWithoutRepeats();
    void pathsReadBackWhole_data();
    void pathsReadBackWhole();
    void readsNoneWhenNothingIsRemembered_data();
    void readsNoneWhenNothingIsRemembered();
    void keepsTheRestOfTheFile();
    void locationBesideTheProgramOrInTheConfigDir();
    void readOnlyProgramDirUsesTheConfigDir();
    void installedProgramUsesTheConfigDir();
    void chooserFirstDirectory_data();
    void chooserFirstDirectory();
    void encodingRemembered();
    void strangeSettingsFilesAreNotRead();

private:
    std::unique_ptr<QTemporaryDir> temp_;
    // Handed to setSettingsFilePath in init, so every read and write in a test goes to this file.
    QString ini_;
};

void TestSettingsFile::init()
{
    temp_ = std::make_unique<QTemporaryDir>();
    ini_ = temp_->filePath(QStringLiteral("orvanel.ini"));
    setSettingsFilePath(ini_);
}

void TestSettingsFile::writtenInTheIniLayout()
{
    QVERIFY(writeGamePath(QStringLiteral("/games/my game")));
    // One section and one key, with LF line ends, no blank line and no spaces around '='.
    QCOMPARE(fileBytes(ini_), QByteArray("[ORVANEL]\nGamePath=/games/my game\n"));
    // Writing again replaces the value, not adds a second key.
    QVERIFY(writeGamePath(QStringLiteral("/")));
    QCOMPARE(fileBytes(ini_), QByteArray("[ORVANEL]\nGamePath=/\n"));
}

void TestSettingsFile::pathsReadBackWhole_data()
{
    QTest::addColumn<QString>("path");
    // Each path holds characters an ini layout could cut, quote or re-encode, and each must read
    // back unchanged.
    QTest::newRow("root") << "/";
    QTest::newRow("blanks and an equals sign") << "/home/host/my games/a=b";
    QTest::newRow("quotes and semicolons") << "/g/\"x\";y";
    QTest::newRow("non-Latin characters") << QStringLiteral("/home/h\u00f6st/\u6e38\u620f");
    // 201 characters: the slash and 200 'd'.
    QTest::newRow("longer than 127 characters") << "/" + QString(200, QLatin1Char('d'));
}

void TestSettingsFile::pathsReadBackWhole()
{
    QFETCH(QString, path);
    QVERIFY(writeGamePath(path));
    QCOMPARE(readGamePath(), path);
}

void TestSettingsFile::readsNoneWhenNothingIsRemembered_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("other section") << QByteArray("[OTHER]\nGamePath=/x\n");
    QTest::newRow("no key") << QByteArray("[ORVANEL]\nOther=/x\n");
    QTest::newRow("empty value") << QByteArray("[ORVANEL]\nGamePath=\n");
    // 128 blanks still count as empty, so trailing blanks are dropped before the value is judged.
    QTest::newRow("blank-padded empty value") << QByteArray("[ORVANEL]\nGamePath=" + QByteArray(128, ' ') + "\n");
}

void TestSettingsFile::readsNoneWhenNothingIsRemembered()
{
    QFETCH(QByteArray, content);
    if (!content.isEmpty())
        writeFile(ini_, content);
    // Nothing remembered reads as "NONE", not as an empty string.
    QCOMPARE(readGamePath(), QStringLiteral("NONE"));
}

void TestSettingsFile::keepsTheRestOfTheFile()
{
    // A file written elsewhere: CR LF lines, another section, the value padded
    // to 128 characters, names in other case.
    const QByteArray padded = "/old/dir" + QByteArray(120, ' ');
    // The value is 8 characters of path and 120 blanks, 128 in all, and reads back as "/old/dir".
    // Section and key are found in any case, here [orvanel] and gamepath.
    writeFile(ini_, "[Other]\r\nKey=1\r\n\r\n[orvanel]\r\ngamepath=" + padded + "\r\nMore=2\r\n");
    QCOMPARE(readGamePath(), QStringLiteral("/old/dir"));
    QVERIFY(writeGamePath(QStringLiteral("/new/dir")));
    // The rewrite keeps the other section, the other key and the section's own case. It writes LF
    // line ends and the key as GamePath.
    QCOMPARE(fileBytes(ini_), QByteArray("[Other]\nKey=1\n\n[orvanel]\nGamePath=/new/dir\nMore=2\n"));
    QCOMPARE(readGamePath(), QStringLiteral("/new/dir"));
}

void TestSettingsFile::locationBesideTheProgramOrInTheConfigDir()
{
    const QString programDir = temp_->filePath(QStringLiteral("bin"));
    const QString configDir = temp_->filePath(QStringLiteral("config/orvanel"));
    QVERIFY(QDir().mkpath(programDir));
    // A program directory that exists and can be written gets the file beside the program, with
    // one slash between.
    QCOMPARE(settingsFileLocation(programDir + QLatin1Char('/'), configDir),
             programDir + QStringLiteral("/orvanel.ini"));
    // A program directory the user cannot write to: the user's config directory,
    // created when the file is first written.
    const QString gone = temp_->filePath(QStringLiteral("no such dir"));
    // A program directory that does not exist falls back to the config directory.
    const QString fallback = settingsFileLocation(gone + QLatin1Char('/'), configDir);
    QCOMPARE(fallback, configDir + QStringLiteral("/orvanel.ini"));
    setSettingsFilePath(fallback);
    QVERIFY(writeGamePath(QStringLiteral("/g")));
    QCOMPARE(readGamePath(), QStringLiteral("/g"));
}

void TestSettingsFile::readOnlyProgramDirUsesTheConfigDir()
{
    const QString programDir = temp_->filePath(QStringLiteral("bin"));
    const QString configDir = temp_->filePath(QStringLiteral("config/orvanel"));
    QVERIFY(QDir().mkpath(programDir));
    // Leaves the owner only read and enter rights, with no write.
    QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(programDir).isWritable())
        QSKIP("running with rights that write into any directory");
    // The program directory is given here without a trailing slash, and the config directory is
    // still chosen.
    QCOMPARE(settingsFileLocation(programDir, configDir), configDir + QStringLiteral("/orvanel.ini"));
}

void TestSettingsFile::installedProgramUsesTheConfigDir()
{
    // An installed program never writes beside itself, even where root could.
    const QString configDir = temp_->filePath(QStringLiteral("config/orvanel"));
    // Both system bin directories give the config path, whatever their rights.
    QCOMPARE(settingsFileLocation(QStringLiteral("/usr/bin/"), configDir), configDir + QStringLiteral("/orvanel.ini"));
    QCOMPARE(settingsFileLocation(QStringLiteral("/usr/local/bin/"), configDir), configDir + QStringLiteral("/orvanel.ini"));
}

void TestSettingsFile::chooserFirstDirectory_data()
{
    // "game" and "bin" stand for directories in the temporary directory,
    // "home" for the home directory given; other paths are taken as they are.
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("opens");
    // Columns: the remembered value, the program directory, and the directory the chooser should
    // open first.
    QTest::newRow("remembered, portable") << "game" << "bin" << "game";
    QTest::newRow("remembered, installed") << "game" << "/usr/bin/" << "game";
    QTest::newRow("nothing remembered, portable") << "NONE" << "bin" << "bin";
    QTest::newRow("nothing remembered, installed") << "NONE" << "/usr/bin/" << "home";
    QTest::newRow("nothing remembered, under /opt") << "NONE" << "/opt/orvanel/bin/" << "home";
    // A remembered directory that is gone is passed over: the installed program opens home, the
    // portable one its own directory.
    QTest::newRow("remembered directory gone, installed") << "/no/such/orvanel/game" << "/usr/bin/" << "home";
    QTest::newRow("remembered directory gone, portable") << "/no/such/orvanel/game" << "bin" << "bin";
    QTest::newRow("a file, not a directory, installed") << "/etc/hostname" << "/usr/local/bin/" << "home";
    QTest::newRow("program directory gone") << "NONE" << "/no/such/orvanel/bin/" << "home";
}

void TestSettingsFile::chooserFirstDirectory()
{
    QFETCH(QString, remembered);
    QFETCH(QString, programDir);
    QFETCH(QString, opens);
    const QString home = temp_->filePath(QStringLiteral("home"));
    // Turns a row's names into paths. "game" and "bin" become existing temporary directories
    // ending in '/'. "home" becomes a temporary path that is never created. Anything else stays as
    // given.
    const auto real = [&](const QString& name) {
        if (name == QLatin1String("home"))
            return home;
        if (name == QLatin1String("game") || name == QLatin1String("bin")) {
            const QString dir = temp_->filePath(name) + QLatin1Char('/');
            QDir().mkpath(dir);
            return dir;
        }
        return name;
    };
    // For example, "remembered, portable" passes temp/game/ and temp/bin/ and expects temp/game/.
    QCOMPARE(orvanel::chooserFirstDirectory(real(remembered), real(programDir), home), real(opens));
}

void TestSettingsFile::encodingRemembered()
{
    // No file, or an older file without the key: Latin-1.
    QCOMPARE(readTextEncoding(), TextEncoding::Latin1);
    writeFile(ini_, "[ORVANEL]\nGamePath=/games/g\n");
    QCOMPARE(readTextEncoding(), TextEncoding::Latin1);

    QVERIFY(writeTextEncoding(TextEncoding::CodePage437));
    // The new key goes after the existing GamePath, in the same section.
    QCOMPARE(fileBytes(ini_), QByteArray("[ORVANEL]\nGamePath=/games/g\nEncoding=CP437\n"));
    QCOMPARE(readTextEncoding(), TextEncoding::CodePage437);
    QCOMPARE(readGamePath(), QStringLiteral("/games/g"));
    QVERIFY(writeTextEncoding(TextEncoding::Latin1));
    // Writing again replaces the value in place.
    QCOMPARE(fileBytes(ini_), QByteArray("[ORVANEL]\nGamePath=/games/g\nEncoding=Latin1\n"));
    QCOMPARE(readTextEncoding(), TextEncoding::Latin1);

    // A value written by hand in other letters still counts; anything else is Latin-1.
    writeFile(ini_, "[ORVANEL]\nEncoding=cp437 \n");
    QCOMPARE(readTextEncoding(), TextEncoding::CodePage437);
    writeFile(ini_, "[ORVANEL]\nEncoding=EBCDIC\n");
    QCOMPARE(readTextEncoding(), TextEncoding::Latin1);
}


// A FIFO or a file larger than any settings file in its place is not read
// (and does not block): nothing is remembered, and it is not overwritten.
void TestSettingsFile::strangeSettingsFilesAreNotRead()
{
    // Puts a named pipe where the file should be; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(ini_).constData(), 0600), 0);
    QCOMPARE(readGamePath(), QStringLiteral("NONE"));
    QString error;
    // The write is refused with an error text naming the problem.
    QVERIFY(!writeGamePath(QStringLiteral("/games/g1"), &error));
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
    // Removed so the large-file case starts with no file.
    QVERIFY(QFile::remove(ini_));

    // Valid content followed by 2 MiB of semicolons. The read ignores the whole file, valid start
    // included.
    const QByteArray large = "[ORVANEL]\nGamePath=/games/g1\n" + QByteArray(2 * 1024 * 1024, ';');
    writeFile(ini_, large);
    QCOMPARE(readGamePath(), QStringLiteral("NONE"));
    QVERIFY(!writeGamePath(QStringLiteral("/games/g2"), &error));
    QVERIFY2(error.contains(QStringLiteral("larger than")), qPrintable(error));
    // The refused write leaves the file byte for byte as it was.
    QCOMPARE(fileBytes(ini_), large);
}

// Five games at most, the one loaded last first, each once; the list keeps
// the other keys and lines of the file.
void TestSettingsFile::recentGamesNewestFirstWithoutRepeats()
{
    QFile file(ini_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Recent2 is empty and Recent3 repeats Recent1. The read skips empties and keeps the first of
    // each repeat, giving /g/b, /g/a.
    file.write("[ORVANEL]\nEncoding=CP437\nRecent1=/g/b\nRecent2=\nRecent3=/g/b\nRecent4=/g/a\n");
    file.close();
    QCOMPARE(readRecentGames(), (QStringList{"/g/b", "/g/a"}));
    // Traced: a gives a,b; c gives c,a,b; d, e and f push the list to f,e,d,c,a, with b dropped as
    // sixth; d again moves to the front, giving d,f,e,c,a.
    for (const char* game : {"/g/a", "/g/c", "/g/d", "/g/e", "/g/f", "/g/d"})
        QVERIFY(rememberGame(QString::fromLatin1(game)));
    QCOMPARE(readRecentGames(), (QStringList{"/g/d", "/g/f", "/g/e", "/g/c", "/g/a"}));
    // Remembering a game also sets GamePath to it.
    QCOMPARE(readGamePath(), QStringLiteral("/g/d"));
    // The Encoding line survives every rewrite of the list.
    QCOMPARE(readTextEncoding(), TextEncoding::CodePage437);
}

// Builds main on a QCoreApplication; this file makes no widget.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
