#include "checks/frmCheck.h"

#include "data/PlanData.h"
#include "game/CheckFixes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvanel {
namespace {

enum Column { CodeColumn, ObjectColumn, MessageColumn, FixColumn, ColumnCount };

QString problems(int n)
{
    return n == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(n);
}

} // namespace

frmCheck::frmCheck(QWidget* parent, ShowObject showObject, std::function<void()> gameChanged)
    : GradientDialog(parent), showObject_(std::move(showObject)), gameChanged_(std::move(gameChanged))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("Check Game"));
    resize(860, 460);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whiteLabel(QStringLiteral("Problems the host program may trip over. "
                                                "Double-click a line to show its object."),
                                 this));

    list_ = new QTableWidget(0, ColumnCount, this);
    list_->setObjectName(QStringLiteral("CheckList"));
    list_->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Object"), QStringLiteral("Problem"), QStringLiteral("Fix")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(ObjectColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(FixColumn, QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);

    status_ = whiteLabel(QString(), this);
    status_->setObjectName(QStringLiteral("CheckStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    fix_ = new QPushButton(QStringLiteral("&Fix"), this);
    fix_->setObjectName(QStringLiteral("CheckFix"));
    fix_->setToolTip(QStringLiteral("Write the fixes of the chosen problems"));
    fixAll_ = new QPushButton(QStringLiteral("Fix &All"), this);
    fixAll_->setObjectName(QStringLiteral("CheckFixAll"));
    fixAll_->setToolTip(QStringLiteral("Write the fix of every problem that has one"));
    auto* again = new QPushButton(QStringLiteral("Check &Again"), this);
    again->setObjectName(QStringLiteral("CheckAgain"));
    again->setToolTip(QStringLiteral("Check the game as it now is"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CheckClose"));
    for (QPushButton* b : {fix_, fixAll_, again})
        b->setAutoDefault(false);
    buttons->addWidget(fix_);
    buttons->addWidget(fixAll_);
    buttons->addWidget(again);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(fix_, &QPushButton::clicked, this, &frmCheck::fixChosen);
    connect(fixAll_, &QPushButton::clicked, this, &frmCheck::fixAll);
    connect(again, &QPushButton::clicked, this, &frmCheck::check);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showFinding(row); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, &frmCheck::chosenChanged);
    check();
}

void frmCheck::check()
{
    list_->setRowCount(0);
    findings_.clear();
    QString error;
    if (!game_.read(PLANDATA.GameDir, &error, checkedFiles())) {
        game_ = GameFiles();
        status_->setText(QStringLiteral("The game cannot be checked: %1").arg(error));
        chosenChanged();
        return;
    }
    findings_ = checkGame(game_);
    list_->setRowCount(static_cast<int>(findings_.size()));
    for (int r = 0; r < findings_.size(); ++r) {
        const Finding& f = findings_[r];
        const RecordKind* kind = findRecordKind(f.kind);
        const QStringList cells{f.code, kind ? game_.title(*kind, f.number) : QStringLiteral("%1 %2").arg(f.kind).arg(f.number),
                                f.message, f.fix.isEmpty() ? QStringLiteral("none") : f.fix};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            list_->setItem(r, c, item);
        }
    }
    const int fixable = fixableCount(findings_);
    status_->setText(findings_.isEmpty()
                         ? QStringLiteral("No problems found.")
                         : QStringLiteral("%1 found, %2 of them with a fix.").arg(problems(static_cast<int>(findings_.size()))).arg(fixable));
    chosenChanged();
}

void frmCheck::chosenChanged()
{
    QList<Finding> chosen;
    for (const QModelIndex& row : list_->selectionModel()->selectedRows())
        chosen << findings_.value(row.row());
    fix_->setEnabled(fixableCount(chosen) > 0);
    fixAll_->setEnabled(fixableCount(findings_) > 0);
}

void frmCheck::fixChosen()
{
    QList<Finding> chosen;
    for (const QModelIndex& row : list_->selectionModel()->selectedRows())
        chosen << findings_.value(row.row());
    fix(chosen);
}

void frmCheck::fixAll()
{
    fix(findings_);
}

void frmCheck::fix(const QList<Finding>& chosen)
{
    const int fixable = fixableCount(chosen);
    if (fixable == 0)
        return;
    // Written over the game as the findings saw it: a record the host
    // program or an Update changed since is not written over.
    const EditsOutcome written = writeFixes(game_, chosen);
    if (!written.ok()) {
        const QString why = written.refusals.isEmpty() ? written.error : written.refusals.join(QLatin1Char('\n'));
        showRefusal(this, QStringLiteral("The fixes were not written:\n%1").arg(why));
        check();
        return;
    }
    if (gameChanged_)
        gameChanged_();
    check();
    status_->setText(QStringLiteral("%1 fixed (History can undo it). %2")
                         .arg(problems(fixable), status_->text()));
}

void frmCheck::showFinding(int row)
{
    if (row < 0 || row >= findings_.size())
        return;
    const Finding& f = findings_[row];
    if (!showObject_ || !showObject_(f.kind, f.number))
        status_->setText(f.kind == QLatin1String("race-hulls")
                             ? QStringLiteral("A race's hull list is edited in Tools, Edit TrueHull.")
                             : QStringLiteral("The main window does not list %1 %2.").arg(f.kind).arg(f.number));
}

frmCheck* showCheckWindow(QWidget* parent, frmCheck::ShowObject showObject, std::function<void()> gameChanged)
{
    frmCheck* window = parent ? parent->findChild<frmCheck*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (window) {
        window->check();
    } else {
        // Beside the main window, so an object shown there can be edited
        // while the list stays open; it closes with the game's window.
        window = new frmCheck(parent, std::move(showObject), std::move(gameChanged));
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace orvanel
