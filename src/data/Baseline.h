#pragma once
// A record changed on disk since it was shown. The host program may run while
// the editor is open; an Update must not write over what it wrote without the
// user saying so. The baseline of a record is the bytes the editor last read
// for it (the display, a refit's re-read) or last wrote itself. Before an
// Update writes a record it reads the record again and compares.

#include "data/HostFiles.h"

#include <QByteArray>
#include <QString>

namespace orvanel {

// Asked when a record about to be written no longer holds its baseline.
class ChangedOnDiskQuestion {
public:
    virtual ~ChangedOnDiskQuestion() = default;
    // `object` names the record as the host does ("Planet 120 (Vendara)").
    // True: write over it; false: write nothing and show the record as it now is.
    virtual bool overwrite(const QString& object) = 0;
};

// True when the record's bytes at `position` of `file` are readable whole and
// differ from `baseline`. An empty baseline (a record made in code) never
// counts as changed, nor does a record that can no longer be read whole: the
// write that follows reports that damage itself.
bool changedOnDisk(const QString& dir, HostFile file, qint64 position, const QByteArray& baseline);

template <class R>
bool recordChangedOnDisk(const QString& dir, qint64 n, const QByteArray& baseline)
{
    return changedOnDisk(dir, R::File, R::position(n), baseline);
}

enum class DiskCheck {
    Unchanged,    // the record holds its baseline: write
    Overwrite,    // it changed and the user chose to write over it
    ShowCurrent,  // it changed and the user chose to see it as it now is: write nothing
    Refused,      // it changed and there was nobody to ask: write nothing
};

// Takes the bytes record `n` holds on disk now as the bytes `record` keeps
// uninterpreted, so writing over a changed record keeps what the host wrote
// in the bytes the editor does not show. The named fields are left alone.
template <class R>
void takeUninterpretedFromDisk(const QString& dir, qint64 n, R& record)
{
    const ReadResult now = readHostBytes(dir, R::File, R::position(n), R::Size);
    if (now.ok())
        record.raw = now.bytes;
}

// Asks `question` (when there is one) about `object` if `changed`.
DiskCheck confirmOverwrite(bool changed, const QString& object, ChangedOnDiskQuestion* question);

// True when the Update may go on writing.
inline bool mayWrite(DiskCheck c) { return c == DiskCheck::Unchanged || c == DiskCheck::Overwrite; }

// The text of the question: names the object and says who may have changed it.
QString changedOnDiskQuestionText(const QString& object);

// Why an Update wrote nothing after such a check ("... Nothing was written.").
QString changedOnDiskMessage(const QString& object, DiskCheck c);

} // namespace orvanel
