#pragma once
// The plain work behind the Mines, Storm and UFO tabs: their list lines, the
// reading of a marker's jump gate or asteroid records, and the Updates that
// turn the boxes of a detail panel into a record and write it (Qt Core only).
//
// Every Update checks every box first and writes nothing when one is refused;
// a record is written only when it lies wholly inside its file, so no file
// grows. The windows gather the boxes, call these and show the result.
//
// The `shown` record's bytes as read (its `raw`) are what the panel showed.
// When the record on disk no longer holds them, `question` is asked whether
// to write over it; with no question nothing is written. When the answer is
// to show the record as it now is, nothing is written, `*error` says so and
// `*showCurrent` is set. The record returned keeps the bytes written as its
// `raw`, so a following Update of it asks nothing.

#include "data/Baseline.h"
#include "data/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvanel {

// The lines of a list and the record number on each line.
struct MinorListing {
    QStringList lines;
    QList<qint32> numbers;
    QString problem;  // a missing or unreadable file; the list is then empty
};

// ---- Minefields ------------------------------------------------------------

inline constexpr int MinefieldCount = 500;

// "Mine #  7 " + the owner's 20-character name + " 1234  2050". An owner
// outside the race-name table shows as its number.
QString minesListLine(qint32 n, const MinefieldRecord& field, const std::array<QString, 13>& raceShortName);

// The minefields of `raceFilter` (1..11 one race, 12 all) that lie wholly
// inside MINES.HST, in record order.
MinorListing listMinefields(const QString& dir, int raceFilter, const std::array<QString, 13>& raceShortName);

// The texts of the minefield panel.
struct MinesBoxes {
    QString X, Y, Units;
    bool Web = false;
};

// The minefield as the boxes would store it: position, mine count and the
// web flag (1 when checked, else 0) over `shown`; the owner is kept as it is
// in `shown`. Nothing when a box does not fit its field (`*error` names it).
std::optional<MinefieldRecord> minefieldFromBoxes(const MinefieldRecord& shown, const MinesBoxes& boxes,
                                                  QString* error);

// Checks the boxes and writes minefield `n`; the record written, or nothing
// with `*error` set (and nothing written).
std::optional<MinefieldRecord> updateMinefield(const QString& dir, qint32 n, const MinefieldRecord& shown,
                                               const MinesBoxes& boxes, QString* error,
                                               ChangedOnDiskQuestion* question = nullptr,
                                               bool* showCurrent = nullptr);

// ---- Ion storms ------------------------------------------------------------

inline constexpr int StormCount = 50;

// "Storm #  5 " + the 20-character name + " 1234  2050".
QString stormListLine(qint32 n, const QString& name, const IonStormRecord& storm);

// The title line of the storm panel: "Storm# 5 " + the 20-character name.
QString stormTitle(qint32 n, const QString& name);

// Storms 1 to 50, as far as both GREY.HST and STORM.NM hold them whole.
MinorListing listStorms(const QString& dir);

struct StormBoxes {
    QString X, Y, Heading, Voltage, Radius;
};

std::optional<IonStormRecord> stormFromBoxes(const IonStormRecord& shown, const StormBoxes& boxes,
                                             QString* error);

// Checks the boxes and writes storm `n` (16 bytes of GREY.HST; the storm's
// name is never written).
std::optional<IonStormRecord> updateStorm(const QString& dir, qint32 n, const IonStormRecord& shown,
                                          const StormBoxes& boxes, QString* error,
                                          ChangedOnDiskQuestion* question = nullptr, bool* showCurrent = nullptr);

// ---- Markers ---------------------------------------------------------------

inline constexpr qint16 JumpGateType = 101;
inline constexpr qint16 AsteroidType = 102;

// "Marker #  5 " + the 20-character name + " 1234  2050".
QString markerListLine(qint32 n, const MarkerRecord& marker);

// The title line of the marker panel.
QString markerTitle(qint32 n, const MarkerRecord& marker);

// The markers of the loaded game (100 or 1,000), as far as UFO.HST holds
// them whole.
MinorListing listMarkers(const QString& dir);

enum class MarkerKind {
    Plain,     // type 0 or below: no extra data
    JumpGate,  // 101: records of JUMPGATE.HST
    Asteroid,  // 102: records of ASTEROID.HST
    Unknown,   // any other positive type
};
MarkerKind markerKind(qint16 type);

// The captions of the three extra rows of a jump gate or asteroid marker.
std::array<QString, 3> markerExtraCaptions(MarkerKind kind);

// "UnKnown UFO Type", "Contact Programmer", "UFO Type =  103" on three lines.
QString unknownMarkerTypeMessage(qint16 type);

// Info1 or Info2 as the panel shows it: without its trailing blanks.
QString shownInfo(const QString& field);

// What the panel shows of a marker: the marker and, for a jump gate or
// asteroid marker, the last of its records (the extra files are searched from
// the first record to the last; a trailing partial record is not a record).
struct MarkerDetail {
    MarkerRecord marker;
    MarkerKind kind = MarkerKind::Plain;
    int matches = 0;               // gate or asteroid records of this marker
    JumpGateRecord gate;           // the last matching gate record
    AsteroidRecord asteroid;       // the last matching asteroid record
    std::array<qint16, 3> extra{}; // the values of the extra rows, when matches > 0
    QString problem;               // the extra file is missing or unreadable
};

// Reads marker `n` and its extra record; nothing with `*error` set when the
// marker itself cannot be read whole.
std::optional<MarkerDetail> readMarkerDetail(const QString& dir, qint32 n, QString* error);

struct MarkerBoxes {
    QString Info1, Info2, X, Y;
    std::array<QString, 3> extra;  // UfoText(4) to UfoText(6); read for 101 and 102 only
};

struct MarkerUpdate {
    MarkerRecord marker;        // as written
    int extraRecordsWritten = 0;
    JumpGateRecord lastGate;    // the last gate or asteroid record written
    AsteroidRecord lastAsteroid;
    QString notice;             // the extra file was missing: only the marker was written
};

// Checks every box, then rewrites every gate or asteroid record of marker `n`
// with the boxes (X and Y kept equal to the marker's; an asteroid also sets
// the marker's heading and warp) and writes the marker's 78 bytes. A box that
// `shown` already held (Info1 or Info2 not edited) keeps the field's bytes.
// The gate and asteroid records are read and written in this one step.
std::optional<MarkerUpdate> updateMarker(const QString& dir, qint32 n, const MarkerRecord& shown,
                                         const MarkerBoxes& boxes, QString* error,
                                         ChangedOnDiskQuestion* question = nullptr, bool* showCurrent = nullptr);

} // namespace orvanel
