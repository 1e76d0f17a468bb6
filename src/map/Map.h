#pragma once
// The star map window `Map`: planets and ships as dots, zoom, re-centring
// and a list of what lies around a clicked point. Modeless; it only reads.

#include "map/MapDrawing.h"
#include "map/MapView.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace orvanel {

// Tools, View Map: creates the modeless map, or brings an open one to the front.
void showStarMap(QWidget* mainWindow);
// Closes an open map (when another game is loaded).
void closeStarMap();
// The open map, or null.
class Map;
Map* openStarMap();

// The drawing area `Picture1`. It keeps a persistent layer, the map as last
// drawn, which it repaints from (and draws afresh from the same contents
// when its size changes), and a temporary layer above it holding the mark.
class MapPicture : public QWidget {
    Q_OBJECT
public:
    explicit MapPicture(QWidget* parent = nullptr);

    // Draws the persistent layer: the square, the planets read and, when
    // given, the ships. Wipes the temporary layer.
    void drawMap(const QRectF& square, std::vector<PlanetPositionRecord> planets, const ShipTable* ships);
    // Wipes the temporary layer and draws the mark circles around `mark`.
    void drawMark(QPointF mark);

    const QRectF& square() const { return square_; }
    const QImage& persistentLayer() const { return layer_; }
    std::optional<QPointF> drawnMark() const { return mark_; }

signals:
    // A mouse button went down at `mapPoint` (map coordinates).
    void pressed(Qt::MouseButton button, QPointF mapPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void render();

    QImage layer_;
    QRectF square_;
    std::vector<PlanetPositionRecord> planets_;
    ShipTable ships_{};
    bool shipsDrawn_ = false;
    std::optional<QPointF> mark_;
};

class Map : public QWidget {
    Q_OBJECT
public:
    explicit Map(QWidget* parent = nullptr);

    // Redraws the whole map for the current zoom and centre: planets from
    // XYPLAN.HST as it is on disk now, ships from ShipIndex as it is now.
    void MovePict();

    const MapView& view() const { return view_; }

    // The first drawing, as the window is created: a failure shows the
    // "custom Planet Map" message and stops there, leaving what was drawn.
    void drawOnCreation();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void zoomClicked(bool in);
    void picturePressed(Qt::MouseButton button, QPointF mapPoint);
    // Wipes and draws the map for the current view; returns why the planets
    // could not all be read (empty when they were), having drawn all it could.
    QString drawPersistentLayer();
    // The redraw of Zoom, Un-Zoom and the right click: the map, then the
    // stored mark, then a report of any failure.
    void redraw();
    void drawStoredMark();
    void reportFailure(const QString& error);
    void placeControls();

    MapView view_;
    QPushButton* close_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QLabel* zoom_ = nullptr;
    MapPicture* picture_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace orvanel
