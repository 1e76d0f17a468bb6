// The command line over a sample game: export against the records' own
// decoding, diff of known changes, apply writing exactly its edits or
// nothing, every check against a problem planted in a clean game, and the
// exit statuses.

#include "cli/Cli.h"
#include "data/History.h"
#include "data/Records.h"
#include "data/Text.h"
#include "game/Edits.h"
#include "game/Checks.h"
#include "game/Export.h"
#include "support/GameFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <unistd.h>

using namespace orvanel;
using orvanel::test::GameFixture;

namespace {

CliOutcome cli(const QStringList& arguments, const QByteArray& input = {})
{
    return runCli(arguments, [input](qint64 most) { return input.left(most); });
}

// Changes record n of kind R in place.
template <class R>
void patch(const GameFixture& game, qint64 n, const std::function<void(R&)>& change)
{
    QByteArray all = game.bytes(R::File);
    R record = R::decode(all.mid(R::position(n), R::Size));
    change(record);
    all.replace(R::position(n), R::Size, record.encode());
    game.setBytes(R::File, all);
}

template <class R>
R recordOf(const GameFixture& game, qint64 n)
{
    return R::decode(game.bytes(R::File).mid(R::position(n), R::Size));
}

// The first record of kind R that `wanted` picks.
template <class R>
qint64 first(const GameFixture& game, const std::function<bool(const R&)>& wanted)
{
    for (qint64 n = 1;; ++n)
        if (wanted(recordOf<R>(game, n)))
            return n;
}

bool ownedShip(const ShipRecord& s) { return s.Owner > 0; }

// The journal an apply of the game in `dir` would write.
QString journalOf(const QString& dir)
{
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("history"));
    return QDir(historyFolderFor(dir, root)).filePath(QStringLiteral("journal.jsonl"));
}

// An apply that must be refused: exit 2, nothing on standard output, the
// game's bytes as they were and no entry in its journal; the messages.
QString refusedApply(const GameFixture& game, const QString& edits, const QByteArray& input = {})
{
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
    for (qint64 n = 1; n <= 500; ++n)
        patch<StarbaseRecord>(game, n, [](StarbaseRecord& b) { b.BuildHull = 0; });
    patch<MarkerRecord>(game, 9, [](MarkerRecord& m) { m.Type = 0; });
}

struct Found {
    QString code, kind;
    qint64 number;
    bool operator==(const Found&) const = default;
};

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

Q_DECLARE_METATYPE(std::function<void(const GameFixture&)>)

class TestGameCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void exportGivesEveryRecordAsDecoded()
    {
        GameFixture game;
        const CliOutcome out = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw")});
        QCOMPARE(out.exitCode, 0);
        const QJsonObject all = QJsonDocument::fromJson(out.out).object();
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
        QCOMPARE(rows.size(), 502);  // header, 500 rows, nothing after the last line end
        QVERIFY(rows.first().startsWith("number,Owner,Defense,Damage,"));
        QVERIFY(rows.first().contains(",HullStorage(20),"));
        QVERIFY(rows.at(3).startsWith(QStringLiteral("3,%1,").arg(recordOf<StarbaseRecord>(game, 3).Owner).toLatin1()));
        QVERIFY(rows.at(1).endsWith('\r'));
    }

    // Every byte value in text fields, in either encoding, and a kind with
    // no record: the export is exactly the indented JSON document of its
    // values, and each CSV text field is quoted as csvField quotes it.
    void exportWritesEveryByteAsJsonAndCsvDo_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("latin1") << "latin1";
        QTest::newRow("cp437") << "cp437";
    }
    void exportWritesEveryByteAsJsonAndCsvDo()
    {
        QFETCH(QString, encoding);
        GameFixture game;
        QByteArray ships = game.bytes(HostFile::Ship);
        for (int b = 0; b < 256; ++b)
            ships[ShipRecord::position(1 + b / 20) + 45 + b % 20] = static_cast<char>(b);
        game.setBytes(HostFile::Ship, ships);
        game.setBytes(HostFile::Asteroid, {});
        const CliOutcome json = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw"),
                                     QStringLiteral("--encoding"), encoding});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out).toJson(QJsonDocument::Indented), json.out);
        QVERIFY(json.out.contains("\"asteroids\": [\n    ]"));

        const CliOutcome csv = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"), QStringLiteral("ships"),
                                    QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--encoding"), encoding});
        QCOMPARE(csv.exitCode, 0);
        QString error;
        QVERIFY(setCliTextEncoding(encoding, &error));
        for (int n = 1; n <= 13; ++n) {
            const QByteArray name = csvField(textFromBytes(ships.mid(ShipRecord::position(n) + 45, 20))).toUtf8();
            QVERIFY2(csv.out.contains(',' + name + ','), qPrintable(QString::number(n)));
        }
        QVERIFY(setCliTextEncoding(QStringLiteral("latin1"), &error));
    }

    // An export written to a file never takes the place of a game file: not
    // under a host file's name in any case, and not through a link to one.
    void exportNeverReplacesAGameFile()
    {
        GameFixture game;
        const QByteArray planets = game.bytes(HostFile::PData);
        const QString link = QDir(game.dir()).filePath(QStringLiteral("planets.json"));
        QVERIFY(QFile::link(QDir(game.dir()).filePath(QStringLiteral("PDATA.HST")), link));
        for (const QString& output : {QDir(game.dir()).filePath(QStringLiteral("pdata.hst")), link}) {
            const CliOutcome out = cli({QStringLiteral("export"), game.dir(), QStringLiteral("-o"), output});
            QCOMPARE(out.exitCode, 2);
            QVERIFY2(out.err.contains("leads to a host file"), out.err.constData());
            QCOMPARE(game.bytes(HostFile::PData), planets);
        }
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void recordCountsComeFromTheFilesLengths()
    {
        GameFixture game;
        // A game of 999 ship slots, and a marker file cut mid-record.
        game.setBytes(HostFile::Ship, game.bytes(HostFile::Ship) + QByteArray(107 * 499, '\0'));
        game.setBytes(HostFile::Ufo, game.bytes(HostFile::Ufo).left(78 * 60 + 5));
        const QJsonObject all = QJsonDocument::fromJson(cli({QStringLiteral("export"), game.dir()}).out).object();
        QCOMPARE(all.value(QStringLiteral("ships")).toArray().size(), 999);
        QCOMPARE(all.value(QStringLiteral("markers")).toArray().size(), 60);
        const CliOutcome edit = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")},
                                    "kind,number,field,value\nships,999,Owner,3\nmarkers,61,X,1\n");
        QCOMPARE(edit.exitCode, 2);
        QVERIFY(edit.err.contains("markers 61 X: no such record; the game holds markers 1 to 60"));
    }

    void nothingIsWrittenWhenARecordChangedSinceItWasRead()
    {
        GameFixture game;
        const auto before = game.snapshot();
        const qint64 at = PlanetRecord::position(2);
        const QByteArray read = before.at(HostFile::PData).mid(at, 85);
        QByteArray stale = read;
        stale[0] = static_cast<char>(stale.at(0) + 1);  // not what the file holds
        QString error;
        const QList<RecordWrite> writes{
            {game.dir(), HostFile::PData, PlanetRecord::position(1), before.at(HostFile::PData).mid(2, 85), QByteArray(85, 'a')},
            {game.dir(), HostFile::PData, at, stale, QByteArray(85, 'b')}};
        QVERIFY(!writeRecords(game.dir(), writes, QStringLiteral("Test"), &error));
        QVERIFY2(error.contains(QStringLiteral("PDATA.HST changed at byte %1 since it was read").arg(at)), qPrintable(error));
        QVERIFY(game.snapshot() == before);
    }

    void csvQuoting_data()
    {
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
        QCOMPARE(cli({QStringLiteral("diff"), a.dir(), b.dir()}).exitCode, 0);
        patch<PlanetRecord>(b, 120, [](PlanetRecord& p) { p.Mines = 250; });
        QByteArray pdata = b.bytes(HostFile::PData);
        pdata[PlanetRecord::position(3) + 84] = static_cast<char>(pdata.at(PlanetRecord::position(3) + 84) ^ 1);
        b.setBytes(HostFile::PData, pdata);
        patch<ShipRecord>(b, 7, [](ShipRecord& s) { s.Name = QStringLiteral("Renamed, \"new\""); });
        QFile::remove(b.path(HostFile::StormNm));
        b.setBytes(HostFile::Ufo, b.bytes(HostFile::Ufo) + QByteArray(78, 'x'));
        const qint16 mines = recordOf<PlanetRecord>(a, 120).Mines;
        const QString oldName = recordOf<ShipRecord>(a, 7).Name;

        const CliOutcome text = cli({QStringLiteral("diff"), a.dir(), b.dir()});
        QCOMPARE(text.exitCode, 1);
        const QString planet3 = QString::fromLatin1(a.bytes(HostFile::PlanetNm).mid(40, 20)).trimmed();
        QCOMPARE(QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("STORM.NM: only in %1").arg(a.dir()),
                              QStringLiteral("UFO.HST: 7800 bytes in %1, 7878 bytes in %2").arg(a.dir(), b.dir()),
                              QStringLiteral("Planet 3 (%1): bytes %2 to %2 changed").arg(planet3).arg(PlanetRecord::position(3) + 84),
                              QStringLiteral("Planet 120 (Vendara): Mines: %1 -> 250").arg(mines),
                              QStringLiteral("Ship 7: Name: \"%1\" -> \"Renamed, \"new\"      \"").arg(oldName)}));

        const QJsonArray json = QJsonDocument::fromJson(cli({QStringLiteral("diff"), a.dir(), b.dir(),
                                                             QStringLiteral("--format=json")}).out).array();
        QCOMPARE(json.size(), 5);
        QCOMPARE(json.at(3).toObject(), (QJsonObject{{QStringLiteral("kind"), QStringLiteral("planets")},
                                                     {QStringLiteral("number"), 120},
                                                     {QStringLiteral("field"), QStringLiteral("Mines")},
                                                     {QStringLiteral("old"), mines},
                                                     {QStringLiteral("new"), 250}}));
    }

    void diffGivesTheLengthsOnDisk()
    {
        // Longer than any game uses: only part of each is read, yet the
        // lengths told are the files' own, and two long files of different
        // lengths differ even where the parts read are the same.
        GameFixture a, b;
        QVERIFY(QFile::resize(b.path(HostFile::PData), 3'000'000));
        QVERIFY(QFile::resize(a.path(HostFile::Mines), 2'000'000));
        QVERIFY(QFile::resize(b.path(HostFile::Mines), 2'500'000));
        const CliOutcome text = cli({QStringLiteral("diff"), a.dir(), b.dir()});
        QCOMPARE(text.exitCode, 1);
        QCOMPARE(QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("PDATA.HST: 42502 bytes in %1, 3000000 bytes in %2").arg(a.dir(), b.dir()),
                              QStringLiteral("MINES.HST: 2000000 bytes in %1, 2500000 bytes in %2").arg(a.dir(), b.dir())}));
        const QJsonArray json = QJsonDocument::fromJson(cli({QStringLiteral("diff"), a.dir(), b.dir(),
                                                             QStringLiteral("--format=json")}).out).array();
        QCOMPARE(json.at(1).toObject().value(QStringLiteral("old")).toInteger(), 2'000'000);
        QCOMPARE(json.at(1).toObject().value(QStringLiteral("new")).toInteger(), 2'500'000);
    }

    void foldersThatCannotBeReadGiveTheSystemsReason_data()
    {
        QTest::addColumn<QString>("name");     // under a fresh temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "none" << "No such file or directory";
        QTest::newRow("below a file") << "file/game" << "Not a directory";
        QTest::newRow("link loop") << "loop" << "Too many levels of symbolic links";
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
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("loop")), temp.filePath(QStringLiteral("loop"))));
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("locked"), QFileDevice::Permissions()));

        const QString dir = temp.filePath(name);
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
        const QByteArray edits = "kind,number,field,value\r\n"
                                 "planets,120,Mines,250\r\n"
                                 "ships,7,Name,\"Hello, \"\"world\"\"\"\r\n"
                                 "ship-positions,7,X,1234\r\n";
        const CliOutcome dry = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"), QStringLiteral("--dry-run")}, edits);
        QCOMPARE(dry.exitCode, 0);
        QCOMPARE(QString::fromUtf8(dry.out).count(QLatin1Char('\n')), 3);
        QVERIFY(game.snapshot() == before);

        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, edits);
        QCOMPARE(applied.exitCode, 0);
        QCOMPARE(applied.out, dry.out);
        const auto after = game.snapshot();
        QCOMPARE(test::changedFiles(before, after), (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("SHIP.HST"),
                                                                 QStringLiteral("SHIPXY.HST")}));
        const qint64 mines = PlanetRecord::position(120) + 7, name = ShipRecord::position(7) + 45;
        QCOMPARE(test::differingBytes(before.at(HostFile::PData), after.at(HostFile::PData)).first(), mines);
        QVERIFY(test::differingBytes(before.at(HostFile::PData), after.at(HostFile::PData)).last() <= mines + 1);
        for (qint64 at : test::differingBytes(before.at(HostFile::Ship), after.at(HostFile::Ship)))
            QVERIFY(at >= name && at < name + 20);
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
        const CliOutcome exported = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--raw")});
        const CliOutcome applied = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, exported.out);
        QCOMPARE(applied.err, QByteArray());
        QCOMPARE(applied.exitCode, 0);
        QCOMPARE(applied.out, QByteArray());
        QVERIFY(game.snapshot() == before);
    }

    // A DOS game's text: byte 0x81 reads as "ü" in code page 437 and comes back
    // as the same byte; a character with no byte in the encoding is refused.
    void textThroughTheChosenEncoding()
    {
        GameFixture game;
        const qint64 n = first<ShipRecord>(game, ownedShip);
        patch<ShipRecord>(game, n, [](ShipRecord& s) { s.Name = QString(QChar(0x81)) + QStringLiteral("sterstern"); });
        const auto before = game.snapshot();
        const CliOutcome exported = cli({QStringLiteral("export"), game.dir(), QStringLiteral("--kind"),
                                         QStringLiteral("ships"), QStringLiteral("--encoding"), QStringLiteral("cp437")});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(QString::fromUtf8(exported.out).contains(QStringLiteral("\"Name\": \"\u00fcsterstern")));
        const CliOutcome unchanged = cli({QStringLiteral("apply"), game.dir(), QStringLiteral("-"),
                                          QStringLiteral("--encoding"), QStringLiteral("cp437")}, exported.out);
        QCOMPARE(unchanged.exitCode, 0);
        QVERIFY(game.snapshot() == before);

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
        const QByteArray good = "planets,120,Mines,250\n";
        QTest::newRow("number too big for a word")
            << QByteArray("kind,number,field,value\n" + good + "planets,1,Mines,32768\n")
            << QStringList{"planets 1 Mines: \"32768\" refused; it takes a whole number from -32768 to 32767"};
        QTest::newRow("owner outside the races, and a fraction")
            << QByteArray("{\"ships\":[{\"number\":7,\"Owner\":13,\"Warp\":2.5}],\"planets\":[{\"number\":120,\"Mines\":250}]}")
            << QStringList{"ships 7 Owner: 13 refused; it takes a whole number from 0 to 12",
                           "ships 7 Warp: 2.5 refused; it takes a whole number from -32768 to 32767"};
        QTest::newRow("text too long, and a character the encoding lacks")
            << QByteArray("kind,number,field,value\n" + good + "ships,7,FCode,abcd\nships,8,Name,\xe2\x82\xac\n")
            << QStringList{"ships 7 FCode: \"abcd\" refused; it takes a text of at most 3 characters",
                           "ships 8 Name: \"\u20ac\" refused; it takes a text of at most 20 characters"};
        QTest::newRow("unknown kind, number and field")
            << QByteArray("kind,number,field,value\n" + good + "moons,1,Mines,1\nplanets,501,Mines,1\nplanets,0,Mines,1\nplanets,1,Minez,1\nplanets,1,Raw83,1\n")
            << QStringList{"moons 1 Mines: no such kind", "planets 501 Mines: no such record; the game holds planets 1 to 500",
                           "planets 0 Mines: no such record", "planets 1 Minez: no such field of planets",
                           "planets 1 Raw83: no such field of planets"};
        QTest::newRow("a field twice for one record")
            << QByteArray("kind,number,field,value\n" + good + "planets,120,Mines,251\n")
            << QStringList{"planets 120 Mines: given more than once"};
        QTest::newRow("race names are never written")
            << QByteArray("kind,number,field,value\n" + good + "races,2,ShortName,Someone\n")
            << QStringList{"races 2 ShortName: RACE.NM is read only"};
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
        QTest::addColumn<QByteArray>("edits");
        QTest::addColumn<QString>("message");
        const QByteArray csv = "kind,number,field,value\n";
        QTest::newRow("JSON cut short") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":5}")
            << "standard input: line 1, column 35: the text ends where a comma or ] was expected; nothing was written";
        QTest::newRow("JSON missing a comma")
            << QByteArray("{\n  \"planets\": [\n    {\"number\": 3 \"Mines\": 5}\n  ]\n}\n")
            << "line 3, column 18: a comma or } was expected";
        QTest::newRow("JSON text after the end") << QByteArray("{}\n{}") << "line 2, column 1: text after the end of the edits";
        QTest::newRow("JSON not an object") << QByteArray("[1,2]") << "line 1, column 1: the edits must be one JSON object";
        QTest::newRow("CSV text after a quote") << QByteArray(csv + "planets,3,Mines,\"5\"x\n")
            << "line 2, column 20: text after a closing quote";
        QTest::newRow("CSV quote never closed") << QByteArray(csv + "planets,3,Mines,5\nplanets,4,Mines,\"5\n")
            << "line 3: a quoted field is not closed";
        QTest::newRow("CSV row of three fields") << QByteArray(csv + "planets,3,Mines\n") << "line 2: 3 fields, not 4";
        QTest::newRow("neither shape") << QByteArray("hello\n") << "neither JSON nor CSV";
        QTest::newRow("empty") << QByteArray() << "the edits are empty";
        QTest::newRow("wrong kind, JSON") << QByteArray("{\"moons\":[{\"number\":1,\"Mines\":5}]}")
            << "line 1, column 23: moons 1 Mines: no such kind";
        QTest::newRow("wrong kind, CSV") << QByteArray(csv + "planets,3,Mines,5\nmoons,1,Mines,5\n")
            << "line 3: moons 1 Mines: no such kind";
        QTest::newRow("beyond 64 bits") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":123456789012345678901234567890}]}")
            << "line 1, column 33: the number 123456789012345678901234567890 is beyond 64 bits";
        QTest::newRow("beyond a double") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":1e400}]}")
            << "line 1, column 33: the number 1e400 is out of range";
        QTest::newRow("below a double") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-1e-400}]}")
            << "the number -1e-400 is out of range";
        QTest::newRow("a record number beyond 64 bits") << QByteArray("{\"planets\":[{\"number\":99999999999999999999,\"Mines\":1}]}")
            << "line 1, column 23: the number 99999999999999999999 is beyond 64 bits";
        QTest::newRow("-0, JSON") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-0}]}")
            << "line 1, column 33: -0 is no number a field holds; write 0";
        QTest::newRow("-0.0, JSON") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":-0.0e3}]}")
            << "line 1, column 33: -0.0e3 is no number a field holds";
        QTest::newRow("-0, CSV") << QByteArray(csv + "planets,3,Mines,-0\n") << "line 2: planets 3 Mines: \"-0\" refused";
        QTest::newRow("a fraction for a word") << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":1.5}]}")
            << "planets 3 Mines: 1.5 refused; it takes a whole number";
        QTest::newRow("beyond 64 bits, CSV") << QByteArray(csv + "planets,3,Mines,99999999999999999999\n")
            << "line 2: planets 3 Mines: \"99999999999999999999\" refused";
        QTest::newRow("a number in words, CSV") << QByteArray(csv + "planets,3,Mines,1e3\n") << "\"1e3\" refused";
        QTest::newRow("bytes that are not UTF-8") << QByteArray(csv + "ships,7,Name,ab\xff\n")
            << "line 2, column 16 (byte 40): bytes that are not UTF-8";
        QTest::newRow("an overlong UTF-8 form") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\xc0\xaf\"}]}")
            << "line 1, column 31 (byte 31): bytes that are not UTF-8";
        QTest::newRow("a character the encoding lacks") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\\u20ac\"}]}")
            << "ships 7 Name: \"\u20ac\" refused; it takes a text of at most 20 characters";
        QTest::newRow("half a character") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"\\ud800\"}]}")
            << "line 1, column 31: a \\u escape that is half of a character";
        QTest::newRow("a control character in a text") << QByteArray("{\"ships\":[{\"number\":7,\"Name\":\"a\tb\"}]}")
            << "a control character inside a text";
        QTest::newRow("a member twice in one record")
            << QByteArray("{\"planets\":[{\"number\":3,\n  \"Mines\":5,\n  \"Mines\":6}]}")
            << "line 3, column 3: \"Mines\" is given twice in \"planets\" element 1 (first at line 2, column 3)";
        QTest::newRow("a number twice in one record") << QByteArray("{\"planets\":[{\"number\":3,\"number\":4,\"Mines\":6}]}")
            << "\"number\" is given twice in \"planets\" element 1";
        QTest::newRow("a kind twice") << QByteArray("{\"planets\":[],\n\"planets\":[]}")
            << "line 2, column 1: \"planets\" is given twice in the edits (first at line 1, column 2)";
        QTest::newRow("a field twice across records")
            << QByteArray("{\"planets\":[{\"number\":3,\"Mines\":5},\n{\"number\":3,\"Mines\":5}]}")
            << "line 2, column 13: planets 3 Mines: given more than once (first at line 1, column 25)";
        QTest::newRow("a field twice across CSV lines") << QByteArray(csv + "planets,3,Mines,5\nplanets,4,Mines,5\nplanets,3,Mines,5\n")
            << "line 4: planets 3 Mines: given more than once (first at line 2)";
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
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(100 * 1024 * 1024));  // sparse
        file.close();
        QString err = refusedApply(game, big);
        QVERIFY2(err.contains(QStringLiteral("%1 holds 104857600 bytes; edits files of at most 16 MiB are read; nothing was written").arg(big)), qPrintable(err));

        err = refusedApply(game, QStringLiteral("/dev/zero"));
        QVERIFY2(err.contains(QStringLiteral("/dev/zero holds more than 16 MiB")), qPrintable(err));
        err = refusedApply(game, tmp.path());
        QVERIFY2(err.contains(QStringLiteral("it is a directory")), qPrintable(err));

        qint64 asked = 0;
        const auto before = game.snapshot();
        const CliOutcome out = runCli({QStringLiteral("apply"), game.dir(), QStringLiteral("-")}, [&](qint64 most) {
            asked = most;
            return QByteArray(most, ' ');  // a stream that never ends
        });
        QCOMPARE(asked, MaxEditsBytes + 1);
        QCOMPARE(out.exitCode, 2);
        QVERIFY2(out.err.contains("standard input holds more than 16 MiB"), out.err.constData());
        QVERIFY(game.snapshot() == before);
        QVERIFY(QByteArray(cliHelp(QStringLiteral("apply"))).contains("at most 16 MiB"));
    }

    // However many edits are refused, a hundred are listed and the rest counted.
    void manyRefusalsAreCounted()
    {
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
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fixable");

        QTest::newRow("ship-position-mismatch") << Plant([](const GameFixture& g) {
            patch<ShipXYRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipXYRecord& xy) { xy.X = static_cast<qint16>(xy.X + 1); });
        }) << "ship-position-mismatch" << "ships" << true;
        QTest::newRow("ship-fuel-over-tank") << Plant([](const GameFixture& g) {
            const qint64 n = first<ShipRecord>(g, ownedShip);
            const qint16 tank = recordOf<HullRecord>(g, recordOf<ShipRecord>(g, n).Hull).FuelTank;
            patch<ShipRecord>(g, n, [tank](ShipRecord& s) { s.Neutronium = static_cast<qint16>(tank + 1); });
        }) << "ship-fuel-over-tank" << "ships" << true;
        QTest::newRow("ship-cargo-over-hold") << Plant([](const GameFixture& g) {
            const qint64 n = first<ShipRecord>(g, ownedShip);
            const qint16 hold = recordOf<HullRecord>(g, recordOf<ShipRecord>(g, n).Hull).CargoHold;
            patch<ShipRecord>(g, n, [hold](ShipRecord& s) { s.Supplies = static_cast<qint16>(hold + 1); });
        }) << "ship-cargo-over-hold" << "ships" << false;
        QTest::newRow("starbase-owner-mismatch") << Plant([](const GameFixture& g) {
            const qint64 n = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.Owner = static_cast<qint16>(b.Owner == 1 ? 2 : 1); });
        }) << "starbase-owner-mismatch" << "starbases" << true;
        QTest::newRow("starbase-on-unowned-planet") << Plant([](const GameFixture& g) {
            const qint64 n = first<PlanetRecord>(g, [](const PlanetRecord& p) { return p.Owner == 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.Owner = 1; });
        }) << "starbase-on-unowned-planet" << "starbases" << false;
        QTest::newRow("inactive-race-assets") << Plant([](const GameFixture& g) {
            const qint64 n = first<MinefieldRecord>(g, [](const MinefieldRecord& m) { return m.Owner > 0; });
            patch<MinefieldRecord>(g, n, [](MinefieldRecord& m) { m.Owner = 8; });
        }) << "inactive-race-assets" << "minefields" << false;
        QTest::newRow("hull-out-of-table: past the table") << Plant([](const GameFixture& g) {
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Hull = 151; });
        }) << "hull-out-of-table" << "ships" << false;
        QTest::newRow("hull-out-of-table: empty name") << Plant([](const GameFixture& g) {
            patch<ShipRecord>(g, first<ShipRecord>(g, ownedShip), [](ShipRecord& s) { s.Hull = 150; });
        }) << "hull-out-of-table" << "ships" << false;
        QTest::newRow("race-hull-gap") << Plant([](const GameFixture& g) {
            patch<RaceHullRecord>(g, 4, [](RaceHullRecord& r) { r.Slot[2] = 0; });
        }) << "race-hull-gap" << "race-hulls" << false;
        QTest::newRow("build-slot-empty") << Plant([](const GameFixture& g) {
            const qint64 n = first<StarbaseRecord>(g, [](const StarbaseRecord& b) { return b.Owner > 0; });
            const qint16 owner = recordOf<StarbaseRecord>(g, n).Owner;
            patch<RaceHullRecord>(g, owner, [](RaceHullRecord& r) { r.Slot[20] = 0; });
            patch<StarbaseRecord>(g, n, [](StarbaseRecord& b) { b.BuildHull = 20; });
        }) << "build-slot-empty" << "starbases" << false;
        QTest::newRow("marker-without-record") << Plant([](const GameFixture& g) {
            patch<MarkerRecord>(g, 30, [](MarkerRecord& m) { m.Type = 101; });  // an asteroid marker turned gate
        }) << "marker-without-record" << "markers" << false;
        QTest::newRow("value-out-of-table") << Plant([](const GameFixture& g) {
            patch<PlanetRecord>(g, 5, [](PlanetRecord& p) { p.Species = 10; });
        }) << "value-out-of-table" << "planets" << false;
    }
    void checkFindsEachPlantedProblem()
    {
        using Plant = std::function<void(const GameFixture&)>;
        QFETCH(Plant, plant);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(bool, fixable);
        GameFixture game;
        makeClean(game);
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
        QCOMPARE(QJsonDocument::fromJson(found.out).array().first().toObject().value(QStringLiteral("fix")).isNull(), !fixable);

        // --fix repairs exactly the fixable ones; the rest stay, nothing else moves.
        const auto before = game.snapshot();
        const CliOutcome fixed = cli(asJson + QStringList{QStringLiteral("--fix")});
        QCOMPARE(fixed.exitCode, fixable ? 0 : 1);
        QCOMPARE(findingsOf(fixed), fixable ? QList<Found>() : findings);
        QCOMPARE(test::changedFiles(before, game.snapshot()).size(), fixable ? 1 : 0);
        QCOMPARE(cli(asJson).exitCode, fixable ? 0 : 1);
    }

    void sampleGameFindingsAreThePlantedOnes()
    {
        GameFixture game;
        const CliOutcome out = cli({QStringLiteral("check"), game.dir()});
        QCOMPARE(out.exitCode, 1);
        QSet<QString> codes;
        for (const QString& line : QString::fromUtf8(out.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes.insert(line.section(QStringLiteral(": "), 1, 1));
        QCOMPARE(codes, (QSet<QString>{QStringLiteral("marker-without-record"), QStringLiteral("build-slot-empty")}));
        QVERIFY(out.out.contains("Marker 9: marker-without-record: a jump gate marker with no record in JUMPGATE.HST\n"));
    }

    void exitStatusesAndMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString dir = QStringLiteral("GAME");
        QTest::newRow("nothing") << QStringList{} << 2 << "Usage: orvanel-cli COMMAND";
        QTest::newRow("unknown command") << QStringList{"frobnicate", dir} << 2 << "orvanel-cli: unknown command 'frobnicate'";
        QTest::newRow("unknown option") << QStringList{"check", dir, "--fast"} << 2 << "orvanel-cli check: unknown argument '--fast'";
        QTest::newRow("option without value") << QStringList{"export", dir, "--kind"} << 2 << "--kind needs a value";
        QTest::newRow("missing operand") << QStringList{"diff", dir} << 2 << "takes two operands";
        QTest::newRow("no directory") << QStringList{"check", "/nonexistent/game"} << 2 << "cannot read /nonexistent/game: No such file or directory";
        QTest::newRow("a file, not a directory") << QStringList{"check", "GAME/PDATA.HST"} << 2 << "PDATA.HST is not a directory";
        QTest::newRow("bad format") << QStringList{"check", dir, "--format", "xml"} << 2 << "--format takes text|json, not 'xml'";
        QTest::newRow("csv of two kinds") << QStringList{"export", dir, "--format=csv", "--kind", "ships", "--kind", "planets"} << 2 << "give exactly one --kind";
        QTest::newRow("unknown kind") << QStringList{"export", dir, "--kind", "moons"} << 2 << "no kind 'moons'; the kinds are planets,";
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
        if (exitCode == 2)
            QCOMPARE(out.out, QByteArray());
    }

    void helpOfEveryCommand()
    {
        for (const char* command : {"", "export", "diff", "apply", "check"}) {
            const char* help = cliHelp(QString::fromLatin1(command));
            QVERIFY(help);
            QVERIFY(QByteArray(help).startsWith("Usage: orvanel-cli " + QByteArray(command)));
        }
        QVERIFY(!cliHelp(QStringLiteral("frobnicate")));
    }
};

QTEST_GUILESS_MAIN(TestGameCli)
#include "test_game_cli.moc"
