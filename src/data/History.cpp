#include "data/History.h"

#include "data/FieldLayouts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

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

// The action now open, with the writes it has collected.
struct OpenAction {
    QString action;
    QList<JournalChange> changes;
    int depth = 0;
};
OpenAction& openAction()
{
    static OpenAction a;
    return a;
}

std::optional<HostFile> fileNamed(const QString& name)
{
    for (HostFile f : AllHostFiles)
        if (hostFileName(f) == name)
            return f;
    return std::nullopt;
}

QByteArray encodeEntry(const JournalEntry& e)
{
    QJsonArray changes;
    for (const JournalChange& c : e.changes)
        changes.append(QJsonObject{{QStringLiteral("file"), hostFileName(c.file)},
                                   {QStringLiteral("position"), QString::number(c.position)},
                                   {QStringLiteral("before"), QString::fromLatin1(c.before.toHex())},
                                   {QStringLiteral("after"), QString::fromLatin1(c.after.toHex())}});
    QJsonObject o{{QStringLiteral("version"), kJournalVersion},
                  {QStringLiteral("id"), QString::number(e.id)},
                  {QStringLiteral("time"), e.time.toString(Qt::ISODateWithMs)},
                  {QStringLiteral("action"), e.action},
                  {QStringLiteral("changes"), changes}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<JournalEntry> decodeEntry(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("version")).toInt() != kJournalVersion || !o.value(QStringLiteral("action")).isString()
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

struct GameHistory::Impl {
    QString gameDir;
    QString folder;
    bool enabled = true;
    bool backedUp = false;
    qint64 nextId = 1;
};

QString historyFolderFor(const QString& gameDir, const QString& historyRoot)
{
    const QString absolute = QDir(gameDir).absolutePath();
    const QByteArray key = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(historyRoot).filePath(QString::fromLatin1(key));
}

QList<HostFile> backedUpFiles()
{
    return {HostFile::GenHst, HostFile::PData,  HostFile::BData,    HostFile::Ship,
            HostFile::ShipXY, HostFile::TrueHull, HostFile::Mines,  HostFile::Grey,
            HostFile::Ufo,    HostFile::JumpGate, HostFile::Asteroid};
}

GameHistory::GameHistory(const QString& gameDir, const QString& folder) : d(new Impl)
{
    d->gameDir = gameDir;
    d->folder = folder;
    if (!QDir().mkpath(folder)) {
        turnOff(QStringLiteral("the folder %1 cannot be created").arg(folder));
        return;
    }
    QFile about(QDir(folder).filePath(QStringLiteral("game.txt")));
    if (about.open(QIODevice::WriteOnly | QIODevice::Truncate))
        about.write(QDir(gameDir).absolutePath().toUtf8() + '\n');
    const JournalReading r = read();
    for (const JournalEntry& e : r.entries)
        d->nextId = qMax(d->nextId, e.id + 1);
}

GameHistory::~GameHistory() = default;

void GameHistory::start(const QString& gameDir, const QString& historyRoot)
{
    stop();
    QString root = historyRoot;
    if (root.isEmpty())
        root = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("history"));
    currentHistory().reset(new GameHistory(gameDir, historyFolderFor(gameDir, root)));
    GameHistory* h = currentHistory().get();
    setBeforeWriteHook([h](const QString& dir, HostFile file) { h->beforeWrite(dir, file); });
    setWriteObserver([h](const RecordWrite& w) { h->recorded(w); });
}

void GameHistory::stop()
{
    setBeforeWriteHook({});
    setWriteObserver({});
    currentHistory().reset();
    openAction() = OpenAction{};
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

void GameHistory::turnOff(const QString& why)
{
    if (!d->enabled)
        return;
    d->enabled = false;
    if (problemHandler())
        problemHandler()(QStringLiteral("History is off for this game: %1. Editing goes on without it.").arg(why));
}

void GameHistory::beforeWrite(const QString& dir, HostFile)
{
    if (d->backedUp || !d->enabled || QDir(dir).absolutePath() != QDir(d->gameDir).absolutePath())
        return;
    d->backedUp = true;
    const QDir backupsDir(QDir(d->folder).filePath(QStringLiteral("backups")));
    QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (int n = 2; backupsDir.exists(name); ++n)
        name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(" (%1)").arg(n);
    const QString target = backupsDir.filePath(name);
    if (!QDir().mkpath(target)) {
        turnOff(QStringLiteral("no backup could be made in %1").arg(target));
        return;
    }
    for (HostFile f : backedUpFiles()) {
        const QString source = hostFilePath(d->gameDir, f);
        if (source.isEmpty())
            continue;
        if (!QFile::copy(source, QDir(target).filePath(hostFileName(f)))) {
            turnOff(QStringLiteral("%1 could not be copied into the backup %2").arg(hostFileName(f), target));
            return;
        }
    }
    // Keep the newest ten.
    QStringList all = backupsDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    while (all.size() > kBackupsKept)
        QDir(backupsDir.filePath(all.takeFirst())).removeRecursively();
}

void GameHistory::recorded(const RecordWrite& write)
{
    if (QDir(write.dir).absolutePath() != QDir(d->gameDir).absolutePath())
        return;
    const JournalChange change{write.file, write.position, write.before, write.after};
    OpenAction& open = openAction();
    if (open.depth > 0) {
        open.changes << change;
        return;
    }
    JournalEntry e;
    e.action = QStringLiteral("%1 written").arg(recordTitle(write.file, write.position));
    e.changes << change;
    append(e);
}

bool GameHistory::append(JournalEntry entry)
{
    if (!d->enabled)
        return false;
    entry.id = d->nextId++;
    if (!entry.time.isValid())
        entry.time = QDateTime::currentDateTime();
    QFile f(QDir(d->folder).filePath(QStringLiteral("journal.jsonl")));
    const QByteArray line = encodeEntry(entry);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        turnOff(QStringLiteral("the journal %1 cannot be written (%2)").arg(f.fileName(), f.errorString()));
        return false;
    }
    return true;
}

JournalReading GameHistory::read() const
{
    JournalReading r;
    QFile f(QDir(d->folder).filePath(QStringLiteral("journal.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray all = f.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        const qsizetype end = all.indexOf('\n', start);
        if (end < 0) {  // the last entry was cut short
            ++r.skipped;
            break;
        }
        const QByteArray line = all.mid(start, end - start);
        start = end + 1;
        if (line.trimmed().isEmpty())
            continue;
        if (auto e = decodeEntry(line))
            r.entries << *e;
        else
            ++r.skipped;
    }
    return r;
}

QStringList GameHistory::backups() const
{
    QStringList all = QDir(QDir(d->folder).filePath(QStringLiteral("backups")))
                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(all.begin(), all.end());
    return all;
}

bool GameHistory::undo(const JournalEntry& entry, QString* message)
{
    // Every record must still hold what the entry wrote.
    for (const JournalChange& c : entry.changes) {
        const ReadResult now = readHostBytes(d->gameDir, c.file, c.position, c.after.size());
        if (!now.ok() || now.bytes != c.after) {
            if (message)
                *message = QStringLiteral("%1 (%2) has changed since \"%3\"; the undo was refused and nothing was written.")
                               .arg(recordTitle(c.file, c.position), hostFileName(c.file), entry.action);
            return false;
        }
    }
    JournalAction action(QStringLiteral("Undo: %1").arg(entry.action));
    for (auto it = entry.changes.crbegin(); it != entry.changes.crend(); ++it) {
        QString error;
        if (!writeHostBytes(d->gameDir, it->file, it->position, it->before, &error)) {
            if (message)
                *message = QStringLiteral("The undo of \"%1\" stopped part way: %2").arg(entry.action, error);
            return false;
        }
    }
    action.finish();
    if (message)
        *message = QStringLiteral("\"%1\" undone.").arg(entry.action);
    return true;
}

bool GameHistory::restoreBackup(const QString& backup, QString* message)
{
    const QDir source(QDir(QDir(d->folder).filePath(QStringLiteral("backups"))).filePath(backup));
    if (!source.exists()) {
        if (message)
            *message = QStringLiteral("The backup %1 no longer exists.").arg(backup);
        return false;
    }
    struct Restore { HostFile file; QByteArray bytes; };
    QList<Restore> plan;
    for (HostFile f : backedUpFiles()) {
        QFile saved(source.filePath(hostFileName(f)));
        if (!saved.exists())
            continue;
        if (!saved.open(QIODevice::ReadOnly)) {
            if (message)
                *message = QStringLiteral("%1 of the backup cannot be read; nothing was written.").arg(hostFileName(f));
            return false;
        }
        const QByteArray bytes = saved.readAll();
        if (hostFileSize(d->gameDir, f) != bytes.size()) {
            if (message)
                *message = QStringLiteral("%1 is no longer the length it had in the backup %2; nothing was written.")
                               .arg(hostFileName(f), backup);
            return false;
        }
        plan << Restore{f, bytes};
    }
    JournalAction action(QStringLiteral("Backup of %1 restored").arg(backup));
    for (const Restore& r : plan) {
        const ReadResult now = readHostBytes(d->gameDir, r.file, 0, r.bytes.size());
        if (now.ok() && now.bytes == r.bytes)
            continue;
        QString error;
        if (!writeHostBytes(d->gameDir, r.file, 0, r.bytes, &error)) {
            if (message)
                *message = QStringLiteral("Restoring %1 stopped part way: %2").arg(backup, error);
            return false;
        }
    }
    action.finish();
    if (message)
        *message = QStringLiteral("Backup of %1 restored.").arg(backup);
    return true;
}

JournalAction::JournalAction(const QString& action)
{
    OpenAction& open = openAction();
    if (open.depth++ == 0) {
        open.action = action;
        open.changes.clear();
    }
}

void JournalAction::finish()
{
    if (finished_)
        return;
    finished_ = true;
    OpenAction& open = openAction();
    if (--open.depth > 0)
        return;
    if (!open.changes.isEmpty() && GameHistory::current()) {
        JournalEntry e;
        e.action = open.action;
        e.changes = open.changes;
        GameHistory::current()->append(e);
    }
    open.changes.clear();
}

JournalAction::~JournalAction()
{
    finish();
}

} // namespace orvanel
