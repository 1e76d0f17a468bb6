// The record codecs: every record kind round-trips any bytes, each field sits
// at its offset in little-endian order, and a changed field changes only its
// own bytes.

#include "data/FieldTables.h"
#include "data/Records.h"
#include "data/Text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <type_traits>

using namespace orvanel;

namespace {

// Decode-then-encode for one record kind.
struct Kind {
    // Row label used in the test names.
    const char* name;
    // Record length in bytes; the buffers handed to roundTrip are exactly this long.
    int size;
    // Decodes a buffer into the record type and encodes it straight back; the test requires the
    // output to equal the input byte for byte.
    std::function<QByteArray(const QByteArray&)> roundTrip;
};

// Binds one record type into a Kind; the lambda captures nothing, so all type knowledge comes from
// the template argument's Size, decode and encode.
template <class R>
Kind kind(const char* name)
{
    return {name, R::Size, [](const QByteArray& b) { return R::decode(b).encode(); }};
}

const QList<Kind>& kinds()
{
    // Built once, on first call, as a function-local static; both the data slot and the test slot
    // address kinds by index, which stays stable because the list is never rebuilt.
    static const QList<Kind> all = {
        kind<PlanetRecord>("PlanetRecord"),       kind<StarbaseRecord>("StarbaseRecord"),
        kind<ShipRecord>("ShipRecord"),           kind<ShipXYRecord>("ShipXYRecord"),
        kind<HullRecord>("HullRecord"),           kind<MinefieldRecord>("MinefieldRecord"),
        kind<IonStormRecord>("IonStormRecord"),   kind<StormNameRecord>("StormNameRecord"),
        kind<MarkerRecord>("MarkerRecord"),       kind<JumpGateRecord>("JumpGateRecord"),
        kind<AsteroidRecord>("AsteroidRecord"),   kind<PlanetPositionRecord>("PlanetPositionRecord"),
        kind<PlanetNameRecord>("PlanetNameRecord"), kind<GameHeader>("GameHeader"),
        kind<RaceHullRecord>("RaceHullRecord"),
    };
    return all;
}

// 01 02 03 ...: an offset or byte-order slip shows at once.
QByteArray distinctBytes(int n)
{
    // Byte i holds i + 1, so for up to 255 bytes no two bytes are alike and none is zero; a field
    // read from the wrong offset or in the wrong order gives a different number.
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(i + 1);
    return b;
}

// Reference little-endian read: the loop starts at the highest byte and shifts each lower one in,
// then sign-extends from 16 or 32 bits; bytes 08 09 at offset 7 give 0x0908 = 2312.
qint64 leValue(const QByteArray& b, int offset, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b.at(offset + i));
    // Any width other than 2 is treated as 4; only 2 and 4 appear in the offset table.
    return width == 2 ? static_cast<qint16>(v) : static_cast<qint32>(v);
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void roundTripsAnyBytes_data();
    void roundTripsAnyBytes();
    void fieldsSitAtTheirOffsets_data();
    void fieldsSitAtTheirOffsets();
    void changingAFieldTouchesOnlyItsBytes();
    void textFieldsPadAndCut();
    void nulEndedTextsShowEndedAndKeepTheirBytes();
    void positions_data();
    void positions();
    void roundedRecordCount_data();
    void roundedRecordCount();
};

void TestRecords::roundTripsAnyBytes_data()
{
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<QByteArray>("bytes");
    // The fixed seed makes the random rows the same on every run, so a failure can be reproduced
    // from its row name.
    QRandomGenerator rng(42);
    for (int k = 0; k < kinds().size(); ++k) {
        const Kind& kd = kinds().at(k);
        // Each kind gets the counting pattern, all ones (every signed field at -1) and 20 seeded
        // random fillings.
        QTest::addRow("%s distinct", kd.name) << k << distinctBytes(kd.size);
        QTest::addRow("%s all 0xFF", kd.name) << k << QByteArray(kd.size, '\xFF');
        for (int s = 0; s < 20; ++s) {
            QByteArray b(kd.size, '\0');
            for (char& c : b)
                c = static_cast<char>(rng.bounded(256));
            QTest::addRow("%s random %d", kd.name, s) << k << b;
        }
    }
}

void TestRecords::roundTripsAnyBytes()
{
    QFETCH(int, kindIndex);
    QFETCH(QByteArray, bytes);
    // Round-tripping arbitrary bytes requires decode to keep every byte it was given, including
    // text after a NUL.
    QCOMPARE(kinds().at(kindIndex).roundTrip(bytes), bytes);
}

void TestRecords::fieldsSitAtTheirOffsets_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    // Each row carries a function that decodes a record of the given size and returns one field
    // widened to qint64.
    QTest::addColumn<std::function<qint64(const QByteArray&)>>("field");
    using F = std::function<qint64(const QByteArray&)>;
    // Turns a pointer to a data member into a field reader: the member pointer is captured by
    // value and applied to the decoded record with .*.
    auto planet = [](auto member) { return F([member](const QByteArray& b) { return qint64(PlanetRecord::decode(b).*member); }); };
    auto base = [](auto member) { return F([member](const QByteArray& b) { return qint64(StarbaseRecord::decode(b).*member); }); };
    auto ship = [](auto member) { return F([member](const QByteArray& b) { return qint64(ShipRecord::decode(b).*member); }); };

    QTest::newRow("planet Owner") << 85 << 0 << 2 << planet(&PlanetRecord::Owner);
    QTest::newRow("planet Mines") << 85 << 7 << 2 << planet(&PlanetRecord::Mines);
    QTest::newRow("planet SurfaceNeut") << 85 << 13 << 4 << planet(&PlanetRecord::SurfaceNeut);
    QTest::newRow("planet Money") << 85 << 37 << 4 << planet(&PlanetRecord::Money);
    QTest::newRow("planet GroundMoly") << 85 << 53 << 4 << planet(&PlanetRecord::GroundMoly);
    QTest::newRow("planet Government") << 85 << 73 << 2 << planet(&PlanetRecord::Government);
    QTest::newRow("planet Natives") << 85 << 75 << 4 << planet(&PlanetRecord::Natives);
    QTest::newRow("planet ClimateCode") << 85 << 81 << 2 << planet(&PlanetRecord::ClimateCode);
    QTest::newRow("base Owner") << 156 << 2 << 2 << base(&StarbaseRecord::Owner);
    QTest::newRow("base TorpTech") << 156 << 14 << 2 << base(&StarbaseRecord::TorpTech);
    // A member pointer cannot name one element of an array member, so these rows index the array
    // in their own lambdas.
    QTest::newRow("base engine stock 9") << 156 << 32 << 2
                                         << F([](const QByteArray& b) { return qint64(StarbaseRecord::decode(b).EngineStorage[9]); });
    QTest::newRow("base hull stock 20") << 156 << 72 << 2
                                        << F([](const QByteArray& b) { return qint64(StarbaseRecord::decode(b).HullStorage[20]); });
    QTest::newRow("base torpedo stock 10") << 156 << 132 << 2
                                           << F([](const QByteArray& b) { return qint64(StarbaseRecord::decode(b).TorpedoStorage[10]); });
    QTest::newRow("base BuildHull") << 156 << 142 << 2 << base(&StarbaseRecord::BuildHull);
    QTest::newRow("ship Owner") << 107 << 2 << 2 << ship(&ShipRecord::Owner);
    QTest::newRow("ship X") << 107 << 13 << 2 << ship(&ShipRecord::X);
    QTest::newRow("ship Hull") << 107 << 19 << 2 << ship(&ShipRecord::Hull);
    QTest::newRow("ship Enemy") << 107 << 35 << 2 << ship(&ShipRecord::Enemy);
    QTest::newRow("ship Neutronium") << 107 << 65 << 2 << ship(&ShipRecord::Neutronium);
    QTest::newRow("ship word block 15") << 107 << 103 << 2
                                        << F([](const QByteArray& b) { return qint64(ShipRecord::decode(b).WordBlock75[15]); });
    QTest::newRow("ship Money") << 107 << 105 << 2 << ship(&ShipRecord::Money);
    // Hull, minefield, storm, marker, gate, asteroid and planet-position fields use inline lambdas
    // instead of a helper per type.
    QTest::newRow("hull FuelTank") << 60 << 40 << 2 << F([](const QByteArray& b) { return qint64(HullRecord::decode(b).FuelTank); });
    QTest::newRow("hull CargoHold") << 60 << 50 << 2 << F([](const QByteArray& b) { return qint64(HullRecord::decode(b).CargoHold); });
    QTest::newRow("minefield Units") << 12 << 6 << 4 << F([](const QByteArray& b) { return qint64(MinefieldRecord::decode(b).Units); });
    QTest::newRow("minefield Type") << 12 << 10 << 2 << F([](const QByteArray& b) { return qint64(MinefieldRecord::decode(b).Type); });
    QTest::newRow("storm Heading") << 16 << 8 << 2 << F([](const QByteArray& b) { return qint64(IonStormRecord::decode(b).Heading); });
    QTest::newRow("marker X") << 78 << 62 << 2 << F([](const QByteArray& b) { return qint64(MarkerRecord::decode(b).X); });
    QTest::newRow("marker Type") << 78 << 76 << 2 << F([](const QByteArray& b) { return qint64(MarkerRecord::decode(b).Type); });
    QTest::newRow("gate MarkerNumber") << 14 << 10 << 2 << F([](const QByteArray& b) { return qint64(JumpGateRecord::decode(b).MarkerNumber); });
    QTest::newRow("asteroid Warp") << 18 << 14 << 2 << F([](const QByteArray& b) { return qint64(AsteroidRecord::decode(b).Warp); });
    QTest::newRow("asteroid MarkerNumber") << 18 << 4 << 2 << F([](const QByteArray& b) { return qint64(AsteroidRecord::decode(b).MarkerNumber); });
    QTest::newRow("xyplan Owner") << 6 << 4 << 2 << F([](const QByteArray& b) { return qint64(PlanetPositionRecord::decode(b).Owner); });
}

void TestRecords::fieldsSitAtTheirOffsets()
{
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(std::function<qint64(const QByteArray&)>, field);
    const QByteArray b = distinctBytes(size);
    // The decoded field must equal a plain little-endian read at the stated place; for example
    // planet Money at 37 reads bytes 26 27 28 29 as 0x29282726.
    QCOMPARE(field(b), leValue(b, offset, width));
    // Negative values are two's complement: 0xFFFF reads as -1.
    QByteArray negative = b;
    // Setting only the field's own bytes to 0xFF checks the sign handling, and also that the field
    // reads nothing beyond its width.
    for (int i = 0; i < width; ++i)
        negative[offset + i] = '\xFF';
    QCOMPARE(field(negative), qint64(-1));
}

void TestRecords::changingAFieldTouchesOnlyItsBytes()
{
    const QByteArray before = distinctBytes(PlanetRecord::Size);
    PlanetRecord p = PlanetRecord::decode(before);
    // -2 as a 32-bit two's-complement little-endian value is FE FF FF FF, which must land in bytes
    // 37 to 40.
    p.Money = -2;
    QByteArray after = p.encode();
    // Every byte outside Money's four must still match the source, so encode has to write back
    // what decode read, not zeros.
    for (int i = 0; i < PlanetRecord::Size; ++i)
        if (i < 37 || i > 40)
            QCOMPARE(after.at(i), before.at(i));
    QCOMPARE(after.mid(37, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));

    const QByteArray shipBefore = distinctBytes(ShipRecord::Size);
    ShipRecord s = ShipRecord::decode(shipBefore);
    // Name is 20 bytes at offset 45; the shorter text is padded with blanks, and the bytes on
    // either side stay untouched.
    s.Name = QStringLiteral("Vega");
    after = s.encode();
    QCOMPARE(after.mid(45, 20), QByteArray("Vega                "));
    QCOMPARE(after.left(45), shipBefore.left(45));
    QCOMPARE(after.mid(65), shipBefore.mid(65));
}

void TestRecords::textFieldsPadAndCut()
{
    // A default-constructed record; only its two text fields are checked.
    ShipRecord s;
    s.FCode = QStringLiteral("ab");
    s.Name = QStringLiteral("A name longer than twenty characters");
    const QByteArray b = s.encode();
    // FCode is three bytes at offset 4, so "ab" gains one blank.
    QCOMPARE(b.mid(4, 3), QByteArray("ab "));
    // A name over 20 characters is cut to its first 20.
    QCOMPARE(b.mid(45, 20), QByteArray("A name longer than t"));

    // Every byte value is a character and comes back as the same byte.
    QByteArray all(20, '\0');
    for (int i = 0; i < 20; ++i)
        all[i] = static_cast<char>(0xEC + i);
    PlanetNameRecord n = PlanetNameRecord::decode(all);
    QCOMPARE(n.Name.at(0).unicode(), char16_t(0xEC));
    QCOMPARE(n.encode(), all);
}

// Every text field of every record kind: a name a host ended with a NUL
// (garbage after it) shows no NUL, comes back byte for byte while it is left
// as shown, and a letter typed at its end stores it blank-padded.
void TestRecords::nulEndedTextsShowEndedAndKeepTheirBytes()
{
    int texts = 0;
    // forEachRecordKind calls the templated lambda once per record type, and fieldTable<R>() gives
    // that type's fields with their names, kinds, offsets and widths.
    forEachRecordKind([&]<class R>() {
        const RecordTable& table = fieldTable<R>();
        for (int i = 0; i < table.fields.size(); ++i) {
            const FieldSpec& f = table.fields.at(i);
            if (f.kind != FieldKind::Text)
                continue;
            ++texts;
            const QString where = table.objectName + QLatin1Char(' ') + f.name;
            QByteArray bytes = distinctBytes(R::Size);
            // The text field's first three bytes become 'A', 'b' and a NUL; the counting bytes
            // after the NUL stay as garbage that the record must not show but must keep.
            bytes.replace(f.offset, 3, QByteArray("Ab\0", 3));
            R r = R::decode(bytes);
            QString* text = nullptr;
            // withField hands the lambda field i of r; the constexpr check keeps a pointer only
            // when that member is a QString, so a Text spec that maps to another type leaves text
            // null and fails below.
            withField(r, i, [&](auto& member) {
                if constexpr (std::is_same_v<std::decay_t<decltype(member)>, QString>)
                    text = &member;
            });
            QVERIFY2(text, qPrintable(where));
            // The shown text stops at the NUL and is filled out with blanks to the field width.
            QVERIFY2(*text == fixedWidth(QStringLiteral("Ab"), f.width), qPrintable(where));
            // Encoding the untouched record must give back the original bytes, including the
            // garbage after the NUL.
            QVERIFY2(r.encode() == bytes, qPrintable(where));

            *text = QStringLiteral("Abc");
            QByteArray typed = bytes;
            // Once the text changes, the whole field is rewritten from the new text, padded as
            // fieldBytes pads it, and the old garbage is gone.
            typed.replace(f.offset, f.width, fieldBytes(QStringLiteral("Abc"), f.width));
            QVERIFY2(r.encode() == typed, qPrintable(where));
        }
    });
    // This count of text fields across all kinds changes whenever a Text field is added to or
    // dropped from the tables.
    QCOMPARE(texts, 9);
}

void TestRecords::positions_data()
{
    QTest::addColumn<qint64>("actual");
    QTest::addColumn<qint64>("expected");
    // Record n starts at 2 + (n - 1) * Size: planet 500 at 2 + 499 * 85 = 42417, and starbase 500
    // at 2 + 499 * 156 = 77846.
    QTest::newRow("planet 1") << PlanetRecord::position(1) << qint64(2);
    QTest::newRow("planet 500") << PlanetRecord::position(500) << qint64(42417);
    QTest::newRow("starbase 1") << StarbaseRecord::position(1) << qint64(2);
    QTest::newRow("starbase 500") << StarbaseRecord::position(500) << qint64(77846);
    QTest::newRow("planet name 500") << PlanetNameRecord::position(500) << qint64(9980);
    // The last byte of ship 500 is its start plus 107 - 1: 2 + 499 * 107 + 106 = 53501.
    QTest::newRow("ship 500 ends at 53501") << ShipRecord::position(500) + ShipRecord::Size - 1 << qint64(53501);
    QTest::newRow("shipxy 2") << ShipXYRecord::position(2) << qint64(8);
    // Hulls start at byte 0 with 60-byte records: 149 * 60 = 8940; markers likewise give 99 * 78 =
    // 7722.
    QTest::newRow("hull 150") << HullRecord::position(150) << qint64(8940);
    QTest::newRow("truehull race 2 slot 3") << TrueHullWord::position(2, 3) << qint64(44);
    QTest::newRow("minefield 2") << MinefieldRecord::position(2) << qint64(12);
    QTest::newRow("storm 1") << IonStormRecord::position(1) << qint64(1000);
    // Storms start at 1000 with 16-byte records, so storm 50 covers 1000 + 49 * 16 = 1784 to 1799.
    QTest::newRow("storm 50 ends at 1799") << IonStormRecord::position(50) + 15 << qint64(1799);
    QTest::newRow("marker 100") << MarkerRecord::position(100) << qint64(7722);
    // Race n's active word is two bytes wide, at 46 + 2 * (n - 1), so race 11 is at 66.
    QTest::newRow("race 1 active word") << GameHeader::position(1) << qint64(46);
    QTest::newRow("race 11 active word") << GameHeader::position(11) << qint64(66);
    QTest::newRow("race 11 short name") << RaceNames::shortNamePosition(11) << qint64(530);
    QTest::newRow("race 11 adjective") << RaceNames::adjectivePosition(11) << qint64(670);
    // Positions are 64-bit: no record number makes one overflow.
    QTest::newRow("gate 200000") << JumpGateRecord::position(200000) << qint64(2799986);
    QTest::newRow("asteroid 3000000000") << AsteroidRecord::position(3000000000LL) << qint64(53999999982LL);
}

void TestRecords::positions()
{
    QFETCH(qint64, actual);
    QFETCH(qint64, expected);
    QCOMPARE(actual, expected);
}

void TestRecords::roundedRecordCount_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("count");
    // The count is length over record size, rounded half to even: 21/14 = 1.5 gives 2, 35/14 = 2.5
    // gives 2, 7/14 = 0.5 gives 0, and 27/18 = 1.5 gives 2.
    QTest::newRow("21 gate bytes") << qint64(21) << 14 << qint64(2);
    QTest::newRow("35 gate bytes") << qint64(35) << 14 << qint64(2);
    QTest::newRow("7 gate bytes") << qint64(7) << 14 << qint64(0);
    QTest::newRow("14 gate bytes") << qint64(14) << 14 << qint64(1);
    QTest::newRow("empty") << qint64(0) << 14 << qint64(0);
    QTest::newRow("27 asteroid bytes") << qint64(27) << 18 << qint64(2);
    QTest::newRow("huge") << qint64(14) * 100000 << 14 << qint64(100000);
}

void TestRecords::roundedRecordCount()
{
    QFETCH(qint64, length);
    QFETCH(int, size);
    QFETCH(qint64, count);
    // Qualified so that the free function is called, not this test slot of the same name.
    QCOMPARE(orvanel::roundedRecordCount(length, size), count);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
