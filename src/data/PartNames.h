#pragma once
// The names of the ship parts: engine types 1 to 9, beam types 1 to 10 and
// torpedo types 1 to 10 (a starbase's launcher stock is named after the
// torpedoes). A game played with its own ship list names them in
// ENGSPEC.DAT, BEAMSPEC.DAT and TORPSPEC.DAT in its folder; a game without
// those files uses the standard names built into the program.
//
// The files are only read, never opened for writing. Each begins its
// records with a 20-character name: ENGSPEC.DAT holds 9 records of 66
// bytes, BEAMSPEC.DAT 10 of 36, TORPSPEC.DAT 10 of 38. Bytes after the last
// record are left alone.

#include <QString>
#include <QStringList>

#include <array>

namespace orvanel {

// Indexed by part type from 1; entry 0 (and engine entry 10) stays empty.
using PartNameTable = std::array<QString, 11>;

const PartNameTable& builtInEngineNames();
const PartNameTable& builtInBeamNames();
const PartNameTable& builtInTorpedoNames();

// The part names of one game.
struct PartNames {
    PartNameTable engines = builtInEngineNames();
    PartNameTable beams = builtInBeamNames();
    PartNameTable torpedoes = builtInTorpedoNames();
};

// The part names of the game in `dir`, whose entries are `entries`, read
// through the game text's encoding; each name ends at its first NUL byte and loses its trailing
// blanks. A file that is not there gives the built-in names of its parts
// silently; one that cannot be read, is shorter than its records or names
// no part at all gives them too, with a line in `warnings` naming the file.
PartNames readPartNames(const QString& dir, const QStringList& entries, QStringList& warnings);

} // namespace orvanel
