// Every window at its least size and at a large one, on a game whose number
// fields hold the widest values they can: no line edit hides a character and
// no control lies outside its window. The main window and the star map open
// on screen, and the main window comes back where it stood after a restart.
//
// The windows are found, not named control by control: each row of
// WindowsToOpen says how a user opens one from the main window, and the
// walk checks whatever window that opens.

#include "data/FieldTables.h"
#include "data/History.h"
#include "data/PlanData.h"
#include "mainwindow/Orvanel.h"
#include "map/Map.h"
#include "shell/WindowPlace.h"
#include "shell/Widgets.h"
#include "shell/frmAbout.h"
#include "startup/frmFileOpen.h"
#include "startup/frmSplash.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <optional>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <functional>

using namespace orvanel;
using namespace orvanel::test;

namespace {

const QSize LargeSize(1600, 1000);

// Every number field that may hold any value of its kind gets the one with
// the most characters, in every record of the files the tabs show.
void writeWidestValues(const GameFixture& game)
{
    for (HostFile file : {HostFile::PData, HostFile::BData, HostFile::Ship, HostFile::ShipXY, HostFile::Mines,
                          HostFile::Grey, HostFile::Ufo}) {
        const RecordTable* table = fieldTableOf(file);
        QVERIFY(table);
        QByteArray bytes = game.bytes(file);
        for (qint64 at = table->firstRecordAt; at + table->recordSize <= bytes.size(); at += table->recordSize)
            for (const FieldSpec& f : table->fields) {
                char* p = bytes.data() + at + f.offset;
                if (f.kind == FieldKind::Word && f.range.lowest == AnyWord.lowest && f.range.highest == AnyWord.highest)
                    qToLittleEndian<qint16>(std::numeric_limits<qint16>::min(), p);
                else if (f.kind == FieldKind::Long && f.range.lowest == AnyLong.lowest
                         && f.range.highest == AnyLong.highest)
                    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), p);
            }
        game.setBytes(file, bytes);
    }
}

// The width a line edit has for its text, as it paints it: its contents
// less its frame, its text margins and the few pixels it keeps on each side.
int roomForText(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return contents.marginsRemoved(box->textMargins()).width() - 2 * 2;
}

// What a user would trip over in `window` as it now stands.
QStringList faultsOf(QWidget* window)
{
    QStringList faults;
    const QString where = QStringLiteral("%1 at %2 x %3: ").arg(window->objectName()).arg(window->width()).arg(window->height());
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(window))
            continue;
        QString text = box->text();
        if (auto* limited = qobject_cast<LimitedLineEdit*>(box); limited && text.isEmpty())
            text = limited->widestValue();
        // One pixel more for the cursor after the last character.
        const int needed = box->fontMetrics().horizontalAdvance(text) + 1;
        if (needed > roomForText(box))
            faults << where + QStringLiteral("%1 shows \"%2\" in %3 pixels, needs %4")
                                  .arg(box->objectName(), text)
                                  .arg(roomForText(box))
                                  .arg(needed);
    }
    // Every tab of a tab bar in sight, none behind scroll arrows.
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (int t = 0; t < bar->count(); ++t)
            if (!bar->rect().contains(bar->tabRect(t)))
                faults << where + QStringLiteral("tab \"%1\" of %2 lies outside its bar").arg(bar->tabText(t), bar->parentWidget()->objectName());
    }
    // A caption is shown without the blanks that pad the name it shows.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        if (text.endsWith(QLatin1Char(' ')))
            faults << where + QStringLiteral("%1 shows \"%2\" with trailing blanks").arg(w->objectName(), text);
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        if (!w->isVisibleTo(window) || w->isWindow() || !parent)
            continue;
        // What a scroll area holds may reach past its view: it scrolls.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
            continue;
        if (!parent->rect().contains(w->geometry()))
            faults << where + QStringLiteral("%1 (%2) at %3,%4 %5 x %6 reaches outside %7 (%8 x %9)")
                                  .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                                  .arg(w->x())
                                  .arg(w->y())
                                  .arg(w->width())
                                  .arg(w->height())
                                  .arg(parent->objectName())
                                  .arg(parent->width())
                                  .arg(parent->height());
    }
    return faults;
}

void settle(QWidget* window)
{
    for (int i = 0; i < 3; ++i) {
        if (window->layout())
            window->layout()->activate();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// With ORVANEL_TEST_PICTURES set to a folder, each window checked is saved
// there as a picture too, for a person to look at.
void keepPicture(QWidget* window)
{
    const QString folder = qEnvironmentVariable("ORVANEL_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    static int count = 0;
    window->grab().save(QStringLiteral("%1/%2-%3-%4x%5.png")
                            .arg(folder)
                            .arg(++count, 2, 10, QLatin1Char('0'))
                            .arg(window->objectName())
                            .arg(window->width())
                            .arg(window->height()));
}

// The window at its least size and at a large one.
QStringList faultsAtEverySize(QWidget* window)
{
    QStringList faults;
    settle(window);
    for (const QSize size : {window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(QSize(1, 1)),
                             LargeSize}) {
        window->resize(size);
        settle(window);
        faults << faultsOf(window);
        keepPicture(window);
    }
    return faults;
}

// Runs `open`, checks the window it opens (modal or not) and closes it.
// Returns the name of the window checked, empty when none opened.
QString checkWhatOpens(const std::function<void()>& open, QStringList* faults)
{
    QString seen;
    const QWidgetList before = QApplication::topLevelWidgets();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !seen.isEmpty())
            return;
        seen = modal->objectName();
        *faults << faultsAtEverySize(modal);
        modal->close();
    });
    poll.start();
    open();
    poll.stop();
    if (seen.isEmpty())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) {
                seen = w->objectName();
                *faults << faultsAtEverySize(w);
                w->close();
                break;
            }
    return seen;
}

void clickNamed(Orvanel& window, const char* name)
{
    if (auto* action = window.findChild<QAction*>(QLatin1String(name)))
        action->trigger();
    else if (auto* button = window.findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
    else
        QFAIL(qPrintable(QStringLiteral("no control named %1").arg(QLatin1String(name))));
}

// Every window a user opens from the main window: the tab it is opened
// from (-1: any) and the menu item or button that opens it.
struct WindowToOpen {
    int tab;
    const char* control;
};

const WindowToOpen WindowsToOpen[] = {
    {-1, "mnuAbout"},
    {-1, "mnuManual"},
    {-1, "Menu_Map"},
    {-1, "Menu_Hull_Edit"},
    {-1, "mnuHistory"},
    {-1, "mnuCheck"},
    {-1, "mnuCompare"},
    {-1, "mnuTimeline"},
    {PlanetsTab, "PlanCommand(0)"},   // race picker
    {PlanetsTab, "PlanCommand(1)"},   // native race picker
    {PlanetsTab, "PlanCommand(2)"},   // government picker
    {PlanetsTab, "BaseCommand(0)"},   // hull stock
    {PlanetsTab, "BaseCommand(1)"},   // engine stock
    {PlanetsTab, "BaseCommand(4)"},   // torpedo stock
    {ShipsTab, "ShipCommand(0)"},     // engine picker
    {ShipsTab, "ShipCommand(4)"},     // mission picker
    {ShipsTab, "ShipCommand(5)"},     // hull name picker
    {MinesTab, "MinesCommand"},       // owner picker
};

class Game {
public:
    Game()
    {
        writeWidestValues(game);
        resetPlanData();
        if (!Orvanel::loadTables(game.dir()).ok)
            qFatal("the sample game does not load");
    }

    GameFixture game;
};

QRect available(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

class TestEveryWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        rememberWindowsIn(QString());
        GameHistory::stop();
    }
    void everyWindowShowsEveryValueWhole();
    void mainWindowAndMapOpenOnScreen();
    void mainWindowComesBackWhereItStood();
    void listsTakeTheRoomAWindowGains();
    void everyPanelIsLaidOutAlike();
};

void TestEveryWindow::everyWindowShowsEveryValueWhole()
{
    Game g;
    Orvanel window;
    window.show();
    window.raceButtonClicked(12);
    auto* tabs = control<QTabWidget>(&window, QStringLiteral("SSTab1"));
    QStringList faults;

    // The main window on each tab, its first record shown; the planet on
    // both its views.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QVERIFY2(window.list(tab)->count() > 0, qPrintable(tabs->tabText(tab)));
        window.selectListLine(tab, 1);
        faults << faultsAtEverySize(&window);
        if (tab == PlanetsTab) {
            clickNamed(window, "PlanTab(1)");
            faults << faultsAtEverySize(&window);
            clickNamed(window, "PlanTab(0)");
        }
    }

    // Every window the main window opens.
    int planetWithBase = 0;
    for (int i = 0; i < window.list(PlanetsTab)->count() && !planetWithBase; ++i)
        if (window.list(PlanetsTab)->item(i)->text().endsWith(QStringLiteral("Starbase")))
            planetWithBase = i + 1;
    QVERIFY(planetWithBase > 0);
    window.resize(980, 760);
    for (const WindowToOpen& w : WindowsToOpen) {
        if (w.tab >= 0) {
            // What a picker left pending on the panel is dropped, not asked about.
            MessageBoxAnswerer discard(QMessageBox::Discard);
            tabs->setCurrentIndex(w.tab);
            window.selectListLine(w.tab, w.tab == PlanetsTab ? planetWithBase : 1);
        }
        MessageBoxAnswerer answers(QMessageBox::Cancel);  // a question a window asks is answered no
        const QString opened = checkWhatOpens([&] { clickNamed(window, w.control); }, &faults);
        QVERIFY2(!opened.isEmpty(), w.control);
    }

    // The windows shown before the main window: the chooser and the splash.
    frmFileOpen chooser;
    chooser.show();
    faults << faultsAtEverySize(&chooser);
    frmSplash splash;
    splash.show();
    faults << faultsAtEverySize(&splash);

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestEveryWindow::mainWindowAndMapOpenOnScreen()
{
    Game g;
    Orvanel window;
    window.showInPlace(WindowState{});
    window.raceButtonClicked(12);
    QVERIFY(available(&window).contains(window.frameGeometry()));
    settle(&window);
    keepPicture(&window);
    // Its least size gives way to a screen smaller than it.
    QCOMPARE(available(&window).size().expandedTo(window.minimumSize()), available(&window).size());

    // A place remembered on a screen no longer there comes back on this one.
    WindowState gone;
    gone.main = QRect(5000, -3000, 4000, 3000);
    Orvanel second;
    second.showInPlace(gone);
    QVERIFY(available(&second).contains(second.frameGeometry()));

    Map* map = window.showStarMap();
    QVERIFY(map);
    QVERIFY(available(map).contains(map->frameGeometry()));
    keepPicture(map);
    map->close();
}

void TestEveryWindow::mainWindowComesBackWhereItStood()
{
    Game g;
    QTemporaryDir state;
    rememberWindowsIn(state.filePath(QStringLiteral("orvanel/windows.txt")));
    int race = 0;
    for (int r = 11; r >= 1 && !race; --r)
        if (PLANDATA.RaceActive[static_cast<size_t>(r)] == 1)
            race = r;
    QVERIFY(race > 0);
    QRect place;
    QSize mapSize;
    {
        Orvanel first;
        first.showInPlace(rememberedWindows());
        // Made a little shorter, on any screen.
        place = QRect(first.geometry().topLeft(), first.size() - QSize(0, 10));
        first.setGeometry(place);
        QCOMPARE(first.geometry(), place);
        first.raceButtonClicked(race);
        control<QTabWidget>(&first, QStringLiteral("SSTab1"))->setCurrentIndex(ShipsTab);
        Map* map = first.showStarMap();
        // Narrower; as tall as it is, which is as short as it goes.
        mapSize = QSize(500, map->height());
        map->resize(mapSize);
        map->close();
        rememberWindows([&](WindowState& s) { first.rememberPlace(s); });
    }
    {
        // The restart.
        Orvanel second;
        second.showInPlace(rememberedWindows());
        QCOMPARE(second.geometry(), place);
        QVERIFY(!second.isMaximized());
        QCOMPARE(second.raceFilter(), race);
        QCOMPARE(second.currentTab(), int(ShipsTab));
        QVERIFY(second.list(ShipsTab)->count() > 0);
        QCOMPARE(second.showStarMap()->size(), mapSize);
        second.starMap()->close();
        second.showMaximized();
        rememberWindows([&](WindowState& s) { second.rememberPlace(s); });
    }
    Orvanel third;
    third.showInPlace(rememberedWindows());
    QVERIFY(third.isMaximized());
    third.showNormal();
    QCOMPARE(third.geometry(), place);
}

void TestEveryWindow::listsTakeTheRoomAWindowGains()
{
    Game g;
    Orvanel window;
    window.show();
    window.raceButtonClicked(12);
    window.resize(980, 760);
    settle(&window);
    QWidget* panels = control<QWidget>(&window, QStringLiteral("IndexPanels"));
    const int listHeight = window.list(PlanetsTab)->height();
    const int panelHeight = panels->height();
    window.resize(980, 1000);
    settle(&window);
    QCOMPARE(panels->height(), panelHeight);
    QCOMPARE(window.list(PlanetsTab)->height(), listHeight + 240);
}

QTEST_MAIN(TestEveryWindow)
void TestEveryWindow::everyPanelIsLaidOutAlike()
{
    // At a usual size and at the least: every tab's panel stands on the
    // gradient (nothing in it painted grey) and its Update sits at the same
    // place, as wide on every tab; every tab of the bar is in sight.
    Game g;
    Orvanel window;
    window.show();
    window.raceButtonClicked(12);
    auto* tabs = control<QTabWidget>(&window, QStringLiteral("SSTab1"));
    auto* panels = control<QWidget>(&window, QStringLiteral("IndexPanels"));
    const char* updates[] = {"PlanUpdate", "ShipUpdate", "StormUpdate", "UfoUpdate", "MinesUpdate"};
    for (const QSize size : {QSize(1024, 768), window.minimumSize()}) {
        window.resize(size);
        std::optional<QRect> first;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            settle(&window);
            QVERIFY(!tabs->tabBar()->usesScrollButtons());
            for (int t = 0; t < tabs->count(); ++t)
                QVERIFY2(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(t)), qPrintable(tabs->tabText(t)));
            auto* update = control<QPushButton>(&window, QLatin1String(updates[tab]));
            QVERIFY(update->isVisible());
            const QRect at(update->mapTo(panels, QPoint(0, 0)), update->size());
            if (!first)
                first = at;
            QVERIFY2(at == *first, qPrintable(QStringLiteral("%1 at %2 x %3: %4,%5 %6 x %7, not %8,%9 %10 x %11")
                                                  .arg(QLatin1String(updates[tab])).arg(size.width()).arg(size.height())
                                                  .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                                  .arg(first->x()).arg(first->y()).arg(first->width()).arg(first->height())));
            QVERIFY2(at.bottom() > panels->height() - 3 * update->height(), updates[tab]);   // at the bottom
            for (QWidget* w : window.indexPanel(tab)->findChildren<QWidget*>())
                if (w->isVisible() && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)
                    && !w->inherits("QComboBox") && !w->inherits("QAbstractScrollArea") && !w->parentWidget()->inherits("QComboBox"))
                    QVERIFY2(!w->autoFillBackground(), qPrintable(w->objectName() + QLatin1Char(' ') + updates[tab]));
        }
    }
}

#include "test_every_window.moc"
