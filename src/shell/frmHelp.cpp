/*
 * Shows the manual, built into the program as UTF-8 Markdown bytes, in a text browser window that
 * is not modal. showHelp keeps at most one such window: it deletes itself on close, the QPointer
 * then turns null, and the next call builds a new one.
 */
#include "shell/frmHelp.h"

#include "shell/Manual.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orvanel {

QString manualText()
{
    return QString::fromUtf8(ManualMarkdown);
}

frmHelp::frmHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Orvanel Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtManual_ = new QTextBrowser(this);
    txtManual_->setObjectName(QStringLiteral("txtManual"));
    // Links in the manual are not handed to the system browser.
    txtManual_->setOpenExternalLinks(false);
    txtManual_->setMarkdown(manualText());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    // The Close button emits rejected, which closes the window and so deletes it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtManual_, 1);
    layout->addWidget(buttons);

    // A page wide enough to read, no larger than the screen.
    QSize size(760, 640);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

void showHelp(QWidget* parent)
{
    static QPointer<frmHelp> open;
    if (!open)
        open = new frmHelp(parent);
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace orvanel
