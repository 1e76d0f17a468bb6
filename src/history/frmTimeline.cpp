/*
 * Lists the snapshots that a SnapshotStore keeps for gameDir_, one row per snapshot with its
 * number stored on the row, and charts one per-race figure across them in TimelineChart. refresh
 * reads the store, builds the rows and computes totals_ by unpacking each snapshot into a
 * temporary directory. Switching the figure only redraws from totals_. Compare, Restore and Report
 * act on the rows returned by chosen(). Restore first runs restoreSnapshot as a dry run, lists the
 * changes and asks twice before writing. Restore and Take Snapshot both end with refresh, so the
 * new snapshot appears in the list.
 */
#include "history/frmTimeline.h"

#include "history/frmCompare.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvanel {
namespace {

// A colour for each race's line, told apart on the dark gradient.
QColor raceColour(int race)
{
    // Eleven colours, one for each race from 1 to 11.
    static const QColor colours[] = {QColor(255, 99, 71),  QColor(135, 206, 250), QColor(144, 238, 144),
                                     QColor(255, 215, 0),  QColor(238, 130, 238), QColor(255, 165, 0),
                                     QColor(64, 224, 208), QColor(255, 182, 193), QColor(210, 180, 140),
                                     QColor(173, 255, 47), QColor(200, 200, 200)};
    // Race 1 takes the first colour and race 11 the last; the modulo wraps any higher number back
    // onto the table, so race 12 would share race 1's colour.
    return colours[(race - 1) % 11];
}

// The totals of every usable snapshot; one whose stored files are damaged
// is left out of the chart.
QList<std::pair<int, QList<RaceTotals>>> totalsOf(const SnapshotStore& store, const QList<Snapshot>& snapshots)
{
    QList<std::pair<int, QList<RaceTotals>>> all;
    for (const Snapshot& s : snapshots) {
        // Each snapshot is unpacked into its own temporary directory, which is removed when temp
        // goes out of scope at the end of the iteration.
        QTemporaryDir temp;
        GameFiles game;
        QString error;
        // A snapshot is charted only when the directory, the extraction and the game read all
        // succeed, so the chart can have fewer points than the list has rows.
        if (temp.isValid() && store.extract(s, temp.path(), &error) && game.read(temp.path(), &error))
            all.append({s.number, raceTotals(game)});
    }
    return all;
}

} // namespace

TimelineChart::TimelineChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineChart"));
    setMinimumHeight(200);
}

void TimelineChart::setData(const QList<std::pair<int, QList<RaceTotals>>>& totals, int figure)
{
    totals_ = totals;
    figure_ = figure;
    // Only schedules a repaint; paintEvent draws from the stored copy.
    update();
}

void TimelineChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margins leave 60 pixels on the left for the axis values, 130 on the right for the race
    // names and 24 below for the snapshot numbers.
    const QRectF area = QRectF(rect()).adjusted(60, 10, -130, -24);
    painter.setPen(QColor(220, 220, 220));
    painter.drawRect(area);
    if (totals_.isEmpty()) {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("No snapshot to chart."));
        return;
    }
    // Starting at 1 keeps the scale above zero, so y never divides by zero when every total is 0.
    qint64 top = 1;
    for (const auto& [number, races] : totals_)
        for (const RaceTotals& t : races)
            top = std::max(top, raceTotalValue(t, figure_));
    // The axis is labelled only at the largest value and at 0.
    painter.drawText(QRectF(0, area.top() - 6, 56, 14), Qt::AlignRight, QString::number(top));
    painter.drawText(QRectF(0, area.bottom() - 8, 56, 14), Qt::AlignRight, QStringLiteral("0"));
    const int n = static_cast<int>(totals_.size());
    // Snapshots are spread evenly by position, not by number or time. With 3 snapshots in a
    // 600-pixel area they fall at 0, 300 and 600 from the left edge; a single snapshot sits in the
    // middle.
    auto x = [&](int i) { return n == 1 ? area.center().x() : area.left() + area.width() * i / (n - 1); };
    // Values scale linearly from the bottom edge: with top 500 and a 200-pixel-high area, 250
    // lands 100 pixels above the bottom.
    auto y = [&](qint64 v) { return area.bottom() - area.height() * static_cast<double>(v) / static_cast<double>(top); };
    for (int i = 0; i < n; ++i)
        painter.drawText(QRectF(x(i) - 20, area.bottom() + 4, 40, 16), Qt::AlignCenter, QString::number(totals_[i].first));
    for (int race = 1; race <= 11; ++race) {
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            // QList::value returns a default RaceTotals for a snapshot that holds fewer races, so
            // every line still has a point at each snapshot.
            const QPointF p(x(i), y(raceTotalValue(totals_[i].second.value(race - 1), figure_)));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(raceColour(race), 2));
        painter.drawPath(path);
        // A path of a single point draws nothing visible, so a lone snapshot gets a dot instead.
        if (n == 1)
            painter.drawEllipse(path.currentPosition(), 3, 3);
        // The legend names come from the newest charted snapshot, one per race, stacked 14 pixels
        // apart to the right of the area.
        painter.drawText(QPointF(area.right() + 8, area.top() + 14 * race),
                         totals_.last().second.value(race - 1).name);
    }
}

frmTimeline::frmTimeline(QWidget* parent, const QString& gameDir, std::function<void()> gameChanged)
    : GradientDialog(parent), gameDir_(gameDir), gameChanged_(std::move(gameChanged))
{
    setObjectName(QStringLiteral("TimelineWindow"));
    setWindowTitle(QStringLiteral("Turn Timeline"));
    resize(900, 640);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whiteLabel(QStringLiteral("A snapshot of the game's files is kept whenever another program (the "
                                                "host) changed them. Choose one to compare with the game now, or two "
                                                "to compare with each other."),
                                 this));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("TimelineList"));
    list_->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Turn"), QStringLiteral("Time"),
                            QStringLiteral("Reason"), QStringLiteral("Label"), QStringLiteral("Files changed")});
    list_->setRootIsDecorated(false);
    // Several rows can be chosen, because Compare takes two.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_, 1);

    auto* actions = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& name, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        // Not auto-default, so Enter does not press whichever of these buttons last had focus.
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    QPushButton* compareButton = button(QStringLiteral("&Compare"), QStringLiteral("TimelineCompare"),
                                        QStringLiteral("The two chosen snapshots, or the one chosen against the game now"));
    QPushButton* restoreButton = button(QStringLiteral("&Restore..."), QStringLiteral("TimelineRestore"),
                                        QStringLiteral("Put the chosen snapshot back into the game (undoable)"));
    QPushButton* takeButton = button(QStringLiteral("&Take Snapshot"), QStringLiteral("TimelineTake"),
                                     QStringLiteral("Keep the game's files as they are now"));
    QPushButton* reportButton = button(QStringLiteral("Re&port..."), QStringLiteral("TimelineReport"),
                                       QStringLiteral("Save the host's edits since the chosen snapshot (or the newest "
                                                      "host run) as a file for the players"));
    actions->addStretch(1);
    actions->addWidget(whiteLabel(QStringLiteral("Chart:"), this));
    figure_ = new QComboBox(this);
    figure_->setObjectName(QStringLiteral("TimelineFigure"));
    // Items are added in the order raceTotalFigures gives them, so the combo index that showFigure
    // passes to the chart is the figure's index in that list.
    for (const QString& f : raceTotalFigures())
        figure_->addItem(QString(f).replace(QLatin1Char('_'), QLatin1Char(' ')));
    actions->addWidget(figure_);
    layout->addLayout(actions);

    chart_ = new TimelineChart(this);
    layout->addWidget(chart_, 1);

    status_ = whiteLabel(QString(), this);
    status_->setObjectName(QStringLiteral("TimelineStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    close->setObjectName(QStringLiteral("TimelineClose"));
    close->setAutoDefault(false);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(compareButton, &QPushButton::clicked, this, &frmTimeline::compare);
    connect(restoreButton, &QPushButton::clicked, this, &frmTimeline::restore);
    connect(takeButton, &QPushButton::clicked, this, &frmTimeline::takeSnapshot);
    // The lambda calls saveReport with its empty default path, so the save dialog asks for one;
    // the bool from clicked is not passed on.
    connect(reportButton, &QPushButton::clicked, this, [this] { saveReport(); });
    // Switching the figure only redraws from totals_ and does not read the snapshots again.
    connect(figure_, &QComboBox::currentIndexChanged, this, &frmTimeline::showFigure);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void frmTimeline::refresh()
{
    list_->clear();
    SnapshotStore store(gameDir_);
    QList<Snapshot> all;
    QString error;
    // When the store cannot be listed, totals_ is cleared so the chart shows its empty message
    // instead of lines from an earlier read.
    if (!store.list(&all, &error)) {
        status_->setText(QStringLiteral("The snapshots cannot be read: %1.").arg(error));
        totals_.clear();
        showFigure();
        return;
    }
    for (const Snapshot& s : std::as_const(all)) {
        QString why;
        // A snapshot that does not look usable still gets a row, with the reason in place of its
        // changed files.
        const bool usable = store.looksUsable(s, &why);
        // A turn of 0 or below is shown as a dash.
        auto* item = new QTreeWidgetItem(list_, {QString::number(s.number), s.turn > 0 ? QString::number(s.turn) : QStringLiteral("-"),
                                                 s.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                 s.reason, s.label,
                                                 usable ? s.changedFiles.join(QStringLiteral(", ")) : why});
        // The snapshot number is kept on the row, so chosen() reads it from there rather than from
        // the column text.
        item->setData(0, Qt::UserRole, s.number);
    }
    // The last column stretches, so only the others are fitted to their contents.
    for (int c = 0; c < list_->columnCount() - 1; ++c)
        list_->resizeColumnToContents(c);
    // This unpacks every snapshot, so each refresh takes longer as snapshots accumulate.
    totals_ = totalsOf(store, all);
    showFigure();
    // Space is rounded up to whole KiB: 1 byte shows as 1, 1024 bytes as 1 and 1025 bytes as 2.
    status_->setText(QStringLiteral("%1, %2 KiB stored.")
                         .arg(all.size() == 1 ? QStringLiteral("1 snapshot") : QStringLiteral("%1 snapshots").arg(all.size()))
                         .arg((store.spaceUsed() + 1023) / 1024));
}

void frmTimeline::showFigure()
{
    // The combo's current index is the figure number the chart draws.
    chart_->setData(totals_, figure_->currentIndex());
}

QList<int> frmTimeline::chosen() const
{
    QList<int> numbers;
    for (const QTreeWidgetItem* item : list_->selectedItems())
        numbers << item->data(0, Qt::UserRole).toInt();
    // Sorted ascending, so the first number is the lowest whatever order the rows were clicked in.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void frmTimeline::compare()
{
    const QList<int> numbers = chosen();
    // Three or more chosen rows are refused in the same way as none.
    if (numbers.isEmpty() || numbers.size() > 2) {
        status_->setText(QStringLiteral("Choose one snapshot to compare with the game now, or two."));
        return;
    }
    // A modal Compare window on the stack, closed before this method returns.
    frmCompare window(this);
    // With two rows, the lower number is compared against the higher; with one, the snapshot is
    // compared with the game now, which compareSnapshots takes as 0.
    window.compareSnapshots(numbers.first(), numbers.size() == 2 ? numbers.last() : 0);
    window.exec();
}

void frmTimeline::restore()
{
    const QList<int> numbers = chosen();
    if (numbers.size() != 1) {
        status_->setText(QStringLiteral("Choose the one snapshot to restore."));
        return;
    }
    const int n = numbers.first();
    // The third argument asks for a dry run: it reports the changes and what would be left alone,
    // without writing anything.
    const RestoreOutcome dry = restoreSnapshot(gameDir_, n, true);
    if (!dry.ok) {
        showRefusal(this, QStringLiteral("Snapshot %1 cannot be restored: %2.").arg(n).arg(dry.message));
        return;
    }
    // An empty change list means the game already matches the snapshot, so there is no need to
    // ask.
    if (dry.changes.isEmpty()) {
        status_->setText(QStringLiteral("The game already holds snapshot %1; nothing to restore.").arg(n));
        return;
    }
    QStringList lines;
    for (const Difference& d : dry.changes)
        lines << d.line;
    // The first box lists every change in its details; Cancel stops here with nothing written.
    Message list;
    list.title = QStringLiteral("Restore Snapshot %1").arg(n);
    list.text = QStringLiteral("Restoring snapshot %1 makes %2:").arg(n).arg(
        dry.changes.size() == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(dry.changes.size()));
    if (!dry.leftAlone.isEmpty())
        list.text += QStringLiteral("\n(%1 not in the snapshot and left alone.)").arg(dry.leftAlone.join(QStringLiteral(", ")));
    list.details = lines.join(QLatin1Char('\n'));
    list.icon = QMessageBox::Information;
    list.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    list.defaultButton = QMessageBox::Ok;
    if (showMessage(this, list) != QMessageBox::Ok)
        return;
    Message question;
    question.title = list.title;
    question.text = QStringLiteral("Write snapshot %1 back into the game? The game as it is now is kept as a "
                                   "snapshot first, and the History can undo the restore.")
                        .arg(n);
    question.icon = QMessageBox::Warning;
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    // Cancel is the default, so Enter alone does not write the snapshot.
    question.defaultButton = QMessageBox::Cancel;
    if (showMessage(this, question) != QMessageBox::Yes)
        return;
    // Only now are the files written; the outcome names the snapshot that keeps the game as it was
    // before.
    const RestoreOutcome out = restoreSnapshot(gameDir_, n, false);
    if (!out.ok) {
        showRefusal(this, QStringLiteral("Snapshot %1 was not restored: %2.").arg(n).arg(out.message));
        return;
    }
    // gameChanged_ runs before refresh, so the rest of the program also shows the restored files.
    if (gameChanged_)
        gameChanged_();
    // refresh sets its own status text, so the final message is written after it.
    refresh();
    status_->setText(QStringLiteral("Snapshot %1 restored; the game as it was is snapshot %2.").arg(n).arg(out.beforeRestore));
}

void frmTimeline::takeSnapshot()
{
    const SnapshotStore::Taken taken = SnapshotStore(gameDir_).take(QStringLiteral("by-hand"));
    // A non-empty error is the only failure sign; otherwise a snapshot number is reported either
    // way.
    if (!taken.error.isEmpty()) {
        showRefusal(this, QStringLiteral("No snapshot was taken: %1.").arg(taken.error));
        return;
    }
    refresh();
    // When fresh is false, the files matched an existing snapshot, and number names that snapshot.
    status_->setText(taken.fresh ? QStringLiteral("Snapshot %1 taken.").arg(taken.number)
                                 : QStringLiteral("Nothing changed since snapshot %1.").arg(taken.number));
}

bool frmTimeline::saveReport(const QString& given)
{
    const QList<int> numbers = chosen();
    EditReport report;
    QString error;
    // With no row chosen, 0 is passed, which asks for the newest host run; with several rows
    // chosen, the lowest number is used.
    if (!editReport(gameDir_, numbers.isEmpty() ? 0 : numbers.first(), &report, &error)) {
        showRefusal(this, QStringLiteral("No report was made: %1.").arg(error));
        return false;
    }
    QString path = given;
    // The file dialog opens only when no path was given; cancelling it yields an empty path, and
    // nothing is saved.
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Report"),
                                            QDir(QDir::homePath()).filePath(QStringLiteral("host-edits.html")),
                                            QStringLiteral("HTML (*.html);;Markdown (*.md);;Text (*.txt)"));
    if (path.isEmpty())
        return false;
    // The format follows the extension, ignoring case: .html gives HTML, .md gives Markdown, and
    // anything else gives plain text.
    const QString text = path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ? editReportHtml(report)
                         : path.endsWith(QLatin1String(".md"), Qt::CaseInsensitive) ? editReportMarkdown(report)
                                                                                      : editReportText(report);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file at the path as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showRefusal(this, QStringLiteral("The report was not saved: %1.").arg(file.errorString()));
        return false;
    }
    status_->setText(QStringLiteral("The report of %1 saved to %2.")
                         .arg(report.entries == 1 ? QStringLiteral("1 action") : QStringLiteral("%1 actions").arg(report.entries),
                              QDir::toNativeSeparators(path)));
    return true;
}

void frmTimeline::showGame(const QString& gameDir)
{
    gameDir_ = gameDir;
    refresh();
}

frmTimeline* showTimelineWindow(QWidget* parent, const QString& gameDir, std::function<void()> gameChanged)
{
    // Only a direct child of parent is reused, so each main window has at most one timeline
    // window.
    frmTimeline* window = parent ? parent->findChild<frmTimeline*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (window) {
        // An existing window keeps the gameChanged it was created with; only its game directory is
        // switched.
        window->showGame(gameDir);
    } else {
        window = new frmTimeline(parent, gameDir, std::move(gameChanged));
        // Deleted on close, so the next call after closing creates a new window.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // raise and activateWindow bring a window that is already open to the front.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace orvanel
