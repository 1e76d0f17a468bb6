#include "data/History.h"

#include "data/FieldLayouts.h"
#include "data/SysCalls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

constexpr int kJournalVersion = 1;
constexpr int kBackupsKept = 10;

std::unique_ptr<GameHistory>& currentHistory()
{
    static std::unique_ptr<GameHistory> h;
    return h;
}

std::function<void(const QString&)>& problemHandler()
{
    static std::function<void(const QString&)> h;
    return h;
}

std::optional<HostFile> fileNamed(const QString& name)
{
    for (HostFile f : AllHostFiles)
        if (hostFileName(f) == name)
            return f;
    return std::nullopt;
}

// A journal line: an intent (an entry whose writes are about to start), a
// mark that an intent was done or dropped, or an entry of an older journal
// that was written after its writes (done by its nature).
struct JournalLine {
    enum class Kind { Intent, Done, Dropped, Entry } kind = Kind::Entry;
    qint64 id = 0;
    // On a done or dropped mark written when every entry before it was
    // finished: the next free entry number then. A reading backwards stops
    // there, so finding the unfinished entries and the next number costs the
    // same however long the journal is.
    qint64 clean = 0;
    JournalEntry entry;  // Intent and Entry
};

QByteArray encodeMark(const char* kind, qint64 id, qint64 clean = 0)
{
    QJsonObject o{{QStringLiteral("version"), kJournalVersion}, {QString::fromLatin1(kind), QString::number(id)}};
    if (clean > 0)
        o.insert(QStringLiteral("clean"), QString::number(clean));
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Appends `bytes` in lower-case hex.
void appendHex(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    const qsizetype at = out.size();
    out.resize(at + 2 * bytes.size());
    char* p = out.data() + at;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *p++ = digits[b >> 4];
        *p++ = digits[b & 15];
    }
}

QByteArray encodeEntry(const JournalEntry& e)
{
    // The line is the compact JSON of the entry, keys in order. The records'
    // bytes (a restored backup's are whole files) are written as hex straight
    // into it, not through the JSON classes' copies of them.
    qsizetype hexBytes = 0;
    for (const JournalChange& c : e.changes)
        hexBytes += 2 * (c.before.size() + c.after.size()) + 80;
    QByteArray changes;
    changes.reserve(hexBytes + 2);
    changes += '[';
    for (const JournalChange& c : e.changes) {
        if (changes.size() > 1)
            changes += ',';
        changes += "{\"after\":\"";
        appendHex(changes, c.after);
        changes += "\",\"before\":\"";
        appendHex(changes, c.before);
        changes += "\",\"file\":\"" + hostFileName(c.file).toLatin1() + "\",\"position\":\""
            + QByteArray::number(c.position) + "\"}";
    }
    changes += ']';
    QJsonObject o{{QStringLiteral("version"), kJournalVersion},
                  {QStringLiteral("id"), QString::number(e.id)},
                  {QStringLiteral("time"), e.time.toString(Qt::ISODateWithMs)},
                  {QStringLiteral("action"), e.action},
                  {QStringLiteral("changes"), QJsonArray()},
                  {QStringLiteral("state"), QStringLiteral("intent")}};
    QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // The first "changes" key: the action before it is a string, whose
    // quotes the JSON escapes.
    static const QByteArray empty = "\"changes\":[]";
    const qsizetype at = line.indexOf(empty) + empty.size() - 2;
    line.reserve(line.size() + changes.size() + 1);
    line.replace(at, 2, changes);
    line += '\n';
    return line;
}

std::optional<JournalEntry> decodeEntry(const QJsonObject& o);

// Decodes a line; an intent's or entry's records only `withEntry`.
std::optional<JournalLine> decodeLine(const QByteArray& line, bool withEntry = true)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("version")).toInt() != kJournalVersion)
        return std::nullopt;
    JournalLine l;
    bool ok = false;
    for (auto [key, kind] : {std::pair{"done", JournalLine::Kind::Done}, std::pair{"dropped", JournalLine::Kind::Dropped}}) {
        if (o.contains(QLatin1String(key))) {
            l.kind = kind;
            l.id = o.value(QLatin1String(key)).toString().toLongLong(&ok);
            l.clean = o.value(QStringLiteral("clean")).toString().toLongLong();
            return ok ? std::optional(l) : std::nullopt;
        }
    }
    l.kind = o.value(QStringLiteral("state")).toString() == QStringLiteral("intent") ? JournalLine::Kind::Intent
                                                                                     : JournalLine::Kind::Entry;
    if (!withEntry) {
        l.id = o.value(QStringLiteral("id")).toString().toLongLong(&ok);
        return ok ? std::optional(l) : std::nullopt;
    }
    const auto e = decodeEntry(o);
    if (!e)
        return std::nullopt;
    l.id = e->id;
    l.entry = *e;
    return l;
}

std::optional<JournalEntry> decodeEntry(const QJsonObject& o)
{
    if (!o.value(QStringLiteral("action")).isString()
        || !o.value(QStringLiteral("changes")).isArray())
        return std::nullopt;
    JournalEntry e;
    bool ok = false;
    e.id = o.value(QStringLiteral("id")).toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    e.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    e.action = o.value(QStringLiteral("action")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("changes")).toArray()) {
        const QJsonObject c = v.toObject();
        const auto file = fileNamed(c.value(QStringLiteral("file")).toString());
        const qint64 position = c.value(QStringLiteral("position")).toString().toLongLong(&ok);
        const QByteArray before = QByteArray::fromHex(c.value(QStringLiteral("before")).toString().toLatin1());
        const QByteArray after = QByteArray::fromHex(c.value(QStringLiteral("after")).toString().toLatin1());
        if (!file || !ok || before.size() != after.size() || before.isEmpty())
            return std::nullopt;
        e.changes << JournalChange{*file, position, before, after};
    }
    return e;
}

} // namespace

namespace {

constexpr qint64 kChunk = 1024;
// Longer than any line the program writes (a whole game restored is about a
// megabyte); a longer line is damage and is passed over unread.
constexpr qint64 kMaxLine = 16 * 1024 * 1024;

QString journalPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("journal.jsonl"));
}

// The whole lines of a journal from its end backwards, read a chunk at a
// time, so the newest entries cost the same however long the journal is. A
// last line without its newline (torn by a crash or a full disk) is skipped.
// Only a regular file is read (a FIFO in its place neither blocks nor is
// read), and no line longer than kMaxLine is held in memory.
class LinesBackwards {
public:
    explicit LinesBackwards(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
            return;
        pos_ = info.st_size;
        // A torn last line (no newline) is read past: it is no entry.
        if (pos_ > 0 && readChunk() && !buffer_.endsWith('\n')) {
            tornTail_ = true;
            QByteArray torn;
            next(&torn);
        }
        wholeEnd_ = pos_ + buffer_.size();
    }
    ~LinesBackwards()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LinesBackwards(const LinesBackwards&) = delete;
    LinesBackwards& operator=(const LinesBackwards&) = delete;

    bool tornTail() const { return tornTail_; }
    // Whether the line next() gave last was too long to be read (it came empty).
    bool overlong() const { return overlong_; }
    // The length of the journal up to its last whole line.
    qint64 wholeEnd() const { return wholeEnd_; }

    // The line before the last one returned, without its newline.
    bool next(QByteArray* line)
    {
        overlong_ = false;
        for (;;) {
            // buffer_ holds bytes [pos_, pos_ + buffer_.size()) up to the line
            // being read, whose end is a line's end (of an overlong line only
            // that end is kept).
            const qsizetype end = buffer_.endsWith('\n') ? buffer_.size() - 1 : buffer_.size();
            // (lastIndexOf from -1 would search from the end again.)
            const qsizetype start = end > 0 ? buffer_.lastIndexOf('\n', end - 1) : -1;
            if (start >= 0) {
                *line = overlong_ ? QByteArray() : buffer_.mid(start + 1, end - start - 1);
                buffer_.truncate(start + 1);
                return true;
            }
            if (pos_ == 0) {
                if (buffer_.isEmpty() && !overlong_)
                    return false;
                *line = overlong_ ? QByteArray() : buffer_.left(end);
                buffer_.clear();
                return true;
            }
            if (end > kMaxLine) {
                overlong_ = true;
                buffer_ = buffer_.right(buffer_.size() - end);
            }
            if (!readChunk())
                return false;
        }
    }

private:
    // Puts the chunk before the bytes held in front of them.
    bool readChunk()
    {
        // Chunks grow with the line, so a long one is read in few steps.
        const qint64 take = std::min(std::max<qint64>(kChunk, buffer_.size()), pos_);
        QByteArray more(take, '\0');
        if (::pread(fd_, more.data(), static_cast<size_t>(take), pos_ - take) != take)
            return false;
        pos_ -= take;
        buffer_.prepend(more);
        return true;
    }

    int fd_ = -1;
    qint64 pos_ = 0;
    qint64 wholeEnd_ = 0;
    bool tornTail_ = false;
    bool overlong_ = false;
    QByteArray buffer_;
};

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = sys::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Appends one line to the journal and flushes it to disk. A torn tail left
// by a crash or a full disk is cut back to the last whole line first, so the
// new line is never glued to it; a line that cannot be written whole is cut
// away again. False with the system's reason.
bool appendLine(const QString& folder, const QByteArray& line, QString* error)
{
    const QString path = journalPath(folder);
    const bool isNew = !QFileInfo::exists(path);
    qint64 end = 0;
    if (!isNew) {
        LinesBackwards lines(path);
        end = lines.wholeEnd();
    }
    const int fd = sys::open(QFile::encodeName(path).constData(),
                             O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("the journal %1 cannot be written: %2").arg(path, why);
        if (fd >= 0) {
            ::ftruncate(fd, end);
            ::close(fd);
        }
        return false;
    };
    if (fd < 0)
        return fail(systemReason(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (isNew && ::fchmod(fd, 0600) != 0))
        return fail(systemReason(errno));
    if (!S_ISREG(info.st_mode)) {
        // Nothing is cut from what is not the program's own journal.
        ::close(fd);
        if (error)
            *error = QStringLiteral("the journal %1 cannot be written: it is not a regular file").arg(path);
        return false;
    }
    if (info.st_size != end && sys::ftruncate(fd, end) != 0)
        return fail(systemReason(errno));
    const qint64 n = static_cast<qint64>(sys::pwriteAll(fd, line.constData(), static_cast<size_t>(line.size()), end));
    if (n != line.size())
        return fail(writeFailure(n, line.size()));
    if (sys::fsync(fd) != 0)
        return fail(systemReason(errno));
    ::close(fd);
    if (isNew && !syncFolder(folder)) {
        if (error)
            *error = QStringLiteral("the folder of the journal %1 cannot be flushed: %2").arg(path, systemReason(errno));
        return false;
    }
    return true;
}

// What the end of a journal says: the next free entry number, and the
// intents whose done mark is missing (a crash or a power loss cut their
// writes short), newest first.
struct JournalTail {
    qint64 nextId = 1;
    QList<JournalEntry> unfinished;
};

JournalTail readTail(const QString& folder)
{
    JournalTail t;
    LinesBackwards lines(journalPath(folder));
    QSet<qint64> marked;
    QByteArray text;
    while (lines.next(&text)) {
        auto line = decodeLine(text, false);
        if (!line)
            continue;
        // A mark may name an older entry than the lines before it (an
        // interrupted entry put back later), so the highest number is kept.
        t.nextId = std::max({t.nextId, line->id + 1, line->clean});
        if (line->kind == JournalLine::Kind::Done || line->kind == JournalLine::Kind::Dropped) {
            marked.insert(line->id);
            if (line->clean > 0)
                break;
            continue;
        }
        if (line->kind == JournalLine::Kind::Intent && !marked.contains(line->id)) {
            line = decodeLine(text);
            if (line)
                t.unfinished << line->entry;
        }
    }
    return t;
}

QString defaultHistoryRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("history"));
}

// A journal as it was when its tail was last read and found finished: a
// load runs recovery and then starts the history of the same game, and the
// second look need not read the tail again while the file is unchanged.
struct FinishedJournal {
    QString path;
    qint64 size = -1;
    qint64 modified = -1;  // nanoseconds
    qint64 nextId = 1;
};

std::optional<std::pair<qint64, qint64>> journalStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair{static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// What a look for interrupted writes found.
struct Recovery {
    QString report;     // for the host; empty when nothing was put back
    qint64 nextId = 1;  // the next free entry number
    bool clean = true;  // every entry of the journal is finished now
};

// Puts back every unfinished intent of the journal in `folder`, newest
// first, and marks each dropped once every record of it was dealt with. The
// caller holds the game's lock, so no intent found is another process's
// write in progress.
Recovery recoverIn(const QString& gameDir, const QString& folder)
{
    static FinishedJournal lastFinished;
    Recovery r;
    const QString path = journalPath(folder);
    const auto stamp = journalStamp(path);
    if (stamp && lastFinished.path == path && lastFinished.size == stamp->first
        && lastFinished.modified == stamp->second) {
        r.nextId = lastFinished.nextId;
        return r;
    }
    const JournalTail tail = readTail(folder);
    r.nextId = tail.nextId;
    QStringList reports;
    for (qsizetype i = 0; i < tail.unfinished.size(); ++i) {
        const JournalEntry& e = tail.unfinished.at(i);
        bool complete = false;
        const QString report = putBackInterrupted(gameDir, e.action, e.changes, &complete);
        if (!report.isEmpty())
            reports << report;
        r.clean = r.clean && complete;
        // The last mark written says the whole journal is finished, when it is.
        const bool last = i + 1 == tail.unfinished.size();
        if (complete)
            appendLine(folder, encodeMark("dropped", e.id, last && r.clean ? r.nextId : 0), nullptr);
    }
    if (r.clean) {
        if (const auto now = journalStamp(path))
            lastFinished = {path, now->first, now->second, r.nextId};
    }
    r.report = reports.join(QLatin1Char('\n'));
    return r;
}

QByteArray sha1Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// Writes a new file, readable by its owner alone, from `next` (which fills
// its buffer and returns how many bytes it gave, 0 at the end, -1 with
// *why set on trouble), and flushes it; empty, or why it was not written.
QString writeNewFileFrom(const QString& path, const std::function<qint64(QByteArray*, QString*)>& next)
{
    const int fd = sys::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemReason(errno);
    QString why;
    if (::fchmod(fd, 0600) != 0)
        why = systemReason(errno);
    QByteArray chunk;
    while (why.isEmpty()) {
        const qint64 n = next(&chunk, &why);
        if (n <= 0)
            break;
        const qint64 written = static_cast<qint64>(sys::writeAll(fd, chunk.constData(), static_cast<size_t>(n)));
        if (written != n)
            why = writeFailure(written, n);
    }
    if (why.isEmpty() && sys::fsync(fd) != 0)
        why = systemReason(errno);
    ::close(fd);
    return why;
}

QString writeNewFile(const QString& path, const QByteArray& bytes)
{
    bool given = false;
    return writeNewFileFrom(path, [&](QByteArray* chunk, QString*) -> qint64 {
        if (given)
            return 0;
        given = true;
        *chunk = bytes;
        return bytes.size();
    });
}

constexpr auto kContents = "contents.txt";
// A backup's list names eleven files and a game folder: a few kilobytes.
constexpr qint64 kMaxContents = 64 * 1024;
// A restore is one entry of the journal, whose lines are read back up to
// kMaxLine (the bytes before and after, in hex): files up to kWholeRestore
// are one change, larger ones give back the blocks that differ, up to
// kMaxRestoredBytes in all.
constexpr qint64 kWholeRestore = 1 << 20;
constexpr qint64 kRestoreBlock = 64 * 1024;
constexpr qint64 kMaxRestoredBytes = kMaxLine / 5;
constexpr qint64 kMaxRestoredFile = 1LL << 30;
// The line of a backup's list that names the game folder it was made from:
// the path percent-encoded, so a path holding a line break stays one line.
constexpr auto kGamePathLine = "gamepath ";
// Backups made before kept the path as it is.
constexpr auto kGameLine = "game ";

// Takes what other users may do away from every folder and file under
// `path`, without following symbolic links; true when anything was narrowed.
bool narrowPrivate(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    bool narrowed = false;
    if ((info.st_mode & 077) != 0)
        narrowed = ::chmod(name.constData(), info.st_mode & 07700) == 0;
    if (S_ISDIR(info.st_mode)) {
        const QDir dir(path);
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            narrowed = narrowPrivate(dir.filePath(entry)) || narrowed;
    }
    return narrowed;
}

// Narrows the history root as a start of the history needs: the whole tree
// the first time this process starts a history below it, and again only
// when the root itself is found readable by others (as an older version, or
// a copy made by hand, leaves the whole tree), so a load does not walk every
// backup of every game each time.
bool narrowOnStart(const QString& root)
{
    static QSet<QString> walked;
    struct stat info {};
    const bool wide = ::lstat(QFile::encodeName(root).constData(), &info) == 0 && (info.st_mode & 077) != 0;
    if (!wide && walked.contains(root))
        return false;
    walked.insert(root);
    return narrowPrivate(root);
}

// Why the history of the game folder `folder` (below its root) cannot be
// used, empty when it can: one of its folders or its journal is not the
// user's own.
QString untrustedHistory(const QString& folder)
{
    const QString root = QFileInfo(folder).path();
    for (const QString& f : {root, folder, QDir(folder).filePath(QStringLiteral("backups"))}) {
        const QString why = untrustedFolder(f);
        if (!why.isEmpty())
            return why;
    }
    return untrustedFile(journalPath(folder));
}

// Why the folder or file at `path` may not be trusted with a history;
// empty when it is fit, or not there.
QString untrustedEntry(const QString& path, bool folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const QString what = folder ? QStringLiteral("the folder %1").arg(path) : QStringLiteral("the file %1").arg(path);
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(what);
    if (folder && !S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    // A file that is not a regular one is never read as a journal or list,
    // and a write that needs it is refused where it is opened.
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(what);
    if ((info.st_mode & 022) != 0)
        return QStringLiteral("%1 can be written by other users").arg(what);
    return {};
}

// Where a backup's name puts it among the others: "2026-12-12 13-05-02 (10)"
// was made after "... (2)" of the same second, which was made after the
// unnumbered one (counted as 1).
std::pair<QString, int> backupOrder(const QString& name)
{
    const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
    bool numbered = false;
    const int n = open > 0 && name.endsWith(QLatin1Char(')')) ? name.mid(open + 2).chopped(1).toInt(&numbered) : 0;
    return numbered ? std::pair{name.left(open), n} : std::pair{name, 1};
}

} // namespace

// The history holds every player's secrets: its folders are for their owner
// alone, and a folder that is a symbolic link, belongs to another user or
// can be written by others is not used, since another user could read the
// backups or plant journal entries that recovery would write into the game.
// Empty when `path` is missing or fit for a history.
QString untrustedFolder(const QString& path)
{
    return untrustedEntry(path, true);
}

QString untrustedFile(const QString& path)
{
    return untrustedEntry(path, false);
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) {
        // The new folder's name reaches the disk with its parent.
        syncFolder(QFileInfo(path).path());
        return ::chmod(name.constData(), 0700) == 0;
    }
    return errno == EEXIST;
}

bool makePrivatePath(const QString& path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    if (parent == absolute || !makePrivatePath(parent))
        return false;
    return makePrivateFolder(absolute);
}

bool replacePrivateFile(const QString& path, const QByteArray& bytes)
{
    // The new text is written whole beside the old file and renamed over it,
    // so a crash leaves the old file or the new one, never half of either.
    const QString fresh = path + QStringLiteral(".new");
    ::unlink(QFile::encodeName(fresh).constData());
    if (const QString why = writeNewFile(fresh, bytes); !why.isEmpty()) {
        errno = errno != 0 ? errno : EIO;
        return false;
    }
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        ::unlink(QFile::encodeName(fresh).constData());
        errno = err;
        return false;
    }
    return true;
}

struct GameHistory::Impl : TransactionJournal {
    QString gameDir;
    QString folder;
    QString offReason;
    bool enabled = true;
    bool backedUp = false;
    bool backupRequired = false;
    // Every entry of the journal was finished when the game's lock was
    // last taken: the done mark of the write under it says so.
    bool clean = false;
    qint64 nextId = 1;
    QString recovery;
    GameHistory* owner = nullptr;

    bool keeps(const QString& dir) const override
    {
        return enabled && QDir(dir).absolutePath() == QDir(gameDir).absolutePath();
    }
    void recover() override
    {
        // Under the lock: what is unfinished now was left by a process that
        // is gone, and the next entry number is the journal's own.
        const Recovery r = recoverIn(gameDir, folder);
        nextId = r.nextId;
        clean = r.clean;
        if (!r.report.isEmpty() && problemHandler())
            problemHandler()(r.report);
    }
    bool beforeIntent(QString* error) override
    {
        if (backedUp)
            return true;
        const QString why = owner->backUp();
        if (why.isEmpty() || !backupRequired)
            return true;
        backedUp = false;
        if (error)
            *error = QStringLiteral("no backup of the game could be made: %1").arg(why);
        return false;
    }
    bool intent(const QString& action, const QList<JournalChange>& changes, qint64* id, QString* error) override
    {
        JournalEntry e;
        e.id = nextId++;
        e.time = QDateTime::currentDateTime();
        e.action = action;
        e.changes = changes;
        *id = e.id;
        return appendLine(folder, encodeEntry(e), error);
    }
    bool done(qint64 id, QString* error) override
    {
        return appendLine(folder, encodeMark("done", id, clean ? nextId : 0), error);
    }
    void dropped(qint64 id) override { appendLine(folder, encodeMark("dropped", id, clean ? nextId : 0), nullptr); }
};

QString historyFolderFor(const QString& gameDir, const QString& historyRoot)
{
    const QString absolute = QDir(gameDir).absolutePath();
    const QByteArray key = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(historyRoot.isEmpty() ? defaultHistoryRoot() : historyRoot).filePath(QString::fromLatin1(key));
}

QList<HostFile> backedUpFiles()
{
    return {HostFile::GenHst, HostFile::PData,  HostFile::BData,    HostFile::Ship,
            HostFile::ShipXY, HostFile::TrueHull, HostFile::Mines,  HostFile::Grey,
            HostFile::Ufo,    HostFile::JumpGate, HostFile::Asteroid, HostFile::ExtMines};
}

QString recoverInterruptedWrites(const QString& gameDir, const QString& historyRoot, int waitMs)
{
    const QString folder = historyFolderFor(gameDir, historyRoot);
    // Without a journal there is nothing to put back: a game never edited
    // here is loaded without taking its lock.
    struct stat journal {};
    if (::lstat(QFile::encodeName(journalPath(folder)).constData(), &journal) != 0 && errno == ENOENT)
        return {};
    // Starting the history tells the host why it is off.
    if (!untrustedHistory(folder).isEmpty())
        return {};
    // Only under the game's lock: an unfinished entry of a process still
    // writing is that process's write in progress, never put back.
    GameLock lock = GameLock::take(gameDir, waitMs < 0 ? GameLock::defaultWait() : waitMs);
    if (!lock.held())
        return lock.busy() ? lock.error() + QStringLiteral("; its files are read as they are now.") : QString();
    return recoverIn(gameDir, folder).report;
}

GameHistory::GameHistory(const QString& gameDir, const QString& folder) : d(new Impl)
{
    d->gameDir = gameDir;
    d->folder = folder;
    d->owner = this;
    const QString root = QFileInfo(folder).path();
    if (const QString why = untrustedHistory(folder); !why.isEmpty()) {
        turnOff(why);
        return;
    }
    if (!makePrivatePath(root) || !makePrivateFolder(folder)) {
        turnOff(QStringLiteral("the folder %1 cannot be created").arg(folder));
        return;
    }
    if (narrowOnStart(root) && problemHandler())
        problemHandler()(QStringLiteral("The history folder %1 could be read by other users; it and the journals "
                                        "and backups in it are now readable by you alone.")
                             .arg(root));
    // Which game the folder keeps, for a person looking through the
    // history; the program never reads it back.
    // Written only when it does not say so already: truncating and writing
    // it again at every load cost more than the rest of the start.
    const QString aboutPath = QDir(folder).filePath(QStringLiteral("game.txt"));
    const QByteArray text = QDir(gameDir).absolutePath().toUtf8() + '\n';
    QByteArray written;
    QString unread;
    const int about = readSmallFile(aboutPath, text.size(), &written, &unread) && written == text
        ? -1
        : ::open(QFile::encodeName(aboutPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (about >= 0) {
        if (::fchmod(about, 0600) != 0 || ::write(about, text.constData(), static_cast<size_t>(text.size())) != text.size())
            qWarning("The name of the game could not be written into its history folder");
        ::close(about);
    }
    // Put back what a crash left unfinished, when no other process is
    // writing the game; a write of this one puts it back otherwise.
    GameLock lock = GameLock::take(gameDir, 0);
    if (lock.held()) {
        const Recovery r = recoverIn(gameDir, folder);
        d->recovery = r.report;
        d->nextId = r.nextId;
        removeHalfBuiltBackups();
    }
}

GameHistory::~GameHistory() = default;

void GameHistory::start(const QString& gameDir, const QString& historyRoot)
{
    stop();
    currentHistory().reset(new GameHistory(gameDir, historyFolderFor(gameDir, historyRoot)));
    setTransactionJournal(currentHistory()->d.get());
}

void GameHistory::stop()
{
    setTransactionJournal(nullptr);
    currentHistory().reset();
}

GameHistory* GameHistory::current()
{
    return currentHistory().get();
}

void GameHistory::setProblemHandler(std::function<void(const QString&)> handler)
{
    problemHandler() = std::move(handler);
}

QString GameHistory::gameDir() const { return d->gameDir; }
QString GameHistory::folder() const { return d->folder; }
bool GameHistory::enabled() const { return d->enabled; }
QString GameHistory::recoveryReport() const { return d->recovery; }

void GameHistory::turnOff(const QString& why)
{
    if (!d->enabled)
        return;
    d->enabled = false;
    d->offReason = why;
    if (problemHandler())
        problemHandler()(QStringLiteral("History is off for this game: %1. Editing goes on without it.").arg(why));
}

void GameHistory::setBackupRequired(bool required)
{
    d->backupRequired = required;
}

QString GameHistory::offReason() const
{
    return d->offReason;
}

void GameHistory::removeHalfBuiltBackups()
{
    // Backups are built under the game's lock, so one found half-built by
    // a holder of the lock was left by a crash or a full disk: not a backup.
    const QDir backupsDir(QDir(d->folder).filePath(QStringLiteral("backups")));
    for (const QString& name : folderEntries(backupsDir.path())) {
        if (!name.startsWith(QLatin1String(".partial-")))
            continue;
        struct stat info {};
        const QString partial = backupsDir.filePath(name);
        if (::lstat(QFile::encodeName(partial).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            QDir(partial).removeRecursively();
    }
}

QString GameHistory::backUp()
{
    // Built in a hidden folder and renamed into place only when every file
    // and the list of their sizes and checksums are on disk, so a backup cut
    // short by a crash or a full disk is never listed. The caller holds the
    // game's lock.
    d->backedUp = true;
    removeHalfBuiltBackups();
    const QDir backupsDir(QDir(d->folder).filePath(QStringLiteral("backups")));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // A second backup of the same second is "(2)", then "(3)": always one
    // past the highest kept, so a name freed by pruning is never taken again.
    QString name = stamp;
    int highest = 0;
    for (const QString& kept : backupsDir.entryList({stamp + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto [madeAt, n] = backupOrder(kept);
        if (madeAt == stamp)
            highest = std::max(highest, n);
    }
    if (highest > 0)
        name = stamp + QStringLiteral(" (%1)").arg(highest + 1);
    const QString partial = backupsDir.filePath(QStringLiteral(".partial-") + name);
    auto failed = [&](const QString& why) {
        QDir(partial).removeRecursively();
        if (problemHandler())
            problemHandler()(QStringLiteral("No backup of the game could be made: %1. Editing goes on; "
                                            "the journal still keeps every change.")
                                 .arg(why));
        return why;
    };
    if (const QString why = untrustedHistory(d->folder); !why.isEmpty())
        return failed(why);
    if (!makePrivateFolder(backupsDir.path()) || !makePrivateFolder(partial))
        return failed(QStringLiteral("the folder %1 cannot be created").arg(partial));
    // The game the backup was made from: it is restored into no other.
    QByteArray contents = kGamePathLine + QDir(d->gameDir).absolutePath().toUtf8().toPercentEncoding() + '\n';
    for (HostFile f : backedUpFiles()) {
        if (hostFilePath(d->gameDir, f).isEmpty())
            continue;
        // Whole files, whatever their length: the bytes past the records a
        // game uses belong to it too.
        QString error;
        qint64 size = 0;
        const int fd = openHostFile(d->gameDir, f, O_RDONLY, &error, &size);
        if (fd < 0)
            return failed(error);
        QCryptographicHash sum(QCryptographicHash::Sha1);
        qint64 copied = 0;
        const QString why = writeNewFileFrom(QDir(partial).filePath(hostFileName(f)), [&](QByteArray* chunk, QString* readError) -> qint64 {
            // A modest buffer: a larger one is mapped and unmapped afresh
            // for every file copied, which costs more than the extra reads;
            // no larger than the file, which most host files are smaller than.
            constexpr qint64 kCopyChunk = 64 * 1024;
            const qint64 piece = std::min(kCopyChunk, std::max<qint64>(size, 1));
            chunk->resize(piece);
            const ssize_t n = sys::preadAll(fd, chunk->data(), static_cast<size_t>(piece), copied);
            if (n < 0) {
                *readError = QStringLiteral("%1 cannot be read: %2").arg(hostFileName(f), systemReason(errno));
                return -1;
            }
            sum.addData(QByteArrayView(chunk->constData(), n));
            copied += n;
            return n;
        });
        sys::close(fd);
        if (!why.isEmpty())
            return failed(QStringLiteral("%1 could not be copied: %2").arg(hostFileName(f), why));
        contents += hostFileName(f).toLatin1() + ' ' + QByteArray::number(copied) + ' ' + sum.result().toHex() + '\n';
    }
    if (const QString why = writeNewFile(QDir(partial).filePath(QLatin1String(kContents)), contents); !why.isEmpty())
        return failed(QStringLiteral("its list of files could not be written: %1").arg(why));
    if (!syncFolder(partial))
        return failed(QStringLiteral("its list of files could not be written: %1").arg(systemReason(errno)));
    if (sys::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backupsDir.filePath(name)).constData()) != 0)
        return failed(QStringLiteral("it could not be put in place: %1").arg(systemReason(errno)));
    syncFolder(backupsDir.path());
    // Keep the newest ten, in the order they were made.
    QStringList all = backups();
    while (all.size() > kBackupsKept)
        QDir(backupsDir.filePath(all.takeLast())).removeRecursively();
    return {};
}

JournalReading GameHistory::readNewest(int count, qint64 olderThan) const
{
    JournalReading r;
    LinesBackwards lines(journalPath(d->folder));
    if (lines.tornTail())
        ++r.skipped;
    QSet<qint64> done;
    QByteArray text;
    while ((count <= 0 || r.entries.size() < count) && lines.next(&text)) {
        if (lines.overlong())
            ++r.skipped;
        if (text.trimmed().isEmpty())
            continue;
        const auto line = decodeLine(text);
        if (!line) {
            ++r.skipped;
            continue;
        }
        if (line->kind == JournalLine::Kind::Done)
            done.insert(line->id);
        const bool finished = line->kind == JournalLine::Kind::Entry
            || (line->kind == JournalLine::Kind::Intent && done.contains(line->id));
        if (finished && (olderThan <= 0 || line->id < olderThan))
            r.entries.prepend(line->entry);
    }
    return r;
}

JournalReading GameHistory::read() const
{
    return readNewest(0);
}

QStringList GameHistory::backups() const
{
    QStringList all = QDir(QDir(d->folder).filePath(QStringLiteral("backups")))
                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return backupOrder(b) < backupOrder(a); });
    return all;
}

QString GameHistory::backupFolder(const QString& backup) const
{
    const QDir backupsDir(QDir(d->folder).filePath(QStringLiteral("backups")));
    if (backup.isEmpty() || backup.startsWith(QLatin1Char('.')) || backup.contains(QLatin1Char('/'))
        || !backupsDir.exists(backup))
        return {};
    return backupsDir.filePath(backup);
}

bool GameHistory::undo(const JournalEntry& entry, QString* message)
{
    // Every record must still hold what the entry wrote: compared under the
    // game's lock, so no other Orvanel process writes between the compare
    // and the undo's own transaction (which takes the same lock again).
    GameLock lock = GameLock::take(d->gameDir);
    if (!lock.held()) {
        if (message)
            *message = QStringLiteral("The undo of \"%1\" was not done: %2; nothing was written.").arg(entry.action, lock.error());
        return false;
    }
    for (const JournalChange& c : entry.changes) {
        const ReadResult now = readHostBytes(d->gameDir, c.file, c.position, c.after.size());
        if (!now.ok() || now.bytes != c.after) {
            if (message)
                *message = QStringLiteral("%1 (%2) has changed since \"%3\"; the undo was refused and nothing was written.")
                               .arg(recordTitle(c.file, c.position), hostFileName(c.file), entry.action);
            return false;
        }
    }
    Transaction undo(d->gameDir, QStringLiteral("Undo: %1").arg(entry.action));
    for (auto it = entry.changes.crbegin(); it != entry.changes.crend(); ++it)
        undo.add(it->file, it->position, it->before, it->after);
    const WriteOutcome out = undo.commit();
    if (message)
        *message = out.written() ? QStringLiteral("\"%1\" undone.").arg(entry.action)
                                 : QStringLiteral("The undo of \"%1\" was not done: %2").arg(entry.action, out.message);
    return out.written();
}

bool GameHistory::restoreBackup(const QString& backup, QString* message)
{
    auto refuse = [&](const QString& why) {
        if (message)
            *message = why;
        return false;
    };
    const QString folder = backupFolder(backup);
    if (folder.isEmpty())
        return refuse(QStringLiteral("The backup %1 no longer exists.").arg(backup));
    const QDir source(folder);
    QByteArray list;
    QString why;
    // Only a backup of the user's own is read: another user could have put
    // files there that the restore would write into the game.
    if (const QString untrusted = untrustedHistory(d->folder) + untrustedFolder(folder)
            + untrustedFile(source.filePath(QLatin1String(kContents)));
        !untrusted.isEmpty())
        return refuse(QStringLiteral("The backup %1 cannot be trusted (%2); nothing was written.").arg(backup, untrusted));
    if (!readSmallFile(source.filePath(QLatin1String(kContents)), kMaxContents, &list, &why))
        return refuse(QStringLiteral("The backup %1 has no list of its files that can be read (%2), so it cannot be "
                                     "checked; nothing was written.")
                          .arg(backup, why));
    Transaction restore(d->gameDir, QStringLiteral("Backup of %1 restored").arg(backup));
    int listed = 0;
    qint64 changing = 0;
    for (const QByteArray& row : list.split('\n')) {
        const QList<QByteArray> parts = row.split(' ');
        if (row.isEmpty())
            continue;
        // Backups made before the list named their game have no such line.
        const bool encoded = row.startsWith(kGamePathLine);
        if (encoded || row.startsWith(kGameLine)) {
            const QString madeFrom = encoded ? QString::fromUtf8(QByteArray::fromPercentEncoding(row.mid(qstrlen(kGamePathLine))))
                                             : QString::fromUtf8(row.mid(qstrlen(kGameLine)));
            if (madeFrom != QDir(d->gameDir).absolutePath())
                return refuse(QStringLiteral("The backup %1 was made of the game in %2, not of this one; "
                                             "nothing was written.")
                                  .arg(backup, madeFrom));
            continue;
        }
        const QString name = QString::fromLatin1(parts[0]);
        const auto known = parts.size() == 3 ? fileNamed(name) : std::nullopt;
        const HostFile file = known.value_or(HostFile::RaceNm);
        bool sized = false;
        const qint64 listedSize = parts.value(1).toLongLong(&sized);
        QByteArray bytes;
        if (!known || !backedUpFiles().contains(file) || !sized || !untrustedFile(source.filePath(name)).isEmpty()
            || !readSmallFile(source.filePath(name), std::min(listedSize, kMaxRestoredFile), &bytes, &why))
            return refuse(QStringLiteral("The backup %1 does not match its list of files (%2); nothing was written.")
                              .arg(backup, name));
        if (QByteArray::number(bytes.size()) != parts[1] || sha1Of(bytes) != parts[2])
            return refuse(QStringLiteral("%1 of the backup %2 does not match its size and checksum; "
                                         "nothing was written.")
                              .arg(name, backup));
        if (hostFileSize(d->gameDir, file) != bytes.size())
            return refuse(QStringLiteral("%1 is no longer the length it had in the backup %2; nothing was written.")
                              .arg(name, backup));
        // Files that already hold the backup's bytes are left alone; a large
        // file gives back only the blocks that differ, so its entry in the
        // journal stays of a size the journal can read back.
        const QByteArray now = readHostBytes(d->gameDir, file, 0, bytes.size()).bytes;
        const qint64 block = bytes.size() <= kWholeRestore ? std::max<qint64>(bytes.size(), 1) : kRestoreBlock;
        for (qint64 at = 0; at < bytes.size(); at += block) {
            const QByteArray want = bytes.mid(at, block);
            if (now.mid(at, block) != want) {
                restore.add(file, at, want);
                changing += want.size();
            }
        }
        ++listed;
    }
    if (changing > kMaxRestoredBytes)
        return refuse(QStringLiteral("The backup %1 differs from the game in %2 bytes, more than one write can "
                                     "journal; nothing was written.")
                          .arg(backup)
                          .arg(changing));
    // A list that names no file checks nothing: no backup is restored by it.
    if (listed == 0)
        return refuse(QStringLiteral("The backup %1 lists no files; nothing was written.").arg(backup));
    const WriteOutcome out = restore.commit();
    if (message)
        *message = out.written() ? QStringLiteral("Backup of %1 restored.").arg(backup)
                                 : QStringLiteral("The backup %1 was not restored: %2").arg(backup, out.message);
    return out.written();
}

} // namespace orvanel
