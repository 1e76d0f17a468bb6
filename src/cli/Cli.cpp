/*
 * Implements orvanel-cli. runCli looks up the command's CommandSyntax by the first argument (diff
 * with --from takes the one-folder snapshot form), marks this process's writes as Orvanel's own
 * for the snapshots, and hands the remaining words to a Command. Command::run parses them against
 * the syntax, sets the text encoding and the lock wait, then dispatches by name to one run method,
 * which fills outcome_: results in out, messages in err, and an exit status that fail() sets to 2.
 * Commands that write take the game lock through lockForWriting before readGame, which puts back
 * an interrupted write and snapshots changes by others before reading; the lock stays in lock_
 * until the Command ends.
 */
#include "cli/Cli.h"

#include "game/CheckFixes.h"
#include "game/Checks.h"
#include "game/Diff.h"
#include "game/Edits.h"
#include "game/Export.h"
#include "game/Snapshots.h"

#include "data/FieldLayouts.h"
#include "data/GameLock.h"
#include "data/History.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace orvanel {
namespace {

// Returned by cliHelp for an empty command name; each command's own text below is reached through
// commands().
constexpr const char* ProgramHelp =
    "Usage: orvanel-cli COMMAND [OPTION]... DIR...\n"
    "Export, compare, edit and check the host files of a Kestrane game from the\n"
    "command line, without a display.\n"
    "\n"
    "Commands:\n"
    "  export DIR       the game's records as JSON or CSV\n"
    "  diff DIR_A DIR_B what differs between two games, field by field\n"
    "  apply DIR EDITS  set fields from a JSON or CSV file, all or nothing\n"
    "  check DIR...     problems the host program would trip over, with --fix\n"
    "  history DIR      what Orvanel wrote to the game, one journal entry each\n"
    "  undo DIR ENTRY   take back one entry of the history, as History's Undo\n"
    "  snapshot DIR     keep the game's host files as they are now, numbered\n"
    "  snapshots DIR    the snapshots of the game, oldest first\n"
    "  diff DIR --from N [--to M]  snapshot N against snapshot M or the game now\n"
    "  restore DIR N    write snapshot N back into the game, undoable\n"
    "  report DIR       the host's own edits since a snapshot, for the players\n"
    "  totals DIR       planets, ships, money, ... of every race\n"
    "\n"
    "Every command takes --encoding latin1|cp437 (the game text's encoding,\n"
    "latin1 unless told), --wait SECONDS and --help.\n"
    "\n"
    "A command that writes (apply, check --fix, undo, restore) holds the game's\n"
    "lock from before it reads the game until its write is done, so Orvanel\n"
    "processes never write one game at once; while another holds it, the\n"
    "command waits up to --wait SECONDS (10 unless told) and then gives up\n"
    "with exit status 2.\n"
    "It writes only when the game's journal and a backup can be kept, unless\n"
    "given --no-history.\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 success (diff: no difference; check: nothing found of the\n"
    "--fail-on severity), 1 differences or findings, 2 trouble (a bad argument, a file that cannot be read, a refused\n"
    "edit). Results go to standard output, messages to standard error.\n"
    "See orvanel-cli(1) for more.\n";

constexpr const char* ExportHelp =
    "Usage: orvanel-cli export DIR [--kind KIND]... [--format json|csv] [--raw] [-o FILE]\n"
    "Writes the records of the game in DIR: every record of each kind in file\n"
    "order, numbered from 1, one member or column per field.\n"
    "\n"
    "  --kind KIND         only this kind (repeatable); without it, every kind the\n"
    "                      directory holds: planets, starbases, ships,\n"
    "                      ship-positions, minefields, storms, markers, gates,\n"
    "                      asteroids, hulls, race-hulls, planet-positions, races,\n"
    "                      planet-names, storm-names\n"
    "  --format json|csv   JSON (the default): one object, a key per kind;\n"
    "                      CSV: one kind, a header row then a row per record\n"
    "  --raw               add each record's bytes in hex (\"raw\")\n"
    "  -o, --output FILE   write to FILE instead of standard output\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* DiffHelp =
    "Usage: orvanel-cli diff DIR_A DIR_B [--format text|json]\n"
    "Lists what differs between two games: one line per changed field, in the\n"
    "words of the editor's History (\"Planet 120 (Vendara): Mines: 10 -> 250\"),\n"
    "changed bytes no field names, files in one directory only and files of\n"
    "different lengths. Exit status 0 when the games are the same, 1 when they\n"
    "differ, 2 on trouble.\n"
    "\n"
    "  --format text|json  text (the default) or a JSON array of\n"
    "                      {\"kind\",\"number\",\"field\",\"old\",\"new\"}\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n"
    "\n"
    "Usage: orvanel-cli diff DIR --from N [--to M] [--format text|json]\n"
    "Snapshot N of the game in DIR against snapshot M, or against the game as it\n"
    "is now without --to; the same output and exit statuses.\n";

constexpr const char* SnapshotHelp =
    "Usage: orvanel-cli snapshot DIR [--label TEXT]\n"
    "Keeps the host files of the game in DIR as they are now, in the game's\n"
    "history folder, and prints the snapshot's number (1, 2, ... per game).\n"
    "When nothing changed since the newest snapshot, says so and prints that\n"
    "one's number. Each file is stored once by its contents: an unchanged file\n"
    "costs nothing. A snapshot is also taken without asking whenever a command\n"
    "or the editor opens a game whose files another program (the host) changed\n"
    "since Orvanel last saw or wrote them, and when a game is first seen. The\n"
    "newest 100 are kept. Exit status 0, or 2 when none can be taken.\n"
    "\n"
    "  --label TEXT        a word for the snapshot (\"before turn 40\")\n"
    "  --wait SECONDS      wait this long for another Orvanel process writing the\n"
    "                      game (10 unless told)\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* SnapshotsHelp =
    "Usage: orvanel-cli snapshots DIR [--format text|json]\n"
    "Lists the snapshots of the game in DIR, oldest first: number, time taken,\n"
    "turn (from NEXTTURN.HST, \"-\" when unknown), reason, label and the files\n"
    "changed since the snapshot before; then the space the snapshots use. The\n"
    "reason is first-seen, host-run, by-hand or before-restore. A snapshot whose\n"
    "stored file is missing or damaged is marked unusable.\n"
    "\n"
    "  --format text|json  text (the default), or one JSON object a line:\n"
    "                      {\"number\",\"time\",\"turn\",\"label\",\"reason\",\n"
    "                      \"changed_files\"} (turn null when unknown)\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* RestoreHelp =
    "Usage: orvanel-cli restore DIR N [--dry-run]\n"
    "Writes every host file of snapshot N back into the game in DIR as one\n"
    "action of the game's history (the editor's History can undo it), after a\n"
    "snapshot of the game as it is (\"before-restore\"), and lists what changed\n"
    "as diff does. Host files the snapshot lacks are left alone and named.\n"
    "Refused, writing nothing, when a stored file of the snapshot is missing or\n"
    "damaged, or a file's length differs from the snapshot's. Exit status 0 when\n"
    "written (or nothing to do), 2 when refused.\n"
    "\n"
    "  --dry-run           list what would change and write nothing\n"
    "  --wait SECONDS      wait this long for another Orvanel process writing the\n"
    "                      game (10 unless told), then give up with exit status 2\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* ReportHelp =
    "Usage: orvanel-cli report DIR [--since N] [--format text|markdown|html]\n"
    "The host's own edits of the game in DIR (the entries of its journal) since\n"
    "snapshot N, grouped by object, field by field: a report to send to the\n"
    "players.\n"
    "\n"
    "  --since N           since snapshot N (the newest host-run snapshot unless\n"
    "                      told)\n"
    "  --format text|markdown|html  plain text (the default), Markdown, or one\n"
    "                      HTML page\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* TotalsHelp =
    "Usage: orvanel-cli totals DIR [--snapshot N] [--format text|csv|json]\n"
    "For each race of the game in DIR (or of its snapshot N): planets,\n"
    "starbases, ships, minefields, colonist clans, money, supplies, the four\n"
    "minerals mined on planets, mines, factories and defense posts.\n"
    "\n"
    "  --snapshot N        the totals of snapshot N instead of the game now\n"
    "  --format text|csv|json  a table (the default), CSV with a header row, or\n"
    "                      a JSON array of one object per race\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* ApplyHelp =
    "Usage: orvanel-cli apply DIR EDITS [--dry-run]\n"
    "Sets fields of the game in DIR from EDITS, a file or - for standard input:\n"
    "JSON in the shape export writes (each record with \"number\" and the fields\n"
    "to set), or CSV with the header kind,number,field,value.\n"
    "EDITS may hold at most 16 MiB; a larger file is refused unread.\n"
    "Every value is checked against its field first; when any is refused, each\n"
    "refused edit is listed with its line, nothing is written and the exit\n"
    "status is 2.\n"
    "Otherwise the records are written together as one action of the game's\n"
    "history (the editor's History and orvanel-cli undo can take it back), the\n"
    "changes are listed, and a last line on standard error says how many\n"
    "records were written as which History entry.\n"
    "When the game's history is off or no backup can be made, nothing is\n"
    "written and the exit status is 2.\n"
    "\n"
    "  --dry-run           list the changes and write nothing\n"
    "  --no-history        write even without the game's history: no journal\n"
    "                      entry and no backup are kept (said on stderr)\n"
    "  --wait SECONDS      wait this long for another Orvanel process writing the\n"
    "                      game (10 unless told), then give up with exit status 2\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* CheckHelp =
    "Usage: orvanel-cli check DIR... [--format text|json|html] [-o FILE]\n"
    "                                [--fail-on error|warning|note] [--fix[=CODE,...]]\n"
    "Looks for problems in the game in DIR before the host program runs it: one\n"
    "finding per problem, with a stable code and a severity:\n"
    "  error    a host program may refuse the game or fail on it: hull-out-of-table,\n"
    "           build-slot-empty, friendly-code-characters, value-out-of-table\n"
    "  warning  the host changes or ignores the value, or players are shown\n"
    "           something impossible: ship-position-mismatch,\n"
    "           ship-position-owner-mismatch, ship-fuel-over-tank,\n"
    "           ship-cargo-over-hold, starbase-owner-mismatch,\n"
    "           starbase-on-unowned-planet, inactive-race-assets,\n"
    "           marker-without-record, mission-target-gone, transfer-to-nothing,\n"
    "           build-order-tail, build-order-incomplete, starbase-value-range,\n"
    "           planet-tax-range, planet-happiness-range, planet-duplicate-position,\n"
    "           planet-positions-mismatch\n"
    "  note     worth a look: race-hull-gap, hull-storage-in-empty-slot,\n"
    "           ship-at-origin\n"
    "Exit status 0 when nothing of the --fail-on severity or worse is found, 1\n"
    "when something is, 2 on trouble. In a host's pre-run script:\n"
    "  orvanel-cli check GAMEDIR --fail-on error || exit 1\n"
    "Given several folders, checks each in turn in one run: each folder's\n"
    "findings follow a line with its path and a colon (in JSON, an array of\n"
    "{\"folder\",\"findings\"}), a folder that cannot be read is said on\n"
    "standard error and the others are still checked, and the exit status is\n"
    "the worst of them. --format html takes one folder.\n"
    "\n"
    "  --format text|json|html  text (the default: findings under a heading per\n"
    "                      severity, the most serious first), a JSON array of\n"
    "                      {\"code\",\"kind\",\"number\",\"severity\",\"meaning\",\n"
    "                      \"message\",\"fix\"}, or one self-contained HTML page\n"
    "                      (needs -o)\n"
    "  -o, --output FILE   write the findings to FILE instead of standard output\n"
    "  --fail-on error|warning|note  the least severity that makes the exit\n"
    "                      status 1 (note unless told: any finding)\n"
    "  --fix[=CODE,...]    write the safe fixes (of these codes only, when given)\n"
    "                      as one action of the game's history, then check again\n"
    "                      and list what is left; refused (exit status 2) when\n"
    "                      the history is off or no backup can be made. The\n"
    "                      fixable codes: ship-position-mismatch,\n"
    "                      ship-position-owner-mismatch, ship-fuel-over-tank,\n"
    "                      starbase-owner-mismatch, mission-target-gone,\n"
    "                      transfer-to-nothing (an empty transfer),\n"
    "                      build-order-tail, planet-tax-range\n"
    "  --no-history        with --fix: write even without the game's history (no\n"
    "                      journal entry and no backup; said on stderr)\n"
    "  --wait SECONDS      wait this long for another Orvanel process writing the\n"
    "                      game (10 unless told), then give up with exit status 2\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* HistoryHelp =
    "Usage: orvanel-cli history DIR\n"
    "Lists what Orvanel (the editor or this command line) wrote to the game in\n"
    "DIR, newest first, as the editor's History window does: one line per\n"
    "entry with its number, time and action, then each record it wrote and\n"
    "the fields that changed, indented. The number is what undo takes.\n"
    "The journal is kept outside the game's folder; a write to the game that a\n"
    "crash interrupted is put back first, as every command does.\n"
    "\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

constexpr const char* UndoHelp =
    "Usage: orvanel-cli undo DIR ENTRY\n"
    "Takes back entry ENTRY of the game's history (its number in\n"
    "'orvanel-cli history DIR'), as Undo in the editor's History window does:\n"
    "the records it wrote get back the bytes they held before, but only when\n"
    "each still holds what the entry wrote; when any has changed since,\n"
    "nothing is written and the exit status is 2. The undo is written as an\n"
    "entry of the history itself, so it can be taken back too.\n"
    "\n"
    "  --wait SECONDS      wait this long for another Orvanel process writing the\n"
    "                      game (10 unless told), then give up with exit status 2\n"
    "  --encoding latin1|cp437  the game text's encoding\n"
    "  -h, --help          show this help and exit\n";

// The members of diff's and check's JSON objects, in the order their help
// gives them.
const QStringList DiffJsonKeys{QStringLiteral("kind"), QStringLiteral("number"), QStringLiteral("field"),
                               QStringLiteral("old"), QStringLiteral("new")};
// jsonObjectsInOrder writes each object's members in the order of these lists; a QJsonObject on
// its own would order them by name.
const QStringList CheckJsonKeys{QStringLiteral("code"), QStringLiteral("kind"), QStringLiteral("number"),
                                QStringLiteral("severity"), QStringLiteral("meaning"), QStringLiteral("message"),
                                QStringLiteral("fix")};

// What one command takes.
struct CommandSyntax {
    // Matched exactly against the first argument by findCommand, and the prefix of every message
    // the command says.
    const char* name;
    // What cliHelp returns for the command.
    const char* help;
    // parse requires exactly this many operands, or at least one for -1.
    int operands;  // -1: one or more
    // Long names only: "-o" is turned into "--output" before this list is consulted.
    QStringList valued;  // options that take a value
    // Options that take no value; check's "--fix" is handled apart since it may take codes.
    QStringList flags;
};

// Built once as a function-local static; a Command keeps a reference into it, which stays valid
// until the program ends.
const QList<CommandSyntax>& commands()
{
    static const QList<CommandSyntax> syntaxes = {
        {"export", ExportHelp, 1, {"--kind", "--format", "--output", "--encoding", "--wait"}, {"--raw"}},
        {"diff", DiffHelp, 2, {"--format", "--encoding", "--wait"}, {}},
        {"apply", ApplyHelp, 2, {"--encoding", "--wait"}, {"--dry-run", "--no-history"}},
        {"check", CheckHelp, -1, {"--format", "--output", "--fail-on", "--encoding", "--wait"}, {"--fix", "--no-history"}},
        {"history", HistoryHelp, 1, {"--encoding", "--wait"}, {}},
        {"undo", UndoHelp, 2, {"--encoding", "--wait"}, {}},
        {"snapshot", SnapshotHelp, 1, {"--label", "--encoding", "--wait"}, {}},
        {"snapshots", SnapshotsHelp, 1, {"--format", "--encoding", "--wait"}, {}},
        {"restore", RestoreHelp, 2, {"--encoding", "--wait"}, {"--dry-run"}},
        {"report", ReportHelp, 1, {"--since", "--format", "--encoding", "--wait"}, {}},
        {"totals", TotalsHelp, 1, {"--snapshot", "--format", "--encoding", "--wait"}, {}},
    };
    return syntaxes;
}

// diff of one game's snapshots: `diff DIR --from N [--to M]`.
const CommandSyntax& snapshotDiffSyntax()
{
    // Put in place of diff's entry when --from appears: one operand, with --from and --to added to
    // diff's options.
    static const CommandSyntax syntax{"diff", DiffHelp, 1, {"--from", "--to", "--format", "--encoding", "--wait"}, {}};
    return syntax;
}

// For "diff" this returns the two-folder syntax; runCli swaps in the snapshot form itself.
const CommandSyntax* findCommand(const QString& name)
{
    for (const CommandSyntax& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// A command's arguments, read against its syntax.
struct Arguments {
    // Every word not taken as an option or a value, in order; a lone "-" is one.
    QStringList operands;
    // Each valued option's values in the order given, keyed by long name; repeats add to the list.
    std::map<QString, QStringList> values;
    // The flags given, by long name; a repeat changes nothing.
    QSet<QString> flags;

    // The last value wins: "--format json --format csv" gives "csv"; `otherwise` only when the
    // option was never given.
    QString value(const QString& option, const QString& otherwise) const
    {
        const auto it = values.find(option);
        return it == values.end() ? otherwise : it->second.last();
    }
};

class Command {
public:
    // The syntax is kept by reference, so it must outlive the Command; those of commands() and
    // snapshotDiffSyntax() are statics.
    Command(const CommandSyntax& syntax, const std::function<QByteArray(qint64)>& readInput)
        : syntax_(syntax), readInput_(readInput)
    {
    }

    // Parsing, encoding and wait are checked in this order before any game is touched; the first
    // failure returns outcome_ with its message and exit status 2.
    CliOutcome run(const QStringList& arguments)
    {
        if (!parse(arguments) || !chooseEncoding() || !chooseWait())
            return outcome_;
        const QString name = QString::fromLatin1(syntax_.name);
        // Dispatch by the syntax's name; the final else runs check, the one listed command not
        // named before it.
        if (name == QLatin1String("export"))
            runExport();
        else if (name == QLatin1String("diff"))
            runDiff();
        else if (name == QLatin1String("apply"))
            runApply();
        else if (name == QLatin1String("history"))
            runHistory();
        else if (name == QLatin1String("undo"))
            runUndo();
        else if (name == QLatin1String("snapshot"))
            runSnapshot();
        else if (name == QLatin1String("snapshots"))
            runSnapshots();
        else if (name == QLatin1String("restore"))
            runRestore();
        else if (name == QLatin1String("report"))
            runReport();
        else if (name == QLatin1String("totals"))
            runTotals();
        else
            runCheck();
        return outcome_;
    }

private:
    // One of the static syntaxes; see the constructor.
    const CommandSyntax& syntax_;
    std::function<QByteArray(qint64)> readInput_;
    Arguments args_;
    CliOutcome outcome_;
    // Held from lockForWriting until the Command is destroyed or lock_ is replaced, as runCheck
    // does between folders.
    GameLock lock_;
    // Keeps a failed turn snapshot to one message although diff, check --fix and totals may call
    // readGame more than once.
    bool snapshotTold_ = false;

    // Returns false so a caller can return it directly; each message goes to err behind the
    // command's name, as "orvanel-cli apply: ...".
    bool fail(const QString& message)
    {
        outcome_.err += QStringLiteral("orvanel-cli %1: %2\n").arg(QLatin1String(syntax_.name), message).toUtf8();
        outcome_.exitCode = 2;
        return false;
    }
    // The same prefix as fail, but the exit status is left as it is.
    void say(const QString& message)
    {
        outcome_.err += QStringLiteral("orvanel-cli %1: %2\n").arg(QLatin1String(syntax_.name), message).toUtf8();
    }

    // One pass over the words: operands, "--" ending the options, long options with "=value" or a
    // following value, and flags; the first unknown word ends the parse with status 2, and the
    // operand count is checked last.
    bool parse(const QStringList& arguments)
    {
        bool optionsEnd = false;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            QString a = arguments.at(i);
            // A lone "-" is an operand (apply's standard input), and after "--" every word is one,
            // even one starting with "-".
            if (optionsEnd || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
                args_.operands << a;
                continue;
            }
            if (a == QLatin1String("--")) {
                optionsEnd = true;
                continue;
            }
            QString value;
            bool hasValue = false;
            // Only long options are split, at the first '=': "--label=a=b" gives "--label" and
            // "a=b", while "-o=x" stays whole and is refused as unknown.
            if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
                value = a.mid(a.indexOf(QLatin1Char('=')) + 1);
                a = a.left(a.indexOf(QLatin1Char('=')));
                hasValue = true;
            }
            // From here on -o and --output are one option.
            if (a == QLatin1String("-o"))
                a = QStringLiteral("--output");
            if (a == QLatin1String("--fix") && QLatin1String(syntax_.name) == QLatin1String("check")) {
                // --fix=CODES, or --fix followed by a word made of check codes
                // (a directory is never taken for one).
                if (!hasValue && i + 1 < arguments.size() && isCodeList(arguments.at(i + 1))) {
                    // In "check --fix ship-fuel-over-tank GAME" the code list is taken as the
                    // value; in "check --fix GAME" GAME stays an operand.
                    value = arguments.at(++i);
                    hasValue = true;
                }
                // --fix is always recorded as a flag, codes or not, which is what tells runCheck
                // to write.
                args_.flags.insert(a);
                if (hasValue)
                    args_.values[a] << value;
            } else if (syntax_.flags.contains(a) && !hasValue) {
                args_.flags.insert(a);
            } else if (syntax_.valued.contains(a)) {
                if (!hasValue) {
                    if (i + 1 >= arguments.size())
                        return fail(QStringLiteral("%1 needs a value (try 'orvanel-cli %2 --help')").arg(a, QLatin1String(syntax_.name)));
                    // The next word is taken even when it starts with "-", so "--label -draft"
                    // gives the label "-draft".
                    value = arguments.at(++i);
                }
                args_.values[a] << value;
            } else {
                return fail(QStringLiteral("unknown argument '%1' (try 'orvanel-cli %2 --help')")
                                .arg(arguments.at(i), QLatin1String(syntax_.name)));
            }
        }
        // "apply GAME" with no EDITS fails with "takes two operands, not GAME".
        if (syntax_.operands < 0 ? args_.operands.isEmpty() : args_.operands.size() != syntax_.operands)
            return fail(QStringLiteral("takes %1, not %2 (try 'orvanel-cli %3 --help')")
                            .arg(syntax_.operands < 0    ? QStringLiteral("one or more directories")
                                 : syntax_.operands == 1 ? QStringLiteral("one directory")
                                                     : QStringLiteral("two operands"))
                            .arg(args_.operands.isEmpty() ? QStringLiteral("none") : args_.operands.join(QLatin1Char(' ')))
                            .arg(QLatin1String(syntax_.name)));
        return true;
    }

    static bool isCodeList(const QString& word)
    {
        // True only when every comma-separated part is a known check code, so a word with one
        // unknown part is left as an operand.
        const QStringList codes = checkCodes();
        const QStringList parts = word.split(QLatin1Char(','));
        return std::all_of(parts.begin(), parts.end(), [&](const QString& c) { return codes.contains(c); });
    }

    bool chooseEncoding()
    {
        QString problem;
        // latin1 when --encoding is absent; setCliTextEncoding decides which names it accepts.
        if (!setCliTextEncoding(args_.value(QStringLiteral("--encoding"), QStringLiteral("latin1")), &problem))
            return fail(problem);
        return true;
    }

    bool chooseWait()
    {
        const QString given = args_.value(QStringLiteral("--wait"), QStringLiteral("10"));
        bool ok = false;
        const double seconds = given.toDouble(&ok);
        // The negated test also refuses NaN, which passes no comparison; "1.5" becomes 1500 ms,
        // and the top, 86400, becomes 86400000 ms, within an int.
        if (!ok || !(seconds >= 0) || seconds > 86400)
            return fail(QStringLiteral("--wait takes a number of seconds from 0 to 86400, not '%1'").arg(given));
        // Applies to every GameLock::take this process makes from here on.
        GameLock::setDefaultWait(static_cast<int>(seconds * 1000));
        return true;
    }

    // The game's lock for a command that writes, held until the command
    // ends; false (and said) when another process keeps it past --wait.
    bool lockForWriting(const QString& dir)
    {
        // What is no folder has no lock: the read that follows says why.
        if (!QFileInfo(dir).isDir())
            return true;
        // take waits at most the default chooseWait set before giving up.
        lock_ = GameLock::take(dir);
        // The refusal is the lock's own message plus "; nothing was written", with exit status 2.
        if (!lock_.held())
            return fail(lock_.error() + QStringLiteral("; nothing was written"));
        return true;
    }

    HistoryUse historyUse() const
    {
        // Required unless --no-history was given; apply and check --fix pass it on to their
        // writes.
        return args_.flags.contains(QStringLiteral("--no-history")) ? HistoryUse::Skipped : HistoryUse::Required;
    }

    // Called only after a write succeeded, so the notice appears only when something was written
    // without history.
    void sayWithoutHistory()
    {
        if (historyUse() == HistoryUse::Skipped)
            say(QStringLiteral("written with --no-history: no journal entry and no backup were kept"));
    }

    // The first allowed format is the default; an unknown one fails and returns an empty string,
    // which every caller tests before reading a game.
    QString format(const QStringList& allowed)
    {
        const QString f = args_.value(QStringLiteral("--format"), allowed.first());
        if (!allowed.contains(f)) {
            fail(QStringLiteral("--format takes %1, not '%2'").arg(allowed.join(QLatin1Char('|')), f));
            return QString();
        }
        return f;
    }

    // `files` limits which host files are read. The order is: folder test, recovery of an
    // interrupted write, turn snapshot, read, then a test that some host file is present.
    bool readGame(const QString& dir, GameFiles* game, const QList<HostFile>& files = {})
    {
        // A folder that cannot be reached or listed says why (no
        // permission, a link loop, ...): it is no folder without a game.
        // Host files of upper-case names may still be read from a folder
        // that cannot be listed, so only a read that found nothing says so.
        const auto unreadable = [&dir](QString* message) {
            // folderListProblem tells why the folder cannot be listed, empty when it can; the
            // lambda returns whether it found a reason and then sets *message.
            const QString why = folderListProblem(dir);
            if (!why.isEmpty())
                *message = QStringLiteral("cannot read %1: %2").arg(dir, why);
            return !why.isEmpty();
        };
        QString problem;
        const QFileInfo folder(dir);
        // A path that does not exist is explained by its listing problem when there is one, else
        // called no directory; nothing is recovered or snapshot for a path that is no folder.
        if (!folder.isDir())
            return fail(!folder.exists() && unreadable(&problem) ? problem : QStringLiteral("%1 is not a directory").arg(dir));
        // A write a crash interrupted is put back before the game is read,
        // as the editor does at Load Game; a command that only reads never
        // waits for the lock and leaves another process's write alone.
        const QString recovered = recoverInterruptedWrites(dir, QString(), lock_.held() ? -1 : 0);
        if (!recovered.isEmpty())
            say(recovered);
        // Before the read, so the snapshot holds the files as the other program left them.
        snapshotChangesByOthers(dir);
        if (!game->read(dir, &problem, files)) {
            // A reason from listing the folder replaces the read's own message when there is one.
            unreadable(&problem);
            return fail(problem);
        }
        bool any = false;
        // An empty folder reads without error but holds no host file, and is refused here.
        for (HostFile f : AllHostFiles)
            any = any || game->has(f);
        if (!any)
            return fail(unreadable(&problem) ? problem : QStringLiteral("%1 holds no host file of a game").arg(dir));
        return true;
    }

    void runExport()
    {
        // The format is checked before the game is read, so a bad --format touches nothing.
        const QString f = format({QStringLiteral("json"), QStringLiteral("csv")});
        GameFiles game;
        if (f.isEmpty() || !readGame(args_.operands.first(), &game))
            return;
        QList<const RecordKind*> kinds;
        const auto asked = args_.values.find(QStringLiteral("--kind"));
        if (asked == args_.values.end()) {
            // Without --kind: each kind whose main file the folder holds, in recordKinds order.
            for (const RecordKind& k : recordKinds())
                if (game.has(k.mainFile()))
                    kinds << &k;
        } else {
            for (const QString& name : asked->second) {
                const RecordKind* k = findRecordKind(name);
                if (!k) {
                    fail(QStringLiteral("no kind '%1'; the kinds are %2").arg(name, recordKindNames()));
                    return;
                }
                // With --kind, every table a kind draws on must be present or the whole export
                // fails; XYPlan is named by both of its file names.
                for (const RecordSource& s : k->sources) {
                    if (!game.has(s.table.file)) {
                        const QString file = s.table.file == HostFile::XYPlan
                                                 ? QStringLiteral("XYPLAN.HST or XYPLAN.DAT")
                                                 : hostFileName(s.table.file);
                        fail(QStringLiteral("%1: %2 holds no %3").arg(name, game.dir(), file));
                        return;
                    }
                }
                // A kind named twice is exported once.
                if (!kinds.contains(k))
                    kinds << k;
            }
        }
        const bool raw = args_.flags.contains(QStringLiteral("--raw"));
        QByteArray text;
        if (f == QLatin1String("csv")) {
            // CSV has one header row, so exactly one kind; without --kind this holds only for a
            // folder with one kind.
            if (kinds.size() != 1) {
                fail(QStringLiteral("CSV holds one kind: give exactly one --kind"));
                return;
            }
            text = exportCsv(game, *kinds.first(), raw);
        } else {
            text = exportJson(game, kinds, raw);
        }
        // "-", the default, puts the text in out; a file name goes through writeOutput's host-file
        // refusal.
        writeOutput(args_.value(QStringLiteral("--output"), QStringLiteral("-")), text, QStringLiteral("export"));
    }

    void runDiff()
    {
        // Only the snapshot syntax admits one operand, and runCli chooses it only when --from
        // appears.
        if (args_.operands.size() == 1) {
            runSnapshotDiff();
            return;
        }
        const QString f = format({QStringLiteral("text"), QStringLiteral("json")});
        GameFiles a, b;
        // Both games are read before comparing; a failure in either ends with status 2 and no
        // output.
        if (f.isEmpty() || !readGame(args_.operands.at(0), &a) || !readGame(args_.operands.at(1), &b))
            return;
        const QList<Difference> differences = diffGames(a, b);
        outcome_.out = f == QLatin1String("json") ? jsonObjectsInOrder(differencesJson(differences), DiffJsonKeys)
                                                  : differencesText(differences).toUtf8();
        // 0 for equal games, 1 when any difference is listed.
        outcome_.exitCode = differences.isEmpty() ? 0 : 1;
    }

    void runApply()
    {
        // The edits are read and checked for their shape before the game is
        // touched, so a file that is no edits leaves everything as it was.
        const QString source = args_.operands.at(1);
        const QString sourceName = source == QLatin1String("-") ? QStringLiteral("standard input") : source;
        QByteArray text;
        QList<Edit> edits;
        QString problem;
        // For "-" the bytes come through readInput_; a failure here has touched neither lock nor
        // game.
        if (!readEditsFile(source, readInput_, &text, &problem)) {
            fail(QStringLiteral("%1; nothing was written").arg(problem));
            return;
        }
        // A shape error names its source, as "standard input: ...".
        if (!readEdits(text, &edits, &problem)) {
            fail(QStringLiteral("%1: %2; nothing was written").arg(sourceName, problem));
            return;
        }
        // The raw text is not needed once parsed into edits.
        text.clear();
        const bool dryRun = args_.flags.contains(QStringLiteral("--dry-run"));
        // A dry run takes no lock, since it writes nothing, and its readGame leaves another
        // process's write alone.
        if (!dryRun && !lockForWriting(args_.operands.at(0)))
            return;
        GameFiles game;
        if (!readGame(args_.operands.at(0), &game))
            return;
        // Only the file's name, not its path, goes into the History entry's action.
        const QString action = QStringLiteral("Edits applied from %1")
                                   .arg(source == QLatin1String("-") ? QStringLiteral("standard input") : QFileInfo(source).fileName());
        // writeEdits checks every edit against its field; one refusal and none is written.
        const EditsOutcome written = orvanel::writeEdits(game, edits, action, dryRun, historyUse());
        // The planned changes are printed only when reportEdits found no refusal and no error.
        if (!reportEdits(game, written, true))
            return;
        // The last line: what was written, and the entry that takes it back.
        const qsizetype records = written.planned.size();
        // 1 gives "1 record", 4 gives "4 records".
        const QString count = records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(records);
        // Zero planned records means every value already matched; that case is said before the
        // dry-run and history cases.
        if (records == 0)
            say(QStringLiteral("nothing to write: the game already holds every value given"));
        else if (dryRun)
            say(QStringLiteral("%1 would be written; nothing was written (--dry-run)").arg(count));
        else if (historyUse() == HistoryUse::Skipped)
            say(QStringLiteral("%1 written with --no-history: no journal entry and no backup were kept").arg(count));
        else if (written.entry > 0)
            say(QStringLiteral("%1 written as History entry %2 ('orvanel-cli undo %3 %2' takes it back)")
                    .arg(count).arg(written.entry).arg(args_.operands.at(0)));
        else
            say(QStringLiteral("%1 written").arg(count));
    }

    // The journal of the game in `dir`, read without creating anything: a
    // game Orvanel never wrote has no history folder, and gets none here.
    // False (and said) when the game has no journal to read.
    bool openHistory(const QString& dir)
    {
        // A path that is no folder goes through readGame only for its message; that read fails.
        if (!QFileInfo(dir).isDir()) {
            GameFiles game;
            return readGame(dir, &game);
        }
        // Testing for the journal first means a game never written gets no history folder from
        // GameHistory::start.
        if (!QFileInfo::exists(QDir(historyFolderFor(dir)).filePath(QStringLiteral("journal.jsonl"))))
            return fail(QStringLiteral("Orvanel has written nothing to %1: it has no history").arg(dir));
        // start makes a process-wide current history; every path after it calls stop: here on
        // failure, in the callers once they are done with it.
        GameHistory::start(dir);
        if (!GameHistory::current()->enabled()) {
            const QString why = GameHistory::current()->offReason();
            GameHistory::stop();
            return fail(QStringLiteral("the history of %1 cannot be read: %2").arg(dir, why));
        }
        return true;
    }

    void runHistory()
    {
        const QString dir = args_.operands.first();
        // For history a game without journal is no error: the message is said and the exit status
        // is left as it is.
        if (QFileInfo(dir).isDir() && !QFileInfo::exists(QDir(historyFolderFor(dir)).filePath(QStringLiteral("journal.jsonl")))) {
            say(QStringLiteral("nothing has been written to this game yet"));
            return;
        }
        if (!openHistory(dir))
            return;
        const JournalReading journal = GameHistory::current()->read();
        GameHistory::stop();
        QString text;
        // Walked from the back, so the newest entry is printed first.
        for (auto it = journal.entries.crbegin(); it != journal.entries.crend(); ++it) {
            // Each entry is id, time and action two spaces apart; its records are indented four
            // spaces and their field lines eight.
            text += QStringLiteral("%1  %2  %3\n").arg(it->id).arg(it->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), it->action);
            for (const JournalChange& c : it->changes) {
                text += QStringLiteral("    %1 (%2)\n").arg(recordTitle(c.file, c.position), hostFileName(c.file));
                for (const QString& line : describeFieldChanges(c.file, c.position, c.before, c.after))
                    text += QStringLiteral("        %1\n").arg(line);
            }
        }
        outcome_.out = text.toUtf8();
        // Entries the reader skipped are only counted, on stderr.
        if (journal.skipped > 0)
            say(QStringLiteral("%1 journal entries could not be read and are not listed").arg(journal.skipped));
        if (journal.entries.isEmpty())
            say(QStringLiteral("nothing has been written to this game yet"));
    }

    void runUndo()
    {
        const QString dir = args_.operands.at(0);
        bool ok = false;
        // ENTRY must be a whole number of 1 or more; "0", "-3" or "x" fail before any lock is
        // taken.
        const qint64 id = args_.operands.at(1).toLongLong(&ok);
        if (!ok || id < 1) {
            fail(QStringLiteral("ENTRY is the number of a history entry ('orvanel-cli history %1' lists them), not '%2'")
                     .arg(dir, args_.operands.at(1)));
            return;
        }
        // The game as the undo finds it: a write a crash interrupted is put
        // back first, under the lock held until the undo is written.
        GameFiles game;
        // The lock first, then readGame to put back an interrupted write under it, and only then
        // the journal.
        if (!lockForWriting(dir) || !readGame(dir, &game) || !openHistory(dir))
            return;
        GameHistory* history = GameHistory::current();
        history->setBackupRequired(true);
        const QList<JournalEntry> entries = history->read().entries;
        const auto entry = std::find_if(entries.begin(), entries.end(), [id](const JournalEntry& e) { return e.id == id; });
        if (entry == entries.end()) {
            // stop is called on every path once openHistory has succeeded.
            GameHistory::stop();
            fail(QStringLiteral("the history of %1 holds no entry %2 ('orvanel-cli history %1' lists them); nothing was written")
                     .arg(dir).arg(id));
            return;
        }
        // The editor's own undo: the same compare, the same refusals, one
        // transaction that is an entry of the history itself.
        QString message;
        // Refused, writing nothing, when a record no longer holds what the entry wrote; *message
        // says why, or what was done.
        const bool done = history->undo(*entry, &message);
        // Read only after a successful undo: the newest entry then is the undo itself, whose id is
        // reported.
        const QList<JournalEntry> newest = done ? history->readNewest(1).entries : QList<JournalEntry>();
        GameHistory::stop();
        if (!done) {
            fail(message);
            return;
        }
        // The entry's changes in reverse with after and before swapped, so each line reads as the
        // undo's own change.
        for (auto it = entry->changes.crbegin(); it != entry->changes.crend(); ++it)
            for (const QString& line : describeFieldChanges(it->file, it->position, it->after, it->before))
                outcome_.out += QStringLiteral("%1: %2\n").arg(recordTitle(it->file, it->position), line).toUtf8();
        // Without a readable newest entry the undo's message stands alone.
        say(newest.isEmpty() ? message : QStringLiteral("%1 Written as History entry %2.").arg(message).arg(newest.last().id));
    }

    // Says what was refused or failed; prints the changes when asked and
    // only when they were written (or a dry run plans them).
    bool reportEdits(const GameFiles& game, const EditsOutcome& written, bool print)
    {
        // Each refusal is said on its own line before the count, as "2 edits refused; nothing was
        // written".
        if (written.refused > 0) {
            for (const QString& r : written.refusals)
                say(r);
            return fail(QStringLiteral("%1 refused; nothing was written").arg(written.refused == 1 ? QStringLiteral("1 edit") : QStringLiteral("%1 edits").arg(written.refused)));
        }
        // An outcome without refusals can still carry an error.
        if (!written.error.isEmpty())
            return fail(written.error);
        // apply passes true; check --fix passes false, since it lists the findings left instead.
        if (print)
            outcome_.out += differencesText(plannedDifferences(game, written.planned)).toUtf8();
        return true;
    }

    // The output file of a command that takes -o: never a host file's name.
    bool writeOutput(const QString& output, const QByteArray& text, const QString& what)
    {
        // "-" is standard output: the text replaces out rather than adding to it.
        if (output == QLatin1String("-")) {
            outcome_.out = text;
            return true;
        }
        // The output never takes the place of a game file, also not through a
        // link whose target is one, nor creates one through a link that
        // leads to a host file's name that is not there yet.
        QStringList names{QFileInfo(output).fileName()};
        QFileInfo step(output);
        // Each link hop adds its target's name, and at most 40 hops are followed, so a link loop
        // ends; report.html linked to a game's SHIP.HST adds "SHIP.HST".
        for (int hops = 0; step.isSymLink() && hops < 40; ++hops) {
            step = QFileInfo(step.symLinkTarget());
            names << step.fileName();
        }
        // For an existing target the canonical path's name is added too, which resolves links in
        // the folders along the way.
        if (step.exists())
            names << QFileInfo(step.canonicalFilePath()).fileName();
        QList<HostFile> gameFiles(std::begin(AllHostFiles), std::end(AllHostFiles));
        // XYPlanDat's name is refused along with those of AllHostFiles.
        gameFiles << HostFile::XYPlanDat;
        for (HostFile f : gameFiles) {
            for (const QString& name : std::as_const(names)) {
                // Compared without case, so a lower-case spelling of a host file name is refused
                // as well.
                if (name.compare(hostFileName(f), Qt::CaseInsensitive) == 0)
                    return fail(QStringLiteral("%1 is or leads to a host file; choose another name for the %2").arg(output, what));
            }
        }
        // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves an
        // existing file as it was.
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
        return true;
    }

    // ---- The turn timeline ----

    // A game whose host files another program changed since Orvanel last
    // saw or wrote them is snapshot before it is read; one that cannot be
    // is told once and the command goes on.
    void snapshotChangesByOthers(const QString& dir)
    {
        if (QLatin1String(syntax_.name) == QLatin1String("snapshot"))
            return;
        // A snapshot is taken only when the files changed since Orvanel last saw or wrote them; an
        // error is said once and the command goes on.
        const SnapshotStore::Taken taken = SnapshotStore(dir).takeIfChangedByOthers();
        if (!taken.error.isEmpty() && !snapshotTold_) {
            snapshotTold_ = true;
            say(QStringLiteral("no snapshot of the turn could be taken (%1); going on without it").arg(taken.error));
        }
    }

    // A snapshot number given as `what`; 0 (and said) when it is none.
    int snapshotNumber(const QString& text, const QString& what)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        // 0 doubles as the failure value, since snapshot numbers start at 1.
        if (!ok || n < 1) {
            fail(QStringLiteral("%1 takes a snapshot number (1, 2, ...), not '%2'").arg(what, text));
            return 0;
        }
        return n;
    }

    // The folder of a command on one game: a folder holding host files.
    bool gameFolder(const QString& dir)
    {
        // readGame with only RaceNm asked: the folder still goes through recovery and the turn
        // snapshot without every table being read.
        GameFiles game;
        return readGame(dir, &game, {HostFile::RaceNm});
    }

    void runSnapshot()
    {
        const QString dir = args_.operands.first();
        // Only a folder test: snapshot does not go through readGame.
        if (!QFileInfo(dir).isDir()) {
            fail(QStringLiteral("%1 is not a directory").arg(dir));
            return;
        }
        // The reason "by-hand" and the optional label are kept with the snapshot.
        const SnapshotStore::Taken taken = SnapshotStore(dir).take(QStringLiteral("by-hand"),
                                                                   args_.value(QStringLiteral("--label"), QString()));
        if (!taken.error.isEmpty()) {
            fail(QStringLiteral("no snapshot was taken: %1").arg(taken.error));
            return;
        }
        // Not fresh: the files equal the newest snapshot, whose number is printed instead.
        if (!taken.fresh)
            say(QStringLiteral("nothing changed since snapshot %1").arg(taken.number));
        // The number alone on standard output, so a script can capture it.
        outcome_.out = QByteArray::number(taken.number) + '\n';
    }

    void runSnapshots()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("json")});
        const QString dir = args_.operands.first();
        // The format first, then the folder, before the store is listed.
        if (f.isEmpty() || !gameFolder(dir))
            return;
        SnapshotStore store(dir);
        QList<Snapshot> all;
        QString error;
        if (!store.list(&all, &error)) {
            fail(error);
            return;
        }
        QByteArray text;
        for (const Snapshot& s : std::as_const(all)) {
            if (f == QLatin1String("json")) {
                // One compact object per line; a turn of 0 or less becomes null.
                QJsonObject o{{QStringLiteral("number"), s.number},
                              {QStringLiteral("time"), s.time.toString(Qt::ISODate)},
                              {QStringLiteral("turn"), s.turn > 0 ? QJsonValue(s.turn) : QJsonValue()},
                              {QStringLiteral("label"), s.label},
                              {QStringLiteral("reason"), s.reason},
                              {QStringLiteral("changed_files"), QJsonArray::fromStringList(s.changedFiles)}};
                text += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
                continue;
            }
            QString why;
            // Number right-aligned in three places, local time, turn or "-", reason; the label in
            // quotes and the changed files follow.
            QString line = QStringLiteral("%1  %2  turn %3  %4")
                               .arg(s.number, 3)
                               .arg(s.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    s.turn > 0 ? QString::number(s.turn) : QStringLiteral("-"), s.reason);
            if (!s.label.isEmpty())
                line += QStringLiteral("  \"%1\"").arg(s.label);
            line += QStringLiteral("  %1").arg(s.changedFiles.isEmpty() ? QStringLiteral("no file changed")
                                                                       : s.changedFiles.join(QStringLiteral(", ")));
            // An unusable snapshot gets its reason in parentheses at the end of its line.
            if (!store.looksUsable(s, &why))
                line += QStringLiteral("  (%1)").arg(why);
            text += line.toUtf8() + '\n';
        }
        // The space summary ends the text form only.
        if (f == QLatin1String("text"))
            text += QStringLiteral("%1, %2 bytes stored\n")
                        .arg(all.size() == 1 ? QStringLiteral("1 snapshot") : QStringLiteral("%1 snapshots").arg(all.size()))
                        .arg(store.spaceUsed())
                        .toUtf8();
        outcome_.out = text;
    }

    void runSnapshotDiff()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("json")});
        const QString dir = args_.operands.first();
        if (f.isEmpty())
            return;
        // runCli may have seen "--from" only as an operand after "--"; with no value given there
        // is no snapshot to start from.
        if (args_.values.find(QStringLiteral("--from")) == args_.values.end()) {
            fail(QStringLiteral("takes two directories, or one with --from N (try 'orvanel-cli diff --help')"));
            return;
        }
        const int from = snapshotNumber(args_.value(QStringLiteral("--from"), QString()), QStringLiteral("--from"));
        const QString toText = args_.value(QStringLiteral("--to"), QString());
        // No --to gives 0: the game as it is now.
        const int to = toText.isEmpty() ? 0 : snapshotNumber(toText, QStringLiteral("--to"));
        // Both numbers are checked before the folder is read.
        if (from == 0 || (!toText.isEmpty() && to == 0) || !gameFolder(dir))
            return;
        QList<Difference> differences;
        QString error;
        if (!diffSnapshots(dir, from, to, &differences, &error)) {
            fail(error);
            return;
        }
        outcome_.out = f == QLatin1String("json") ? jsonObjectsInOrder(differencesJson(differences), DiffJsonKeys)
                                                  : differencesText(differences).toUtf8();
        outcome_.exitCode = differences.isEmpty() ? 0 : 1;
    }

    void runRestore()
    {
        const QString dir = args_.operands.at(0);
        // The number is checked before any lock is taken.
        const int n = snapshotNumber(args_.operands.at(1), QStringLiteral("restore"));
        const bool dryRun = args_.flags.contains(QStringLiteral("--dry-run"));
        // A dry run neither waits for nor takes the lock; a real restore holds it through
        // gameFolder's recovery and the restore itself.
        if (n == 0 || (!dryRun && !lockForWriting(dir)) || !gameFolder(dir))
            return;
        const RestoreOutcome out = restoreSnapshot(dir, n, dryRun);
        if (!out.ok) {
            fail(out.message);
            return;
        }
        // Host files the snapshot lacks are named on stderr; they were not written.
        for (const QString& name : out.leftAlone)
            say(QStringLiteral("%1 is not in snapshot %2 and was left alone").arg(name).arg(n));
        // The changes are listed as diff lists them; the restore's own message follows on stderr.
        outcome_.out = differencesText(out.changes).toUtf8();
        say(out.message);
    }

    void runReport()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("markdown"), QStringLiteral("html")});
        const QString dir = args_.operands.first();
        const QString sinceText = args_.value(QStringLiteral("--since"), QString());
        // No --since gives 0, leaving the choice of snapshot to editReport.
        const int since = sinceText.isEmpty() ? 0 : snapshotNumber(sinceText, QStringLiteral("--since"));
        if (f.isEmpty() || (!sinceText.isEmpty() && since == 0) || !gameFolder(dir))
            return;
        EditReport report;
        QString error;
        if (!editReport(dir, since, &report, &error)) {
            fail(error);
            return;
        }
        // Any other format was refused by format(), so text is the last case.
        const QString text = f == QLatin1String("html")       ? editReportHtml(report)
                             : f == QLatin1String("markdown") ? editReportMarkdown(report)
                                                              : editReportText(report);
        outcome_.out = text.toUtf8();
    }

    void runTotals()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")});
        const QString dir = args_.operands.first();
        const QString snapshotText = args_.value(QStringLiteral("--snapshot"), QString());
        const int n = snapshotText.isEmpty() ? 0 : snapshotNumber(snapshotText, QStringLiteral("--snapshot"));
        if (f.isEmpty() || (!snapshotText.isEmpty() && n == 0))
            return;
        GameFiles game;
        // The game folder is read even with --snapshot, so recovery and the turn snapshot happen
        // as in every command.
        if (!readGame(dir, &game))
            return;
        // Made outside the branch so the extracted files last until the totals are counted;
        // removed on return.
        QTemporaryDir temp;
        if (n > 0) {
            SnapshotStore store(dir);
            Snapshot s;
            QString error;
            // Any step can fail: no such snapshot, no temporary folder, the extraction or the
            // read; on success `game` holds the extracted files instead of the folder's.
            if (!store.find(n, &s, &error) || !temp.isValid() || !store.extract(s, temp.path(), &error)
                || !game.read(temp.path(), &error)) {
                // Only a temporary folder that cannot be made leaves error empty, hence its own
                // message.
                fail(error.isEmpty() ? QStringLiteral("no temporary folder for snapshot %1").arg(n) : error);
                return;
            }
        }
        const QList<RaceTotals> totals = raceTotals(game);
        // JSON members come as race, name, then the figures in raceTotalFigures' order.
        outcome_.out = f == QLatin1String("json") ? jsonObjectsInOrder(raceTotalsJson(totals), QStringList{QStringLiteral("race"), QStringLiteral("name")} + raceTotalFigures())
                       : f == QLatin1String("csv") ? raceTotalsCsv(totals).toUtf8()
                                                   : raceTotalsText(totals).toUtf8();
    }

    void runCheck()
    {
        // Every argument check comes before any folder is read.
        const QString f = format({QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("html")});
        if (f.isEmpty())
            return;
        const QString failOnName = args_.value(QStringLiteral("--fail-on"), QStringLiteral("note"));
        // note when not given: any finding at all gives status 1.
        Severity failOn = Severity::Note;
        if (!severityFromName(failOnName, &failOn)) {
            fail(QStringLiteral("--fail-on takes error|warning|note, not '%1'").arg(failOnName));
            return;
        }
        const QString output = args_.value(QStringLiteral("--output"), QStringLiteral("-"));
        // A page is refused on standard output: HTML needs -o.
        if (f == QLatin1String("html") && output == QLatin1String("-")) {
            fail(QStringLiteral("--format html writes a page: give it -o FILE"));
            return;
        }
        const bool many = args_.operands.size() > 1;
        if (f == QLatin1String("html") && many) {
            fail(QStringLiteral("--format html writes one folder's page: give it one directory"));
            return;
        }
        const bool fix = args_.flags.contains(QStringLiteral("--fix"));
        // The codes --fix is limited to; all of them when none are given.
        QSet<QString> fixCodes;
        const auto asked = args_.values.find(QStringLiteral("--fix"));
        if (asked != args_.values.end()) {
            for (const QString& list : asked->second) {
                // A --fix value is split at commas and every code must be a check code:
                // "--fix=planet-tax-range,foo" fails on "foo".
                for (const QString& code : list.split(QLatin1Char(','))) {
                    if (!checkCodes().contains(code)) {
                        fail(QStringLiteral("--fix takes check codes, not '%1'").arg(code));
                        return;
                    }
                    fixCodes.insert(code);
                }
            }
        }
        // Each folder in turn; a folder in trouble is said and the others
        // are still checked, and the worst exit status is the run's.
        QByteArray text;
        QList<QByteArray> folders;  // each folder's JSON object, when many
        int worst = 0;
        for (const QString& dir : std::as_const(args_.operands)) {
            // Reset for each folder, since fail() inside checkFolder sets 2 and the next folder
            // starts afresh.
            outcome_.exitCode = 0;
            QByteArray one;
            QJsonArray found;
            const int status = checkFolder(dir, f, failOn, fix, fixCodes, &one, &found);
            // Replaced after each folder, so a lock taken for one folder's --fix is not the one
            // held while the next is checked.
            lock_ = GameLock();
            worst = std::max(worst, status);
            // A folder in trouble adds nothing to the output; its message is already on stderr.
            if (status == 2)
                continue;
            if (!many) {
                text = one;
            } else if (f == QLatin1String("json")) {
                // {"folder": ..., "findings": [...]}, the findings as one folder's
                // check writes them, indented one step further.
                QByteArray findings = one.trimmed();
                findings.replace("\n", "\n    ");
                // The folder name is JSON-escaped by writing it as a one-element compact array and
                // cutting the brackets: games/a becomes "games/a" with its quotes.
                folders << "  {\n    \"folder\": " + QJsonDocument(QJsonArray{dir}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                               + ",\n    \"findings\": " + findings + "\n  }";
            } else {
                if (!text.isEmpty())
                    text += '\n';
                // Folders are separated by a blank line, each headed by its path and a colon.
                text += dir.toUtf8() + ":\n" + one;
            }
        }
        // When every folder failed the array is empty: "[\n]\n".
        if (many && f == QLatin1String("json"))
            text = "[\n" + folders.join(",\n") + (folders.isEmpty() ? "]\n" : "\n]\n");
        // One folder in trouble writes nothing; with several, what was gathered is written even
        // when some failed.
        if ((!many && worst == 2) || !writeOutput(output, text, QStringLiteral("report")))
            return;
        // The worst folder decides: 2 if any was in trouble, else 1 if any had findings of the
        // --fail-on severity or worse.
        outcome_.exitCode = worst;
    }

    // Checks (and with `fix` mends) the game in `dir`: its report in format
    // `f` into *text (JSON also as *found). Returns the exit status of the
    // folder alone: 2 trouble (said), 1 findings of `failOn` or worse, 0.
    int checkFolder(const QString& dir, const QString& f, Severity failOn, bool fix, const QSet<QString>& fixCodes,
                    QByteArray* text, QJsonArray* found)
    {
        // The lock is taken only to write fixes; a plain check only reads.
        if (fix && !lockForWriting(dir))
            return 2;
        GameFiles game;
        // Only the files the checks use are read.
        if (!readGame(dir, &game, checkedFiles()))
            return 2;
        QList<Finding> findings = checkGame(game);
        if (fix) {
            QList<Finding> chosen;
            // Chosen: the fixable findings, and only those of the codes named when --fix named
            // any.
            for (const Finding& finding : std::as_const(findings))
                if (finding.fixable() && (fixCodes.isEmpty() || fixCodes.contains(finding.code)))
                    chosen << finding;
            const int fixed = fixableCount(chosen);
            if (fixed == 0)
                say(fixCodes.isEmpty() ? QStringLiteral("nothing to fix: no finding has a safe fix; nothing was written")
                                       : QStringLiteral("nothing to fix: no finding of the codes named has a safe fix; nothing was written"));
            if (fixed > 0) {
                // historyUse goes along, so --no-history lets the write go ahead without journal
                // or backup.
                if (!reportEdits(game, writeFixes(game, chosen, historyUse()), false))
                    return 2;
                sayWithoutHistory();
                say(QStringLiteral("%1 fixed; what is left:").arg(fixed == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(fixed)));
                // Read and checked again, so the report lists what is left after the write.
                if (!readGame(dir, &game, checkedFiles()))
                    return 2;
                findings = checkGame(game);
            }
        }
        if (f == QLatin1String("json")) {
            *found = findingsJson(findings);
            *text = jsonObjectsInOrder(*found, CheckJsonKeys);
        } else if (f == QLatin1String("html")) {
            *text = findingsHtml(game, findings, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)).toUtf8();
        } else {
            *text = findingsText(game, findings).toUtf8();
        }
        // A smaller severity is the more serious: with --fail-on warning, errors and warnings give
        // 1, notes alone 0.
        const bool failing = std::any_of(findings.begin(), findings.end(),
                                         [failOn](const Finding& finding) { return finding.severity <= failOn; });
        return failing ? 1 : 0;
    }
};

} // namespace

const char* cliHelp(const QString& command)
{
    // An empty name gives the program's help; an unknown command gives null.
    if (command.isEmpty())
        return ProgramHelp;
    const CommandSyntax* syntax = findCommand(command);
    return syntax ? syntax->help : nullptr;
}

CliOutcome runCli(const QStringList& arguments, const std::function<QByteArray(qint64)>& readInput)
{
    // No command at all: the usage line on stderr, exit status 2.
    if (arguments.isEmpty())
        return CliOutcome{2, {}, QByteArray("Usage: orvanel-cli COMMAND [OPTION]... DIR... (try 'orvanel-cli --help')\n")};
    const CommandSyntax* syntax = findCommand(arguments.first());
    // Any --from among the words, as "--from N" or "--from=N", turns diff into its snapshot form.
    if (syntax && arguments.first() == QLatin1String("diff"))
        for (const QString& a : arguments)
            if (a == QLatin1String("--from") || a.startsWith(QLatin1String("--from=")))
                syntax = &snapshotDiffSyntax();
    // Every write of this command tells the game's snapshots it is Orvanel's own.
    SnapshotStore::followOwnWrites();
    // An unknown command runs nothing: its message and exit status 2.
    if (!syntax)
        return CliOutcome{2, {}, QStringLiteral("orvanel-cli: unknown command '%1' (try 'orvanel-cli --help')\n")
                                     .arg(arguments.first()).toUtf8()};
    // The command's name is dropped from the words the Command parses.
    return Command(*syntax, readInput).run(arguments.mid(1));
}

} // namespace orvanel
