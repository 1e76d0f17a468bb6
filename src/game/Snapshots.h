#pragma once
// The turn timeline of a game: a snapshot of its host files whenever
// another program (the host program, running a turn) changed them, or when
// the host asks for one, so that any turn can be compared with another and
// put back.
//
// The snapshots live in the game's history folder (see data/History.h),
// private as the rest of it: every file is stored once by its checksum
// ("objects/<sha1>"), and a snapshot is a list of file names, sizes and
// checksums. A stored file that is missing or does not match its checksum
// makes every snapshot that lists it unusable, never half-restored.
//
// What is Orvanel's own: every transaction that writes a game tells the
// store (setCommitListener), which then keeps the files' new sizes, times and
// checksums as the state it knows. A game whose files differ from that state
// was written by someone else, and is snapshot before it is read further.
// Only the files' sizes and times are looked at while they match the state
// known, so a load costs a few stat calls.

#include "data/HostFiles.h"
#include "data/Transaction.h"
#include "game/Diff.h"
#include "game/GameKinds.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace orvanel {

struct SnapshotFile {
    QString name;  // "PDATA.HST"
    qint64 size = 0;
    QByteArray sha1;  // hex
};

struct Snapshot {
    int number = 0;
    QDateTime time;     // when it was taken (UTC)
    int turn = 0;       // from NEXTTURN.HST; 0 when unknown
    QString hostTime;   // the host run's time stamp from NEXTTURN.HST ("12-13-202613:30:00"), or empty
    QString label;
    QString reason;     // "first-seen", "host-run", "by-hand", "before-restore"
    QStringList changedFiles;  // against the snapshot before it (the first: every file)
    QList<SnapshotFile> files;
};

// The turn and host run time stamp of NEXTTURN.HST in `dir`: 18 bytes
// "MM-DD-YYYYHH:MM:SS" and a word holding the turn; false when the file is
// missing or its values are not plausible.
bool readNextTurn(const QString& dir, int* turn, QString* hostTime);

class SnapshotStore {
public:
    // The snapshots of the game in `gameDir`, kept in its history folder
    // below `historyRoot` (the standard place when empty).
    explicit SnapshotStore(const QString& gameDir, const QString& historyRoot = QString());

    QString gameDir() const { return gameDir_; }
    QString folder() const { return folder_; }

    // Every snapshot, oldest first; false with the reason when the list
    // cannot be read or trusted (none taken yet is an empty list).
    bool list(QList<Snapshot>* snapshots, QString* error) const;
    // Snapshot `number`; false with a reason when there is none such.
    bool find(int number, Snapshot* snapshot, QString* error) const;

    struct Taken {
        int number = 0;       // the new snapshot, or the newest when nothing changed
        bool fresh = false;   // a new snapshot was taken
        QString error;        // why none could be taken; empty when fine
    };
    // Takes a snapshot of the game as it is, under the game's lock; when the
    // files equal the newest snapshot's, none is taken and that one named.
    Taken take(const QString& reason, const QString& label = QString());
    // Takes a "first-seen" or "host-run" snapshot when the files differ from
    // what Orvanel last knew of them; nothing (number 0) when they do not.
    // A lock held by another process leaves it for later, said in `error`.
    Taken takeIfChangedByOthers();

    // Whether every stored file of `snapshot` is there and matches its size
    // and checksum; false with the plain reason otherwise.
    bool usable(const Snapshot& snapshot, QString* why) const;
    // usable() for a listing of many snapshots: each stored file is checked
    // once for this store, and `why` is short ("unusable: its stored copy of
    // SHIP.HST is damaged").
    bool looksUsable(const Snapshot& snapshot, QString* why) const;
    // The stored bytes of every file of `snapshot`, checked; false with the
    // reason when any is missing or damaged.
    bool contents(const Snapshot& snapshot, std::map<HostFile, QByteArray>* files, QString* why) const;
    // Writes the files of `snapshot` into the folder `dir` (made private),
    // for a read through GameFiles; false with the reason.
    bool extract(const Snapshot& snapshot, const QString& dir, QString* why) const;

    // The bytes the stored files take on disk, each counted once.
    qint64 spaceUsed() const;

    // How many snapshots are kept, the newest (100 unless set); a setting of
    // this game's timeline.
    int kept() const;
    bool setKept(int count, QString* error);

    // Learns that Orvanel wrote `written` to this game: the files it wrote
    // hold their new bytes as Orvanel's own, when they held what the store
    // knew before the write (a change by another program before it still
    // makes the next snapshot).
    void recordOwnWrite(const QList<JournalChange>& written);

    // Makes every transaction of this process tell the store of its game
    // (recordOwnWrite), with the standard history place.
    static void followOwnWrites();

private:
    QString gameDir_;
    QString folder_;
    mutable std::map<QByteArray, bool> checked_;  // stored file -> intact, for looksUsable
};

// What a restore of a snapshot does or would do.
struct RestoreOutcome {
    bool ok = false;              // written, or nothing to do (dry run: it could be written)
    QString message;              // why it was refused, or what was done
    QList<Difference> changes;    // the game now against the snapshot, as diff lists them
    QStringList leftAlone;        // host files the snapshot lacks, left as they are
    int beforeRestore = 0;        // the snapshot of the present taken first
};
// Writes every host file of snapshot `number` back into the game as one
// transaction of its history (undoable), after a "before-restore" snapshot
// of the present; with `dryRun` only lists what would change. A snapshot
// whose stored files are damaged, or a file whose length differs from the
// snapshot's, refuses the restore and nothing is written.
RestoreOutcome restoreSnapshot(const QString& gameDir, int number, bool dryRun, const QString& historyRoot = QString());

// Snapshot `from` against snapshot `to`, or against the game as it is now
// when `to` is 0, as diff lists the differences of two folders.
bool diffSnapshots(const QString& gameDir, int from, int to, QList<Difference>* differences, QString* error,
                   const QString& historyRoot = QString());

// ---- The host's own edits since a snapshot ----------------------------------

struct EditReport {
    QDateTime since;
    int sinceSnapshot = 0;
    // Object title ("Planet 6 (Vendara)") -> its changes, oldest first:
    // "2026-12-13 14:02: Edits applied from edits.json: Mines: 10 -> 20".
    QList<std::pair<QString, QStringList>> objects;
    int entries = 0;
};
// The journal's entries since snapshot `number` (0: the newest "host-run"
// snapshot, or the oldest when there is none), grouped by object.
bool editReport(const QString& gameDir, int number, EditReport* report, QString* error,
                const QString& historyRoot = QString());
QString editReportText(const EditReport& report);
QString editReportMarkdown(const EditReport& report);
QString editReportHtml(const EditReport& report);

// ---- Per-race totals --------------------------------------------------------

struct RaceTotals {
    int race = 0;
    QString name;  // the race's short name from RACE.NM, or "Race N"
    qint64 planets = 0, starbases = 0, ships = 0, minefields = 0;
    qint64 clans = 0, money = 0, supplies = 0;
    qint64 neutronium = 0, tritanium = 0, duranium = 0, molybdenum = 0;  // mined, on the planets' surface
    qint64 mines = 0, factories = 0, defensePosts = 0;
};
// The totals of races 1 to 11 in `game`.
QList<RaceTotals> raceTotals(const GameFiles& game);
// The figures' names, in the order of the columns ("planets", "starbases", ...).
QStringList raceTotalFigures();
// The value of figure `index` of raceTotalFigures().
qint64 raceTotalValue(const RaceTotals& totals, int index);
QString raceTotalsText(const QList<RaceTotals>& totals);
QString raceTotalsCsv(const QList<RaceTotals>& totals);
QJsonArray raceTotalsJson(const QList<RaceTotals>& totals);

} // namespace orvanel
