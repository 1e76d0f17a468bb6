/*
 * Drives the race, native race, government and mission picker from the request indexes in
 * PLANDATA. The constructor makes sixteen checkable buttons. fillForRequest then chooses the
 * title, the names, which buttons are enabled and which current value is marked. A click goes to
 * pick, which writes the button's index into every record field whose request index matches,
 * records it in picked_ and accepts. Any other close writes nothing and leaves picked_ empty.
 */
#include "pickers/frmPopColn.h"

#include "data/PlanData.h"
#include "data/Text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvanel {

namespace {

// True for the four requests that pick a race: planet owner, ship owner, ship enemy and minefield
// owner.
bool raceRequest(const PlanData& d)
{
    return d.PlanCommandIndex == 0 || d.PlanCommandIndex == 3 || d.ShipCommandIndex == 3
           || d.MinesCommandIndex == 1;
}

} // namespace

frmPopColn::frmPopColn(QWidget* parent) : GradientDialog(parent)
{
    setObjectName(QStringLiteral("frmPopColn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // shrinks to the buttons shown
    for (int k = 0; k < ButtonCount; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(arrayName(QStringLiteral("cmdsPickRace"), k));
        // The current value is shown as a pressed-in (checked) button.
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setMinimumWidth(180);
        // k is captured by value, so each button reports its own index from 0 to 15.
        connect(b, &QPushButton::clicked, this, [this, k] { pick(k); });
        layout->addWidget(b);
        cmdsPickRace_[static_cast<size_t>(k)] = b;
    }
    fillForRequest();
}

void frmPopColn::showNames(int count, const QString* names)
{
    for (int k = 0; k < count; ++k) {
        // A race name is shown as it is: "&" is not a shortcut marker here.
        button(k)->setText(withoutTrailingBlanks(names[k]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Every named button starts unchecked and not bold, so only the button markCurrent marks
        // stands out.
        button(k)->setChecked(false);
        QFont f = button(k)->font();
        f.setBold(false);
        button(k)->setFont(f);
    }
}

// Marks the value only when it lies in 0..buttons-1; the -1 left when no race field matches marks
// nothing.
void frmPopColn::markCurrent(qint64 value, int buttons)
{
    // A value beyond the buttons shown (an owner of 40) marks nothing.
    if (value >= 0 && value < buttons) {
        QPushButton* b = button(static_cast<int>(value));
        b->setChecked(true);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

void frmPopColn::fillForRequest()
{
    const PlanData& d = PLANDATA;
    // Buttons 10 to 15 start hidden; only the race request (10..12) and the mission request
    // (10..15) show them again.
    for (int k = 10; k < ButtonCount; ++k)
        button(k)->hide();

    if (raceRequest(d)) {
        setWindowTitle(QStringLiteral("Pick Race"));
        showNames(13, d.RaceShortName.data());
        // Buttons 1..11 follow RaceActive; buttons 0 and 12 stay enabled.
        for (int r = 1; r <= 11; ++r)
            button(r)->setEnabled(d.RaceActive[static_cast<size_t>(r)] == 1);
        qint64 current = -1;
        // When more than one request matches, the field of the later test wins.
        if (d.PlanCommandIndex == 0)
            current = d.CurPlanet.Owner;
        if (d.PlanCommandIndex == 3)
            current = d.CurShip.Owner;
        if (d.ShipCommandIndex == 3)
            current = d.CurShip.Enemy;
        if (d.MinesCommandIndex == 1)
            current = d.CurMinefield.Owner;
        markCurrent(current, 13);
        for (int k = 10; k <= 12; ++k)
            button(k)->show();
    }
    if (d.PlanCommandIndex == 1) {
        setWindowTitle(QStringLiteral("Pick Native Race"));
        showNames(10, d.NativeName.data());
        markCurrent(d.CurPlanet.Species, 10);
    }
    if (d.PlanCommandIndex == 2) {
        setWindowTitle(QStringLiteral("Pick Government"));
        showNames(10, d.GovernmentName.data());
        markCurrent(d.CurPlanet.Government, 10);
    }
    if (d.ShipCommandIndex == 4) {
        setWindowTitle(QStringLiteral("Pick Mission"));
        // All sixteen names are filled, then button 9's text is replaced below.
        showNames(ButtonCount, d.MissionName.data());
        for (int k = 10; k < ButtonCount; ++k)
            button(k)->show();
        // Mission 9 is the special mission of the ship owner's race.
        button(9)->setText(nameOrNumber(d.SpecialMissionName, d.CurShip.Owner));
        markCurrent(d.CurShip.Mission, ButtonCount);
    }
}

void frmPopColn::pick(int k)
{
    PlanData& d = PLANDATA;
    const auto v = static_cast<qint16>(k);
    if (d.PlanCommandIndex == 0) {
        d.CurPlanet.Owner = v;
        // Only the owner changes of a planet or a ship set PlanetListStale; the other fields do
        // not.
        d.PlanetListStale = 1;
    }
    if (d.PlanCommandIndex == 1)
        d.CurPlanet.Species = v;
    if (d.PlanCommandIndex == 2)
        d.CurPlanet.Government = v;
    if (d.PlanCommandIndex == 3) {
        d.CurShip.Owner = v;
        d.PlanetListStale = 1;
    }
    if (d.ShipCommandIndex == 3)
        d.CurShip.Enemy = v;
    if (d.ShipCommandIndex == 4)
        d.CurShip.Mission = v;
    if (d.MinesCommandIndex == 1)
        d.CurMinefield.Owner = v;
    // The index is kept as a qint16, so a click on the fifth button makes picked() return 4.
    picked_ = v;
    accept();
}

} // namespace orvanel
