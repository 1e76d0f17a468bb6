// The Planets tab as plain code: the list lines, what the views show of a
// planet and its starbase, the boxes taken back into the records, and the
// Update: what it writes, what it refuses, and that a refusal or a failed
// write leaves files, buffers and tables alone.
#include "game/Planets.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Text.h"
#include "support/GameFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The first planet (from 1) that has an owner and, as asked, a starbase.
int findPlanet(bool withBase)
{
    // Looks up each planet's index entry, whose first word is the owner and whose second word is
    // the starbase mark (1 when there is a base). Returns 0 when no planet fits.
    for (int n = 1; n <= 500; ++n) {
        const auto& e = PLANDATA.PlanetIndex[static_cast<size_t>(n)];
        if (e[0] > 0 && (e[1] == 1) == withBase)
            return n;
    }
    return 0;
}

// Reads planet n into the buffers and fills a form the way the views show it.
PlanetForm shownForm(int n)
{
    // The current record must be set before reading, because updatePlanet writes the planet that
    // CurrentRecord names. Zero makes it refuse.
    PLANDATA.CurrentRecord = n;
    // Fills the shared CurPlanet and CurBase buffers that the form and the Update both use.
    readPlanet(PLANDATA, n);
    return planetFormFor(PLANDATA.CurPlanet, PLANDATA.CurBase);
}

// Slices one planet's record out of the file as it now stands on disk, so it reflects what an
// Update really wrote.
QByteArray planetBytes(const GameFixture& g, int n)
{
    return g.bytes(HostFile::PData).mid(PlanetRecord::position(n), PlanetRecord::Size);
}

QByteArray baseBytes(const GameFixture& g, int n)
{
    return g.bytes(HostFile::BData).mid(StarbaseRecord::position(n), StarbaseRecord::Size);
}

// The name tables, every planet named, and these owned: 7 and 500 by race 3
// (500 with a starbase), 8 by nobody, 120 by race 3 with a starbase, 9 by
// race 40, a number outside the race table. Race 4 builds hull 61 from its
// list's slot 2.
void fillListedGame()
{
    // Fills the tables with fixed names first, then overwrites the parts these tests compare
    // exactly.
    FillNameTables();
    PlanData& d = PLANDATA;
    for (int r = 0; r <= 12; ++r)
        d.RaceShortName[static_cast<size_t>(r)] = fixedWidth(QStringLiteral("Race %1").arg(r), 20);
    // Race 0 stands for unowned planets, so it is named "Unknown".
    d.RaceShortName[0] = fixedWidth(QStringLiteral("Unknown"), 20);
    for (int n = 1; n <= 500; ++n)
        d.PlanetName[static_cast<size_t>(n)] = fixedWidth(QStringLiteral("World %1").arg(n), 20);
    d.PlanetName[120] = fixedWidth(QStringLiteral("Vendara"), 20);
    d.PlanetIndex[7] = {3, 0};
    d.PlanetIndex[8] = {0, 0};
    // Race 40 lies outside the 0 to 12 name table, which forces the number to be shown in place of
    // a name.
    d.PlanetIndex[9] = {40, 1};  // as a damaged PDATA.HST may hold
    d.PlanetIndex[120] = {3, 1};
    d.PlanetIndex[500] = {3, 1};
    d.HullName[61] = fixedWidth(QStringLiteral("CRUISER 61"), 30);
    // The first index is the slot and the second the race, so race 4's slot 2 holds hull 61.
    d.RaceHull[2][4] = 61;
}

// A planet and its starbase decoded from bytes of a pattern: 01 02 03 ...
// (so a slip of offset or order shows), all zero, or all 7F (the highest
// positive words and longs). A starbase with an owner has its planet's, as
// every Update leaves it.
PlanetAndBase patternRecords(int pattern)
{
    // Pattern 0 gives bytes 1, 2, 3 and so on, so no two fields share a value; pattern 1 gives all
    // zeros; pattern 2 gives all 0x7F.
    auto bytes = [pattern](int size) {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = static_cast<char>(pattern == 0 ? i + 1 : pattern == 1 ? 0 : 0x7F);
        return b;
    };
    PlanetAndBase r{PlanetRecord::decode(bytes(PlanetRecord::Size)),
                    StarbaseRecord::decode(bytes(StarbaseRecord::Size))};
    // A base owned by someone gets its planet's owner, which keeps the pair consistent in the same
    // way a real Update leaves it.
    if (r.base.Owner > 0)
        r.base.Owner = r.planet.Owner;
    return r;
}

} // namespace

class TestPlanets : public QObject {
    Q_OBJECT
private slots:
    // PLANDATA is shared by every test, so it is reset before each one to keep earlier edits from
    // leaking in.
    void init() { resetPlanData(); }

    void listLines_data();
    void listLines();
    void listHoldsTheRacesPlanetsInOrder();
    void viewShowsTheRecords_data();
    void viewShowsTheRecords();
    void eachBoxHoldsItsField_data();
    void eachBoxHoldsItsField();
    void shownBoxesTakeBackEveryByte_data();
    void shownBoxesTakeBackEveryByte();
    void unchangedFormRewritesTheSameBytes();
    void noPlanetShownWritesNothing();
    void writesOnlyTheChangedFieldsOfTheTwoRecords();
    void climateIsStoredAsDistanceFromHundred_data();
    void climateIsStoredAsDistanceFromHundred();
    void refusedValueWritesNothing_data();
    void refusedValueWritesNothing();
    void starbaseOwnerAndMark_data();
    void starbaseOwnerAndMark();
    void shortFileIsRefusedAndNotGrown_data();
    void shortFileIsRefusedAndNotGrown();
    void vanishedStarbaseFileWritesNeitherRecord();
    void readOnlyFileWritesNeitherRecord();
    void bothRecordsAreOneHistoryEntry();
    void buildingCaptionNamesTheHullOfTheOwnersSlot_data();
    void buildingCaptionNamesTheHullOfTheOwnersSlot();
};

// Under one race's filter the owner column is four blanks, and "Starbase" follows when the planet
// has a base. Filter 12 lists all races and shows the owner's 20-character short name.
void TestPlanets::listLines_data()
{
    QTest::addColumn<int>("raceFilter");
    QTest::addColumn<int>("planet");
    QTest::addColumn<QString>("line");
    const QString blank4 = QStringLiteral("    ");
    QTest::newRow("one race, one digit") << 3 << 7 << "Planet #   7 World 7             " + blank4;
    QTest::newRow("one race, three digits, a starbase")
        << 3 << 500 << "Planet # 500 World 500           " + blank4 + "Starbase";
    QTest::newRow("all races: the owner's name") << 12 << 120
                                                 << "Planet # 120 Vendara             Race 3              Starbase";
    QTest::newRow("all races: nobody's") << 12 << 8 << "Planet #   8 World 8             Unknown             ";
    // An owner outside the race table is shown as its number, padded to the name's width.
    QTest::newRow("all races: an owner outside the table")
        << 12 << 9 << "Planet #   9 World 9             40                  Starbase";
}

void TestPlanets::listLines()
{
    QFETCH(int, raceFilter);
    QFETCH(int, planet);
    QFETCH(QString, line);
    fillListedGame();
    QCOMPARE(planetListLine(PLANDATA, planet, raceFilter), line);
}

void TestPlanets::listHoldsTheRacesPlanetsInOrder()
{
    fillListedGame();
    // Returns {-1} whenever a listed line differs from the single-line builder, so any mismatch
    // fails the comparison.
    auto planets = [](int raceFilter) {
        QList<qint32> listed;
        for (const PlanetListLine& line : planetListLines(PLANDATA, raceFilter)) {
            listed << line.planet;
            if (line.text != planetListLine(PLANDATA, line.planet, raceFilter))
                return QList<qint32>{-1};
        }
        return listed;
    };
    // Race 3 owns planets 7, 120 and 500, listed in rising number; race 5 owns none.
    QCOMPARE(planets(3), (QList<qint32>{7, 120, 500}));
    QCOMPARE(planets(5), QList<qint32>());
    const QList<qint32> all = planets(12);
    // The all-races filter lists every planet from 1 to 500, owned or not.
    QCOMPARE(all.size(), 500);
    QCOMPARE(all.first(), 1);
    QCOMPARE(all.last(), 500);
}

void TestPlanets::viewShowsTheRecords_data()
{
    QTest::addColumn<QList<int>>("planetWords");  // Owner, Id, Species, Government
    QTest::addColumn<QList<int>>("baseWords");    // Owner, FixAction, Mission, BuildHull
    QTest::addColumn<QStringList>("captions");    // PlanLabel(0), PlanCommand(0..2)
    QTest::addColumn<QString>("lastMission");     // the mission list's last entry, selected
    QTest::addColumn<int>("fix");                 // the repair option chosen, -1 none
    QTest::addColumn<QString>("building");
    QTest::addColumn<bool>("offered");            // Build Starbase shows
    // Planet 120 takes its name from the table, and the words 1 and 1 give Humanoid and Anarchy.
    // Mission 6 is the seventh fixed entry, and fix 2 is a known option. Slot 2 of owner 4 names
    // CRUISER 61, and an owned base offers no Build Starbase.
    QTest::newRow("names from the tables")
        << QList<int>{3, 120, 1, 1} << QList<int>{4, 2, 6, 2}
        << QStringList{fixedWidth(QStringLiteral("Vendara"), 20), "Race 3", "Humanoid", "Anarchy"}
        << "Force a Surrender" << 2 << "Building Ship - " + fixedWidth(QStringLiteral("CRUISER 61"), 30) << false;
    // Values outside their tables show as numbers: mission 9 adds a "9" entry at the end, fix 5
    // chooses no option, and slot 300 is named as a slot.
    QTest::newRow("values outside their tables")
        << QList<int>{40, 600, 12, 10} << QList<int>{0, 5, 9, 300}
        << QStringList{"600", "40", "12", "10"} << "9" << -1 << "Building Ship - slot 300" << true;
    // With BuildHull 0 nothing is being built, so the caption is empty.
    QTest::newRow("negative values")
        << QList<int>{-1, -1, -1, -1} << QList<int>{-1, -1, -1, 0}
        << QStringList{"-1", "-1", "-1", "-1"} << "-1" << -1 << QString() << true;
}

void TestPlanets::viewShowsTheRecords()
{
    QFETCH(QList<int>, planetWords);
    QFETCH(QList<int>, baseWords);
    QFETCH(QStringList, captions);
    QFETCH(QString, lastMission);
    QFETCH(int, fix);
    QFETCH(QString, building);
    QFETCH(bool, offered);
    fillListedGame();
    PlanetRecord p;
    p.Owner = static_cast<qint16>(planetWords[0]);
    p.Id = static_cast<qint16>(planetWords[1]);
    p.Species = static_cast<qint16>(planetWords[2]);
    p.Government = static_cast<qint16>(planetWords[3]);
    StarbaseRecord b;
    b.Owner = static_cast<qint16>(baseWords[0]);
    b.FixAction = static_cast<qint16>(baseWords[1]);
    b.Mission = static_cast<qint16>(baseWords[2]);
    b.BuildHull = static_cast<qint16>(baseWords[3]);

    const PlanetView v = planetView(PLANDATA, p, b);
    QCOMPARE((QStringList{v.title, v.commands[0], v.commands[1], v.commands[2]}), captions);
    QStringList missions;
    for (const MissionChoice& m : v.missions)
        missions << m.text;
    // The first seven mission entries are fixed, whatever the record holds.
    QCOMPARE(missions.mid(0, 7), (QStringList{"None", "ReFuel", "Max Defense!", "Load Torps Onto Ships",
                                              "Unload All Freighters", "Repair Base", "Force a Surrender"}));
    QCOMPARE(missions.last(), lastMission);
    // The last entry always carries the record's own mission, so a value outside the list can
    // still be selected and written back unchanged.
    QCOMPARE(v.missions.back().mission, b.Mission);
    QCOMPARE(v.form.Mission, std::optional<qint16>(b.Mission));  // the entry selected
    QCOMPARE(v.form.FixAction, fix < 0 ? std::optional<qint16>() : std::optional<qint16>(qint16(fix)));
    QCOMPARE(v.building, building);
    QCOMPARE(v.buildStarbaseOffered, offered);
    // Build Starbase is never ticked when a view opens.
    QVERIFY(!v.form.BuildStarbase);
}

void TestPlanets::eachBoxHoldsItsField_data()
{
    // Planet boxes use their index; starbase box i is passed as -1 - i, which keeps the two ranges
    // apart.
    QTest::addColumn<int>("box");  // PlanText index, or -1 - BaseText index
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    // PlanText(3)..(25) and BaseText(0)..(7): the field's offset and width in its record.
    const int plan[26][2] = {{0, 0},  {4, 0},  {81, 2}, {37, 4}, {33, 4}, {7, 2},  {9, 2},  {11, 2}, {13, 4},
                             {17, 4}, {21, 4}, {25, 4}, {41, 4}, {45, 4}, {49, 4}, {53, 4}, {57, 2}, {59, 2},
                             {61, 2}, {63, 2}, {75, 4}, {67, 2}, {71, 2}, {29, 4}, {65, 2}, {69, 2}};
    // Boxes 1 and 2 are the friendly code and climate, which are not plain words or longs; they
    // are tested on their own below.
    for (int i = 3; i <= 25; ++i)
        QTest::addRow("PlanText(%d)", i) << i << plan[i][0] << plan[i][1];
    // Each starbase box holds a 2-byte word at these offsets.
    const int base[8] = {4, 134, 6, 8, 10, 12, 14, 136};
    for (int i = 0; i <= 7; ++i)
        QTest::addRow("BaseText(%d)", i) << -1 - i << base[i] << 2;
}

void TestPlanets::eachBoxHoldsItsField()
{
    QFETCH(int, box);
    QFETCH(int, offset);
    QFETCH(int, width);
    // Pattern 0 records, so every field starts with a value that differs from its neighbours.
    const auto [p, b] = patternRecords(0);
    PlanetForm f = planetFormFor(p, b);
    // Negative values that fill most of the field's width, so a wrong width or sign shows up.
    const qint32 value = width == 4 ? -123456789 : -12345;
    const bool planBox = box > 0;
    QString& text = planBox ? f.PlanText[static_cast<size_t>(box)] : f.BaseText[static_cast<size_t>(-1 - box)];
    const QByteArray& raw = planBox ? p.raw : b.raw;
    // The box first shows the field exactly as decoded from the raw bytes.
    QCOMPARE(text, width == 4 ? QString::number(getLong(raw, offset)) : QString::number(getWord(raw, offset)));
    if (planBox)
        QCOMPARE(planTextWidth(box), std::optional(width == 4 ? FieldWidth::Long : FieldWidth::Word));
    text = QString::number(value);

    QString error;
    const auto out = takeOverPlanetForm(f, p, b, &error);
    QVERIFY2(out, qPrintable(error));
    const QByteArray bytes = planBox ? out->planet.encode() : out->base.encode();
    // After being taken back, the encoded record holds the new value at the field's offset.
    QCOMPARE(width == 4 ? getLong(bytes, offset) : qint32(getWord(bytes, offset)), value);
    // Nothing else moved.
    const QByteArray shown = planBox ? p.encode() : b.encode();
    // Only the field's own bytes may differ from the shown record.
    for (qint64 at : differingBytes(shown, bytes))
        QVERIFY2(at >= offset && at < offset + width, qPrintable(QStringLiteral("byte %1 changed").arg(at)));
    // Shown again, the written record gives back the text that was typed.
    QCOMPARE(planBox ? planTextFor(out->planet, box) : baseTextFor(out->base, -1 - box), QString::number(value));
}

void TestPlanets::shownBoxesTakeBackEveryByte_data()
{
    QTest::addColumn<int>("pattern");
    QTest::newRow("01 02 03 ...") << 0;
    QTest::newRow("all zero") << 1;
    QTest::newRow("all 7F") << 2;
}

void TestPlanets::shownBoxesTakeBackEveryByte()
{
    QFETCH(int, pattern);
    const auto [p, b] = patternRecords(pattern);
    QString error;
    // A form left as shown must encode to the exact bytes it came from. The all-0x7F pattern tests
    // the largest positive words and longs.
    const auto out = takeOverPlanetForm(planetFormFor(p, b), p, b, &error);
    QVERIFY2(out, qPrintable(error));
    QCOMPARE(out->planet.encode(), p.encode());
    QCOMPARE(out->base.encode(), b.encode());
}

void TestPlanets::unchangedFormRewritesTheSameBytes()
{
    GameFixture g;
    g.loadIntoPlanData();
    const auto before = g.snapshot();
    // Both kinds of planet and both ends of the file are rewritten unchanged, and the files must
    // stay byte for byte the same.
    for (int n : {findPlanet(true), findPlanet(false), 1, 500}) {
        const WriteOutcome r = updatePlanet(PLANDATA, shownForm(n));
        QVERIFY2(r.written(), qPrintable(r.message));
    }
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
}

void TestPlanets::noPlanetShownWritesNothing()
{
    GameFixture g;
    g.loadIntoPlanData();
    const PlanetForm f = shownForm(1);
    const auto before = g.snapshot();
    // The form was filled from planet 1, but only CurrentRecord decides what is written; 0 makes
    // it refuse.
    PLANDATA.CurrentRecord = 0;
    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.written());
    QCOMPARE(r.message, QStringLiteral("There is no planet 0 to write. Nothing was written."));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
}

void TestPlanets::writesOnlyTheChangedFieldsOfTheTwoRecords()
{
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    const auto before = g.snapshot();
    PlanetForm f = shownForm(n);
    // With these edits the planet record may change only at bytes 4 to 8 (code and mines), 37 to
    // 40 (money) and 69 to 70 (happiness). Happiness 2.5 rounds to 2.
    f.PlanText[1] = QStringLiteral("ab");      // friendly code, padded to 3
    f.PlanText[5] = QStringLiteral("1234");    // Mines, word at 7
    f.PlanText[3] = QStringLiteral("-70000");  // Money, long at 37
    f.PlanText[25] = QStringLiteral("2.5");    // colonist happiness, word at 69: halves go to even
    f.BaseText[1] = QStringLiteral("33");      // fighters, word at 134
    f.FixAction = 2;                           // word at 138
    f.Mission = 4;                             // word at 140

    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.written(), qPrintable(r.message));
    const auto after = g.snapshot();
    QCOMPARE(changedFiles(before, after), (QStringList{QStringLiteral("PDATA.HST"), QStringLiteral("BDATA.HST")}));

    const QByteArray p = planetBytes(g, n);
    QCOMPARE(p.mid(4, 3), QByteArray("ab "));
    QCOMPARE(getWord(p, 7), qint16(1234));
    QCOMPARE(getLong(p, 37), qint32(-70000));
    QCOMPARE(getWord(p, 69), qint16(2));
    const QByteArray b = baseBytes(g, n);
    QCOMPARE(getWord(b, 134), qint16(33));
    QCOMPARE(getWord(b, 138), qint16(2));
    QCOMPARE(getWord(b, 140), qint16(4));

    // Nothing outside the two records moved, and inside them only the fields changed.
    const qint64 pStart = PlanetRecord::position(n);
    // Offsets are taken relative to the record's start, so the allowed ranges match the fields in
    // the record.
    for (qint64 at : differingBytes(before.at(HostFile::PData), after.at(HostFile::PData))) {
        const qint64 off = at - pStart;
        QVERIFY2((off >= 4 && off < 9) || (off >= 37 && off < 41) || (off >= 69 && off < 71),
                 qPrintable(QStringLiteral("planet byte %1 changed").arg(off)));
    }
    const qint64 bStart = StarbaseRecord::position(n);
    for (qint64 at : differingBytes(before.at(HostFile::BData), after.at(HostFile::BData))) {
        const qint64 off = at - bStart;
        QVERIFY2((off >= 134 && off < 136) || (off >= 138 && off < 142),
                 qPrintable(QStringLiteral("starbase byte %1 changed").arg(off)));
    }
    // After writing, CurBase holds the new fighter count.
    QCOMPARE(PLANDATA.CurBase.Fighters, qint16(33));  // the buffer holds what was written
}

void TestPlanets::climateIsStoredAsDistanceFromHundred_data()
{
    QTest::addColumn<QString>("climate");
    QTest::addColumn<int>("code");
    // The stored code is the distance from 100: 70 and 130 both give 30, and -20 gives 120.
    QTest::newRow("70") << "70" << 30;
    QTest::newRow("130") << "130" << 30;
    QTest::newRow("-20") << "-20" << 120;
    QTest::newRow("100") << "100" << 0;
    QTest::newRow("0") << "0" << 100;
    // 97.5 is stored as 2.
    QTest::newRow("half to even") << "97.5" << 2;
    // -32667 gives 32767, the highest word, which is why climate accepts -32667 to 32867.
    QTest::newRow("widest") << "-32667" << 32767;
}

void TestPlanets::climateIsStoredAsDistanceFromHundred()
{
    QFETCH(QString, climate);
    QFETCH(int, code);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(false);
    PlanetForm f = shownForm(n);
    f.PlanText[2] = climate;
    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(getWord(planetBytes(g, n), 81), qint16(code));
}

void TestPlanets::refusedValueWritesNothing_data()
{
    QTest::addColumn<int>("planBox");  // PlanText index, or -1 - BaseText index
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("word too big") << 5 << "32768" << "Mines must be a whole number from -32768 to 32767.";
    QTest::newRow("word too small") << 16 << "-32769" << "Rate Neut must be a whole number from -32768 to 32767.";
    QTest::newRow("long too big") << 3 << "2147483648"
                                  << "Money must be a whole number from -2147483648 to 2147483647.";
    // 1e12 is past the largest long, so the population is refused.
    QTest::newRow("long exponent") << 20 << "1e12" << "Natives Population must be";
    QTest::newRow("climate") << 2 << "40000" << "Climate must be a whole number from -32667 to 32867.";
    // The friendly code holds a character the field refuses.
    QTest::newRow("friendly code") << 1 << QStringLiteral("a\u20ACb") << "FCode";
    QTest::newRow("starbase word") << -2 << "99999" << "Fighters must be";
    QTest::newRow("no number") << 5 << "abc" << "Mines needs a number: a whole number from -32768 to 32767";
    QTest::newRow("empty long") << 3 << "" << "Money needs a number";
    QTest::newRow("text after the number") << 16 << "7xyz" << "Rate Neut needs a number";
    // The climate text starts with a letter, not a digit.
    QTest::newRow("climate without a number") << 2 << "l00" << "Climate needs a number: a whole number from -32667 to 32867";
    QTest::newRow("starbase word without a number") << -2 << " " << "Fighters needs a number";
    // BaseText(7), the ship number, is a word, so -40000 is out of range.
    QTest::newRow("ship number") << -8 << "-40000" << "Ship # must be";
}

void TestPlanets::refusedValueWritesNothing()
{
    QFETCH(int, planBox);
    QFETCH(QString, text);
    QFETCH(QString, named);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    // A valid edit beside the bad one is not written either: the form is taken as a whole or not
    // at all.
    f.PlanText[5] = QStringLiteral("17");  // a good edit beside the bad one is not written either
    if (planBox > 0)
        f.PlanText[static_cast<size_t>(planBox)] = text;
    else
        f.BaseText[static_cast<size_t>(-1 - planBox)] = text;
    // The owner is changed in the buffer, as a picker does; it must come through the refusal
    // unchanged.
    PLANDATA.CurPlanet.Owner = 2;  // as a picker would have chosen
    const PlanetRecord planetBefore = PLANDATA.CurPlanet;
    const auto indexBefore = PLANDATA.PlanetIndex;
    const auto before = g.snapshot();

    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.written());
    QVERIFY2(r.message.contains(named), qPrintable(r.message));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    QCOMPARE(PLANDATA.CurPlanet.encode(), planetBefore.encode());
    // The refusal leaves the index table as it was, too.
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

void TestPlanets::starbaseOwnerAndMark_data()
{
    QTest::addColumn<bool>("hasBase");
    QTest::addColumn<bool>("build");
    QTest::addColumn<int>("newOwner");
    QTest::addColumn<int>("baseOwnerWritten");  // -1: as read
    QTest::addColumn<int>("mark");
    // The base owner follows the planet's new owner. The index mark is 1 only when the planet has
    // or gets a base and its owner is above 0.
    QTest::newRow("base follows a new owner") << true << false << 5 << 5 << 1;
    QTest::newRow("base given to nobody") << true << false << 0 << 0 << 0;
    QTest::newRow("built on an owned planet") << false << true << 4 << 4 << 1;
    QTest::newRow("built on an unowned planet") << false << true << 0 << 0 << 0;
    // With no base and none built, the base owner word is written back as it was read.
    QTest::newRow("no base, none built") << false << false << 6 << -1 << 0;
}

void TestPlanets::starbaseOwnerAndMark()
{
    QFETCH(bool, hasBase);
    QFETCH(bool, build);
    QFETCH(int, newOwner);
    QFETCH(int, baseOwnerWritten);
    QFETCH(int, mark);
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(hasBase);
    PlanetForm f = shownForm(n);
    f.BuildStarbase = build;
    // Read before the owner changes, for the row that expects the word as read.
    const qint16 baseOwnerRead = PLANDATA.CurBase.Owner;
    // The new owner is taken from the buffer, not from the form.
    PLANDATA.CurPlanet.Owner = static_cast<qint16>(newOwner);

    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(getWord(planetBytes(g, n), 0), qint16(newOwner));
    QCOMPARE(getWord(baseBytes(g, n), 2), baseOwnerWritten < 0 ? baseOwnerRead : qint16(baseOwnerWritten));
    QCOMPARE(PLANDATA.PlanetIndex[n][0], qint16(newOwner));
    QCOMPARE(PLANDATA.PlanetIndex[n][1], qint16(mark));
}

void TestPlanets::shortFileIsRefusedAndNotGrown_data()
{
    QTest::addColumn<int>("file");
    QTest::newRow("PDATA.HST") << int(HostFile::PData);
    QTest::newRow("BDATA.HST") << int(HostFile::BData);
}

void TestPlanets::shortFileIsRefusedAndNotGrown()
{
    QFETCH(int, file);
    const auto which = static_cast<HostFile>(file);
    GameFixture g;
    g.loadIntoPlanData();
    // The file ends in the middle of planet 500's record.
    g.setBytes(which, g.bytes(which).chopped(10));
    const auto before = g.snapshot();
    const auto indexBefore = PLANDATA.PlanetIndex;
    // Reads planet 500 from the short file; its form is still filled, but the Update must refuse
    // it.
    PlanetForm f = shownForm(500);
    PLANDATA.CurPlanet.Owner = 3;

    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.written());
    QVERIFY2(r.message.contains(hostFileName(which)), qPrintable(r.message));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    // Neither the index nor any file changes when a record is partial.
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);

    // Its display says which file fell short; a planet wholly inside the
    // short file is read whole and still written.
    QVERIFY(readPlanet(PLANDATA, 500).contains(hostFileName(which)));
    // An empty string means planet 499 was read whole, and it can still be written.
    QCOMPARE(readPlanet(PLANDATA, 499), QString());
    QVERIFY(updatePlanet(PLANDATA, shownForm(499)).written());
}

void TestPlanets::vanishedStarbaseFileWritesNeitherRecord()
{
    GameFixture g;
    g.loadIntoPlanData();
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    f.PlanText[5] = QStringLiteral("99");
    // BDATA.HST is removed after the form is read, so the starbase write fails only at Update
    // time.
    QVERIFY(QFile::remove(g.path(HostFile::BData)));
    const QByteArray pdata = g.bytes(HostFile::PData);
    const auto indexBefore = PLANDATA.PlanetIndex;

    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.written());
    QVERIFY2(r.message.contains(QStringLiteral("BDATA.HST")), qPrintable(r.message));
    // The planet record is not written alone: PDATA.HST keeps its bytes.
    QCOMPARE(g.bytes(HostFile::PData), pdata);
    // The Update does not recreate the missing starbase file.
    QVERIFY(!QFile::exists(g.dir() + QStringLiteral("BDATA.HST")));
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

void TestPlanets::readOnlyFileWritesNeitherRecord()
{
    GameFixture g;
    g.loadIntoPlanData();
    const QString path = g.path(HostFile::BData);
    // Makes BDATA.HST read-only so that opening it for writing fails.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
        // If this account can still open the file for writing, the test cannot show a failure and
        // is skipped.
        QFile probe(path);
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("this user may write read-only files");
    }
    const int n = findPlanet(true);
    PlanetForm f = shownForm(n);
    f.PlanText[5] = QStringLiteral("99");
    const auto before = g.snapshot();
    const auto indexBefore = PLANDATA.PlanetIndex;
    const WriteOutcome r = updatePlanet(PLANDATA, f);
    QVERIFY(!r.written());
    QVERIFY2(r.message.contains(QStringLiteral("BDATA.HST")), qPrintable(r.message));
    QCOMPARE(changedFiles(before, g.snapshot()), QStringList());
    // A failed starbase write leaves PDATA.HST and the index untouched as well.
    QVERIFY(PLANDATA.PlanetIndex == indexBefore);
}

void TestPlanets::bothRecordsAreOneHistoryEntry()
{
    GameFixture g;
    g.loadIntoPlanData();
    // The history root goes in a temporary directory that is removed when the test ends.
    QTemporaryDir root;
    GameHistory::start(g.dir(), root.path());
    PlanetForm f = shownForm(120);
    f.PlanText[5] = QStringLiteral("77");
    f.BaseText[0] = QStringLiteral("77");
    const WriteOutcome r = updatePlanet(PLANDATA, f);
    // The journal is read and history stopped before any check. A failing QVERIFY returns early,
    // so a later stop would be skipped and history left running.
    const JournalReading journal = GameHistory::current()->read();
    GameHistory::stop();
    QVERIFY2(r.written(), qPrintable(r.message));
    QCOMPARE(journal.entries.size(), 1);
    QCOMPARE(journal.entries.at(0).action, QStringLiteral("Planet 120 (Vendara) updated"));
    // One Update makes one entry that names the planet, holding both records' changes.
    QCOMPARE(journal.entries.at(0).changes.size(), 2);
}

void TestPlanets::buildingCaptionNamesTheHullOfTheOwnersSlot_data()
{
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::newRow("nothing built") << 4 << 0 << QString();
    QTest::newRow("filled slot") << 4 << 2 << QStringLiteral("Building Ship - CRUISER 61");
    // The slot number 61 is not looked up as a hull number; only slot 2 leads to hull 61.
    QTest::newRow("slot number is no hull number") << 4 << 61 << QStringLiteral("Building Ship - slot 61");
    QTest::newRow("empty slot") << 4 << 20 << QStringLiteral("Building Ship - slot 20");
    QTest::newRow("slot naming no hull of the table") << 4 << 3 << QStringLiteral("Building Ship - slot 3");
    QTest::newRow("negative slot") << 4 << -1 << QStringLiteral("Building Ship - slot -1");
    // Owner 12 is outside the races, so no slot table is used.
    QTest::newRow("owner outside the races") << 12 << 2 << QStringLiteral("Building Ship - slot 2");
    QTest::newRow("no owner") << 0 << 2 << QStringLiteral("Building Ship - slot 2");
}

void TestPlanets::buildingCaptionNamesTheHullOfTheOwnersSlot()
{
    QFETCH(int, owner);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    // A fresh PlanData, so only the two hull entries set here affect the caption.
    PlanData d;
    d.HullName[61] = QStringLiteral("CRUISER 61");
    d.RaceHull[2][4] = 61;   // race 4 builds hull 61 from slot 2
    // Slot 3 of race 4 names hull 151, past the hull table, so the caption falls back to the slot
    // number.
    d.RaceHull[3][4] = 151;  // a word past the hull table
    StarbaseRecord base;
    base.Owner = static_cast<qint16>(owner);
    base.BuildHull = static_cast<qint16>(slot);
    QCOMPARE(buildingCaption(d, base), caption);
}

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestPlanets)
#include "test_planets.moc"
