// The Races menu (kill race, add race) and Tools, Final Battle: the window
// side. The questions and the work are plain code (RaceOperations); here they
// are put in message boxes and the window is brought in step afterwards.
#include "mainwindow/Editors.h"
#include "game/RaceOperations.h"

#include "data/PlanData.h"
#include "shell/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace orvanel {

namespace {

// Puts a question in a message box over the main window.
class MessageBoxQuery : public UserQuery {
public:
    explicit MessageBoxQuery(QWidget* parent) : parent_(parent) {}

    bool confirm(const Question& q) override
    {
        Message m;
        m.title = q.title;
        m.text = q.text;
        m.details = q.details;
        m.icon = q.icon == Question::Icon::Question ? QMessageBox::Question
            : q.icon == Question::Icon::Warning     ? QMessageBox::Warning
                                                    : QMessageBox::NoIcon;
        const bool yesNo = q.buttons == Question::Buttons::YesNo;
        const QMessageBox::StandardButton yes = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
        const QMessageBox::StandardButton no = yesNo ? QMessageBox::No : QMessageBox::Cancel;
        m.buttons = yes | no;
        m.defaultButton = q.declineByDefault ? no : yes;
        m.option = q.option;
        optionTicked_ = false;
        m.optionTicked = &optionTicked_;
        return showMessage(parent_, m) == yes;
    }
    bool optionChosen() const override { return optionTicked_; }

private:
    bool optionTicked_ = false;
    QWidget* parent_;
};

void showProblems(QWidget* parent, const QString& title, const QString& lead,
                  const QStringList& problems)
{
    showMessage(parent, title, lead + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n')),
                QMessageBox::Warning);
}

// A refusal in the usual box; an answer of Cancel or No needs none.
void showRefusalOf(QWidget* parent, const WriteOutcome& outcome)
{
    if (outcome.kind == WriteOutcome::Kind::Refused && !outcome.message.isEmpty())
        showRefusal(parent, outcome.message);
}

// Lists and detail panels follow the changed files. With no race chosen yet
// no owner-filtered list has been filled, so there is nothing to bring up to
// date (and refilling would only ask for a race).
void refreshLists(EditorHost& host)
{
    if (host.raceFilter() != 0)
        host.refreshAfterGameChange();
}

} // namespace

void raceMenuClicked(EditorHost& host, int race, QObject* menuItem)
{
    QWidget* window = host.hostWindow();
    auto* item = qobject_cast<QAction*>(menuItem);
    const bool wasPlaying = race >= 1 && race <= 11 && PLANDATA.RaceActive[static_cast<size_t>(race)] == 1;

    MessageBoxQuery query(window);
    const WriteOutcome result = raceMenuChoice(PLANDATA, race, query);
    showRefusalOf(window, result);

    // The check mark and the race button show whether the race plays, as the
    // race-active word now says: on Cancel or a refusal they stay as they
    // were, whatever the menu did to the mark when it was clicked.
    if (race >= 1 && race <= 11) {
        const bool playing = PLANDATA.RaceActive[static_cast<size_t>(race)] == 1;
        if (item)
            item->setChecked(playing);
        if (window) {
            if (auto* button = window->findChild<QAbstractButton*>(arrayName(QStringLiteral("cmdsRaceCheck"), race)))
                button->setEnabled(playing);
        }
    }

    if (!result.written() || !wasPlaying)
        return;
    refreshLists(host);
    // Re-activating a slot writes one word and either works or is refused;
    // a kill may leave records of a missing or short file behind.
    if (!result.problems.isEmpty())
        showProblems(window, KillRaceTitle,
                     QStringLiteral("The race was removed, but not everything it owned could be released:"),
                     result.problems);
}

void finalBattleClicked(EditorHost& host)
{
    QWidget* window = host.hostWindow();
    MessageBoxQuery query(window);
    const WriteOutcome result = finalBattle(PLANDATA, host.raceFilter(), query);
    if (!result.written()) {
        showRefusalOf(window, result);
        return;
    }
    refreshLists(host);
    if (result.complete())
        showMessage(window, FinalBattleTitle, FinalBattleModeSet, QMessageBox::Warning);
    else
        showProblems(window, FinalBattleTitle,
                     QStringLiteral("Final Battle mode was set only in part:"), result.problems);
}

} // namespace orvanel
