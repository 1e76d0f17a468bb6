// Number entry: reading a box's text as a number, rounding, and the field range check.

#include "data/NumberEntry.h"

#include <QtTest>

#include <cmath>

using namespace orvanel;

// Data-driven tests of onlyNumberIn, roundHalfEven and wholeNumberFor; each _data slot fills the
// table that its namesake then reads row by row.
class TestNumberEntry : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void fieldRange_data();
    void fieldRange();
    void refusalNamesTheBox();
};

void TestNumberEntry::reads_data()
{
    // A box holds one number and nothing else; NaN marks a refused box.
    const double refused = std::nan("");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rounded");
    QTest::newRow("plain") << QStringLiteral("120") << 120.0;
    QTest::newRow("leading blanks") << QStringLiteral("  42") << 42.0;
    // Blanks anywhere are dropped before the number is read, so "1 2" is twelve and "1.5d 2" is
    // 1.5 times 100.
    QTest::newRow("blanks inside") << QStringLiteral("1 2") << 12.0;
    QTest::newRow("tabs and line feeds") << QStringLiteral("\t-7\n") << -7.0;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5.0;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 12.5 gives 12;
    // ".7" and "25E-1" (2.5) show that rounding applies to the parsed value.
    QTest::newRow("half to even down") << QStringLiteral("2.5") << 2.0;
    QTest::newRow("half to even up") << QStringLiteral("3.5") << 4.0;
    QTest::newRow("negative half") << QStringLiteral("-2.5") << -2.0;
    QTest::newRow("fraction") << QStringLiteral("12.5") << 12.0;
    QTest::newRow("leading point") << QStringLiteral(".7") << 1.0;
    QTest::newRow("trailing point") << QStringLiteral("7.") << 7.0;
    QTest::newRow("exponent E") << QStringLiteral("1.5E3") << 1500.0;
    QTest::newRow("exponent D") << QStringLiteral("2D2") << 200.0;
    QTest::newRow("small d, blank in exponent") << QStringLiteral("1.5d 2") << 150.0;
    QTest::newRow("negative exponent") << QStringLiteral("25E-1") << 2.0;
    QTest::newRow("hex") << QStringLiteral("&H10") << 16.0;
    // The hex form is read unsigned, so &HFFFF is 65535 here rather than -1; fieldRange shows that
    // it then fails the Word range.
    QTest::newRow("hex unsigned") << QStringLiteral("&HFFFF") << 65535.0;
    QTest::newRow("hex small letters") << QStringLiteral("&h1f") << 31.0;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0;
    QTest::newRow("octal without O") << QStringLiteral("&17") << 15.0;
    QTest::newRow("empty") << QString() << refused;
    QTest::newRow("blanks only") << QStringLiteral("   ") << refused;
    QTest::newRow("text only") << QStringLiteral("abc") << refused;
    // A lower-case l is not taken for the digit 1, so the whole box is refused.
    QTest::newRow("letter l for one") << QStringLiteral("l00") << refused;
    QTest::newRow("trailing text") << QStringLiteral("7xyz") << refused;
    // "1-2" holds two numbers, not a subtraction, so it is refused.
    QTest::newRow("two numbers") << QStringLiteral("1-2") << refused;
    QTest::newRow("sign only") << QStringLiteral("-") << refused;
    QTest::newRow("point only") << QStringLiteral(".") << refused;
    QTest::newRow("E without digits") << QStringLiteral("5E") << refused;
    QTest::newRow("hex without digits") << QStringLiteral("&H") << refused;
    QTest::newRow("hex then text") << QStringLiteral("&H1G") << refused;
    QTest::newRow("octal digit 8") << QStringLiteral("&O18") << refused;
}

void TestNumberEntry::reads()
{
    QFETCH(QString, text);
    QFETCH(double, rounded);
    const std::optional<double> v = onlyNumberIn(text);
    // A NaN expectation requires an empty optional, and any other expectation requires a value.
    QCOMPARE(v.has_value(), !std::isnan(rounded));
    if (v)
        QCOMPARE(roundHalfEven(*v), rounded);
}

void TestNumberEntry::fieldRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLong");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("value");
    QTest::newRow("word max") << QStringLiteral("32767") << false << true << 32767;
    QTest::newRow("word min") << QStringLiteral("-32768") << false << true << -32768;
    QTest::newRow("word over") << QStringLiteral("32768") << false << false << 0;
    QTest::newRow("word rounds over") << QStringLiteral("32767.5") << false << false << 0;
    // 32767.5 rounds to even 32768 and fails, while 32766.5 rounds to 32766 and fits, so the range
    // check runs on the rounded number.
    QTest::newRow("word rounds under") << QStringLiteral("32766.5") << false << true << 32766;
    QTest::newRow("hex FFFF is over") << QStringLiteral("&HFFFF") << false << false << 0;
    QTest::newRow("huge exponent") << QStringLiteral("9E99") << false << false << 0;
    // 1E999 overflows a double, so even with the Long width it must be refused.
    QTest::newRow("overflowing exponent") << QStringLiteral("1E999") << true << false << 0;
    QTest::newRow("long max") << QStringLiteral("2147483647") << true << true << 2147483647;
    QTest::newRow("long over") << QStringLiteral("2147483648") << true << false << 0;
    // 2147483648 does not fit an int, so the literal is made long long and its negation narrowed,
    // giving the smallest int.
    QTest::newRow("long min") << QStringLiteral("-2147483648") << true << true << int(-2147483648LL);
}

void TestNumberEntry::fieldRange()
{
    QFETCH(QString, text);
    QFETCH(bool, isLong);
    QFETCH(bool, fits);
    QFETCH(int, value);
    QString error;
    const auto width = isLong ? FieldWidth::Long : FieldWidth::Word;
    // "Mines" is the box name that the refusal must quote; a failing row must also name the upper
    // bound of the chosen width.
    const auto result = wholeNumberFor(text, QStringLiteral("Mines"), width, &error);
    QCOMPARE(result.has_value(), fits);
    if (fits) {
        QCOMPARE(*result, value);
    } else {
        QVERIFY(error.contains(QStringLiteral("Mines")));
        QVERIFY(error.contains(isLong ? QStringLiteral("2147483647") : QStringLiteral("32767")));
    }
}

void TestNumberEntry::refusalNamesTheBox()
{
    // The refusal names the box and says it needs a number, in every width.
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("7xyz"), QStringLiteral("l00")}) {
        QString error;
        // The QVERIFY2 message prints the text of the failing case.
        QVERIFY2(!wholeNumberFor(text, QStringLiteral("Engine 4"), FieldWidth::Word, &error), qPrintable(text));
        // The Word refusal text is matched whole; only the start of the Long message is fixed.
        QCOMPARE(error, QStringLiteral("Engine 4 needs a number: a whole number from -32768 to 32767, and nothing else."));
        // error still holds the Word message, so the startsWith check below also proves that the
        // Long call overwrote it.
        QVERIFY(!wholeNumberFor(text, QStringLiteral("Money"), FieldWidth::Long, &error));
        QVERIFY(error.startsWith(QStringLiteral("Money needs a number")));
    }
}

QTEST_GUILESS_MAIN(TestNumberEntry)
#include "test_number_entry.moc"
