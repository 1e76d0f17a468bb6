#pragma once
// The about window: the program's title, version and credits.

#include "shell/Widgets.h"

class QLabel;
class QPushButton;

namespace orvanel {

// The about text for a given version: title, version line, the release
// comment and the credits, each line ended by CR LF. The minor and revision
// numbers are written with at least two digits ("Version 2.00.00").
QString aboutTextFor(int major, int minor, int revision, const QString& comments);

// Sets PLANDATA.AboutText from the program's own version. The main window's
// load step calls it once per load; the about window only shows the text.
void BuildAboutText();

// Help, About: caption "Program Info", the about text and an Ok button.
class frmAbout : public GradientDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

private:
    QLabel* lblInfo_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
};

// Shows the about window modal and unloads it when it is closed.
void showAbout(QWidget* parent);

} // namespace orvanel
