// The text box with a typing limit: the limit holds for typing and pasting,
// never for what the program shows.
#include "shell/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QHBoxLayout>
#include <QtTest>

using namespace orvanel;

class TestLimitedLineEdit : public QObject {
    Q_OBJECT
private slots:
    void typingAndPastingStopAtTheLimit_data();
    void typingAndPastingStopAtTheLimit();
    void storedValueLongerThanTheBoxIsShownWhole();
    void focusSelectsAllAndReportsIt();
    void noDigitIsHiddenInANarrowWindow_data();
    void noDigitIsHiddenInANarrowWindow();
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

// A row of boxes squeezed into a window at its minimum size, each with a
// usual most width far too small: the widest value, the typing limit and the
// text shown all stay whole.
void TestLimitedLineEdit::noDigitIsHiddenInANarrowWindow_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("widest");
    QTest::addColumn<QString>("text");
    QTest::newRow("stored value") << 0 << QString() << QStringLiteral("-2147483648");
    QTest::newRow("widest value") << 0 << QStringLiteral("-32768") << QStringLiteral("1");
    QTest::newRow("typing limit") << 4 << QString() << QStringLiteral("8888");
    QTest::newRow("over the limit") << 3 << QStringLiteral("-32768") << QStringLiteral("-150");
}

void TestLimitedLineEdit::noDigitIsHiddenInANarrowWindow()
{
    QFETCH(int, limit);
    QFETCH(QString, widest);
    QFETCH(QString, text);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    LimitedLineEdit* boxes[3];
    for (auto*& box : boxes) {
        box = new LimitedLineEdit(&window, limit);
        if (!widest.isEmpty())
            box->setWidestValue(widest);
        box->setMaximumWidth(20);
        row->addWidget(box);
    }
    boxes[1]->setText(text);
    window.show();
    window.resize(window.minimumSizeHint());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (LimitedLineEdit* box : boxes) {
        for (const QString& value : {widest, box->text()})
            QVERIFY2(box->width() >= LimitedLineEdit::widthToShow(box, value), qPrintable(value));
        QVERIFY(window.rect().contains(box->geometry()));
    }
    QVERIFY(boxes[1]->width() > boxes[1]->fontMetrics().horizontalAdvance(text));
}

QTEST_MAIN(TestLimitedLineEdit)
#include "test_limited_line_edit.moc"
