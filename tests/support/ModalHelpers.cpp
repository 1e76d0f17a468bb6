/*
 * Answers modal windows by polling QApplication::activeModalWidget every 10 ms from a timer
 * started before the action that opens them. A modal window's own event loop still delivers these
 * timer events. onNextModal hands one window to a handler and stops; answerNextMessageBox uses it
 * to record and answer a single message box. MessageBoxAnswerer keeps polling and answers each box
 * while it lives.
 */
#include "support/ModalHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace orvanel::test {
namespace {

SeenMessage describe(QMessageBox* box)
{
    SeenMessage m;
    m.shown = true;
    m.title = box->windowTitle();
    m.text = box->text();
    m.icon = box->icon();
    m.buttons = box->standardButtons();
    // defaultButton stays NoButton when the box has no default.
    if (QPushButton* d = box->defaultButton())
        m.defaultButton = box->standardButton(d);
    m.details = box->detailedText();
    return m;
}

void answer(QMessageBox* box, QMessageBox::StandardButton button)
{
    // Clicking the box's own button emits its clicked signals; when the box lacks it, done closes
    // the box with that value instead.
    if (QAbstractButton* b = box->button(button))
        b->click();
    else
        box->done(button);
}

} // namespace

void onNextModal(std::function<void(QWidget*)> handler, int timeoutMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // This parentless timer is deleted with deleteLater after it meets a visible modal or after
    // timeoutMs without one; on timeout the handler never runs.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, handler, clock, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            handler(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

std::shared_ptr<SeenMessage> answerNextMessageBox(QMessageBox::StandardButton button, int timeoutMs)
{
    auto seen = std::make_shared<SeenMessage>();
    onNextModal(
        [seen, button](QWidget* w) {
            // A modal that is not a message box is taken but left open, and seen stays
            // shown=false.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                *seen = describe(box);
                answer(box, button);
            }
        },
        timeoutMs);
    return seen;
}

struct MessageBoxAnswerer::Impl {
    QList<SeenMessage> seen;
    QTimer timer;
};

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button) : d(new Impl)
{
    d->timer.setInterval(10);
    // The raw pointer is captured; the Impl owns the timer, so the connection ends when the guard
    // is destroyed.
    Impl* impl = d.get();
    QObject::connect(&d->timer, &QTimer::timeout, [impl, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The property marks an answered box, so later ticks do not answer or record it again
            // while it is closing.
            if (box->isVisible() && !box->property("orvanelAnswered").toBool()) {
                box->setProperty("orvanelAnswered", true);
                impl->seen << describe(box);
                answer(box, button);
            }
        }
    });
    d->timer.start();
}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

const QList<SeenMessage>& MessageBoxAnswerer::seen() const
{
    return d->seen;
}

} // namespace orvanel::test
