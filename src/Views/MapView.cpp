/*
 * Shows hospitals as markers on a tile map and opens a hospital's details when its marker is
 * tapped. The constructor binds to ListView's static lists, builds the controls and finally calls
 * drawmap, which hands the map a callback for making markers. A marker carries its hospital's id
 * as text; markclick turns it back into a number, reads the entry from the database and pushes a
 * DetailView. When the map reports a group instead, listGroup offers its names in the name box,
 * and groupPicked sends the picked one down the same markclick path.
 */
#include "Views/MapView.h"

#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/PictureCache.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/Controls/TitleButton.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Views/DetailView.h"
#include "Views/ListView.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// QT_TRANSLATE_NOOP only marks these texts for the translation tools; tr() looks them up where
// they are used, so the context here has to stay "MapView".
const char* const mapTitle = QT_TRANSLATE_NOOP("MapView", "Locate Hospital");
const char* const labelText = QT_TRANSLATE_NOOP("MapView", "Hospital:");
const char* const searchButtonName = QT_TRANSLATE_NOOP("MapView", "Show this hospital on the map");
const char* const myLocationName = QT_TRANSLATE_NOOP("MapView", "Show my location");
constexpr int markerUnits = 40;
constexpr int zoomUnits = 48;

// One scaled copy, shared by every marker.
QPixmap markerIcon(const QString& path)
{
    const int side = Density::px(markerUnits);
    return PictureCache::scaled(path, QSize(side, side), 1, Qt::KeepAspectRatio);
}
} // namespace

// The list members are references to ListView's static lists, so a later change there is seen by
// Search_clickHandler, while the markers keep the copies drawmap takes.
MapView::MapView(const QString& tileUrl, QWidget* parent)
    : View(parent)
    , lat_array(ListView::lat_array)
    , long_array(ListView::long_array)
    , names(ListView::names)
    , ids(ListView::strIds)
{
    setTitle(tr(mapTitle));

    label = new QLabel(tr(labelText), this);
    label->setObjectName(QStringLiteral("mapLabel"));
    label->setTextFormat(Qt::PlainText);
    // Spare room in the bar goes before the text, so that it stays beside the box.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ac1 = new NameBox(this);
    ac1->setObjectName(QStringLiteral("ac1"));
    ac1->setMinimumWidth(Density::px(200));
    ac1->setMaximumWidth(Density::px(360));
    ac1->setDataList(ListView::arrcoll);
    // The map moves only to a whole name: Enter takes a suggestion and moves there.
    ac1->setEnterPicksFirst(true);
    connect(ac1, &QLineEdit::returnPressed, this, &MapView::Search_clickHandler);
    setTitleContent({label, ac1});

    auto* searchButton
        = new TitleButton(QStringLiteral(":/Assets/search.png"), tr(searchButtonName), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(searchButton, &TitleButton::clicked, this, &MapView::Search_clickHandler);
    setActionContent({searchButton});

    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    mymap = new TileMap(area);
    mymap->setObjectName(QStringLiteral("mymap"));
    mymap->setCacheDirectory(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles"));
    if (!tileUrl.isEmpty())
        mymap->setTileUrlTemplate(tileUrl);
    connect(mymap, &TileMap::markerTapped, this, &MapView::markclick);
    connect(mymap, &TileMap::groupTapped, this, &MapView::listGroup);
    connect(ac1, &NameBox::offerPicked, this, &MapView::groupPicked);
    // The map and the zoom layout share cell 0, 0, which is what makes them overlap.
    grid->addWidget(mymap, 0, 0);
    // The direction of the zoom layout depends on the map's height, which only the map's own
    // resize events report.
    mymap->installEventFilter(this);

    // The zoom images float over the map's top-right corner.
    zoomColumn = new QBoxLayout(QBoxLayout::TopToBottom);
    const int gap = Density::px(12);
    zoomColumn->setContentsMargins(gap, gap, gap, gap);
    zoomColumn->setSpacing(Density::px(8));
    // The icons are made after mymap under the same parent, so Qt stacks them above the map.
    bb = new TapIcon(QStringLiteral(":/Assets/zoomIn.png"), QSize(zoomUnits, zoomUnits), area);
    bb->setObjectName(QStringLiteral("zoomIn"));
    connect(bb, &TapIcon::tapped, this, &MapView::ZoomIn);
    b = new TapIcon(QStringLiteral(":/Assets/zoomOut.png"), QSize(zoomUnits, zoomUnits), area);
    b->setObjectName(QStringLiteral("zoomOut"));
    connect(b, &TapIcon::tapped, this, &MapView::ZoomOut);
    myLocation
        = new TapIcon(QStringLiteral(":/Assets/myLocation.png"), QSize(zoomUnits, zoomUnits), area);
    myLocation->setObjectName(QStringLiteral("myLocation"));
    myLocation->setAccessibleName(tr(myLocationName));
    connect(myLocation, &TapIcon::tapped, this, &MapView::MyLocation);
    zoomColumn->addWidget(bb);
    zoomColumn->addWidget(b);
    zoomColumn->addWidget(myLocation);
    grid->addLayout(zoomColumn, 0, 0, Qt::AlignRight | Qt::AlignTop);
    contentLayout()->addWidget(area, 1);

    // The popup has to exist before drawmap runs, as drawmap may call alertView at once.
    alert = new AlertPopup(this);
    drawmap();
}

bool MapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mymap && event->type() == QEvent::Resize) {
        const QMargins margins = zoomColumn->contentsMargins();
        // One spacing is taken off first because the loop adds one per item, while n items have
        // only n - 1 gaps. With margins of 12, a spacing of 8 and three items 48 high, this gives
        // 24 - 8 + 3 * 56 = 184: a map 183 high gets the row, one 184 high keeps the column.
        int column = margins.top() + margins.bottom() - zoomColumn->spacing();
        for (int i = 0; i < zoomColumn->count(); ++i)
            column += zoomColumn->itemAt(i)->minimumSize().height() + zoomColumn->spacing();
        // RightToLeft keeps the first item, zoom in, in the corner when the column turns into a
        // row.
        zoomColumn->setDirection(
            mymap->height() < column ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    }
    return View::eventFilter(watched, event);
}

void MapView::drawmap()
{
    // Without a position only the message appears: no markers are added, and the zoom and centre
    // are left as they were.
    if (!ListView::gpsStatus) {
        alertView(ListView::mutedMessage());
        return;
    }
    mymap->setZoom(startZoom);
    mymap->setCenter(currentLatitude, currentLongitude);
    DrawCurrentLocationMarker();
    // Each hospital's marker, in the order of the lists, made by CreateMarker when the map
    // first shows it or is asked for it; from the lists as they stand now, which a later
    // proximity pass leaves alone.
    const QList<double> latitudes = lat_array;
    const QList<double> longitudes = long_array;
    const QStringList shownNames = names;
    const QList<qint64> shownIds = ids;
    mymap->addMarkers(latitudes, longitudes, [=, this](int i) {
        // value() turns a missing name into an empty text and a missing id into 0, whereas at()
        // requires the index to exist in both position lists.
        return CreateMarker(latitudes.at(i), longitudes.at(i), shownNames.value(i),
            QString::number(shownIds.value(i)));
    });
}

// This marker is given no key, unlike those of CreateMarker, since there is no hospital entry
// behind it.
void MapView::DrawCurrentLocationMarker()
{
    TileMap::Marker marker;
    marker.latitude = currentLatitude;
    marker.longitude = currentLongitude;
    marker.icon = markerIcon(QStringLiteral(":/Assets/CurrentLocationImg.png"));
    marker.rolloverText = currentLocationText();
    marker.infoTitle = currentLocationText();
    marker.infoContent = currentLocationInfo();
    // Never hidden under the hospitals nor taken into their groups.
    marker.onTop = true;
    mymap->addMarker(marker);
}

TileMap::Marker MapView::CreateMarker(
    double latitude, double longitude, const QString& name, const QString& idText) const
{
    TileMap::Marker marker;
    marker.latitude = latitude;
    marker.longitude = longitude;
    marker.icon = markerIcon(QStringLiteral(":/Assets/MarkerImg.png"));
    marker.label = name;
    marker.rolloverText = name;
    // Its tap reaches markclick through the map's markerTapped.
    marker.key = idText;
    return marker;
}

void MapView::markclick(const QVariant& key)
{
    // A key that is not a whole number, the empty text included, leaves ok false and the tap is
    // ignored.
    bool ok = false;
    const qint64 id = key.toString().toLongLong(&ok);
    if (!ok)
        return;
    QList<HospitalEntry> found;
    try {
        found = dbObj.mapselect(id);
    } catch (const DataBaseError&) {
        alertView(readFailedMessage());
        return;
    }
    // An id that the database does not find is passed over without a message; only a failed read
    // raises the alert.
    if (found.isEmpty())
        return;
    if (auto* nav = navigator())
        nav->pushView(DetailView::factory(), QVariant::fromValue(found.first()));
}

void MapView::Search_clickHandler()
{
    // The position in arrcollTemp is used as an index into the position lists, so all of them must
    // keep the same order. The whole text has to match; of two equal names the first is taken, and
    // a name that is not found gives -1 and leaves the map where it is.
    const qsizetype i = ListView::arrcollTemp.indexOf(ac1->text());
    if (i < 0 || i >= lat_array.size())
        return;
    mymap->panTo(lat_array.at(i), long_array.at(i));
}

void MapView::ZoomIn()
{
    mymap->zoomIn();
}

void MapView::ZoomOut()
{
    mymap->zoomOut();
}

void MapView::MyLocation()
{
    mymap->panTo(currentLatitude, currentLongitude);
}

void MapView::listGroup(const QList<int>& markers)
{
    QStringList shownNames;
    shownNames.reserve(markers.size());
    for (const int index : markers)
        shownNames.append(mymap->marker(index).label);
    // Row n of the drop-down stands for listed[n], so both must keep one order. For markers {7,
    // 3}, picking row 1 opens marker 3. Going by row rather than by name also keeps hospitals with
    // equal names apart.
    listed = markers;
    ac1->offer(shownNames);
}

void MapView::groupPicked(int row)
{
    if (row >= 0 && row < listed.size())
        markclick(mymap->marker(listed.at(row)).key);
}

void MapView::alertView(const QString& message)
{
    alert->showMessage(message);
}
