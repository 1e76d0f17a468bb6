// The contract every record's field table keeps: its fields and uninterpreted
// spans tile the record with no overlap and no gap, every field carries every
// value of its kind through decoding and encoding (a text up to its first
// NUL), encoding a field changes only that field's bytes, bytes no field
// covers are kept as read, and the history names each field with its label.

#include "data/FieldLayouts.h"
#include "data/FieldTables.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <type_traits>

using namespace orvanel;

namespace {

// What the contract needs of one record kind, without naming its type.
struct Kind {
    // This is the address of the table from fieldTable<R>(); fieldsTileTheRecord checks that
    // fieldTableOf(file) hands back the same address.
    const RecordTable* table;
    int size;
    // R::position. Here it is used only to find where records 1 and 2 begin in their file.
    qint64 (*position)(qint64);
    // Decodes `bytes` and reads field `index`: a number or a text.
    std::function<QVariant(const QByteArray& bytes, int index)> read;
    // Decodes `bytes`, sets field `index` to `value`, encodes.
    std::function<QByteArray(const QByteArray& bytes, int index, const QVariant& value)> write;
};

template <class R>
Kind kindOf()
{
    // The read and write lambdas are filled in below. Each call decodes its own copy of the bytes,
    // so calls share no state and a test can feed in any record-sized bytes.
    Kind k{&fieldTable<R>(), R::Size, &R::position, {}, {}};
    k.read = [](const QByteArray& bytes, int index) {
        QVariant out;
        const R r = R::decode(bytes);
        withField(r, index, [&](const auto& member) {
            // Texts come back as QString. Every other member is widened to qlonglong, so a Word
            // and a Long both compare against QVariant(qlonglong).
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, QString>)
                out = member;
            else
                out = qlonglong(member);
        });
        return out;
    };
    k.write = [](const QByteArray& bytes, int index, const QVariant& value) {
        R r = R::decode(bytes);
        withField(r, index, [&](auto& member) {
            using M = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<M, QString>)
                member = value.toString();
            else
                member = static_cast<M>(value.toLongLong());
        });
        return r.encode();
    };
    return k;
}

const QList<Kind>& kinds()
{
    // This list is built once on first use and shared by every test and every data row, so an
    // index names the same record type everywhere.
    static const QList<Kind> all = [] {
        QList<Kind> out;
        // The list takes one Kind per record type, in the order forEachRecordKind visits them.
        forEachRecordKind([&]<class R>() { out << kindOf<R>(); });
        return out;
    }();
    return all;
}

void addKindRows()
{
    QTest::addColumn<int>("kindIndex");
    for (int k = 0; k < kinds().size(); ++k)
        QTest::newRow(qPrintable(kinds().at(k).table->objectName)) << k;
}

QByteArray randomBytes(int n, QRandomGenerator& rng)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = static_cast<char>(rng.bounded(256));
    return b;
}

// `value` as `width` little-endian bytes.
QByteArray littleEndian(qint64 value, int width)
{
    // Little-endian: the low byte comes first. For -2 at width 2 the bytes are 0xFE, 0xFF, because
    // the shift keeps the sign bits.
    QByteArray b(width, '\0');
    for (int i = 0; i < width; ++i)
        b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return b;
}

// Where `after` differs from `before` outside [offset, offset + width), or -1.
int changedOutside(const QByteArray& before, const QByteArray& after, int offset, int width)
{
    // Checks every index of `before` and returns the first one outside the field's window where
    // the two differ.
    for (int i = 0; i < before.size(); ++i)
        if ((i < offset || i >= offset + width) && before.at(i) != after.at(i))
            return i;
    return -1;
}

FieldRange kindRange(FieldKind kind)
{
    // Any kind other than Word is given the Long range.
    return kind == FieldKind::Word ? AnyWord : AnyLong;
}

// The edges of a number kind and a sample between them.
QList<qint64> valuesOfKind(FieldKind kind, QRandomGenerator& rng)
{
    const FieldRange r = kindRange(kind);
    // Both extremes, one step inside each, and the three values around zero, because these are
    // where width or sign handling usually slips.
    QList<qint64> values{r.lowest, r.lowest + 1, -1, 0, 1, r.highest - 1, r.highest};
    for (int i = 0; i < 16; ++i)
        values << r.lowest + static_cast<qint64>(rng.bounded(quint64(r.highest - r.lowest + 1)));
    return values;
}

} // namespace

// Most tests run once per record kind, through a _data slot that calls addKindRows.
// fieldsFoundByName has its own rows, and historyLinesOfBytesAndTexts has none.
class TestFieldTables : public QObject {
    Q_OBJECT
private slots:
    void fieldsTileTheRecord_data() { addKindRows(); }
    void fieldsTileTheRecord();
    void numbersRoundTripAndChangeOnlyTheirBytes_data() { addKindRows(); }
    void numbersRoundTripAndChangeOnlyTheirBytes();
    void textsRoundTripEveryByteAndPadOrCut_data() { addKindRows(); }
    void textsRoundTripEveryByteAndPadOrCut();
    void uncoveredBytesAreKept_data() { addKindRows(); }
    void uncoveredBytesAreKept();
    void historyNamesEachFieldByItsLabel_data() { addKindRows(); }
    void historyNamesEachFieldByItsLabel();
    void fieldsFoundByName_data();
    void fieldsFoundByName();
    void historyLinesOfBytesAndTexts();
};

void TestFieldTables::fieldsTileTheRecord()
{
    QFETCH(int, kindIndex);
    const Kind& kind = kinds().at(kindIndex);
    const RecordTable& t = *kind.table;
    QCOMPARE(t.recordSize, kind.size);
    // The table's first record must be where R::position puts record 1, which ties the table to
    // R's layout.
    QCOMPARE(t.firstRecordAt, kind.position(1));
    QCOMPARE(fieldTableOf(t.file), &t);

    QSet<QString> names;
    int end = 0;
    for (const FieldSpec& f : t.fields) {
        // Two checks split one condition: an offset before `end` is an overlap and an offset after
        // it is a gap. For example, a field ending at 4 followed by one at 6 fails the second
        // check with "bytes 4 to 5".
        QVERIFY2(f.offset >= end, qPrintable(QStringLiteral("%1 at %2 overlaps the field before, which ends at %3")
                                                 .arg(f.name).arg(f.offset).arg(end)));
        QVERIFY2(f.offset == end, qPrintable(QStringLiteral("bytes %1 to %2 before %3 are in no field")
                                                 .arg(end).arg(f.offset - 1).arg(f.name)));
        // Only the previous field's end is compared, so a table must list its fields in offset
        // order.
        end = f.offset + f.width;
        QVERIFY2(!names.contains(f.name), qPrintable(f.name + QStringLiteral(" twice")));
        names << f.name;
        QVERIFY(!f.label.isEmpty());
        QVERIFY(f.width > 0);
        if (f.kind == FieldKind::Word || f.kind == FieldKind::Long) {
            // A Word field must be 2 bytes wide and a Long field 4.
            QCOMPARE(f.width, f.kind == FieldKind::Word ? 2 : 4);
            const FieldRange any = kindRange(f.kind);
            QVERIFY2(any.lowest <= f.range.lowest && f.range.lowest <= f.range.highest
                         && f.range.highest <= any.highest,
                     qPrintable(f.name + QStringLiteral(": a range outside its kind")));
        }
    }
    // The last field must end exactly at the record size, so there are no uncovered trailing
    // bytes.
    QCOMPARE(end, t.recordSize);
}

void TestFieldTables::numbersRoundTripAndChangeOnlyTheirBytes()
{
    QFETCH(int, kindIndex);
    const Kind& kind = kinds().at(kindIndex);
    // Each kind gets a distinct fixed seed, so a failure repeats on every run.
    QRandomGenerator rng(16 + kindIndex);
    for (int i = 0; i < kind.table->fields.size(); ++i) {
        const FieldSpec& f = kind.table->fields.at(i);
        if (!f.isNumber())
            continue;
        for (qint64 value : valuesOfKind(f.kind, rng)) {
            const QString where = QStringLiteral("%1 = %2").arg(f.name).arg(value);
            const QByteArray stored = littleEndian(value, f.width);
            // Decoding reads the value at the field's offset ...
            QByteArray bytes = randomBytes(kind.size, rng);
            // The bytes around the field are random, so a correct read can come only from the
            // field's own offset.
            bytes.replace(f.offset, f.width, stored);
            // The expected value is wrapped as qlonglong because read widens every number to
            // qlonglong.
            QVERIFY2(kind.read(bytes, i) == QVariant(qlonglong(value)), qPrintable(where));
            // ... and encoding puts it there and nowhere else.
            const QByteArray before = randomBytes(kind.size, rng);
            // A fresh random record, so leftovers from the decoding step cannot hide a stray
            // write.
            const QByteArray after = kind.write(before, i, value);
            QCOMPARE(after.size(), kind.size);
            QVERIFY2(after.mid(f.offset, f.width) == stored, qPrintable(where));
            const int stray = changedOutside(before, after, f.offset, f.width);
            QVERIFY2(stray < 0, qPrintable(QStringLiteral("%1 changed byte %2").arg(where).arg(stray)));
        }
    }
}

void TestFieldTables::textsRoundTripEveryByteAndPadOrCut()
{
    QFETCH(int, kindIndex);
    const Kind& kind = kinds().at(kindIndex);
    QRandomGenerator rng(32 + kindIndex);
    for (int i = 0; i < kind.table->fields.size(); ++i) {
        const FieldSpec& f = kind.table->fields.at(i);
        if (f.kind != FieldKind::Text)
            continue;
        // Every byte value, a field's width at a time, comes back as read,
        // but that a NUL ends the text: the rest shows, and is stored into
        // another record, as blanks.
        for (int first = 0; first < 256; first += f.width) {
            // The chunks step through 0 to 255, one field width at a time. For a width of 20 the
            // last chunk starts at 240 and wraps through & 0xFF to 0..3, so every value appears at
            // least once.
            QByteArray stored(f.width, '\0');
            for (int j = 0; j < f.width; ++j)
                stored[j] = static_cast<char>((first + j) & 0xFF);
            QByteArray shown = stored;
            // The first NUL and everything after it become blanks. The chunk starting at 0 opens
            // with a NUL, so all of it shows as blanks.
            if (const qsizetype end = stored.indexOf('\0'); end >= 0)
                shown.replace(end, f.width - end, QByteArray(f.width - end, ' '));
            QByteArray bytes = randomBytes(kind.size, rng);
            bytes.replace(f.offset, f.width, stored);
            const QString text = kind.read(bytes, i).toString();
            // Whatever the bytes hold, reading always returns exactly the field's width in
            // characters.
            QCOMPARE(text.size(), f.width);
            const QByteArray before = randomBytes(kind.size, rng);
            // Writing the text into another random record must store the blanks, not the bytes
            // that followed the NUL.
            const QByteArray after = kind.write(before, i, text);
            QVERIFY2(after.mid(f.offset, f.width) == shown, qPrintable(f.name));
            QCOMPARE(changedOutside(before, after, f.offset, f.width), -1);
        }
        // A shorter text is padded with blanks, a longer one cut to the width.
        const QByteArray before = randomBytes(kind.size, rng);
        // A two-character text is padded with blanks to the field width.
        QCOMPARE(kind.write(before, i, QStringLiteral("ab")).mid(f.offset, f.width),
                 QByteArray("ab").leftJustified(f.width, ' '));
        const QString longer(f.width + 5, QLatin1Char('x'));
        const QByteArray cut = kind.write(before, i, longer);
        QCOMPARE(cut.mid(f.offset, f.width), QByteArray(f.width, 'x'));
        QCOMPARE(changedOutside(before, cut, f.offset, f.width), -1);
    }
}

void TestFieldTables::uncoveredBytesAreKept()
{
    QFETCH(int, kindIndex);
    const Kind& kind = kinds().at(kindIndex);
    QRandomGenerator rng(48 + kindIndex);
    // Eight rounds with different random records.
    for (int round = 0; round < 8; ++round) {
        // Every field set at once: the expected bytes are the bytes read with
        // each field's new value patched in, and nothing else changed.
        const QByteArray read = randomBytes(kind.size, rng);
        QByteArray bytes = read;
        QByteArray expected = read;
        for (int i = 0; i < kind.table->fields.size(); ++i) {
            const FieldSpec& f = kind.table->fields.at(i);
            // Raw spans are never written, so their bytes must come back exactly as first read.
            if (f.kind == FieldKind::Raw)
                continue;
            QByteArray fresh = randomBytes(f.width, rng);
            if (f.kind == FieldKind::Text)
                fresh.replace('\0', ' ');  // a NUL would end the text

            // `expected` takes the new bytes directly. `bytes` gets them only through a decode and
            // encode per field, so a later field's write must keep every field written before it.
            expected.replace(f.offset, f.width, fresh);
            bytes = kind.write(bytes, i, kind.read(expected, i));
        }
        // One comparison covers both uncovered bytes kept as read and fields that do not clobber
        // each other.
        QCOMPARE(bytes, expected);
    }
}

void TestFieldTables::historyNamesEachFieldByItsLabel()
{
    QFETCH(int, kindIndex);
    const Kind& kind = kinds().at(kindIndex);
    const RecordTable& t = *kind.table;
    // Record 2 is used so the title must carry the number 2.
    const qint64 at = kind.position(2);
    QCOMPARE(recordTitle(t.file, at), QStringLiteral("%1 2").arg(t.objectName));
    QRandomGenerator rng(64 + kindIndex);
    const QByteArray before = randomBytes(kind.size, rng);
    for (const FieldSpec& f : t.fields) {
        QByteArray after = before;
        // Inverting each byte of the field guarantees every byte differs and nothing outside the
        // field changes, so exactly one history line is expected.
        for (int k = 0; k < f.width; ++k)
            after[f.offset + k] = static_cast<char>(~before.at(f.offset + k));
        const QStringList lines = describeFieldChanges(t.file, at, before, after);
        QCOMPARE(lines.size(), 1);
        // A Raw span is named by its offsets, inclusive: width 2 at offset 83 gives "bytes 83 to
        // 84 changed".
        if (f.kind == FieldKind::Raw)
            QCOMPARE(lines.first(), QStringLiteral("bytes %1 to %2 changed").arg(f.offset).arg(f.offset + f.width - 1));
        else
            QVERIFY2(lines.first().startsWith(f.label + QStringLiteral(": ")), qPrintable(lines.first()));
    }
}

void TestFieldTables::fieldsFoundByName_data()
{
    QTest::addColumn<HostFile>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");
    // Shorthand for the full Word and Long ranges. The rows with other bounds check fields whose
    // range is narrowed.
    const qint64 w0 = AnyWord.lowest, w1 = AnyWord.highest, l0 = AnyLong.lowest, l1 = AnyLong.highest;
    QTest::newRow("planet owner: a race") << HostFile::PData << "Owner" << "Owner" << 0 << 0LL << 12LL;
    QTest::newRow("planet surface neutronium") << HostFile::PData << "SurfaceNeut" << "Surface Neutronium" << 13 << l0 << l1;
    QTest::newRow("planet government") << HostFile::PData << "Government" << "Government" << 73 << 0LL << 9LL;
    QTest::newRow("planet climate code") << HostFile::PData << "ClimateCode" << "Climate Code" << 81 << 0LL << 32767LL;
    QTest::newRow("starbase hull stock 3") << HostFile::BData << "HullStorage(3)" << "Hull Stock 3" << 38 << w0 << w1;
    QTest::newRow("starbase mission") << HostFile::BData << "Mission" << "Mission" << 140 << 0LL << 6LL;
    QTest::newRow("ship hull") << HostFile::Ship << "Hull" << "Hull" << 19 << 0LL << 150LL;
    QTest::newRow("ship beams") << HostFile::Ship << "BeamCount" << "Beams" << 23 << w0 << w1;
    QTest::newRow("ship word 15") << HostFile::Ship << "WordBlock75(15)" << "Word 15" << 103 << w0 << w1;
    QTest::newRow("minefield units") << HostFile::Mines << "Units" << "Mines" << 6 << l0 << l1;
    QTest::newRow("minefield web") << HostFile::Mines << "Type" << "Web" << 10 << 0LL << 1LL;
    QTest::newRow("gate marker") << HostFile::JumpGate << "MarkerNumber" << "Marker" << 10 << w0 << w1;
    QTest::newRow("hull list slot 20") << HostFile::TrueHull << "Slot(20)" << "Slot 20" << 38 << 0LL << 150LL;
    QTest::newRow("race active") << HostFile::GenHst << "RaceActive" << "Active" << 0 << 0LL << 1LL;
}

void TestFieldTables::fieldsFoundByName()
{
    QFETCH(HostFile, file);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, offset);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    const RecordTable* table = fieldTableOf(file);
    QVERIFY(table);
    const FieldSpec* f = table->field(name);
    QVERIFY(f);
    QCOMPARE(f->label, label);
    QCOMPARE(f->offset, offset);
    QCOMPARE(f->range.lowest, lowest);
    QCOMPARE(f->range.highest, highest);
    // Both ends are accepted and one step beyond each is refused, so the range is inclusive.
    QVERIFY(f->accepts(lowest) && f->accepts(highest));
    QVERIFY(!f->accepts(lowest - 1) && !f->accepts(highest + 1));
    // Names are exact: no element past the array, no other spelling.
    QVERIFY(!table->field(name.toLower()));
    QVERIFY(!table->field(name + QStringLiteral("(99)")));
}

// Bytes no field names are counted from their record's first byte (prefixed
// with the record in a write of several), bytes before the first record from
// the file's; a text's quotes and backslashes are escaped.
void TestFieldTables::historyLinesOfBytesAndTexts()
{
    const RecordTable& planets = *fieldTableOf(HostFile::PData);
    // Planet 100 is record index 99 counted from the first record.
    const qint64 planet100 = planets.firstRecordAt + 99 * planets.recordSize;
    QByteArray before(planets.recordSize, '\0'), after = before;
    after[83] = 1;
    after[84] = 2;
    const QList<FieldChange> one = fieldChanges(&planets, planet100, before, after);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.first().line, QStringLiteral("bytes 83 to 84 changed"));
    QCOMPARE(one.first().record, 100);
    // firstByte is an offset in the file, while firstInRecord counts from the record's own start.
    QCOMPARE(one.first().firstByte, planet100 + 83);
    QCOMPARE(one.first().firstInRecord, 83);

    // Two records back to back form one write spanning planets 100 and 101, so each line is
    // prefixed with its record.
    const QByteArray twoBefore = before + before;
    const QByteArray twoAfter = after + after;
    QCOMPARE(describeFieldChanges(HostFile::PData, planet100, twoBefore, twoAfter),
             (QStringList{QStringLiteral("Planet 100, bytes 83 to 84 changed"), QStringLiteral("Planet 101, bytes 83 to 84 changed")}));
    // A write at position 0 lies before the first record, so its bytes are counted from the file's
    // start with no record prefix.
    QCOMPARE(describeFieldChanges(HostFile::PData, 0, QByteArray(2, '\0'), QByteArray(2, '\1')),
             QStringList{QStringLiteral("bytes 0 to 1 changed")});

    const RecordTable& names = *fieldTableOf(HostFile::PlanetNm);
    const qint64 name5 = names.firstRecordAt + 4 * names.recordSize;
    // In the new text each quote becomes \" and the backslash becomes \\, inside the surrounding
    // quotes.
    QCOMPARE(describeFieldChanges(HostFile::PlanetNm, name5, QByteArray("Vendara             "), QByteArray("Say \"hi\" \\o/        ")),
             QStringList{QStringLiteral("Name: \"Vendara             \" -> \"Say \\\"hi\\\" \\\\o/        \"")});
}

QTEST_GUILESS_MAIN(TestFieldTables)
#include "test_field_tables.moc"
