#pragma once
// The seed inputs of the fuzz target: sample games whole, and sample games
// with one host file damaged in each of the ways a game directory is found
// damaged.

#include "GameInput.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace orvanel::fuzz {

struct Seed {
    QString name;   // "ship-hst-short-record": safe as a file name
    GameInput game;
    QByteArray script;  // the write script after the game (see runWrites)
};

enum class Damage { Missing, Empty, OneByteShort, RecordShort, Long, Directory };
inline constexpr Damage AllDamages[] = {Damage::Missing,     Damage::Empty, Damage::OneByteShort,
                                        Damage::RecordShort, Damage::Long,  Damage::Directory};

// The length of one record of a host file (what "a record short" takes off).
int recordStride(HostFile file);

// `game` with one file damaged.
GameInput damaged(GameInput game, HostFile file, Damage damage);

// `game` with the bytes of every file replaced by `pattern` repeated (each
// file keeps its length): every word of every record holds the same value,
// such as -1, 32767 or -32768.
GameInput filledWith(GameInput game, const QByteArray& pattern);

// The sample game of `seed`, read back as an input. Empty with *error set
// when it cannot be written.
GameInput sampleGameInput(quint32 seed, QString* error);

// The sample game of seed 1, made once; a run that cannot make it stops.
const GameInput& sampleGame();

// A message handler for the fuzz runs: the toolkit's warnings about fonts and
// the offscreen platform would drown the fuzzer's own output; fatal messages
// still end the run.
void quietFuzzMessages(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Every seed: two whole sample games, the first one with every word -1,
// 32767, -32768 and 0, and every host file of the first one damaged in every
// way. Empty with *error set when the sample game fails.
std::vector<Seed> seedInputs(QString* error);

} // namespace orvanel::fuzz
