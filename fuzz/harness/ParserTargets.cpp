/*
 * Runs four of the program's readers (the settings file, the history journal, a backup's contents
 * list and an edits file) over fuzz inputs inside one scratch folder, and builds seed inputs for
 * each. Each run snapshots the scratch folder with treeOf before the code under test acts and
 * again after, and changesOutside turns every difference the run's rule does not allow into a
 * problem line. The journal and backup runs rebuild work/game and work/history from a fixed game
 * for each input, while the edits run reads its game once and keeps it across inputs. Seeds for
 * the journal and edits come from the program's own writing and export code.
 */
#include "ParserTargets.h"

#include "GameInput.h"
#include "Seeds.h"

#include "data/History.h"
#include "data/Records.h"
#include "data/Transaction.h"
#include "game/Edits.h"
#include "game/Export.h"
#include "game/GameKinds.h"
#include "startup/SettingsFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace orvanel::fuzz {
namespace {

// What a folder holds, entry by entry (links not followed, FIFOs not
// opened): "dir", "link -> target", "file SIZE SHA1" or "other".
using Tree = QMap<QString, QString>;

// One entry's description as treeOf stores it: "gone" when it vanished between listing and look,
// else its kind, and for a regular file its size from stat and the SHA-1 of its bytes.
QString entryOf(const QString& path)
{
    struct stat info {};
    // lstat, not stat, so a link describes itself and never its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("gone");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("dir");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link -> ") + QFile::symLinkTarget(path);
    // FIFOs, sockets and devices are not opened: opening a FIFO for reading can block until a
    // writer appears.
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("other");
    QFile f(path);
    // An unreadable file hashes the literal word instead, so it still gets an entry; its size
    // still comes from stat.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    return QStringLiteral("file %1 %2").arg(info.st_size).arg(
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
}

// Keys are paths relative to `root`, such as "work/game/PDATA.HST", which is what gameAndHistory
// matches by prefix. Hidden entries count, and without FollowSymlinks the iterator does not
// descend into linked folders.
Tree treeOf(const QString& root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(root).relativeFilePath(path), entryOf(path));
    }
    return tree;
}

// How a run may change an entry of the scratch folder.
enum class Allowed { Nothing, Anything, SameLength };

// The differences between two looks at the scratch folder that `allowed`
// does not allow.
QStringList changesOutside(const Tree& before, const Tree& after, const std::function<Allowed(const QString&)>& allowed)
{
    QStringList problems;
    // The union of both sides' names, so an entry that appears or vanishes is seen; its missing
    // side reads "absent".
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        const QString was = before.value(name, QStringLiteral("absent"));
        const QString now = after.value(name, QStringLiteral("absent"));
        if (was == now)
            continue;
        switch (allowed(name)) {
        case Allowed::Anything:
            break;
        // Only the first two words are compared: "file 4096 ab…" against "file 4096 cd…" passes,
        // while "file 4096 …" against "file 4100 …", or "dir" against "file …", is reported.
        case Allowed::SameLength:
            // A record may change; a file may not appear, vanish or change length.
            if (was.section(QLatin1Char(' '), 0, 1) != now.section(QLatin1Char(' '), 0, 1))
                problems << QStringLiteral("%1 was %2 and is %3").arg(name, was, now);
            break;
        case Allowed::Nothing:
            problems << QStringLiteral("%1 was %2 and is %3").arg(name, was, now);
            break;
        }
    }
    return problems;
}

// True only when the file opened and the whole buffer was written; an empty buffer leaves an empty
// file and returns true.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}


// The position of `file` in AllHostFiles; a file not listed there gives the array's length.
size_t fileIndex(HostFile file)
{
    return static_cast<size_t>(std::find(std::begin(AllHostFiles), std::end(AllHostFiles), file) - std::begin(AllHostFiles));
}

// A host file's bytes in the sample game; empty for a file fuzz inputs do
// not hold (files the game gained after the input's layout was set).
QByteArray sampleBytes(HostFile file)
{
    // AllHostFiles can be longer than the HostFileCount entries of a GameInput, so an index past
    // them gives empty bytes instead of reading out of range.
    const size_t i = fileIndex(file);
    return i < sampleGame().size() ? sampleGame()[i].bytes : QByteArray();
}

// The planets the seed journal changes, and the change: one more in byte 10.
constexpr qint64 JournaledPlanets[] = {3, 120};

// A copy of planet n's record with byte 10 raised by one, wrapping as a char. The seed journal
// writes these records and journaledGame holds them, so the game on disk matches what the journal
// says was written.
QByteArray journaledRecord(const QByteArray& pdata, qint64 n)
{
    QByteArray record = pdata.mid(PlanetRecord::position(n), PlanetRecord::Size);
    record[10] = static_cast<char>(record.at(10) + 1);
    return record;
}

// The sample game as the seed journal leaves it, so that its entries can be undone.
const GameInput& journaledGame()
{
    // Built on first use from the sample game and kept for every later call.
    static const GameInput game = [] {
        GameInput g = sampleGame();
        QByteArray& pdata = g[fileIndex(HostFile::PData)].bytes;
        for (qint64 n : JournaledPlanets)
            pdata.replace(PlanetRecord::position(n), PlanetRecord::Size, journaledRecord(pdata, n));
        return g;
    }();
    return game;
}

// A fresh work folder in `scratch` with `game` in work/game and an empty
// history root work/history; the game's folder, or empty.
QString freshGame(const QString& scratch, QStringList* problems, const GameInput& input = sampleGame())
{
    // The whole work folder is removed first, so each input starts from the same files and an
    // empty history root.
    const QString work = QDir(scratch).filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    const QString game = QDir(work).filePath(QStringLiteral("game"));
    QString error;
    if (!QDir().mkpath(QDir(work).filePath(QStringLiteral("history"))) || !writeGameDirectory(input, game, &error)) {
        *problems << QStringLiteral("the work folder cannot be made: %1").arg(error);
        return {};
    }
    return game;
}

QString historyRoot(const QString& game)
{
    // The "history" folder beside the game's folder: work/game gives work/history.
    return QDir(QFileInfo(game).path()).filePath(QStringLiteral("history"));
}

QString journalFile(const QString& game)
{
    // The journal sits in the folder historyFolderFor picks for this game under that root.
    return QDir(historyFolderFor(game, historyRoot(game))).filePath(QStringLiteral("journal.jsonl"));
}

// The game and its history may change, the game's files keeping their
// lengths; nothing else.
Allowed gameAndHistory(const QString& name)
{
    // The history may change in any way, including new and vanished files.
    if (name.startsWith(QLatin1String("work/history/")))
        return Allowed::Anything;
    if (name.startsWith(QLatin1String("work/game/")))
        return Allowed::SameLength;
    return Allowed::Nothing;
}

// Checked twice: on the parsed lines in memory, then through a real file in the scratch folder.
// The value set contains a space, so a reader that cuts at spaces fails the read-back check.
QStringList runSettings(const QByteArray& input, const QString& scratch)
{
    QStringList problems;
    const QString section = QString::fromLatin1(SettingsSection), pathKey = QString::fromLatin1(SettingsKey),
                  encodingKey = QString::fromLatin1(EncodingKey), fallback = QString::fromLatin1(SettingsDefault);
    // The lines as parsed: setting one key finds it again and leaves the other.
    const QStringList lines = settingsLines(input);
    const QString path = profileString(lines, section, pathKey, fallback);
    const QString encoding = profileString(lines, section, encodingKey, fallback);
    QStringList changed = lines;
    const QString game = QStringLiteral("/games/g 1");
    setProfileString(changed, section, pathKey, game);
    if (profileString(changed, section, pathKey, fallback) != game)
        problems << QStringLiteral("GamePath set to %1 reads back as %2").arg(game, profileString(changed, section, pathKey, fallback));
    // Setting one key must not disturb another key of the same section.
    if (profileString(changed, section, encodingKey, fallback) != encoding)
        problems << QStringLiteral("setting GamePath changed Encoding from %1").arg(encoding);

    // The same through the file, which alone may change.
    const QString folder = QDir(scratch).filePath(QStringLiteral("work"));
    // The work folder is removed so no file from an earlier input or parser is read.
    QDir(folder).removeRecursively();
    const QString file = QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
    if (!QDir().mkpath(folder) || !writeFile(file, input))
        return problems << QStringLiteral("the settings file cannot be made");
    // The snapshot follows the harness's own write, so only what the reader and writer do is
    // judged.
    const Tree before = treeOf(scratch);
    // The file must read the same value that the lines gave, so both paths parse alike.
    if (readProfileString(file, section, pathKey, fallback) != path)
        problems << QStringLiteral("the file reads GamePath otherwise than its lines");
    QString error;
    if (!writeProfileString(file, section, pathKey, game, &error))
        problems << QStringLiteral("the settings file was not written: %1").arg(error);
    else if (readProfileString(file, section, pathKey, fallback) != game)
        problems << QStringLiteral("GamePath written to the file does not read back");
    const QString relative = QDir(scratch).relativeFilePath(file);
    // Only the settings file itself may change; any other entry that appears, changes or goes is
    // reported.
    return problems + changesOutside(before, treeOf(scratch), [&](const QString& name) {
               return name == relative ? Allowed::Anything : Allowed::Nothing;
           });
}

// The first input byte picks what stands at the journal's path; the rest is the journal's bytes.
// For example a first byte of 13 gives 13 % 8 = 5, a FIFO, and a byte of 0 writes input.mid(1) as
// a plain file.
QStringList runJournal(const QByteArray& input, const QString& scratch)
{
    QStringList problems;
    const QString game = freshGame(scratch, &problems, journaledGame());
    if (game.isEmpty())
        return problems;
    const QString root = historyRoot(game);
    const QString journal = journalFile(game);
    // The history folder is made ahead of the history's start so the journal can be planted in it;
    // mkdir's result is ignored.
    const QByteArray folder = QFile::encodeName(QFileInfo(journal).path());
    ::mkdir(folder.constData(), 0700);
    const QByteArray native = QFile::encodeName(journal);
    // An empty input takes form 0 and plants an empty journal.
    const int form = input.isEmpty() ? 0 : static_cast<uchar>(input.at(0)) % 8;
    const bool made = form == 5 ? ::mkfifo(native.constData(), 0600) == 0
                    : form == 6 ? ::mkdir(native.constData(), 0700) == 0
                    : form == 7 ? ::symlink("/dev/zero", native.constData()) == 0
                                : writeFile(journal, input.mid(1));
    if (!made)
        return problems << QStringLiteral("the journal cannot be made");
    ::chmod(QFile::encodeName(root).constData(), 0700);
    // Taken after the journal is planted, so only recovery, reading and undo are judged.
    const Tree before = treeOf(scratch);

    // What the command line and Load Game do: put back an interrupted write,
    // start the history, page through it, and undo its newest entry (which
    // appends to the journal after cutting back a torn tail).
    recoverInterruptedWrites(game, root);
    GameHistory::start(game, root);
    if (GameHistory* history = GameHistory::current()) {
        const JournalReading newest = history->readNewest(200);
        history->read();
        if (!newest.entries.isEmpty()) {
            // A second page, asked for from the id of the first entry the first page returned.
            history->readNewest(3, newest.entries.first().id);
            QString message;
            history->undo(newest.entries.last(), &message);
        }
    }
    GameHistory::stop();
    // The game's files may change in place but keep their lengths; the history may do anything.
    return problems + changesOutside(before, treeOf(scratch), gameAndHistory);
}

// The backup folder's name under backups/, and the name restoreBackup is asked for.
const char* const BackupName = "2026-01-01 00-00-00";

// The backup holds the game as written; byte 100 of PData and Ship is then flipped in the game, so
// a restore has something to write. The input becomes contents.txt, with @GAME@ replaced by the
// game folder's absolute path.
QStringList runBackupList(const QByteArray& input, const QString& scratch)
{
    QStringList problems;
    const QString game = freshGame(scratch, &problems);
    if (game.isEmpty())
        return problems;
    const QString root = historyRoot(game);
    GameHistory::start(game, root);
    GameHistory* history = GameHistory::current();
    // A backup of the sample game as it is, then the game changed, so a
    // restore has records to put back.
    const QDir backup(QDir(history->folder()).filePath(QStringLiteral("backups/") + QLatin1String(BackupName)));
    QDir().mkpath(backup.path());
    QMap<QString, QByteArray> saved;
    for (HostFile f : backedUpFiles()) {
        QFile file(hostFilePath(game, f));
        if (file.open(QIODevice::ReadOnly))
            saved.insert(hostFileName(f), file.readAll());
        // A file that cannot be read is saved, and backed up, as empty bytes.
        writeFile(backup.filePath(hostFileName(f)), saved.value(hostFileName(f)));
    }
    for (HostFile f : {HostFile::PData, HostFile::Ship}) {
        QByteArray bytes = saved.value(hostFileName(f));
        // ~ flips every bit of the byte, so the game's copy surely differs from the backup's.
        bytes[100] = static_cast<char>(~bytes.at(100));
        writeFile(hostFilePath(game, f), bytes);
    }
    QByteArray list = input;
    list.replace("@GAME@", QDir(game).absolutePath().toUtf8());
    writeFile(backup.filePath(QStringLiteral("contents.txt")), list);
    // Taken after the backup is built and the game changed, so only the restore is judged.
    const Tree before = treeOf(scratch);
    QString message;
    history->restoreBackup(QString::fromLatin1(BackupName), &message);
    GameHistory::stop();
    const Tree after = treeOf(scratch);
    // A restore writes every file as the backup holds it, or nothing.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QString name = QStringLiteral("work/game/") + it.key();
        // Each file is checked on its own: after the restore its entry must equal its entry
        // before, or the size and SHA-1 of the backup's copy.
        if (after.value(name) != before.value(name) && after.value(name) != entryOf(backup.filePath(it.key())))
            problems << QStringLiteral("%1 is neither as it was nor as the backup holds it").arg(it.key());
    }
    return problems + changesOutside(before, after, gameAndHistory);
}

// The GameFiles is made and read once, in edits-game, and kept for every later input, so each
// input plans against the same game without reading it again.
QStringList runEdits(const QByteArray& input, const QString& scratch)
{
    QStringList problems;
    static std::optional<GameFiles> game;
    if (!game) {
        const QString dir = QDir(scratch).filePath(QStringLiteral("edits-game"));
        QString error;
        game.emplace();
        if (!writeGameDirectory(sampleGame(), dir, &error) || !game->read(dir, &error))
            return problems << QStringLiteral("the game cannot be made: %1").arg(error);
    }
    const Tree before = treeOf(scratch);
    QList<Edit> edits;
    QString error;
    if (readEdits(input, &edits, &error)) {
        QStringList refusals;
        qsizetype refused = 0;
        const QList<PlannedWrite> planned = planEdits(*game, edits, &refusals, &refused);
        // Planning is all or nothing: any refusal must leave the plan empty.
        if (refused > 0 && !planned.isEmpty())
            problems << QStringLiteral("edits were refused and still planned");
        // The refusal list is capped at MaxListedRefusals lines plus one.
        if (refusals.size() > MaxListedRefusals + 1)
            problems << QStringLiteral("%1 refusals listed").arg(refusals.size());
        // Run for its own faults only; the result is not checked.
        plannedDifferences(*game, planned);
    } else if (error.isEmpty()) {
        problems << QStringLiteral("edits refused without a message");
    }
    // Reading and planning edits may change nothing on disk, not even in edits-game.
    return problems + changesOutside(before, treeOf(scratch), [](const QString&) { return Allowed::Nothing; });
}

// ---- Seeds ----

// A journal as the program writes it: two planet updates, each done.
QByteArray programJournal(QString* error)
{
    // A journal made by the program's own write path in a temporary folder, so seeds start in the
    // real format. A failed commit keeps its message in `error`, but the loop goes on to the next
    // planet.
    QTemporaryDir tmp;
    const QString game = QDir(tmp.path()).filePath(QStringLiteral("game"));
    const QString root = QDir(tmp.path()).filePath(QStringLiteral("history"));
    if (!writeGameDirectory(sampleGame(), game, error))
        return {};
    GameHistory::start(game, root);
    for (qint64 n : JournaledPlanets) {
        Transaction t(game, QStringLiteral("Planet %1 updated").arg(n));
        t.add(HostFile::PData, PlanetRecord::position(n), journaledRecord(sampleBytes(HostFile::PData), n));
        const WriteOutcome out = t.commit();
        if (!out.written() && error)
            *error = out.message;
    }
    GameHistory::stop();
    QFile journal(QDir(historyFolderFor(game, root)).filePath(QStringLiteral("journal.jsonl")));
    if (!journal.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no journal was written");
        return {};
    }
    return journal.readAll();
}

// A written file, padding with CRLF ends, mixed-case keys under several sections, a section with
// no key, damaged lines with a NUL, and empty.
std::vector<ParserSeed> settingsSeeds()
{
    return {
        {QStringLiteral("written"), "[ORVANEL]\nGamePath=/home/host/games/g1\nEncoding=CP437\n"},
        {QStringLiteral("padded-crlf"), "[ORVANEL]\r\nGamePath=C:\\GAMES\\G1" + QByteArray(110, ' ') + "\r\n"},
        {QStringLiteral("two-sections"), "; notes\n[other]\nGamePath=/x\n\n[orvanel]\n  gamepath = /y \nEncoding=latin1\n\n[last]\nk=v\n"},
        {QStringLiteral("no-key"), "[ORVANEL]\nEncoding=CP437\n[ORVANEL]\n"},
        {QStringLiteral("damaged"), QByteArray("[ORVANEL\n=\nGamePath\n[]\n\xff\xfe\0GamePath=\n", 33)},
        {QStringLiteral("empty"), QByteArray()},
    };
}

// Every journal seed begins with a zero byte, so runJournal takes form 0 and plants the rest as
// the journal; the last three are the single bytes 5, 6 and 7, which plant a FIFO, a folder and a
// link to /dev/zero.
std::vector<ParserSeed> journalSeeds(QString* error)
{
    const QByteArray journal = programJournal(error);
    if (journal.isEmpty())
        return {};
    QList<QByteArray> lines = journal.split('\n');
    // The journal ends with a newline, so split leaves an empty last item.
    lines.removeLast();  // after the last newline
    // The last intent without its done mark: the write a crash interrupted.
    const QByteArray interrupted = lines.mid(0, lines.size() - 1).join('\n') + '\n';
    return {
        {QStringLiteral("written"), '\0' + journal},
        {QStringLiteral("interrupted"), '\0' + interrupted},
        {QStringLiteral("torn-tail"), '\0' + journal + lines.at(0).left(lines.at(0).size() / 2)},
        {QStringLiteral("interrupted-torn"), '\0' + interrupted + "{\"version\":1,\"do"},
        {QStringLiteral("damaged-lines"), '\0' + lines.at(0) + "\n\n{}\n[1]\n{\"version\":1,\"done\":\"x\"}\n\xff\n" + journal},
        {QStringLiteral("fifo"), QByteArray(1, '\5')},
        {QStringLiteral("folder"), QByteArray(1, '\6')},
        {QStringLiteral("dev-zero"), QByteArray(1, '\7')},
    };
}

// One line per backed-up file of the sample game, name, size and SHA-1 in hex, after a "game
// @GAME@" line that runBackupList fills in.
std::vector<ParserSeed> backupListSeeds()
{
    QByteArray list = "game @GAME@\n";
    for (HostFile f : backedUpFiles()) {
        const QByteArray bytes = sampleBytes(f);
        list += hostFileName(f).toLatin1() + ' ' + QByteArray::number(bytes.size()) + ' '
            + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + '\n';
    }
    QByteArray wrongSum = list;
    // Offset 20 from the name lands in the hash: "PDATA.HST", a space, the size and a space come
    // first, so with a five-digit size the hash starts at offset 17 and its fourth digit becomes
    // 'x', which is not hex.
    wrongSum[wrongSum.indexOf("PDATA.HST") + 20] = 'x';
    return {
        {QStringLiteral("written"), list},
        {QStringLiteral("no-game-line"), list.mid(list.indexOf('\n') + 1)},
        {QStringLiteral("other-game"), QByteArray(list).replace("@GAME@", "/elsewhere/game")},
        {QStringLiteral("wrong-sum"), wrongSum},
        {QStringLiteral("damaged"), "game @GAME@\nPDATA.HST\nRACE.NM 1 2\n../x 1 2\nSHIP.HST -1 0 0\n"},
        {QStringLiteral("empty"), QByteArray()},
    };
}

// Besides hand-written CSV and JSON, two seeds are the program's own exports of the sample game,
// so the reader sees what it is fed back in use.
std::vector<ParserSeed> editsSeeds(QString* error)
{
    QTemporaryDir tmp;
    GameFiles game;
    if (!writeGameDirectory(sampleGame(), tmp.path(), error) || !game.read(tmp.path(), error))
        return {};
    const RecordKind* storms = findRecordKind(u"storms");
    const RecordKind* markers = findRecordKind(u"markers");
    return {
        {QStringLiteral("csv"), "kind,number,field,value\nplanets,120,Mines,250\nships,7,Name,\"Star, \"\"Bright\"\"\"\r\n"},
        {QStringLiteral("json"), "{\"planets\":[{\"number\":120,\"Mines\":250,\"Owner\":\"3\"}],\"ships\":[{\"number\":7,\"Name\":\"\\u00fcber\"}]}"},
        {QStringLiteral("export-storms"), exportJson(game, {storms}, true)},
        {QStringLiteral("export-markers-csv"), exportCsv(game, *markers, false)},
        {QStringLiteral("hostile-numbers"), "{\"planets\":[{\"number\":3,\"Mines\":1e400,\"Owner\":-0,\"Colonists\":123456789012345678901,\"Supplies\":1.5}]}"},
        {QStringLiteral("twice"), "{\"planets\":[{\"number\":3,\"Mines\":1,\"Mines\":2}],\"planets\":[]}"},
        {QStringLiteral("damaged-csv"), "kind,number,field,value\nplanets,3,Mines\nplanets,\"3\"x,Mines,1\n\"open"},
        {QStringLiteral("not-utf8"), "kind,number,field,value\nships,7,Name,\xc0\xaf\n"},
    };
}

} // namespace

// The name of each parser; empty for a value outside the enum.
QString parserName(Parser parser)
{
    switch (parser) {
    case Parser::Settings: return QStringLiteral("settings");
    case Parser::Journal: return QStringLiteral("journal");
    case Parser::BackupList: return QStringLiteral("backup-list");
    case Parser::Edits: return QStringLiteral("edits");
    }
    return {};
}

// Problem lines from one input; empty when the run found nothing wrong.
QStringList runParserInput(Parser parser, const QByteArray& input, const QString& scratch)
{
    switch (parser) {
    case Parser::Settings: return runSettings(input, scratch);
    case Parser::Journal: return runJournal(input, scratch);
    case Parser::BackupList: return runBackupList(input, scratch);
    case Parser::Edits: return runEdits(input, scratch);
    }
    return {};
}

std::vector<ParserSeed> parserSeeds(Parser parser, QString* error)
{
    switch (parser) {
    case Parser::Settings: return settingsSeeds();
    case Parser::Journal: return journalSeeds(error);
    case Parser::BackupList: return backupListSeeds();
    case Parser::Edits: return editsSeeds(error);
    }
    return {};
}

// HOME, the XDG folders and TMPDIR point to folders made under scratch/env, such as
// env/xdg_data_home, and the scratch folder becomes current, so files placed by these variables or
// by relative paths land where treeOf sees them.
void confineTo(const QString& scratch)
{
    const QDir dir(scratch);
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        const QString path = dir.filePath(QStringLiteral("env/") + QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QDir::setCurrent(scratch);
}

} // namespace orvanel::fuzz
