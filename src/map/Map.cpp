#include "map/Map.h"

#include "data/PlanData.h"
#include "shell/Widgets.h"
#include "shell/WindowPlace.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace orvanel {

namespace {

QPointer<Map> g_map;

// The window as laid out, in pixels: a client area of 639 x 508 with the
// controls of the left column, the drawing area to their right and the info
// list across the bottom.
constexpr QSize DefaultClient(639, 508);
constexpr QRect DefaultPicture(116, 8, 517, 329);
constexpr QRect DefaultList(8, 344, 625, 130);
constexpr int ColumnRight = 114;  // the left column's labels wrap before the map

const QString CaptionText = QStringLiteral("Planet and Ship Locations - Click Screen to display info");
const QString FailureTitle = QStringLiteral("MAP Error");
const QString FailureFirstLine = QStringLiteral("An error has occurred in MAP");
const QString CustomMapLine = QStringLiteral("Maybe a custom Planet Map?");

// Reads the planets afresh; the last record read is the one being processed.
PlanetPositions readPlanets()
{
    PlanetPositions planets = readPlanetPositions(PLANDATA.GameDir);
    if (!planets.records.empty())
        PLANDATA.CurPlanetXY = planets.records.back();
    return planets;
}

QLabel* legend(QWidget* parent, const QString& name, const QString& text, QPoint at, int height = 18)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(at.x(), at.y(), ColumnRight - at.x(), height);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- the drawing area -------------------------------------------------------

MapPicture::MapPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    resize(DefaultPicture.size());
    layer_ = QImage(size(), QImage::Format_RGB32);
    layer_.fill(MapBackground);
}

void MapPicture::drawMap(const QRectF& square, std::vector<PlanetPositionRecord> planets, const ShipTable* ships)
{
    square_ = square;
    planets_ = std::move(planets);
    shipsDrawn_ = ships != nullptr;
    if (ships)
        ships_ = *ships;
    mark_.reset();
    render();
    update();
}

void MapPicture::drawMark(QPointF mark)
{
    mark_ = mark;
    update();
}

void MapPicture::render()
{
    if (layer_.size() != size())
        layer_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    drawMapLayer(layer_, square_, planets_, shipsDrawn_ ? &ships_ : nullptr);
}

void MapPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, layer_);
    if (mark_)
        drawMarkCircles(painter, size(), square_, *mark_);
}

void MapPicture::resizeEvent(QResizeEvent*)
{
    render();
}

void MapPicture::mousePressEvent(QMouseEvent* event)
{
    if (square_.isEmpty() || width() <= 0 || height() <= 0)
        return;
    emit pressed(event->button(), pixelToMap(square_, QSizeF(size()), event->position()));
}

void MapPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each button press of a double click has already come as a press of its
    // own; the double click itself is no further press (two right clicks
    // re-centre twice, never three times).
    event->accept();
}

// --- the window -------------------------------------------------------------

Map::Map(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Map"));
    setWindowTitle(CaptionText);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(DefaultClient);
    // Narrower, but never shorter than laid out: the left column and the
    // info list below it need the whole height.
    setMinimumSize(DefaultClient.width() / 2, DefaultClient.height());
    // The small type the left column was laid out for.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    close_ = button(this, QStringLiteral("Menu_Close"), QStringLiteral("Close"), QRect(20, 8, 73, 29));
    legend(this, QStringLiteral("lblUnowned"), QStringLiteral("Un-Owned Planets = Green"), QPoint(20, 60), 40);
    legend(this, QStringLiteral("lblOwned"), QStringLiteral("Owned Planets = Red"), QPoint(16, 100), 36);
    legend(this, QStringLiteral("lblShips"), QStringLiteral("Ships = White"), QPoint(16, 140));
    zoomIn_ = button(this, QStringLiteral("Zoom_Command"), QStringLiteral("Zoom"), QRect(20, 192, 73, 25));
    auto* scale = legend(this, QStringLiteral("lblScale"), QStringLiteral("Scale"), QPoint(20, 224));
    scale->setFixedWidth(36);
    zoom_ = legend(this, QStringLiteral("zoom"), QString(), QPoint(56, 224));
    zoomOut_ = button(this, QStringLiteral("Unzoom_Command"), QStringLiteral("Un-Zoom"), QRect(20, 244, 73, 25));
    legend(this, QStringLiteral("lblRightClick"), QStringLiteral("Right click to center screen"), QPoint(8, 304), 36);

    picture_ = new MapPicture(this);
    picture_->setGeometry(DefaultPicture);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    list_->setFont(fixed);
    list_->setGeometry(DefaultList);

    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(zoomIn_, &QPushButton::clicked, this, [this] { zoomClicked(true); });
    connect(zoomOut_, &QPushButton::clicked, this, [this] { zoomClicked(false); });
    connect(picture_, &MapPicture::pressed, this, &Map::picturePressed);

    view_ = MapView{};
    zoom_->setText(scaleText(view_));
}

void Map::drawOnCreation()
{
    PlanetPositions planets = readPlanets();
    const bool ok = planets.ok();
    // On a failure the ships are not drawn: loading stops at the planets.
    picture_->drawMap(view_.visibleSquare(), std::move(planets.records), ok ? &PLANDATA.ShipIndex : nullptr);
    if (!ok)
        showMessage(this, FailureTitle, FailureFirstLine + QLatin1Char('\n') + CustomMapLine,
                    QMessageBox::Critical, QMessageBox::Ok);
}

QString Map::drawPersistentLayer()
{
    PlanetPositions planets = readPlanets();
    picture_->drawMap(view_.visibleSquare(), std::move(planets.records), &PLANDATA.ShipIndex);
    return planets.error;
}

void Map::MovePict()
{
    const QString error = drawPersistentLayer();
    if (!error.isEmpty())
        reportFailure(error);
}

void Map::redraw()
{
    // Draw everything first (the mark included), then tell of a failure, so
    // the map behind the message shows all that could be drawn.
    const QString error = drawPersistentLayer();
    drawStoredMark();
    if (!error.isEmpty())
        reportFailure(error);
}

void Map::drawStoredMark()
{
    if (view_.MarkSet == 1)
        picture_->drawMark(QPointF(view_.MarkX, view_.MarkY));
}

void Map::reportFailure(const QString& error)
{
    showMessage(this, FailureTitle, FailureFirstLine + QLatin1Char('\n') + error, QMessageBox::Critical,
                QMessageBox::Ok);
}

void Map::zoomClicked(bool in)
{
    // With a mark set, zooming goes to the mark.
    view_.centreOnMark();
    if (in)
        view_.zoomIn();
    else
        view_.zoomOut();
    zoom_->setText(scaleText(view_));
    redraw();
}

void Map::picturePressed(Qt::MouseButton button, QPointF mapPoint)
{
    if (button == Qt::RightButton) {
        view_.centreOn(mapPoint);
        redraw();   // the info list stays as it was
        return;
    }
    if (button != Qt::LeftButton && button != Qt::MiddleButton)
        return;
    if (button == Qt::LeftButton)
        view_.markAt(mapPoint);
    picture_->drawMark(mapPoint);
    list_->clear();
    const PlanetPositions planets = readPlanets();
    list_->addItems(infoLinesAt(mapPoint, planets, PLANDATA));
    if (!planets.ok())
        reportFailure(planets.error);
}

void Map::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window just as the Close button does.
    if (g_map == this)
        g_map = nullptr;
    rememberWindows([size = normalGeometry().isValid() ? normalGeometry().size() : size()](WindowState& state) {
        state.map = size;
    });
    event->accept();
}

void Map::resizeEvent(QResizeEvent*)
{
    placeControls();
}

void Map::placeControls()
{
    // The left column keeps its place; the map grows with the window and the
    // info list keeps its height along the bottom.
    if (!picture_ || !list_)
        return;
    const int w = width();
    const int h = height();
    const int belowPicture = DefaultClient.height() - DefaultPicture.bottom() - 1;
    const int rightMargin = DefaultClient.width() - DefaultPicture.right() - 1;
    picture_->setGeometry(DefaultPicture.left(), DefaultPicture.top(),
                          qMax(1, w - DefaultPicture.left() - rightMargin),
                          qMax(1, h - DefaultPicture.top() - belowPicture));
    list_->setGeometry(DefaultList.left(), h - (DefaultClient.height() - DefaultList.top()),
                       qMax(1, w - (DefaultClient.width() - DefaultList.width())), DefaultList.height());
}

// --- opening and closing ------------------------------------------------------

void showStarMap(QWidget* mainWindow)
{
    if (g_map) {
        g_map->show();
        g_map->raise();
        g_map->activateWindow();
        return;
    }
    g_map = new Map(mainWindow);
    // At its remembered size, over the main window, on screen.
    const QSize remembered = rememberedWindows().map;
    QRect place(QPoint(), remembered.isValid() ? remembered : g_map->size());
    if (mainWindow)
        place.moveCenter(mainWindow->geometry().center());
    placeOnScreen(g_map, place);
    g_map->show();
    g_map->drawOnCreation();
}

void closeStarMap()
{
    if (Map* map = g_map) {
        g_map = nullptr;
        map->close();
    }
}

Map* openStarMap()
{
    return g_map;
}

} // namespace orvanel
