#include "map/Map.h"

#include "data/PlanData.h"
#include "data/Text.h"
#include "shell/Widgets.h"
#include "shell/WindowPlace.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace orvanel {

namespace {

// The window as laid out, in pixels: a client area of 639 x 584 with the
// controls of the left column, the drawing area to their right and the info
// list across the bottom. The left column is as wide as its widest caption
// needs, so no legend wraps.
constexpr QSize DefaultClient(639, 584);
constexpr QRect DefaultPicture(116, 8, 517, 405);
constexpr QRect DefaultList(8, 420, 625, 130);
constexpr int ButtonLeft = 20;
constexpr int ButtonWidth = 73;   // at least; as wide as the widest caption needs
constexpr int ColumnGap = 6;   // between the left column and the map

const QString CaptionText = QStringLiteral("Planet and Ship Locations - Click Screen to display info");
const QString FailureTitle = QStringLiteral("MAP Error");
const QString FailureFirstLine = QStringLiteral("An error has occurred in MAP");
const QString CustomMapLine = QStringLiteral("Maybe a custom Planet Map?");

// The optional layers: `MapLayer(0)` minefields, `MapLayer(1)` ion storms,
// `MapLayer(2)` planet names.
const QString LayerCaptions[3] = {QStringLiteral("Minefields"), QStringLiteral("Ion Storms"),
                                  QStringLiteral("Planet Names")};
const QString LayerTips[3] = {
    QStringLiteral("Minefields as circles from MINES.HST and EXTMINES.HST (web mines in pink)"),
    QStringLiteral("Ion storms as circles from GREY.HST"),
    QStringLiteral("Planet names, drawn once the map is zoomed in far enough for them to stand apart "
                   "(the map says from which Scale)"),
};

const QString OwnedText = QStringLiteral("Owned Planets = Red");
const QString ShipsText = QStringLiteral("Ships = White");
const QString OwnedByRaceText = QStringLiteral("Owned Planets = Race");
const QString ShipsByRaceText = QStringLiteral("Ships = Race");

// The legend of Colour by Race: a swatch and the short name of every race
// the game names, and the green of the planets nobody owns.
QString raceLegendText(const PlanData& data)
{
    const auto swatch = [](const QColor& c) {
        return QStringLiteral("<span style=\"color:%1\">&#9632;</span> ").arg(c.name());
    };
    QString text = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
    for (int race = 1; race <= 11; ++race) {
        const QString name = withoutTrailingBlanks(data.RaceShortName[static_cast<size_t>(race)]);
        text += QStringLiteral("<tr><td>") + swatch(raceColour(race))
              + (name.isEmpty() ? QStringLiteral("Race %1").arg(race) : name.toHtmlEscaped())
              + QStringLiteral("</td></tr>");
    }
    text += QStringLiteral("<tr><td>") + swatch(FreePlanetColour) + QStringLiteral("Un-Owned</td></tr></table>");
    return text;
}

// A note laid over a corner of the map, light on a dark ground.
QLabel* mapNote(QWidget* picture, const QString& name)
{
    auto* label = new QLabel(picture);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 200); color: #e6e6e6; "
                                        "border: 1px solid #505060; padding: 3px; }"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

// Reads the planets afresh; the last record read is the one being processed.
PlanetPositions readPlanets()
{
    PlanetPositions planets = readPlanetPositions(PLANDATA.GameDir, PLANDATA);
    if (!planets.records.empty())
        PLANDATA.CurPlanetXY = planets.records.back();
    return planets;
}

// Which file the planets were read from, for the left column.
QString planetFileText(const PlanetPositions& planets)
{
    if (planets.records.empty() && !planets.ok())
        return QStringLiteral("No planet positions read");
    return QStringLiteral("Planets from ") + hostFileName(planets.file);
}

QLabel* legend(QWidget* parent, const QString& name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(QRect(at, QSize(label->sizeHint().width(), 18)));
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

// A small ring of a layer's colour on black, as the layer draws it.
QIcon layerIcon(const QColor& colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(MapBackground);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.5));
    painter.drawEllipse(QPointF(7, 7), 4.5, 4.5);
    return QIcon(pixmap);
}

} // namespace

// --- the drawing area -------------------------------------------------------

MapPicture::MapPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    resize(DefaultPicture.size());
    layer_ = QImage(size(), QImage::Format_RGB32);
    layer_.fill(MapBackground);
}

int MapPicture::dragDistance()
{
    return QApplication::startDragDistance();
}

void MapPicture::drawMap(const QRectF& square, MapScene scene)
{
    square_ = square;
    scene_ = std::move(scene);
    mark_.reset();
    render();
    update();
}

void MapPicture::moveView(const QRectF& square)
{
    square_ = square;
    render();
    update();
}

void MapPicture::drawMark(QPointF mark)
{
    mark_ = mark;
    update();
}

void MapPicture::setShownPoint(std::optional<QPointF> at)
{
    shown_ = at;
    update();
}

void MapPicture::render()
{
    if (layer_.size() != size())
        layer_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    drawMapLayer(layer_, square_, scene_);
}

bool MapPicture::usable() const
{
    return !square_.isEmpty() && width() > 0 && height() > 0;
}

void MapPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, layer_);
    if (shown_)
        drawShownObjectRing(painter, size(), square_, *shown_);
    if (mark_)
        drawMarkCircles(painter, size(), square_, *mark_);
}

void MapPicture::resizeEvent(QResizeEvent*)
{
    render();
}

void MapPicture::mousePressEvent(QMouseEvent* event)
{
    if (!usable())
        return;
    if (event->button() == Qt::LeftButton) {
        // A click or the start of a drag: which one shows as the pointer moves.
        leftDownAt_ = event->position();
        dragging_ = false;
        return;
    }
    emit pressed(event->button(), transform().toMap(event->position()));
}

void MapPicture::mouseMoveEvent(QMouseEvent* event)
{
    if (!usable())
        return;
    if (leftDownAt_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF moved = event->position() - *leftDownAt_;
        if (!dragging_ && moved.manhattanLength() >= dragDistance()) {
            dragging_ = true;
            setCursor(Qt::ClosedHandCursor);
            emit hoverLeft();
        }
        if (dragging_)
            emit dragged(moved);
        return;
    }
    if (event->buttons() == Qt::NoButton)
        emit hovered(event->position());
}

void MapPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !leftDownAt_)
        return;
    const QPointF downAt = *leftDownAt_;
    const bool dragged = dragging_;
    leftDownAt_.reset();
    dragging_ = false;
    if (dragged) {
        setCursor(Qt::CrossCursor);
        emit dragEnded();
    } else if (usable()) {
        emit pressed(Qt::LeftButton, transform().toMap(downAt));
    }
}

void MapPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each button press of a double click has already come as a press of its
    // own; the double click itself is no further press (two right clicks
    // re-centre twice, never three times).
    event->accept();
}

void MapPicture::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!usable() || leftDownAt_)
        return;
    // A notch is 120 eighths of a degree; fine-grained wheels and touch pads
    // send less at a time, which adds up to a notch.
    wheelEighths_ += event->angleDelta().y();
    const int steps = wheelEighths_ / 120;
    wheelEighths_ -= steps * 120;
    if (steps != 0)
        emit wheelTurned(transform().toMap(event->position()), steps);
}

void MapPicture::leaveEvent(QEvent*)
{
    emit hoverLeft();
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

    close_ = button(this, QStringLiteral("Menu_Close"), QStringLiteral("Close"), QRect(ButtonLeft, 8, ButtonWidth, 29));
    QList<QWidget*> column;
    owned_ = legend(this, QStringLiteral("lblOwned"), OwnedText, QPoint(8, 70));
    ships_ = legend(this, QStringLiteral("lblShips"), ShipsText, QPoint(8, 88));
    QLabel* web = legend(this, QStringLiteral("lblWebMines"), QStringLiteral("Web Minefields = Pink"), QPoint(8, 106));
    web->setToolTip(QStringLiteral("Minefields are drawn orange, web minefields pink, ion storms blue"));
    column << legend(this, QStringLiteral("lblUnowned"), QStringLiteral("Un-Owned Planets = Green"), QPoint(8, 52))
           << owned_ << ships_ << web;
    // Wide enough for the captions Colour by Race gives them too.
    for (QLabel* label : {owned_, ships_})
        label->setFixedWidth(std::max({label->fontMetrics().horizontalAdvance(OwnedText),
                                       label->fontMetrics().horizontalAdvance(OwnedByRaceText)})
                             + 4);
    const QColor layerColours[3] = {MinefieldColour, StormColour, PlanetNameColour};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(LayerCaptions[i], this);
        box->setObjectName(arrayName(QStringLiteral("MapLayer"), i));
        box->setIcon(layerIcon(layerColours[i]));
        box->setToolTip(LayerTips[i]);
        box->setGeometry(QRect(QPoint(8, 128 + 22 * i), box->sizeHint()));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { layerToggled(i, on); });
        layers_[static_cast<size_t>(i)] = box;
        column << box;
    }
    raceColours_ = new QCheckBox(QStringLiteral("Colour by Race"), this);
    raceColours_->setObjectName(QStringLiteral("MapRaceColours"));
    raceColours_->setToolTip(QStringLiteral("Planets and ships in the colour of the race that owns them, "
                                            "with a legend of the races on the map"));
    raceColours_->setGeometry(QRect(QPoint(8, 194), raceColours_->sizeHint()));
    connect(raceColours_, &QCheckBox::toggled, this, [this] { viewChoiceChanged(); });
    column << raceColours_;
    raceFilter_ = new QComboBox(this);
    raceFilter_->setObjectName(QStringLiteral("cboRaceFilter"));
    raceFilter_->setToolTip(QStringLiteral("Draw, list and name only this race's planets and ships"));
    raceFilter_->addItem(QStringLiteral("All Races"), 0);
    for (int race = 1; race <= 11; ++race) {
        const QString name = withoutTrailingBlanks(PLANDATA.RaceShortName[static_cast<size_t>(race)]);
        raceFilter_->addItem(name.isEmpty() ? QStringLiteral("Race %1").arg(race) : name, race);
    }
    raceFilter_->setGeometry(QRect(QPoint(8, 218), QSize(std::max(100, raceFilter_->sizeHint().width()), 22)));
    connect(raceFilter_, &QComboBox::currentIndexChanged, this, [this] { viewChoiceChanged(); });
    column << raceFilter_;
    int buttonWidth = ButtonWidth;
    for (const QString& caption : {QStringLiteral("Un-Zoom"), QStringLiteral("Whole Galaxy")})
        buttonWidth = std::max(buttonWidth, fontMetrics().horizontalAdvance(caption) + 16);
    zoomIn_ = button(this, QStringLiteral("Zoom_Command"), QStringLiteral("Zoom"), QRect(ButtonLeft, 250, buttonWidth, 25));
    legend(this, QStringLiteral("lblScale"), QStringLiteral("Scale"), QPoint(ButtonLeft, 282));
    zoom_ = legend(this, QStringLiteral("zoom"), QString(), QPoint(56, 282));
    zoom_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral(" 2100")) + 4);
    zoomOut_ = button(this, QStringLiteral("Unzoom_Command"), QStringLiteral("Un-Zoom"),
                      QRect(ButtonLeft, 302, buttonWidth, 25));
    whole_ = button(this, QStringLiteral("WholeGalaxy_Command"), QStringLiteral("Whole Galaxy"),
                    QRect(ButtonLeft, 332, buttonWidth, 25));
    whole_->setToolTip(QStringLiteral("The whole galaxy at once, as the map opens"));
    for (QPushButton* b : {zoomIn_, zoomOut_})
        b->setToolTip(QStringLiteral("Each step shows a side 1.25 times shorter or longer, as a notch of the wheel does"));
    column << zoomIn_ << zoomOut_ << whole_;
    QLabel* rightClick = legend(this, QStringLiteral("lblRightClick"), QStringLiteral("Right click to center screen"),
                                QPoint(8, 370));
    rightClick->setToolTip(QStringLiteral("The wheel zooms around the pointer; a drag with the left button moves the map"));
    column << rightClick;
    planetFile_ = legend(this, QStringLiteral("lblPlanetFile"), QString(), QPoint(8, 388));
    planetFile_->setToolTip(QStringLiteral("The file the planet positions are read from: XYPLAN.HST, or XYPLAN.DAT "
                                           "in a game that keeps them only there"));
    int widest = 0;
    for (const QString& text : {QStringLiteral("Planets from XYPLAN.HST"), QStringLiteral("Planets from XYPLAN.DAT"),
                                QStringLiteral("No planet positions read")})
        widest = std::max(widest, planetFile_->fontMetrics().horizontalAdvance(text));
    planetFile_->setFixedWidth(widest + 4);
    column << planetFile_;
    columnRight_ = DefaultPicture.left() - ColumnGap;
    for (QWidget* w : column)
        columnRight_ = std::max(columnRight_, w->geometry().right() + 1);

    picture_ = new MapPicture(this);
    picture_->setGeometry(DefaultPicture);
    raceLegend_ = mapNote(picture_, QStringLiteral("lblRaceLegend"));
    raceLegend_->setTextFormat(Qt::RichText);
    raceLegend_->setText(raceLegendText(PLANDATA));
    namesHint_ = mapNote(picture_, QStringLiteral("lblNamesHint"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    list_->setFont(fixed);
    list_->setGeometry(DefaultList);
    list_->setToolTip(QStringLiteral("Double-click a line to show that object in the main window"));

    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(zoomIn_, &QPushButton::clicked, this, [this] { zoomClicked(true); });
    connect(zoomOut_, &QPushButton::clicked, this, [this] { zoomClicked(false); });
    connect(whole_, &QPushButton::clicked, this, &Map::wholeGalaxyClicked);
    connect(picture_, &MapPicture::pressed, this, &Map::picturePressed);
    connect(picture_, &MapPicture::dragged, this, &Map::pictureDragged);
    connect(picture_, &MapPicture::dragEnded, this, [this] {
        dragStart_.reset();
        redraw();
    });
    connect(picture_, &MapPicture::wheelTurned, this, &Map::wheelTurned);
    connect(picture_, &MapPicture::hovered, this, &Map::pictureHovered);
    connect(picture_, &MapPicture::hoverLeft, this, [this] {
        hoverText_.clear();
        QToolTip::hideText();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, &Map::listDoubleClicked);

    view_ = MapView{};
    zoom_->setText(scaleText(view_));
    placeControls();
}

MapScene Map::readScene(bool withShips, QStringList* errors) const
{
    MapScene scene;
    PlanetPositions planets = readPlanets();
    if (!planets.ok())
        errors->append(planets.error);
    planetFile_->setText(planetFileText(planets));
    scene.planets = std::move(planets.records);
    if (withShips)
        scene.ships = PLANDATA.ShipIndex;
    scene.layers.minefields = layers_[0]->isChecked();
    scene.layers.storms = layers_[1]->isChecked();
    scene.layers.planetNames = layers_[2]->isChecked();
    scene.layers.raceColours = raceColours_->isChecked();
    scene.filter = raceFilter();
    // The layers' files are not the map's own: what they hold is drawn, and a
    // file that cannot be read is told when its box is ticked.
    if (scene.layers.minefields)
        scene.minefields = readMinefieldCircles(PLANDATA.GameDir).circles;
    if (scene.layers.storms)
        scene.storms = readStormCircles(PLANDATA.GameDir).circles;
    scene.planetNames = &PLANDATA.PlanetName;
    return scene;
}

void Map::drawOnCreation()
{
    QStringList errors;
    MapScene scene = readScene(true, &errors);
    // On a failure the ships are not drawn: loading stops at the planets.
    if (!errors.isEmpty())
        scene.ships.reset();
    picture_->drawMap(view_.visibleSquare(), std::move(scene));
    placeShownRing();
    placeNotes();
    if (!errors.isEmpty())
        showMessage(this, FailureTitle, FailureFirstLine + QLatin1Char('\n') + CustomMapLine,
                    QMessageBox::Critical, QMessageBox::Ok);
}

QString Map::drawPersistentLayer()
{
    QStringList errors;
    picture_->drawMap(view_.visibleSquare(), readScene(true, &errors));
    placeShownRing();
    placeNotes();
    return errors.join(QLatin1Char('\n'));
}

void Map::MovePict()
{
    const QString error = drawPersistentLayer();
    if (!error.isEmpty())
        reportFailure(error);
}

void Map::redraw(bool onlyNew)
{
    // Everything is drawn before the message box tells of a failure, so
    // the map behind the message shows all that could be drawn.
    const QString error = drawPersistentLayer();
    drawStoredMark();
    if (!error.isEmpty() && !(onlyNew && error == lastFailure_))
        reportFailure(error);
    lastFailure_ = error;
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

void Map::wholeGalaxyClicked()
{
    // The whole galaxy, as the window opens; the mark stays where it is.
    view_.wholeGalaxy();
    zoom_->setText(scaleText(view_));
    redraw();
}

RaceFilter Map::raceFilter() const
{
    return RaceFilter{raceFilter_->currentData().toInt()};
}

void Map::viewChoiceChanged()
{
    hoverText_.clear();
    QToolTip::hideText();
    MovePict();
    drawStoredMark();
}

void Map::placeNotes()
{
    const bool byRace = raceColours_->isChecked();
    owned_->setText(byRace ? OwnedByRaceText : OwnedText);
    ships_->setText(byRace ? ShipsByRaceText : ShipsText);
    raceLegend_->setVisible(byRace);
    if (byRace) {
        raceLegend_->adjustSize();
        raceLegend_->move(std::max(0, picture_->width() - raceLegend_->width() - 4), 4);
    }
    // Names too far out to stand apart are not drawn: the map says why.
    const bool namesHidden = layers_[2]->isChecked() && !planetNamesShown(view_.visibleSquare(), picture_->size());
    namesHint_->setVisible(namesHidden);
    if (namesHidden) {
        namesHint_->setText(QStringLiteral("Planet names show from Scale %1 down: Zoom in")
                                .arg(planetNamesSide(picture_->size())));
        namesHint_->adjustSize();
        namesHint_->move(4, std::max(0, picture_->height() - namesHint_->height() - 4));
    }
}

void Map::wheelTurned(QPointF mapPoint, int steps)
{
    bool moved = false;
    for (int i = 0; i < std::abs(steps); ++i)
        moved = view_.zoomAround(mapPoint, steps > 0) || moved;
    if (!moved)
        return;
    zoom_->setText(scaleText(view_));
    // A wheel turns in many small steps: a failure it meets is told once.
    redraw(true);
}

void Map::pictureDragged(QPointF pixels)
{
    // The map follows the pointer: the centre moves the other way, by the
    // pixels dragged at the view's scale. The contents drawn stay; the files
    // are read again when the drag ends.
    if (!dragStart_)
        dragStart_ = view_;
    view_ = *dragStart_;
    view_.panBy(-pixels / picture_->transform().scale());
    picture_->moveView(view_.visibleSquare());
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
    planetFile_->setText(planetFileText(planets));
    // What lies within reach of the point; where that is nothing, what the
    // pointer names there, so a click never lists less than hovering shows.
    const MapTransform transform = picture_->transform();
    for (const InfoLine& line : clickInfoLines(transform.toPixel(mapPoint), transform, planets, PLANDATA, raceFilter())) {
        auto* item = new QListWidgetItem(line.text, list_);
        item->setData(Qt::UserRole, static_cast<int>(line.object.kind));
        item->setData(Qt::UserRole + 1, line.object.number);
    }
    if (!planets.ok())
        reportFailure(planets.error);
}

void Map::pictureHovered(QPointF pixel)
{
    PlanetPositions planets;
    planets.records = picture_->scene().planets;
    const std::optional<MapObject> nearest =
        nearestObject(pixel, picture_->transform(), planets, PLANDATA, picture_->scene().filter);
    const QString text = nearest ? orvanel::hoverText(*nearest, planets, PLANDATA, PLANDATA.GameDir) : QString();
    if (text == hoverText_)
        return;
    hoverText_ = text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(picture_->mapToGlobal(pixel.toPoint()), text, picture_);
}

void Map::listDoubleClicked(QListWidgetItem* item)
{
    if (item && item->data(Qt::UserRole + 1).toInt() >= 1)
        emit objectChosen(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
}

void Map::layerToggled(int layer, bool on)
{
    if (on) {
        // A layer's file that cannot be read is told as the box is ticked.
        const QString error = layer == 0 ? readMinefieldCircles(PLANDATA.GameDir).error
                            : layer == 1 ? readStormCircles(PLANDATA.GameDir).error
                                         : QString();
        if (!error.isEmpty())
            reportFailure(error);
    }
    MovePict();
    drawStoredMark();
}

void Map::markShownObject(int kind, int number)
{
    if (kind < 0 || kind > static_cast<int>(MapKind::Minefield) || number < 1)
        shownObject_.reset();
    else
        shownObject_ = MapObject{static_cast<MapKind>(kind), number};
    placeShownRing();
}

void Map::placeShownRing()
{
    std::optional<QPointF> at;
    if (shownObject_) {
        PlanetPositions planets;
        planets.records = picture_->scene().planets;
        at = objectPosition(*shownObject_, planets, PLANDATA, PLANDATA.GameDir);
    }
    picture_->setShownPoint(at);
}

void Map::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window just as the Close button does.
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
    const int left = columnRight_ + ColumnGap;
    const int belowPicture = DefaultClient.height() - DefaultPicture.bottom() - 1;
    const int rightMargin = DefaultClient.width() - DefaultPicture.right() - 1;
    picture_->setGeometry(left, DefaultPicture.top(), qMax(1, w - left - rightMargin),
                          qMax(1, h - DefaultPicture.top() - belowPicture));
    list_->setGeometry(DefaultList.left(), h - (DefaultClient.height() - DefaultList.top()),
                       qMax(1, w - (DefaultClient.width() - DefaultList.width())), DefaultList.height());
    if (raceLegend_)
        placeNotes();
}

} // namespace orvanel
