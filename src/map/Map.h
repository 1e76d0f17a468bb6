#pragma once
// The star map window `Map`: planets and ships as dots, zoom, re-centring
// and a list of what lies around a clicked point. The wheel zooms around the
// pointer, a drag with the left button pans, hovering names the nearest
// planet or ship (and a click there lists it), optional layers draw
// minefields, ion storms and planet names, and planets and ships can be
// coloured by race or shown for one race only. Modeless; it only reads.

#include "game/StarMap.h"
#include "map/MapDrawing.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orvanel {

// The drawing area `Picture1`. It keeps a persistent layer, the map as last
// drawn, which it repaints from (and draws afresh from the same contents
// when its size changes or the view moves), and a temporary layer above it
// holding the mark and the ring around the object the main window shows.
class MapPicture : public QWidget {
    Q_OBJECT
public:
    explicit MapPicture(QWidget* parent = nullptr);

    // Draws the persistent layer from `scene` for the visible square. Wipes
    // the mark.
    void drawMap(const QRectF& square, MapScene scene);
    // Draws the same contents for another visible square; the mark and the
    // ring stay on their map points.
    void moveView(const QRectF& square);
    // Wipes the temporary layer's mark and draws the mark circles around `mark`.
    void drawMark(QPointF mark);
    // The ring around the object the main window shows, or none.
    void setShownPoint(std::optional<QPointF> at);

    const QRectF& square() const { return square_; }
    const MapScene& scene() const { return scene_; }
    MapTransform transform() const { return MapTransform(square_, QSizeF(size())); }
    const QImage& persistentLayer() const { return layer_; }
    std::optional<QPointF> drawnMark() const { return mark_; }
    std::optional<QPointF> shownPoint() const { return shown_; }

    // How far (pixels) the pointer moves with the left button held before the
    // press becomes a drag that pans instead of a click.
    static int dragDistance();

signals:
    // A click: a mouse button went down at `mapPoint` (map coordinates). The
    // left button's comes as it is let go without having dragged, with the
    // point where it went down.
    void pressed(Qt::MouseButton button, QPointF mapPoint);
    // The left button dragged the map `pixels` from where it went down; the
    // drag ended.
    void dragged(QPointF pixels);
    void dragEnded();
    // The wheel turned `steps` notches (above 0 away from the user: zoom in)
    // with the pointer at `mapPoint`.
    void wheelTurned(QPointF mapPoint, int steps);
    // The pointer rests at `pixel` with no button held; left the area.
    void hovered(QPointF pixel);
    void hoverLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void render();
    bool usable() const;

    QImage layer_;
    QRectF square_;
    MapScene scene_;
    std::optional<QPointF> mark_;
    std::optional<QPointF> shown_;
    std::optional<QPointF> leftDownAt_;   // pixel where the left button went down
    bool dragging_ = false;
    int wheelEighths_ = 0;                // a wheel's turn not yet a whole notch
};

class Map : public QWidget {
    Q_OBJECT
public:
    explicit Map(QWidget* parent = nullptr);

    // Redraws the whole map for the current zoom and centre: planets from
    // XYPLAN.HST as it is on disk now, ships from ShipIndex as it is now, the
    // layers ticked from their files now.
    void MovePict();

    const MapView& view() const { return view_; }

    // The first drawing, as the window is created: a failure shows the
    // "custom Planet Map" message and stops there, leaving what was drawn.
    void drawOnCreation();

    // The main window shows this object (kind as MapKind, record number from
    // 1): it is ringed on the map. A number of 0 rings nothing.
    void markShownObject(int kind, int number);

    // What hovering shows now (empty when nothing is within reach).
    const QString& hoverText() const { return hoverText_; }

signals:
    // A line of the info list was double-clicked: show that object in the
    // main window (kind as MapKind, record number from 1).
    void objectChosen(int kind, int number);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zoomClicked(bool in);
    void wholeGalaxyClicked();
    // Colour by Race or the race filter changed: the map is drawn afresh.
    void viewChoiceChanged();
    RaceFilter raceFilter() const;
    // The notes over the map: the race legend with Colour by Race, and why
    // the names ticked are not drawn at this zoom.
    void placeNotes();
    void picturePressed(Qt::MouseButton button, QPointF mapPoint);
    void pictureDragged(QPointF pixels);
    void wheelTurned(QPointF mapPoint, int steps);
    void pictureHovered(QPointF pixel);
    void listDoubleClicked(QListWidgetItem* item);
    void layerToggled(int layer, bool on);
    // Reads what the map draws (planets, ships when wanted, the layers
    // ticked) afresh; `errors` gathers why a file could not all be read.
    MapScene readScene(bool withShips, QStringList* errors) const;
    // Wipes and draws the map for the current view; returns why the planets
    // could not all be read (empty when they were), having drawn all it could.
    QString drawPersistentLayer();
    // The redraw of Zoom, Un-Zoom, the wheel, the right click and the end of
    // a drag: the map, then the stored mark, then a report of any failure
    // (with `onlyNew`, only of one not reported just before).
    void redraw(bool onlyNew = false);
    void drawStoredMark();
    void placeShownRing();
    void reportFailure(const QString& error);
    void placeControls();

    MapView view_;
    std::optional<MapView> dragStart_;   // the view as a drag began
    std::optional<MapObject> shownObject_;
    QString lastFailure_;
    QString hoverText_;
    QPushButton* close_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* whole_ = nullptr;
    QLabel* owned_ = nullptr;
    QLabel* ships_ = nullptr;
    QCheckBox* raceColours_ = nullptr;
    QComboBox* raceFilter_ = nullptr;
    QLabel* raceLegend_ = nullptr;
    QLabel* namesHint_ = nullptr;
    QLabel* zoom_ = nullptr;
    QLabel* planetFile_ = nullptr;   // which file the planets come from
    std::array<QCheckBox*, 3> layers_{};
    MapPicture* picture_ = nullptr;
    QListWidget* list_ = nullptr;
    int columnRight_ = 0;
};

} // namespace orvanel
