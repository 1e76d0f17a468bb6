#pragma once
// Every write the program makes is one transaction: all its records are
// written, or none is.
//
// 0. Lock: the game's lock (data/GameLock.h) is held from here to the done
//    mark, so no other Orvanel process writes or recovers the game
//    meanwhile; what one left unfinished is put back first.
//
// 1. Check: every record's file is a regular file, there, long enough and
//    writable; nothing is written if any is not.
// 2. Compare: the records are read; any that no longer holds what the user
//    saw is asked about once for the whole transaction.
// 3. Intent: the game's journal (the history) records every record's bytes
//    before and after and flushes them to disk before the first byte of a
//    game file changes.
// 4. Write: each record is read again on the same descriptor and compared
//    with the journaled bytes (a host write since stops the transaction), then
//    written with one positioned write whose count is checked; each file is
//    flushed (fdatasync). A failed or short write puts back every byte already
//    written and reports the file and the system's reason.
// 5. Done: the journal marks the transaction done. A transaction without its
//    mark is put back when the game is next loaded (see History.h).

#include "data/ChangedOnDisk.h"
#include "data/HostFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvanel {

// One record of a transaction, as the journal keeps it.
struct JournalChange {
    HostFile file;
    qint64 position;
    QByteArray before;
    QByteArray after;
};

// What became of a write the user asked for: the one answer of every Update
// and whole-game operation.
struct WriteOutcome {
    enum class Kind {
        Written,      // every record holds its new bytes
        Refused,      // nothing was written; `message` says why (empty: the host said no)
        ShowCurrent,  // the records changed on disk and the user chose to see them as they now are
    };
    Kind kind = Kind::Written;
    QString message;
    // The title of the box that shows a refusal ("Fuel Error"); empty: the
    // editor's usual refusal box.
    QString title;
    // After a write of many records: one line per host file that could not be
    // fully processed (missing, or shorter than its records); the rest was written.
    QStringList problems;
    // The write's transaction has already told the editor's status line.
    bool reported = false;

    bool written() const { return kind == Kind::Written; }
    bool complete() const { return written() && problems.isEmpty(); }

    static WriteOutcome done() { return {}; }
    static WriteOutcome refused(const QString& message, const QString& title = {})
    {
        return {Kind::Refused, message, title, {}, false};
    }
    static WriteOutcome showCurrent() { return {Kind::ShowCurrent, {}, {}, {}, false}; }
};

// Where a transaction journals its intent; the history of the loaded game.
class TransactionJournal {
public:
    virtual ~TransactionJournal() = default;
    // True when writes to the game in `dir` are journaled here.
    virtual bool keeps(const QString& dir) const = 0;
    // Runs once the game's lock is held, before anything is read: puts back
    // what a process that is gone left unfinished, and learns the journal's
    // next entry number.
    virtual void recover() = 0;
    // Runs once the transaction is checked, before its intent (the backup);
    // false with the reason when the write may not go on without it.
    virtual bool beforeIntent(QString* error) = 0;
    // Appends and flushes the intent; false with the system's reason.
    virtual bool intent(const QString& action, const QList<JournalChange>& changes, qint64* id,
                        QString* error) = 0;
    // Marks the intent done (written) or dropped (every byte put back).
    virtual bool done(qint64 id, QString* error) = 0;
    virtual void dropped(qint64 id) = 0;
};
void setTransactionJournal(TransactionJournal* journal);

// What the editor's status line says of a write, in the words of the
// history: "Planet 6 (Vendara) written to PDATA.HST and BDATA.HST", or
// "Planet 6 (Vendara) not written: <why, on one line>". A change named by its
// action rather than an object is quoted: "\"Final Battle mode set\" written to ...".
QString writtenReport(const QString& subject, const QList<HostFile>& files);
QString notWrittenReport(const QString& subject, const QString& why);

// Every transaction that commits or is refused tells the reporter (the
// editor's status line) in those words; none set, nobody is told.
using WriteReporter = std::function<void(const QString& report)>;
void setWriteReporter(WriteReporter reporter);
// A write refused before its transaction began (a box its field cannot
// store, a cargo over the hold) is told the same way.
void reportNotWritten(const QString& subject, const QString& why);

// Told of every transaction that wrote, once, while the game's lock is
// still held: the game folder and every record written. The turn snapshots
// learn here which changes of the host files are Orvanel's own.
using CommitListener = std::function<void(const QString& dir, const QList<JournalChange>& written)>;
void setCommitListener(CommitListener listener);

class Transaction {
public:
    // `action` names the change in the host's words ("Planet 120 (Vendara) updated").
    Transaction(const QString& dir, const QString& action);

    // Adds `after` at `position` of `file`. `shown` is what the user saw of
    // the record (empty: nothing to compare, the bytes are read in this
    // step); `object` names the record in the Changed-on-Disk question.
    // `rebase`, when given, makes the bytes to write from the record as it
    // now is on disk, once the user chose to write over a changed record.
    void add(HostFile file, qint64 position, const QByteArray& after, const QByteArray& shown = {},
             const QString& object = {}, std::function<QByteArray(const QByteArray&)> rebase = {});

    // Record n of a record type; over a changed record, the bytes the editor
    // does not interpret are taken from the disk as it now is.
    template <class R>
    void addRecord(qint64 n, const R& record, const QByteArray& shown = {}, const QString& object = {})
    {
        addRecordAt(R::File, R::position(n), record, shown, object);
    }
    // The same for a record of R's layout kept at `position` of `file` (a
    // minefield past 500 in EXTMINES.HST).
    template <class R>
    void addRecordAt(HostFile file, qint64 position, const R& record, const QByteArray& shown = {},
                     const QString& object = {})
    {
        add(file, position, record.encode(), shown, object, [record](const QByteArray& now) {
            R merged = record;
            merged.raw = now;
            return merged.encode();
        });
    }

    bool isEmpty() const { return changes_.isEmpty(); }

    // The records added, before a commit: file, position, the bytes the user
    // saw (`before`; empty when none were given) and the bytes to write.
    QList<JournalChange> planned() const;

    // Checks, compares (asking `question` once; none to ask refuses), writes
    // and reports. A transaction commits once.
    WriteOutcome commit(ChangedOnDiskQuestion* question = nullptr);

    // After a commit: the bytes record i (in the order added) now holds.
    QByteArray written(int i) const { return changes_.value(i).after; }

    // What the reports name: the first record's object, or else the action quoted.
    QString subject() const;

private:
    WriteOutcome commitUnreported(ChangedOnDiskQuestion* question);

    struct Change {
        HostFile file;
        qint64 position;
        QByteArray after;
        QByteArray shown;
        QString object;
        std::function<QByteArray(const QByteArray&)> rebase;
        QByteArray before;
    };
    QString dir_;
    QString action_;
    QList<Change> changes_;
};

// Puts `changes` back to their before bytes where each byte is either the
// before or the after byte; names every record holding anything else, and
// leaves it alone. Returns a report for the host, empty when nothing was
// found to put back.
QString putBackInterrupted(const QString& dir, const QString& action, const QList<JournalChange>& changes,
                           bool* complete);

} // namespace orvanel
