/*
 * Reads and writes a small INI-style settings file line by line, leaving lines it does not touch
 * as they were. Reads go readLines, then settingsLines, then profileString; writes read the whole
 * file, apply setProfileString for each entry and save through QSaveFile. The file's path is the
 * override if one is set, otherwise beside a portable program or in the user's configuration
 * directory. The recent games list and the text encoding are stored as keys in the same section as
 * the game path.
 */
#include "startup/SettingsFile.h"

#include "data/History.h"
#include "data/HostFiles.h"
#include "data/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace orvanel {
namespace {

QString& settingsPathOverride()
{
    // Empty until setSettingsFilePath is called; empty means the computed path is used.
    static QString path;
    return path;
}

bool isSectionLine(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString sectionName(const QString& trimmed)
{
    // Drops the brackets and the blanks inside them: "[ Game ]" is named "Game".
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// The key of a "key=value" line, or an empty string for any other line.
QString keyOf(const QString& line)
{
    // Splits at the first '=': "a=b=c" has key "a" and value "b=c". A line beginning with '=' has
    // an empty key, which callers never match.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

// A settings file holds a few short lines; one larger than this is not ours.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

// The lines of the settings file; false with the reason when it cannot be
// read (missing, not a regular file, too large).
QStringList readLines(const QString& path, bool* ok, QString* why = nullptr)
{
    QByteArray bytes;
    QString reason;
    *ok = readSmallFile(path, kMaxSettingsBytes, &bytes, &reason);
    if (!*ok) {
        if (why)
            *why = reason;
        return {};
    }
    return settingsLines(bytes);
}

} // namespace

QStringList settingsLines(const QByteArray& bytes)
{
    // CRLF and LF files read alike; the empty piece after a final newline is dropped, so
    // "a\r\nb\r\n" gives "a" and "b", and an empty file gives no lines.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ProgramDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    // Whatever the trailing slashes, exactly one is added back.
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/');
}

bool isPortableProgramDir(const QString& programDir)
{
    // A system directory is an installed program's, even when root could
    // write there.
    const QFileInfo program(programDir);
    // The canonical path resolves links, and the added slash keeps "/opt2/" from matching "/opt/".
    const QString canonical = program.canonicalFilePath() + QLatin1Char('/');
    static const QStringList systemDirs = {QStringLiteral("/usr/"), QStringLiteral("/bin/"), QStringLiteral("/sbin/"),
                                           QStringLiteral("/opt/"), QStringLiteral("/snap/")};
    const bool installed = std::any_of(systemDirs.begin(), systemDirs.end(),
                                       [&](const QString& d) { return canonical.startsWith(d); });
    return program.isDir() && program.isWritable() && !installed;
}

QString chooserFirstDirectory(const QString& remembered, const QString& programDir,
                              const QString& homeDir)
{
    // The remembered path is used only when it is not empty, its first four characters differ from
    // SettingsDefault and it is an existing directory.
    if (!remembered.isEmpty() && remembered.left(4) != QLatin1String(SettingsDefault)
        && QFileInfo(remembered).isDir())
        return remembered;
    return isPortableProgramDir(programDir) ? programDir : homeDir;
}

QString settingsFileLocation(const QString& programDir, const QString& configDir)
{
    // Portable use keeps the file beside the program; an installed program's
    // directory is left alone, and the user's configuration directory holds
    // it instead.
    const QString dir = isPortableProgramDir(programDir) ? programDir : configDir;
    return QDir(dir).filePath(QString::fromLatin1(SettingsFileName));
}

QString settingsFilePath()
{
    if (!settingsPathOverride().isEmpty())
        return settingsPathOverride();
    const QString configDir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("orvanel"));
    // Recomputed on each call, so a change in the program directory's writability moves the file.
    return settingsFileLocation(ProgramDir(), configDir);
}

void setSettingsFilePath(const QString& path)
{
    settingsPathOverride() = path;
}

QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& fallback)
{
    bool ok = false;
    const QStringList lines = readLines(path, &ok);
    // An unreadable or missing file reads as the fallback.
    return ok ? profileString(lines, section, key, fallback) : fallback;
}

QString profileString(const QStringList& lines, const QString& section, const QString& key, const QString& fallback)
{
    bool inSection = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            // Section names match without regard to case; a later header of the same name turns
            // matching back on, so the first matching key in any such section wins.
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // An empty key never matches, even when an empty key is asked for.
        if (inSection && keyOf(line).compare(key, Qt::CaseInsensitive) == 0 && !keyOf(line).isEmpty()) {
            // The value is everything after the first '=' with trailing blanks removed; an empty
            // value counts as absent and gives the fallback.
            const QString value = withoutTrailingBlanks(line.mid(line.indexOf(QLatin1Char('=')) + 1));
            return value.isEmpty() ? fallback : value;
        }
    }
    return fallback;
}

bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value, QString* error)
{
    return writeProfileStrings(path, section, {{key, value}}, error);
}

bool writeProfileStrings(const QString& path, const QString& section,
                         const QList<std::pair<QString, QString>>& entries, QString* error)
{
    bool existed = false;
    QString why;
    QStringList lines = readLines(path, &existed, &why);
    // A missing file starts from no lines, but one that exists and cannot be read stops the write,
    // so its other lines are not replaced by the new entries alone.
    if (!existed && QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The settings file %1 cannot be read: %2").arg(path, why);
        return false;
    }
    // Entries are applied in order, so a key given twice ends with the later value.
    for (const auto& [key, value] : entries)
        setProfileString(lines, section, key, value);

    // Folders made for it are the user's alone, whatever the umask, as is
    // the file (it names the game last loaded).
    makePrivatePath(QFileInfo(path).absolutePath());
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The settings file %1 cannot be written: %2")
                         .arg(path, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Lines are joined with LF and end with one; CRs were dropped on reading, so a CRLF file is
    // rewritten with LF.
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("The settings file %1 cannot be written: %2")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}

void setProfileString(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + QLatin1Char('=') + value;
    // Only the first section of the given name is edited, and only the first occurrence of the key
    // in it.
    qsizetype sectionStart = -1;   // the line after the section header
    qsizetype sectionEnd = -1;     // the first line after the section
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (isSectionLine(trimmed)) {
            if (sectionStart >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (sectionStart < 0 && sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i + 1;
            continue;
        }
        if (sectionStart >= 0 && sectionEnd < 0 && keyLine < 0
            && !keyOf(lines.at(i)).isEmpty()
            && keyOf(lines.at(i)).compare(key, Qt::CaseInsensitive) == 0)
            keyLine = i;
    }
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (sectionStart >= 0) {
        // Example: in "[Game]", "Path=x", "", "[Other]", a new key starts at the next header,
        // index 3, steps back over the blank line and goes in at index 2, after "Path=x".
        qsizetype at = sectionEnd < 0 ? lines.size() : sectionEnd;
        // Keep the blank lines that separate the section from the next one.
        while (at > sectionStart && lines.at(at - 1).trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        // A new section goes at the end, after one blank line unless the file is empty or already
        // ends blank.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
}

QString readGamePath()
{
    // SettingsDefault comes back when the key is absent or empty.
    return readProfileString(settingsFilePath(), QString::fromLatin1(SettingsSection),
                             QString::fromLatin1(SettingsKey), QString::fromLatin1(SettingsDefault));
}

bool writeGamePath(const QString& path, QString* error)
{
    return writeProfileString(settingsFilePath(), QString::fromLatin1(SettingsSection),
                              QString::fromLatin1(SettingsKey), path, error);
}

QStringList recentGamesIn(const QStringList& lines)
{
    QStringList games;
    // Reads Recent1 up to Recent with the count, skipping empty entries and repeats while keeping
    // the order.
    for (int i = 1; i <= RecentGameCount; ++i) {
        const QString game = profileString(lines, QString::fromLatin1(SettingsSection), recentGameKey(i), {});
        if (!game.isEmpty() && !games.contains(game))
            games << game;
    }
    return games;
}

QStringList withRecentGame(QStringList games, const QString& path)
{
    // The path moves to the front and the oldest entries fall off: "a", "b", "c" with "b" gives
    // "b", "a", "c".
    games.removeAll(path);
    games.prepend(path);
    while (games.size() > RecentGameCount)
        games.removeLast();
    return games;
}

QString recentGameKey(int i)
{
    return QStringLiteral("Recent%1").arg(i);
}

QStringList readRecentGames()
{
    bool ok = false;
    // An unreadable file gives no lines and so an empty list; the read flag is not needed.
    return recentGamesIn(readLines(settingsFilePath(), &ok));
}

bool rememberGame(const QString& path, QString* error)
{
    const QStringList games = withRecentGame(readRecentGames(), path);
    // The game path and the whole list go out in a single write.
    QList<std::pair<QString, QString>> entries{{QString::fromLatin1(SettingsKey), path}};
    // The list only grows or turns, so no entry is ever left to empty.
    for (int i = 1; i <= games.size(); ++i)
        entries.append({recentGameKey(i), games.at(i - 1)});
    return writeProfileStrings(settingsFilePath(), QString::fromLatin1(SettingsSection), entries, error);
}

QString encodingSetting(TextEncoding encoding)
{
    // Every encoding other than CP437 is stored as Latin1.
    return encoding == TextEncoding::CodePage437 ? QStringLiteral("CP437") : QStringLiteral("Latin1");
}

TextEncoding readTextEncoding()
{
    const QString value = readProfileString(settingsFilePath(), QString::fromLatin1(SettingsSection),
                                            QString::fromLatin1(EncodingKey), QString());
    // Compared trimmed and without regard to case; an absent or unknown value reads as Latin1.
    return value.trimmed().compare(encodingSetting(TextEncoding::CodePage437), Qt::CaseInsensitive) == 0
        ? TextEncoding::CodePage437
        : TextEncoding::Latin1;
}

bool writeTextEncoding(TextEncoding encoding, QString* error)
{
    return writeProfileString(settingsFilePath(), QString::fromLatin1(SettingsSection),
                              QString::fromLatin1(EncodingKey), encodingSetting(encoding), error);
}

} // namespace orvanel
