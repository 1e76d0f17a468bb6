// The text box with a typing limit: the limit holds for typing and pasting,
// never for what the program shows.
#include "shell/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

using namespace orvanel;

class TestLimitedLineEdit : public QObject {
    Q_OBJECT
private slots:
    void typingAndPastingStopAtTheLimit_data();
    void typingAndPastingStopAtTheLimit();
    void storedValueLongerThanTheBoxIsShownWhole();
    void focusSelectsAllAndReportsIt();
};

void TestLimitedLineEdit::typingAndPastingStopAtTheLimit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typing into an empty box") << "" << false << "12345" << "123";
    QTest::newRow("pasting into an empty box") << "" << true << "98765" << "987";
    QTest::newRow("typing over the selected stored value") << "-150" << false << "4567" << "456";
    QTest::newRow("pasting over the selected stored value") << "-150" << true << "4567" << "456";
    QTest::newRow("pasting after what is there") << "1" << true << "2345" << "123";
    QTest::newRow("within the limit") << "" << false << "42" << "42";
}

void TestLimitedLineEdit::typingAndPastingStopAtTheLimit()
{
    QFETCH(QString, start);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QWidget window;
    auto* box = new LimitedLineEdit(&window, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setText(start);
    box->setFocus();
    if (start.size() <= 3)
        box->end(false);
    else
        box->selectAll();
    if (paste) {
        QApplication::clipboard()->setText(input);
        box->paste();
    } else {
        QTest::keyClicks(box, input);
    }
    QCOMPARE(box->text(), expected);
}

void TestLimitedLineEdit::storedValueLongerThanTheBoxIsShownWhole()
{
    LimitedLineEdit box(nullptr, 3);
    box.setText(QStringLiteral("-150"));
    QCOMPARE(box.text(), QStringLiteral("-150"));
    QCOMPARE(box.displayText(), QStringLiteral("-150"));
    // Typing never grows it; once the user shortens it, the limit holds again.
    box.setCursorPosition(4);
    QTest::keyClicks(&box, QStringLiteral("9"));
    QCOMPARE(box.text(), QStringLiteral("-150"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("7"));
    QCOMPARE(box.text(), QStringLiteral("-15"));

    // Set through a plain text box pointer, a stored value is shown whole too.
    QLineEdit* plain = &box;
    plain->setText(QStringLiteral("-1500"));
    QCOMPARE(box.text(), QStringLiteral("-1500"));
    // A keystroke that would replace one character of it finds no room: nothing changes.
    box.setSelection(2, 1);
    QTest::keyClicks(&box, QStringLiteral("4"));
    QCOMPARE(box.text(), QStringLiteral("-1500"));
}

void TestLimitedLineEdit::focusSelectsAllAndReportsIt()
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new LimitedLineEdit(&window, 5);
    box->move(0, 40);
    box->setText(QStringLiteral("1234"));
    QSignalSpy focused(box, &LimitedLineEdit::focused);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTRY_COMPARE(box->selectedText(), QStringLiteral("1234"));
    QCOMPARE(focused.count(), 1);
}

QTEST_MAIN(TestLimitedLineEdit)
#include "test_limited_line_edit.moc"
