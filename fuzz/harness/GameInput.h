#pragma once
// One fuzz input read as a game directory, and a game directory written back
// as one input.
//
// The input starts with sixteen 32-bit little-endian length words, one per
// host file in the order of AllHostFiles; the files' bytes follow one after
// the other in the same order. A length word says what the directory holds
// under that file's name:
//   0xFFFFFFFF  nothing (the file is missing);
//   0xFFFFFFFE  a directory where the file should be;
//   any other   a file of that many bytes, cut short to the bytes the input
//               still has (so every input, however mutated, is a directory).
// An input too short for all sixteen words leaves the files of the missing
// words out. No file is ever longer than MaxFileBytes.

#include "data/HostFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvanel::fuzz {

inline constexpr int HostFileCount = 16;
inline constexpr quint32 MissingWord = 0xFFFFFFFFu;
inline constexpr quint32 DirectoryWord = 0xFFFFFFFEu;
inline constexpr qint64 MaxFileBytes = 1 << 20;

struct GameEntry {
    enum class Kind { Missing, File, Directory };
    Kind kind = Kind::Missing;
    QByteArray bytes;  // for File
};

using GameInput = std::array<GameEntry, HostFileCount>;
// An input holds the first HostFileCount files of AllHostFiles; files the
// game has gained since (EXTMINES.HST) are not part of it.
static_assert(std::size(AllHostFiles) >= HostFileCount);

// The directory an input describes.
GameInput parseGameInput(const uint8_t* data, size_t size);
inline GameInput parseGameInput(const QByteArray& input)
{
    return parseGameInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

// The input that describes `game` (parseGameInput gives `game` back).
QByteArray encodeGameInput(const GameInput& game);

// The host files of a directory on disk, as an input.
GameInput readGameDirectory(const QString& dir, QString* error);

// Reads again only the host files `files` (indexes into AllHostFiles) of
// `dir` into `game`; false with a message when one cannot be read.
bool readGameFiles(const QString& dir, const QList<int>& files, GameInput& game, QString* error);

// Makes `dir` hold exactly what `game` describes under the sixteen host file
// names (in upper case): whatever the directory held under those names is
// removed first. False with a message when the directory cannot be written.
// When `onDisk` says what the directory holds now (as this function or
// readGameDirectory left it), only the files that differ are rewritten.
bool writeGameDirectory(const GameInput& game, const QString& dir, QString* error,
                        const GameInput* onDisk = nullptr);

// The host files (indexes into AllHostFiles) whose kind or bytes in `dir`
// differ from `expected`. Compares in small pieces without holding a file.
QList<int> differingFiles(const GameInput& expected, const QString& dir);

} // namespace orvanel::fuzz
