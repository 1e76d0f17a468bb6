#include "cli/Cli.h"

#include "game/CheckFixes.h"
#include "game/Checks.h"
#include "game/Diff.h"
#include "game/Edits.h"
#include "game/Export.h"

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

#include <algorithm>
#include <map>

namespace orvanel {
namespace {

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
    "\n"
    "Every command takes --encoding latin1|cp437 (the game text's encoding,\n"
    "latin1 unless told), --wait SECONDS and --help.\n"
    "\n"
    "A command that writes (apply, check --fix) holds the game's lock from\n"
    "before it reads the game until its write is done, so Orvanel processes\n"
    "never write one game at once; while another holds it, the command waits\n"
    "up to --wait SECONDS (10 unless told) and then gives up with exit status 2.\n"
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
    "history (the editor's History can undo it) and the changes are listed.\n"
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

// What one command takes.
struct CommandSyntax {
    const char* name;
    const char* help;
    int operands;  // -1: one or more
    QStringList valued;  // options that take a value
    QStringList flags;
};

const QList<CommandSyntax>& commands()
{
    static const QList<CommandSyntax> syntaxes = {
        {"export", ExportHelp, 1, {"--kind", "--format", "--output", "--encoding", "--wait"}, {"--raw"}},
        {"diff", DiffHelp, 2, {"--format", "--encoding", "--wait"}, {}},
        {"apply", ApplyHelp, 2, {"--encoding", "--wait"}, {"--dry-run", "--no-history"}},
        {"check", CheckHelp, -1, {"--format", "--output", "--fail-on", "--encoding", "--wait"}, {"--fix", "--no-history"}},
    };
    return syntaxes;
}

const CommandSyntax* findCommand(const QString& name)
{
    for (const CommandSyntax& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// A command's arguments, read against its syntax.
struct Arguments {
    QStringList operands;
    std::map<QString, QStringList> values;
    QSet<QString> flags;

    QString value(const QString& option, const QString& otherwise) const
    {
        const auto it = values.find(option);
        return it == values.end() ? otherwise : it->second.last();
    }
};

class Command {
public:
    Command(const CommandSyntax& syntax, const std::function<QByteArray(qint64)>& readInput)
        : syntax_(syntax), readInput_(readInput)
    {
    }

    CliOutcome run(const QStringList& arguments)
    {
        if (!parse(arguments) || !chooseEncoding() || !chooseWait())
            return outcome_;
        const QString name = QString::fromLatin1(syntax_.name);
        if (name == QLatin1String("export"))
            runExport();
        else if (name == QLatin1String("diff"))
            runDiff();
        else if (name == QLatin1String("apply"))
            runApply();
        else
            runCheck();
        return outcome_;
    }

private:
    const CommandSyntax& syntax_;
    std::function<QByteArray(qint64)> readInput_;
    Arguments args_;
    CliOutcome outcome_;
    GameLock lock_;

    bool fail(const QString& message)
    {
        outcome_.err += QStringLiteral("orvanel-cli %1: %2\n").arg(QLatin1String(syntax_.name), message).toUtf8();
        outcome_.exitCode = 2;
        return false;
    }
    void say(const QString& message)
    {
        outcome_.err += QStringLiteral("orvanel-cli %1: %2\n").arg(QLatin1String(syntax_.name), message).toUtf8();
    }

    bool parse(const QStringList& arguments)
    {
        bool optionsEnd = false;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            QString a = arguments.at(i);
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
            if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
                value = a.mid(a.indexOf(QLatin1Char('=')) + 1);
                a = a.left(a.indexOf(QLatin1Char('=')));
                hasValue = true;
            }
            if (a == QLatin1String("-o"))
                a = QStringLiteral("--output");
            if (a == QLatin1String("--fix") && QLatin1String(syntax_.name) == QLatin1String("check")) {
                // --fix=CODES, or --fix followed by a word made of check codes
                // (a directory is never taken for one).
                if (!hasValue && i + 1 < arguments.size() && isCodeList(arguments.at(i + 1))) {
                    value = arguments.at(++i);
                    hasValue = true;
                }
                args_.flags.insert(a);
                if (hasValue)
                    args_.values[a] << value;
            } else if (syntax_.flags.contains(a) && !hasValue) {
                args_.flags.insert(a);
            } else if (syntax_.valued.contains(a)) {
                if (!hasValue) {
                    if (i + 1 >= arguments.size())
                        return fail(QStringLiteral("%1 needs a value (try 'orvanel-cli %2 --help')").arg(a, QLatin1String(syntax_.name)));
                    value = arguments.at(++i);
                }
                args_.values[a] << value;
            } else {
                return fail(QStringLiteral("unknown argument '%1' (try 'orvanel-cli %2 --help')")
                                .arg(arguments.at(i), QLatin1String(syntax_.name)));
            }
        }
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
        const QStringList codes = checkCodes();
        const QStringList parts = word.split(QLatin1Char(','));
        return std::all_of(parts.begin(), parts.end(), [&](const QString& c) { return codes.contains(c); });
    }

    bool chooseEncoding()
    {
        QString problem;
        if (!setCliTextEncoding(args_.value(QStringLiteral("--encoding"), QStringLiteral("latin1")), &problem))
            return fail(problem);
        return true;
    }

    bool chooseWait()
    {
        const QString given = args_.value(QStringLiteral("--wait"), QStringLiteral("10"));
        bool ok = false;
        const double seconds = given.toDouble(&ok);
        if (!ok || !(seconds >= 0) || seconds > 86400)
            return fail(QStringLiteral("--wait takes a number of seconds from 0 to 86400, not '%1'").arg(given));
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
        lock_ = GameLock::take(dir);
        if (!lock_.held())
            return fail(lock_.error() + QStringLiteral("; nothing was written"));
        return true;
    }

    HistoryUse historyUse() const
    {
        return args_.flags.contains(QStringLiteral("--no-history")) ? HistoryUse::Skipped : HistoryUse::Required;
    }

    void sayWithoutHistory()
    {
        if (historyUse() == HistoryUse::Skipped)
            say(QStringLiteral("written with --no-history: no journal entry and no backup were kept"));
    }

    QString format(const QStringList& allowed)
    {
        const QString f = args_.value(QStringLiteral("--format"), allowed.first());
        if (!allowed.contains(f)) {
            fail(QStringLiteral("--format takes %1, not '%2'").arg(allowed.join(QLatin1Char('|')), f));
            return QString();
        }
        return f;
    }

    bool readGame(const QString& dir, GameFiles* game, const QList<HostFile>& files = {})
    {
        // A folder that cannot be reached or listed says why (no
        // permission, a link loop, ...): it is no folder without a game.
        // Host files of upper-case names may still be read from a folder
        // that cannot be listed, so only a read that found nothing says so.
        const auto unreadable = [&dir](QString* message) {
            const QString why = folderListProblem(dir);
            if (!why.isEmpty())
                *message = QStringLiteral("cannot read %1: %2").arg(dir, why);
            return !why.isEmpty();
        };
        QString problem;
        const QFileInfo folder(dir);
        if (!folder.isDir())
            return fail(!folder.exists() && unreadable(&problem) ? problem : QStringLiteral("%1 is not a directory").arg(dir));
        // A write a crash interrupted is put back before the game is read,
        // as the editor does at Load Game; a command that only reads never
        // waits for the lock and leaves another process's write alone.
        const QString recovered = recoverInterruptedWrites(dir, QString(), lock_.held() ? -1 : 0);
        if (!recovered.isEmpty())
            say(recovered);
        if (!game->read(dir, &problem, files)) {
            unreadable(&problem);
            return fail(problem);
        }
        bool any = false;
        for (HostFile f : AllHostFiles)
            any = any || game->has(f);
        if (!any)
            return fail(unreadable(&problem) ? problem : QStringLiteral("%1 holds no host file of a game").arg(dir));
        return true;
    }

    static QByteArray json(const QJsonValue& v)
    {
        return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented)
                           : QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented);
    }

    void runExport()
    {
        const QString f = format({QStringLiteral("json"), QStringLiteral("csv")});
        GameFiles game;
        if (f.isEmpty() || !readGame(args_.operands.first(), &game))
            return;
        QList<const RecordKind*> kinds;
        const auto asked = args_.values.find(QStringLiteral("--kind"));
        if (asked == args_.values.end()) {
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
                for (const RecordSource& s : k->sources) {
                    if (!game.has(s.table.file)) {
                        const QString file = s.table.file == HostFile::XYPlan
                                                 ? QStringLiteral("XYPLAN.HST or XYPLAN.DAT")
                                                 : hostFileName(s.table.file);
                        fail(QStringLiteral("%1: %2 holds no %3").arg(name, game.dir(), file));
                        return;
                    }
                }
                if (!kinds.contains(k))
                    kinds << k;
            }
        }
        const bool raw = args_.flags.contains(QStringLiteral("--raw"));
        QByteArray text;
        if (f == QLatin1String("csv")) {
            if (kinds.size() != 1) {
                fail(QStringLiteral("CSV holds one kind: give exactly one --kind"));
                return;
            }
            text = exportCsv(game, *kinds.first(), raw);
        } else {
            text = exportJson(game, kinds, raw);
        }
        writeOutput(args_.value(QStringLiteral("--output"), QStringLiteral("-")), text, QStringLiteral("export"));
    }

    void runDiff()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("json")});
        GameFiles a, b;
        if (f.isEmpty() || !readGame(args_.operands.at(0), &a) || !readGame(args_.operands.at(1), &b))
            return;
        const QList<Difference> differences = diffGames(a, b);
        outcome_.out = f == QLatin1String("json") ? json(differencesJson(differences))
                                                  : differencesText(differences).toUtf8();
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
        if (!readEditsFile(source, readInput_, &text, &problem)) {
            fail(QStringLiteral("%1; nothing was written").arg(problem));
            return;
        }
        if (!readEdits(text, &edits, &problem)) {
            fail(QStringLiteral("%1: %2; nothing was written").arg(sourceName, problem));
            return;
        }
        text.clear();
        const bool dryRun = args_.flags.contains(QStringLiteral("--dry-run"));
        if (!dryRun && !lockForWriting(args_.operands.at(0)))
            return;
        GameFiles game;
        if (!readGame(args_.operands.at(0), &game))
            return;
        const QString action = QStringLiteral("Edits applied from %1")
                                   .arg(source == QLatin1String("-") ? QStringLiteral("standard input") : QFileInfo(source).fileName());
        const EditsOutcome written = orvanel::writeEdits(game, edits, action, dryRun, historyUse());
        if (reportEdits(game, written, true) && !dryRun && !written.planned.isEmpty())
            sayWithoutHistory();
    }

    // Says what was refused or failed; prints the changes when asked and
    // only when they were written (or a dry run plans them).
    bool reportEdits(const GameFiles& game, const EditsOutcome& written, bool print)
    {
        if (written.refused > 0) {
            for (const QString& r : written.refusals)
                say(r);
            return fail(QStringLiteral("%1 refused; nothing was written").arg(written.refused == 1 ? QStringLiteral("1 edit") : QStringLiteral("%1 edits").arg(written.refused)));
        }
        if (!written.error.isEmpty())
            return fail(written.error);
        if (print)
            outcome_.out += differencesText(plannedDifferences(game, written.planned)).toUtf8();
        return true;
    }

    // The output file of a command that takes -o: never a host file's name.
    bool writeOutput(const QString& output, const QByteArray& text, const QString& what)
    {
        if (output == QLatin1String("-")) {
            outcome_.out = text;
            return true;
        }
        // The output never takes the place of a game file, also not through a
        // link whose target is one, nor creates one through a link that
        // leads to a host file's name that is not there yet.
        QStringList names{QFileInfo(output).fileName()};
        QFileInfo step(output);
        for (int hops = 0; step.isSymLink() && hops < 40; ++hops) {
            step = QFileInfo(step.symLinkTarget());
            names << step.fileName();
        }
        if (step.exists())
            names << QFileInfo(step.canonicalFilePath()).fileName();
        QList<HostFile> gameFiles(std::begin(AllHostFiles), std::end(AllHostFiles));
        gameFiles << HostFile::XYPlanDat;
        for (HostFile f : gameFiles) {
            for (const QString& name : std::as_const(names)) {
                if (name.compare(hostFileName(f), Qt::CaseInsensitive) == 0)
                    return fail(QStringLiteral("%1 is or leads to a host file; choose another name for the %2").arg(output, what));
            }
        }
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
        return true;
    }

    void runCheck()
    {
        const QString f = format({QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("html")});
        if (f.isEmpty())
            return;
        const QString failOnName = args_.value(QStringLiteral("--fail-on"), QStringLiteral("note"));
        Severity failOn = Severity::Note;
        if (!severityFromName(failOnName, &failOn)) {
            fail(QStringLiteral("--fail-on takes error|warning|note, not '%1'").arg(failOnName));
            return;
        }
        const QString output = args_.value(QStringLiteral("--output"), QStringLiteral("-"));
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
        QJsonArray folders;
        int worst = 0;
        for (const QString& dir : std::as_const(args_.operands)) {
            outcome_.exitCode = 0;
            QByteArray one;
            QJsonArray found;
            const int status = checkFolder(dir, f, failOn, fix, fixCodes, &one, &found);
            lock_ = GameLock();
            worst = std::max(worst, status);
            if (status == 2)
                continue;
            if (!many) {
                text = one;
            } else if (f == QLatin1String("json")) {
                folders.append(QJsonObject{{QStringLiteral("folder"), dir}, {QStringLiteral("findings"), found}});
            } else {
                if (!text.isEmpty())
                    text += '\n';
                text += dir.toUtf8() + ":\n" + one;
            }
        }
        if (many && f == QLatin1String("json"))
            text = json(folders);
        if ((!many && worst == 2) || !writeOutput(output, text, QStringLiteral("report")))
            return;
        outcome_.exitCode = worst;
    }

    // Checks (and with `fix` mends) the game in `dir`: its report in format
    // `f` into *text (JSON also as *found). Returns the exit status of the
    // folder alone: 2 trouble (said), 1 findings of `failOn` or worse, 0.
    int checkFolder(const QString& dir, const QString& f, Severity failOn, bool fix, const QSet<QString>& fixCodes,
                    QByteArray* text, QJsonArray* found)
    {
        if (fix && !lockForWriting(dir))
            return 2;
        GameFiles game;
        if (!readGame(dir, &game, checkedFiles()))
            return 2;
        QList<Finding> findings = checkGame(game);
        if (fix) {
            QList<Finding> chosen;
            for (const Finding& finding : std::as_const(findings))
                if (finding.fixable() && (fixCodes.isEmpty() || fixCodes.contains(finding.code)))
                    chosen << finding;
            const int fixed = fixableCount(chosen);
            if (fixed > 0) {
                if (!reportEdits(game, writeFixes(game, chosen, historyUse()), false))
                    return 2;
                sayWithoutHistory();
                say(QStringLiteral("%1 fixed; what is left:").arg(fixed == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(fixed)));
                if (!readGame(dir, &game, checkedFiles()))
                    return 2;
                findings = checkGame(game);
            }
        }
        if (f == QLatin1String("json")) {
            *found = findingsJson(findings);
            *text = json(*found);
        } else if (f == QLatin1String("html")) {
            *text = findingsHtml(game, findings, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)).toUtf8();
        } else {
            *text = findingsText(game, findings).toUtf8();
        }
        const bool failing = std::any_of(findings.begin(), findings.end(),
                                         [failOn](const Finding& finding) { return finding.severity <= failOn; });
        return failing ? 1 : 0;
    }
};

} // namespace

const char* cliHelp(const QString& command)
{
    if (command.isEmpty())
        return ProgramHelp;
    const CommandSyntax* syntax = findCommand(command);
    return syntax ? syntax->help : nullptr;
}

CliOutcome runCli(const QStringList& arguments, const std::function<QByteArray(qint64)>& readInput)
{
    if (arguments.isEmpty())
        return CliOutcome{2, {}, QByteArray("Usage: orvanel-cli COMMAND [OPTION]... DIR... (try 'orvanel-cli --help')\n")};
    const CommandSyntax* syntax = findCommand(arguments.first());
    if (!syntax)
        return CliOutcome{2, {}, QStringLiteral("orvanel-cli: unknown command '%1' (try 'orvanel-cli --help')\n")
                                     .arg(arguments.first()).toUtf8()};
    return Command(*syntax, readInput).run(arguments.mid(1));
}

} // namespace orvanel
