/*
 * Shows in a dialog what differs between the open game and other game files: a backup from the
 * game's history, a directory the user picks, or two snapshots. Each comparison clears the list,
 * fills it with one line per difference, and puts either a count summary or the reason nothing was
 * compared in the status label. compareWithBackup and compareWithGame turn their choice into a
 * folder and a display name and share compare; compareSnapshots goes through diffSnapshots by
 * snapshot number.
 */
#include "history/frmCompare.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "game/Diff.h"
#include "game/Snapshots.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {
namespace {

} // namespace

frmCompare::frmCompare(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare"));
    resize(720, 520);

    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(whiteLabel(QStringLiteral("Backup:"), this));
    backups_ = new QComboBox(this);
    backups_->setObjectName(QStringLiteral("CompareBackups"));
    choice->addWidget(backups_, 1);
    compareBackup_ = new QPushButton(QStringLiteral("Compare With &Backup"), this);
    compareBackup_->setObjectName(QStringLiteral("CompareBackup"));
    compareBackup_->setToolTip(QStringLiteral("What changed since the chosen backup was made"));
    choice->addWidget(compareBackup_);
    auto* other = new QPushButton(QStringLiteral("Other &Game..."), this);
    other->setObjectName(QStringLiteral("CompareGame"));
    other->setToolTip(QStringLiteral("Compare with the game in another directory"));
    // Not auto-default, so focusing it does not make it the dialog's default button.
    other->setAutoDefault(false);
    choice->addWidget(other);
    layout->addLayout(choice);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CompareList"));
    layout->addWidget(list_, 1);

    status_ = whiteLabel(QString(), this);
    status_->setObjectName(QStringLiteral("CompareStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CompareClose"));
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(compareBackup_, &QPushButton::clicked, this, [this] { compareWithBackup(backups_->currentText()); });
    connect(other, &QPushButton::clicked, this, &frmCompare::chooseGame);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Without a current history the combo stays empty, so both backup controls are disabled and
    // only another game can be compared.
    GameHistory* history = GameHistory::current();
    if (history)
        backups_->addItems(history->backups());
    const bool any = backups_->count() > 0;
    backups_->setEnabled(any);
    compareBackup_->setEnabled(any);
    status_->setText(any ? QStringLiteral("Choose a backup, or another game.")
                         : QStringLiteral("This game has no backup yet (one is made before the first change "
                                          "Orvanel writes to it); another game can be compared."));
}

bool frmCompare::compareWithBackup(const QString& backup)
{
    GameHistory* history = GameHistory::current();
    const QString folder = history ? history->backupFolder(backup) : QString();
    // An empty folder covers both no current history and a backup that has gone since the combo
    // was filled; the list is cleared so no old result stays visible.
    if (folder.isEmpty()) {
        list_->clear();
        status_->setText(QStringLiteral("The backup %1 no longer exists.").arg(backup));
        return false;
    }
    return compare(folder, QStringLiteral("the backup of %1").arg(backup), true);
}

bool frmCompare::compareWithGame(const QString& dir)
{
    // The game is named by its absolute path with the platform's separators in the status text.
    return compare(dir, QDir::toNativeSeparators(QDir(dir).absolutePath()), false);
}

bool frmCompare::compareSnapshots(int from, int to)
{
    list_->clear();
    QList<Difference> differences;
    QString error;
    if (!diffSnapshots(PLANDATA.GameDir, from, to, &differences, &error)) {
        status_->setText(QStringLiteral("Nothing was compared: %1.").arg(error));
        return false;
    }
    for (const Difference& d : differences)
        list_->addItem(d.line);
    // A target of 0 or below means the game as it is now, not a stored snapshot.
    const QString target = to > 0 ? QStringLiteral("snapshot %1").arg(to) : QStringLiteral("the game as it now is");
    status_->setText(differences.isEmpty()
                         ? QStringLiteral("Snapshot %1 is the same as %2.").arg(from).arg(target)
                         : QStringLiteral("%1 from snapshot %2 to %3.")
                               .arg(differences.size() == 1 ? QStringLiteral("1 change")
                                                            : QStringLiteral("%1 changes").arg(differences.size()))
                               .arg(from)
                               .arg(target));
    return true;
}

bool frmCompare::compare(const QString& otherDir, const QString& otherName, bool backup)
{
    list_->clear();
    // A backup keeps only the files the program writes; the rest of the
    // game is not compared with it.
    const QList<HostFile> files = backup ? backedUpFiles() : QList<HostFile>();
    GameFiles other, game;
    QString error;
    // The other files are read first; the error shown is from the first read that fails.
    if (!other.read(otherDir, &error, files) || !game.read(PLANDATA.GameDir, &error, files)) {
        status_->setText(QStringLiteral("Nothing was compared: %1").arg(error));
        return false;
    }
    bool anyFile = false;
    // Only the other side is checked: a chosen folder with none of the host files is reported
    // rather than listed as every file missing.
    for (HostFile f : AllHostFiles)
        anyFile = anyFile || other.has(f);
    if (!anyFile) {
        status_->setText(QStringLiteral("Nothing was compared: %1 holds no game files.").arg(otherName));
        return false;
    }
    // Differences run from the other files to the current game, matching the status wording below.
    const QList<Difference> differences = diffGames(other, game);
    for (const Difference& d : differences)
        list_->addItem(d.line);
    status_->setText(differences.isEmpty()
                         ? QStringLiteral("The game is the same as %1.").arg(otherName)
                         : QStringLiteral("%1 from %2 to the game as it now is.")
                               .arg(differences.size() == 1 ? QStringLiteral("1 change")
                                                            : QStringLiteral("%1 changes").arg(differences.size()),
                                    otherName));
    return true;
}

void frmCompare::chooseGame()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Compare With Game"),
                                                          QDir(PLANDATA.GameDir).absolutePath());
    // A cancelled chooser returns an empty string and nothing is compared.
    if (!dir.isEmpty())
        compareWithGame(dir);
}

void showCompareWindow(QWidget* parent)
{
    // The dialog lives on the stack and is destroyed when exec returns after Close.
    frmCompare window(parent);
    window.exec();
}

} // namespace orvanel
