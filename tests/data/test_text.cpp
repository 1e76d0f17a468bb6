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
    void everyByteValueRoundTrips_data();
    void everyByteValueRoundTrips();
    void aNulEndsTheTextShown_data();
    void aNulEndsTheTextShown();
    void encodingsReadAndRefuseTheirOwnCharacters();
    void nameOrNumberShowsOutOfTableValues();
};

void TestText::padLeft_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // Str puts a blank before a non-negative number, so PadLeft gets " 7" and fills it to four; "
    // 1000" is already five characters and is returned as is.
    QTest::newRow("7 in 4") << qint64(7) << 4 << QStringLiteral("   7");
    QTest::newRow("500 in 4") << qint64(500) << 4 << QStringLiteral(" 500");
    QTest::newRow("1000 in 4 is too long") << qint64(1000) << 4 << QStringLiteral(" 1000");
    QTest::newRow("too long stays") << qint64(12345) << 4 << QStringLiteral(" 12345");
    // A negative number has no leading blank, so "-5" gets two pad blanks and "-500" fills the
    // width exactly.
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
    // This leading blank from Str is what the padLeft rows rely on.
    QCOMPARE(Str(12), QStringLiteral(" 12"));
    QCOMPARE(Str(-3), QStringLiteral("-3"));
    // fieldBytes pads short texts with blanks and cuts long ones to the width.
    QCOMPARE(fieldBytes(QStringLiteral("ab"), 3), QByteArray("ab "));
    QCOMPARE(fieldBytes(QStringLiteral("abcdef"), 3), QByteArray("abc"));
    QCOMPARE(fixedWidth(QStringLiteral("Unknown"), 20).size(), 20);
    // Under Latin-1, which the encoding slots restore on exit, é (0xE9) is storable but the euro
    // sign, above 255, is not.
    QVERIFY(isStorableText(QString::fromLatin1("caf\xe9")));
    QVERIFY(!isStorableText(QStringLiteral("\u20ac10")));
    // The refusal message names the field it was given.
    QVERIFY(unstorableTextMessage(QStringLiteral("FCode")).contains(QStringLiteral("FCode")));
}

void TestText::everyByteValueRoundTrips_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("Latin-1") << int(TextEncoding::Latin1);
    QTest::newRow("code page 437") << int(TextEncoding::CodePage437);
}

void TestText::everyByteValueRoundTrips()
{
    QFETCH(int, encoding);
    // setTextEncoding changes state that every later call sees, hence the reset to Latin-1 at the
    // end.
    QVERIFY(setTextEncoding(TextEncoding(encoding)));
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    // charactersOfBytes maps each byte to one character, NUL included.
    const QString text = charactersOfBytes(all);
    QCOMPARE(text.size(), 256);
    // In either encoding all 256 characters are storable, and fieldBytes turns them back into the
    // same 256 bytes.
    QVERIFY(isStorableText(text));
    QCOMPARE(fieldBytes(text, 256), all);
    // Each byte has a character of its own, so no two bytes read alike.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    // Byte by byte too, as the narrow fields hold them.
    for (int i = 0; i < 256; ++i)
        QCOMPARE(fieldBytes(charactersOfBytes(all.mid(i, 1)), 1), all.mid(i, 1));
    // The text shown is the same characters but for the NUL.
    QCOMPARE(textFromBytes(all.mid(1)), text.mid(1));
    // Later slots expect Latin-1; encodingsReadAndRefuseTheirOwnCharacters checks for it first.
    setTextEncoding(TextEncoding::Latin1);
}

// A NUL ends the text a field shows, the rest of the field showing as
// blanks; the field keeps its bytes while its text is stored as shown, and
// takes blanks after a text that differs.
void TestText::aNulEndsTheTextShown_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("bytes");
    // A field whose text ends in a NUL, followed by three garbage bytes, one of them above 0x7F.
    const QByteArray named("Vega\0x\x81z", 8);
    for (int e : {int(TextEncoding::Latin1), int(TextEncoding::CodePage437)}) {
        const char* code = e == int(TextEncoding::Latin1) ? "Latin-1" : "437";
        // The field shows the text up to the NUL and blanks for the rest, four of them here.
        QTest::addRow("%s: as shown keeps every byte", code) << e << named << QStringLiteral("Vega    ")
                                                             << QStringLiteral("Vega    ") << named;
        // Storing the shown text, with or without its trailing blanks, keeps the held bytes,
        // garbage included.
        QTest::addRow("%s: without its blanks too", code) << e << named << QStringLiteral("Vega    ")
                                                          << QStringLiteral("Vega") << named;
        // A changed text is stored blank-padded and drops the garbage.
        QTest::addRow("%s: typed at the end", code) << e << named << QStringLiteral("Vega    ")
                                                    << QStringLiteral("Vegas") << QByteArray("Vegas   ");
        // An all-NUL field shows as blanks; storing it left empty keeps the NULs rather than
        // writing blanks.
        QTest::addRow("%s: zero-filled, left empty", code) << e << QByteArray(8, '\0') << QString(8, QLatin1Char(' '))
                                                           << QString() << QByteArray(8, '\0');
        QTest::addRow("%s: zero-filled, named", code) << e << QByteArray(8, '\0') << QString(8, QLatin1Char(' '))
                                                      << QStringLiteral("Rigel") << QByteArray("Rigel   ");
        // Without a NUL the bytes show as they are, and the trailing blanks need not be typed to
        // keep them.
        QTest::addRow("%s: no NUL", code) << e << QByteArray("Deneb   ") << QStringLiteral("Deneb   ")
                                          << QStringLiteral("Deneb") << QByteArray("Deneb   ");
    }
}

void TestText::aNulEndsTheTextShown()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, held);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QByteArray, bytes);
    QVERIFY(setTextEncoding(TextEncoding(encoding)));
    QCOMPARE(textFromBytes(held), shown);
    QString into = QStringLiteral("a longer text left from before");
    // textFromBytesInto must replace the whole earlier content of into, not just write over its
    // start.
    textFromBytesInto(into, held.constData(), held.size());
    QCOMPARE(into, shown);
    QCOMPARE(storedTextBytes(stored, held), bytes);
    // The export's form carries every byte and stores back as the same bytes.
    QCOMPARE(storedTextBytes(charactersOfBytes(held), held), held);
    QCOMPARE(fieldBytes(charactersOfBytes(held), held.size()), held);
    setTextEncoding(TextEncoding::Latin1);
}

void TestText::encodingsReadAndRefuseTheirOwnCharacters()
{
    const QString latinOnly = QStringLiteral("\u00a4");  // currency sign: Latin-1 0xA4, not in 437
    const QString dosOnly = QStringLiteral("\u03a3");    // sigma: 437 0xE4, not in Latin-1

    QCOMPARE(textEncoding(), TextEncoding::Latin1);
    // Under Latin-1 each byte reads as the character with the same code: 0x81 as U+0081 and 0xC8
    // as 200.
    QCOMPARE(textFromBytes(QByteArray("\x81")).at(0).unicode(), char16_t(0x81));
    QCOMPARE(textFromBytes(QByteArray("\xc8")).at(0).unicode(), char16_t(200));
    QVERIFY(isStorableText(latinOnly));
    QVERIFY(!isStorableText(dosOnly));
    QVERIFY(unstorableTextMessage(QStringLiteral("Name")).contains(QStringLiteral("codes 0 to 255")));

    QVERIFY(setTextEncoding(TextEncoding::CodePage437));
    // In code page 437 byte 0x81 reads as ü; fieldBytes maps it back and pads the eighth byte with
    // a blank.
    QCOMPARE(textFromBytes(QByteArray("M\x81nster", 7)), QStringLiteral("M\u00fcnster"));
    QCOMPARE(fieldBytes(QStringLiteral("M\u00fcnster"), 8), QByteArray("M\x81nster "));
    // The sigma from above encodes to its code page 437 byte.
    QCOMPARE(fieldBytes(dosOnly, 1), QByteArray("\xe4"));
    // Once code page 437 is chosen, characters outside it are refused, here the currency sign and
    // the euro, and the message names both the field and the code page.
    QVERIFY(!isStorableText(latinOnly));
    QVERIFY(!isStorableText(QStringLiteral("\u20ac")));
    const QString message = unstorableTextMessage(QStringLiteral("Name"));
    QVERIFY(message.startsWith(QStringLiteral("Name ")));
    QVERIFY(message.contains(QStringLiteral("code page 437")));
    setTextEncoding(TextEncoding::Latin1);
}

void TestText::nameOrNumberShowsOutOfTableValues()
{
    const std::array<QString, 3> table = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // An index inside the table gives its name; one outside it, above or below, gives the number
    // as text.
    QCOMPARE(nameOrNumber(table, 1), QStringLiteral("b"));
    QCOMPARE(nameOrNumber(table, 40), QStringLiteral("40"));
    QCOMPARE(nameOrNumber(table, -1), QStringLiteral("-1"));
    // The optional third argument pads the result on the right to that width.
    QCOMPARE(nameOrNumber(table, 40, 5), QStringLiteral("40   "));
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
