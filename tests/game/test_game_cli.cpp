// The command line over a sample game: export against the records' own
// decoding, diff of known changes, apply writing exactly its edits or
// nothing, every check against a problem planted in a clean game, and the
// exit statuses.

#include "cli/Cli.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/SysCalls.h"
#include "data/Text.h"
#include "game/Edits.h"
#include "game/Checks.h"
#include "game/Export.h"
#include "sample/SampleGame.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <cerrno>
#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

// Runs the command line with input standing in for standard input: asked for at most `most` bytes,
// the reader hands back input.left(most), so an input longer than the limit arrives cut as a
// stream would. The lambda holds input by value, so it does not depend on the caller's array.
CliOutcome cli(const QStringList& arguments, const QByteArray& input = {})
{
    return runCli(arguments, [input](qint64 most) { return input.left(most); });
}

// Changes record n of kind R in place.
template <class R>
void patch(const GameFixture& game, qint64 n, const std::function<void(R&)>& change)
{
    // Reads the whole host file, decodes record n from its R::Size bytes at R::position(n), lets
    // change alter it and writes the file back through setBytes. Each call reads the file afresh,
    // so one patch sees the ones before it.
    QByteArray all = game.bytes(R::File);
    R record = R::decode(all.mid(R::position(n), R::Size));
    change(record);
    all.replace(R::position(n), R::Size, record.encode());
    game.setBytes(R::File, all);
}

// Decodes record n as it is on disk now, after any earlier patch or putBytes.
template <class R>
R recordOf(const GameFixture& game, qint64 n)
{
    return R::decode(game.bytes(R::File).mid(R::position(n), R::Size));
}

// The first record of kind R that `wanted` picks.
template <class R>
qint64 first(const GameFixture& game, const std::function<bool(const R&)>& wanted)
{
    // Tries records from 1 upward with no end of its own, so a matching record must exist; each
    // use looks for records the sample game holds.
    for (qint64 n = 1;; ++n)
        if (wanted(recordOf<R>(game, n)))
            return n;
}

// A slot whose owner is 0 or below is an empty slot, as emptySlotsAreNoShips checks.
bool ownedShip(const ShipRecord& s) { return s.Owner > 0; }

// The lines of a JSON text without the commas that end them, sorted.
QList<QByteArray> sortedLines(const QByteArray& text)
{
    // Qt writes an object's members sorted while the export writes them in file order, and the
    // last member of each object has no comma. Chopping the commas and sorting the lines lets two
    // such texts compare equal when they differ only in member order; for example "a": 1, and "a":
    // 1 become the same line.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith(','))
            line.chop(1);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The members of the first object at `indent` blanks in an export's JSON, in
// the order they are written.
QStringList firstObjectKeys(const QByteArray& json, int indent)
{
    // The prefix is indent blanks and a quote, so only members at exactly that depth match: a
    // deeper line has a blank where the quote is expected.
    QStringList keys;
    const QByteArray prefix = QByteArray(indent, ' ') + '"';
    // For an export of one kind, indent 12 picks the first record's members: the top object opens
    // at column 0, the kind's array at 4, the record's braces at 8 and its members at 12. A line
    // of "}" or "}," at 8 blanks closes that record and ends the scan; with indent 4 the top-level
    // keys are gathered up to the final "}".
    for (const QByteArray& line : json.split('\n')) {
        if (line == QByteArray(indent - 4, ' ') + '}' || line == QByteArray(indent - 4, ' ') + "},")
            break;
        if (line.startsWith(prefix))
            keys << QString::fromUtf8(line.mid(prefix.size(), line.indexOf('"', prefix.size()) - prefix.size()));
    }
    return keys;
}

// Puts `bytes` at byte `at` of record n of kind R, past what encode() would write.
template <class R>
void putBytes(const GameFixture& game, qint64 n, qint64 at, const QByteArray& bytes)
{
    // Writes raw bytes inside a record without decoding it, for bytes the tests plant directly:
    // the starbase build order at 144 and friendly codes with odd bytes at 4.
    QByteArray all = game.bytes(R::File);
    all.replace(R::position(n) + at, bytes.size(), bytes);
    game.setBytes(R::File, all);
}

// The number of changes of each entry of the journal of the game in `dir`.
QList<qsizetype> journalChanges(const QString& dir)
{
    // The history is started only to read the journal and stopped again, so it does not stay open
    // into the next command. The counts come in journal order; for example {2, 1} is a first entry
    // of two changed records and a second of one.
    GameHistory::start(dir);
    QList<qsizetype> changes;
    for (const auto& entry : GameHistory::current()->read().entries)
        changes << entry.changes.size();
    GameHistory::stop();
    return changes;
}

// The journal an apply of the game in `dir` would write.
QString journalOf(const QString& dir)
{
    // refusedApply checks that this file does not exist, so a refused apply must not even create
    // the journal; this holds only for a game with no journal before it.
    return QDir(historyFolderFor(dir)).filePath(QStringLiteral("journal.jsonl"));
}

// An apply that must be refused: exit 2, nothing on standard output, the
// game's bytes as they were and no entry in its journal; the messages.
QString refusedApply(const GameFixture& game, const QString& edits, const QByteArray& input = {})
{
    // All four conditions of a clean refusal are folded into the returned text: when one fails,
    // the caller's contains check fails with the exit status and messages in view.
    const auto before = game.snapshot();
    const CliOutcome out = cli({QStringLiteral("apply"), game.dir(), edits}, input);
    if (out.exitCode != 2 || !out.out.isEmpty() || !(game.snapshot() == before) || QFileInfo::exists(journalOf(game.dir())))
        return QStringLiteral("not refused cleanly (exit %1): %2").arg(out.exitCode).arg(QString::fromUtf8(out.err));
    return QString::fromUtf8(out.err);
}

// The sample game plants two kinds of problem on purpose (a jump gate
// marker without its gate record; starbases building from hull numbers
// where the hull list's slot belongs): without them it checks clean.
void makeClean(const GameFixture& game)
{
    // Every one of the 500 starbase records loses its build hull and the 12 bytes of its build
    // order at 144, so no starbase keeps a planted build problem.
    for (qint64 n = 1; n <= 500; ++n) {
        patch<StarbaseRecord>(game, n, [](StarbaseRecord& b) { b.BuildHull = 0; });
        putBytes<StarbaseRecord>(game, n, 144, QByteArray(12, '\0'));  // the build order with it
    }
    // Marker 9 is the planted jump gate marker, as sampleGameFindingsAreThePlantedOnes shows; type
    // 0 takes it out.
    patch<MarkerRecord>(game, 9, [](MarkerRecord& m) { m.Type = 0; });
}

// The six words of a starbase's build order after its hull slot.
QByteArray buildOrder(const std::array<qint16, 6>& words)
{
    // Word k goes to bytes 2k and 2k + 1. Put at 144 of a starbase, the sixth word lands on record
    // bytes 154 and 155, the bytes fixOnlyTheCodesNamed expects its fix to clear.
    QByteArray bytes(12, '\0');
    for (int k = 0; k < 6; ++k)
        putWord(bytes, 2 * k, words[static_cast<std::size_t>(k)]);
    return bytes;
}

// The record a planted problem is in, where a row of the check table names it.
qint64 plantedAt = 0;

// The three members a finding is matched by; the defaulted == lets whole lists of findings be
// compared with QCOMPARE.
struct Found {
    QString code, kind;
    qint64 number;
    bool operator==(const Found&) const = default;
};

// Output that is not a JSON array gives an empty list.
QList<Found> findingsOf(const CliOutcome& outcome)
{
    QList<Found> found;
    for (const QJsonValue& v : QJsonDocument::fromJson(outcome.out).array()) {
        const QJsonObject o = v.toObject();
        found << Found{o.value(QStringLiteral("code")).toString(), o.value(QStringLiteral("kind")).toString(),
                       o.value(QStringLiteral("number")).toInteger()};
    }
    return found;
}

} // namespace

// Registered so that a planting function can be a column of a data-driven test.
Q_DECLARE_METATYPE(std::function<void(const GameFixture&)>)

class TestGameCli : public QObject {
    Q_OBJECT

private slots:
    // Keeps snapshots, history and backups of every command in Qt's test locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The raw export against decoding the file directly: planet 120 sits at index 119 because
    // records are numbered from 1, its raw member is the hex of its 85 bytes on disk, and Raw83,
    // which apply refuses as no field, is not exported.
    void exportGivesEveryRecordAsDecoded()
    {
        GameFixture game;
        const CliOutcome out = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw")});
        QCOMPARE(out.exitCode, 0);
        const QJsonObject all = QJsonDocument::fromJson(out.out).object();
        // The whole export holds 15 kinds, one top-level member each.
        QCOMPARE(all.keys().size(), 15);
        const QJsonArray planets = all.value(QStringLiteral("planets")).toArray();
        QCOMPARE(planets.size(), 500);
        const QJsonObject p120 = planets.at(119).toObject();
        const PlanetRecord p = recordOf<PlanetRecord>(game, 120);
        QCOMPARE(p120.value(QStringLiteral("number")).toInteger(), 120);
        QCOMPARE(p120.value(QStringLiteral("Mines")).toInteger(), p.Mines);
        QCOMPARE(p120.value(QStringLiteral("Money")).toInteger(), p.Money);
        QCOMPARE(p120.value(QStringLiteral("FCode")).toString(), p.FCode);
        QCOMPARE(p120.value(QStringLiteral("raw")).toString(),
                 QString::fromLatin1(game.bytes(HostFile::PData).mid(PlanetRecord::position(120), 85).toHex()));
        QVERIFY(!p120.contains(QStringLiteral("Raw83")));
        // Texts keep their blanks; races join RACE.NM and GEN.HST.
        const QJsonObject race8 = all.value(QStringLiteral("races")).toArray().at(7).toObject();
        QCOMPARE(race8.value(QStringLiteral("ShortName")).toString(),
                 QString::fromLatin1(game.bytes(HostFile::RaceNm).mid(330 + 20 * 7, 20)));
        QCOMPARE(race8.value(QStringLiteral("RaceActive")).toInteger(), 0);
        QCOMPARE(all.value(QStringLiteral("race-hulls")).toArray().size(), 11);

        const CliOutcome csv = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"),
                                    QStringLiteral("starbases"), QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.exitCode, 0);
        const QList<QByteArray> rows = csv.out.split('\n');
        // split keeps the empty piece after the last line end: a header, 500 rows and that empty
        // piece make 502.
        QCOMPARE(rows.size(), 502);  // header, 500 rows, nothing after the last line end
        QVERIFY(rows.first().startsWith("number,Owner,Defense,Damage,"));
        // An array field is one column named with its count in parentheses.
        QVERIFY(rows.first().contains(",HullStorage(20),"));
        // Row 3 is starbase 3 because row 0 is the header.
        QVERIFY(rows.at(3).startsWith(QStringLiteral("3,%1,").arg(recordOf<StarbaseRecord>(game, 3).Owner).toLatin1()));
        // CSV lines end in CR LF; splitting on LF leaves the CR on each row.
        QVERIFY(rows.at(1).endsWith('\r'));
    }

    // Every byte value in text fields, in either encoding, and a kind with
    // no record: the export is exactly the indented JSON document of its
    // values, and each CSV text field is quoted as csvField quotes it.
    void exportWritesEveryByteAsJsonAndCsvDo_data()
    {
        // Text fields are exported through the encoding named here, once for each.
        QTest::addColumn<QString>("encoding");
        QTest::newRow("latin1") << "latin1";
        QTest::newRow("cp437") << "cp437";
    }
    void exportWritesEveryByteAsJsonAndCsvDo()
    {
        QFETCH(QString, encoding);
        GameFixture game;
        QByteArray ships = game.bytes(HostFile::Ship);
        // Bytes 0 to 255 fill the 20-byte names at 45 of ships 1 to 13, twenty to a ship: byte b
        // goes to ship 1 + b / 20, so ship 13 takes 240 to 255.
        for (int b = 0; b < 256; ++b)
            ships[ShipRecord::position(1 + b / 20) + 45 + b % 20] = static_cast<char>(b);
        game.setBytes(HostFile::Ship, ships);
        // An empty ASTEROID file gives a kind with no records, which must still appear as an empty
        // array.
        game.setBytes(HostFile::Asteroid, {});
        const CliOutcome json = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw"),
                                     QStringLiteral("--encoding"), encoding});
        QCOMPARE(json.exitCode, 0);
        // Line for line the indented document of its values, the members in
        // file order where Qt writes them sorted.
        QCOMPARE(sortedLines(json.out), sortedLines(QJsonDocument::fromJson(json.out).toJson(QJsonDocument::Indented)));
        QVERIFY(json.out.contains("\"asteroids\": [\n    ]"));

        const CliOutcome csv = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), QStringLiteral("ships"),
                                    QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--encoding"), encoding});
        QCOMPARE(csv.exitCode, 0);
        QString error;
        // The expected CSV fields are built through the same encoding the command used; it is set
        // back to latin1 afterwards so the choice does not carry into later tests.
        QVERIFY(setCliTextEncoding(encoding, &error));
        for (int n = 1; n <= 13; ++n) {
            // A CSV text ends at its first NUL: ship 1's name, byte 0 first, is empty.
            const char* at = ships.constData() + ShipRecord::position(n) + 45;
            // Each expected name is cut at its first NUL within 20 bytes and quoted by csvField;
            // ship 1 starts with byte 0, so its name is empty and the check looks for two adjacent
            // commas.
            const QByteArray name = csvField(textFromBytes(at, textLength(at, 20))).toUtf8();
            QVERIFY2(csv.out.contains(',' + name + ','), qPrintable(QString::number(n)));
        }
        QVERIFY(setCliTextEncoding(QStringLiteral("latin1"), &error));
    }

    // A record's JSON members stand as its CSV columns do (the fields in file
    // order, "WordBlock75(2)" before "(10)"), and the kinds in the order
    // asked, or the export's own order.
    void exportJsonInFileOrder()
    {
        // For each kind the JSON members of the first record must be the CSV header's columns in
        // the same order.
        GameFixture game;
        for (const char* kind : {"ships", "starbases", "planets", "races"}) {
            const QString k = QString::fromLatin1(kind);
            const CliOutcome json = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), k, QStringLiteral("--raw")});
            const CliOutcome csv = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), k, QStringLiteral("--raw"),
                                        QStringLiteral("--format"), QStringLiteral("csv")});
            QCOMPARE(json.exitCode, 0);
            // The header runs to the first CR LF; no column name holds a comma, so splitting on
            // commas gives the columns.
            const QStringList columns = QString::fromUtf8(csv.out.left(csv.out.indexOf("\r\n"))).split(QLatin1Char(','));
            QCOMPARE(firstObjectKeys(json.out, 12), columns);
        }
        // Array fields are written element by element under their own names in the JSON too.
        QVERIFY(cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), QStringLiteral("ships")})
                    .out.contains("\"WordBlock75(2)\": "));
        // storms is asked twice; the expected keys hold it once, at the place it was first asked.
        const QStringList asked{QStringLiteral("storms"), QStringLiteral("planets"), QStringLiteral("ships")};
        const CliOutcome some = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), asked[0], QStringLiteral("--kind"),
                                     asked[1], QStringLiteral("--kind"), asked[2], QStringLiteral("--kind"), asked[0]});
        QCOMPARE(firstObjectKeys(some.out, 4), asked);
        // Without --kind, every kind is exported in the order recordKinds gives them.
        QStringList every;
        for (const RecordKind& kind : recordKinds())
            every << kind.name;
        QCOMPARE(firstObjectKeys(cli({QStringLiteral("export"), game.dir()}).out, 4), every);
    }

    // An export written to a file never takes the place of a game file: not
    // under a host file's name in any case, and not through a link to one.
    void exportNeverReplacesAGameFile()
    {
        GameFixture game;
        const QByteArray planets = game.bytes(HostFile::PData);
        // A link under an ordinary name that leads to PDATA.HST.
        const QString link = QDir(game.dir()).filePath(QStringLiteral("planets.json"));
        QVERIFY(QFile::link(QDir(game.dir()).filePath(QStringLiteral("PDATA.HST")), link));
        // Two outputs are tried: a lower-case host file name, which must still count as PDATA.HST,
        // and the link; each is refused with status 2 and PDATA.HST keeps its bytes.
        for (const QString& output : {QDir(game.dir()).filePath(QStringLiteral("pdata.hst")), link}) {
            const CliOutcome out = cli({QStringLiteral("export"), game.dir(), QStringLiteral("-o"), output});
            QCOMPARE(out.exitCode, 2);
            QVERIFY2(out.err.contains("leads to a host file"), out.err.constData());
            QCOMPARE(game.bytes(HostFile::PData), planets);
        }
        // The refusal leaves the link itself in place, not replaced by a file.
        QVERIFY(QFileInfo(link).isSymLink());

        // Nor through a link to a host file's name that is not there yet.
        const QString missing = game.path(HostFile::Asteroid);
        QVERIFY(QFile::remove(missing));
        const QString dangling = QDir(game.dir()).filePath(QStringLiteral("export.json"));
        // The link's target is the lower-case form of that missing name.
        QVERIFY(QFile::link(QFileInfo(missing).path() + QLatin1Char('/') + QFileInfo(missing).fileName().toLower(), dangling));
        const CliOutcome out = cli({QStringLiteral("export"), game.dir(), QStringLiteral("-o"), dangling});
        QCOMPARE(out.exitCode, 2);
        QVERIFY2(out.err.contains("leads to a host file"), out.err.constData());
        // No file under that host name was created through the link.
        QCOMPARE(hostFilePath(game.dir(), HostFile::Asteroid), QString());
    }

    void writesNeverBlind_data()
    {
        // how chooses the way the backup is lost: history off, or a disk that fills before the
        // backup is written.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("history off") << QStringLiteral("off") << QStringLiteral("history is off for this game");
        QTest::newRow("no room for the backup") << QStringLiteral("full") << QStringLiteral("no backup of the game could be made");
    }

    void writesNeverBlind()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        GameFixture game;
        QTemporaryDir elsewhere;
        const QString history = historyFolderFor(game.dir());
        // A link in the history folder's place, leading to a folder elsewhere, is the case the
        // "history is off for this game" row expects.
        if (how == QLatin1String("off")) {
            QVERIFY(makePrivatePath(QFileInfo(history).path()));
            QVERIFY(QFile::link(elsewhere.path(), history));
        }
        // The disk is full once the game file was opened twice (checked,
        // then opened to write): the backup is the first thing not written.
        const sys::FaultPlan full{3, ENOSPC, false, true};
        // Only the full-disk row gets a history folder of its own and a first snapshot.
        const bool fill = how != QLatin1String("off");
        if (fill)
            QVERIFY(makePrivatePath(history));
        // A problem that check --fix would mend.
        patch<ShipXYRecord>(game, first<ShipRecord>(game, ownedShip), [](ShipXYRecord& xy) { xy.X = static_cast<qint16>(xy.X + 1); });
        const auto before = game.snapshot();
        const QByteArray edits = "kind,number,field,value\nplanets,1,Mines,77\n";
        // The game's first snapshot is taken before the disk fills.
        if (fill)
            QCOMPARE(cli({QStringLiteral("snapshots"), game.dir()}).exitCode, 0);
        // Each command gets its own fault plan, and the plan is cleared before any assertion, so a
        // failing QCOMPARE cannot return with the fault still planned.
        sys::planFault(fill ? full : sys::FaultPlan{});
        const CliOutcome refused = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits);
        sys::planFault(fill ? full : sys::FaultPlan{});
        const CliOutcome fixRefused = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--fix")});
        sys::planFault({});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(reason.toUtf8()) && refused.err.toLower().contains("nothing was written"), refused.err.constData());
        QVERIFY2(refused.out.isEmpty(), refused.out.constData());
        QCOMPARE(fixRefused.exitCode, 2);
        QVERIFY2(fixRefused.err.contains(reason.toUtf8()), fixRefused.err.constData());
        // Neither refused command changed a byte of the game.
        QVERIFY(game.snapshot() == before);
        if (how != QLatin1String("off"))
            return;

        // Asked to, it writes and says what was not kept.
        const CliOutcome written = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"), QStringLiteral("--no-history")}, edits);
        QCOMPARE(written.exitCode, 0);
        QVERIFY2(written.err.contains("no journal entry and no backup were kept"), written.err.constData());
        PlanetRecord p;
        readRecord(game.dir(), 1, p);
        QCOMPARE(p.Mines, qint16(77));
        // Nothing was written through the link into the folder it leads to.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A game that keeps its planet positions only in XYPLAN.DAT: export,
    // diff and check read them from there; nothing ever writes it.
    void planetPositionsFromXyplanDatAlone()
    {
        // fromHst is the export taken while XYPLAN.HST is still present; withHst is a second game
        // that keeps it, for the diff.
        GameFixture game;
        const QStringList exportPositions{QStringLiteral("export"), game.dir(), QStringLiteral("--kind"),
                                          QStringLiteral("planet-positions")};
        const QByteArray fromHst = cli(exportPositions).out;
        GameFixture withHst;
        const QByteArray positions = game.bytes(HostFile::XYPlan);
        // After the rename the game holds its positions only under the other name.
        QVERIFY(QFile::rename(game.path(HostFile::XYPlan), game.dir() + QStringLiteral("XYPLAN.DAT")));

        const CliOutcome exported = cli(exportPositions);
        QCOMPARE(exported.exitCode, 0);
        // Read from XYPLAN.DAT, the positions export byte for byte as they did from XYPLAN.HST.
        QCOMPARE(exported.out, fromHst);
        const QJsonObject all = QJsonDocument::fromJson(cli({QStringLiteral("export"), game.dir()}).out).object();
        QCOMPARE(all.value(QStringLiteral("planet-positions")).toArray().size(), 500);
        // The same positions under the other name are no difference.
        const CliOutcome diff = cli({QStringLiteral("diff"), withHst.dir(), game.dir()});
        QVERIFY2(diff.exitCode == 0, diff.out.constData());
        QCOMPARE(diff.out, QByteArray());

        // The apply is refused because XYPLAN.DAT is never written; refusedApply also checks that
        // nothing else was written.
        const QString refused = refusedApply(game, QStringLiteral("-"), "kind,number,field,value\nplanet-positions,7,X,1\n");
        QVERIFY2(refused.contains(QStringLiteral("planet-positions 7 X: XYPLAN.DAT is read only")), qPrintable(refused));
        // Writing the export over xyplan.dat, in lower case, is refused like any other host file
        // name.
        const CliOutcome toDat = cli(exportPositions + QStringList{QStringLiteral("-o"), game.dir() + QStringLiteral("xyplan.dat")});
        QCOMPARE(toDat.exitCode, 2);
        QVERIFY2(toDat.err.contains("leads to a host file"), toDat.err.constData());
        QCOMPARE(game.bytes(HostFile::XYPlanDat), positions);

        // Without either file the kind is not there.
        QVERIFY(QFile::remove(game.path(HostFile::XYPlanDat)));
        // With neither file the kind cannot be exported: status 2 and a message naming both names.
        const CliOutcome none = cli(exportPositions);
        QCOMPARE(none.exitCode, 2);
        QVERIFY2(none.err.contains("holds no XYPLAN.HST or XYPLAN.DAT"), none.err.constData());
    }

    void recordCountsComeFromTheFilesLengths()
    {
        GameFixture game;
        // A game of 999 ship slots, and a marker file cut mid-record.
        game.setBytes(HostFile::Ship, game.bytes(HostFile::Ship) + QByteArray(107 * 499, '\0'));
        // 60 whole markers of 78 bytes and 5 stray bytes: the partial record is not counted.
        game.setBytes(HostFile::Ufo, game.bytes(HostFile::Ufo).left(78 * 60 + 5));
        const QJsonObject all = QJsonDocument::fromJson(cli({QStringLiteral("export"), game.dir()}).out).object();
        QCOMPARE(all.value(QStringLiteral("ships")).toArray().size(), 999);
        QCOMPARE(all.value(QStringLiteral("markers")).toArray().size(), 60);
        // Ship 999 is a record now, but marker 61 lies in the stray bytes, so the whole apply is
        // refused with status 2.
        const CliOutcome edit = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")},
                                    "kind,number,field,value\nships,999,Owner,3\nmarkers,61,X,1\n");
        QCOMPARE(edit.exitCode, 2);
        QVERIFY(edit.err.contains("markers 61 X: no such record; the game holds markers 1 to 60"));
    }

    void nothingIsWrittenWhenARecordChangedSinceItWasRead()
    {
        GameFixture game;
        const auto before = game.snapshot();
        // Planet records follow a 2-byte start, 85 bytes each: planet 1 is at 2, which is why its
        // old bytes are taken from mid(2, 85), and 2 + 500 × 85 gives the 42502 bytes
        // diffGivesTheLengthsOnDisk expects.
        const qint64 at = PlanetRecord::position(2);
        const QByteArray read = before.at(HostFile::PData).mid(at, 85);
        QByteArray stale = read;
        // This changed byte makes the second write's expected old bytes differ from the file.
        stale[0] = static_cast<char>(stale.at(0) + 1);  // not what the file holds
        QString error;
        // Each write carries the bytes it expects to find and the bytes to put there. The first
        // write's expectation matches, yet it must not happen either: one stale record refuses the
        // whole batch.
        const QList<RecordWrite> writes{
            {game.dir(), HostFile::PData, PlanetRecord::position(1), before.at(HostFile::PData).mid(2, 85), QByteArray(85, 'a')},
            {game.dir(), HostFile::PData, at, stale, QByteArray(85, 'b')}};
        QVERIFY(!writeRecords(game.dir(), writes, QStringLiteral("Test"), &error));
        QVERIFY2(error.contains(QStringLiteral("PDATA.HST changed at byte %1 since it was read").arg(at)), qPrintable(error));
        QVERIFY(game.snapshot() == before);
    }

    void csvQuoting_data()
    {
        // A field is quoted only when it holds a comma, a quote, a CR or an LF; quotes inside are
        // doubled, blanks kept, and an empty text stays unquoted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain, blanks kept") << "Vendara  " << "Vendara  ";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("quote doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
        QTest::newRow("empty") << "" << "";
    }
    void csvQuoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csvField(text), field);
    }

    void diffListsExactlyTheChanges()
    {
        GameFixture a, b;
        // Two fresh fixtures are identical, so the diff exits 0 before any change is made.
        QCOMPARE(cli({QStringLiteral("diff"), a.dir(), b.dir()}).exitCode, 0);
        patch<PlanetRecord>(b, 120, [](PlanetRecord& p) { p.Mines = 250; });
        QByteArray pdata = b.bytes(HostFile::PData);
        // Byte 84, the last of planet 3's 85, gets one bit flipped; the diff names it by its byte
        // range, not by a field.
        pdata[PlanetRecord::position(3) + 84] = static_cast<char>(pdata.at(PlanetRecord::position(3) + 84) ^ 1);
        b.setBytes(HostFile::PData, pdata);
        // A name with a comma, quotes and a backslash, to show how the text and JSON outputs
        // escape them.
        patch<ShipRecord>(b, 7, [](ShipRecord& s) { s.Name = QStringLiteral("Renamed, \"new\" \\"); });
        QFile::remove(b.path(HostFile::StormNm));
        // One more 78-byte marker record: 7800 bytes against 7878.
        b.setBytes(HostFile::Ufo, b.bytes(HostFile::Ufo) + QByteArray(78, 'x'));
        const qint16 mines = recordOf<PlanetRecord>(a, 120).Mines;
        const QString oldName = recordOf<ShipRecord>(a, 7).Name;

        const CliOutcome text = cli({QStringLiteral("diff"), a.dir(), b.dir()});
        QCOMPARE(text.exitCode, 1);
        // Planet names are 20 bytes each from byte 0, so planet 3's is at (3 - 1) × 20 = 40.
        const QString planet3 = QString::fromLatin1(a.bytes(HostFile::PlanetNm).mid(40, 20)).trimmed();
        // File-level lines come first, then the records in file order. The new name is 16
        // characters, so it is stored with 4 trailing blanks to fill its 20 bytes; the text output
        // escapes its quotes and backslash.
        QCOMPARE(QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("STORM.NM: only in %1").arg(a.dir()),
                              QStringLiteral("UFO.HST: 7800 bytes in %1, 7878 bytes in %2").arg(a.dir(), b.dir()),
                              QStringLiteral("Planet 3 (%1): bytes 84 to 84 changed").arg(planet3),
                              QStringLiteral("Planet 120 (Vendara): Mines: %1 -> 250").arg(mines),
                              QStringLiteral("Ship 7 (%1): Name: \"%2\" -> \"Renamed, \\\"new\\\" \\\\    \"")
                                  .arg(oldName.trimmed(), oldName)}));

        // JSON: each object's members in the order the help gives them.
        const QByteArray jsonText = cli({QStringLiteral("diff"), a.dir(), b.dir(), QStringLiteral("--format=json")}).out;
        // The diff's JSON must be line for line what Qt would write, apart from member order.
        QCOMPARE(sortedLines(jsonText), sortedLines(QJsonDocument::fromJson(jsonText).toJson(QJsonDocument::Indented)));
        // Members of each difference are written kind, number, field, old, new, and this exact
        // text pins that order.
        QVERIFY2(jsonText.contains(QStringLiteral("    {\n        \"kind\": \"planets\",\n        \"number\": 120,\n"
                                                  "        \"field\": \"Mines\",\n        \"old\": %1,\n        \"new\": 250\n    },\n")
                                       .arg(mines).toUtf8()), jsonText.constData());
        // No difference gives an empty array on two lines.
        QCOMPARE(cli({QStringLiteral("diff"), a.dir(), a.dir(), QStringLiteral("--format=json")}).out, QByteArray("[\n]\n"));
        const QJsonArray json = QJsonDocument::fromJson(jsonText).array();
        // The five JSON entries come in the same order as the text lines: planet 3's byte range
        // third, the ship's name fifth.
        QCOMPARE(json.size(), 5);
        QCOMPARE(json.at(2).toObject().value(QStringLiteral("field")).toString(), QStringLiteral("bytes 84 to 84"));
        // In JSON the new name is the plain text with its 4 padding blanks.
        QCOMPARE(json.at(4).toObject().value(QStringLiteral("new")).toString(), QStringLiteral("Renamed, \"new\" \\    "));
        QCOMPARE(json.at(3).toObject(), (QJsonObject{{QStringLiteral("kind"), QStringLiteral("planets")},
                                                     {QStringLiteral("number"), 120},
                                                     {QStringLiteral("field"), QStringLiteral("Mines")},
                                                     {QStringLiteral("old"), mines},
                                                     {QStringLiteral("new"), 250}}));
    }

    // Names a host ended with a NUL (planet 5 and an owned ship, garbage
    // after the NUL) and a zero-filled marker: CSV and the diff show each text
    // up to its NUL and hold no NUL byte; JSON and --raw keep every byte;
    // apply leaves a text given as shown alone, even in a read-only file, and
    // stores a name typed at its end blank-padded.
    void nulEndedTextsInExportDiffAndApply()
    {
        GameFixture a, b;
        // The first owned ship of both games gets the NUL-ended name; its 20 name bytes start at
        // 45.
        const qint64 ship = first<ShipRecord>(a, ownedShip);
        const qint64 shipName = ShipRecord::position(ship) + 45;
        // Six letters, a NUL, byte 2, 'q' and eleven NULs: 20 bytes, text and garbage after the
        // NUL.
        const QByteArray held("Tarsis\0\x02q\0\0\0\0\0\0\0\0\0\0\0", 20);
        // Both games get the same planted bytes, so the diff at the end sees only the later
        // changes.
        for (const GameFixture* g : {&a, &b}) {
            QByteArray names = g->bytes(HostFile::PlanetNm);
            names.replace(PlanetNameRecord::position(5), 20, held);
            g->setBytes(HostFile::PlanetNm, names);
            QByteArray ships = g->bytes(HostFile::Ship);
            ships.replace(shipName, 20, QByteArray("Garrett\0\x01z\0\0\0\0\0\0\0\0\0\0\0\0", 20));
            g->setBytes(HostFile::Ship, ships);
            QByteArray ufo = g->bytes(HostFile::Ufo);
            // Marker 1 becomes 78 zero bytes: every text in it is empty.
            ufo.replace(0, MarkerRecord::Size, QByteArray(MarkerRecord::Size, '\0'));
            g->setBytes(HostFile::Ufo, ufo);
        }
        const auto before = b.snapshot();
        const auto exported = [&](const QString& kind, const QString& format, bool raw) {
            QStringList args{QStringLiteral("export"), b.dir(), QStringLiteral("--kind"), kind,
                             QStringLiteral("--format"), format};
            if (raw)
                args << QStringLiteral("--raw");
            const CliOutcome out = cli(args);
            // A failed export gives a text that none of the checks below can find.
            return out.exitCode == 0 ? out.out : QByteArray("failed");
        };
        const QByteArray csv = exported(QStringLiteral("planet-names"), QStringLiteral("csv"), true);
        QVERIFY(!csv.contains('\0'));
        // In CSV the name stops at its NUL while the raw column keeps all 20 bytes as hex, and no
        // NUL byte reaches the output.
        QVERIFY(csv.contains("\r\n5,Tarsis," + held.toHex() + "\r\n"));
        const QByteArray markers = exported(QStringLiteral("markers"), QStringLiteral("csv"), false);
        QVERIFY(!markers.contains('\0'));
        QVERIFY(markers.contains("\r\n1,,,,"));
        const QByteArray json = exported(QStringLiteral("planet-names"), QStringLiteral("json"), false);
        QVERIFY(!json.contains('\0'));
        QVERIFY(json.contains("\"Name\": \"Tarsis\\u0000\\u0002q\\u0000"));
        // The JSON export applied back writes nothing.
        const CliOutcome unchanged = cli({QStringLiteral("apply"), b.dir(), QStringLiteral("-")}, json);
        QCOMPARE(unchanged.exitCode, 0);
        // Texts given as CSV shows them, cut at the NUL, count as unchanged: nothing is written,
        // not even to the read-only names file.
        const QByteArray asShown = QStringLiteral("kind,number,field,value\nplanet-names,5,Name,Tarsis\n"
                                                  "ships,%1,Name,Garrett\nmarkers,1,Info1,\n").arg(ship).toUtf8();
        const CliOutcome shown = cli({QStringLiteral("apply"), b.dir(), QStringLiteral("-")}, asShown);
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(shown.out, QByteArray());
        QVERIFY(b.snapshot() == before);

        // A name that differs from the shown one is written, blank-padded: "Garretts" takes 8
        // bytes and 12 blanks, and the bytes after the old NUL are gone.
        const QByteArray typed = QStringLiteral("kind,number,field,value\nships,%1,Name,Garretts\n").arg(ship).toUtf8();
        QCOMPARE(cli({QStringLiteral("apply"), b.dir(), QStringLiteral("-")}, typed).exitCode, 0);
        QCOMPARE(test::changedFiles(before, b.snapshot()), QStringList{QStringLiteral("SHIP.HST")});
        QCOMPARE(b.bytes(HostFile::Ship).mid(shipName, 20), QByteArray("Garretts            "));

        // Past the NUL alone: the two texts read alike, so the bytes say what changed.
        const qint64 name6 = PlanetNameRecord::position(6);
        // Planet name 6 differs only at byte 19, after a NUL at 18: 'x' in one game, 'y' in the
        // other.
        for (auto [g, last] : {std::pair{&a, 'x'}, std::pair{&b, 'y'}}) {
            QByteArray names = g->bytes(HostFile::PlanetNm);
            names[name6 + 18] = '\0';
            names[name6 + 19] = last;
            g->setBytes(HostFile::PlanetNm, names);
        }
        const auto hexOf = [](const GameFixture& g, qint64 at) {
            return QString::fromLatin1(g.bytes(HostFile::PlanetNm).mid(at, 20).toHex(' '));
        };
        // The two names of planet 6 read the same up to their NUL, so the diff shows both as hex
        // bytes instead.
        const CliOutcome diff = cli({QStringLiteral("diff"), a.dir(), b.dir()});
        QCOMPARE(diff.exitCode, 1);
        QVERIFY(!diff.out.contains('\0'));
        QCOMPARE(QString::fromUtf8(diff.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("Ship %1 (Garrett): Name: \"Garrett\" -> \"Garretts            \"").arg(ship),
                              QStringLiteral("Planet name 6: Name: %1 -> %2").arg(hexOf(a, name6), hexOf(b, name6))}));
    }

    void diffGivesTheLengthsOnDisk()
    {
        // Longer than any game uses: only part of each is read, yet the
        // lengths told are the files' own, and two long files of different
        // lengths differ even where the parts read are the same.
        GameFixture a, b;
        // The files are made longer than any game uses; the diff reads only part of each yet
        // reports their full lengths.
        QVERIFY(QFile::resize(b.path(HostFile::PData), 3'000'000));
        QVERIFY(QFile::resize(a.path(HostFile::Mines), 2'000'000));
        // MINES.HST is long in both games with different lengths: the parts read are the same, yet
        // the files still differ.
        QVERIFY(QFile::resize(b.path(HostFile::Mines), 2'500'000));
        const CliOutcome text = cli({QStringLiteral("diff"), a.dir(), b.dir()});
        QCOMPARE(text.exitCode, 1);
        QCOMPARE(QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("PDATA.HST: 42502 bytes in %1, 3000000 bytes in %2").arg(a.dir(), b.dir()),
                              QStringLiteral("MINES.HST: 2000000 bytes in %1, 2500000 bytes in %2").arg(a.dir(), b.dir())}));
        const QJsonArray json = QJsonDocument::fromJson(cli({QStringLiteral("diff"), a.dir(), b.dir(),
                                                             QStringLiteral("--format=json")}).out).array();
        // Entry 1 is MINES.HST, whose old and new are the two lengths.
        QCOMPARE(json.at(1).toObject().value(QStringLiteral("old")).toInteger(), 2'000'000);
        QCOMPARE(json.at(1).toObject().value(QStringLiteral("new")).toInteger(), 2'500'000);
    }

    void foldersThatCannotBeReadGiveTheSystemsReason_data()
    {
        // Each name is looked up under a fresh temporary folder set up with a file, a self-link
        // and a folder with no permissions; reason is the system's text for the failure.
        QTest::addColumn<QString>("name");     // under a fresh temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "none" << "No such file or directory";
        QTest::newRow("below a file") << "file/game" << "Not a directory";
        QTest::newRow("link loop") << "loop" << "Too many levels of symbolic links";
        // 300 characters are more than one name may hold on common file systems.
        QTest::newRow("name too long") << QString(300, QLatin1Char('g')) << "File name too long";
        QTest::newRow("no permission") << "locked" << "Permission denied";
    }
    void foldersThatCannotBeReadGiveTheSystemsReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Permissions do not hold the superuser back.
        if (name == QLatin1String("locked") && ::geteuid() == 0)
            QSKIP("run as root, where a folder without permissions can still be read");
        QTemporaryDir temp;
        QFile file(temp.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A link to itself: following it loops.
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("loop")), temp.filePath(QStringLiteral("loop"))));
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("locked"), QFileDevice::Permissions()));

        const QString dir = temp.filePath(name);
        // check and export give the same one line on standard error with status 2.
        for (const char* command : {"check", "export"}) {
            const CliOutcome out = cli({QString::fromLatin1(command), dir});
            QCOMPARE(out.exitCode, 2);
            QCOMPARE(QString::fromUtf8(out.err),
                     QStringLiteral("orvanel-cli %1: cannot read %2: %3\n").arg(QLatin1String(command), dir, reason));
        }
    }

    void applyWritesExactlyTheEditsAndCanBeUndone()
    {
        GameFixture game;
        const auto before = game.snapshot();
        // Edits with CR LF line ends and a quoted field with doubled quotes.
        const QByteArray edits = "kind,number,field,value\r\n"
                                 "planets,120,Mines,250\r\n"
                                 "ships,7,Name,\"Hello, \"\"world\"\"\"\r\n"
                                 "ship-positions,7,X,1234\r\n";
        // The dry run lists the three changes, one line each, and writes nothing.
        const CliOutcome dry = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"), QStringLiteral("--dry-run")}, edits);
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(QString::fromUtf8(dry.out).count(QLatin1Char('\n')), 3);
        QVERIFY(game.snapshot() == before);

        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits);
        QCOMPARE(applied.exitCode, 0);
        // The real apply prints the same lines the dry run did.
        QCOMPARE(applied.out, dry.out);
        const auto after = game.snapshot();
        QCOMPARE(test::changedFiles(before, after), (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("SHIP.HST"),
                                                                 QStringLiteral("SHIPXY.HST")}));
        // Mines is a word at offset 7 of a planet record and the name 20 bytes at 45 of a ship
        // record; the checks below keep every changed byte inside these.
        const qint64 mines = PlanetRecord::position(120) + 7, name = ShipRecord::position(7) + 45;
        QCOMPARE(test::differingBytes(before.at(HostFile::PData), after.at(HostFile::PData)).first(), mines);
        QVERIFY(test::differingBytes(before.at(HostFile::PData), after.at(HostFile::PData)).last() <= mines + 1);
        for (qint64 at : test::differingBytes(before.at(HostFile::Ship), after.at(HostFile::Ship)))
            QVERIFY(at >= name && at < name + 20);
        // "Hello, "world"" is 14 characters, padded with 6 blanks to 20.
        QCOMPARE(after.at(HostFile::Ship).mid(name, 20), QByteArray("Hello, \"world\"      "));
        QCOMPARE(test::differingBytes(before.at(HostFile::ShipXY), after.at(HostFile::ShipXY)).size() <= 2, true);

        // One entry of the game's history, which undoes the whole apply.
        GameHistory::start(game.dir());
        const JournalReading journal = GameHistory::current()->read();
        QCOMPARE(journal.entries.size(), 1);
        QCOMPARE(journal.entries.first().action, QStringLiteral("Edits applied from standard input"));
        QCOMPARE(journal.entries.first().changes.size(), 3);
        QString message;
        QVERIFY2(GameHistory::current()->undo(journal.entries.first(), &message), qPrintable(message));
        GameHistory::stop();
        QVERIFY(game.snapshot() == before);
    }

    void applyOfAnUnchangedExportWritesNothing()
    {
        GameFixture game;
        const auto before = game.snapshot();
        // --raw output applied back must be taken as unchanged, raw members included.
        const CliOutcome exported = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw")});
        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, exported.out);
        // Nothing to write is not a failure: status 0, the message on standard error only.
        QCOMPARE(applied.err, QByteArray("orvanel-cli apply: nothing to write: the game already holds every value given\n"));
        QCOMPARE(applied.exitCode, 0);
        QCOMPARE(applied.out, QByteArray());
        QVERIFY(game.snapshot() == before);
    }

    // Minefields 501 on, in EXTMINES.HST as some hosts keep them: exported,
    // taken back unchanged, edited at their own bytes, diffed and checked.
    void extraMinefieldsThroughTheCommandLine()
    {
        // Minefield 600 is given to an inactive race, so check reports it at the end.
        constexpr int race = SampleGameFacts::InactiveRace;
        GameFixture game;
        test::writeExtraMinefields(game, 100, race);
        const auto before = game.snapshot();

        const CliOutcome csv = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"),
                                    QStringLiteral("minefields"), QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.exitCode, 0);
        // Trimming drops the final line end; each row still ends in a CR, trimmed where compared.
        const QList<QByteArray> rows = csv.out.trimmed().split('\n');
        // The header and 600 rows: the extra minefields follow the first 500.
        QCOMPARE(rows.size(), 1 + 600);
        QCOMPARE(rows.at(501).trimmed(), QByteArray("501,501,16,0,0,0"));
        QCOMPARE(rows.last().trimmed(), QByteArray("600,1234,2345,8,400,0"));
        const CliOutcome exported = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw")});
        const QJsonArray mines = QJsonDocument::fromJson(exported.out).object().value(QStringLiteral("minefields")).toArray();
        QCOMPARE(mines.size(), 600);
        // The raw bytes of minefield 600 are those of EXTMINES.HST's hundredth record, at 12 × 99
        // = 1188.
        QCOMPARE(mines.last().toObject().value(QStringLiteral("raw")).toString(),
                 QString::fromLatin1(game.bytes(HostFile::ExtMines).mid(12 * 99, 12).toHex()));
        const CliOutcome unchanged = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, exported.out);
        QVERIFY2(unchanged.err.endsWith("nothing to write: the game already holds every value given\n"), unchanged.err.constData());
        QCOMPARE(unchanged.exitCode, 0);
        QVERIFY(game.snapshot() == before);

        // Minefield 600 is EXTMINES.HST's hundredth record: Units at byte 12 * 99 + 6.
        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")},
                                       "kind,number,field,value\nminefields,600,Units,5\n");
        QCOMPARE(applied.exitCode, 0);
        const auto after = game.snapshot();
        QCOMPARE(test::changedFiles(before, after), QStringList{QStringLiteral("EXTMINES.HST")});
        // 400 and 5 differ only in their low 16 bits, so of the long at 1194 only bytes 1194 and
        // 1195 change.
        QCOMPARE(test::differingBytes(before.at(HostFile::ExtMines), after.at(HostFile::ExtMines)),
                 (QList<qint64>{12 * 99 + 6, 12 * 99 + 7}));
        QCOMPARE(getLong(after.at(HostFile::ExtMines), 12 * 99 + 6), 5);
        // 601 is past the last record and is refused with the range the game holds.
        QVERIFY(refusedApply(game, QStringLiteral("-"), "kind,number,field,value\nminefields,601,Units,5\n")
                    .contains(QStringLiteral("the game holds minefields 1 to 600")));

        // A fresh game with the same extra file: the one difference is minefield 600's units,
        // listed by the history's field name Mines.
        GameFixture same;
        test::writeExtraMinefields(same, 100, race);
        const CliOutcome diff = cli({QStringLiteral("diff"), same.dir(), game.dir()});
        QCOMPARE(diff.exitCode, 1);
        QCOMPARE(QString::fromUtf8(diff.out), QStringLiteral("Minefield 600: Mines: 400 -> 5\n"));

        // The inactive race's minefield 600 is reported by check like any in MINES.HST.
        const CliOutcome check = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format=json")});
        QVERIFY(findingsOf(check).contains(Found{QStringLiteral("inactive-race-assets"), QStringLiteral("minefields"), 600}));
    }

    // A DOS game's text: byte 0x81 reads as "ü" in code page 437 and comes back
    // as the same byte; a character with no byte in the encoding is refused.
    void textThroughTheChosenEncoding()
    {
        GameFixture game;
        const qint64 n = first<ShipRecord>(game, ownedShip);
        // The name's first byte comes out as 0x81, which code page 437 reads as ü.
        patch<ShipRecord>(game, n, [](ShipRecord& s) { s.Name = QString(QChar(0x81)) + QStringLiteral("sterstern"); });
        const auto before = game.snapshot();
        const CliOutcome exported = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"),
                                         QStringLiteral("ships"), QStringLiteral("--encoding"), QStringLiteral("cp437")});
        QCOMPARE(exported.exitCode, 0);
        // Exported through cp437, byte 0x81 appears as ü.
        QVERIFY(QString::fromUtf8(exported.out).contains(QStringLiteral("\"Name\": \"\u00fcsterstern")));
        // Applied back through cp437, ü turns into byte 0x81 again, so nothing changes.
        const CliOutcome unchanged = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"),
                                          QStringLiteral("--encoding"), QStringLiteral("cp437")}, exported.out);
        QCOMPARE(unchanged.exitCode, 0);
        QVERIFY(game.snapshot() == before);

        // Σ has no byte in latin1, the encoding used without --encoding, so the first apply is
        // refused; code page 437 has it at 0xE4, where the second apply stores it.
        const QByteArray sigma = QStringLiteral("kind,number,field,value\nships,%1,Name,\u03a3igma\n").arg(n).toUtf8();
        const CliOutcome refused = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, sigma);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(game.snapshot() == before);
        const CliOutcome taken = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"),
                                      QStringLiteral("--encoding"), QStringLiteral("cp437")}, sigma);
        QCOMPARE(taken.exitCode, 0);
        QCOMPARE(game.bytes(HostFile::Ship).mid(ShipRecord::position(n) + 45, 5), QByteArray("\xe4igma"));
    }

    void applyRefusesEveryBadEditAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("edits");
        QTest::addColumn<QStringList>("refusals");
        // Each row carries a good edit beside the bad ones: the whole apply must be refused, the
        // good edit not written either.
        const QByteArray good = "planets,120,Mines,250\n";
        // 32768 is one past the largest word.
        QTest::newRow("number too big for a word")
            << QByteArray("kind,number,field,value\n" + good + "planets,1,Mines,32768\n")
            << QStringList{"planets 1 Mines: \"32768\" refused; it takes a whole number from -32768 to 32767"};
        // JSON edits refused on two counts: an owner past race 12 and a fraction for a word.
        QTest::newRow("owner outside the races, and a fraction")
            << QByteArray("{\"ships\":[{\"number\":7,\"Owner\":13,\"Warp\":2.5}],\"planets\":[{\"number\":120,\"Mines\":250}]}")
            << QStringList{"ships 7 Owner: 13 refused; it takes a whole number from 0 to 12",
                           "ships 7 Warp: 2.5 refused; it takes a whole number from -32768 to 32767"};
        // FCode takes 3 characters; the euro sign has no latin1 byte and is refused under the
        // text's length rule.
        QTest::newRow("text too long, and a character the encoding lacks")
            << QByteArray("kind,number,field,value\n" + good + "ships,7,FCode,abcd\nships,8,Name,\xe2\x82\xac\n")
            << QStringList{"ships 7 FCode: \"abcd\" refused; it takes a text of at most 3 characters",
                           "ships 8 Name: \"\u20ac\" refused; it takes a text of at most 20 characters"};
        // An unknown kind, numbers 501 and 0 outside the records, a misspelled field and Raw83,
        // which is not an editable field.
        QTest::newRow("unknown kind, number and field")
            << QByteArray("kind,number,field,value\n" + good + "moons,1,Mines,1\nplanets,501,Mines,1\nplanets,0,Mines,1\nplanets,1,Minez,1\nplanets,1,Raw83,1\n")
            << QStringList{"moons 1 Mines: no such kind", "planets 501 Mines: no such record; the game holds planets 1 to 500",
                           "planets 0 Mines: no such record", "planets 1 Minez: no such field of planets",
                           "planets 1 Raw83: no such field of planets"};
        QTest::newRow("a field twice for one record")
            << QByteArray("kind,number,field,value\n" + good + "planets,120,Mines,251\n")
            << QStringList{"planets 120 Mines: given more than once"};
        // Names in RACE.NM are never written.
        QTest::newRow("race names are never written")
            << QByteArray("kind,number,field,value\n" + good + "races,2,ShortName,Someone\n")
            << QStringList{"races 2 ShortName: RACE.NM is read only"};
        // A raw member that differs from the record is refused.
        QTest::newRow("raw bytes changed")
            << QByteArray("{\"planets\":[{\"number\":120,\"Mines\":250,\"raw\":\"00\"}]}")
            << QStringList{"planets 120 raw: a record's raw bytes cannot be set"};
    }
    void applyRefusesEveryBadEditAndWritesNothing()
    {
        QFETCH(QByteArray, edits);
        QFETCH(QStringList, refusals);
        GameFixture game;
        const auto before = game.snapshot();
        const CliOutcome out = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits);
        QCOMPARE(out.exitCode, 2);
        QCOMPARE(out.out, QByteArray());
        const QStringList lines = QString::fromUtf8(out.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per refusal and a last line that sums them up.
        QCOMPARE(lines.size(), refusals.size() + 1);
        for (qsizetype i = 0; i < refusals.size(); ++i)
            QVERIFY2(lines.at(i).contains(refusals.at(i)), qPrintable(lines.at(i)));
        QVERIFY(lines.last().endsWith(QStringLiteral("refused; nothing was written")));
        QVERIFY(game.snapshot() == before);
    }

    // Hostile edits: each is refused with a message naming where it goes
    // wrong, exit status 2, and nothing written or journaled.
    void hostileEditsAreRefusedWithTheirPlace_data()
    {
        // Each edit is refused before anything is written; the message names the line and often
        // the column of the fault.
        QTest::addColumn<QByteArray>("edits");
        QTest::addColumn<QString>("message");
        const QByteArray csv = "kind,number,field,value\n";
        // The text is 34 characters long, so it ends at column 35. Counting the same way, a
        // record's "Mines" starts at column 25 and its value at column 33, the columns the rows
        // below expect.
        QTest::newRow("JSON cut short") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":5}")
            << "standard input: line 1, column 35: the text ends where a comma or ] was expected; nothing was written";
        QTest::newRow("JSON missing a comma")
            << QByteArray("{\n  \"planets\": [\n    {\"number\": 3 \"Mines\": 5}\n  ]\n}\n")
            << "line 3, column 18: a comma or } was expected";
        QTest::newRow("JSON text after the end") << QByteArray("{}\n{}") << "line 2, column 1: text after the end of the edits";
        QTest::newRow("JSON not an object") << QByteArray("[1,2]") << "line 1, column 1: the edits must be one JSON object";
        // In "planets,3,Mines,"5"x" the x after the closing quote is the 20th character.
        QTest::newRow("CSV text after a quote") << QByteArray(csv + "planets,3,Mines,\"5\"x\n")
            << "line 2, column 20: text after a closing quote";
        // An unclosed quote is reported at the line where it opens.
        QTest::newRow("CSV quote never closed") << QByteArray(csv + "planets,3,Mines,5\nplanets,4,Mines,\"5\n")
            << "line 3: a quoted field is not closed";
        QTest::newRow("CSV row of three fields") << QByteArray(csv + "planets,3,Mines\n") << "line 2: 3 fields, not 4";
        QTest::newRow("neither shape") << QByteArray("hello\n") << "neither JSON nor CSV";
        QTest::newRow("empty") << QByteArray() << "the edits are empty";
        // In {"moons":[{"number":1,"Mines":5}]} column 23 is the start of "Mines", the edit the
        // kind was refused at.
        QTest::newRow("wrong kind, JSON") << QByteArray("{\"moons\":[{\"number\":1,\"Mines\":5}]}")
            << "line 1, column 23: moons 1 Mines: no such kind";
        QTest::newRow("wrong kind, CSV") << QByteArray(csv + "planets,3,Mines,5\nmoons,1,Mines,5\n")
            << "line 3: moons 1 Mines: no such kind";
        // The number is reported at its own place, column 33.
        QTest::newRow("beyond 64 bits") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":123456789012345678901234567890}]}")
            << "line 1, column 33: the number 123456789012345678901234567890 is beyond 64 bits";
        QTest::newRow("beyond a double") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":1e400}]}")
            << "line 1, column 33: the number 1e400 is out of range";
        QTest::newRow("below a double") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-1e-400}]}")
            << "the number -1e-400 is out of range";
        QTest::newRow("a record number beyond 64 bits") << QByteArray("{\"planets\":[{\"number\":99999999999999999999,\"Mines\":1}]}")
            << "line 1, column 23: the number 99999999999999999999 is beyond 64 bits";
        // -0 is refused in JSON with a hint, and in CSV as a value no field takes.
        QTest::newRow("-0, JSON") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-0}]}")
            << "line 1, column 33: -0 is no number a field holds; write 0";
        QTest::newRow("-0.0, JSON") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-0.0e3}]}")
            << "line 1, column 33: -0.0e3 is no number a field holds";
        QTest::newRow("-0, CSV") << QByteArray(csv + "planets,3,Mines,-0\n") << "line 2: planets 3 Mines: \"-0\" refused";
        QTest::newRow("a fraction for a word") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":1.5}]}")
            << "planets 3 Mines: 1.5 refused; it takes a whole number";
        QTest::newRow("beyond 64 bits, CSV") << QByteArray(csv + "planets,3,Mines,99999999999999999999\n")
            << "line 2: planets 3 Mines: \"99999999999999999999\" refused";
        // CSV takes no exponent form.
        QTest::newRow("a number in words, CSV") << QByteArray(csv + "planets,3,Mines,1e3\n") << "\"1e3\" refused";
        QTest::newRow("bytes that are not UTF-8") << QByteArray(csv + "ships,7,Name,ab\xff\n")
            << "line 2, column 16 (byte 40): bytes that are not UTF-8";
        // 0xC0 0xAF is an overlong two-byte form, refused as UTF-8 at its first byte, column and
        // byte 31.
        QTest::newRow("an overlong UTF-8 form") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\xc0\xaf\"}]}")
            << "line 1, column 31 (byte 31): bytes that are not UTF-8";
        QTest::newRow("a character the encoding lacks") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\\u20ac\"}]}")
            << "ships 7 Name: \"\u20ac\" refused; it takes a text of at most 20 characters";
        QTest::newRow("half a character") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\\ud800\"}]}")
            << "line 1, column 31: a \\u escape that is half of a character";
        // A raw tab inside a JSON string is a control character JSON does not allow.
        QTest::newRow("a control character in a text") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"a\tb\"}]}")
            << "a control character inside a text";
        // Repeated members are refused at the second with the place of the first; this holds for
        // "number" and for a kind too.
        QTest::newRow("a member twice in one record")
            << QByteArray("{\"planets\":[{\"number\":3,\n  \"Mines\":5,\n  \"Mines\":6}]}")
            << "line 3, column 3: \"Mines\" is given twice in \"planets\" element 1 (first at line 2, column 3)";
        QTest::newRow("a number twice in one record") << QByteArray("{\"planets\":[{\"number\":3,\"number\":4,\"Mines\":6}]}")
            << "\"number\" is given twice in \"planets\" element 1";
        QTest::newRow("a kind twice") << QByteArray("{\"planets\":[],\n\"planets\":[]}")
            << "line 2, column 1: \"planets\" is given twice in the edits (first at line 1, column 2)";
        // The same field of the same record in two elements is refused with both places.
        QTest::newRow("a field twice across records")
            << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":5},\n{\"number\":3,\"Mines\":5}]}")
            << "line 2, column 13: planets 3 Mines: given more than once (first at line 1, column 25)";
        QTest::newRow("a field twice across CSV lines") << QByteArray(csv + "planets,3,Mines,5\nplanets,4,Mines,5\nplanets,3,Mines,5\n")
            << "line 4: planets 3 Mines: given more than once (first at line 2)";
        // 5000 open brackets are stopped at a depth of 64.
        QTest::newRow("values nested without end") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":" + QByteArray(5000, '[') + "}]}")
            << "values nest deeper than 64";
    }
    void hostileEditsAreRefusedWithTheirPlace()
    {
        QFETCH(QByteArray, edits);
        QFETCH(QString, message);
        GameFixture game;
        const QString err = refusedApply(game, QStringLiteral("-"), edits);
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    // An edits file of any size costs at most the limit: a larger file is
    // refused by its size, unread; of a stream or a device no more than the
    // limit and one byte is read.
    void editsOfAnySizeAreRefusedUnread()
    {
        GameFixture game;
        QTemporaryDir tmp;
        const QString big = tmp.filePath(QStringLiteral("big.csv"));
        QFile file(big);
        // A sparse file of 100 × 1024 × 1024 = 104857600 bytes: refused from its size alone,
        // without reading it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(100 * 1024 * 1024));  // sparse
        file.close();
        QString err = refusedApply(game, big);
        QVERIFY2(err.contains(QStringLiteral("%1 holds 104857600 bytes; edits files of at most 16 MiB are read; nothing was written").arg(big)), qPrintable(err));

        // /dev/zero has no end to read; it is refused once more than 16 MiB has come.
        err = refusedApply(game, QStringLiteral("/dev/zero"));
        QVERIFY2(err.contains(QStringLiteral("/dev/zero holds more than 16 MiB")), qPrintable(err));
        err = refusedApply(game, tmp.path());
        QVERIFY2(err.contains(QStringLiteral("it is a directory")), qPrintable(err));

        qint64 asked = 0;
        const auto before = game.snapshot();
        // A stream that never ends: the reader records how much it was asked for and gives exactly
        // that.
        const CliOutcome out = runCli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, [&](qint64 most) {
            asked = most;
            return QByteArray(most, ' ');  // a stream that never ends
        });
        // One byte past the limit is asked for, enough to tell an input of exactly the limit from
        // a longer one.
        QCOMPARE(asked, MaxEditsBytes + 1);
        QCOMPARE(out.exitCode, 2);
        QVERIFY2(out.err.contains("standard input holds more than 16 MiB"), out.err.constData());
        QVERIFY(game.snapshot() == before);
        QVERIFY(QByteArray(cliHelp(QStringLiteral("apply"))).contains("at most 16 MiB"));
    }

    // However many edits are refused, a hundred are listed and the rest counted.
    void manyRefusalsAreCounted()
    {
        // 2000 copies of one edit: the first is taken and the other 1999 refused as given more
        // than once. A hundred are listed, the other 1899 counted in one line, then the summary:
        // MaxListedRefusals + 2 lines.
        GameFixture game;
        QByteArray edits = "kind,number,field,value\n";
        for (int i = 0; i < 2000; ++i)
            edits += "planets,3,Mines,5\n";
        const QStringList lines = refusedApply(game, QStringLiteral("-"), edits).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), MaxListedRefusals + 2);
        QVERIFY2(lines.at(MaxListedRefusals).endsWith(QStringLiteral("1899 more refused edits are not listed")), qPrintable(lines.at(MaxListedRefusals)));
        QVERIFY(lines.last().endsWith(QStringLiteral("1999 edits refused; nothing was written")));
    }

    void checkFindsEachPlantedProblem_data()
    {
        using Plant = std::function<void(const GameFixture&)>;
        // A planting function, then the finding it must cause in a cleaned game: its code, its
        // kind, whether it has a fix and its severity.
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fixable");
        QTest::addColumn<QString>("severity");

        QTest::newRow("ship-position-mismatch") << Plant([](const GameFixture& g) {
            // The ship's X in SHIP.HST and SHIPXY.HST now differ by one.
            patch<ShipXYRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipXYRecord& xy) { xy.X = static_cast<qint16>(xy.X + 1); });
        }) << "ship-position-mismatch" << "ships" << true << "warning";
        QTest::newRow("ship-fuel-over-tank") << Plant([](const GameFixture& g) {
            // One unit over the fuel tank of the hull record the ship names.
            const qint64 n = first<ShipRecord>(g, ownedShip);
            const qint16 tank = recordOf<HullRecord>(g, recordOf<ShipRecord>(g, n).Hull).FuelTank;
            patch<ShipRecord>(g, n, [tank](ShipRecord& s) { s.Neutronium = static_cast<qint16>(tank + 1); });
        }) << "ship-fuel-over-tank" << "ships" << true << "warning";
        QTest::newRow("ship-cargo-over-hold") << Plant([](const GameFixture& g) {
            // Supplies one over the hull's cargo hold; unlike the fuel, check offers no fix.
            const qint64 n = first<ShipRecord>(g, ownedShip);
            const qint16 hold = recordOf<HullRecord>(g, recordOf<ShipRecord>(g, n).Hull).CargoHold;
            patch<ShipRecord>(g, n, [hold](ShipRecord& s) { s.Supplies = static_cast<qint16>(hold + 1); });
        }) << "ship-cargo-over-hold" << "ships" << false << "warning";
        QTest::newRow("starbase-owner-mismatch") << Plant([](const GameFixture& g) {
            // The owner is switched between 1 and 2, away from its planet's owner.
            const qint64 n = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.Owner = static_cast<qint16>(b.Owner == 1 ? 2 : 1); });
        }) << "starbase-owner-mismatch" << "starbases" << true << "warning";
        QTest::newRow("starbase-on-unowned-planet") << Plant([](const GameFixture& g) {
            // Starbase n belongs to planet n, so the starbase of the first unowned planet is given
            // an owner.
            const qint64 n = first<PlanetRecord>(g, [](const PlanetRecord& p) { return p.Owner == 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.Owner = 1; });
        }) << "starbase-on-unowned-planet" << "starbases" << false << "warning";
        QTest::newRow("inactive-race-assets") << Plant([](const GameFixture& g) {
            // Race 8, whose RaceActive the sample game leaves at 0, is given a minefield.
            const qint64 n = first<MinefieldRecord>(g, [](const MinefieldRecord& m) { return m.Owner > 0; });
            patch<MinefieldRecord>(g, n, [](MinefieldRecord& m) { m.Owner = 8; });
        }) << "inactive-race-assets" << "minefields" << false << "warning";
        // Hull 151 lies past the hull table; the next row uses 150, an entry with an empty name.
        QTest::newRow("hull-out-of-table: past the table") << Plant([](const GameFixture& g) {
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Hull = 151; });
        }) << "hull-out-of-table" << "ships" << false << "error";
        QTest::newRow("hull-out-of-table: empty name") << Plant([](const GameFixture& g) {
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Hull = 150; });
        }) << "hull-out-of-table" << "ships" << false << "error";
        QTest::newRow("race-hull-gap") << Plant([](const GameFixture& g) {
            // Race 4's third hull slot is emptied; starbases of race 4 are cleared in that slot
            // too, so no hull-storage-in-empty-slot finding joins the gap.
            patch<RaceHullRecord>(g, 4, [](RaceHullRecord& r) { r.Slot[2] = 0; });
            for (qint64 n = 1; n <= 500; ++n)  // no hulls stored in the emptied slot
                if (recordOf<StarbaseRecord>(g, n).Owner == 4)
                    patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.HullStorage[2] = 0; });
        }) << "race-hull-gap" << "race-hulls" << false << "note";
        QTest::newRow("build-slot-empty") << Plant([](const GameFixture& g) {
            // The base builds from slot 20, which its race's hull list leaves empty; the order's
            // first word is set so the base is building.
            const qint64 n = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            const qint16 owner = recordOf<StarbaseRecord>(g, n).Owner;
            patch<RaceHullRecord>(g, owner, [](RaceHullRecord& r) { r.Slot[20] = 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) {
                b.BuildHull = 20;
                b.HullStorage[20] = 0;
            });
            putBytes<StarbaseRecord>(g, n, 144, buildOrder({3, 0, 0, 0, 0, 0}));
        }) << "build-slot-empty" << "starbases" << false << "error";
        QTest::newRow("marker-without-record") << Plant([](const GameFixture& g) {
            // Marker 30 keeps its place but gets type 101, a gate with no record.
            patch<MarkerRecord>(g, 30, [](MarkerRecord& m) { m.Type = 101; });  // an asteroid marker turned gate
        }) << "marker-without-record" << "markers" << false << "warning";
        QTest::newRow("value-out-of-table") << Plant([](const GameFixture& g) {
            // Species 10 lies outside the table of natives.
            patch<PlanetRecord>(g, 5, [](PlanetRecord& p) { p.Species = 10; });
        }) << "value-out-of-table" << "planets" << false << "error";
        QTest::newRow("value-out-of-table: a mission between the named and the extended") << Plant([](const GameFixture& g) {
            // Mission 17 lies between the named missions and the extended ones, where check
            // reports it.
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Mission = 17; });
        }) << "value-out-of-table" << "ships" << false << "error";
        QTest::newRow("ship-position-owner-mismatch: the owner changed, the position record not") << Plant([](const GameFixture& g) {
            // The ship changes owner and its position record keeps the old one.
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Owner = static_cast<qint16>(s.Owner == 1 ? 2 : 1); });
        }) << "ship-position-owner-mismatch" << "ships" << true << "warning";
        QTest::newRow("friendly-code-characters: a ship's") << Plant([](const GameFixture& g) {
            // 'a', '{' and a NUL at the friendly code's bytes: '{' is 123 and NUL 0, both outside
            // 32 to 122.
            putBytes<ShipRecord>(g, first<ShipRecord>(g, ownedShip), 4, QByteArray("a{\0", 3));
        }) << "friendly-code-characters" << "ships" << false << "error";
        QTest::newRow("friendly-code-characters: a planet's") << Plant([](const GameFixture& g) {
            const qint64 n = first<PlanetRecord>(g, [](const PlanetRecord& p) { return p.Owner > 0; });
            // Byte 31 opens the planet's code, one below the range.
            putBytes<PlanetRecord>(g, n, 4, QByteArray("\x1f" "12"));
        }) << "friendly-code-characters" << "planets" << false << "error";
            QTest::newRow("mission-target-gone: towing an empty slot") << Plant([](const GameFixture& g) {
            // plantedAt is set, so the finding's number must be the towing ship's.
            const qint64 empty = first<ShipRecord>(g, [](const ShipRecord& s) { return s.Owner == 0; });
            patch<ShipRecord>(g, plantedAt = first<ShipRecord>(g, ownedShip), [empty](ShipRecord& s) {
                s.Mission = 7;
                s.Word37 = static_cast<qint16>(empty);
            });
        }) << "mission-target-gone" << "ships" << true << "warning";
        QTest::newRow("mission-target-gone: intercepting itself") << Plant([](const GameFixture& g) {
            // The ship's intercept target is itself.
            const qint64 n = plantedAt = first<ShipRecord>(g, ownedShip);
            patch<ShipRecord>(g, n, [n](ShipRecord& s) {
                s.Mission = 8;
                s.WordBlock75[15] = static_cast<qint16>(n);
            });
        }) << "mission-target-gone" << "ships" << true << "warning";
        QTest::newRow("transfer-to-nothing: no cargo") << Plant([](const GameFixture& g) {
            const qint64 n = plantedAt = first<ShipRecord>(g, ownedShip);
            // The transfer's cargo words 8 to 13 are cleared and word 14 points at another owned
            // ship: a transfer of nothing, which check can clear.
            const qint64 other = first<ShipRecord>(g, [n](const ShipRecord& s) { return s.Owner > 0 && s.Id != n; });
            patch<ShipRecord>(g, n, [other](ShipRecord& s) {
                std::fill(s.WordBlock75.begin() + 8, s.WordBlock75.begin() + 14, qint16(0));
                s.WordBlock75[14] = static_cast<qint16>(other);
            });
        }) << "transfer-to-nothing" << "ships" << true << "warning";
        QTest::newRow("transfer-to-nothing: cargo to an empty slot") << Plant([](const GameFixture& g) {
            // 25 units of cargo bound for an empty slot; this one has no fix.
            const qint64 empty = first<ShipRecord>(g, [](const ShipRecord& s) { return s.Owner == 0; });
            patch<ShipRecord>(g, plantedAt = first<ShipRecord>(g, ownedShip), [empty](ShipRecord& s) {
                s.WordBlock75[10] = 25;
                s.WordBlock75[14] = static_cast<qint16>(empty);
            });
        }) << "transfer-to-nothing" << "ships" << false << "warning";
        QTest::newRow("build-order-tail") << Plant([](const GameFixture& g) {
            // A build order from hull slot 1 with later words set; fixOnlyTheCodesNamed shows the
            // fix's effect on such a tail.
            const qint64 n = plantedAt = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.BuildHull = 1; });
            putBytes<StarbaseRecord>(g, n, 144, buildOrder({3, 0, 0, 2, 4, 12}));
        }) << "build-order-tail" << "starbases" << true << "warning";
        QTest::newRow("build-order-incomplete: a beam type without beams") << Plant([](const GameFixture& g) {
            // The second word set and the third zero: the row's beam type without beams.
            const qint64 n = plantedAt = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.BuildHull = 1; });
            putBytes<StarbaseRecord>(g, n, 144, buildOrder({3, 5, 0, 0, 0, 0}));
        }) << "build-order-incomplete" << "starbases" << false << "warning";
        QTest::newRow("build-order-incomplete: an order without a hull") << Plant([](const GameFixture& g) {
            // An order with its first word set while BuildHull stays 0 from makeClean.
            const qint64 n = plantedAt = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            putBytes<StarbaseRecord>(g, n, 144, buildOrder({3, 0, 0, 0, 0, 0}));
        }) << "build-order-incomplete" << "starbases" << false << "warning";
        QTest::newRow("hull-storage-in-empty-slot") << Plant([](const GameFixture& g) {
            // Two hulls stored in a slot the race's hull list leaves empty; only a note.
            const qint64 n = plantedAt = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<RaceHullRecord>(g, recordOf<StarbaseRecord>(g, n).Owner, [](RaceHullRecord& r) { r.Slot[20] = 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.HullStorage[20] = 2; });
        }) << "hull-storage-in-empty-slot" << "starbases" << false << "note";
        QTest::newRow("starbase-value-range") << Plant([](const GameFixture& g) {
            // 61 fighters are past the range check allows.
            const qint64 n = plantedAt = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.Fighters = 61; });
        }) << "starbase-value-range" << "starbases" << false << "warning";
        QTest::newRow("planet-tax-range") << Plant([](const GameFixture& g) {
            // Colonist taxes of 150 get a fix, which fixOnlyTheCodesNamed shows clamping to 100.
            const qint64 n = plantedAt = first<PlanetRecord>(g, [](const PlanetRecord& p) { return p.Owner > 0; });
            patch<PlanetRecord>(g, n, [](PlanetRecord& p) { p.ColonistTaxes = 150; });
        }) << "planet-tax-range" << "planets" << true << "warning";
        QTest::newRow("planet-happiness-range") << Plant([](const GameFixture& g) {
            const qint64 n = plantedAt = first<PlanetRecord>(g, [](const PlanetRecord& p) { return p.Owner > 0; });
            patch<PlanetRecord>(g, n, [](PlanetRecord& p) { p.ColonistHappiness = -301; });
        }) << "planet-happiness-range" << "planets" << false << "warning";
        QTest::newRow("planet-duplicate-position") << Plant([](const GameFixture& g) {
            // Planet 7 is moved onto planet 3's position.
            const PlanetPositionRecord third = recordOf<PlanetPositionRecord>(g, 3);
            patch<PlanetPositionRecord>(g, plantedAt = 7, [third](PlanetPositionRecord& p) {
                p.X = third.X;
                p.Y = third.Y;
            });
        }) << "planet-duplicate-position" << "planets" << false << "warning";
        QTest::newRow("ship-at-origin") << Plant([](const GameFixture& g) {
            // Both records are put at 0, 0, so the positions still agree and only the origin note
            // remains.
            const qint64 n = plantedAt = first<ShipRecord>(g, ownedShip);
            patch<ShipRecord>(g, n, [](ShipRecord& s) { s.X = s.Y = 0; });
            patch<ShipXYRecord>(g, n, [](ShipXYRecord& xy) { xy.X = xy.Y = 0; });
        }) << "ship-at-origin" << "ships" << false << "note";
        // An XYPLAN.DAT beside XYPLAN.HST: planet 7 elsewhere. Its owner words
        // left at 0, as hosts leave them, are no disagreement.
        QTest::newRow("planet-positions-mismatch") << Plant([](const GameFixture& g) {
            // A copy of XYPLAN.HST with its owner words at 4 cleared and only planet 7's X changed
            // by one.
            QByteArray dat = g.bytes(HostFile::XYPlan);
            for (int i = 1; i <= 500; ++i)
                putWord(dat, static_cast<int>(PlanetPositionRecord::position(i)) + 4, 0);
            const int x7 = static_cast<int>(PlanetPositionRecord::position(7));
            putWord(dat, x7, static_cast<qint16>(getWord(dat, x7) + 1));
            g.setBytes(HostFile::XYPlanDat, dat);
        }) << "planet-positions-mismatch" << "planets" << false << "warning";
    }
    void checkFindsEachPlantedProblem()
    {
        using Plant = std::function<void(const GameFixture&)>;
        QFETCH(Plant, plant);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(bool, fixable);
        QFETCH(QString, severity);
        GameFixture game;
        // Every row starts from a game that checks clean, so the one finding must be the planted
        // one.
        makeClean(game);
        // plantedAt is set only by rows that know the record; 0 leaves the number unchecked.
        plantedAt = 0;
        const QStringList asJson{QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("json")};
        const CliOutcome clean = cli(asJson);
        QCOMPARE(clean.exitCode, 0);
        QCOMPARE(findingsOf(clean), QList<Found>());

        plant(game);
        const CliOutcome found = cli(asJson);
        QCOMPARE(found.exitCode, 1);
        const QList<Found> findings = findingsOf(found);
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings.first().code, code);
        QCOMPARE(findings.first().kind, kind);
        if (plantedAt > 0)
            QCOMPARE(findings.first().number, plantedAt);
        const QJsonObject finding = QJsonDocument::fromJson(found.out).array().first().toObject();
        // A fix member that is null means no fix; fixable rows must have one.
        QCOMPARE(finding.value(QStringLiteral("fix")).isNull(), !fixable);
        QCOMPARE(finding.value(QStringLiteral("severity")).toString(), severity);
        QVERIFY(!finding.value(QStringLiteral("meaning")).toString().isEmpty());
        // Each code must also be known to checkCodes and described in the help.
        QVERIFY(checkCodes().contains(code));
        QVERIFY(QByteArray(cliHelp(QStringLiteral("check"))).contains(code.toLatin1()));
        // A byte of the game is named by its number, never printed raw.
        QVERIFY(!cli({QStringLiteral("check"), game.dir()}).out.contains('\0'));

        // --fix repairs exactly the fixable ones; the rest stay, nothing else moves.
        const auto before = game.snapshot();
        const CliOutcome fixed = cli(asJson + QStringList{QStringLiteral("--fix")});
        QCOMPARE(fixed.exitCode, fixable ? 0 : 1);
        QCOMPARE(findingsOf(fixed), fixable ? QList<Found>() : findings);
        // A fix rewrites the one host file the problem is in, and nothing when there is no fix.
        QCOMPARE(test::changedFiles(before, game.snapshot()).size(), fixable ? 1 : 0);
        // A fresh check agrees with what --fix reported.
        QCOMPARE(cli(asJson).exitCode, fixable ? 0 : 1);
    }

    // --fail-on sets the least severity that fails a pre-run script: a game
    // with a note and a warning passes at error, fails at warning and note.
    void failOnTheSeverityAsked_data()
    {
        // failOn is empty for the row that leaves --fail-on out; withError adds an error finding
        // beside the note and the warning.
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<bool>("withError");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("error, none found") << "error" << false << 0;
        QTest::newRow("error, one found") << "error" << true << 1;
        QTest::newRow("warning") << "warning" << false << 1;
        QTest::newRow("note") << "note" << false << 1;
        QTest::newRow("unless told: note") << QString() << false << 1;
    }
    void failOnTheSeverityAsked()
    {
        QFETCH(QString, failOn);
        QFETCH(bool, withError);
        QFETCH(int, exitCode);
        GameFixture game;
        makeClean(game);
        const qint64 n = first<ShipRecord>(game, ownedShip);
        // The origin gives the note, 32000 neutronium the warning and hull 151, when asked, the
        // error.
        patch<ShipRecord>(game, n, [withError](ShipRecord& s) {
            s.X = s.Y = 0;  // a note
            s.Neutronium = 32000;  // a warning
            if (withError)
                s.Hull = 151;
        });
        // The position record is moved to the origin too, so no position mismatch joins the
        // findings.
        patch<ShipXYRecord>(game, n, [](ShipXYRecord& xy) { xy.X = xy.Y = 0; });
        QStringList arguments{QStringLiteral("check"), game.dir()};
        if (!failOn.isEmpty())
            arguments << QStringLiteral("--fail-on") << failOn;
        const CliOutcome out = cli(arguments);
        QCOMPARE(out.exitCode, exitCode);
        // Every finding is listed whatever fails the run, the most serious first.
        const QString text = QString::fromUtf8(out.out);
        // The output opens with the most serious heading: Errors when there is one, Warnings
        // otherwise.
        const QString last = withError ? QStringLiteral("Errors (1):\n") : QStringLiteral("Warnings (1):\n");
        QVERIFY2(text.startsWith(last), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Notes (1):\nShip %1").arg(n)), qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("Warnings")) < text.indexOf(QStringLiteral("Notes")));
    }

    // The HTML report is one page that needs nothing else: no script, style
    // sheet, image or link to another file; the game's text is escaped.
    void htmlReportIsOnePage()
    {
        GameFixture game;
        // An error (hull 151), a tax warning and a planet name with markup in it; the sample
        // game's planted marker is not cleaned, so its finding is in the page too.
        patch<ShipRecord>(game, first<ShipRecord>(game, ownedShip), [](ShipRecord& s) { s.Hull = 151; });
        const qint64 planet = first<PlanetRecord>(game, [](const PlanetRecord& p) { return p.Owner > 0; });
        patch<PlanetRecord>(game, planet, [](PlanetRecord& p) { p.ColonistTaxes = 101; });
        patch<PlanetNameRecord>(game, planet, [](PlanetNameRecord& p) { p.Name = QStringLiteral("<b>&x"); });
        QTemporaryDir out;
        const QString page = out.filePath(QStringLiteral("report.html"));
        const CliOutcome done = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("html"),
                                     QStringLiteral("-o"), page});
        // Findings give status 1; the page goes to the file alone, nothing to standard output, no
        // other file beside it.
        QCOMPARE(done.exitCode, 1);
        QCOMPARE(done.out, QByteArray());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.html")});
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.trimmed().endsWith(QStringLiteral("</html>")));
        // The page must load nothing from elsewhere: none of these forms may appear, in any case.
        for (const char* outside : {"src=", "href=", "<script", "<link", "@import", "url("})
            QVERIFY2(!html.contains(QLatin1String(outside), Qt::CaseInsensitive), outside);
        // The planet's name is escaped, never written as markup.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;&amp;x")));
        QVERIFY(!html.contains(QStringLiteral("<b>&x")));
        // The error comes before the warning.
        QVERIFY(html.indexOf(QStringLiteral("hull-out-of-table")) < html.indexOf(QStringLiteral("marker-without-record")));
        QVERIFY(html.contains(checkMeaning(QStringLiteral("marker-without-record")).toHtmlEscaped()));
        // Never a host file's name.
        QVERIFY(cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format=html"), QStringLiteral("-o"),
                     game.path(HostFile::Ship)}).exitCode == 2);
    }

    // --fix with codes writes only their fixes, in one entry of the history.
    void fixOnlyTheCodesNamed()
    {
        // A ship position mismatch, negative native taxes and colonist taxes of 101 on one planet,
        // and a build order whose last word is -1; only the planet's and the starbase's codes are
        // named for fixing.
        GameFixture game;
        makeClean(game);
        const qint64 ship = first<ShipRecord>(game, ownedShip);
        const qint64 planet = first<PlanetRecord>(game, [](const PlanetRecord& p) { return p.Owner > 0; });
        const qint64 base = first<StarbaseRecord>(game, [](const StarbaseRecord& b) { return b.Owner > 0; });
        patch<ShipXYRecord>(game, ship, [](ShipXYRecord& xy) { xy.X = static_cast<qint16>(xy.X + 1); });
        patch<PlanetRecord>(game, planet, [](PlanetRecord& p) { p.NativeTaxes = -5; p.ColonistTaxes = 101; p.Species = 2; });
        patch<StarbaseRecord>(game, base, [](StarbaseRecord& b) { b.BuildHull = 1; });
        putBytes<StarbaseRecord>(game, base, 144, buildOrder({3, 0, 0, 0, 0, -1}));
        const QByteArray baseBefore = game.bytes(HostFile::BData).mid(StarbaseRecord::position(base), StarbaseRecord::Size);
        const auto before = game.snapshot();
        const CliOutcome fixed = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("json"),
                                      QStringLiteral("--fix"), QStringLiteral("planet-tax-range,build-order-tail")});
        // Status 1 because the ship's mismatch, not named, is still there.
        QCOMPARE(fixed.exitCode, 1);
        QCOMPARE(findingsOf(fixed), (QList<Found>{Found{QStringLiteral("ship-position-mismatch"), QStringLiteral("ships"), ship}}));
        // Only the two files of the named fixes change, in one journal entry of two records.
        QCOMPARE(test::changedFiles(before, game.snapshot()), (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("BDATA.HST")}));
        QCOMPARE(journalChanges(game.dir()), QList<qsizetype>{2});
        const PlanetRecord p = recordOf<PlanetRecord>(game, planet);
        // Taxes are clamped into range: 101 to 100, -5 to 0.
        QCOMPARE(p.ColonistTaxes, qint16(100));
        QCOMPARE(p.NativeTaxes, qint16(0));
        // The base's record changes in the last word of its order alone.
        QByteArray expected = baseBefore;
        // The order's sixth word is at 144 + 10 = 154; the fix zeroes those two bytes and nothing
        // else of the record.
        expected.replace(154, 2, QByteArray(2, '\0'));
        QCOMPARE(game.bytes(HostFile::BData).mid(StarbaseRecord::position(base), StarbaseRecord::Size), expected);
        // --fix alone mends the rest; then there is nothing to fix, which is said.
        QCOMPARE(cli({QStringLiteral("check"), game.dir(), QStringLiteral("--fix")}).exitCode, 0);
        const auto clean = game.snapshot();
        const CliOutcome nothing = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--fix")});
        QCOMPARE(nothing.exitCode, 0);
        // With nothing left to fix the run says so, writes no file and adds no journal entry: the
        // journal stays {2, 1}.
        QCOMPARE(nothing.err, QByteArray("orvanel-cli check: nothing to fix: no finding has a safe fix; nothing was written\n"));
        QVERIFY(game.snapshot() == clean);
        QCOMPARE(journalChanges(game.dir()), (QList<qsizetype>{2, 1}));
    }

    // Races are named as the editor shows them, by number and RACE.NM's
    // short name; the number alone where the file has no name for it.
    void checkNamesRaces()
    {
        GameFixture game;
        makeClean(game);
        // Starbase n belongs to planet n, so the planet's owner is read from the same number.
        const qint64 base = first<StarbaseRecord>(game, [](const StarbaseRecord& b) { return b.Owner > 0; });
        const qint16 owner = recordOf<PlanetRecord>(game, base).Owner;
        // Any race other than the planet's owner makes the mismatch; 3 or 4 is chosen.
        const qint16 other = owner == 3 ? 4 : 3;
        patch<StarbaseRecord>(game, base, [other](StarbaseRecord& b) { b.Owner = other; });
        // RACE.NM's short names are 20 bytes each from 330, trimmed as the message shows them.
        const auto nameOf = [&](int race) {
            return QString::fromLatin1(game.bytes(HostFile::RaceNm).mid(330 + 20 * (race - 1), 20)).trimmed();
        };
        const QString expected = QStringLiteral("the starbase is owned by race %1 (%2), its planet by race %3 (%4)")
                                     .arg(other).arg(nameOf(other)).arg(owner).arg(nameOf(owner));
        QVERIFY2(QString::fromUtf8(cli({QStringLiteral("check"), game.dir()}).out).contains(expected), qPrintable(expected));
        // JSON members in the order the help gives them, the message as the text has it.
        const QByteArray json = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format=json")}).out;
        // Indent 8 picks the first finding's members: the array opens at 0 and each finding at 4.
        QCOMPARE(firstObjectKeys(json, 8), (QStringList{QStringLiteral("code"), QStringLiteral("kind"), QStringLiteral("number"),
                                                        QStringLiteral("severity"), QStringLiteral("meaning"),
                                                        QStringLiteral("message"), QStringLiteral("fix")}));
        QCOMPARE(sortedLines(json), sortedLines(QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented)));
        QVERIFY(QString::fromUtf8(json).contains(expected));
        QByteArray names = game.bytes(HostFile::RaceNm);
        // A blank short name leaves the race named by its number alone.
        names.replace(330 + 20 * (other - 1), 20, QByteArray(20, ' '));
        game.setBytes(HostFile::RaceNm, names);
        QVERIFY(QString::fromUtf8(cli({QStringLiteral("check"), game.dir()}).out)
                    .contains(QStringLiteral("owned by race %1, its planet by race %2 (").arg(other).arg(owner)));
    }

    // The way back from the command line: history lists the journal newest
    // first with each entry's number, undo takes an entry back with the
    // History window's own undo (refused while a record changed since), and
    // apply's last line names the entry it wrote.
    void historyAndUndo()
    {
        GameFixture game;
        const auto before = game.snapshot();
        const QStringList history{QStringLiteral("history"), game.dir()};
        const auto undo = [&](const QString& entry) { return cli({QStringLiteral("undo"), game.dir(), entry}); };
        const CliOutcome none = cli(history);
        QCOMPARE(none.exitCode, 0);
        QCOMPARE(none.out, QByteArray());
        QVERIFY(none.err.contains("nothing has been written to this game yet"));
        // An undo with nothing in the journal is refused.
        QCOMPARE(undo(QStringLiteral("1")).exitCode, 2);

        const QByteArray first = "kind,number,field,value\nplanets,120,Mines,250\nships,7,Name,Undone\n";
        const QByteArray second = "kind,number,field,value\nplanets,120,Mines,300\n";
        // Planet 120 and ship 7 are the two records the first edits touch.
        const QByteArray dryRun = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"), QStringLiteral("--dry-run")}, first).err;
        QCOMPARE(dryRun, QByteArray("orvanel-cli apply: 2 records would be written; nothing was written (--dry-run)\n"));
        const qint16 mines = recordOf<PlanetRecord>(game, 120).Mines;
        QCOMPARE(cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, first).err,
                 QStringLiteral("orvanel-cli apply: 2 records written as History entry 1 ('orvanel-cli undo %1 1' takes it back)\n")
                     .arg(game.dir()).toUtf8());
        const auto afterFirst = game.snapshot();
        QCOMPARE(cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, second).err,
                 QStringLiteral("orvanel-cli apply: 1 record written as History entry 2 ('orvanel-cli undo %1 2' takes it back)\n")
                     .arg(game.dir()).toUtf8());
        const auto afterSecond = game.snapshot();

        const CliOutcome listed = cli(history);
        QCOMPARE(listed.exitCode, 0);
        const QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Entry 2 takes three lines (its heading, the planet, the field) and entry 1 five (its
        // heading and two records with one field each): 8.
        QCOMPARE(lines.size(), 8);
        QVERIFY2(QRegularExpression(QStringLiteral("^2  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  Edits applied from standard input$"))
                     .match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
        QCOMPARE(lines.mid(1, 2), (QStringList{QStringLiteral("    Planet 120 (PDATA.HST)"), QStringLiteral("        Mines: 250 -> 300")}));
        QVERIFY(lines.at(3).startsWith(QStringLiteral("1  ")));
        QCOMPARE(lines.at(4), QStringLiteral("    Planet 120 (PDATA.HST)"));
        QCOMPARE(lines.at(5), QStringLiteral("        Mines: %1 -> 250").arg(mines));

        // Entry 1's planet has changed since: refused, nothing written.
        const CliOutcome refused = undo(QStringLiteral("1"));
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("Planet 120 (PDATA.HST) has changed since \"Edits applied from standard input\"; "
                                      "the undo was refused and nothing was written."), refused.err.constData());
        QVERIFY(game.snapshot() == afterSecond);
        // 9 is no entry, 0 is no entry number and "one" is no number; each is refused and names
        // the history.
        for (const QString& bad : {QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("one")}) {
            const CliOutcome out = undo(bad);
            QCOMPARE(out.exitCode, 2);
            QVERIFY2(out.err.contains("history"), out.err.constData());
        }
        QVERIFY(game.snapshot() == afterSecond);

        // Newest first, each undo an entry of its own.
        const CliOutcome undone = undo(QStringLiteral("2"));
        QCOMPARE(undone.exitCode, 0);
        QCOMPARE(undone.out, QByteArray("Planet 120: Mines: 300 -> 250\n"));
        QCOMPARE(undone.err, QByteArray("orvanel-cli undo: \"Edits applied from standard input\" undone. Written as History entry 3.\n"));
        QVERIFY(game.snapshot() == afterFirst);
        // Now planet 120 holds what entry 1 wrote, so its undo goes through.
        QCOMPARE(undo(QStringLiteral("1")).exitCode, 0);
        QVERIFY(game.snapshot() == before);
        // Entries 1 to 4: two records, one, the undo of entry 2 with one, the undo of entry 1 with
        // two.
        QCOMPARE(journalChanges(game.dir()), (QList<qsizetype>{2, 1, 1, 2}));
        QVERIFY(cli(history).out.startsWith("4  "));
    }

    // Hosts number extended missions from 20 to 999: apply takes any mission
    // from 0 to 999, and check names only 16 to 19, which no host uses.
    void extendedMissions_data()
    {
        // mission is the value applied; taken says whether apply stores it, named whether check
        // accepts it without a finding.
        QTest::addColumn<int>("mission");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("named");
        QTest::newRow("the last named one") << 15 << true << true;
        QTest::newRow("an extended one") << 25 << true << true;
        QTest::newRow("the last extended one") << 999 << true << true;
        // 17 is stored, yet check reports it as out of the table.
        QTest::newRow("between them") << 17 << true << false;
        QTest::newRow("beyond them") << 1000 << false << false;
        QTest::newRow("below them") << -1 << false << false;
    }
    void extendedMissions()
    {
        QFETCH(int, mission);
        QFETCH(bool, taken);
        QFETCH(bool, named);
        GameFixture game;
        makeClean(game);
        const qint64 n = first<ShipRecord>(game, ownedShip);
        const QByteArray edits = QStringLiteral("kind,number,field,value\nships,%1,Mission,%2\n").arg(n).arg(mission).toUtf8();
        // A refused mission writes nothing, so the test stops here.
        if (!taken) {
            const QString err = refusedApply(game, QStringLiteral("-"), edits);
            QVERIFY2(err.contains(QStringLiteral("it takes a whole number from 0 to 999")), qPrintable(err));
            return;
        }
        QCOMPARE(cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits).exitCode, 0);
        QCOMPARE(int(recordOf<ShipRecord>(game, n).Mission), mission);
        const CliOutcome checked = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("json")});
        const QList<Found> expected{Found{QStringLiteral("value-out-of-table"), QStringLiteral("ships"), n}};
        // An accepted but unnamed mission gives exactly one finding, on this ship.
        QCOMPARE(findingsOf(checked), named ? QList<Found>() : expected);
    }

    // A ship that apply moves takes its SHIPXY.HST record along in the same
    // write, as the editor's Update does; a position the edits set themselves
    // keeps their value, and a game without SHIPXY.HST does not get one.
    void applyMovesTheShipsPositionRecordAlong_data()
    {
        // The rows differ in what the edits say of the position record, beside the ship's new X of
        // 1000.
        QTest::addColumn<QString>("alongside");  // further edits; %1 the ship, %2 its position record's X
        QTest::addColumn<bool>("positions");     // whether the game has SHIPXY.HST
        QTest::addColumn<int>("expectedX");      // of the position record
        // The ship alone: the position record follows it to 1000.
        QTest::newRow("the ship alone") << QString() << true << 1000;
        // The position record given with its current X counts as unchanged, so it still follows
        // the ship.
        QTest::newRow("with its position record as exported") << QStringLiteral("ship-positions,%1,X,%2\n") << true << 1000;
        // A position the edits set themselves wins over the ship's.
        QTest::newRow("with its position record set too") << QStringLiteral("ship-positions,%1,X,1234\n") << true << 1234;
        QTest::newRow("a game without SHIPXY.HST") << QString() << false << 0;
    }
    void applyMovesTheShipsPositionRecordAlong()
    {
        QFETCH(QString, alongside);
        QFETCH(bool, positions);
        QFETCH(int, expectedX);
        GameFixture game;
        makeClean(game);
        if (!positions)
            QVERIFY(QFile::remove(game.path(HostFile::ShipXY)));
        const qint64 n = first<ShipRecord>(game, ownedShip);
        const ShipRecord ship = recordOf<ShipRecord>(game, n);
        const QByteArray xyBefore = game.bytes(HostFile::ShipXY).mid(ShipXYRecord::position(n), ShipXYRecord::Size);
        const auto before = game.snapshot();
        QString edits = QStringLiteral("kind,number,field,value\nships,%1,X,1000\n").arg(n);
        if (!alongside.isEmpty()) {
            const QString extra = alongside.arg(n);
            // %2, where a row holds it, is filled with the position record's X as it stands, as an
            // export would give it.
            edits += extra.contains(QLatin1String("%2")) ? extra.arg(recordOf<ShipXYRecord>(game, n).X) : extra;
        }
        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits.toUtf8());
        QCOMPARE(applied.exitCode, 0);
        // One entry: two records with SHIPXY.HST, only the ship without it.
        QCOMPARE(journalChanges(game.dir()), QList<qsizetype>{positions ? 2 : 1});
        if (!positions) {
            QCOMPARE(test::changedFiles(before, game.snapshot()), QStringList{QStringLiteral("SHIP.HST")});
            QVERIFY(!QFileInfo::exists(game.dir() + QStringLiteral("SHIPXY.HST")));
            return;
        }
        QCOMPARE(test::changedFiles(before, game.snapshot()), (QStringList{QStringLiteral("SHIP.HST"), QStringLiteral("SHIPXY.HST")}));
        const ShipXYRecord xy = recordOf<ShipXYRecord>(game, n);
        QCOMPARE(int(xy.X), expectedX);
        QCOMPARE(xy.Y, ship.Y);
        // The owner word and the bytes past it are written back as read.
        QCOMPARE(game.bytes(HostFile::ShipXY).mid(ShipXYRecord::position(n) + 4, 4), xyBefore.mid(4));
        QVERIFY2(applied.out.contains(QStringLiteral("Ship position %1: X: ").arg(n).toUtf8()), applied.out.constData());
        const QList<Found> left = findingsOf(cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("json")}));
        const QList<Found> mismatch{Found{QStringLiteral("ship-position-mismatch"), QStringLiteral("ships"), n}};
        // Only the explicit 1234 leaves the two positions apart, and check reports it.
        QCOMPARE(left, expectedX == 1000 ? QList<Found>() : mismatch);
    }

    // A friendly code hosts would not take is stored as given and found by check.
    void oddFriendlyCodesAreTakenAndFound()
    {
        GameFixture game;
        makeClean(game);
        const qint64 n = first<ShipRecord>(game, ownedShip);
        // '{' and '~' are taken by apply even though hosts would not take them.
        const QByteArray edits = QStringLiteral("kind,number,field,value\nships,%1,FCode,a{~\n").arg(n).toUtf8();
        QCOMPARE(cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits).exitCode, 0);
        QCOMPARE(game.bytes(HostFile::Ship).mid(ShipRecord::position(n) + 4, 3), QByteArray("a{~"));
        const CliOutcome checked = cli({QStringLiteral("check"), game.dir()});
        QCOMPARE(checked.exitCode, 1);
        // '{' is byte 123 and '~' 126, characters 2 and 3, both past 122.
        QVERIFY2(checked.out.contains("friendly-code-characters: the friendly code holds byte 123 (character 2), "
                                      "byte 126 (character 3), outside the characters 32 to 122 hosts take"),
                 checked.out.constData());
    }

    // A slot owned by nobody (0 or below) is empty, whatever else its record
    // and its position record hold: no finding, and --fix writes nothing there.
    void emptySlotsAreNoShips()
    {
        GameFixture game;
        makeClean(game);
        // Two empty slots: one owned by 0, one owned ship given -1 below.
        const qint64 unowned = first<ShipRecord>(game, [](const ShipRecord& s) { return s.Owner == 0; });
        const qint64 negative = first<ShipRecord>(game, ownedShip);
        for (const qint64 n : {unowned, negative}) {
            // Each slot gets values check would report in an owned ship: mission 17, a large hull
            // and engine, fuel of 32000, a moved X.
            patch<ShipRecord>(game, n, [empty = qint16(n == unowned ? 0 : -1)](ShipRecord& s) {
                s.Owner = empty;
                s.Mission = 17;
                s.Engine = 99;
                s.Hull = 300;
                s.Neutronium = 32000;
                s.X = 1500;
            });
            // Friendly code bytes 0, 0x7F and 0xFF, all outside the range hosts take.
            putBytes<ShipRecord>(game, n, 4, QByteArray("\0\x7f\xff", 3));
            // The position record disagrees with the ship in X and owner too.
            patch<ShipXYRecord>(game, n, [](ShipXYRecord& xy) {
                xy.X = 2500;
                xy.Owner = 4;
            });
        }
        const auto before = game.snapshot();
        const CliOutcome fixed = cli({QStringLiteral("check"), game.dir(), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--fix")});
        QCOMPARE(fixed.exitCode, 0);
        QCOMPARE(findingsOf(fixed), QList<Found>());
        // Neither slot gives a finding and --fix leaves every byte.
        QVERIFY(game.snapshot() == before);
    }

    // The sample game, of either size, holds only the problems it plants.
    void sampleGameFindingsAreThePlantedOnes_data()
    {
        // Row large builds the sample game with 999 ship slots instead of 500.
        QTest::addColumn<bool>("large");
        QTest::newRow("500 ships") << false;
        QTest::newRow("999 ships") << true;
    }
    void sampleGameFindingsAreThePlantedOnes()
    {
        QFETCH(bool, large);
        GameFixture game(1, large);
        const CliOutcome out = cli({QStringLiteral("check"), game.dir()});
        QCOMPARE(out.exitCode, 1);
        QSet<QString> codes;
        // A finding's line is "Name: code: message", so the code is the second part between ": ";
        // a heading such as "Warnings (1):" ends in a colon and is passed over.
        for (const QString& line : QString::fromUtf8(out.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.endsWith(QLatin1Char(':')))  // a severity's heading
                codes.insert(line.section(QStringLiteral(": "), 1, 1));
        QCOMPARE(codes, (QSet<QString>{QStringLiteral("marker-without-record"), QStringLiteral("build-slot-empty")}));
        QVERIFY(out.out.contains("Marker 9: marker-without-record: a jump gate marker with no record in JUMPGATE.HST\n"));
    }

    // Several folders in one run: each one's findings under its path, a
    // folder in trouble said and passed over, the worst exit status.
    void checkTakesManyFolders()
    {
        // clean is cleaned, planted keeps the sample game's planted problems.
        GameFixture clean, planted;
        makeClean(clean);
        const QString missing = clean.dir() + QStringLiteral("/no-such-game");
        const CliOutcome both = cli({QStringLiteral("check"), clean.dir(), planted.dir()});
        QCOMPARE(both.exitCode, 1);
        const CliOutcome alone = cli({QStringLiteral("check"), planted.dir()});
        // Output for several folders is each folder's path and a colon, then what a check of that
        // folder alone prints, with an empty line between.
        QCOMPARE(both.out, clean.dir().toUtf8() + ":\n" + cli({QStringLiteral("check"), clean.dir()}).out + '\n'
                     + planted.dir().toUtf8() + ":\n" + alone.out);

        // A folder that cannot be read is reported on standard error and left out of the JSON, and
        // the run's status is the worst: 2.
        const CliOutcome withMissing = cli({QStringLiteral("check"), missing, clean.dir(), QStringLiteral("--format=json")});
        QCOMPARE(withMissing.exitCode, 2);
        QVERIFY2(withMissing.err.contains("cannot read " + missing.toUtf8()), withMissing.err.constData());
        const QJsonArray folders = QJsonDocument::fromJson(withMissing.out).array();
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders[0][QStringLiteral("folder")].toString(), clean.dir());
        QCOMPARE(folders[0][QStringLiteral("findings")].toArray(), QJsonArray());
        // One HTML page for two folders is refused with status 2.
        QCOMPARE(cli({QStringLiteral("check"), clean.dir(), clean.dir(), QStringLiteral("--format=html"), QStringLiteral("-o"),
                      clean.dir() + QStringLiteral("/report.html")}).exitCode, 2);
    }

    void exitStatusesAndMessages_data()
    {
        // GAME in the arguments stands for the fixture's folder, replaced before the run; message
        // is part of standard error, or empty when nothing may be written there.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString dir = QStringLiteral("GAME");
        QTest::newRow("nothing") << QStringList{} << 2 << "Usage: orvanel-cli COMMAND";
        QTest::newRow("unknown command") << QStringList{"frobnicate", dir} << 2 << "orvanel-cli: unknown command 'frobnicate'";
        QTest::newRow("unknown option") << QStringList{"check", dir, "--fast"} << 2 << "orvanel-cli check: unknown argument '--fast'";
        QTest::newRow("option without value") << QStringList{"export", dir, "--kind"} << 2 << "--kind needs a value";
        QTest::newRow("missing operand") << QStringList{"diff", dir} << 2 << "takes two operands";
        QTest::newRow("check without a folder") << QStringList{"check"} << 2 << "takes one or more directories, not none";
        QTest::newRow("no directory") << QStringList{"check", "/nonexistent/game"} << 2 << "cannot read /nonexistent/game: No such file or directory";
        // After the replacement this names a host file inside the game, not a folder.
        QTest::newRow("a file, not a directory") << QStringList{"check", "GAME/PDATA.HST"} << 2 << "PDATA.HST is not a directory";
        QTest::newRow("bad format") << QStringList{"check", dir, "--format", "xml"} << 2 << "--format takes text|json|html, not 'xml'";
        QTest::newRow("html without a file") << QStringList{"check", dir, "--format", "html"} << 2 << "give it -o FILE";
        QTest::newRow("bad severity") << QStringList{"check", dir, "--fail-on", "fatal"} << 2 << "--fail-on takes error|warning|note, not 'fatal'";
        QTest::newRow("no such code to fix") << QStringList{"check", dir, "--fix=ship-at-origin,no-such-code"} << 2 << "--fix takes check codes, not 'no-such-code'";
        QTest::newRow("csv of two kinds") << QStringList{"export", dir, "--format=csv", "--kind", "ships", "--kind", "planets"} << 2 << "give exactly one --kind";
        QTest::newRow("unknown kind") << QStringList{"export", dir, "--kind", "moons"} << 2 << "no kind 'moons'; the kinds are planets,";
        // Both accepted encodings export with status 0 and nothing on standard error.
        QTest::newRow("cp437") << QStringList{"export", dir, "--kind", "storms", "--encoding", "cp437"} << 0 << "";
        QTest::newRow("unknown encoding") << QStringList{"export", dir, "--encoding=utf8"} << 2 << "--encoding takes latin1 or cp437, not 'utf8'";
        QTest::newRow("latin1") << QStringList{"export", dir, "--kind", "storms", "--encoding", "latin1"} << 0 << "";
        QTest::newRow("edits not there") << QStringList{"apply", dir, "/nonexistent/edits.json"} << 2 << "cannot read /nonexistent/edits.json";
        QTest::newRow("same game") << QStringList{"diff", dir, dir} << 0 << "";
    }
    void exitStatusesAndMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        GameFixture game;
        arguments.replaceInStrings(QStringLiteral("GAME"), game.dir());
        const CliOutcome out = cli(arguments);
        QCOMPARE(out.exitCode, exitCode);
        if (message.isEmpty())
            QCOMPARE(out.err, QByteArray());
        else
            QVERIFY2(QString::fromUtf8(out.err).contains(message), out.err.constData());
        // A command that fails with status 2 writes nothing to standard output.
        if (exitCode == 2)
            QCOMPARE(out.out, QByteArray());
    }

    // The turn timeline as a host script sees it: the first-seen and
    // host-run snapshots with their turns, none for an apply, the apply's
    // edits in the report, a diff between snapshots, a dry run writing
    // nothing and a restore giving back every byte.
    void turnTimelineThroughTheCommandLine()
    {
        GameFixture game;
        const QString dir = game.dir();
        // snapshots --format json writes one JSON object per line, gathered here in order.
        auto json = [&] {
            QList<QJsonObject> list;
            const CliOutcome out = cli({QStringLiteral("snapshots"), dir, QStringLiteral("--format"), QStringLiteral("json")});
            for (const QByteArray& line : out.out.split('\n'))
                if (!line.isEmpty())
                    list << QJsonDocument::fromJson(line).object();
            return list;
        };
        QList<QJsonObject> list = json();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].value(QStringLiteral("reason")).toString(), QStringLiteral("first-seen"));
        QVERIFY(list[0].value(QStringLiteral("turn")).isNull());
        // QJsonObject lists its keys sorted.
        QCOMPARE(list[0].keys(), (QStringList{"changed_files", "label", "number", "reason", "time", "turn"}));
        const auto turn1 = game.snapshot();

        // A host run behind the program's back: one snapshot, with its turn.
        QByteArray next = "05-01-202612:00:00";
        next += '\x2a';
        next += '\0';
        game.addFile(QStringLiteral("NEXTTURN.HST"), next);
        // A change made behind the program's back, as a host run would.
        patch<PlanetRecord>(game, 2, [](PlanetRecord& p) { p.Factories = 99; });
        // The next commands run over the changed game; after them there is one new snapshot, not
        // one for each command.
        QCOMPARE(cli({QStringLiteral("export"), dir, QStringLiteral("--kind"), QStringLiteral("storms")}).exitCode, 0);
        QCOMPARE(cli({QStringLiteral("check"), dir}).err, QByteArray());
        list = json();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].value(QStringLiteral("reason")).toString(), QStringLiteral("host-run"));
        QCOMPARE(list[1].value(QStringLiteral("turn")).toInt(), 42);
        // PDATA.HST is the only host file listed as changed by the host run.
        QCOMPARE(list[1].value(QStringLiteral("changed_files")).toArray(), QJsonArray{QStringLiteral("PDATA.HST")});
        const auto turn42 = game.snapshot();

        // The host's own edit: no snapshot, and in the report.
        const CliOutcome applied = cli({QStringLiteral("apply"), dir, QStringLiteral("-")}, "kind,number,field,value\nplanets,5,Mines,11\n");
        QCOMPARE(applied.exitCode, 0);
        QCOMPARE(json().size(), 2);
        const CliOutcome report = cli({QStringLiteral("report"), dir});
        QCOMPARE(report.exitCode, 0);
        QVERIFY2(report.out.contains("since snapshot 2") && report.out.contains("Mines: ") && report.out.contains("-> 11"), report.out.constData());
        QVERIFY(cli({QStringLiteral("report"), dir, QStringLiteral("--format"), QStringLiteral("html")}).out.startsWith("<!DOCTYPE html>"));

        const CliOutcome diff = cli({QStringLiteral("diff"), dir, QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("2")});
        QCOMPARE(diff.exitCode, 1);
        // Snapshots 1 to 2 differ by planet 2's factories, from a fresh fixture's value to 99.
        QVERIFY2(diff.out.endsWith("Factories: " + QByteArray::number(recordOf<PlanetRecord>(GameFixture(), 2).Factories) + " -> 99\n"), diff.out.constData());
        // The game has differed from snapshot 2 since the apply, so this diff exits 1.
        QCOMPARE(cli({QStringLiteral("diff"), dir, QStringLiteral("--from=2")}).exitCode, 1);

        const auto now = game.snapshot();
        // The dry run lists two lines and neither writes nor makes a snapshot.
        const CliOutcome dry = cli({QStringLiteral("restore"), dir, QStringLiteral("1"), QStringLiteral("--dry-run")});
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(dry.out.count('\n'), 2);
        QVERIFY(game.snapshot() == now);
        QCOMPARE(json().size(), 2);
        // Restoring snapshot 1 gives back turn 1's bytes and first keeps the game as snapshot 3,
        // with reason before-restore.
        const CliOutcome restored = cli({QStringLiteral("restore"), dir, QStringLiteral("1")});
        QCOMPARE(restored.exitCode, 0);
        QVERIFY(game.snapshot() == turn1);
        list = json();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[2].value(QStringLiteral("reason")).toString(), QStringLiteral("before-restore"));
        // Restoring snapshot 2 gives back the host run's bytes, without the later apply.
        QCOMPARE(cli({QStringLiteral("restore"), dir, QStringLiteral("2")}).exitCode, 0);
        QVERIFY(game.snapshot() == turn42);

        const CliOutcome byHand = cli({QStringLiteral("snapshot"), dir, QStringLiteral("--label"), QStringLiteral("turn 42 again")});
        // Snapshot 4 kept the game before the second restore, turn 1's files.
        QCOMPARE(byHand.exitCode, 0);
        // The snapshot by hand is number 5, after snapshot 4 that the second restore made.
        QCOMPARE(byHand.out, QByteArray("5\n"));
        QCOMPARE(json().last().value(QStringLiteral("label")).toString(), QStringLiteral("turn 42 again"));
        const CliOutcome again = cli({QStringLiteral("snapshot"), dir});
        // With nothing changed since, no new snapshot is made: the number given is still 5.
        QCOMPARE(again.out, QByteArray("5\n"));
        QVERIFY2(again.err.contains("nothing changed since snapshot 5"), again.err.constData());

        const QJsonArray totals = QJsonDocument::fromJson(cli({QStringLiteral("totals"), dir, QStringLiteral("--format"), QStringLiteral("json")}).out).array();
        QCOMPARE(totals.size(), 11);
        // Totals can be taken from a snapshot as well as from the game, here as CSV with its
        // header.
        QVERIFY(cli({QStringLiteral("totals"), dir, QStringLiteral("--snapshot"), QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")}).out.startsWith("race,name,planets"));
    }

    void timelineRefusals_data()
    {
        // Every row is refused with status 2, prints nothing to standard output and leaves the
        // game's bytes as they were.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such snapshot") << QStringList{"restore", "GAME", "9"} << "there is no snapshot 9 of this game; nothing was written";
        QTest::newRow("not a number") << QStringList{"restore", "GAME", "latest"} << "restore takes a snapshot number (1, 2, ...), not 'latest'";
        QTest::newRow("diff from nothing") << QStringList{"diff", "GAME", "--from", "0"} << "--from takes a snapshot number";
        QTest::newRow("diff to no snapshot") << QStringList{"diff", "GAME", "--from", "1", "--to", "5"} << "there is no snapshot 5";
        QTest::newRow("totals of no snapshot") << QStringList{"totals", "GAME", "--snapshot", "3"} << "there is no snapshot 3";
        QTest::newRow("report format") << QStringList{"report", "GAME", "--format", "pdf"} << "--format takes text|markdown|html, not 'pdf'";
        QTest::newRow("snapshot of no folder") << QStringList{"snapshot", "/nonexistent/game"} << "is not a directory";
    }
    void timelineRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        GameFixture game;
        arguments.replaceInStrings(QStringLiteral("GAME"), game.dir());
        const auto before = game.snapshot();
        const CliOutcome out = cli(arguments);
        QCOMPARE(out.exitCode, 2);
        QVERIFY2(QString::fromUtf8(out.err).contains(message), out.err.constData());
        QCOMPARE(out.out, QByteArray());
        QVERIFY(game.snapshot() == before);
    }

    void helpOfEveryCommand()
    {
        // Every command, and the empty name for the general help, has a help text opening with its
        // usage line; an unknown command has none.
        for (const char* command : {"", "export", "diff", "apply", "check", "snapshot", "snapshots", "restore", "report", "totals"}) {
            const char* help = cliHelp(QString::fromLatin1(command));
            QVERIFY(help);
            QVERIFY(QByteArray(help).startsWith("Usage: orvanel-cli " + QByteArray(command)));
        }
        QVERIFY(!cliHelp(QStringLiteral("frobnicate")));
    }
};

QTEST_GUILESS_MAIN(TestGameCli)
#include "test_game_cli.moc"
