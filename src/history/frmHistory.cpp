/*
 * Shows the loaded game's journal as a tree, newest first. Each top-level row is one entry with
 * its time and action, each child row one changed record, and each grandchild one changed field.
 * showOlder adds entries a page at a time and keeps them in shown_, so Undo can find the entry
 * from the id stored on its row. Undo and Restore Backup call into GameHistory, run gameChanged_
 * when something was written, and then refresh rebuilds the list. undoHistoryEntry and
 * undoNewestEntry give the main window the same undo without opening the window.
 */
#include "history/frmHistory.h"

#include "data/FieldLayouts.h"
#include "data/History.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvanel {
namespace {

// Item data role that holds the journal entry id on each top-level row; undoChosen reads it back
// to find the entry in shown_.
constexpr int kEntryRole = Qt::UserRole + 1;
// Entries read at a time: the newest when the window opens, then older ones
// on demand, so a long history opens as fast as a short one.
constexpr int kPage = 200;

} // namespace

frmHistory::frmHistory(QWidget* parent, std::function<void()> gameChanged)
    : GradientDialog(parent), gameChanged_(std::move(gameChanged))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    resize(720, 520);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whiteLabel(QStringLiteral("Every change Orvanel wrote to this game, newest first."), this));

    entries_ = new QTreeWidget(this);
    entries_->setObjectName(QStringLiteral("HistoryList"));
    entries_->setColumnCount(2);
    entries_->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Action")});
    entries_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // However small the window, a few entries show at once.
    entries_->setMinimumHeight(entries_->fontMetrics().height() * 8);
    layout->addWidget(entries_, 1);

    status_ = whiteLabel(QString(), this);
    status_->setObjectName(QStringLiteral("HistoryStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    undo_ = new QPushButton(QStringLiteral("&Undo"), this);
    undo_->setObjectName(QStringLiteral("HistoryUndo"));
    undo_->setToolTip(QStringLiteral("Write back what the chosen change replaced"));
    buttons->addWidget(undo_);
    more_ = new QPushButton(QStringLiteral("&Older Entries"), this);
    more_->setObjectName(QStringLiteral("HistoryMore"));
    more_->setToolTip(QStringLiteral("Show the next %1 older changes").arg(kPage));
    buttons->addWidget(more_);
    buttons->addStretch(1);
    buttons->addWidget(whiteLabel(QStringLiteral("Backup:"), this));
    backups_ = new QComboBox(this);
    backups_->setObjectName(QStringLiteral("HistoryBackups"));
    buttons->addWidget(backups_);
    restore_ = new QPushButton(QStringLiteral("&Restore Backup"), this);
    restore_->setObjectName(QStringLiteral("HistoryRestore"));
    buttons->addWidget(restore_);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("HistoryClose"));
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(undo_, &QPushButton::clicked, this, &frmHistory::undoChosen);
    connect(more_, &QPushButton::clicked, this, &frmHistory::showOlder);
    connect(restore_, &QPushButton::clicked, this, &frmHistory::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Runs only after every widget exists, because refresh fills some of them and disables others.
    refresh();
}

void frmHistory::refresh()
{
    entries_->clear();
    backups_->clear();
    // The paging state is cleared along with the rows, so the following showOlder starts again
    // from the newest entry.
    shown_.clear();
    skipped_ = 0;
    GameHistory* history = GameHistory::current();
    if (!history) {
        status_->setText(QStringLiteral("No game is loaded."));
        undo_->setEnabled(false);
        more_->setEnabled(false);
        restore_->setEnabled(false);
        return;
    }
    // Restore is offered only when the history lists at least one backup.
    backups_->addItems(history->backups());
    restore_->setEnabled(backups_->count() > 0);
    showOlder();
    // The newest entry starts selected, so Undo acts on it without a click.
    if (entries_->topLevelItemCount() > 0)
        entries_->setCurrentItem(entries_->topLevelItem(0));
}

void frmHistory::showOlder()
{
    GameHistory* history = GameHistory::current();
    if (!history)
        return;
    // The second argument is the id of the oldest entry listed so far, or 0 on the first page, so
    // each call continues below the rows already shown.
    const JournalReading page = history->readNewest(kPage, shown_.isEmpty() ? 0 : shown_.last().id);
    // Keeps the largest skipped count that any page reported, rather than adding the counts
    // together.
    skipped_ = std::max(skipped_, page.skipped);
    // The page is walked from its end so its newest entry is listed first, in the same order as
    // shown_ and the rows above.
    for (auto it = page.entries.crbegin(); it != page.entries.crend(); ++it) {
        shown_ << *it;
        auto* item = new QTreeWidgetItem(entries_, {it->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), it->action});
        item->setData(0, kEntryRole, it->id);
        for (const JournalChange& c : it->changes) {
            // Each changed record becomes a child row titled with its record and host file; each
            // line from describeFieldChanges becomes a grandchild below it.
            auto* record = new QTreeWidgetItem(item, {QString(), QStringLiteral("%1 (%2)").arg(recordTitle(c.file, c.position), hostFileName(c.file))});
            for (const QString& line : describeFieldChanges(c.file, c.position, c.before, c.after))
                new QTreeWidgetItem(record, {QString(), line});
        }
    }
    // The notes are joined into one status line, which is empty when history is on, nothing was
    // skipped and entries are shown.
    QStringList notes;
    if (!history->enabled())
        notes << QStringLiteral("History is off for this game.");
    if (skipped_ > 0)
        notes << QStringLiteral("%1 journal entries could not be read and are not shown.").arg(skipped_);
    if (shown_.isEmpty())
        notes << QStringLiteral("Nothing has been written to this game yet.");
    status_->setText(notes.join(QLatin1Char(' ')));
    undo_->setEnabled(!shown_.isEmpty());
    // A full page of 200 leaves Older Entries on, since more may follow; a shorter page means the
    // journal returned no more, so the button turns off.
    more_->setEnabled(page.entries.size() == kPage);
}

void frmHistory::undoChosen()
{
    GameHistory* history = GameHistory::current();
    QTreeWidgetItem* item = entries_->currentItem();
    // A record or field line may be the selection; climbing to its top-level row gives the entry
    // it belongs to.
    while (item && item->parent())
        item = item->parent();
    if (!history || !item)
        return;
    const qint64 id = item->data(0, kEntryRole).toLongLong();
    // The row carries only the id, so the entry itself is looked up among those already read.
    for (const JournalEntry& e : std::as_const(shown_)) {
        if (e.id != id)
            continue;
        QString message;
        const bool done = undoHistoryEntry(e, gameChanged_, &message);
        showMessage(this, QStringLiteral("History"), message, done ? QMessageBox::Information : QMessageBox::Warning);
        // The list is read again whether or not the undo was done, so the rows match the journal
        // as it stands after the attempt.
        refresh();
        return;
    }
}

void frmHistory::restoreChosen()
{
    GameHistory* history = GameHistory::current();
    const QString backup = backups_->currentText();
    if (!history || backup.isEmpty())
        return;
    // No is the default button, so Enter alone never writes the backup over the game.
    const auto answer = showMessage(this, QStringLiteral("Restore Backup"),
                                    QStringLiteral("Write the backup of %1 back over this game's files?\n"
                                                   "Every change made since then is replaced.")
                                        .arg(backup),
                                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QString message;
    const bool done = history->restoreBackup(backup, &message);
    // The rest of the program is told only when the restore reports success.
    if (done && gameChanged_)
        gameChanged_();
    showMessage(this, QStringLiteral("History"), message, done ? QMessageBox::Information : QMessageBox::Warning);
    refresh();
}

bool undoHistoryEntry(const JournalEntry& entry, const std::function<void()>& gameChanged, QString* message)
{
    GameHistory* history = GameHistory::current();
    if (!history) {
        *message = QStringLiteral("No game is loaded.");
        return false;
    }
    // GameHistory::undo decides whether the entry can still be undone and fills the message in
    // either case.
    const bool done = history->undo(entry, message);
    if (done && gameChanged)
        gameChanged();
    return done;
}

bool undoNewestEntry(const std::function<void()>& gameChanged, QString* message)
{
    GameHistory* history = GameHistory::current();
    // Only the newest entry is read; with no game loaded the list stays empty and the refusal
    // below explains why.
    const QList<JournalEntry> newest = history ? history->readNewest(1).entries : QList<JournalEntry>();
    // The message tells a history that is switched off apart from one that is on but still empty.
    if (newest.isEmpty()) {
        *message = history && !history->enabled() ? QStringLiteral("History is off for this game; there is nothing to undo.")
                                                   : QStringLiteral("Nothing has been written to this game yet.");
        return false;
    }
    // showOlder's reverse walk shows that readNewest returns a page oldest first, so the last
    // entry of this one-entry page is the newest.
    return undoHistoryEntry(newest.last(), gameChanged, message);
}

void showHistoryWindow(QWidget* parent, std::function<void()> gameChanged)
{
    // The window lives on the stack, and exec blocks until it closes.
    frmHistory window(parent, std::move(gameChanged));
    window.exec();
}

} // namespace orvanel
