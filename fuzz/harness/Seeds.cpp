/*
 * Builds the fuzz target's seed inputs from generated sample games. sampleGameInput writes a
 * sample game into a temporary folder and reads it back as a GameInput, so every seed starts from
 * files as the sample writer makes them. damaged and filledWith take the game by value and return
 * altered copies, so one first sample can feed many seeds. seedInputs puts them together: the two
 * whole samples, the first with write scripts, the first filled with fixed byte patterns, and the
 * first with each host file damaged in each Damage way.
 */
#include "Seeds.h"

#include "data/Records.h"
#include "sample/SampleGame.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace orvanel::fuzz {

// Gives the size of one record of a host file from the record types of data/Records.h; two pairs
// of files share a layout and so share a size.
int recordStride(HostFile file)
{
    switch (file) {
    case HostFile::RaceNm: return RaceNames::ShortNameSize;
    case HostFile::GenHst: return GameHeader::Size;
    case HostFile::PData: return PlanetRecord::Size;
    case HostFile::BData: return StarbaseRecord::Size;
    case HostFile::PlanetNm: return PlanetNameRecord::Size;
    case HostFile::Ship: return ShipRecord::Size;
    case HostFile::ShipXY: return ShipXYRecord::Size;
    case HostFile::HullSpec: return HullRecord::Size;
    case HostFile::TrueHull: return TrueHullWord::RaceSize;
    case HostFile::Mines:
    case HostFile::ExtMines: return MinefieldRecord::Size;
    case HostFile::Grey: return IonStormRecord::Size;
    case HostFile::StormNm: return StormNameRecord::Size;
    case HostFile::Ufo: return MarkerRecord::Size;
    case HostFile::JumpGate: return JumpGateRecord::Size;
    case HostFile::Asteroid: return AsteroidRecord::Size;
    case HostFile::XYPlan:
    case HostFile::XYPlanDat: return PlanetPositionRecord::Size;
    }
    // Reached only for a value outside the enumerators; a stride of 1 makes the record damages
    // work on single bytes.
    return 1;
}

namespace {

// The words become part of Seed names, which are used as file names, so they hold only letters and
// dashes.
QString damageName(Damage damage)
{
    switch (damage) {
    case Damage::Missing: return QStringLiteral("missing");
    case Damage::Empty: return QStringLiteral("empty");
    case Damage::OneByteShort: return QStringLiteral("byte-short");
    case Damage::RecordShort: return QStringLiteral("record-short");
    case Damage::Long: return QStringLiteral("long");
    case Damage::Directory: return QStringLiteral("directory");
    }
    return {};
}

// The position of a file in AllHostFiles, which damaged uses as the index of that file's entry in
// a GameInput.
int indexOf(HostFile file)
{
    for (int i = 0; i < HostFileCount; ++i)
        if (AllHostFiles[i] == file)
            return i;
    return 0;
}

} // namespace

// `game` is a copy, so the caller's sample is untouched and every damaged seed can start from the
// same first sample.
GameInput damaged(GameInput game, HostFile file, Damage damage)
{
    GameEntry& e = game[static_cast<size_t>(indexOf(file))];
    const int stride = recordStride(file);
    switch (damage) {
    case Damage::Missing:
        // Missing resets the entry to a default GameEntry, dropping both its kind and its bytes.
        e = GameEntry{};
        break;
    case Damage::Empty:
        e.kind = GameEntry::Kind::File;
        e.bytes.clear();
        break;
    case Damage::OneByteShort:
        // chop on fewer bytes than asked leaves the array empty, so an already empty file stays
        // empty.
        e.bytes.chop(1);
        break;
    case Damage::RecordShort:
        // Takes one whole record off the end, with the stride from recordStride: a file of three
        // records keeps two.
        e.bytes.chop(stride);
        break;
    case Damage::Long:
        // A record's worth of bytes the host program never wrote.
        e.kind = GameEntry::Kind::File;
        // Because the kind is set to File first, an entry that was missing becomes a file holding
        // only these bytes.
        e.bytes.append(QByteArray(stride, '\xA5'));
        break;
    case Damage::Directory:
        // The bytes are dropped as well, so the entry is a folder in the file's place and nothing
        // else.
        e = GameEntry{};
        e.kind = GameEntry::Kind::Directory;
        break;
    }
    return game;
}

GameInput filledWith(GameInput game, const QByteArray& pattern)
{
    // Byte i of each file takes pattern[i % size]: with a two-byte pattern even offsets get the
    // first byte and odd offsets the second, counted afresh from 0 in each file.
    for (GameEntry& e : game)
        for (qsizetype i = 0; i < e.bytes.size(); ++i)
            e.bytes[i] = pattern[i % pattern.size()];
    return game;
}

// The QTemporaryDir and its files are removed when it goes out of scope on return, so the game
// must be read into the returned input before then.
GameInput sampleGameInput(quint32 seed, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary directory: %1").arg(dir.errorString());
        return {};
    }
    // writeSampleGame sets *error itself when it fails; an empty input is returned either way.
    if (!writeSampleGame(dir.path(), seed, error))
        return {};
    return readGameDirectory(dir.path(), error);
}

std::vector<Seed> seedInputs(QString* error)
{
    std::vector<Seed> seeds;
    QString problem;
    // The second sample is made only when the first succeeded, so `problem` holds the first
    // failure and no seed is made after it.
    const GameInput first = sampleGameInput(1, &problem);
    const GameInput second = problem.isEmpty() ? sampleGameInput(2, &problem) : GameInput{};
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }
    // The whole samples carry an empty script.
    seeds.push_back({QStringLiteral("sample-1"), first, {}});
    seeds.push_back({QStringLiteral("sample-2"), second, {}});
    // Writes: a planet Update, a minefield Update, an undo, a Kill race and a
    // restore, first on a sound disk (the game loaded again after the
    // minefield and after the Kill race), then each on a failing one (no
    // space at the 3rd call, an I/O error at the 9th, a short write at the
    // 5th with the disk staying full).
    seeds.push_back({QStringLiteral("sample-1-writes"), first,
                     QByteArray("\x00\x07\x00\x00\x01\x11\x00\x30\x03\x00\x00\x00\x02\x02\x00\x30"
                                "\x04\x00\x00\x00",
                                20)});
    // An entry planted in a journal others can write, then a planet Update.
    seeds.push_back({QStringLiteral("sample-1-foreign-journal"), first, QByteArray("\x00\x07\x00\xC0", 4)});
    seeds.push_back({QStringLiteral("sample-1-failing-writes"), first,
                     QByteArray("\x00\x07\x03\x00\x01\x11\x09\x01\x02\x02\x05\x06\x00\x08\x00\x00"
                                "\x03\x00\x04\x02\x04\x00\x07\x00",
                                24)});
    // Each pattern fills a copy of the first sample, and the seed takes the pattern's label as its
    // name.
    const std::pair<const char*, QByteArray> patterns[] = {
        {"all-minus-one", QByteArray("\xFF", 1)},
        {"all-largest", QByteArray("\xFF\x7F", 2)},
        {"all-smallest", QByteArray("\x00\x80", 2)},
        {"all-zero", QByteArray(1, '\0')},
    };
    for (const auto& [name, pattern] : patterns)
        seeds.push_back({QString::fromLatin1(name), filledWith(first, pattern), {}});
    for (int i = 0; i < HostFileCount; ++i) {
        const HostFile file = AllHostFiles[i];
        // A host file named X.Y gives seed names such as "x-y-missing" and "x-y-record-short", one
        // per Damage.
        const QString fileName = hostFileName(file).toLower().replace(QLatin1Char('.'), QLatin1Char('-'));
        for (Damage damage : AllDamages)
            seeds.push_back({fileName + QLatin1Char('-') + damageName(damage), damaged(first, file, damage), {}});
    }
    return seeds;
}

const GameInput& sampleGame()
{
    // A function-local static: the lambda runs on the first call only, and every later call gets
    // the same game without writing it again.
    static const GameInput game = [] {
        QString error;
        GameInput g = sampleGameInput(1, &error);
        // qFatal ends the run; under quietFuzzMessages its message is printed and the process
        // aborts.
        if (!error.isEmpty())
            qFatal("sample game: %s", qPrintable(error));
        return g;
    }();
    return game;
}

// Every message below fatal is dropped; a fatal one is printed to standard error and the process
// aborts, which the fuzzer records as a crash.
void quietFuzzMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace orvanel::fuzz
