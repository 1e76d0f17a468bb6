#pragma once
// The game directory chooser: the user points it at a game directory, it
// ticks a box for each required host file it finds there, and Load Game
// remembers the directory and loads the game into a fresh main window.

#include "shell/Widgets.h"
#include "startup/HostCheck.h"

#include <QTreeView>

#include <array>

class QCheckBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvanel {

// The directory list `dirDir`: the directory tree, with the chosen directory
// as its `path` (no trailing "/" except for the root "/"). Setting the path,
// or the user choosing a directory, reports pathChanged every time.
class DirectoryList : public QTreeView {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& path);

    // An absolute, clean directory path without a trailing "/" (the root
    // stays "/"); "~" stands for the home directory.
    static QString normalised(const QString& path);

signals:
    void pathChanged(const QString& path);

private:
    void showPathInTree();

    QFileSystemModel* model_ = nullptr;
    QString path_;
    bool settingPath_ = false;
};

class frmFileOpen : public GradientDialog {
    Q_OBJECT
public:
    explicit frmFileOpen(QWidget* parent = nullptr);

    // The check of the host files in the directory list's directory: ticks
    // the boxes, shows the directory and the result, and enables Load Game
    // when all eight files are there.
    void CheckHostFiles();

    // The game directory for a directory list path: the path with exactly
    // one "/" at its end.
    static QString gameDirFor(const QString& path);

    // The five lines of instructions.
    static QString instructionsText();

    // The next showing opens on `path` instead of the game remembered.
    void openAt(const QString& path);
    // A game was loaded: the chooser closes for good.
    void leave();

public slots:
    // Cancel, the close box and Escape.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate();
    void loadGame();
    void pathTyped();

    QLabel* lblInstructions_ = nullptr;
    QPushButton* cmdLoadGame_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QLabel* lblFound_ = nullptr;
    QLineEdit* txtPath_ = nullptr;
    DirectoryList* dirDir_ = nullptr;
    QGroupBox* frmFrame_ = nullptr;
    std::array<QCheckBox*, 8> OpenCheck_{};
    QLabel* lblDirectory_ = nullptr;
    HostFileCheck lastCheck_;
    QString startPath_;
    bool finished_ = false;
};

} // namespace orvanel
