// The markers' plain code: kinds, captions and messages, list lines and
// listings, a marker's extra records as read, the panel's boxes, and the
// bytes an Update writes or refuses to write.
#include "game/Markers.h"

#include "data/PlanData.h"
#include "data/Records.h"
#include "data/Text.h"
#include "sample/SampleGame.h"
#include "support/GameFixture.h"

#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The sample game's marker that has two jump-gate records, so tests can check which of the two
// gate records the detail shows and that an Update writes both.
constexpr int TwoGates = SampleGameFacts::TwoGateMarker;
constexpr int Asteroid = SampleGameFacts::AsteroidMarker;
constexpr int Gateless = SampleGameFacts::GatelessMarker;

// Reads marker n's detail with the standard marker count and stops the whole run through qFatal if
// it is refused. Tests that need a readable marker therefore never go on with an empty detail. A
// missing extra file still returns a detail, with its problem text set.
MarkerDetail detailOf(const GameFixture& game, int n)
{
    QString error;
    const std::optional<MarkerDetail> d = readMarkerDetail(game.dir(), n, StandardMarkers, &error);
    if (!d)
        qFatal("marker %d: %s", n, qPrintable(error));
    return *d;
}

} // namespace

// Each slot builds its own GameFixture, so every test starts from the sample game's files.
class TestMarkers : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void textsOfThePanel();
    void listingStopsAtTheCountAndWholeRecords();
    void zeroFilledRecordShowsBlanksAndStaysZero();
    void detailReadsTheLastExtraRecord();
    void detailRefusesAMarkerOutsideTheGame();
    void updateWritesTheMarkerWithItsGates();
    void missingExtraFileWritesTheMarkerAlone();
    void otherProgramsMarkerWritesItsRecordAlone();
    void updateRefusesAndWritesNothing_data();
    void updateRefusesAndWritesNothing();
};

// Type words 101 and 102 are the only rows with captions; 0 and -1 are Plain; 1 and 103 are
// Unknown with three null captions.
void TestMarkers::kinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("captions");
    const QStringList none{QString(), QString(), QString()};
    QTest::newRow("plain") << 0 << int(MarkerKind::Plain) << none;
    QTest::newRow("negative") << -1 << int(MarkerKind::Plain) << none;
    QTest::newRow("jump gate") << 101 << int(MarkerKind::JumpGate) << QStringList{"Gate ID", "Owner", "Damage"};
    QTest::newRow("asteroid") << 102 << int(MarkerKind::Asteroid) << QStringList{"Heading", "Warp", "Mass"};
    QTest::newRow("unknown") << 103 << int(MarkerKind::Unknown) << none;
    QTest::newRow("one") << 1 << int(MarkerKind::Unknown) << none;
}

void TestMarkers::kinds()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(QStringList, captions);
    // The type is narrowed to qint16 because the record stores it as a 16-bit word.
    const MarkerKind k = markerKind(static_cast<qint16>(type));
    QCOMPARE(int(k), kind);
    const std::array<QString, 3> c = markerExtraCaptions(k);
    QCOMPARE(QStringList(c.begin(), c.end()), captions);
    // Among these rows, only the jump gate (101) and the asteroid (102) have records in another
    // file.
    QCOMPARE(hasExtraRecords(k), type == 101 || type == 102);
}

void TestMarkers::textsOfThePanel()
{
    // A type no kind claims is named by its number in the panel's note.
    QCOMPARE(otherProgramTypeNote(103), QStringLiteral("type 103 (kept by another program)"));
    // Only trailing blanks go; other characters and inner blanks stay.
    QCOMPARE(shownInfo(QStringLiteral("  two  words   ")), QStringLiteral("  two  words"));
    // A tab is not a blank here, so the text stays whole.
    QCOMPARE(shownInfo(QStringLiteral("tab\t")), QStringLiteral("tab\t"));
    // Text made only of blanks becomes a null QString, not an empty run of spaces.
    QCOMPARE(shownInfo(QStringLiteral("    ")), QString());

    MarkerRecord m;
    m.Name = QStringLiteral("Gate");
    m.X = 1234;
    m.Y = -50;
    // The number is right-aligned in three columns after "Marker #", and the name is padded to 20
    // characters: "Gate" plus 16 blanks.
    QCOMPARE(markerTitle(7, m), QStringLiteral("Marker #  7 Gate                "));
    // A list line is the title plus the coordinates: 1234 takes " 1234" and -50 takes "   -50".
    QCOMPARE(markerListLine(7, m), QStringLiteral("Marker #  7 Gate                 1234   -50"));
    // A three-digit number fills all three columns, so only the one separating blank remains.
    QCOMPARE(markerTitle(750, m), QStringLiteral("Marker # 750 Gate                "));
}

void TestMarkers::listingStopsAtTheCountAndWholeRecords()
{
    GameFixture game;
    // The sample game holds 100 markers, the same as the standard count.
    MinorListing l = listMarkers(game.dir(), StandardMarkers);
    QCOMPARE(l.lines.size(), 100);
    QCOMPARE(l.numbers.last(), 100);
    // The game's count bounds the list, not the file alone.
    QCOMPARE(listMarkers(game.dir(), 40).lines.size(), 40);
    // A UFO.HST that ends inside marker 100 lists 99 markers.
    game.setBytes(HostFile::Ufo, game.bytes(HostFile::Ufo).left(78 * 99 + 40));
    // Cutting at 78 * 99 + 40 keeps 99 whole 78-byte records and 40 bytes of the hundredth. A
    // count larger than the file lists only the 99 whole records.
    l = listMarkers(game.dir(), MostMarkers);
    QCOMPARE(l.lines.size(), 99);
    QCOMPARE(l.lines.at(98), markerListLine(99, MarkerRecord::decode(game.bytes(HostFile::Ufo).mid(78 * 98, 78))));
    // Without UFO.HST the listing is empty and its problem text names the file.
    QVERIFY(QFile::remove(game.path(HostFile::Ufo)));
    l = listMarkers(game.dir(), StandardMarkers);
    QVERIFY2(l.problem.contains(QStringLiteral("UFO.HST")), qPrintable(l.problem));
    QVERIFY(l.lines.isEmpty());
}

// A record a host zero-filled lists and shows blanks, never NULs, and an
// Update that leaves its texts as shown keeps their zero bytes.
void TestMarkers::zeroFilledRecordShowsBlanksAndStaysZero()
{
    GameFixture game;
    QByteArray ufo = game.bytes(HostFile::Ufo);
    // Overwrites marker 1's whole record with zero bytes, as a host may leave an unused slot.
    ufo.replace(0, MarkerRecord::Size, QByteArray(MarkerRecord::Size, '\0'));
    game.setBytes(HostFile::Ufo, ufo);
    const MinorListing l = listMarkers(game.dir(), StandardMarkers);
    // The zero-filled name shows as 21 blanks: the separating blank plus a 20-character blank
    // name.
    QCOMPARE(l.lines.first(), QStringLiteral("Marker #  1") + QString(21, QLatin1Char(' ')) + coordinateColumns(0, 0));

    const MarkerDetail shown = detailOf(game, 1);
    MarkerBoxes boxes = markerBoxes(shown);
    QCOMPARE(boxes.Info1, QString());
    boxes.X = QStringLiteral("5");
    // Only X is edited; every other box is passed exactly as it was shown.
    const MarkerUpdate u = updateMarker(game.dir(), 1, StandardMarkers, shown.marker, boxes);
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    QByteArray expected(MarkerRecord::Size, '\0');
    // Byte 62 carries the X word's value 5. The untouched name and info texts stay zero bytes
    // instead of being padded with blanks.
    expected[62] = 5;
    QCOMPARE(game.bytes(HostFile::Ufo).left(MarkerRecord::Size), expected);
}

void TestMarkers::detailReadsTheLastExtraRecord()
{
    GameFixture game;
    // TwoGates has two gate records (matches 2); the three extra values shown come from the last
    // of them.
    const MarkerDetail gate = detailOf(game, TwoGates);
    QCOMPARE(gate.kind, MarkerKind::JumpGate);
    QCOMPARE(gate.matches, 2);
    const std::array<qint16, 3> shown{gate.gate.GateId, gate.gate.Owner, gate.gate.Damage};
    QCOMPARE(gate.extra, shown);
    const MarkerBoxes gateBoxes = markerBoxes(gate);
    // The boxes show the record values as plain numbers, so each box can be compared with
    // plainNumber of its field.
    QCOMPARE(gateBoxes.extra[2], plainNumber(gate.gate.Damage));
    QCOMPARE(gateBoxes.Info1, shownInfo(gate.marker.Info1));
    QCOMPARE(gateBoxes.X, plainNumber(gate.marker.X));

    const MarkerDetail rock = detailOf(game, Asteroid);
    QCOMPARE(rock.matches, 1);
    const std::array<qint16, 3> rockShown{rock.asteroid.Heading, rock.asteroid.Warp, rock.asteroid.Mass};
    QCOMPARE(rock.extra, rockShown);

    // A gate marker with no gate record shows its extra rows empty.
    const MarkerDetail none = detailOf(game, Gateless);
    QCOMPARE(none.kind, MarkerKind::JumpGate);
    QCOMPARE(none.matches, 0);
    QCOMPARE(markerBoxes(none).extra, (std::array<QString, 3>{}));

    // Twelve bytes of a further gate record of the marker: no whole record.
    JumpGateRecord extra;
    // A record that names TwoGates and a gate id of 999, so it would stand out if it were shown.
    extra.GateId = 999;
    extra.MarkerNumber = TwoGates;
    // Only 12 bytes of the encoded record are appended, so the file ends in a partial record.
    game.setBytes(HostFile::JumpGate, game.bytes(HostFile::JumpGate) + extra.encode().left(12));
    // The partial record is not counted: matches stays 2, and 999 never reaches the shown values.
    QCOMPARE(detailOf(game, TwoGates).matches, 2);
    QVERIFY(detailOf(game, TwoGates).extra[0] != 999);

    // With JUMPGATE.HST gone, the detail is still returned (detailOf would stop the run
    // otherwise). It carries a problem naming the file, and matches is 0.
    QVERIFY(QFile::remove(game.path(HostFile::JumpGate)));
    const MarkerDetail lost = detailOf(game, TwoGates);
    QVERIFY2(lost.problem.contains(QStringLiteral("JUMPGATE.HST")), qPrintable(lost.problem));
    QCOMPARE(lost.matches, 0);
}

void TestMarkers::detailRefusesAMarkerOutsideTheGame()
{
    GameFixture game;
    QString error;
    // 101 is one past StandardMarkers' 100, and 0 is below the first marker. Both are refused with
    // the marker's number in the message.
    QVERIFY(!readMarkerDetail(game.dir(), 101, StandardMarkers, &error));
    QCOMPARE(error, QStringLiteral("There is no marker 101."));
    QVERIFY(!readMarkerDetail(game.dir(), 0, StandardMarkers, &error));
    QCOMPARE(error, QStringLiteral("There is no marker 0."));
}

void TestMarkers::updateWritesTheMarkerWithItsGates()
{
    GameFixture game;
    const MarkerDetail shown = detailOf(game, TwoGates);
    MarkerBoxes boxes = markerBoxes(shown);
    // A new X and new extra values, to see both files written by one Update.
    boxes.X = QStringLiteral("1500");
    boxes.extra = {QStringLiteral("77"), QStringLiteral("5"), QStringLiteral("12")};
    const auto before = game.snapshot();
    const MarkerUpdate u = updateMarker(game.dir(), TwoGates, StandardMarkers, shown.marker, boxes);
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    // One Update changes exactly two files: the marker's record and its gate records.
    QCOMPARE(changedFiles(before, game.snapshot()),
             QStringList({QStringLiteral("UFO.HST"), QStringLiteral("JUMPGATE.HST")}));
    // Both gate records of the marker are written, not just the shown one.
    QCOMPARE(u.extraRecordsWritten, 2);
    // The last gate written takes the extra boxes' values. Its X follows the marker's new X of
    // 1500.
    QCOMPARE(u.lastGate.GateId, qint16(77));
    QCOMPARE(u.lastGate.X, qint16(1500));
    // The record handed back has the exact bytes now in UFO.HST at the marker's position.
    QCOMPARE(u.marker.raw, game.bytes(HostFile::Ufo).mid(MarkerRecord::position(TwoGates), 78));
    // The info lines left as shown keep their bytes.
    QCOMPARE(u.marker.raw.mid(22, 40), shown.marker.raw.mid(22, 40));
}

void TestMarkers::missingExtraFileWritesTheMarkerAlone()
{
    GameFixture game;
    // The detail is read while JUMPGATE.HST still exists, so it has gate records that the Update
    // can no longer reach.
    const MarkerDetail shown = detailOf(game, TwoGates);
    QVERIFY(QFile::remove(game.path(HostFile::JumpGate)));
    MarkerBoxes boxes = markerBoxes(shown);
    boxes.X = QStringLiteral("42");
    const auto before = game.snapshot();
    const MarkerUpdate u = updateMarker(game.dir(), TwoGates, StandardMarkers, shown.marker, boxes);
    // The write counts as done but not complete: one problem says the gate file is missing and
    // only the marker was written.
    QVERIFY(u.outcome.written());
    QCOMPARE(u.outcome.problems.size(), 1);
    QVERIFY2(u.outcome.problems.first().contains(QStringLiteral("JUMPGATE.HST is missing")),
             qPrintable(u.outcome.problems.first()));
    QVERIFY(u.outcome.problems.first().contains(QStringLiteral("only the marker")));
    QCOMPARE(u.extraRecordsWritten, 0);
    QCOMPARE(changedFiles(before, game.snapshot()), QStringList{QStringLiteral("UFO.HST")});
    // The X word at offset 62 of the marker's record now holds 42.
    QCOMPARE(getWord(game.bytes(HostFile::Ufo), static_cast<int>(MarkerRecord::position(TwoGates)) + 62), 42);
    // The Update does not create the missing gate file.
    QVERIFY(!QFile::exists(game.path(HostFile::JumpGate)));
}

void TestMarkers::otherProgramsMarkerWritesItsRecordAlone()
{
    // A marker of type 103, a type that has no extra records.
    constexpr int Other = SampleGameFacts::UnknownMarker;
    GameFixture game;
    // A gate and an asteroid record that name the marker are no data of its
    // type: neither is shown nor written.
    JumpGateRecord gate;
    gate.MarkerNumber = Other;
    AsteroidRecord asteroid;
    asteroid.MarkerNumber = Other;
    game.setBytes(HostFile::JumpGate, game.bytes(HostFile::JumpGate) + gate.encode());
    game.setBytes(HostFile::Asteroid, game.bytes(HostFile::Asteroid) + asteroid.encode());

    // Although gate and asteroid records name the marker, its type decides: no matches and no
    // problem.
    const MarkerDetail shown = detailOf(game, Other);
    QCOMPARE(shown.marker.Type, qint16(103));
    QCOMPARE(shown.kind, MarkerKind::Unknown);
    QCOMPARE(shown.matches, 0);
    QVERIFY(shown.problem.isEmpty());
    MarkerBoxes boxes = markerBoxes(shown);
    QCOMPARE(boxes.extra, (std::array<QString, 3>{}));
    boxes.Info2 = QStringLiteral("still here");
    boxes.Y = QStringLiteral("321");
    // Extra values typed for this marker are ignored by the Update.
    boxes.extra = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

    const auto before = game.snapshot();
    const MarkerUpdate u = updateMarker(game.dir(), Other, StandardMarkers, shown.marker, boxes);
    QVERIFY2(u.outcome.complete(), qPrintable(u.outcome.message));
    const auto after = game.snapshot();
    QCOMPARE(changedFiles(before, after), QStringList{QStringLiteral("UFO.HST")});
    const qint64 at = MarkerRecord::position(Other);
    // Only bytes 42 to 65 of the record may change: the 20-byte Info2 text at 42 and the words at
    // 62 and 64.
    for (qint64 b : differingBytes(before.at(HostFile::Ufo), after.at(HostFile::Ufo)))
        QVERIFY2(b >= at + 42 && b < at + 66, qPrintable(QString::number(b)));
    // Info2 is written padded with blanks to its 20 bytes.
    QCOMPARE(after.at(HostFile::Ufo).mid(at + 42, 20), QByteArray("still here          "));
    // The Y word at offset 64 holds 321.
    QCOMPARE(getWord(after.at(HostFile::Ufo), static_cast<int>(at) + 64), 321);
    QCOMPARE(u.extraRecordsWritten, 0);
}

void TestMarkers::updateRefusesAndWritesNothing_data()
{
    QTest::addColumn<int>("n");
    // Column box chooses which text the row replaces, through the target array below.
    QTest::addColumn<int>("box");  // 0 X, 1 to 3 the extra rows
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    // Marker 100 is the record that the truncation below leaves partial, so the refusal names
    // UFO.HST.
    QTest::newRow("the partial marker") << 100 << 0 << "1" << "UFO.HST";
    QTest::newRow("past the game's markers") << 101 << 0 << "1" << "There is no marker 101 to write";
    // A refused extra row writes neither the marker nor its gates.
    QTest::newRow("gate damage beyond 16 bits") << TwoGates << 3 << "99999" << "Damage";
    // Empty extra rows are refused only where there are records to write.
    QTest::newRow("gate id left empty") << TwoGates << 1 << "" << "Gate ID needs a number";
    // A single blank counts as an empty box, and the asteroid's records make the mass necessary.
    QTest::newRow("asteroid mass left empty") << Asteroid << 3 << " " << "Mass needs a number";
}

void TestMarkers::updateRefusesAndWritesNothing()
{
    QFETCH(int, n);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, why);
    GameFixture game;
    // A marker the file holds whole is shown as read; 100 and 101 as blank records.
    MarkerRecord shown;
    // Markers 100 and 101 skip detailOf, because 101 would stop the run. Both get hand-made boxes
    // with a valid "1" in the two middle boxes, so only the row's own text can cause the refusal.
    MarkerBoxes boxes{QString(), QString(), QStringLiteral("1"), QStringLiteral("1"), {}};
    if (n < 100) {
        const MarkerDetail d = detailOf(game, n);
        shown = d.marker;
        boxes = markerBoxes(d);
    }
    // Every row runs against a UFO.HST that ends 40 bytes into marker 100; markers below 100 are
    // still whole.
    game.setBytes(HostFile::Ufo, game.bytes(HostFile::Ufo).left(78 * 99 + 40));
    // Maps the box column 0 to 3 onto X and the three extra boxes.
    QString* const target[] = {&boxes.X, &boxes.extra[0], &boxes.extra[1], &boxes.extra[2]};
    *target[box] = text;
    const auto before = game.snapshot();
    const MarkerUpdate u = updateMarker(game.dir(), n, StandardMarkers, shown, boxes);
    QCOMPARE(u.outcome.kind, WriteOutcome::Kind::Refused);
    QVERIFY2(u.outcome.message.contains(why), qPrintable(u.outcome.message));
    // A refusal leaves every file of the game byte for byte as it was.
    QVERIFY(changedFiles(before, game.snapshot()).isEmpty());
}

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestMarkers)
#include "test_markers.moc"
