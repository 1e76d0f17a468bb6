#pragma once
// The fuzz targets of the files the program parses beside the host files:
// the settings file, the journal (with the recovery of an interrupted write
// and the cutting back of a torn tail), a backup's list of files, and the
// edits file of the command line's apply.
//
// Each run works in a scratch folder of its own: the reader's file is
// written there, and every game a run may write is one the run made there.
// Afterwards the whole scratch folder is compared with what it held before:
// outside the files a run may change (the settings file; the history; the
// records of the game, never its length) nothing may differ. A difference is
// a problem, as a crash is.
//
// The same code runs under the fuzzer and in the regression tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvanel::fuzz {

enum class Parser { Settings, Journal, BackupList, Edits };
inline constexpr Parser AllParsers[] = {Parser::Settings, Parser::Journal, Parser::BackupList, Parser::Edits};

// "settings", "journal", "backup-list", "edits": the target's and its seeds' name.
QString parserName(Parser parser);

// Runs one input through a parser inside `scratch` (a folder the caller
// made for this alone); the problems it left, empty when none.
//
// Journal inputs: the first byte says what stands where the journal belongs
// (by its value modulo 8: 5 a FIFO, 6 a folder, 7 a link to /dev/zero,
// anything else a file of the bytes after it). Backup list inputs: "@GAME@"
// stands for the game folder the run made, so a list can name it.
QStringList runParserInput(Parser parser, const QByteArray& input, const QString& scratch);

struct ParserSeed {
    QString name;
    QByteArray input;
};

// The seeds of a parser: files as the program writes them and a few damaged
// ones. Empty with *error set when the sample game cannot be made.
std::vector<ParserSeed> parserSeeds(Parser parser, QString* error);

// Points HOME, the XDG folders and TMPDIR into `scratch` and makes it the
// working folder, so that nothing a run does by default lands elsewhere.
void confineTo(const QString& scratch);

} // namespace orvanel::fuzz
