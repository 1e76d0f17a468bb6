#pragma once
// The Help window (F1, Help, Manual): the manual, which is the editing part
// of the project's README, built into the program so that it is there
// wherever the program runs. Not modal: it stays open beside the main window.

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace orvanel {

// The manual's text (Markdown).
QString manualText();

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

private:
    QTextBrowser* txtManual_ = nullptr;
};

// Shows the Help window over `parent`, the one already open if there is one.
void showHelp(QWidget* parent);

} // namespace orvanel
