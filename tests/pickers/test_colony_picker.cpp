// The colony and mission picker: what each request shows, and what a click
// writes into the caller's record buffer.
#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "pickers/Pickers.h"
#include "pickers/frmPopColn.h"
#include "shell/Widgets.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QPushButton>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

enum class Request { PlanetOwner, Species, Government, ShipOwner, Enemy, Mission, MinefieldOwner, None };

// Sets up a single pending request. All four command indices go to -1 first, then at most one is
// set, so a request left over from an earlier test cannot mix with this one. For example, Mission
// leaves plan, base and mines at -1 and sets ShipCommandIndex to 4. ShipOwner also goes through
// PlanCommandIndex, as index 3.
void setRequest(Request r)
{
    PlanData& d = PLANDATA;
    d.PlanCommandIndex = d.ShipCommandIndex = d.BaseCommandIndex = d.MinesCommandIndex = -1;
    switch (r) {
    case Request::PlanetOwner: d.PlanCommandIndex = 0; break;
    case Request::Species: d.PlanCommandIndex = 1; break;
    case Request::Government: d.PlanCommandIndex = 2; break;
    case Request::ShipOwner: d.PlanCommandIndex = 3; break;
    case Request::Enemy: d.ShipCommandIndex = 3; break;
    case Request::Mission: d.ShipCommandIndex = 4; break;
    case Request::MinefieldOwner: d.MinesCommandIndex = 1; break;
    case Request::None: break;
    }
}

// The three record buffers a click may write, as bytes.
struct Buffers {
    // Compared as encoded bytes, so two snapshots differ if any field of any of the three records
    // changes, not only the one a click targets.
    QByteArray planet, ship, minefield;
    static Buffers now()
    {
        return {PLANDATA.CurPlanet.encode(), PLANDATA.CurShip.encode(), PLANDATA.CurMinefield.encode()};
    }
    bool operator==(const Buffers&) const = default;
};

// Returns the indices of the checked buttons in ascending order, as decimal strings, so they
// compare directly with the "checked" column of the data rows.
QStringList checkedButtons(frmPopColn& w)
{
    QStringList on;
    for (int k = 0; k < frmPopColn::ButtonCount; ++k)
        if (w.button(k)->isChecked())
            on << QString::number(k);
    return on;
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestColonyPicker : public QObject {
    Q_OBJECT

    GameFixture game;

private slots:
    // Reloads the sample game before every row. Each field a request can read then gets a
    // different value, so the checked button shows which field the picker read: planet owner 4,
    // species 3, government 7, ship owner 5, enemy 2, mission 9, minefield owner 6.
    void init()
    {
        resetPlanData();
        game.loadIntoPlanData();
        // The records the editors would have shown.
        PLANDATA.CurPlanet.Owner = 4;
        PLANDATA.CurPlanet.Species = 3;
        PLANDATA.CurPlanet.Government = 7;
        PLANDATA.CurShip.Owner = 5;
        PLANDATA.CurShip.Enemy = 2;
        PLANDATA.CurShip.Mission = 9;
        PLANDATA.CurMinefield.Owner = 6;
    }

    void showsTheRequestedNames_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");   // captions of the visible buttons, from 0
        QTest::addColumn<QStringList>("checked");

        const PlanData& d = PLANDATA;
        auto list = [](const auto& table, int n) {
            QStringList l;
            for (int k = 0; k < n; ++k)
                l << table[static_cast<size_t>(k)].trimmed();  // shown without the padding
            return l;
        };
        // QtTest calls a data function before init runs for its rows, so this function loads the
        // sample game itself to read the name tables.
        resetPlanData();
        game.loadIntoPlanData();
        // Race captions cover buttons 0 to 12 and mission captions cover buttons 0 to 15.
        const QStringList races = list(d.RaceShortName, 13);
        QStringList missions = list(d.MissionName, 16);
        // This caption depends on the ship owner, which init sets to 5 before each row runs.
        missions[9] = QStringLiteral("Rob Ship");  // the special mission of race 5

        QTest::newRow("planet owner") << Request::PlanetOwner << "Pick Race" << races << QStringList{"4"};
        QTest::newRow("ship owner") << Request::ShipOwner << "Pick Race" << races << QStringList{"5"};
        QTest::newRow("enemy") << Request::Enemy << "Pick Race" << races << QStringList{"2"};
        QTest::newRow("minefield owner") << Request::MinefieldOwner << "Pick Race" << races << QStringList{"6"};
        QTest::newRow("native race") << Request::Species << "Pick Native Race" << list(d.NativeName, 10)
                                     << QStringList{"3"};
        QTest::newRow("government") << Request::Government << "Pick Government" << list(d.GovernmentName, 10)
                                    << QStringList{"7"};
        QTest::newRow("mission") << Request::Mission << "Pick Mission" << missions << QStringList{"9"};
        // With no request the window has an empty title, shows ten buttons with empty captions and
        // checks none.
        QTest::newRow("none") << Request::None << "" << list(std::array<QString, 10>{}, 10) << QStringList{};
    }

    void showsTheRequestedNames()
    {
        QFETCH(Request, request);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        QFETCH(QStringList, checked);
        setRequest(request);

        // The title and captions are checked right after construction, so setRequest and init must
        // have run before the window is built.
        frmPopColn w;
        QCOMPARE(w.windowTitle(), caption);
        for (int k = 0; k < frmPopColn::ButtonCount; ++k) {
            // isVisibleTo(&w) checks the button against the window, which is never shown here; a
            // plain isVisible would be false for every button.
            QCOMPARE(w.button(k)->isVisibleTo(&w), k < names.size());
            if (k < names.size())
                QCOMPARE(w.button(k)->text(), names[k]);
        }
        QCOMPARE(checkedButtons(w), checked);
    }

    void inactiveRacesCannotBePicked()
    {
        setRequest(Request::PlanetOwner);
        frmPopColn w;
        for (int k = 0; k <= 12; ++k) {
            // Buttons 0 and 12 stay enabled whatever RaceActive holds. Every other race button is
            // enabled only when its RaceActive entry is 1.
            const bool active = k == 0 || k == 12 || PLANDATA.RaceActive[static_cast<size_t>(k)] == 1;
            QCOMPARE(w.button(k)->isEnabled(), active);
        }
        // Makes sure the sample game has an inactive race, so the loop above really meets a
        // disabled button.
        QVERIFY(!w.button(SampleGameFacts::InactiveRace)->isEnabled());
    }

    // Values beyond the buttons: nothing is marked, and the special mission of
    // an owner outside the races shows the number instead of failing.
    void valuesOutsideTheButtons()
    {
        // 40 lies beyond the 13 race buttons, so no button matches and none is checked.
        PLANDATA.CurPlanet.Owner = 40;
        setRequest(Request::PlanetOwner);
        {
            frmPopColn w;
            QVERIFY(checkedButtons(w).isEmpty());
        }
        PLANDATA.CurShip.Owner = 40;
        // With the owner at 40 there is no race for the special mission, and button 9 shows the
        // bare number instead. A mission of -3 matches no button.
        PLANDATA.CurShip.Mission = -3;
        setRequest(Request::Mission);
        frmPopColn w;
        QCOMPARE(w.button(9)->text(), QStringLiteral("40"));
        QVERIFY(checkedButtons(w).isEmpty());
    }

    // The stale column says whether the click must set PlanetListStale. Only the planet owner and
    // ship owner rows expect it, and "same owner again" shows that clicking the value already
    // stored still sets it.
    void clickWritesExactlyItsTarget_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("stale");

        QTest::newRow("planet owner") << Request::PlanetOwner << 11 << true;
        QTest::newRow("same owner again") << Request::PlanetOwner << 4 << true;
        QTest::newRow("aliens") << Request::PlanetOwner << 12 << true;
        QTest::newRow("native race") << Request::Species << 9 << false;
        QTest::newRow("government") << Request::Government << 0 << false;
        QTest::newRow("ship owner") << Request::ShipOwner << 1 << true;
        QTest::newRow("enemy") << Request::Enemy << 12 << false;
        QTest::newRow("mission") << Request::Mission << 15 << false;
        QTest::newRow("minefield owner") << Request::MinefieldOwner << 3 << false;
        QTest::newRow("no request") << Request::None << 3 << false;
    }

    void clickWritesExactlyItsTarget()
    {
        QFETCH(Request, request);
        QFETCH(int, button);
        QFETCH(bool, stale);
        setRequest(request);
        // Cleared first, so a 1 afterwards can only come from the click.
        PLANDATA.PlanetListStale = 0;

        // The expected state is the whole record set with only the target field changed. Comparing
        // all three encoded buffers then proves the click wrote nothing else.
        PlanData expected = PLANDATA;
        // The button index is the value written: the mission row clicks 15 and expects
        // CurShip.Mission to become 15.
        const auto v = static_cast<qint16>(button);
        switch (request) {
        case Request::PlanetOwner: expected.CurPlanet.Owner = v; break;
        case Request::Species: expected.CurPlanet.Species = v; break;
        case Request::Government: expected.CurPlanet.Government = v; break;
        case Request::ShipOwner: expected.CurShip.Owner = v; break;
        case Request::Enemy: expected.CurShip.Enemy = v; break;
        case Request::Mission: expected.CurShip.Mission = v; break;
        case Request::MinefieldOwner: expected.CurMinefield.Owner = v; break;
        case Request::None: break;
        }

        // onNextModal runs the callback once the picker's modal window is up. closed records that
        // the click alone closed the window, before showColonyPicker returns.
        bool closed = false;
        onNextModal([&](QWidget* w) {
            QTest::mouseClick(control<QPushButton>(w, arrayName("cmdsPickRace", button)), Qt::LeftButton);
            closed = !w->isVisible();
        });
        const std::optional<qint16> picked = showColonyPicker(nullptr);

        QVERIFY(closed);
        // The index is returned even for the None row, where no buffer changes.
        QCOMPARE(picked, std::optional<qint16>(v));
        const PlanData& d = PLANDATA;
        QCOMPARE(Buffers::now(), (Buffers{expected.CurPlanet.encode(), expected.CurShip.encode(),
                                          expected.CurMinefield.encode()}));
        QCOMPARE(d.PlanetListStale, stale ? 1 : 0);
    }

    void closingWithoutAPickWritesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("escape") << true;
    }

    void closingWithoutAPickWritesNothing()
    {
        QFETCH(bool, escape);
        setRequest(Request::PlanetOwner);
        PLANDATA.PlanetListStale = 0;
        // The snapshot is taken after setRequest, so the later comparison covers every record a
        // pick could have written.
        const Buffers before = Buffers::now();
        onNextModal([escape](QWidget* w) {
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
        });
        // The close box and Escape both end without a pick: the picker returns nullopt, leaves the
        // bytes alone and does not set the stale mark.
        QCOMPARE(showColonyPicker(nullptr), std::nullopt);
        QVERIFY(Buffers::now() == before);
        QCOMPARE(PLANDATA.PlanetListStale, 0);
    }

    // Each opening starts from the design state: what one request disabled or
    // hid does not carry over to the next.
    void eachOpeningStartsAfresh()
    {
        // The first opening is a planet owner request, which disables inactive races, as
        // inactiveRacesCannotBePicked shows.
        setRequest(Request::PlanetOwner);
        onNextModal([](QWidget* w) { w->close(); });
        showColonyPicker(nullptr);

        // The mission request that follows must show all 16 buttons enabled, including those the
        // race request disabled.
        setRequest(Request::Mission);
        QStringList disabled;
        int visible = 0;
        onNextModal([&](QWidget* w) {
            for (int k = 0; k < frmPopColn::ButtonCount; ++k) {
                auto* b = control<QPushButton>(w, arrayName("cmdsPickRace", k));
                visible += b->isVisible();
                if (!b->isEnabled())
                    disabled << QString::number(k);
            }
            w->close();
        });
        showColonyPicker(nullptr);
        QCOMPARE(visible, 16);
        QVERIFY(disabled.isEmpty());
    }
};

QTEST_MAIN(TestColonyPicker)
#include "test_colony_picker.moc"
