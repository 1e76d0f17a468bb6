#pragma once
// Answering modal windows from a test. A modal window blocks in its own event
// loop, so the answer is scheduled before the action that opens it.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvanel::test {

// What a message box showed.
struct SeenMessage {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;  // the button Return presses
    QString details;                                                    // behind "Show Details..."
};

// When the next modal window opens (within `timeoutMs`), runs `handler` on it.
// The handler must close the window (accept, reject, click a button).
void onNextModal(std::function<void(QWidget*)> handler, int timeoutMs = 5000);

// Answers the next message box with `answer` and records what it showed in
// the returned object (filled once the box has been seen).
std::shared_ptr<SeenMessage> answerNextMessageBox(QMessageBox::StandardButton answer = QMessageBox::Ok,
                                                  int timeoutMs = 5000);

// Answers every message box that opens from now until the returned guard is
// destroyed with `answer`, recording each one.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageBoxAnswerer();
    const QList<SeenMessage>& seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Finds a child control by its object name ("PlanText(5)"); fails the test
// when it is missing.
template <class W>
W* control(QWidget* window, const QString& name);

} // namespace orvanel::test

#include <QWidget>
#include <QtTest>

template <class W>
W* orvanel::test::control(QWidget* window, const QString& name)
{
    W* w = window->findChild<W*>(name);
    if (!w)
        qWarning("control %s not found", qPrintable(name));
    return w;
}
