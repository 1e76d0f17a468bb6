/*
 * Writes a group of record changes to the host files as one step. It takes the game lock and first
 * lets the journal put back any write another process left unfinished. It checks that every record
 * fits. It compares the current bytes with what the user saw and asks once if they differ. It
 * writes an intent to the journal, then rewrites each record after reading it again, flushes, and
 * marks the intent done. Any failure after a byte has reached a file runs putBack, which restores
 * the bytes and flushes. The journal, observer, commit listener and reporter are process-wide
 * hooks held in function-local statics and set through their setters. putBackInterrupted undoes a
 * journalled write that never finished.
 */
#include "data/Transaction.h"

#include "data/FieldLayouts.h"
#include "data/GameLock.h"
#include "data/SysCalls.h"

#include <QHash>

#include <cerrno>

#include <fcntl.h>

namespace orvanel {
namespace {

// commitUnreported uses this journal only for directories it reports that it keeps.
TransactionJournal*& journal()
{
    static TransactionJournal* j = nullptr;
    return j;
}

WriteObserver& observer()
{
    static WriteObserver o;
    return o;
}

CommitListener& commitListener()
{
    static CommitListener l;
    return l;
}

WriteReporter& reporter()
{
    static WriteReporter r;
    return r;
}

WriteOutcome refused(const QString& message)
{
    return WriteOutcome::refused(message);
}

// The open descriptors of a transaction's files, closed when it ends.
class OpenFiles {
public:
    // Runs on every return path of commitUnreported, closing each descriptor that `of` opened.
    ~OpenFiles()
    {
        for (int fd : std::as_const(fds_))
            sys::close(fd);
    }
    // The descriptor of `file`, opened for reading and writing; -1 with *error.
    int of(const QString& dir, HostFile file, qint64* size, QString* error)
    {
        // Each file is opened once per transaction. Its size comes from that first open, so every
        // record of the file is checked against it.
        const auto known = fds_.constFind(file);
        if (known != fds_.cend()) {
            *size = sizes_.value(file);
            return *known;
        }
        const int fd = openHostFile(dir, file, O_RDWR, error, size);
        if (fd >= 0) {
            fds_.insert(file, fd);
            sizes_.insert(file, *size);
        }
        return fd;
    }
    // -1 for a file not opened; step 1 opens the file of every change before this is used.
    int fd(HostFile file) const { return fds_.value(file, -1); }
    QList<HostFile> files() const { return fds_.keys(); }

private:
    QHash<HostFile, int> fds_;
    QHash<HostFile, qint64> sizes_;
};

// Writes `bytes` at `position` whole; empty, or why not. `touched`, when
// given, tells whether any byte was written.
QString writeWhole(int fd, const QByteArray& bytes, qint64 position, bool* touched = nullptr)
{
    const qint64 n = static_cast<qint64>(sys::pwriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()), position));
    if (touched)
        *touched = n > 0;
    return n == bytes.size() ? QString() : writeFailure(n, bytes.size());
}

bool readWhole(int fd, QByteArray& into, qint64 position)
{
    // A short read, such as one reaching the end of the file, counts as failure.
    return sys::preadAll(fd, into.data(), static_cast<size_t>(into.size()), position) == into.size();
}

QString where(HostFile file, qint64 position)
{
    return QStringLiteral("%1 (%2)").arg(recordTitle(file, position), hostFileName(file));
}

} // namespace

void setTransactionJournal(TransactionJournal* j)
{
    journal() = j;
}

void setWriteObserver(WriteObserver o)
{
    observer() = std::move(o);
}

void setCommitListener(CommitListener l)
{
    commitListener() = std::move(l);
}

void setWriteReporter(WriteReporter r)
{
    reporter() = std::move(r);
}

QString writtenReport(const QString& subject, const QList<HostFile>& files)
{
    QStringList names;
    for (HostFile f : files)
        names << hostFileName(f);
    // Files A, B and C give "A, B and C", and one file gives just its name. An empty list leaves
    // the list text empty.
    QString list = names.value(0);
    for (qsizetype i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + names.at(i);
    return QStringLiteral("%1 written to %2").arg(subject, list);
}

QString notWrittenReport(const QString& subject, const QString& why)
{
    return QStringLiteral("%1 not written: %2").arg(subject, why.simplified());
}

void reportNotWritten(const QString& subject, const QString& why)
{
    if (reporter())
        reporter()(notWrittenReport(subject, why));
}

Transaction::Transaction(const QString& dir, const QString& action) : dir_(dir), action_(action) {}

QString Transaction::subject() const
{
    // The first change that names its object names the whole commit; otherwise the action is shown
    // in quotes.
    for (const Change& c : changes_)
        if (!c.object.isEmpty())
            return c.object;
    return QLatin1Char('"') + action_ + QLatin1Char('"');
}

WriteOutcome Transaction::commit(ChangedOnDiskQuestion* question)
{
    WriteOutcome out = commitUnreported(question);
    // With no reporter or no changes, nothing is reported and `reported` stays false.
    if (!reporter() || changes_.isEmpty())
        return out;
    out.reported = true;
    if (out.written()) {
        QList<HostFile> files;
        // Each file is named once, in the order of its first change.
        for (const Change& c : std::as_const(changes_))
            if (!files.contains(c.file))
                files << c.file;
        reporter()(writtenReport(subject(), files));
    } else {
        reporter()(notWrittenReport(subject(), out.message));
    }
    return out;
}

void Transaction::add(HostFile file, qint64 position, const QByteArray& after, const QByteArray& shown,
                      const QString& object, std::function<QByteArray(const QByteArray&)> rebase)
{
    // before is left empty; step 2 fills it from the disk.
    changes_ << Change{file, position, after, shown, object, std::move(rebase), {}};
}

QList<JournalChange> Transaction::planned() const
{
    QList<JournalChange> out;
    // Here the shown bytes stand in as before, that is, what the user saw, not what the disk
    // holds.
    for (const Change& c : changes_)
        out << JournalChange{c.file, c.position, c.shown, c.after};
    return out;
}

WriteOutcome Transaction::commitUnreported(ChangedOnDiskQuestion* question)
{
    // 0. The game's lock, then what another process left unfinished.
    GameLock lock = GameLock::take(dir_);
    if (!lock.held())
        return refused(lock.error() + QStringLiteral("; nothing was written."));
    // Recovery runs before any record is read, so a write left unfinished is undone before the
    // comparison.
    TransactionJournal* j = journal() && journal()->keeps(dir_) ? journal() : nullptr;
    if (j)
        j->recover();

    // 1. Check every record before any is written.
    OpenFiles files;
    for (Change& c : changes_) {
        qint64 size = 0;
        QString error;
        if (files.of(dir_, c.file, &size, &error) < 0)
            return refused(error + QStringLiteral(" Nothing was written."));
        // With size 100, position 90 and 20 new bytes, 110 exceeds 100 and the whole change is
        // refused before any read.
        if (c.position < 0 || size < c.position + c.after.size())
            return refused(QStringLiteral("%1 is too short to hold this record (%2 bytes); nothing was written.")
                               .arg(hostFileName(c.file))
                               .arg(size));
    }

    // 2. Compare with what the user saw: one question for the whole change.
    QString changedObject;
    ChangedOnDiskDetail detail;
    for (Change& c : changes_) {
        c.before = QByteArray(c.after.size(), '\0');
        if (!readWhole(files.fd(c.file), c.before, c.position))
            return refused(QStringLiteral("%1 cannot be read: %2 Nothing was written.")
                               .arg(hostFileName(c.file), systemReason(errno)));
        // Only the first differing record names the question. A change with empty shown bytes is
        // never compared.
        if (changedObject.isEmpty() && !c.shown.isEmpty() && c.shown != c.before)
            changedObject = c.object.isEmpty() ? recordTitle(c.file, c.position) : c.object;
    }
    if (!changedObject.isEmpty()) {
        // What the question shows: each record's fields the program changed
        // and the host's own, named by the record when there are several.
        detail.object = changedObject;
        for (const Change& c : std::as_const(changes_)) {
            if (c.shown.isEmpty())
                continue;
            const QString prefix = changes_.size() > 1 ? recordTitle(c.file, c.position) + QStringLiteral(", ")
                                                       : QString();
            for (const QString& line : describeFieldChanges(c.file, c.position, c.shown, c.before))
                detail.onDisk << prefix + line;
            for (const QString& line : describeFieldChanges(c.file, c.position, c.shown, c.after))
                detail.yours << prefix + line;
        }
        // Nobody waits for the host's answer: the lock is let go while the
        // question is open, and each record is read again before it is
        // written, so a write in between still stops this one.
        lock.release();
        const DiskCheck check = confirmOverwrite(true, detail, question);
        if (!mayWrite(check))
        {
            // ShowCurrent gets its own outcome; any other answer that forbids the write is a plain
            // refusal. Both carry the changed-on-disk message.
            WriteOutcome notWritten = check == DiskCheck::ShowCurrent ? WriteOutcome::showCurrent()
                                                                      : WriteOutcome::refused({});
            notWritten.message = changedOnDiskMessage(changedObject, check);
            return notWritten;
        }
        // The lock was let go for the question, so it is taken again, and recovery runs again for
        // anything left unfinished meanwhile.
        lock = GameLock::take(dir_);
        if (!lock.held())
            return refused(lock.error() + QStringLiteral("; nothing was written."));
        if (j)
            j->recover();
        for (Change& c : changes_)
            if (c.rebase && !c.shown.isEmpty() && c.shown != c.before)
                c.after = c.rebase(c.before);
    }
    // Every record is written, even one that already holds its new bytes:
    // an Update writes whenever it is pressed.
    QList<const Change*> toWrite;
    for (const Change& c : changes_)
        toWrite << &c;
    // No changes: the default outcome, with the journal and files left untouched.
    if (toWrite.isEmpty())
        return {};

    // 3. The intent reaches the disk before the first byte of a game file changes.
    qint64 id = 0;
    if (j) {
        QString error;
        if (!j->beforeIntent(&error))
            return refused(QStringLiteral("Nothing was written: %1.").arg(error));
        QList<JournalChange> intent;
        for (const Change* c : toWrite)
            intent << JournalChange{c->file, c->position, c->before, c->after};
        if (!j->intent(action_, intent, &id, &error))
            return refused(QStringLiteral("Nothing was written: %1").arg(error));
    }

    // 4. Write, each record read again first on the descriptor it is written on.
    // The records whose bytes may have changed: every one written so far,
    // and the one being written when any of its bytes reached the file.
    int written = 0;
    QList<HostFile> touchedFiles;
    // Writes run in order and stop at the first failure, so the touched records are the first
    // `written` entries. They are restored last-written first.
    auto putBack = [&](const QString& why) {
        QStringList notPutBack;
        for (int i = written - 1; i >= 0; --i) {
            const Change& c = *toWrite[i];
            if (const QString failed = writeWhole(files.fd(c.file), c.before, c.position); !failed.isEmpty())
                notPutBack << QStringLiteral("%1: %2").arg(where(c.file, c.position), failed);
        }
        // A restored file whose flush fails counts as not put back.
        for (HostFile f : std::as_const(touchedFiles))
            if (sys::fdatasync(files.fd(f)) != 0)
                notPutBack << QStringLiteral("%1: %2").arg(hostFileName(f), systemReason(errno));
        if (notPutBack.isEmpty()) {
            // The intent is dropped only when every byte is back, so recovery will not act on it.
            if (j)
                j->dropped(id);
            return refused(why + QStringLiteral(" Nothing was changed: every byte already written was put back."));
        }
        // The intent stays without its mark, so the next load puts these back;
        // with no journal nothing will, and the host must be told so.
        if (!j)
            return refused(why + QStringLiteral(" Some records could not be put back (%1), and with no history "
                                                "for this game nothing will put them back: they may hold part of "
                                                "this write.")
                                     .arg(notPutBack.join(QStringLiteral("; "))));
        return refused(why + QStringLiteral(" Some records could not be put back (%1); they are put back when "
                                            "the game is next loaded.")
                                 .arg(notPutBack.join(QStringLiteral("; "))));
    };
    for (const Change* change : toWrite) {
        const Change& c = *change;
        const int fd = files.fd(c.file);
        QByteArray now(c.before.size(), '\0');
        // The record is read again on the same descriptor just before it is written. Any
        // difference from step 2 stops the write and restores the earlier records.
        if (!readWhole(fd, now, c.position) || now != c.before)
            return putBack(QStringLiteral("%1 changed on disk while it was being written (the host program may "
                                          "have written it).")
                               .arg(where(c.file, c.position)));
        bool touched = false;
        const QString failed = writeWhole(fd, c.after, c.position, &touched);
        // A partial write counts as touched, so putBack restores that record as well.
        if (touched) {
            ++written;
            if (!touchedFiles.contains(c.file))
                touchedFiles << c.file;
        }
        if (!failed.isEmpty())
            return putBack(QStringLiteral("%1 was not written: %2.").arg(hostFileName(c.file), failed));
    }
    // Each touched file is flushed once, after all its records are written.
    for (HostFile f : std::as_const(touchedFiles))
        if (sys::fdatasync(files.fd(f)) != 0)
            return putBack(QStringLiteral("%1 was not written: %2.").arg(hostFileName(f), systemReason(errno)));

    // 5. Done.
    QString error;
    // If marking the intent done fails, the records are put back even though they were written and
    // flushed.
    if (j && !j->done(id, &error))
        return putBack(QStringLiteral("The write was not recorded in the game's history: %1.").arg(error));
    // Observers and the listener hear of the write only after the journal has marked it done.
    if (observer())
        for (const Change* c : toWrite)
            observer()(RecordWrite{dir_, c->file, c->position, c->before, c->after});
    if (commitListener()) {
        QList<JournalChange> written;
        for (const Change* c : toWrite)
            written << JournalChange{c->file, c->position, c->before, c->after};
        commitListener()(dir_, written);
    }
    return {};
}

bool writeHostBytes(const QString& dir, HostFile file, qint64 position, const QByteArray& bytes, QString* error)
{
    // A one-record transaction whose action names the record, committed with its report.
    Transaction t(dir, QStringLiteral("%1 written").arg(recordTitle(file, position)));
    t.add(file, position, bytes);
    const WriteOutcome out = t.commit();
    if (error)
        *error = out.message;
    return out.written();
}

QString putBackInterrupted(const QString& dir, const QString& action, const QList<JournalChange>& changes,
                           bool* complete)
{
    QStringList putBack, leftAlone, failed;
    for (const JournalChange& c : changes) {
        QString error;
        // Each change opens its own descriptor, closed after it is handled or right after a failed
        // read.
        const int fd = openHostFile(dir, c.file, O_RDWR, &error);
        QByteArray now(c.before.size(), '\0');
        if (fd < 0 || !readWhole(fd, now, c.position)) {
            failed << (fd < 0 ? error : where(c.file, c.position));
            if (fd >= 0)
                sys::close(fd);
            continue;
        }
        bool mixedOnly = true;
        // Before "AB" and after "XY": "XB" holds only bytes of the two and is restored, while "ZB"
        // is left alone. A record already equal to before is listed nowhere.
        for (qsizetype i = 0; i < now.size(); ++i)
            mixedOnly = mixedOnly && (now[i] == c.before[i] || now[i] == c.after[i]);
        if (!mixedOnly) {
            leftAlone << where(c.file, c.position);
        } else if (now != c.before) {
            QString why = writeWhole(fd, c.before, c.position);
            // The flush runs only after the whole record was written back.
            if (why.isEmpty() && sys::fdatasync(fd) != 0)
                why = systemReason(errno);
            if (why.isEmpty())
                putBack << where(c.file, c.position);
            else
                failed << QStringLiteral("%1: %2").arg(where(c.file, c.position), why);
        }
        sys::close(fd);
    }
    if (complete)
        *complete = failed.isEmpty();
    QStringList report;
    if (!putBack.isEmpty())
        report << QStringLiteral("\"%1\" was interrupted; these records were put back as they were before it: %2.")
                      .arg(action, putBack.join(QStringLiteral(", ")));
    if (!leftAlone.isEmpty())
        report << QStringLiteral("\"%1\" was interrupted, and these records were changed by someone else since; "
                                 "they were left as they are: %2.")
                      .arg(action, leftAlone.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        report << QStringLiteral("\"%1\" was interrupted, and these records could not be put back: %2.")
                      .arg(action, failed.join(QStringLiteral(", ")));
    // One line for each kind of outcome; empty when no record was put back, left alone or failed.
    return report.join(QLatin1Char('\n'));
}

} // namespace orvanel
