#pragma once
// The sample game: a complete, deterministic, synthetic game directory with
// every host file the editor reads or writes. Every record holds plausible
// values, and every byte the editor does not interpret holds random bytes, so
// tests can see those bytes survive an edit. No real game's files are used.

#include <QString>

namespace orvanel {

struct SampleGameFacts {
    static constexpr int InactiveRace = 8;       // the race slot that does not take part
    static constexpr int UnknownMarker = 7;      // a marker of a type the editor does not handle
    static constexpr int TwoGateMarker = 3;      // a jump gate marker with two gate records
    static constexpr int AsteroidMarker = 5;     // an asteroid marker
    static constexpr int GatelessMarker = 9;     // a jump gate marker with no gate record
    static constexpr int EmptyHull = 150;        // a hull record of zero bytes
    // Of the larger game only:
    static constexpr int FarShip = 750;          // a ship past slot 500, of race FarShipOwner
    static constexpr int FarShipOwner = 3;
    static constexpr int FarMarker = 750;        // a marker past 100
    // Bytes of the DOS code page 437 (0x81 is "ü") in the name of FarShip.
    static constexpr char FarShipName[] = "D\x81sterstern";
};

// The sample game of 500 ship slots and 100 markers, or the larger one of 999
// ship slots and 1,000 markers that some hosts keep.
enum class SampleGameSize { Standard, Large };

// Writes the sample game into `dir` (created when missing). The same seed
// always gives the same bytes. Returns false with a message on failure.
// Starbases build only from slots their owner's hull list fills, but for the
// first starbase whose owner's list leaves slot 20 empty: it builds from slot 20.
bool writeSampleGame(const QString& dir, quint32 seed = 1, QString* error = nullptr,
                     SampleGameSize size = SampleGameSize::Standard);

} // namespace orvanel
