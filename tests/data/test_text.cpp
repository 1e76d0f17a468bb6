// Text helpers: the Str form, PadLeft, single-byte fields and name tables.

#include "data/Text.h"

#include <QtTest>

using namespace orvanel;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void padLeft_data();
    void padLeft();
    void fieldBytesPadCutAndRefuse();
    void everyByteValueRoundTrips();
    void nameOrNumberShowsOutOfTableValues();
};

void TestText::padLeft_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("7 in 4") << qint64(7) << 4 << QStringLiteral("   7");
    QTest::newRow("500 in 4") << qint64(500) << 4 << QStringLiteral(" 500");
    QTest::newRow("1000 in 4 is too long") << qint64(1000) << 4 << QStringLiteral(" 1000");
    QTest::newRow("too long stays") << qint64(12345) << 4 << QStringLiteral(" 12345");
    QTest::newRow("negative keeps sign") << qint64(-5) << 4 << QStringLiteral("  -5");
    QTest::newRow("negative full width") << qint64(-500) << 4 << QStringLiteral("-500");
    QTest::newRow("zero") << qint64(0) << 3 << QStringLiteral("  0");
}

void TestText::padLeft()
{
    QFETCH(qint64, number);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadLeft(Str(number), width), expected);
}

void TestText::fieldBytesPadCutAndRefuse()
{
    QCOMPARE(Str(12), QStringLiteral(" 12"));
    QCOMPARE(Str(-3), QStringLiteral("-3"));
    QCOMPARE(fieldBytes(QStringLiteral("ab"), 3), QByteArray("ab "));
    QCOMPARE(fieldBytes(QStringLiteral("abcdef"), 3), QByteArray("abc"));
    QCOMPARE(fixedWidth(QStringLiteral("Unknown"), 20).size(), 20);
    QVERIFY(isStorableText(QString::fromLatin1("caf\xe9")));
    QVERIFY(!isStorableText(QStringLiteral("\u20ac10")));
    QVERIFY(unstorableTextMessage(QStringLiteral("FCode")).contains(QStringLiteral("FCode")));
}

void TestText::everyByteValueRoundTrips()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = textFromBytes(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(200).unicode(), char16_t(200));
    QCOMPARE(fieldBytes(text, 256), all);
}

void TestText::nameOrNumberShowsOutOfTableValues()
{
    const std::array<QString, 3> table = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QCOMPARE(nameOrNumber(table, 1), QStringLiteral("b"));
    QCOMPARE(nameOrNumber(table, 40), QStringLiteral("40"));
    QCOMPARE(nameOrNumber(table, -1), QStringLiteral("-1"));
    QCOMPARE(nameOrNumber(table, 40, 5), QStringLiteral("40   "));
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
