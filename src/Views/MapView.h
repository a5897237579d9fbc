#pragma once

#include "Platform/Map/TileMap.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"

#include <QBoxLayout>
#include <QList>
#include <QStringList>

class AlertPopup;
class NameBox;
class QLabel;
class TapIcon;

// The map of the hospitals in range, with the fixed current-location marker. Built afresh each
// time it is shown.
class MapView : public View
{
    Q_OBJECT
public:
    static constexpr double currentLatitude = 12.9382;
    static constexpr double currentLongitude = 77.550126;
    static constexpr int startZoom = 10;
    static QString currentLocationText() { return tr("Your Current Location"); }
    static QString currentLocationInfo() { return tr("Your Current Location: Bangalore"); }
    static QString readFailedMessage()
    {
        return tr("The hospital could not be read from the directory. Please try again.");
    }

    // tileUrl: "{z}/{x}/{y}" template; empty shows the map without tiles.
    explicit MapView(const QString& tileUrl, QWidget* parent = nullptr);

    void drawmap();
    void DrawCurrentLocationMarker();
    TileMap::Marker CreateMarker(
        double latitude, double longitude, const QString& name, const QString& idText) const;
    void markclick(const QVariant& key);
    void Search_clickHandler();
    void ZoomIn();
    void ZoomOut();
    // Brings the map back to the current location, at the level it has.
    void MyLocation();
    void alertView(const QString& message);

    QLabel* label = nullptr;
    NameBox* ac1 = nullptr;
    TileMap* mymap = nullptr;
    TapIcon* bb = nullptr;
    TapIcon* b = nullptr;
    TapIcon* myLocation = nullptr;

    // The position lists of the proximity pass, held by reference.
    const QList<double>& lat_array;
    const QList<double>& long_array;
    const QStringList& names;
    const QList<qint64>& ids;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A group too close to split: its hospitals by name in the name box's drop-down.
    void listGroup(const QList<int>& markers);
    void groupPicked(int row);

    AlertPopup* alert = nullptr;
    // The zoom and location buttons: a column, or a row on a map too short for the column.
    QBoxLayout* zoomColumn = nullptr;
    QList<int> listed;
    DataBase dbObj;
};
