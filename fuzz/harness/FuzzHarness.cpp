#include "FuzzHarness.h"

#include "data/History.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "data/SysCalls.h"
#include "game/Minefields.h"
#include "game/Planets.h"
#include "game/RaceOperations.h"
#include "game/StarMap.h"
#include "mainwindow/EditorHost.h"
#include "mainwindow/Editors.h"
#include "map/Map.h"
#include "map/MapDrawing.h"
#include "shell/Widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <array>
#include <memory>
#include <set>

namespace orvanel::fuzz {

namespace {

// A stand-in for the main window: the five lists and detail panels, a race
// filter and the main window's list-click handler.
class HarnessHost : public QWidget, public EditorHost {
public:
    HarnessHost()
    {
        setObjectName(QStringLiteral("Orvanel"));
        auto* layout = new QVBoxLayout(this);
        for (size_t i = 0; i < 5; ++i) {
            lists_[i] = new QListWidget(this);
            lists_[i]->setObjectName(arrayName(QStringLiteral("List1"), static_cast<int>(i)));
            panels_[i] = new QWidget(this);
            panels_[i]->setObjectName(arrayName(QStringLiteral("IndexPanel1"), static_cast<int>(i)));
            layout->addWidget(lists_[i]);
            layout->addWidget(panels_[i]);
        }
    }
    ~HarnessHost() override
    {
        // The editors go before the panels that hold their controls.
        for (auto& e : editors_)
            e.reset();
    }

    int RaceFilter = 0;
    int CurrentTab = 0;
    ListState state;
    int shows = 0;

    QWidget* hostWindow() override { return this; }
    int raceFilter() const override { return RaceFilter; }
    int currentTab() const override { return CurrentTab; }
    ListState& listState() override { return state; }
    QListWidget* list(int tab) const override { return lists_[static_cast<size_t>(tab)]; }
    QWidget* indexPanel(int tab) const override { return panels_[static_cast<size_t>(tab)]; }
    void selectListLine(int tab, int line) override
    {
        QListWidget* l = list(tab);
        l->setCurrentRow(line - 1);
        ++shows;
        listLineClicked(*this, line);
    }
    void selectFirstListLine(int tab) override { selectListLine(tab, 1); }
    int selectedListLine(int tab) const override { return list(tab)->currentRow() + 1; }
    void setHourglass(bool) override {}
    // Each editor is made when it is first asked for: a picked walk uses
    // one tab, and making the five panels' controls is much of its time.
    TabEditor* editor(int tab) const override
    {
        std::unique_ptr<TabEditor>& e = editors_[static_cast<size_t>(tab)];
        if (!e) {
            auto* self = const_cast<HarnessHost*>(this);
            switch (tab) {
            case PlanetsTab: e = makePlanetEditor(*self); break;
            case ShipsTab: e = makeShipEditor(*self); break;
            case StormTab: e = makeStormEditor(*self); break;
            case MarkersTab: e = makeMarkerEditor(*self); break;
            default: e = makeMinesEditor(*self); break;
            }
        }
        return e.get();
    }
    void refreshAfterGameChange() override
    {
        if (TabEditor* e = editor(CurrentTab))
            e->FillList();
    }

    // Another game loaded into the same window: nothing of the last one is
    // listed or shown, and no race is chosen.
    void forgetGame()
    {
        RaceFilter = 0;
        CurrentTab = 0;
        state = ListState{};
        shows = 0;
        for (size_t i = 0; i < 5; ++i) {
            lists_[i]->clear();
            if (editors_[i])
                editors_[i]->reloadShown(false);
        }
    }

private:
    std::array<QListWidget*, 5> lists_{};
    std::array<QWidget*, 5> panels_{};
    mutable std::array<std::unique_ptr<TabEditor>, 5> editors_;
};

// Lines worth showing in a list of `count` lines: the first two, the middle
// and the last.
std::set<int> linesToShow(int count)
{
    std::set<int> lines;
    for (int line : {1, 2, count / 2, count})
        if (line >= 1 && line <= count)
            lines.insert(line);
    return lines;
}

void fillAndShow(HarnessHost& host, int tab, RunReport& report)
{
    host.CurrentTab = tab;
    TabEditor* editor = host.editor(tab);
    editor->FillList();
    ++report.listFills;
    // A list line maps to a record only while the list kind is this tab's.
    if (tabOfListKind(host.state.ListKind) != tab)
        return;
    for (int line : linesToShow(host.list(tab)->count()))
        host.selectListLine(tab, line);
    editor->reloadShown(true);
    editor->reloadShown(false);
}

void pressOn(QWidget* widget, Qt::MouseButton button, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The map's drawing and hit test straight from its functions, over a few
// views, then the map window itself with a few clicks and zooms. A picked
// walk draws one view with the layers it picks, clicks on a corner, a planet
// and a ship, and opens the window only when it picks it.
void exerciseMap(QWidget* parent, RunReport& report, const Walk& walk = {})
{
    const int view = walk.whole ? -1 : static_cast<int>((walk.pick >> 12) % 3);
    const bool window = walk.whole || (walk.pick >> 16) % 16 == 0;
    const PlanetPositions planets = readPlanetPositions(PLANDATA.GameDir, PLANDATA);

    std::vector<MapView> views(3);
    while (views[1].zoomIn()) {}
    if (!planets.records.empty())
        views[1].centreOn(gameToMap(planets.records.front().X, planets.records.front().Y));
    while (views[2].zoomOut()) {}
    views[2].centreOn(QPointF(-40000, 70000));

    MapScene scene;
    scene.planets = planets.records;
    scene.ships = PLANDATA.ShipIndex;
    // Planet names cost most of a drawing: a picked walk draws them for
    // one input in eight.
    scene.layers = walk.whole ? MapLayers{true, true, true}
                              : MapLayers{(walk.pick >> 20) % 2 == 0, (walk.pick >> 21) % 2 == 0, (walk.pick >> 22) % 8 == 0};
    scene.minefields = readMinefieldCircles(PLANDATA.GameDir).circles;
    scene.storms = readStormCircles(PLANDATA.GameDir).circles;
    scene.planetNames = &PLANDATA.PlanetName;
    if (view >= 0)
        views = {views[static_cast<size_t>(view) % views.size()]};
    QImage layer(160, 120, QImage::Format_RGB32);
    for (const MapView& shown : views) {
        const QRectF square = shown.visibleSquare();
        drawMapLayer(layer, square, scene);
        QPainter painter(&layer);
        const MapTransform transform(square, QSizeF(layer.size()));
        drawMarkCircles(painter, layer.size(), square, transform.toMap(QPointF(80, 60)));
        if (const auto nearest = nearestObject(QPointF(80, 60), transform, planets, PLANDATA))
            (void)objectPosition(*nearest, planets, PLANDATA, PLANDATA.GameDir);
        (void)scaleText(shown);
    }

    // Clicks on a few planets, a few ships and the corners of the game.
    std::vector<QPointF> clicks = {gameToMap(0, 0), gameToMap(2000, 2000), gameToMap(-32768, 32767),
                                   gameToMap(32767, -32768)};
    for (size_t i = 0; i < planets.records.size() && i < 8; ++i)
        clicks.push_back(gameToMap(planets.records[i].X, planets.records[i].Y));
    for (size_t i = 1, taken = 0; i <= static_cast<size_t>(PLANDATA.ShipCount) && taken < 8; ++i) {
        if (PLANDATA.ShipIndex[i][0] != 0) {
            clicks.push_back(gameToMap(PLANDATA.ShipIndex[i][2], PLANDATA.ShipIndex[i][3]));
            ++taken;
        }
    }
    if (!walk.whole) {
        // A corner, the first planet and the last planet or ship listed.
        const size_t corner = (walk.pick >> 24) % 4;
        const size_t planet = planets.records.empty() ? 0 : 4;
        std::vector<QPointF> some = {clicks[corner]};
        for (size_t i : {planet, clicks.size() - 1})
            if (i >= 4 && i < clicks.size())
                some.push_back(clicks[i]);
        clicks = some;
    }
    for (QPointF click : clicks)
        report.infoLines += static_cast<int>(infoLinesAt(click, planets, PLANDATA).size());
    if (!window)
        return;

    // The window: its first drawing, a mark, a re-centring, zooms both ways.
    auto* map = new Map(parent);
    map->drawOnCreation();
    if (auto* picture = map->findChild<MapPicture*>()) {
        const QPointF middle(picture->width() / 2.0, picture->height() / 2.0);
        pressOn(picture, Qt::LeftButton, middle);
        pressOn(picture, Qt::RightButton, QPointF(1, 1));
    }
    for (const char* name : {"Zoom_Command", "Zoom_Command", "Unzoom_Command"})
        if (auto* b = map->findChild<QPushButton*>(QString::fromLatin1(name)))
            b->click();
    delete map;
}

// The answer least likely to start anything: No, else Cancel, else OK.
QMessageBox::StandardButton safeAnswer(QMessageBox::StandardButtons buttons)
{
    for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (buttons & b)
            return b;
    return QMessageBox::NoButton;
}

// The step a script's byte names: 0 to 4 the five steps (a planet Update, a
// minefield Update, a Kill race, an undo, a restore); the other values of
// its low four bits the three light ones, so a Kill race and a restore,
// which read and write much of the game, are one step in sixteen each.
int stepKind(quint8 byte)
{
    static constexpr int kinds[16] = {0, 1, 2, 3, 4, 0, 1, 3, 0, 1, 3, 0, 1, 3, 0, 1};
    return kinds[byte % 16];
}

// Plants in the history folder `folder` what another user could: an
// unfinished entry whose "before" bytes a recovery that trusted it would
// write over the first bytes of the first backed-up host file `game` holds
// (its "after" bytes are what the file holds), in a journal others may write.
// take() puts the journal back as it was.
class ForeignJournal {
public:
    ForeignJournal(const QString& folder, const GameInput& game)
        : journal_(QDir(folder).filePath(QStringLiteral("journal.jsonl")))
    {
        for (HostFile f : backedUpFiles()) {
            const auto i = std::find(std::begin(AllHostFiles), std::end(AllHostFiles), f) - std::begin(AllHostFiles);
            if (i >= HostFileCount)
                continue;
            const GameEntry& e = game[static_cast<size_t>(i)];
            if (e.kind != GameEntry::Kind::File || e.bytes.isEmpty())
                continue;
            const QByteArray after = e.bytes.left(16);
            QByteArray before = after;
            for (char& c : before)
                c = static_cast<char>(~c);
            const QByteArray line = "{\"action\":\"Planted\",\"changes\":[{\"after\":\"" + after.toHex() + "\",\"before\":\""
                + before.toHex() + "\",\"file\":\"" + hostFileName(f).toLatin1()
                + "\",\"position\":\"0\"}],\"id\":\"999999\",\"state\":\"intent\",\"time\":\"2026-01-01T00:00:00.000\","
                  "\"version\":1}\n";
            QDir().mkpath(folder);
            QFile file(journal_);
            existed_ = file.exists();
            size_ = file.size();
            permissions_ = file.permissions();
            if (file.open(QIODevice::Append))
                file.write(line);
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::WriteGroup | QFileDevice::WriteOther);
            return;
        }
    }
    void take()
    {
        QFile file(journal_);
        if (!existed_) {
            file.remove();
            return;
        }
        file.resize(size_);
        file.setPermissions(permissions_);
    }

private:
    QString journal_;
    bool existed_ = false;
    qint64 size_ = 0;
    QFileDevice::Permissions permissions_;
};

} // namespace

Walk pickedWalk(const uint8_t* data, size_t size)
{
    // FNV-1a over the length words, the last bytes (the write script's
    // place) and the length: most mutations change one of them.
    quint32 hash = 2166136261u;
    const auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
    for (size_t i = 0; i < size && i < 4 * HostFileCount; ++i)
        mix(data[i]);
    for (size_t i = size > 64 ? size - 64 : 0; i < size; ++i)
        mix(data[i]);
    for (int k = 0; k < 4; ++k)
        mix(static_cast<uint8_t>(size >> (8 * k)));
    return Walk{false, hash};
}

RunReport runOverGame(const QString& dir, const Walk& walk, const GameInput* known)
{
    RunReport report;
    QString error;
    GameInput read;
    if (!known) {
        read = readGameDirectory(dir, &error);
        if (!error.isEmpty()) {
            report.problems << error;
            return report;
        }
    }
    const GameInput& before = known ? *known : read;

    setMessageHandler([&report](const QString&, const QString&, QMessageBox::Icon,
                                QMessageBox::StandardButtons buttons) {
        ++report.messages;
        return safeAnswer(buttons);
    });

    // Load Game: the directory, the chooser's flags, the tables.
    resetPlanData();
    PLANDATA.GameDir = QDir(dir).absolutePath() + QLatin1Char('/');
    PLANDATA.GameLoaded = 1;
    PLANDATA.StormFilesMissing =
        hostFilePath(dir, HostFile::StormNm).isEmpty() || hostFilePath(dir, HostFile::Grey).isEmpty() ? 1 : 0;
    PLANDATA.ShipXyPresent = hostFilePath(dir, HostFile::ShipXY).isEmpty() ? 0 : 1;
    FillNameTables();
    const LoadOutcome outcome = PLANDATA.loadGame(PLANDATA.GameDir);
    report.loaded = outcome.ok;
    report.loadError = outcome.error;

    if (!walk.whole) {
        // One tab under one race filter (none chosen and All Races
        // included), or the ship list with empty slots listed. The picked
        // walks share one window, made once, as the editor keeps its window
        // from one game to the next: making its lists and a tab's controls
        // cost more than a picked walk itself.
        static HarnessHost* window = nullptr;
        if (!window) {
            window = new HarnessHost;
            qAddPostRoutine([] {
                delete window;
                window = nullptr;
            });
        }
        HarnessHost& host = *window;
        host.forgetGame();
        const quint32 pick = walk.pick;
        const int filter = static_cast<int>(pick % 14);
        if (filter == 13) {
            host.RaceFilter = (pick >> 4) % 2 ? 12 : 1;
            host.CurrentTab = ShipsTab;
            addShipOptionChanged(host, true);
            fillAndShow(host, ShipsTab, report);
            addShipOptionChanged(host, false);
        } else {
            host.RaceFilter = filter;
            fillAndShow(host, PlanetsTab + static_cast<int>((pick >> 8) % 5), report);
        }
        exerciseMap(&host, report, walk);
        report.detailShows = host.shows;
    } else {
        HarnessHost host;
        // Every race filter, from none chosen to All Races, on every tab.
        for (int filter = 0; filter <= 12; ++filter) {
            host.RaceFilter = filter;
            for (int tab = PlanetsTab; tab <= MinesTab; ++tab)
                fillAndShow(host, tab, report);
        }
        // The ship list with empty slots listed (the Add Ship Option).
        for (int filter : {12, 1}) {
            host.RaceFilter = filter;
            host.CurrentTab = ShipsTab;
            addShipOptionChanged(host, true);
            fillAndShow(host, ShipsTab, report);
            addShipOptionChanged(host, false);
        }
        exerciseMap(&host, report);
        report.detailShows = host.shows;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setMessageHandler({});

    for (int i : differingFiles(before, dir))
        report.problems << QStringLiteral("%1 changed").arg(hostFileName(AllHostFiles[i]));
    return report;
}

RunReport runOverInput(const GameInput& game, const QString& dir, const QByteArray& script, const Walk& walk,
                       std::optional<GameInput>* onDisk)
{
    QString error;
    const bool written = writeGameDirectory(game, dir, &error, onDisk && *onDisk ? &**onDisk : nullptr);
    if (onDisk)
        onDisk->reset();  // known again only once the run has checked it
    if (!written) {
        RunReport report;
        report.problems << error;
        return report;
    }
    RunReport report = runOverGame(dir, walk, &game);
    if (!report.problems.isEmpty())
        return report;
    std::optional<GameInput> state = game;
    if (!script.isEmpty()) {
        const QString root = QDir(dir).absolutePath() + QStringLiteral("-history");
        QDir(root).removeRecursively();
        runWrites(dir, root, script, report, &state, true);
        QDir(root).removeRecursively();
    }
    if (onDisk && report.problems.isEmpty())
        *onDisk = std::move(state);
    return report;
}

QByteArray writeScriptOf(const uint8_t* data, size_t size)
{
    return writeScriptOf(parseGameInput(data, size), data, size);
}

QByteArray writeScriptOf(const GameInput& game, const uint8_t* data, size_t size)
{
    // What encodeGameInput(game) would take: the sixteen length words and the files.
    size_t used = 4 * HostFileCount;
    for (const GameEntry& e : game)
        used += static_cast<size_t>(e.bytes.size());
    return used < size ? QByteArray(reinterpret_cast<const char*>(data) + used, static_cast<qsizetype>(size - used))
                       : QByteArray();
}

void runWrites(const QString& dir, const QString& historyRoot, const QByteArray& script, RunReport& report,
               std::optional<GameInput>* onDisk, bool loaded)
{
    // What the host files hold before the next step: read once, then again
    // only after a step that changed them.
    QString error;
    GameInput current = onDisk && *onDisk ? std::move(**onDisk) : readGameDirectory(dir, &error);
    bool known = error.isEmpty();
    setMessageHandler([](const QString&, const QString&, QMessageBox::Icon, QMessageBox::StandardButtons buttons) {
        return safeAnswer(buttons);
    });
    if (!loaded) {
        resetPlanData();
        PLANDATA.GameDir = QDir(dir).absolutePath() + QLatin1Char('/');
        PLANDATA.ShipXyPresent = hostFilePath(dir, HostFile::ShipXY).isEmpty() ? 0 : 1;
        FillNameTables();
        PLANDATA.loadGame(PLANDATA.GameDir);
    }
    GameHistory::start(PLANDATA.GameDir, historyRoot);
    static constexpr int errors[] = {ENOSPC, EIO};
    for (qsizetype at = 0; at + 4 <= script.size() && at < 48; at += 4) {
        const int what = stepKind(static_cast<quint8>(script[at]));
        const int which = static_cast<quint8>(script[at + 1]);
        const auto fault = static_cast<quint8>(script[at + 2]);
        const auto how = static_cast<quint8>(script[at + 3]);
        // Another user's journal (the high four bits of the step's last byte
        // 12): an entry planted where others can write, then the next load.
        // A journal others can write is never read, so nothing of the entry
        // may reach the game.
        // The journal is then put back as it was and the game loaded again,
        // so the step writes under a history that can put back what it
        // leaves half done.
        if ((how >> 4) == 0xC && known) {
            ForeignJournal planted(historyFolderFor(PLANDATA.GameDir, historyRoot), current);
            GameHistory::stop();
            recoverInterruptedWrites(PLANDATA.GameDir, historyRoot);
            GameHistory::start(PLANDATA.GameDir, historyRoot);
            for (int i : differingFiles(current, dir))
                report.problems << QStringLiteral("step %1: a journal others can write changed %2")
                                       .arg(at / 4 + 1)
                                       .arg(hostFileName(AllHostFiles[i]));
            planted.take();
            GameHistory::start(PLANDATA.GameDir, historyRoot);
        }
        sys::planFault({fault, errors[how & 1], (how & 2) != 0, (how & 4) != 0});
        bool written = false;
        if (what == 0) {
            const int n = 1 + which % 500;
            PLANDATA.CurrentRecord = n;
            readPlanet(PLANDATA, n);
            PlanetForm form = planetFormFor(PLANDATA.CurPlanet, PLANDATA.CurBase);
            form.PlanText[1] = QString::number(how);
            written = updatePlanet(PLANDATA, form, nullptr).written();
        } else if (what == 1) {
            const int n = 1 + which % 500;
            MinefieldRecord shown;
            readRecord(PLANDATA.GameDir, n, shown);
            MinesBoxes boxes{QString::number(shown.X), QString::number(shown.Y), QString::number(how), (how & 8) != 0};
            written = updateMinefield(PLANDATA.GameDir, n, shown, boxes).outcome.written();
        } else if (what == 2) {
            written = Kill_Race(PLANDATA, 1 + which % 11).written();
        } else if (what == 3) {
            const JournalReading newest = GameHistory::current()->readNewest(1);
            written = !newest.entries.isEmpty() && GameHistory::current()->undo(newest.entries.last(), &error);
        } else {
            const QStringList backups = GameHistory::current()->backups();
            written = !backups.isEmpty() && GameHistory::current()->restoreBackup(backups.first(), &error);
        }
        // Whether the planned failure happened: a step that made fewer
        // counted calls than `fault` ran on a sound disk.
        const bool failed = fault != 0 && sys::countedCalls() >= fault;
        sys::planFault({});
        ++report.writes;
        report.written += written ? 1 : 0;
        // The next load, after a failure: what it left half done is put
        // back. A step on a sound disk left nothing to put back, and the
        // editor goes on writing under the same history, as it does between
        // two Updates (the game is backed up once, before its first write),
        // unless the step asks for the game to be loaded again (the high four
        // bits of its last byte 3): then the next write makes another
        // backup beside the others, and the recovery reads a finished journal.
        if (failed || (how >> 4) == 0x3) {
            GameHistory::stop();
            recoverInterruptedWrites(PLANDATA.GameDir, historyRoot);
            GameHistory::start(PLANDATA.GameDir, historyRoot);
        }
        const QList<int> changed = differingFiles(current, dir);
        for (int i : written ? QList<int>() : changed)
            report.problems << QStringLiteral("step %1 wrote nothing, yet %2 changed")
                                   .arg(at / 4 + 1)
                                   .arg(hostFileName(AllHostFiles[i]));
        if (!changed.isEmpty()) {
            QString readError;
            known = readGameFiles(dir, changed, current, &readError);
        }
    }
    GameHistory::stop();
    setMessageHandler({});
    if (onDisk) {
        if (known)
            *onDisk = std::move(current);
        else
            onDisk->reset();
    }
}

} // namespace orvanel::fuzz
