// Number entry: reading a box's text as a number, rounding, and the field range check.

#include "data/NumberEntry.h"

#include <QtTest>

#include <cmath>

using namespace orvanel;

class TestNumberEntry : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void fieldRange_data();
    void fieldRange();
    void requiredNumberRefusesBlank();
};

void TestNumberEntry::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rounded");
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("plain") << QStringLiteral("120") << 120.0;
    QTest::newRow("leading blanks") << QStringLiteral("   42") << 42.0;
    QTest::newRow("blanks inside") << QStringLiteral("1 2") << 12.0;
    QTest::newRow("tabs and line feeds") << QStringLiteral("\t-7\n") << -7.0;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5.0;
    QTest::newRow("half to even down") << QStringLiteral("2.5") << 2.0;
    QTest::newRow("half to even up") << QStringLiteral("3.5") << 4.0;
    QTest::newRow("negative half") << QStringLiteral("-2.5") << -2.0;
    QTest::newRow("fraction") << QStringLiteral("2.51") << 3.0;
    QTest::newRow("leading point") << QStringLiteral(".7") << 1.0;
    QTest::newRow("exponent E") << QStringLiteral("1E3") << 1000.0;
    QTest::newRow("exponent D") << QStringLiteral("1.5d2") << 150.0;
    QTest::newRow("negative exponent") << QStringLiteral("25E-1") << 2.0;
    QTest::newRow("trailing text") << QStringLiteral("12abc") << 12.0;
    QTest::newRow("text only") << QStringLiteral("abc") << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    QTest::newRow("hex") << QStringLiteral("&HFFFF") << 65535.0;
    QTest::newRow("hex small letters") << QStringLiteral("&h1f") << 31.0;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0;
    QTest::newRow("E without digits") << QStringLiteral("5E") << 5.0;
}

void TestNumberEntry::reads()
{
    QFETCH(QString, text);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(numberFromText(text)), rounded);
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
    QTest::newRow("word rounds under") << QStringLiteral("32766.5") << false << true << 32766;
    QTest::newRow("hex FFFF is over") << QStringLiteral("&HFFFF") << false << false << 0;
    QTest::newRow("huge exponent") << QStringLiteral("9E99") << false << false << 0;
    QTest::newRow("overflowing exponent") << QStringLiteral("1E999") << true << false << 0;
    QTest::newRow("long max") << QStringLiteral("2147483647") << true << true << 2147483647;
    QTest::newRow("long over") << QStringLiteral("2147483648") << true << false << 0;
    QTest::newRow("long min") << QStringLiteral("-2147483648") << true << true << int(-2147483648LL);
    QTest::newRow("empty is 0") << QString() << false << true << 0;
}

void TestNumberEntry::fieldRange()
{
    QFETCH(QString, text);
    QFETCH(bool, isLong);
    QFETCH(bool, fits);
    QFETCH(int, value);
    QString error;
    const auto width = isLong ? FieldWidth::Long : FieldWidth::Word;
    const auto result = wholeNumberFor(text, QStringLiteral("Mines"), width, &error);
    QCOMPARE(result.has_value(), fits);
    if (fits) {
        QCOMPARE(*result, value);
    } else {
        QVERIFY(error.contains(QStringLiteral("Mines")));
        QVERIFY(error.contains(isLong ? QStringLiteral("2147483647") : QStringLiteral("32767")));
    }
}

void TestNumberEntry::requiredNumberRefusesBlank()
{
    QString error;
    QVERIFY(!requiredWholeNumberFor(QStringLiteral("  "), QStringLiteral("Engine 4"), FieldWidth::Word, &error));
    QVERIFY(error.contains(QStringLiteral("Engine 4")));
    QVERIFY(!requiredWholeNumberFor(QStringLiteral("seven"), QStringLiteral("Engine 4"), FieldWidth::Word, &error));
    QCOMPARE(*requiredWholeNumberFor(QStringLiteral("2.5"), QStringLiteral("Engine 4"), FieldWidth::Word, &error), 2);
}

QTEST_GUILESS_MAIN(TestNumberEntry)
#include "test_number_entry.moc"
