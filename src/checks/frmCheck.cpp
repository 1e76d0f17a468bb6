/*
 * Runs the Check Game dialog. check() reads the game's checked files into game_, runs checkGame
 * and keeps the findings in the order found; showList() filters them by the severity box, orders
 * them stably by the sort box and fills the table, with rows_ mapping each table row back to its
 * finding. Selection changes enable Fix and Fix All through chosenChanged, and fix() writes the
 * chosen findings' fixes over game_ and calls check() again so the list and status show the
 * written game. showCheckWindow keeps one window per parent and reuses it.
 */
#include "checks/frmCheck.h"

#include "data/PlanData.h"
#include "game/CheckFixes.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace orvanel {
namespace {

// The order of these enumerators is the order of the header labels and of each row's cells in
// showList; ColumnCount is the number of columns.
enum Column { SeverityColumn, CodeColumn, ObjectColumn, MessageColumn, MeaningColumn, FixColumn, ColumnCount };

// The orders the list takes, as the sort box offers them.
enum class SortBy { Severity, Object, Code };

// Errors and warnings get the style's critical and warning icons; notes, and any other value, the
// information icon.
QIcon severityIcon(Severity severity)
{
    QStyle* style = QApplication::style();
    switch (severity) {
    case Severity::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Severity::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Severity::Note:
        break;
    }
    return style->standardIcon(QStyle::SP_MessageBoxInformation);
}

// Singular only for exactly one: problems(1) is "1 problem", problems(3) is "3 problems".
QString problems(int n)
{
    return n == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(n);
}

} // namespace

// Builds and connects every widget first and ends with check(), so the list is filled before the
// window is first shown.
frmCheck::frmCheck(QWidget* parent, ShowObject showObject, std::function<void()> gameChanged)
    : GradientDialog(parent), showObject_(std::move(showObject)), gameChanged_(std::move(gameChanged))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("Check Game"));
    resize(1100, 480);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whiteLabel(QStringLiteral("Problems the host program may trip over. "
                                                "Double-click a line to show its object."),
                                 this));

    auto* choices = new QHBoxLayout;
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("CheckSort"));
    // The item order must match SortBy, because showList casts the current index to it: 0
    // Severity, 1 Object, 2 Code.
    sort_->addItems({QStringLiteral("Severity"), QStringLiteral("Object"), QStringLiteral("Code")});
    sort_->setToolTip(QStringLiteral("The order of the list"));
    severity_ = new QComboBox(this);
    severity_->setObjectName(QStringLiteral("CheckSeverityFilter"));
    // The item data is what showList filters on: -1 for All, otherwise the Severity's integer
    // value.
    severity_->addItem(QStringLiteral("All"), -1);
    for (const Severity s : {Severity::Error, Severity::Warning, Severity::Note})
        severity_->addItem(severityIcon(s), severityName(s), static_cast<int>(s));
    severity_->setToolTip(QStringLiteral("Show the problems of one severity, or all"));
    choices->addWidget(whiteLabel(QStringLiteral("Sort by:"), this));
    choices->addWidget(sort_);
    choices->addSpacing(12);
    choices->addWidget(whiteLabel(QStringLiteral("Show:"), this));
    choices->addWidget(severity_);
    choices->addStretch(1);
    layout->addLayout(choices);

    list_ = new QTableWidget(0, ColumnCount, this);
    list_->setObjectName(QStringLiteral("CheckList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Code"), QStringLiteral("Object"),
                                      QStringLiteral("Problem"), QStringLiteral("Meaning"), QStringLiteral("Fix")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(SeverityColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(ObjectColumn, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(MeaningColumn, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(FixColumn, QHeaderView::ResizeToContents);
    // Columns fit the lines in view and a few hundred more, not every one
    // of thousands of findings (their text is measured for it); a cell cut
    // short shows its whole text as its tool tip.
    list_->horizontalHeader()->setResizeContentsPrecision(200);
    // Stretch 1 gives the table all the height the other rows leave.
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
    // Only Close stays auto-default, so Return does not press Fix, Fix All or Check Again just
    // because one of them has focus.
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
    // The row clicked is a row of the shown list; showFinding maps it through rows_ to a finding.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showFinding(row); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, &frmCheck::chosenChanged);
    connect(sort_, &QComboBox::currentIndexChanged, this, &frmCheck::showList);
    connect(severity_, &QComboBox::currentIndexChanged, this, &frmCheck::showList);
    // The connections exist before this first check, so its showList also sets the buttons through
    // chosenChanged.
    check();
}

void frmCheck::check()
{
    // Cleared first, so a failed read leaves an empty list.
    findings_.clear();
    QString error;
    // Only the files the checks need (checkedFiles) are read.
    if (!game_.read(PLANDATA.GameDir, &error, checkedFiles())) {
        // game_ is emptied too; with findings_ empty, Fix and Fix All stay disabled until a later
        // check succeeds.
        game_ = GameFiles();
        showList();
        status_->setText(QStringLiteral("The game cannot be checked: %1").arg(error));
        return;
    }
    findings_ = checkGame(game_);
    showList();
    const int fixable = fixableCount(findings_);
    // Three findings of which one has a fix read "3 problems found, 1 of them with a fix."
    status_->setText(findings_.isEmpty()
                         ? QStringLiteral("No problems found.")
                         : QStringLiteral("%1 found, %2 of them with a fix.").arg(problems(static_cast<int>(findings_.size()))).arg(fixable));
}

// Lists the findings of the severity shown, in the order chosen; within
// equal keys they keep the order the checks found them in.
void frmCheck::showList()
{
    // Titles are made for every finding, indexed like findings_, before filtering, so each row
    // looks up its title by the finding index it shows.
    QList<QString> objects(findings_.size());
    for (qsizetype i = 0; i < findings_.size(); ++i) {
        const Finding& f = findings_[i];
        const RecordKind* kind = findRecordKind(f.kind);
        // A kind findRecordKind does not know is shown as its name and number joined by a space.
        objects[i] = kind ? game_.title(*kind, f.number) : QStringLiteral("%1 %2").arg(f.kind).arg(f.number);
    }
    // -1 (All) keeps every finding; any other value keeps the findings whose severity's integer
    // equals it.
    const int shown = severity_->currentData().toInt();
    rows_.clear();
    for (qsizetype i = 0; i < findings_.size(); ++i)
        if (shown < 0 || static_cast<int>(findings_[i].severity) == shown)
            rows_ << i;
    // Sorting by Severity compares the enumerators, so the smaller value comes first; ties keep
    // the order the checks found them in.
    const auto by = static_cast<SortBy>(sort_->currentIndex());
    std::stable_sort(rows_.begin(), rows_.end(), [&](qsizetype a, qsizetype b) {
        const Finding& x = findings_[a];
        const Finding& y = findings_[b];
        switch (by) {
        // Kinds compare as text, so they come alphabetically; severity only orders the findings of
        // one object.
        case SortBy::Object:
            // By kind, then by number, so Ship 9 comes before Ship 10.
            return std::tie(x.kind, x.number, x.severity) < std::tie(y.kind, y.number, y.severity);
        case SortBy::Code:
            // Ties of code are ordered by object number only, so findings of different kinds with
            // one code and number keep check order.
            return std::tie(x.code, x.number) < std::tie(y.code, y.number);
        case SortBy::Severity:
            break;
        }
        return x.severity < y.severity;
    });
    // Clears the selection so the rebuilt list starts with nothing chosen; chosenChanged at the
    // end sets the buttons for that.
    list_->clearSelection();
    // The row count equals rows_.size(), which chosenFindings and showFinding bound their lookups
    // by.
    list_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const Finding& f = findings_[rows_[r]];
        // A finding without a fix shows "none" in the Fix column.
        const QStringList cells{severityName(f.severity), f.code, objects[rows_[r]], f.message, f.meaning,
                                f.fix.isEmpty() ? QStringLiteral("none") : f.fix};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The tool tip holds the whole text of a cell the column width cuts short.
            item->setToolTip(cells[c]);
            if (c == SeverityColumn)
                item->setIcon(severityIcon(f.severity));
            list_->setItem(r, c, item);
        }
    }
    chosenChanged();
}

QList<Finding> frmCheck::chosenFindings() const
{
    QList<Finding> chosen;
    // With whole-row selection each selected row is listed once; each is mapped through rows_ to
    // its finding, in the order the selection model gives them.
    for (const QModelIndex& row : list_->selectionModel()->selectedRows())
        if (row.row() >= 0 && row.row() < rows_.size())
            chosen << findings_.at(rows_.at(row.row()));
    return chosen;
}

void frmCheck::chosenChanged()
{
    // Fix needs a fixable finding among those chosen, Fix All one anywhere in findings_.
    fix_->setEnabled(fixableCount(chosenFindings()) > 0);
    fixAll_->setEnabled(fixableCount(findings_) > 0);
}

void frmCheck::fixChosen()
{
    fix(chosenFindings());
}

void frmCheck::fixAll()
{
    fix(findings_);
}

void frmCheck::fix(const QList<Finding>& chosen)
{
    // Nothing is written when none of `chosen` has a fix, as with a selection of notes only.
    const int fixable = fixableCount(chosen);
    if (fixable == 0)
        return;
    // Written over the game as the findings saw it: a record the host
    // program or an Update changed since is not written over.
    const EditsOutcome written = writeFixes(game_, chosen);
    if (!written.ok()) {
        // Refusals, one per line, are shown in preference to the general error whenever there are
        // any.
        const QString why = written.refusals.isEmpty() ? written.error : written.refusals.join(QLatin1Char('\n'));
        showRefusal(this, QStringLiteral("The fixes were not written:\n%1").arg(why));
        // Checked again even after a refusal, so the list shows the game as it now is.
        check();
        return;
    }
    if (gameChanged_)
        gameChanged_();
    // gameChanged_ runs before check(), and check() before the status is set, because the message
    // puts the fixed count in front of the status check() just wrote: "2 problems fixed (History
    // can undo it). 1 problem found, 0 of them with a fix."
    check();
    status_->setText(QStringLiteral("%1 fixed (History can undo it). %2")
                         .arg(problems(fixable), status_->text()));
}

void frmCheck::showFinding(int row)
{
    // A row outside rows_ shows nothing.
    if (row < 0 || row >= rows_.size())
        return;
    const Finding& f = findings_[rows_[row]];
    // With no showObject callback, or when it returns false, the status says why instead;
    // race-hulls gets its own hint.
    if (!showObject_ || !showObject_(f.kind, f.number))
        status_->setText(f.kind == QLatin1String("race-hulls")
                             ? QStringLiteral("A race's hull list is edited in Tools, Edit TrueHull.")
                             : QStringLiteral("The main window does not list %1 %2.").arg(f.kind).arg(f.number));
}

// A window is looked for only among the parent's direct children; with no parent a new one is made
// on every call.
frmCheck* showCheckWindow(QWidget* parent, frmCheck::ShowObject showObject, std::function<void()> gameChanged)
{
    frmCheck* window = parent ? parent->findChild<frmCheck*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (window) {
        // An open window is checked again rather than made anew, so it keeps its sort and filter
        // choices.
        window->check();
    } else {
        // Beside the main window, so an object shown there can be edited
        // while the list stays open; it closes with the game's window.
        window = new frmCheck(parent, std::move(showObject), std::move(gameChanged));
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // show, raise and activateWindow bring a reused window to the front as well as showing a new
    // one.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace orvanel
