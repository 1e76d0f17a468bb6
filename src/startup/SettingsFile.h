#pragma once
// The settings file "orvanel.ini": one section "ORVANEL" with the keys
// GamePath, the game directory last loaded, Recent1 to Recent5, the games
// loaded last (the newest first; File lists them), and Encoding, the game text's
// encoding ("Latin1" or "CP437"; a file without it is Latin-1). The file keeps the usual INI
// layout (a bracketed section line, then "GamePath=" and the bare path), so it
// is read and written here rather than through QSettings, which would quote
// paths with blanks and escape characters.

#include "data/Text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace orvanel {

inline constexpr char SettingsFileName[] = "orvanel.ini";
inline constexpr char SettingsSection[] = "ORVANEL";
inline constexpr char SettingsKey[] = "GamePath";
inline constexpr char EncodingKey[] = "Encoding";
// What a missing file, section, key or empty value reads as.
inline constexpr char SettingsDefault[] = "NONE";

// The directory the program was started from, ending in exactly one "/".
QString ProgramDir();

// Whether a program in `programDir` is a copy of its own (a build directory,
// a copy on a stick) rather than an installed one: the directory can be
// written to and is not a system directory such as /usr/bin or /opt.
bool isPortableProgramDir(const QString& programDir);

// The directory the chooser opens in: `remembered` (the settings file's
// GamePath) when it names a directory that is there; otherwise the program's
// own directory for a portable program, the user's home directory for an
// installed one (whose own directory never holds a game).
QString chooserFirstDirectory(const QString& remembered, const QString& programDir,
                              const QString& homeDir);

// Where the settings file lives for a program in `programDir`: beside the
// program when that directory is writable (a portable copy keeps its own
// settings), otherwise in `configDir` (an installed program's directory is
// read-only). The program reads the file from the same place it writes it.
QString settingsFileLocation(const QString& programDir, const QString& configDir);

// The settings file of this program: settingsFileLocation() of ProgramDir()
// and the user's configuration directory, unless set with setSettingsFilePath().
QString settingsFilePath();
// Uses `path` as the settings file from now on; an empty path goes back to
// the usual place. (Tests keep their settings in a temporary directory.)
void setSettingsFilePath(const QString& path);

// The value of `key` in `section` of the INI file at `path` (section and key
// compared without regard to case), with its trailing blanks removed; `fallback`
// when the file, the section or the key is missing, the value is empty, or
// the file cannot be read.
QString readProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& fallback);

// The same, of the lines of a settings file as read.
QString profileString(const QStringList& lines, const QString& section, const QString& key, const QString& fallback);
// The lines of a settings file's bytes (UTF-8; CR LF or LF line ends).
// A file that cannot be read (missing, not a regular file, larger than any
// settings file) reads as none.
QStringList settingsLines(const QByteArray& bytes);
// Sets `key` in `section` of the lines to `value`, keeping every other line:
// the first such key of the first such section is replaced, or the key is
// added at the end of that section, or the section at the end.
void setProfileString(QStringList& lines, const QString& section, const QString& key, const QString& value);

// Sets `key` in `section` of the INI file at `path` to `value`, keeping every
// other line of the file. Creates the file (and its directory) when missing.
// Returns false with a message when the file cannot be written.
bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value, QString* error = nullptr);
// The same for several keys at once, in one write of the file.
bool writeProfileStrings(const QString& path, const QString& section,
                         const QList<std::pair<QString, QString>>& entries, QString* error = nullptr);

// GamePath of section ORVANEL in the program's settings file, "NONE" by default.
QString readGamePath();
// Remembers `path` as GamePath; the whole path, however long.
bool writeGamePath(const QString& path, QString* error = nullptr);

// How many games File lists.
inline constexpr int RecentGameCount = 5;
// "Recent1".."Recent5".
QString recentGameKey(int i);
// The recent games of the lines of a settings file, the newest first; an
// empty or repeated entry is skipped.
QStringList recentGamesIn(const QStringList& lines);
// `games` with `path` at the front, once, and no more than RecentGameCount.
QStringList withRecentGame(QStringList games, const QString& path);
// The recent games of the program's settings file.
QStringList readRecentGames();
// A game was loaded from `path`: it becomes GamePath and the newest of the
// recent games, in one write of the settings file.
bool rememberGame(const QString& path, QString* error = nullptr);

// The value the settings file keeps for an encoding: "Latin1" or "CP437".
QString encodingSetting(TextEncoding encoding);
// Encoding of section ORVANEL in the program's settings file: code page 437
// for "CP437" (in any case), Latin-1 for anything else or no key at all.
TextEncoding readTextEncoding();
// Remembers `encoding` as Encoding, keeping every other line of the file.
bool writeTextEncoding(TextEncoding encoding, QString* error = nullptr);

} // namespace orvanel
