#pragma once
// What the minefield, ion storm and marker units share: the lines of their
// lists, the reading of a panel's number boxes, and the write of one record
// over the bytes the panel showed.
//
// Every Update checks every box first and writes nothing when one is refused;
// a record is written only when it lies wholly inside its file, so no file
// grows. The `shown` record's bytes as read (its `raw`) are what the panel
// showed: when the record on disk no longer holds them, the Changed-on-Disk
// question is asked whether to write over it (with no question nothing is
// written); the answer to show the record as it now is writes nothing and is
// the outcome ShowCurrent. The record handed back keeps the bytes written as
// its `raw`, so a following Update of it asks nothing.

#include "data/ChangedOnDisk.h"
#include "data/NumberEntry.h"
#include "data/Records.h"
#include "data/Transaction.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvanel {

// The lines of a list and the record number on each line.
struct MinorListing {
    QStringList lines;
    QList<qint32> numbers;
    QString problem;  // a missing or unreadable file; the list is then empty
};

// What an Update of one record answers: the outcome and, once written, the
// record as written.
template <class R>
struct RecordUpdate {
    WriteOutcome outcome;
    R record;
};

// The coordinate columns every list line ends with: " 1234  2050".
QString coordinateColumns(qint16 x, qint16 y);

// Whole records of `size` bytes that `bytes` holds from `start`, at most `limit`.
int wholeRecords(const QByteArray& bytes, qint64 start, int size, int limit);

// Reads the boxes of a panel, each as a number for its field; the first
// refusal wins and is kept as the message.
class BoxReader {
public:
    qint32 read(const QString& text, const QString& field, FieldWidth width = FieldWidth::Word);
    qint16 word(const QString& text, const QString& field) { return static_cast<qint16>(read(text, field)); }
    // A text box: refused when a character has no single byte in the game's text.
    void text(const QString& text, const QString& field);
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // `record` when every box was read; nothing, with the refusal in `*error`, otherwise.
    template <class R>
    std::optional<R> result(const R& record, QString* error) const
    {
        if (ok())
            return record;
        if (error)
            *error = error_;
        return std::nullopt;
    }

private:
    QString error_;
};

// Why record `n` of kind `what` ("minefield") cannot be written: a number
// outside 1..`count`, or a record not wholly inside its file (a write must
// never grow a file). Empty when it can be written.
QString recordWriteRefusal(const QString& dir, HostFile file, qint64 position, int size, qint32 n, int count,
                           const QString& what);
template <class R>
QString recordWriteRefusal(const QString& dir, qint32 n, int count, const QString& what)
{
    return recordWriteRefusal(dir, R::File, R::position(n), R::Size, n, count, what);
}

// Writes record `n` over `shown` as a transaction of its own, named after
// `object`; the record handed back holds the bytes written.
template <class R>
RecordUpdate<R> writeOverShown(const QString& dir, qint32 n, const R& shown, const R& record, const QString& object,
                               ChangedOnDiskQuestion* question)
{
    Transaction update(dir, object + QStringLiteral(" updated"));
    update.addRecord(n, record, shown.raw, object);
    RecordUpdate<R> out{update.commit(question), shown};
    if (out.outcome.written())
        out.record = R::decode(update.written(0));
    return out;
}

} // namespace orvanel
