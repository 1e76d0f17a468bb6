#pragma once
// A record changed on disk since it was shown. The host program may run while
// the editor is open; an Update must not write over what it wrote without the
// user saying so. What a record was shown as is the bytes the editor last
// read for it (the display, a refit's re-read) or last wrote itself. The write
// transaction (data/Transaction.h) reads the record again and compares, on
// the descriptor it then writes with.

#include "data/HostFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvanel {

// What the question is about: the object, the fields the host program
// changed since the record was shown, and the host's own edits, each as the
// history words them ("Mines: 47 -> 88").
struct ChangedOnDiskDetail {
    QString object;
    QStringList onDisk;  // shown -> as the file now holds it
    QStringList yours;   // shown -> as the Update would write it
};

// Asked when a record about to be written no longer holds what was shown.
class ChangedOnDiskQuestion {
public:
    virtual ~ChangedOnDiskQuestion() = default;
    // `detail.object` names the record as the host does ("Planet 120
    // (Vendara)"). True: write over it; false: write nothing and show the
    // record as it now is.
    virtual bool overwrite(const ChangedOnDiskDetail& detail) = 0;
};

enum class DiskCheck {
    Unchanged,    // the record holds what was shown: write
    Overwrite,    // it changed and the user chose to write over it
    ShowCurrent,  // it changed and the user chose to see it as it now is: write nothing
    Refused,      // it changed and there was nobody to ask: write nothing
};

// Asks `question` (when there is one) about `detail` if `changed`.
DiskCheck confirmOverwrite(bool changed, const ChangedOnDiskDetail& detail, ChangedOnDiskQuestion* question);

// True when the Update may go on writing.
inline bool mayWrite(DiskCheck c) { return c == DiskCheck::Unchanged || c == DiskCheck::Overwrite; }

// The text of the question: names the object, says who may have changed it,
// and lists what changed on disk and the host's own edits, old and new
// values side by side.
QString changedOnDiskQuestionText(const ChangedOnDiskDetail& detail);

// Why an Update wrote nothing after such a check ("... Nothing was written.").
QString changedOnDiskMessage(const QString& object, DiskCheck c);

} // namespace orvanel
