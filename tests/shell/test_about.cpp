// The about text and the about window.
#include "data/PlanData.h"
#include "shell/frmAbout.h"
#include "support/ModalHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so an about text set by one test, as the window test sets
    // it, is not seen by the next.
    void init() { resetPlanData(); }
    void versionLine_data();
    void versionLine();
    void textOfThisVersion();
    void windowShowsTheTextBuiltBeforeItOpened();
};

void TestAbout::versionLine_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("line");
    // Minor and revision are padded to two digits and wider numbers are shown whole (3 gives 03,
    // 100 stays 100); the major number is never padded.
    QTest::newRow("2.0.0") << 2 << 0 << 0 << "Version 2.00.00";
    QTest::newRow("12.3.45") << 12 << 3 << 45 << "Version 12.03.45";
    QTest::newRow("0.10.100") << 0 << 10 << 100 << "Version 0.10.100";
}

void TestAbout::versionLine()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, line);
    // Lines are split on CR LF and only the fourth one (index 3) is compared, so the last argument
    // plays no part in the check.
    const QStringList lines = aboutTextFor(major, minor, revision, QStringLiteral("x")).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(3), line);
}

void TestAbout::textOfThisVersion()
{
    BuildAboutText();
    const QString& text = PLANDATA.AboutText;
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text ending in CR LF splits into one empty string after its last line; dropping it leaves
    // exactly the ten real lines.
    lines.removeLast();   // after the last line's CR LF
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.at(0), QStringLiteral("ORVANEL"));
    QCOMPARE(lines.at(1), QStringLiteral("Kestrane Host Editor"));
    QCOMPARE(lines.at(2), QStringLiteral(" "));
    QCOMPARE(lines.at(3), QStringLiteral("Version 2.00.00"));
    QCOMPARE(lines.at(4), QStringLiteral("Release Date 2002.05.03"));
    QCOMPARE(lines.at(5), QStringLiteral(" "));
    QVERIFY(lines.mid(6, 3).join(QLatin1Char(' ')).contains(QStringLiteral("Orvanel")));
    QCOMPARE(lines.at(9), QStringLiteral(" "));
    // Two LFs back to back would mean a blank line not written as CR LF.
    QVERIFY(!text.contains(QStringLiteral("\n\n")));
}

void TestAbout::windowShowsTheTextBuiltBeforeItOpened()
{
    // Set directly rather than built, so the window must show whatever PLANDATA.AboutText holds
    // when it opens.
    PLANDATA.AboutText = QStringLiteral("first\r\nsecond\r\n");
    QWidget parent;
    for (int opening = 0; opening < 2; ++opening) {
        QString caption, shown, button;
        // Runs once the dialog is modal: it reads the caption, the label and the button, then
        // clicks Ok so that showAbout can return.
        onNextModal([&](QWidget* w) {
            caption = w->windowTitle();
            shown = control<QLabel>(w, QStringLiteral("lblInfo"))->text();
            QPushButton* ok = control<QPushButton>(w, QStringLiteral("cmdOk"));
            button = ok->text();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        showAbout(&parent);
        QCOMPARE(caption, QStringLiteral("Program Info"));
        QCOMPARE(button, QStringLiteral("Ok"));
        QCOMPARE(shown, QStringLiteral("first\r\nsecond\r\n"));
    }
    // After both openings no modal window is left open.
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
