// The star map window on the sample game, driven as a user drives it.

#include "data/PlanData.h"
#include "data/Text.h"
#include "map/Map.h"
#include "map/MapDrawing.h"
#include "map/StarMapHolder.h"
#include "support/GameFixture.h"
#include "support/ModalHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace orvanel;
using namespace orvanel::test;

namespace {

// The drawing area is found by its object name; the helpers below read its transform and drawn
// layer.
MapPicture* picture(Map* map)
{
    return control<MapPicture>(map, QStringLiteral("Picture1"));
}

// The label text keeps its leading blank, as in " 2100".
QString scaleShown(Map* map)
{
    return control<QLabel>(map, QStringLiteral("zoom"))->text();
}

// The list's lines are returned in display order, which is the order the planets-first checks rely
// on.
QStringList listShown(Map* map)
{
    auto* list = control<QListWidget>(map, QStringLiteral("List1"));
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Each click is a separate left press and release on the named button.
void clickButton(Map* map, const QString& name, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(control<QPushButton>(map, name), Qt::LeftButton);
}

QPoint pixelOf(Map* map, QPointF mapPoint)
{
    // toPoint rounds to the nearest whole pixel, so the pixel may stand a fraction of a unit from
    // the map point.
    return picture(map)->transform().toPixel(mapPoint).toPoint();
}

// Clicks the drawing area at the pixel nearest a map point; returns the map
// point the click landed on.
QPointF clickMap(Map* map, Qt::MouseButton button, QPointF mapPoint)
{
    // The click goes to a whole pixel, so the map point it lands on differs slightly from the one
    // asked for. Tests compare marks and centres with that landed point, not with the point asked
    // for.
    MapPicture* p = picture(map);
    const QPoint pixel = pixelOf(map, mapPoint);
    const QPointF landed = p->transform().toMap(QPointF(pixel));
    QTest::mouseClick(p, button, {}, pixel);
    return landed;
}

QRgb pixelColour(Map* map, QPointF mapPoint)
{
    // The alpha byte is masked off, so the value compares with the plain RGB constants below.
    return picture(map)->persistentLayer().pixel(pixelOf(map, mapPoint)) & 0xFFFFFF;
}

bool layerHolds(Map* map, QRgb colour)
{
    // The scan stops at the first pixel of the colour.
    const QImage& img = picture(map)->persistentLayer();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour)
                return true;
    return false;
}

// In the opening picture, owned planets are drawn red, unowned ones green, ships white, and empty
// space black.
constexpr QRgb Red = 0xFF0000, Green = 0x00FF00, White = 0xFFFFFF, Black = 0;

PlanetPositionRecord planet(int i)
{
    // The file is read afresh on each call. Planet i is record i - 1, and at() throws if the file
    // holds fewer planets.
    return readPlanetPositions(PLANDATA.GameDir, PLANDATA).records.at(static_cast<size_t>(i - 1));
}

QPointF shipPoint(int i)
{
    // Ship entries hold game coordinates at [2] and [3], which are turned over into map
    // coordinates here.
    const auto& s = PLANDATA.ShipIndex[static_cast<size_t>(i)];
    return gameToMap(s[2], s[3]);
}

// A ship slot with an owner.
int someShip()
{
    // This returns the first slot with an owner above 0. It returns 0 when no slot has an owner,
    // and that value would index slot 0.
    for (int i = 1; i <= 500; ++i)
        if (PLANDATA.ShipIndex[static_cast<size_t>(i)][0] > 0)
            return i;
    return 0;
}

// Sends a mouse event to the drawing area at `pixel`.
void sendMouse(Map* map, QEvent::Type type, QPointF pixel, Qt::MouseButton button, Qt::MouseButtons held)
{
    MapPicture* p = picture(map);
    // The global position is worked out from the widget so that handlers reading either one see
    // the same point.
    QMouseEvent e(type, pixel, p->mapToGlobal(pixel), button, held, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so its effect can be checked on the next line
    // without running the event loop.
    QApplication::sendEvent(p, &e);
}

void turnWheel(Map* map, QPointF pixel, int eighths)
{
    MapPicture* p = picture(map);
    // The vertical angle delta is in eighths of a degree, so 120 is one notch of a usual wheel.
    QWheelEvent e(pixel, p->mapToGlobal(pixel), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(p, &e);
}

QCheckBox* layerBox(Map* map, int i)
{
    // Box 0 is Minefields, 1 is Ion Storms and 2 is Planet Names, as the layer test checks.
    return control<QCheckBox>(map, QStringLiteral("MapLayer(%1)").arg(i));
}

int pixelsOf(Map* map, const QColor& colour)
{
    // The colour's alpha is masked off on both sides of the comparison.
    const QImage& img = picture(map)->persistentLayer();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF);
    return n;
}

} // namespace

class TestMapWindow : public QObject {
    Q_OBJECT
private slots:
    // QTest runs cleanup after every test function.
    void cleanup();
    void opensWithPlanetsAndShipsDrawn();
    void zoomButtonsStopAtTheirLimits();
    void clicksListMarkAndRecentre();
    void zoomGoesToTheMark();
    void aMovedShipShowsAtTheNextRedraw();
    void planetsFromXyplanDatWithoutXyplanHst();
    void creationWithoutThePlanetMapShowsTheMessage();
    void planetMapVanishingWhileOpenIsReported();
    void viewMapReusesTheWindowAndCloseUnloadsIt();
    void wheelZoomsAroundThePointer();
    void leftDragPansAndAShortOneIsAClick();
    void hoverNamesTheNearestPlanetOrShip();
    void aClickListsWhatHoveringNamesAtEveryZoom();
    void zoomStepsAFifthAndWholeGalaxyShowsItAll();
    void colourByRaceIsOffAndTheFilterShowsOneRace();
    void tickedNamesTooFarOutSayFromWhichScale();
    void layersAreOffAndDrawFromTheFiles();
    void legendAndLayerBoxesFitTheColumn();
    void infoLinesNameTheirObjectsAndTheShownOneIsRinged();
    void namesStandBesideTheirDotsAndAreCutAtTheEdges();
    void aNameCutByAnEdgeKeepsThePixelsItHasWhole();

private:
    // The map of a window-less owner: it opens in the middle of the screen.
    StarMapHolder starMap_;
};

// Deferred deletes are delivered so that the closed window is gone before the next test opens a
// new one. resetPlanData clears the shared PLANDATA, which these tests change directly.
void TestMapWindow::cleanup()
{
    // This also runs after a test whose window is already closed.
    starMap_.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetPlanData();
}

void TestMapWindow::opensWithPlanetsAndShipsDrawn()
{
    GameFixture game;
    game.loadIntoPlanData();
    // Host programs leave XYPLAN.HST's owner words at 0: the colours come
    // from the owners of the planet records.
    QByteArray xyplan = game.bytes(HostFile::XYPlan);
    // Bytes 4 and 5 of each 6-byte record are the owner word, which is zeroed here in every planet
    // record.
    for (int i = 1; i <= 500; ++i)
        putWord(xyplan, static_cast<int>(PlanetPositionRecord::position(i)) + 4, 0);
    game.setBytes(HostFile::XYPlan, xyplan);
    // Writing the file before show() matters, because the window reads the planets as it opens.
    Map* map = starMap_.show();
    QVERIFY(map);
    QCOMPARE(map->objectName(), QStringLiteral("Map"));
    QCOMPARE(map->windowTitle(), QStringLiteral("Planet and Ship Locations - Click Screen to display info"));
    for (const char* name : {"Menu_Close", "Zoom_Command", "Unzoom_Command"})
        QVERIFY(control<QPushButton>(map, QLatin1String(name)));
    QCOMPARE(scaleShown(map), QStringLiteral(" 2100"));
    // The picture is 405 pixels high and wider than that. The 405 x 405 square is centred across
    // it, leaving strips at the sides.
    QCOMPARE(picture(map)->height(), 405);
    QCOMPARE(picture(map)->square(), QRectF(950, 950, 2100, 2100));
    // The galaxy keeps its square shape, centred in the picture.
    const QRectF square = picture(map)->transform().squareInPixels();
    QCOMPARE(square.size(), QSizeF(405, 405));
    QCOMPARE(square.center().x(), picture(map)->width() / 2.0);
    QVERIFY(QFontInfo(control<QListWidget>(map, QStringLiteral("List1"))->font()).fixedPitch());

    // Every planet standing clear of other objects shows in its owner colour.
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    int checked = 0;
    // Only planets with no other planet or ship within reach are checked, because a neighbour's
    // dot could cover their pixel.
    for (size_t k = 0; k < planets.records.size(); ++k) {
        const QPointF at = gameToMap(planets.records[k].X, planets.records[k].Y);
        bool clear = true;
        for (size_t j = 0; j < planets.records.size() && clear; ++j)
            clear = j == k || !withinReach(gameToMap(planets.records[j].X, planets.records[j].Y), at);
        for (int s = 1; s <= 500 && clear; ++s)
            clear = !withinReach(shipPoint(s), at);
        if (!clear)
            continue;
        // The expected colour comes from PLANDATA.PlanetIndex, because the owner words in the file
        // were zeroed above.
        QCOMPARE(pixelColour(map, at), PLANDATA.PlanetIndex[k + 1][0] > 0 ? Red : Green);
        ++checked;
    }
    // The test only means something if enough planets stand clear, so at least 11 must be checked.
    QVERIFY(checked > 10);
    QVERIFY(layerHolds(map, White) && layerHolds(map, Red) && layerHolds(map, Green));
    QCOMPARE(control<QLabel>(map, QStringLiteral("lblPlanetFile"))->text(), QStringLiteral("Planets from XYPLAN.HST"));
}

void TestMapWindow::planetsFromXyplanDatWithoutXyplanHst()
{
    GameFixture game;
    game.loadIntoPlanData();
    // With XYPLAN.HST gone, the planets must come from XYPLAN.DAT without any message box.
    QVERIFY(QFile::rename(game.path(HostFile::XYPlan), game.dir() + QStringLiteral("XYPLAN.DAT")));
    // The answerer records every message box shown while it exists; an empty record means none
    // appeared.
    MessageBoxAnswerer answers;
    Map* map = starMap_.show();
    QVERIFY(answers.seen().isEmpty());
    QCOMPARE(control<QLabel>(map, QStringLiteral("lblPlanetFile"))->text(), QStringLiteral("Planets from XYPLAN.DAT"));
    // XYPLAN.DAT supplies all 500 planets to the scene.
    QCOMPARE(picture(map)->scene().planets.size(), size_t(500));
    QVERIFY(layerHolds(map, Red) && layerHolds(map, Green));
    // The info list finds the planets there too.
    const PlanetPositionRecord vendara = planet(120);
    clickMap(map, Qt::LeftButton, gameToMap(vendara.X, vendara.Y));
    QVERIFY(listShown(map).join(QLatin1Char('\n')).contains(QStringLiteral("Planet#  120 Vendara")));
    QVERIFY(answers.seen().isEmpty());
}

void TestMapWindow::zoomButtonsStopAtTheirLimits()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    // In the window each Zoom shortens the side by about a fifth, so 20 presses are enough to
    // reach the floor of 100.
    clickButton(map, QStringLiteral("Zoom_Command"), 20);
    QCOMPARE(scaleShown(map), QStringLiteral(" 100"));
    clickButton(map, QStringLiteral("Zoom_Command"), 3);
    QCOMPARE(scaleShown(map), QStringLiteral(" 100"));
    QCOMPARE(picture(map)->square(), QRectF(1950, 1950, 100, 100));
    // Un-Zoom stops at the full view, as the window opens.
    clickMap(map, Qt::LeftButton, QPointF(1960, 1960));
    clickButton(map, QStringLiteral("Unzoom_Command"), 20);
    QCOMPARE(scaleShown(map), QStringLiteral(" 2100"));
    clickButton(map, QStringLiteral("Unzoom_Command"), 2);
    QCOMPARE(scaleShown(map), QStringLiteral(" 2100"));
    QCOMPARE(picture(map)->square(), QRectF(950, 950, 2100, 2100));
}

void TestMapWindow::clicksListMarkAndRecentre()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();

    // Left click on planet 120 with a ship parked on it: planets are listed
    // first, then ships, and the point is marked.
    const PlanetPositionRecord vendara = planet(120);
    // The ship is moved onto the planet in the shared table, so the next click finds both at the
    // same point.
    const int parked = someShip();
    PLANDATA.ShipIndex[static_cast<size_t>(parked)][2] = vendara.X;
    PLANDATA.ShipIndex[static_cast<size_t>(parked)][3] = vendara.Y;
    const QPointF left = clickMap(map, Qt::LeftButton, gameToMap(vendara.X, vendara.Y));
    QStringList lines = listShown(map);
    // The lines are found by the same functions the window uses to build them, so field widths are
    // not repeated here.
    const qsizetype planetLine = lines.indexOf(planetInfoLine(120, vendara, PLANDATA));
    const qsizetype shipLine = lines.indexOf(shipInfoLine(parked, PLANDATA));
    QVERIFY2(planetLine >= 0 && shipLine > planetLine, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.at(planetLine).startsWith(QStringLiteral("Planet#  120 Vendara             ")));
    // Every planet line must come before every ship line, not only the two looked up.
    const qsizetype firstShip = lines.indexOf(QRegularExpression(QStringLiteral("Ship #.*")));
    const qsizetype lastPlanet = lines.lastIndexOf(QRegularExpression(QStringLiteral("Planet# .*")));
    QVERIFY(lastPlanet < firstShip);
    // The stored mark is the landed point rounded to whole units, while the drawn mark is the
    // landed point itself.
    const QPoint mark(roundedMapCoordinate(left.x()), roundedMapCoordinate(left.y()));
    QCOMPARE(QPoint(map->view().MarkX, map->view().MarkY), mark);
    QCOMPARE(map->view().MarkSet, 1);
    QCOMPARE(picture(map)->drawnMark(), std::optional<QPointF>(left));

    // A middle click on a ship lists it and draws circles there, but keeps the mark.
    const int ship = someShip();
    // A middle click moves only the drawn circles; the stored mark stays where the left click put
    // it.
    const QPointF middle = clickMap(map, Qt::MiddleButton, shipPoint(ship));
    lines = listShown(map);
    QVERIFY(lines.contains(shipInfoLine(ship, PLANDATA)));
    QCOMPARE(picture(map)->drawnMark(), std::optional<QPointF>(middle));
    QCOMPARE(QPoint(map->view().MarkX, map->view().MarkY), mark);

    // A right click re-centres, redraws the stored mark and leaves the list.
    const QPointF right = clickMap(map, Qt::RightButton, QPointF(1500, 2200));
    QCOMPARE(QPoint(map->view().CenterX, map->view().CenterY),
             QPoint(roundedMapCoordinate(right.x()), roundedMapCoordinate(right.y())));
    // The square's centre is the rounded centre stored in the view.
    QCOMPARE(picture(map)->square().center(), QPointF(map->view().CenterX, map->view().CenterY));
    QCOMPARE(picture(map)->drawnMark(), std::optional<QPointF>(QPointF(mark)));
    QCOMPARE(listShown(map), lines);

    // The double-click event that follows a second press is no third press.
    const QPoint centre(map->view().CenterX, map->view().CenterY);
    // Qt sends a double-click event after a second press. It must not act as a third press and
    // re-centre once more.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), picture(map)->mapToGlobal(QPointF(10, 10)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(picture(map), &dbl);
    QCOMPARE(QPoint(map->view().CenterX, map->view().CenterY), centre);
}

void TestMapWindow::zoomGoesToTheMark()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    clickButton(map, QStringLiteral("Zoom_Command"));
    // One Zoom from 2100 gives 2100 * 0.8 = 1680, centred on 2000: 2000 - 840 = 1160.
    QCOMPARE(picture(map)->square(), QRectF(1160, 1160, 1680, 1680));

    const QPointF left = clickMap(map, Qt::LeftButton, QPointF(2600, 1300));
    const QPoint mark(roundedMapCoordinate(left.x()), roundedMapCoordinate(left.y()));
    // With a mark set, Zoom centres on it: the side becomes 1680 * 0.8 = 1344, half of which is
    // 672.
    clickButton(map, QStringLiteral("Zoom_Command"));
    QCOMPARE(QPoint(map->view().CenterX, map->view().CenterY), mark);
    QCOMPARE(picture(map)->square(), QRectF(mark.x() - 672, mark.y() - 672, 1344, 1344));
    QCOMPARE(picture(map)->drawnMark(), std::optional<QPointF>(QPointF(mark)));
    QCOMPARE(scaleShown(map), QStringLiteral(" 1344"));
}

void TestMapWindow::aMovedShipShowsAtTheNextRedraw()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    // The far corner of the visible square holds nothing in the sample game.
    const QPointF corner(3030, 3030);
    // (3030, 3030) is near the far corner of the opening square.
    QCOMPARE(pixelColour(map, corner), Black);

    const int ship = someShip();
    // Game (3030, 970) maps to (3030, 3030) once y is turned over.
    PLANDATA.ShipIndex[static_cast<size_t>(ship)][2] = 3030;
    PLANDATA.ShipIndex[static_cast<size_t>(ship)][3] = 4000 - 3030;
    QCOMPARE(pixelColour(map, corner), Black);   // not before a redraw
    // Un-Zoom at the full view keeps the square yet redraws, and the redraw reads the ship table
    // afresh.
    clickButton(map, QStringLiteral("Unzoom_Command"));
    QCOMPARE(pixelColour(map, corner), White);
}

void TestMapWindow::creationWithoutThePlanetMapShowsTheMessage()
{
    GameFixture game;
    game.loadIntoPlanData();
    QVERIFY(QFile::remove(game.path(HostFile::XYPlan)));
    // The returned record is filled when the next message box appears; that box is answered with
    // Ok.
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    starMap_.show();
    QVERIFY(seen->shown);
    QCOMPARE(seen->title, QStringLiteral("MAP Error"));
    QCOMPARE(seen->text, QStringLiteral("An error has occurred in MAP\nMaybe a custom Planet Map?"));
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The window stays open, showing what was drawn before loading stopped.
    Map* map = starMap_.open();
    QVERIFY(map && map->isVisible());
    // Neither ships nor planets were drawn, so loading stopped before any dot was drawn.
    QVERIFY(!layerHolds(map, White));
    QVERIFY(!layerHolds(map, Red) && !layerHolds(map, Green));
}

void TestMapWindow::planetMapVanishingWhileOpenIsReported()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    const QByteArray xyplan = game.bytes(HostFile::XYPlan);
    QVERIFY(QFile::remove(game.path(HostFile::XYPlan)));

    // A ship whose hull and owner lie outside their tables.
    const int ship = someShip();
    // Owner 40 and hull 999 lie outside their name tables.
    PLANDATA.ShipIndex[static_cast<size_t>(ship)][0] = 40;
    PLANDATA.ShipIndex[static_cast<size_t>(ship)][1] = 999;

    MessageBoxAnswerer answers;
    // Zoom, the left click and the right click each read the missing file again, and each one
    // reports, giving three messages.
    clickButton(map, QStringLiteral("Zoom_Command"));
    clickMap(map, Qt::LeftButton, shipPoint(ship));
    clickMap(map, Qt::RightButton, QPointF(2000, 2000));
    QCOMPARE(answers.seen().size(), 3);
    for (const SeenMessage& m : answers.seen()) {
        QCOMPARE(m.title, QStringLiteral("MAP Error"));
        QCOMPARE(m.icon, QMessageBox::Critical);
        QVERIFY2(m.text.startsWith(QStringLiteral("An error has occurred in MAP\n")), qPrintable(m.text));
        QVERIFY2(m.text.contains(QStringLiteral("XYPLAN.HST")), qPrintable(m.text));
    }
    // The ships are still drawn and listed; no planet is.
    QVERIFY(layerHolds(map, White));
    QVERIFY(!layerHolds(map, Red) && !layerHolds(map, Green));
    const QStringList lines = listShown(map);
    QVERIFY(!lines.isEmpty());
    // With no planets read, every listed line is a ship.
    for (const QString& line : lines)
        QVERIFY(line.startsWith(QStringLiteral("Ship #")));
    QVERIFY(lines.contains(shipInfoLine(ship, PLANDATA)));
    // The hull number fills its field in place of a name, followed by blanks.
    QVERIFY(shipInfoLine(ship, PLANDATA).contains(QStringLiteral(" 999    ")));

    // Cut short to 100 planets: those are drawn, and the shortness reported.
    QFile cut(game.dir() + QStringLiteral("XYPLAN.HST"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // 6 * 100 + 2 bytes hold 100 whole records and a 2-byte remnant.
    cut.write(xyplan.left(6 * 100 + 2));
    cut.close();
    // The redraw reads the shortened file: its 100 planets are drawn, and the shortness is one
    // more message.
    clickButton(map, QStringLiteral("Unzoom_Command"));
    QCOMPARE(answers.seen().size(), 4);
    QVERIFY(layerHolds(map, Red) || layerHolds(map, Green));
}

void TestMapWindow::viewMapReusesTheWindowAndCloseUnloadsIt()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* first = starMap_.show();
    clickButton(first, QStringLiteral("Zoom_Command"));
    // A second View Map returns the same window with its zoom kept, 1680 after one Zoom.
    QCOMPARE(starMap_.show(), first);
    QCOMPARE(starMap_.open(), first);
    QCOMPARE(scaleShown(first), QStringLiteral(" 1680"));

    // QPointer becomes null once the window is deleted. QTRY_VERIFY runs the event loop until the
    // deferred deletion happens.
    QPointer<Map> gone(first);
    clickButton(first, QStringLiteral("Menu_Close"));
    QVERIFY(!starMap_.open());
    QTRY_VERIFY(gone.isNull());

    // The close box unloads it too; the next View Map starts afresh.
    Map* second = starMap_.show();
    QCOMPARE(scaleShown(second), QStringLiteral(" 2100"));
    QCOMPARE(second->view().MarkSet, 0);
    gone = second;
    // close() returns true when the window accepts the close.
    QVERIFY(second->close());
    QVERIFY(!starMap_.open());
    QTRY_VERIFY(gone.isNull());
}

void TestMapWindow::wheelZoomsAroundThePointer()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    const QPointF pointer(140.5, 90.25);
    const QPointF under = picture(map)->transform().toMap(pointer);
    // One notch, 120 eighths, is one Zoom: 2100 goes to 1680.
    turnWheel(map, pointer, 120);
    QCOMPARE(scaleShown(map), QStringLiteral(" 1680"));
    turnWheel(map, pointer, 60);   // half a notch: nothing yet
    QCOMPARE(scaleShown(map), QStringLiteral(" 1680"));
    // The half notch is kept and joins this turn: 60 + 420 = 480 eighths, four notches, which take
    // the side from 1680 to 688.
    turnWheel(map, pointer, 60 + 3 * 120);
    QCOMPARE(scaleShown(map), QStringLiteral(" 688"));
    const QPointF still = picture(map)->transform().toMap(pointer);
    // The map point under the pointer is the same before and after zooming, within 1e-6.
    QVERIFY2(QLineF(still, under).length() < 1e-6, qPrintable(QStringLiteral("%1,%2").arg(still.x()).arg(still.y())));
    QVERIFY(listShown(map).isEmpty());   // zooming lists nothing
    QCOMPARE(map->view().MarkSet, 0);
    // Out again, past the full view: it stops there, centred as it opens.
    turnWheel(map, pointer, -120 * 9);
    QCOMPARE(scaleShown(map), QStringLiteral(" 2100"));
    QCOMPARE(picture(map)->square(), QRectF(950, 950, 2100, 2100));
}

void TestMapWindow::leftDragPansAndAShortOneIsAClick()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    clickButton(map, QStringLiteral("Zoom_Command"), 3);   // side 1076
    // The scale is read before the drag so the expected centre can be worked out in map units.
    const double scale = picture(map)->transform().scale();
    const QPointF from(200, 150);
    const QPointF grabbed = picture(map)->transform().toMap(from);

    // A drag: the map point under the pointer follows it; nothing is listed or marked.
    sendMouse(map, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The pointer moves in steps of 5 pixels across and 2.5 down, ending 60 across and 30 down.
    for (int dx = 5; dx <= 60; dx += 5)
        sendMouse(map, QEvent::MouseMove, from + QPointF(dx, dx / 2.0), Qt::NoButton, Qt::LeftButton);
    // The grabbed map point stays under the pointer throughout the drag.
    QCOMPARE(picture(map)->transform().toPixel(grabbed), from + QPointF(60, 30));
    sendMouse(map, QEvent::MouseButtonRelease, from + QPointF(60, 30), Qt::LeftButton, Qt::NoButton);
    // The centre moves against the drag by the pixel distance over the scale.
    QCOMPARE(QPointF(map->view().CenterX, map->view().CenterY), QPointF(2000 - 60 / scale, 2000 - 30 / scale));
    QVERIFY(listShown(map).isEmpty());
    QCOMPARE(map->view().MarkSet, 0);
    QCOMPARE(picture(map)->drawnMark(), std::nullopt);

    // A shake below the drag distance is still a click where the button went down.
    const PlanetPositionRecord vendara = planet(120);
    const QPoint on = pixelOf(map, gameToMap(vendara.X, vendara.Y));
    const QPointF landed = picture(map)->transform().toMap(QPointF(on));
    const QPointF centre(map->view().CenterX, map->view().CenterY);
    sendMouse(map, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    // One pixel short of the drag distance still counts as a click, made at the pixel where the
    // button went down.
    sendMouse(map, QEvent::MouseMove, QPointF(on) + QPointF(MapPicture::dragDistance() - 1, 0), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(map, QEvent::MouseButtonRelease, QPointF(on) + QPointF(MapPicture::dragDistance() - 1, 0),
              Qt::LeftButton, Qt::NoButton);
    QCOMPARE(QPointF(map->view().CenterX, map->view().CenterY), centre);
    QVERIFY(listShown(map).contains(planetInfoLine(120, vendara, PLANDATA)));
    QCOMPARE(QPoint(map->view().MarkX, map->view().MarkY),
             QPoint(roundedMapCoordinate(landed.x()), roundedMapCoordinate(landed.y())));
    QCOMPARE(picture(map)->drawnMark(), std::optional<QPointF>(landed));
}

void TestMapWindow::hoverNamesTheNearestPlanetOrShip()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    const PlanetPositionRecord vendara = planet(120);
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    // Each pass first returns to the full view and centres on Vendara, so the given number of
    // Zooms counts from the same view every time.
    for (int zooms : {0, 12, 20}) {
        clickButton(map, QStringLiteral("Unzoom_Command"), 20);
        clickMap(map, Qt::RightButton, gameToMap(vendara.X, vendara.Y));
        clickButton(map, QStringLiteral("Zoom_Command"), zooms);
        const QPointF at = picture(map)->transform().toPixel(gameToMap(vendara.X, vendara.Y));
        // The expected object comes from the same nearest-object search the window uses, at a
        // point 5 pixels from the dot (3 across, 4 down).
        const auto nearest = nearestObject(at + QPointF(3, 4), picture(map)->transform(), planets, PLANDATA);
        QVERIFY(nearest);
        sendMouse(map, QEvent::MouseMove, at + QPointF(3, 4), Qt::NoButton, Qt::NoButton);
        // The window's hover text must match the text the free function builds for that object.
        QCOMPARE(map->hoverText(), hoverText(*nearest, planets, PLANDATA, game.dir()));
        // Only when zoomed in must the nearest object be Vendara itself.
        if (zooms > 0)
            QVERIFY2(map->hoverText().startsWith(QStringLiteral("Planet 120: Vendara\n")), qPrintable(map->hoverText()));
    }
    // Nothing near: nothing shown. Leaving the picture clears it too.
    sendMouse(map, QEvent::MouseMove, QPointF(300, 10), Qt::NoButton, Qt::NoButton);
    // At (300, 10), near the top edge, nothing lies close enough, so no hover text shows.
    QCOMPARE(map->hoverText(), QString());
    const QPoint ship = pixelOf(map, shipPoint(someShip()));
    clickButton(map, QStringLiteral("Unzoom_Command"), 20);
    // At the full view a ship's own pixel always has something to name.
    sendMouse(map, QEvent::MouseMove, pixelOf(map, shipPoint(someShip())), Qt::NoButton, Qt::NoButton);
    QVERIFY(!map->hoverText().isEmpty());
    // Leaving the picture clears the text even though the pointer was over an object.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture(map), &leave);
    QCOMPARE(map->hoverText(), QString());
    (void)ship;
}

// The object a hover text names, from its first line ("Planet 120: ...").
std::optional<MapObject> namedBy(const QString& hover)
{
    // The pattern is static, so it is compiled once. It reads the kind word and number from the
    // start of the first line.
    static const QRegularExpression first(QStringLiteral("^(Planet|Ship) (\\d+):"));
    const QRegularExpressionMatch m = first.match(hover);
    // Any text not starting that way names nothing, and that includes the empty text.
    if (!m.hasMatch())
        return std::nullopt;
    return MapObject{m.captured(1) == QLatin1String("Planet") ? MapKind::Planet : MapKind::Ship,
                     m.captured(2).toInt()};
}

void TestMapWindow::aClickListsWhatHoveringNamesAtEveryZoom()
{
    // Over a grid of the picture at the full view (8 pixels are about 40
    // light-years, more than a click's 25) and zoomed in (fewer): wherever
    // hovering names an object, a click at that pixel lists it; where a
    // click finds nothing at all, its one line says so.
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    auto* list = control<QListWidget>(map, QStringLiteral("List1"));
    // The spy records every objectChosen emission made during the test.
    QSignalSpy chosen(map, &Map::objectChosen);
    for (int zooms : {0, 8}) {
        // The zooms add up: the second pass is 8 presses in from the full view.
        clickButton(map, QStringLiteral("Zoom_Command"), zooms);
        int named = 0, nothing = 0;
        const QRect square = picture(map)->transform().squareInPixels().toRect();
        // The grid steps every 9 pixels, starting 3 pixels inside the square.
        for (int y = square.top() + 3; y < square.bottom(); y += 9) {
            for (int x = square.left() + 3; x < square.right(); x += 9) {
                sendMouse(map, QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton);
                const std::optional<MapObject> hovered = namedBy(map->hoverText());
                // The hover text is empty exactly when it names no object.
                QCOMPARE(hovered.has_value(), !map->hoverText().isEmpty());
                sendMouse(map, QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton);
                sendMouse(map, QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton);
                // A click always gives at least one line, even when nothing is found.
                QVERIFY(list->count() > 0);
                std::vector<MapObject> listed;
                // Each list item carries its kind in UserRole and its number in UserRole + 1; a
                // number of 0 marks the Nothing line.
                for (int i = 0; i < list->count(); ++i)
                    listed.push_back({static_cast<MapKind>(list->item(i)->data(Qt::UserRole).toInt()),
                                      list->item(i)->data(Qt::UserRole + 1).toInt()});
                if (hovered) {
                    ++named;
                    QVERIFY2(std::find(listed.begin(), listed.end(), *hovered) != listed.end(),
                             qPrintable(QStringLiteral("%1,%2: %3 not in %4")
                                            .arg(x).arg(y).arg(map->hoverText(), listShown(map).join(" | "))));
                } else if (listed.front().number == 0) {
                    ++nothing;
                    QCOMPARE(list->count(), 1);
                    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("Nothing within ")),
                             qPrintable(list->item(0)->text()));
                }
            }
        }
        // Both outcomes must have occurred often enough, so that neither branch is left untested.
        // Fewer named hits are required when zoomed in, because the reach then covers fewer
        // pixels.
        QVERIFY2(named > (zooms ? 5 : 100) && nothing > 100, qPrintable(QStringLiteral("%1 %2").arg(named).arg(nothing)));
    }
    // The line of an empty click names the reach and the place, and a
    // double-click on it shows nothing.
    clickButton(map, QStringLiteral("Unzoom_Command"), 20);
    // The reach is 8 pixels in map units at the full view. It must exceed the 25 units of the hit
    // test, so near objects are found by pixels.
    const double reach = 8 / picture(map)->transform().scale();
    QVERIFY(reach > 25);
    const QPointF empty(3030, 3030);   // the far corner holds nothing in the sample game
    clickMap(map, Qt::LeftButton, empty);
    QCOMPARE(listShown(map).size(), 1);
    // The line names the reach rounded with lround.
    QVERIFY2(listShown(map).at(0).startsWith(QStringLiteral("Nothing within %1 of ").arg(std::lround(reach))),
             qPrintable(listShown(map).at(0)));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // A double-click on the Nothing line emits nothing.
    QCOMPARE(chosen.size(), 0);
}

void TestMapWindow::zoomStepsAFifthAndWholeGalaxyShowsItAll()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    auto* whole = control<QPushButton>(map, QStringLiteral("WholeGalaxy_Command"));
    QCOMPARE(whole->text(), QStringLiteral("Whole Galaxy"));
    // Each Zoom shows a side about 1.25 times shorter, down to 100; each
    // Un-Zoom about 1.25 times longer, up to the full view.
    for (const char* button : {"Zoom_Command", "Unzoom_Command"}) {
        // Presses continue until one changes nothing, which happens at either limit.
        for (;;) {
            const int before = map->view().side();
            clickButton(map, QLatin1String(button));
            const int after = map->view().side();
            if (after == before)
                break;
            const double ratio = std::max(before, after) / double(std::min(before, after));
            // Each step is about a fifth of the side, except the last one into 100 or out to 2100,
            // which is clamped.
            QVERIFY2((ratio > 1.2 && ratio < 1.3) || after == 100 || after == 2100,
                     qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
            // The label shows the view's side after every press.
            QCOMPARE(scaleShown(map), QStringLiteral(" %1").arg(after));
        }
    }
    QCOMPARE(map->view().side(), 2100);
    // Whole Galaxy from far in and off centre: the view the window opens
    // with; the mark stays.
    const QPointF marked = clickMap(map, Qt::LeftButton, QPointF(1500, 2500));
    clickButton(map, QStringLiteral("Zoom_Command"), 9);
    clickMap(map, Qt::RightButton, QPointF(1400, 2600));
    QVERIFY(map->view().side() < 300);
    // Whole Galaxy gives the opening square whatever the zoom and centre were before.
    whole->click();
    QCOMPARE(picture(map)->square(), QRectF(950, 950, 2100, 2100));
    QCOMPARE(scaleShown(map), QStringLiteral(" 2100"));
    QCOMPARE(map->view().MarkSet, 1);
    // The drawn mark is the stored, rounded mark.
    QCOMPARE(picture(map)->drawnMark(),
             std::optional<QPointF>(QPointF(roundedMapCoordinate(marked.x()), roundedMapCoordinate(marked.y()))));
}

void TestMapWindow::colourByRaceIsOffAndTheFilterShowsOneRace()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    auto* byRace = control<QCheckBox>(map, QStringLiteral("MapRaceColours"));
    auto* filter = control<QComboBox>(map, QStringLiteral("cboRaceFilter"));
    auto* legend = control<QLabel>(map, QStringLiteral("lblRaceLegend"));
    QCOMPARE(byRace->text(), QStringLiteral("Colour by Race"));
    QVERIFY(!byRace->isChecked());
    QCOMPARE(filter->currentText(), QStringLiteral("All Races"));
    QCOMPARE(filter->count(), 12);
    QVERIFY(legend->isHidden());
    // A copy of the opening picture is kept, to compare with once both settings are back.
    const QImage opening = picture(map)->persistentLayer();

    // Planets standing clear of others, each with its owner.
    const PlanetPositions planets = readPlanetPositions(game.dir(), PLANDATA);
    // Only planets with no other planet or ship within 60 units are checked, so no neighbour's dot
    // covers the pixel read.
    std::vector<int> clear;
    for (int i = 1; i <= static_cast<int>(planets.records.size()); ++i) {
        const QPointF at = gameToMap(planets.records[size_t(i - 1)].X, planets.records[size_t(i - 1)].Y);
        bool alone = true;
        for (int j = 1; j <= static_cast<int>(planets.records.size()) && alone; ++j)
            alone = j == i || QLineF(at, gameToMap(planets.records[size_t(j - 1)].X,
                                                   planets.records[size_t(j - 1)].Y)).length() > 60;
        for (int s = 1; s <= 500 && alone; ++s)
            alone = QLineF(at, shipPoint(s)).length() > 60;
        if (alone)
            clear.push_back(i);
    }
    QVERIFY(clear.size() > 10);

    byRace->click();
    QVERIFY(legend->isVisible());
    const QString race3 = withoutTrailingBlanks(PLANDATA.RaceShortName[3]);
    QVERIFY(legend->text().contains(race3.toHtmlEscaped()));
    QCOMPARE(control<QLabel>(map, QStringLiteral("lblOwned"))->text(), QStringLiteral("Owned Planets = Race"));
    int owned = 0;
    for (int i : clear) {
        const PlanetPositionRecord& p = planets.records[size_t(i - 1)];
        // Owned planets take their race's colour and unowned ones the free planet colour.
        const QRgb expected = (p.Owner > 0 ? raceColour(p.Owner) : FreePlanetColour).rgb() & 0xFFFFFF;
        QCOMPARE(pixelColour(map, gameToMap(p.X, p.Y)), expected);
        owned += p.Owner > 0;
    }
    QVERIFY(owned > 3);
    const int ship = someShip();
    // Ships are drawn in their owner's race colour as well.
    QCOMPARE(pixelColour(map, shipPoint(ship)),
             raceColour(PLANDATA.ShipIndex[size_t(ship)][0]).rgb() & 0xFFFFFF);

    // One race: only its planets and ships are drawn, hovered and listed.
    const int race = planets.records[size_t(clear.front() - 1)].Owner > 0
                         ? planets.records[size_t(clear.front() - 1)].Owner
                         : 3;
    // The filter items carry the race number as data. The race is the first clear planet's owner,
    // or race 3 when that planet is unowned.
    filter->setCurrentIndex(filter->findData(race));
    for (int i : clear) {
        const PlanetPositionRecord& p = planets.records[size_t(i - 1)];
        const QPointF at = gameToMap(p.X, p.Y);
        // A planet of another race is missing from the picture, the hover text and the list alike.
        const bool shown = p.Owner == race;
        QCOMPARE(pixelColour(map, at) != Black, shown);
        sendMouse(map, QEvent::MouseMove, QPointF(pixelOf(map, at)), Qt::NoButton, Qt::NoButton);
        QCOMPARE(!map->hoverText().isEmpty(), shown);
        clickMap(map, Qt::LeftButton, at);
        QCOMPARE(listShown(map).contains(planetInfoLine(i, p, PLANDATA)), shown);
    }

    // Back to every race and owned red: the opening picture again.
    filter->setCurrentIndex(0);
    // Ticking the box again turns race colours off, and the caption returns to red.
    byRace->click();
    QVERIFY(legend->isHidden());
    QCOMPARE(control<QLabel>(map, QStringLiteral("lblOwned"))->text(), QStringLiteral("Owned Planets = Red"));
    // The picture must match the opening one pixel for pixel.
    QCOMPARE(picture(map)->persistentLayer(), opening);
}

void TestMapWindow::tickedNamesTooFarOutSayFromWhichScale()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    auto* hint = control<QLabel>(map, QStringLiteral("lblNamesHint"));
    QVERIFY(hint->isHidden());
    const QImage plain = picture(map)->persistentLayer();
    // Ticking names at the full view leaves the picture unchanged but shows the hint.
    layerBox(map, 2)->click();
    QCOMPARE(picture(map)->persistentLayer(), plain);   // too far out: no names
    QVERIFY(hint->isVisible());
    // The side below which names are drawn depends on the picture's size in pixels.
    const int side = planetNamesSide(picture(map)->size());
    QVERIFY2(hint->text().contains(QStringLiteral("Scale %1").arg(side)), qPrintable(hint->text()));
    // The hint stays until a Zoom brings the side to that scale or below.
    while (map->view().side() > side) {
        QVERIFY(hint->isVisible());
        clickButton(map, QStringLiteral("Zoom_Command"));
    }
    QVERIFY(hint->isHidden());
    // The right click redraws the picture at the zoomed scale, with the names on it.
    clickMap(map, Qt::RightButton, QPointF(2000, 2000));
    QVERIFY(picture(map)->persistentLayer() != plain);
    layerBox(map, 2)->click();
    QVERIFY(hint->isHidden());
}

void TestMapWindow::layersAreOffAndDrawFromTheFiles()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    // The three boxes are in a fixed order, and the tests address them by index.
    QCOMPARE(layerBox(map, 0)->text(), QStringLiteral("Minefields"));
    QCOMPARE(layerBox(map, 1)->text(), QStringLiteral("Ion Storms"));
    QCOMPARE(layerBox(map, 2)->text(), QStringLiteral("Planet Names"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!layerBox(map, i)->isChecked());
    const QImage plain = picture(map)->persistentLayer();
    // With every box unticked, none of the layer colours appear.
    QCOMPARE(pixelsOf(map, MinefieldColour), 0);
    QCOMPARE(pixelsOf(map, StormColour), 0);

    // Each layer from its file: the minefields of MINES.HST, the storms of GREY.HST.
    const MapCircles mines = readMinefieldCircles(game.dir());
    // The scene's circles must match the file records one for one.
    const MapCircles storms = readStormCircles(game.dir());
    QVERIFY(!mines.circles.empty() && !storms.circles.empty());
    layerBox(map, 0)->click();
    QVERIFY(pixelsOf(map, MinefieldColour) > 0);
    QCOMPARE(picture(map)->scene().minefields.size(), mines.circles.size());
    layerBox(map, 1)->click();
    QVERIFY(pixelsOf(map, StormColour) > 0);
    QCOMPARE(picture(map)->scene().storms.size(), storms.circles.size());
    layerBox(map, 0)->click();
    QCOMPARE(pixelsOf(map, MinefieldColour), 0);
    layerBox(map, 1)->click();
    // With both boxes unticked again, the picture is identical to the plain one.
    QCOMPARE(picture(map)->persistentLayer(), plain);

    // Names: none at the full view, where they would run together; drawn zoomed in.
    layerBox(map, 2)->click();
    // At the full view, names leave the picture unchanged.
    QCOMPARE(picture(map)->persistentLayer(), plain);
    // After 18 Zooms the side is near its floor, well below the names scale.
    clickButton(map, QStringLiteral("Zoom_Command"), 18);
    const QImage named = picture(map)->persistentLayer();
    layerBox(map, 2)->click();
    QVERIFY(picture(map)->persistentLayer() != named);

    // A layer whose file cannot be read says so as its box is ticked, and draws nothing.
    QVERIFY(QFile::remove(game.path(HostFile::Mines)));
    // The layer's file is read when its box is ticked. The failure is reported once, and nothing
    // is drawn.
    MessageBoxAnswerer answers;
    layerBox(map, 0)->click();
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().at(0).title, QStringLiteral("MAP Error"));
    QVERIFY(answers.seen().at(0).text.contains(QStringLiteral("MINES.HST")));
    QCOMPARE(pixelsOf(map, MinefieldColour), 0);
    // Later redraws give no new message.
    clickButton(map, QStringLiteral("Zoom_Command"));   // not told again at every redraw
    QCOMPARE(answers.seen().size(), 1);
}

void TestMapWindow::legendAndLayerBoxesFitTheColumn()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    // At the window's minimum size the column has the least room. processEvents lets the layout
    // apply the size before any geometry is read.
    map->resize(map->minimumSize());
    QCoreApplication::processEvents();
    const int pictureLeft = picture(map)->geometry().left();
    const int listTop = control<QListWidget>(map, QStringLiteral("List1"))->geometry().top();
    QList<QWidget*> column;
    for (const char* name : {"lblUnowned", "lblOwned", "lblShips", "lblWebMines", "lblRightClick", "lblScale", "zoom",
                             "lblPlanetFile"}) {
        auto* label = control<QLabel>(map, QLatin1String(name));
        // Labels may not wrap, and each must be at least as wide as it wants.
        QVERIFY2(!label->wordWrap() && label->width() >= label->sizeHint().width(), name);
        column << label;
    }
    for (int i = 0; i < 3; ++i)
        column << layerBox(map, i);
    for (const char* name : {"MapRaceColours", "cboRaceFilter", "Zoom_Command", "Unzoom_Command", "WholeGalaxy_Command"})
        column << control<QWidget>(map, QLatin1String(name));
    // Every column widget lies left of the picture and above the list, and no two of them overlap.
    for (QWidget* w : column) {
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        QVERIFY2(w->geometry().right() < pictureLeft, qPrintable(w->objectName()));
        QVERIFY2(w->geometry().bottom() < listTop, qPrintable(w->objectName()));
        for (QWidget* other : column)
            QVERIFY2(other == w || !other->geometry().intersects(w->geometry()),
                     qPrintable(w->objectName() + QLatin1Char(' ') + other->objectName()));
    }
    // The pink of web minefields has its legend; the owned caption fits Colour by Race's too.
    QCOMPARE(control<QLabel>(map, QStringLiteral("lblWebMines"))->text(), QStringLiteral("Web Minefields = Pink"));
    // Colour by Race changes the captions, which must still fit.
    control<QCheckBox>(map, QStringLiteral("MapRaceColours"))->click();
    for (const char* name : {"lblOwned", "lblShips"}) {
        auto* label = control<QLabel>(map, QLatin1String(name));
        QVERIFY2(label->width() >= label->sizeHint().width(), name);
    }
}

void TestMapWindow::infoLinesNameTheirObjectsAndTheShownOneIsRinged()
{
    GameFixture game;
    game.loadIntoPlanData();
    Map* map = starMap_.show();
    QSignalSpy chosen(map, &Map::objectChosen);
    const PlanetPositionRecord vendara = planet(120);
    const int parked = someShip();
    PLANDATA.ShipIndex[static_cast<size_t>(parked)][2] = vendara.X;
    PLANDATA.ShipIndex[static_cast<size_t>(parked)][3] = vendara.Y;
    clickMap(map, Qt::LeftButton, gameToMap(vendara.X, vendara.Y));
    auto* list = control<QListWidget>(map, QStringLiteral("List1"));
    const QStringList lines = listShown(map);
    const qsizetype planetLine = lines.indexOf(planetInfoLine(120, vendara, PLANDATA));
    const qsizetype shipLine = lines.indexOf(shipInfoLine(parked, PLANDATA));
    // A single click only selects a line. The double-click that follows emits objectChosen.
    for (qsizetype line : {planetLine, shipLine}) {
        QListWidgetItem* item = list->item(static_cast<int>(line));
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(chosen.size(), 2);
    // The arguments are kind and number: 0 for a planet, 1 for a ship.
    QCOMPARE(chosen.at(0), (QVariantList{0, 120}));
    QCOMPARE(chosen.at(1), (QVariantList{1, parked}));

    // The object the main window shows is ringed, and follows the view.
    QCOMPARE(picture(map)->shownPoint(), std::nullopt);
    // The ring's point is the shown object's map point, taken from the planet file or the ship
    // table.
    map->markShownObject(static_cast<int>(MapKind::Planet), 120);
    QCOMPARE(picture(map)->shownPoint(), std::optional<QPointF>(gameToMap(vendara.X, vendara.Y)));
    // grab() renders the widget with its ring, which persistentLayer does not show.
    const QImage before = picture(map)->grab().toImage();
    map->markShownObject(static_cast<int>(MapKind::Ship), parked);
    QCOMPARE(picture(map)->shownPoint(), std::optional<QPointF>(shipPoint(parked)));
    clickButton(map, QStringLiteral("Zoom_Command"));
    // The ring stays on the object after the view changes.
    QCOMPARE(picture(map)->shownPoint(), std::optional<QPointF>(shipPoint(parked)));
    // Number 0 clears the ring.
    map->markShownObject(static_cast<int>(MapKind::Planet), 0);
    QCOMPARE(picture(map)->shownPoint(), std::nullopt);
    QVERIFY(before != picture(map)->grab().toImage());
}

void TestMapWindow::namesStandBesideTheirDotsAndAreCutAtTheEdges()
{
    // 300 x 100 pixels, the square (0, 0)-(100, 100) in the middle third at
    // one pixel a unit (names show from 0.9): map x 0 lies at pixel 100.
    const QRectF square(0, 0, 100, 100);
    // The array is indexed by planet number, from 1 to 500; slot 0 goes unused.
    std::array<QString, 501> names;
    // The trailing blanks are as the file pads names.
    names[1] = QStringLiteral("Vendara             ");   // in the square, over black
    names[2] = QStringLiteral("Ixthu");                  // its dot in the left strip
    names[3] = QStringLiteral("Quaorquaquaorqua");       // running out at the right edge
    names[4] = QStringLiteral("Brithu");                 // its dot above the top edge
    names[5] = QStringLiteral("Elkoran");                // its dot left of the picture
    // This undoes the y turn, so planets are given directly in map units.
    auto at = [](int x, int y) {
        PlanetPositionRecord p;
        p.X = static_cast<qint16>(x);
        p.Y = static_cast<qint16>(4000 - y);
        return p;
    };
    MapScene scene;
    // At one pixel a unit, map point (x, y) lands at pixel (x + 100, y): (20, 50) is at (120, 50),
    // and (-60, 80) is at (40, 80) in the left strip.
    scene.planets = {at(20, 50), at(-60, 80), at(190, 20), at(50, 6), at(-120, 30)};
    scene.planetNames = &names;
    // The same scene is drawn with and without names, so every pixel that differs belongs to a
    // name.
    QImage plain(300, 100, QImage::Format_RGB32);
    drawMapLayer(plain, square, scene);
    scene.layers.planetNames = true;
    QImage named(plain.size(), QImage::Format_RGB32);
    drawMapLayer(named, square, scene);

    // The name pixels within a box: each a grey laid over what was there,
    // never darker in any channel nor tinted (no channel spilling into the next).
    auto nameIn = [&](const QRect& box) {
        int lit = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb before = plain.pixel(x, y), after = named.pixel(x, y);
                if (before == after)
                    continue;
                ++lit;
                const int lift = qRed(after) - qRed(before);
                if (lift <= 0 || qGreen(after) - qGreen(before) != lift || qBlue(after) < qBlue(before)
                    || qAbs(qBlue(after) - qBlue(before) - lift) > 12)
                    return -1;
            }
        }
        return lit;
    };
    // Each box must hold name pixels where its name should show.
    QVERIFY(nameIn(QRect(124, 30, 60, 20)) > 30);   // to the right of the dot at pixel (120, 50)
    QVERIFY(nameIn(QRect(44, 60, 40, 20)) > 20);    // over the strip, right of (40, 80)
    QVERIFY(nameIn(QRect(294, 0, 6, 20)) > 0);      // cut at the right edge
    QVERIFY(nameIn(QRect(154, 0, 40, 5)) > 0);      // its lower part inside the top edge
    QVERIFY(nameIn(QRect(0, 15, 30, 16)) > 0);      // its end reaching in from the left
    // Nothing else changed: every changed pixel lies in one of those boxes.
    QCOMPARE(nameIn(named.rect()), nameIn(QRect(124, 30, 60, 20)) + nameIn(QRect(44, 60, 40, 20))
                                       + nameIn(QRect(200, 0, 100, 20)) + nameIn(QRect(154, 0, 40, 5))
                                       + nameIn(QRect(0, 15, 30, 16)));
}

// The picture is 300 by 100, with map x 0 at pixel 100.
void TestMapWindow::aNameCutByAnEdgeKeepsThePixelsItHasWhole()
{
    // The picture of the test above: strips of one colour left (pixels 0 to
    // 99) and right (200 to 299) of the square. A name is laid over the
    // picture a run of pixels at a time when it lies wholly inside and pixel
    // by pixel when an edge cuts it; moved by whole pixels over the same
    // strip, what shows of it is the same.
    const QRectF square(0, 0, 100, 100);
    std::array<QString, 501> names;
    names[1] = QStringLiteral("Quaorqua");
    // A dot at pixel x needs map x = pixel - 100, with y 50 down.
    auto drawnWithItsDotAt = [&](int pixelX) {
        PlanetPositionRecord p;
        p.X = static_cast<qint16>(pixelX - 100);
        p.Y = static_cast<qint16>(4000 - 50);
        MapScene scene;
        scene.planets = {p};
        scene.planetNames = &names;
        scene.layers.planetNames = true;
        QImage picture(300, 100, QImage::Format_RGB32);
        drawMapLayer(picture, square, scene);
        return picture;
    };
    // Columns firstCutX to lastCutX of the cut picture are compared with the whole picture shifted
    // by the difference between the two dot pixels.
    struct Case {
        const char* edge;
        int whole, cut;             // the dot's pixel
        int firstCutX, lastCutX;    // columns compared, in the cut picture
    };
    // On the right, the dot moves from 205 to 250, a shift of 45, so columns 248 to 299 match 203
    // to 254. On the left, it moves from 30 to -10, a shift of -40, so 0 to 59 match 40 to 99.
    for (const Case c : {Case{"right", 205, 250, 248, 299}, Case{"left", 30, -10, 0, 59}}) {
        const QImage whole = drawnWithItsDotAt(c.whole), cut = drawnWithItsDotAt(c.cut);
        const int shift = c.cut - c.whole;
        int named = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = c.firstCutX; x <= c.lastCutX; ++x) {
                QVERIFY2(cut.pixel(x, y) == whole.pixel(x - shift, y),
                         qPrintable(QStringLiteral("%1 edge: pixel (%2, %3)").arg(c.edge).arg(x).arg(y)));
                // A pixel counts as part of the name or dot when it differs from the strip's
                // colour, sampled at (lastCutX, 0).
                named += cut.pixel(x, y) != cut.pixel(c.lastCutX, 0) ? 1 : 0;
            }
        }
        // At least 41 such pixels must be found, so the comparison covers the name and is not only
        // the plain strip.
        QVERIFY2(named > 40, c.edge);   // the name (and its dot) is there to compare
    }
}

// QTEST_MAIN makes a QApplication, which the window tests need for their widgets.
QTEST_MAIN(TestMapWindow)
#include "test_map_window.moc"
