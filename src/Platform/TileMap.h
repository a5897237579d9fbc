#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QWidget>

// A slippy map of our own (Qt 6.4 has no map module): tiles from a "{z}/{x}/{y}" URL template,
// markers with an info window. It knows nothing of hospitals.
class TileMap : public QWidget
{
    Q_OBJECT
public:
    struct Marker
    {
        double latitude = 0;
        double longitude = 0;
        QPixmap icon; // drawn centred on the position
        QString label; // optional, drawn under the icon
        QString rolloverText; // shown while the pointer hovers the marker
        QString infoTitle; // info window, opened on tap when title or content is set,
        QString infoContent; //   with a close button
        QVariant key; // handed back by markerTapped
    };

    explicit TileMap(QWidget* parent = nullptr);
    ~TileMap() override;

    void setTileUrlTemplate(const QString& urlTemplate);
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
    void clearMarkers();
    int markerCount() const;

    // At least one tile of the current view is drawn from the server or the cache.
    bool tilesShown() const;
    // Downloads of the current view still in flight or queued.
    bool tilesPending() const;

Q_SIGNALS:
    void markerTapped(const QVariant& key);
    void tilesSettled(); // every visible tile has arrived or failed
    void viewChanged(); // centre or zoom changed

private:
    int level = 10;
    double centerLatitude = 0;
    double centerLongitude = 0;
    QList<Marker> markers;
};
