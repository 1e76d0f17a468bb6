/*
 * Turns raw record bytes into the record structs and back. Each record type's Fields table is
 * walked with a Decoder or an Encoder visitor. Decoding keeps a copy of the bytes, sized to the
 * record, in `raw`. Encoding patches only the named fields into a copy of `raw`, so uninterpreted
 * spans round-trip unchanged. The file also derives record counts from file lengths for the gate,
 * asteroid and extra-minefield files.
 */
#include "data/Records.h"

#include "data/FieldTables.h"
#include "data/Text.h"

#include <QtEndian>

#include <cmath>

namespace orvanel {

namespace {

// The record's bytes at exactly `size`: a shorter input is zero-filled.
QByteArray sized(const QByteArray& bytes, int size)
{
    // Longer input is cut to `size` and shorter input is padded with zeros; for example, 80 bytes
    // given for an 85-byte planet record gain 5 zero bytes.
    QByteArray b = bytes.left(size);
    if (b.size() < size)
        b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

// Reads each field of a record's table from the record's bytes.
struct Decoder {
    const QByteArray& bytes;
    // Field names and ranges serve other walkers of the same tables; decoding ignores them, and
    // raw spans need no work because `raw` already holds their bytes.
    void word(const FieldName&, int offset, qint16& member, FieldRange) { member = getWord(bytes, offset); }
    void longValue(const FieldName&, int offset, qint32& member, FieldRange) { member = getLong(bytes, offset); }
    void text(const FieldName&, int offset, int width, QString& member)
    {
        member = textFromBytes(bytes.constData() + offset, width);
    }
    void raw(int, int) {}
};

// Patches each field of a record's table into the bytes it was read from;
// Raw spans keep the bytes as read, and so does a text left as it showed.
struct Encoder {
    QByteArray& bytes;
    void word(const FieldName&, int offset, qint16 member, FieldRange) { putWord(bytes, offset, member); }
    void longValue(const FieldName&, int offset, qint32 member, FieldRange) { putLong(bytes, offset, member); }
    void text(const FieldName&, int offset, int width, const QString& member)
    {
        // storedTextBytes receives the bytes now in the field, so a text left unchanged can be
        // written back byte for byte.
        bytes.replace(offset, width, storedTextBytes(member, bytes.mid(offset, width)));
    }
    void raw(int, int) {}
};

template <class R>
R decodeFields(const QByteArray& bytes)
{
    R r;
    // Fields are read from this sized copy, so an input shorter than the record reads its missing
    // fields as zero and no offset runs past the buffer.
    r.raw = sized(bytes, R::Size);
    Decoder decoder{r.raw};
    Fields<R>::walk(r, decoder);
    return r;
}

template <class R>
QByteArray encodeFields(const R& r)
{
    // Starting from `raw` keeps every byte the table does not name; a record made in code has
    // empty `raw` and encodes from all zeros.
    QByteArray b = sized(r.raw, R::Size);
    Encoder encoder{b};
    Fields<R>::walk(r, encoder);
    return b;
}

} // namespace

// Each record type forwards to the shared templates; its own Fields table decides which bytes are
// interpreted.
PlanetRecord PlanetRecord::decode(const QByteArray& bytes) { return decodeFields<PlanetRecord>(bytes); }
QByteArray PlanetRecord::encode() const { return encodeFields(*this); }
StarbaseRecord StarbaseRecord::decode(const QByteArray& bytes) { return decodeFields<StarbaseRecord>(bytes); }
QByteArray StarbaseRecord::encode() const { return encodeFields(*this); }
ShipRecord ShipRecord::decode(const QByteArray& bytes) { return decodeFields<ShipRecord>(bytes); }
QByteArray ShipRecord::encode() const { return encodeFields(*this); }
ShipXYRecord ShipXYRecord::decode(const QByteArray& bytes) { return decodeFields<ShipXYRecord>(bytes); }
QByteArray ShipXYRecord::encode() const { return encodeFields(*this); }
HullRecord HullRecord::decode(const QByteArray& bytes) { return decodeFields<HullRecord>(bytes); }
QByteArray HullRecord::encode() const { return encodeFields(*this); }
MinefieldRecord MinefieldRecord::decode(const QByteArray& bytes) { return decodeFields<MinefieldRecord>(bytes); }
QByteArray MinefieldRecord::encode() const { return encodeFields(*this); }
IonStormRecord IonStormRecord::decode(const QByteArray& bytes) { return decodeFields<IonStormRecord>(bytes); }
QByteArray IonStormRecord::encode() const { return encodeFields(*this); }
StormNameRecord StormNameRecord::decode(const QByteArray& bytes) { return decodeFields<StormNameRecord>(bytes); }
QByteArray StormNameRecord::encode() const { return encodeFields(*this); }
MarkerRecord MarkerRecord::decode(const QByteArray& bytes) { return decodeFields<MarkerRecord>(bytes); }
QByteArray MarkerRecord::encode() const { return encodeFields(*this); }
JumpGateRecord JumpGateRecord::decode(const QByteArray& bytes) { return decodeFields<JumpGateRecord>(bytes); }
QByteArray JumpGateRecord::encode() const { return encodeFields(*this); }
AsteroidRecord AsteroidRecord::decode(const QByteArray& bytes) { return decodeFields<AsteroidRecord>(bytes); }
QByteArray AsteroidRecord::encode() const { return encodeFields(*this); }
PlanetPositionRecord PlanetPositionRecord::decode(const QByteArray& bytes)
{
    return decodeFields<PlanetPositionRecord>(bytes);
}
QByteArray PlanetPositionRecord::encode() const { return encodeFields(*this); }
PlanetNameRecord PlanetNameRecord::decode(const QByteArray& bytes) { return decodeFields<PlanetNameRecord>(bytes); }
QByteArray PlanetNameRecord::encode() const { return encodeFields(*this); }
GameHeader GameHeader::decode(const QByteArray& bytes) { return decodeFields<GameHeader>(bytes); }
QByteArray GameHeader::encode() const { return encodeFields(*this); }
RaceHullRecord RaceHullRecord::decode(const QByteArray& bytes) { return decodeFields<RaceHullRecord>(bytes); }
QByteArray RaceHullRecord::encode() const { return encodeFields(*this); }

qint64 roundedRecordCount(qint64 fileLength, int recordSize)
{
    // A non-positive length or record size gives 0 and avoids dividing by zero.
    if (fileLength <= 0 || recordSize <= 0)
        return 0;
    const qint64 whole = fileLength / recordSize;
    const qint64 rest = fileLength % recordSize;
    const qint64 twice = 2 * rest;
    // With 14-byte records: 36 bytes gives a rest of 8, twice 16 > 14, so 3. 35 bytes ties at 2
    // whole records (even), so 2. 49 bytes ties at 3 (odd), so 4.
    if (twice > recordSize || (twice == recordSize && (whole % 2) == 1))
        return whole + 1;
    return whole;
}

qint64 extraMinefieldsFor(qint64 fileLength)
{
    if (fileLength <= 0)
        return 0;
    // Only whole 12-byte records count, and the cap is 10,000 − 500 = 9,500; for example, 25 bytes
    // gives 2 and 120,000 bytes gives 9,500.
    return qMin(fileLength / MinefieldRecord::Size, LastMinefield - MinesFileMinefields);
}

} // namespace orvanel
