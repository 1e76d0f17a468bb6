/*
 * Builds the about text from the version numbers given at build time and shows it in a gradient
 * dialog. BuildAboutText writes the text to PLANDATA.AboutText, and frmAbout only copies that text
 * into its label when it is made, so the text must be built first. showAbout makes the window on
 * the stack and runs it modal.
 */
#include "shell/frmAbout.h"

#include "data/PlanData.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef ORVANEL_VERSION_MAJOR
#error "the build gives the program's version (ORVANEL_VERSION_MAJOR, _MINOR, _PATCH, _COMMENTS)"
#endif

namespace orvanel {

QString aboutTextFor(int major, int minor, int revision, const QString& comments)
{
    // Minor and revision are padded to two digits with zeros, the major number is not: 2, 5 and 3
    // give "Version 2.05.03", and a minor of 123 stays "123".
    const QString versionLine = QStringLiteral("Version %1.%2.%3")
                                    .arg(major)
                                    .arg(minor, 2, 10, QLatin1Char('0'))
                                    .arg(revision, 2, 10, QLatin1Char('0'));
    // The single-space lines make the gaps; the comments line stays even when empty.
    const QStringList lines = {
        QStringLiteral("ORVANEL"),
        QStringLiteral("Kestrane Host Editor"),
        QStringLiteral(" "),
        versionLine,
        comments,
        QStringLiteral(" "),
        QStringLiteral("Written by the Orvanel project"),
        QStringLiteral("for the hosts of Kestrane games."),
        QStringLiteral("Free to use, copy and change."),
        QStringLiteral(" "),
    };
    QString text;
    // Every line, the last included, ends with CR LF.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void BuildAboutText()
{
    // The comments macro goes through QStringLiteral, so the build must give it as a string
    // literal.
    PLANDATA.AboutText = aboutTextFor(ORVANEL_VERSION_MAJOR, ORVANEL_VERSION_MINOR,
                                      ORVANEL_VERSION_PATCH,
                                      QStringLiteral(ORVANEL_VERSION_COMMENTS));
}

frmAbout::frmAbout(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Program Info"));

    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    // Plain text keeps the label from reading any markup in the comments.
    lblInfo_->setTextFormat(Qt::PlainText);
    lblInfo_->setAlignment(Qt::AlignCenter);
    lblInfo_->setText(PLANDATA.AboutText);
    QFont f = lblInfo_->font();
    f.setBold(true);
    f.setPointSizeF(10);
    lblInfo_->setFont(f);
    // White text through the palette, so it reads on the gradient.
    QPalette p = lblInfo_->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lblInfo_->setPalette(p);

    cmdOk_ = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    // The default button is the one Return presses in the dialog.
    cmdOk_->setDefault(true);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(lblInfo_, 1);
    layout->addWidget(cmdOk_, 0, Qt::AlignHCenter);
    cmdOk_->setMinimumWidth(90);
    // Only the starting size; the layout may grow the window to fit the text.
    resize(340, 300);
}

void showAbout(QWidget* parent)
{
    // Made on the stack: exec blocks until closed, and the window is destroyed on return.
    frmAbout about(parent);
    about.exec();
}

} // namespace orvanel
