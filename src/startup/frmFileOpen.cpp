#include "startup/frmFileOpen.h"

#include "data/PlanData.h"
#include "mainwindow/Orvanel.h"
#include "startup/SettingsFile.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvanel {
namespace {

QFont chooserFont(double points)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// A label on an opaque sunken face, readable on any band of the gradient.
QLabel* panelLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setMargin(3);
    return label;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeView(parent)
{
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (settingPath_ || !index.isValid())
            return;
        path_ = normalised(model_->filePath(index));
        emit pathChanged(path_);
    });
    // A click on the directory already chosen looks at it again (files may
    // have arrived since).
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (normalised(model_->filePath(index)) == path_)
            emit pathChanged(path_);
    });
    // The tree fills in the background; once the chosen directory's parent is
    // read, bring the directory into view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QString dir = normalised(loaded);
        if (path_ == dir || path_.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/')))
            showPathInTree();
    });
}

QString DirectoryList::normalised(const QString& path)
{
    QString p = path;
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    if (p.isEmpty())
        return p;
    return QDir::cleanPath(QDir(p).absolutePath());
}

void DirectoryList::setPath(const QString& path)
{
    path_ = normalised(path);
    showPathInTree();
    emit pathChanged(path_);
}

void DirectoryList::showPathInTree()
{
    const QModelIndex index = model_->index(path_);
    if (!index.isValid()) {
        // A path that is not there: no directory in the tree stays marked as
        // if it were the one chosen.
        if (!QFileInfo(path_).isDir() && currentIndex().isValid()) {
            settingPath_ = true;
            setCurrentIndex(QModelIndex());
            clearSelection();
            settingPath_ = false;
        }
        return;
    }
    settingPath_ = true;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    if (index != currentIndex())
        setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    settingPath_ = false;
}

frmFileOpen::frmFileOpen(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("frmFileOpen"));
    setWindowTitle(QStringLiteral("Open Kestrane Files"));
    setFont(chooserFont(10));

    lblInstructions_ = new QLabel(this);
    lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions_->setAlignment(Qt::AlignCenter);
    lblInstructions_->setFont(chooserFont(12));

    cmdLoadGame_ = new QPushButton(QStringLiteral("Load Game"), this);
    cmdLoadGame_->setObjectName(QStringLiteral("cmdLoadGame"));
    cmdLoadGame_->setEnabled(false);
    cmdLoadGame_->setAutoDefault(false);
    connect(cmdLoadGame_, &QPushButton::clicked, this, &frmFileOpen::loadGame);

    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setToolTip(QStringLiteral("Exit Orvanel"));
    cmdCancel_->setAutoDefault(false);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmFileOpen::reject);

    lblFound_ = panelLabel(this, QStringLiteral("lblFound"));
    lblFound_->setAlignment(Qt::AlignCenter);

    txtPath_ = new QLineEdit(this);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    txtPath_->setToolTip(QStringLiteral("Type or paste a directory and press Enter"));
    connect(txtPath_, &QLineEdit::returnPressed, this, &frmFileOpen::pathTyped);

    dirDir_ = new DirectoryList(this);
    dirDir_->setObjectName(QStringLiteral("dirDir"));
    connect(dirDir_, &DirectoryList::pathChanged, this, [this](const QString& path) {
        txtPath_->setText(path);
        CheckHostFiles();
    });

    frmFrame_ = new QGroupBox(QStringLiteral("KESTRANE HOST FILES"), this);
    frmFrame_->setObjectName(QStringLiteral("frmFrame"));
    frmFrame_->setAutoFillBackground(true);
    frmFrame_->setAlignment(Qt::AlignHCenter);
    auto* boxes = new QVBoxLayout(frmFrame_);
    for (size_t box = 0; box < RequiredHostFiles.size(); ++box) {
        auto* check = new QCheckBox(hostFileName(RequiredHostFiles[box]), frmFrame_);
        check->setObjectName(arrayName(QStringLiteral("OpenCheck"), static_cast<int>(box)));
        // The boxes show what the check found; the user does not tick them.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        OpenCheck_[box] = check;
        boxes->addWidget(check);
    }
    boxes->addStretch(1);

    lblDirectory_ = panelLabel(this, QStringLiteral("lblDirectory"));
    lblDirectory_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdLoadGame_);
    buttons->addWidget(cmdCancel_);
    buttons->addSpacing(12);
    buttons->addWidget(lblFound_, 1);

    // The typed path has the window's whole width, and room for a path of
    // forty characters at least.
    txtPath_->setMinimumWidth(txtPath_->fontMetrics().averageCharWidth() * 40);

    auto* middle = new QHBoxLayout;
    middle->addWidget(dirDir_, 1);
    middle->addWidget(frmFrame_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(lblInstructions_);
    layout->addLayout(buttons);
    layout->addWidget(txtPath_);
    layout->addLayout(middle, 1);
    layout->addWidget(lblDirectory_);

    resize(600, 520);
}

QString frmFileOpen::instructionsText()
{
    return QStringLiteral("Please point to your\r\nKestrane Game Directory\r\n\r\n"
                          "Once all files are found\r\nClick the Load Game Button");
}

QString frmFileOpen::gameDirFor(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void frmFileOpen::showEvent(QShowEvent* event)
{
    GradientDialog::showEvent(event);
    // Shown by the program (at start, or from File, Load Game), not restored
    // from the task bar: a restore keeps the user's place.
    if (!event->spontaneous())
        activate();
}

void frmFileOpen::keyPressEvent(QKeyEvent* event)
{
    // Escape does not stand for Cancel here: on the first chooser Cancel ends
    // the program, which a key pressed to leave the path box must not do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    GradientDialog::keyPressEvent(event);
}

void frmFileOpen::activate()
{
    QPalette p = lblInstructions_->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lblInstructions_->setPalette(p);
    lblInstructions_->setText(instructionsText());
    lblFound_->setText(QStringLiteral("Point To Your Kestrane Planets Directory"));
    cmdLoadGame_->setEnabled(false);
    // Opened over a loaded game, Cancel goes back to it instead of ending.
    cmdCancel_->setToolTip(PLANDATA.GameLoaded ? QStringLiteral("Back to the game")
                                               : QStringLiteral("Exit Orvanel"));

    // The remembered directory; when it is gone, the program's own directory
    // or, for an installed program, the home directory, without a message.
    // A folder named on the command line that holds no game is shown as it is.
    if (!startPath_.isEmpty()) {
        dirDir_->setPath(startPath_);
        startPath_.clear();
        return;
    }
    dirDir_->setPath(chooserFirstDirectory(readGamePath(), ProgramDir(), QDir::homePath()));
}

void frmFileOpen::pathTyped()
{
    const QString typed = txtPath_->text().trimmed();
    if (!typed.isEmpty())
        dirDir_->setPath(typed);
}

void frmFileOpen::CheckHostFiles()
{
    for (QCheckBox* box : OpenCheck_)
        box->setChecked(false);
    cmdLoadGame_->setEnabled(false);

    const QString path = dirDir_->path();
    lblDirectory_->setText(path);
    const bool isDir = QFileInfo(path).isDir();
    lastCheck_ = isDir ? checkHostFiles(path) : HostFileCheck{};
    for (size_t box = 0; box < OpenCheck_.size(); ++box)
        OpenCheck_[box]->setChecked(lastCheck_.found[box]);

    if (lastCheck_.complete()) {
        lblFound_->setText(QStringLiteral("Host Files Found"));
        cmdLoadGame_->setEnabled(true);
    } else {
        lblFound_->setText(isDir ? QStringLiteral("!! No Host Files !!") : QStringLiteral("No such directory"));
    }
}

void frmFileOpen::loadGame()
{
    // The directory may have changed since the last look.
    CheckHostFiles();
    QString why;
    // Loaded: the main window replaces the chooser. Otherwise the chooser
    // stays open, and a game loaded earlier goes on with its own tables.
    if (!loadGameDirectory(dirDir_->path(), &why)) {
        showMessage(this, QStringLiteral("Load Game"), why, QMessageBox::Critical);
        return;
    }
}

void frmFileOpen::leave()
{
    finished_ = true;
    hide();
    deleteLater();
}

void frmFileOpen::openAt(const QString& path)
{
    startPath_ = path;
}

void frmFileOpen::reject()
{
    if (finished_)
        return;
    finished_ = true;
    hide();
    setResult(QDialog::Rejected);
    deleteLater();
    chooserCancelled();
}

} // namespace orvanel
