#pragma once
// What the Mines, Storm and UFO editors share: the frame their controls stand
// in, the filling of their list from a listing, the refill after an Update
// that keeps the host's place, and a blank panel when no record is shown.

#include "mainwindow/EditorHost.h"
#include "mainwindow/MinesStormMarkers.h"
#include "data/Transaction.h"
#include "shell/ChangedOnDisk.h"

#include <functional>
#include <optional>

class QGroupBox;

namespace orvanel {

class MinesStormUfoEditor : public TabEditor {
public:
    MinesStormUfoEditor(EditorHost& host, int tab);

    void reloadShown(bool hasRecord) override;

protected:
    // Empties the panel's boxes; Update then refuses until a record is shown.
    virtual void clearPanel() = 0;

    // The frame of the panel, in the tab's detail panel, with light captions
    // on the window's dark gradient.
    QGroupBox* addFrame(const QString& caption, const QString& objectName);

    // Fills the tab's list from `listing`: ListKind, the lines, ListCount and,
    // through `mapLine(line, record)`, the line map. Reports a file problem,
    // then selects line 1 (which shows its record) or clears the panel.
    void showListing(int listKind, const MinorListing& listing,
                     const std::function<void(int line, qint32 record)>& mapLine);

    // The host program wrote `record` since it was shown and the user chose
    // to see it as it now is: shows it freshly read, nothing pending.
    void showAsItNowIs(qint32 record);

    // A refused Update or an unreadable record: title "Error", exclamation icon.
    void refuse(const QString& text);

    // Runs an Update of record `shown` through its plain operation
    // `op(&error, &question, &showCurrent)`: a refusal is shown, a record the
    // host program changed meanwhile is shown as it now is when the user
    // chooses so, and the written result is handed back.
    template <class Result, class Operation>
    std::optional<Result> runUpdate(qint32 shown, Operation op)
    {
        QString error;
        ChangedOnDiskBox question(host_.hostWindow());
        bool showCurrent = false;
        std::optional<Result> written = op(&error, &question, &showCurrent);
        if (!written) {
            if (showCurrent) {
                showAsItNowIs(shown);
            } else {
                reportNotWritten(shownTitle(), error);
                refuse(error);
            }
        }
        return written;
    }

    EditorHost& host_;
    const int tab_;
};

} // namespace orvanel
