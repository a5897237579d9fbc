#pragma once

#include "Platform/Map/TileMath.h"

#include <QCache>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class MarkerLayer;
class QTouchEvent;
class QVariantAnimation;
class TileFetcher;

// A slippy map of our own (Qt 6.4 has no map module): Web Mercator tiles from a "{z}/{x}/{y}"
// URL template, drag, pinch and step zoom, and markers with rollover and info windows, grouped
// where they would overlap. Without tiles it draws a light grid under the markers and says so in
// a corner. It knows nothing of hospitals.
class TileMap : public QWidget
{
    Q_OBJECT
public:
    struct Marker
    {
        double latitude = 0;
        double longitude = 0;
        QPixmap icon; // drawn centred on the position
        QString label; // optional, drawn under the icon (over it where that is taken)
        QString rolloverText; // shown while the pointer hovers the marker
        QString infoTitle; // info window, opened on tap when there is info content,
        QString infoContent; //   with a close button
        QVariant key; // handed back by markerTapped (invalid when not set)
        bool onTop = false; // drawn above every other marker and group, and never grouped
    };

    // What the last paint drew at a place of the map: a marker, or a group of count markers.
    struct Shown
    {
        QPointF position; // in widget pixels
        int marker = -1; // its index, or -1 for a group
        int count = 1;
        QRectF icon; // where its icon or group picture was drawn
        QRectF label; // where its label was drawn; empty when it has none or it was left out
    };

    explicit TileMap(QWidget* parent = nullptr);
    ~TileMap() override;

    // An empty template (the default) fetches nothing and shows the grid.
    void setTileUrlTemplate(const QString& urlTemplate);
    // Where downloaded tiles are kept between runs; without one they live only in memory.
    void setCacheDirectory(const QString& path);

    static constexpr int minZoom = 2, maxZoom = 18;
    int zoom() const;
    void setZoom(int level);
    // One step about the centre; ignored at the ends and while dragging or sliding.
    void zoomIn();
    void zoomOut();

    QPointF center() const; // (latitude, longitude)
    void setCenter(double latitude, double longitude);
    // A short animated slide when near, a jump otherwise.
    void panTo(double latitude, double longitude);

    void setMarkers(QList<Marker> markers);
    void addMarker(Marker marker);
    // Adds as many markers as the lists hold positions, after those given so far, each made by
    // build(i) only when the map first needs marker i: a long list costs what the view shows.
    // The lists are kept as they are now. One such run per set of markers; all of its markers
    // have the icon size and label of the first, and none is on top. Runs at the same positions
    // as the last run given to any map share its groups.
    using MarkerBuilder = std::function<Marker(int)>;
    void addMarkers(
        const QList<double>& latitudes, const QList<double>& longitudes, MarkerBuilder build);
    void clearMarkers();
    int markerCount() const;
    // The markers in the order they were given.
    const Marker& marker(int index) const;
    // Many markers are being grouped on a worker thread; meanwhile only those on top show.
    bool groupingMarkers() const;
    // The markers and groups of the last paint, in the order they were drawn.
    const QList<Shown>& shownMarkers() const;

    // At least one tile of the current view is drawn from the server or the cache.
    bool tilesShown() const;
    // Downloads of the current view still in flight or queued.
    bool tilesPending() const;

Q_SIGNALS:
    // A tap on a marker or on its open rollover window; the receiver may delete the map.
    void markerTapped(const QVariant& key);
    // A tap on a group that no deeper level splits: its markers, in the order they were given.
    void groupTapped(const QList<int>& markers);
    // The last pending tile of the view has arrived or failed.
    void tilesSettled();
    void viewChanged(); // centre or zoom changed

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct VisibleTile
    {
        TileId tile;
        QPoint topLeft; // in widget pixels
    };

    MapViewport viewport() const;
    QList<VisibleTile> visibleTiles() const;
    void changeView(QPointF unitCentre, int level);
    void requestTiles();
    void noteTiles();
    void stepZoom(int steps, const QPointF& anchor);
    bool isSliding() const;
    void slideTo(const QPointF& unitCentre, int milliseconds);
    void touch(QTouchEvent* event);
    void press(const QPointF& position);
    void move(const QPointF& position);
    void release(const QPointF& position);
    void hover(const QPointF& position);
    void tap(const QPointF& position);
    void tapGroup(int group);
    // The view changed, or what it shows: the kept frame is drawn again at the next paint.
    void redraw();
    void paintFrame();
    void paintGrid(QPainter& painter, const MapViewport& view) const;
    void paintNotes(QPainter& painter, bool tilesDrawn, bool tilesMissing) const;
    QFont notesFont() const;
    // How high the notes along the bottom reach.
    int notesHeight() const;

    std::unique_ptr<MarkerLayer> markers;
    TileFetcher* fetcher;
    QCache<TileId, QPixmap> tiles;
    // The map without its rollover and info windows, kept while the view and markers stand, so
    // that those windows and the controls over the map do not redraw it.
    QPixmap frame;
    bool frameStale = true;
    MapViewport framed; // the view the frame shows
    QTimer requestTimer;
    QVariantAnimation* slide;
    QPointF centre; // on the unit square of TileMath
    int level = 10;
    bool tilesWerePending = false;
    // Which marker shows its rollover and its info window, or -1; reset when markers change.
    int rollover = -1;
    int info = -1;
    int markersVersion = 0;
    // The pointer: a press becomes a drag once it moves far enough, else a tap on release.
    bool pressed = false;
    bool dragging = false;
    bool pressStoppedSlide = false;
    QPointF pressPosition;
    QPointF lastPosition;
    QPointF velocity; // pixels per millisecond
    QElapsedTimer sinceMove;
    bool pinching = false;
    bool pinchStepped = false;
    double pinchStart = 0;
    double wheelAngle = 0;
};
