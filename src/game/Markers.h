#pragma once
// The markers of the UFO tab: their list lines and titles, the reading of a
// jump gate or asteroid marker's extra records, the panel's boxes, and the
// Update that writes a marker with its extra records (Qt Core only). A game
// holds 100 or 1,000 markers; markers belong to no race.

#include "game/MinorRecords.h"

#include <array>
#include <optional>

namespace orvanel {

inline constexpr qint16 JumpGateType = 101;
inline constexpr qint16 AsteroidType = 102;

// "Marker #  5 " + the 20-character name + " 1234  2050".
QString markerListLine(qint32 n, const MarkerRecord& marker);

// The title line of the marker panel.
QString markerTitle(qint32 n, const MarkerRecord& marker);

// Markers 1 to `markerCount`, as far as UFO.HST holds them whole.
MinorListing listMarkers(const QString& dir, int markerCount);

enum class MarkerKind {
    Plain,     // type 0 or below: no extra data
    JumpGate,  // 101: records of JUMPGATE.HST
    Asteroid,  // 102: records of ASTEROID.HST
    Unknown,   // any other positive type: kept by another program (an add-on of the host)
};
MarkerKind markerKind(qint16 type);

// True for the kinds whose extra records the panel's three extra rows show.
bool hasExtraRecords(MarkerKind kind);

// The captions of the three extra rows of a jump gate or asteroid marker.
std::array<QString, 3> markerExtraCaptions(MarkerKind kind);

// What the panel says of a marker whose type another program keeps:
// "type 103 (kept by another program)". Such a marker shows and saves the
// fields every marker has; its own data, wherever that program keeps it, is
// left alone.
QString otherProgramTypeNote(qint16 type);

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

// Reads marker `n` of `markerCount` and its extra record; nothing with
// `*error` set when the marker itself cannot be read whole.
std::optional<MarkerDetail> readMarkerDetail(const QString& dir, qint32 n, int markerCount, QString* error);

// The texts of the marker panel.
struct MarkerBoxes {
    QString Info1, Info2, X, Y;
    std::array<QString, 3> extra;  // UfoText(4) to UfoText(6); read for 101 and 102 only
};

// The boxes as the panel shows a marker: the info lines without their
// trailing blanks, plain numbers, and the extra rows' values; a marker with no
// record of its own shows its extra rows empty, never another marker's values.
MarkerBoxes markerBoxes(const MarkerDetail& detail);

// What a marker's Update answers. A missing extra file is no refusal: the
// marker alone is written and the outcome names the file among its problems.
struct MarkerUpdate {
    WriteOutcome outcome;
    MarkerRecord marker;        // as written
    int extraRecordsWritten = 0;
    JumpGateRecord lastGate;    // the last gate or asteroid record written
    AsteroidRecord lastAsteroid;
};

// Checks every box, then rewrites every gate or asteroid record of marker `n`
// (of `markerCount`) with the boxes (X and Y kept equal to the marker's; an
// asteroid also sets the marker's heading and warp) and writes the marker's
// 78 bytes, all or none. A box that `shown` already held (Info1 or Info2 not
// edited) keeps the field's bytes. The gate and asteroid records are read and
// written in this one step; see MinorRecords.h for the question.
MarkerUpdate updateMarker(const QString& dir, qint32 n, int markerCount, const MarkerRecord& shown,
                          const MarkerBoxes& boxes, ChangedOnDiskQuestion* question = nullptr);

} // namespace orvanel
