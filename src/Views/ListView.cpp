/*
 * Drives the hospital list from start-up to each change of position. A short timer hands over to
 * StartUp, whose signals either load and import the directory file or deliver the hospitals.
 * readHospitals then reads the radius, starts the location sensor and runs a pass: distCal picks
 * the hospitals in range, and mapData derives the position and name lists from them, so it has to
 * run second. Later positions repeat that pair. The results are static and open to other code, so
 * a pass compares shared data with its last snapshot to decide whether anything must be rebuilt.
 */
#include "Views/ListView.h"

#include "BuildSettings.h"
#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TitleButton.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/LocationSensor.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/TextFileLoader.h"
#include "Services/XmlLoaderParser.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/SearchView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr double fallbackLatitude = 12.971599;
constexpr double fallbackLongitude = 77.594563;
constexpr int startDelayMs = 500;
constexpr int updateIntervalMs = 300000;
// QT_TRANSLATE_NOOP only marks the text for translation; tr() looks it up where it is used, so the
// context here must stay "ListView".
const char* const listTitle = QT_TRANSLATE_NOOP("ListView", "Hospitals");
const char* const searchButtonName = QT_TRANSLATE_NOOP("ListView", "Search hospitals by name");
// Shown on the empty list, below the screen's alerts, so that the screen says why it is empty.
const char* const locationOffLine = QT_TRANSLATE_NOOP("ListView",
    "Location access is off. Turn on location for Vantel in the device's settings; the "
    "hospitals near you appear as soon as a position arrives.");
// %L1 takes the radius in the default locale's number format, so 1500 reads "1,500" in English. A
// translation has to keep the marker.
const char* const nothingInRangeLine = QT_TRANSLATE_NOOP("ListView",
    "No hospital lies within %L1 km. To look further, raise the search radius in the Settings "
    "tab.");
const char* const emptyDirectoryLine
    = QT_TRANSLATE_NOOP("ListView", "The hospital directory holds no hospitals.");
} // namespace

// Covers the static state only. The two name models are emptied, not deleted, because other code
// holds them, and myLoader drops its pointer without deleting the loader.
void ListView::resetForTests()
{
    curLat = qQNaN();
    curLon = qQNaN();
    gpsStatus = false;
    geoStr.clear();
    listArray.clear();
    lat_array.clear();
    long_array.clear();
    names.clear();
    strIds.clear();
    if (arrcoll)
        arrcoll->setStringList({});
    arrcollTemp.clear();
    if (storeNames)
        storeNames->setStringList({});
    myLoader.clear();
}

ListView::ListView(LocationSensor* sensor, QString directoryFile, QWidget* parent)
    : View(parent)
    , sensor(sensor)
    , startUp(std::move(directoryFile))
{
    setTitle(tr(listTitle));

    auto* searchButton
        = new TitleButton(QStringLiteral(":/Assets/search.png"), tr(searchButtonName), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(searchButton, &TitleButton::clicked, this, &ListView::searchPushView);
    setActionContent({searchButton});

    busyIndicator = new BusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    list = new RowList(this);
    list->setObjectName(QStringLiteral("hospitalList"));
    list->setRowFactory(&ListItem::newInstance);
    list->setRowHeight(Density::px(ListItem::rowHeightUnits));
    connect(list, &RowList::rowTapped, this, &ListView::list_clickHandler);
    emptyState = new QLabel(this);
    emptyState->setObjectName(QStringLiteral("emptyState"));
    emptyState->setTextFormat(Qt::PlainText);
    emptyState->setWordWrap(true);
    emptyState->setAlignment(Qt::AlignCenter);
    emptyState->hide();
    contentLayout()->addWidget(busyIndicator, 0, Qt::AlignHCenter);
    contentLayout()->addWidget(emptyState);
    contentLayout()->addWidget(list, 1);

    alert = new AlertPopup(this);
    alert->reportUnopenedLinks();

    connect(&startUp, &StartUp::directoryWanted, this, &ListView::loadDirectory);
    // Has an effect on the start's pass only when it arrives before hospitalsRead, whose slot uses
    // the prepared pass and then drops it.
    connect(&startUp, &StartUp::passPrepared, this,
        [this](const PreparedPass& pass) { prepared = pass; });
    connect(&startUp, &StartUp::hospitalsRead, this, &ListView::readHospitals);
    connect(&startUp, &StartUp::failed, this, &ListView::failStartUp);
    connect(&startUp, &StartUp::setAside, this, &ListView::alertView);
    timer.setInterval(startDelayMs);
    // A coarse timer may tick up to a twentieth early; the delay is never shorter than it says.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &ListView::loadList);
    // Stays last: readEarly, called from here, may emit at once, and by now every slot and widget
    // it could reach exists.
    init();
}

void ListView::init()
{
    busyIndicator->show();
    timer.start();
    startUp.readEarly();
}

void ListView::loadList()
{
    // The timer repeats by default; cutting the connection and stopping it makes this step run
    // once.
    timer.disconnect(this);
    timer.stop();
    ListItem::detailScrnSts = 1;
    startUp.open();
}

// The parent check limits the deletion to a loader this view created, since myLoader is shared by
// all views. Deleting it also ends its connection, so a superseded load can't reach xmlParser.
void ListView::loadDirectory(const QString& path)
{
    // Only the load asked for last is imported.
    if (myLoader && myLoader->parent() == this)
        delete myLoader;
    xmlObj = std::make_unique<XmlLoaderParser>();
    myLoader = new TextFileLoader(this);
    connect(myLoader, &TextFileLoader::completed, this, &ListView::xmlParser);
    // The limit is passed in bytes: a setting of 2 gives 2,097,152.
    myLoader->load(path, BuildSettings::directoryLimitMb * 1024 * 1024);
}

void ListView::xmlParser(TextFileLoader* loaded)
{
    // Disconnected first, so that a further completed signal from the same loader can't import the
    // file twice.
    loaded->disconnect(this);
    startUp.import(*loaded, *xmlObj);
}

void ListView::readHospitals(const QList<HospitalEntry>& entries)
{
    // The assignment shares the data instead of copying it. distCal depends on this: it accepts
    // the prepared pass only if array is still the very list that pass was made from.
    array = entries;
    geoLocationProvider();
    // Its lists are published or not needed: their data goes with the lists alone.
    prepared.reset();
}

void ListView::failStartUp(const QString& message)
{
    busyIndicator->hide();
    alertView(message);
}

void ListView::searchPushView()
{
    if (auto* nav = navigator())
        nav->pushView([] { return new SearchView; });
}

void ListView::list_clickHandler(int)
{
    // Asking clears the flag, so the order counts: the booking flag is read only when the tap was
    // not for the details. The row comes from the list's selection, not from the index argument.
    if (ListItem::takeDetailTap()) {
        if (auto* nav = navigator())
            nav->pushView(DetailView::factory(), list->selectedItem());
    } else if (ListItem::takeUnnamedBooking()) {
        alertView(noProfileMessage());
    } else {
        // A tap that opened nothing leaves no mark on the row.
        list->setSelectedIndex(-1);
    }
}

void ListView::alertView(const QString& message)
{
    alert->showMessage(message);
}

void ListView::showEmptyState(const QString& line)
{
    emptyState->setText(line);
    emptyState->setVisible(!line.isEmpty());
}

void ListView::geoLocationProvider()
{
    int radius = 0;
    try {
        radius = dbObj.usrRadius();
    } catch (const DataBaseError& error) {
        startUp.dataBaseFailed(error);
        return;
    }
    // Set before any pass, because distCal quotes this radius in the line for an empty result.
    DistanceCalculator::disRadius = DistanceCalculator::searchRadius(radius);

    if (sensor && sensor->isSupported()) {
        // Connected before start(), so that nothing emitted while the sensor starts is missed.
        connect(sensor, &LocationSensor::statusChanged, this, &ListView::onStatus);
        connect(sensor, &LocationSensor::positionUpdated, this, &ListView::onUpdate);
        sensor->start();
        // No pass runs here, so this path does not unlock the tabs. The connections stay: the
        // first position to arrive runs onUpdate, whose pass replaces the line on the empty list
        // and unlocks them.
        if (sensor->muted()) {
            geoStr = mutedMessage();
            gpsStatus = false;
            busyIndicator->hide();
            alertView(geoStr);
            showEmptyState(tr(locationOffLine));
            return;
        }
    } else {
        // Without a usable sensor no position will ever arrive, so the pass measures from a fixed
        // point.
        curLat = fallbackLatitude;
        curLon = fallbackLongitude;
    }
    setKeepAlive(true);
    gpsStatus = true;
    distCal();
    mapData();
}

void ListView::onUpdate(double latitude, double longitude)
{
    // 300,000 ms asks for one position every five minutes, once a first one has arrived.
    sensor->setRequestedUpdateInterval(updateIntervalMs);
    curLat = latitude;
    curLon = longitude;
    distCal();
    mapData();
}

void ListView::onStatus(const QString&) { }

void ListView::distCal()
{
    const DistanceCalculator::Centre centre = DistanceCalculator::centre();
    // isSharedWith compares the data block, not the contents, so the check costs the same for any
    // list length. A list rebuilt with equal entries counts as changed.
    const bool current = centre == lastPass.centre && array.isSharedWith(lastPass.array)
        && listArray.isSharedWith(lastPass.listArray);
    if (current) {
        // The list keeps its rows; only the selection goes, as when it is given its data.
        list->setSelectedIndex(-1);
    } else {
        // Let go first, so that the list is rebuilt in place instead of beside a kept copy.
        lastPass = {};
        listArray.clear();
        // The prepared result holds only for the same centre and the same directory data;
        // otherwise every hospital is measured here.
        if (prepared && prepared->centre == centre && array.isSharedWith(prepared->directory)) {
            listArray = prepared->inRange;
        } else {
            for (const HospitalEntry& entry : std::as_const(array)) {
                if (distCalObj.calDistance(entry.latitude, entry.longitude))
                    listArray.append(entry);
            }
        }
        // The rows read the static listArray by index when they are asked for, so each rebuild of
        // it must be followed by setRows with the new size.
        list->setRows(int(listArray.size()),
            [](int index) { return QVariant::fromValue(listArray.at(index)); });
        // Keeping copies is what makes changes visible: while the data is shared, anyone who
        // writes to a list detaches it, and the next check sees a different block.
        lastPass.centre = centre;
        lastPass.array = array;
        lastPass.listArray = listArray;
    }
    if (!listArray.isEmpty())
        showEmptyState({});
    else if (array.isEmpty())
        showEmptyState(tr(emptyDirectoryLine));
    else
        showEmptyState(tr(nothingInRangeLine).arg(DistanceCalculator::disRadius));
    busyIndicator->hide();
    // Set before the signal, so that its slots already find it true. Both happen on every pass,
    // even one that rebuilt nothing.
    Vantel::sts = true;
    Q_EMIT tabsUnlocked();
}

bool ListView::Mapped::isSharedWith(const Mapped& other) const
{
    // The source list is compared too: a new listArray makes the position lists stale even if
    // nobody has touched them.
    return from.isSharedWith(other.from) && lat_array.isSharedWith(other.lat_array)
        && long_array.isSharedWith(other.long_array) && names.isSharedWith(other.names)
        && strIds.isSharedWith(other.strIds) && arrcollTemp.isSharedWith(other.arrcollTemp);
}

ListView::Mapped ListView::published()
{
    // The order must match Mapped's fields. names and arrcollTemp have the same type, so swapping
    // them would still compile.
    return {listArray, lat_array, long_array, names, strIds, arrcollTemp};
}

void ListView::mapData()
{
    // When distCal has rebuilt the list it has also emptied this snapshot, which leads to a refill
    // here. Both name models must exist by this point.
    const bool current = published().isSharedWith(lastPass.mapped);
    if (!current) {
        fillPositionLists();
        arrcoll->setStringList(names);
        storeNames->setStringList(names);
        return;
    }
    // A name box filters the list it was given in place: it is given the names again.
    if (!arrcoll->stringList().isSharedWith(names))
        arrcoll->setStringList(names);
    // Checked apart from arrcoll, so that resetting one filtered model leaves the other alone.
    if (!storeNames->stringList().isSharedWith(names))
        storeNames->setStringList(names);
}

void ListView::fillPositionLists()
{
    // The snapshot lets go of its copies first, so that clearing the lists needn't detach from
    // them.
    lastPass.mapped = {};
    lat_array.clear();
    long_array.clear();
    names.clear();
    strIds.clear();
    // Sharing with the prepared list proves that distCal took it, so its positions fit index for
    // index; otherwise they are derived from listArray.
    const InRangePositions positions = prepared && listArray.isSharedWith(prepared->inRange)
        ? prepared->positions
        : InRangePositions::of(listArray);
    lat_array = positions.latitudes;
    long_array = positions.longitudes;
    names = positions.names;
    strIds = positions.ids;
    arrcollTemp = names;
    // Taken after the last assignment; an earlier snapshot would differ from the published lists
    // and force a refill on the next pass.
    lastPass.mapped = published();
}
