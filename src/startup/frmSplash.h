#pragma once
// The splash window: the title picture for a few seconds while the program starts.

#include <QWidget>

namespace orvanel {

// The title picture, painted by the program itself: a star field, a ringed
// planet and the program's name.
class TitlePicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {520, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // How long the splash stays on screen; 4000 unless a test shortens it.
    static void setWaitMilliseconds(int ms);
    static int waitMilliseconds();

    // The splash's load step: shows the window, waits while the window system
    // goes on dispatching events, and unloads the window again.
    static void run();
};

} // namespace orvanel
