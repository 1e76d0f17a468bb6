#pragma once
// A sample game in a temporary directory, and byte-level looks at its files.

#include "data/HostFiles.h"
#include "data/Records.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace orvanel::test {

class GameFixture {
public:
    // Writes the sample game (seed 1 unless told; the larger game of 999 ship
    // slots and 1,000 markers when `large`) into a fresh temporary directory.
    explicit GameFixture(quint32 seed = 1, bool large = false);

    // The game directory, ending in "/".
    QString dir() const { return dir_; }
    QString path(HostFile file) const;
    QByteArray bytes(HostFile file) const;
    void setBytes(HostFile file, const QByteArray& bytes) const;
    // Writes a file the game folder may hold besides the host files
    // ("ENGSPEC.DAT"), under exactly this name.
    void addFile(const QString& name, const QByteArray& bytes) const;
    // A copy of every file's bytes, to compare after an operation.
    std::map<HostFile, QByteArray> snapshot() const;
    // Loads the game into PLANDATA as the main window does (GameDir set,
    // name tables filled, tables loaded); fails the test when it does not load.
    void loadIntoPlanData() const;

private:
    QTemporaryDir temp_;
    QString dir_;
};

// Decodes record n of R's file in the fixture, lets `change` edit it and
// writes the file back.
template <class R, class F>
void patch(const GameFixture& g, qint64 n, F change)
{
    QByteArray file = g.bytes(R::File);
    R r = R::decode(file.mid(R::position(n), R::Size));
    change(r);
    file.replace(R::position(n), R::Size, r.encode());
    g.setBytes(R::File, file);
}

// Minefield 600 of writeExtraMinefields: where it lies, and its mines.
inline constexpr int FarMinefield = 600;
inline constexpr qint16 FarMinefieldX = 1234, FarMinefieldY = 2345;
inline constexpr qint32 FarMinefieldUnits = 400;

// Gives the game an EXTMINES.HST of `count` minefields (501 on), as some
// hosts keep: each without owner or mines, at a place of its own, but
// minefield 600 (when the count reaches it), which race `owner` owns at
// FarMinefieldX, FarMinefieldY with FarMinefieldUnits mines. `tail` bytes of
// a further record may follow.
void writeExtraMinefields(const GameFixture& game, int count, qint16 owner, int tail = 0);

// The files whose bytes differ between two snapshots, by name ("PDATA.HST").
QStringList changedFiles(const std::map<HostFile, QByteArray>& before,
                         const std::map<HostFile, QByteArray>& after);

// Every field the writes between two snapshots changed, one line each in the
// History's words ("Planet 6: Owner: 3 -> 0"), sorted: what a preview of
// those writes must have said.
QStringList fieldChangeLines(const std::map<HostFile, QByteArray>& before,
                             const std::map<HostFile, QByteArray>& after);

// The lines of a whole-game question's details with the names taken out,
// in fieldChangeLines' words: "Planet 6 (Vendara): Owner: Vendarans (3) ->
// none (0)" becomes "Planet 6: Owner: 3 -> 0"; sorted.
QStringList withNumbersForNames(const QString& details);

// The byte positions at which two byte arrays of equal length differ.
QList<qint64> differingBytes(const QByteArray& a, const QByteArray& b);

// A ship list file of `count` records of `recordSize` bytes: record k named
// "<prefix> k" padded with blanks, or by the 20 bytes `names` gives for it
// (shorter ones zero-filled); the bytes after each name distinct.
QByteArray shipListFile(int count, int recordSize, const QString& prefix,
                        const std::map<int, QByteArray>& names = {});

// A journal line of entry `id` ("Entry <id>") writing `after` over `before`
// at `position` of PDATA.HST, without its done mark: a write another process
// is still making, or one a crash cut short.
QByteArray unfinishedIntent(qint64 id, qint64 position, const QByteArray& before, const QByteArray& after);

// A planet's place on the map as XYPLAN.HST holds it, made in code.
PlanetPositionRecord planetAt(int x, int y, int owner);

} // namespace orvanel::test
