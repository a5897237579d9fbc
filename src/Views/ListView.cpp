#include "Views/ListView.h"

#include "BuildSettings.h"
#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TitleButton.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/LocationSensor.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/QuitOnSignal.h"
#include "Platform/System/TextFileLoader.h"
#include "Services/DirectoryRead.h"
#include "Services/DirectoryReader.h"
#include "Services/XmlLoaderParser.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/SearchView.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr double fallbackLatitude = 12.971599;
constexpr double fallbackLongitude = 77.594563;
constexpr int startDelayMs = 500;
constexpr int updateIntervalMs = 300000;
const QString listTitle = QStringLiteral("Hospitals");
const QString searchButtonName = QStringLiteral("Search hospitals by name");
// Shown on the empty list, below the screen's alerts, so that the screen says why it is empty.
const QString locationOffLine = QStringLiteral(
    "Location access is off. Turn on location for Vantel in the device's settings; the "
    "hospitals near you appear as soon as a position arrives.");
const QString nothingInRangeLine = QStringLiteral(
    "No hospital lies within %1 km. To look further, raise the search radius in the Settings "
    "tab.");
const QString emptyDirectoryLine = QStringLiteral("The hospital directory holds no hospitals.");
} // namespace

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
    arrcoll.setStringList({});
    arrcollTemp.clear();
    storeNames.setStringList({});
    myLoader.clear();
}

ListView::ListView(LocationSensor* sensor, QString directoryFile, QWidget* parent)
    : View(parent)
    , sensor(sensor)
    , directoryFile(std::move(directoryFile))
{
    setTitle(listTitle);

    auto* searchButton
        = new TitleButton(QStringLiteral(":/Assets/search.png"), searchButtonName, this);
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

    timer.setInterval(startDelayMs);
    connect(&timer, &QTimer::timeout, this, &ListView::loadList);
    init();
}

ListView::~ListView()
{
    // A first start cut short by leaving the screen is run again by the next one.
    if (firstRunPending)
        dbObj.abandonFirstRun();
}

void ListView::init()
{
    busyIndicator->show();
    timer.start();
    // A later start reads the directory while the start delay runs; loadList takes the result.
    if (QFileInfo(dbObj.filePath()).isFile()) {
        readAhead = std::make_unique<DirectoryReader>();
        readAhead->start(dbObj.filePath(), DirectoryRead::wholeDirectoryByName);
    }
}

void ListView::loadList()
{
    timer.disconnect(this);
    timer.stop();
    ListItem::detailScrnSts = 1;
    openDataBase();
}

// A finished file is read as it is; anything else is set up, in place.
void ListView::openDataBase()
{
    // Taken first, so that the worker's read has ended before this thread opens the file; only
    // a finished file uses what it read.
    std::optional<QList<HospitalEntry>> readAlready;
    if (readAhead)
        readAlready = std::exchange(readAhead, nullptr)->take();
    try {
        if (!dbObj.dbFileState()) {
            setUpFirstRun();
            return;
        }
        dbObj.createDatabase();
        readDirectory(std::move(readAlready));
    } catch (const DataBaseError& error) {
        dataBaseFailed(error);
    }
}

void ListView::setUpFirstRun()
{
    firstRunPending = true;
    if (!dbObj.firstRunSetUp()) {
        // Completed in place around a directory that is already stored.
        dbObj.finishFirstRun();
        firstRunPending = false;
        readDirectory();
        return;
    }
    xmlObj = std::make_unique<XmlLoaderParser>();
    myLoader = new TextFileLoader(this);
    connect(myLoader, &TextFileLoader::completed, this, &ListView::xmlParser);
    myLoader->load(directoryFile, BuildSettings::directoryLimitMb * 1024 * 1024);
}

void ListView::xmlParser(TextFileLoader* loaded)
{
    loaded->disconnect(this);
    using Cause = XmlLoaderParser::DirectoryError::Cause;
    try {
        if (!loaded->ok()) {
            const TextFileLoader::Failure failure = loaded->failed();
            throw XmlLoaderParser::DirectoryError(failure == TextFileLoader::Failure::NotAFile
                    ? Cause::NotAFile
                    : failure == TextFileLoader::Failure::TooLarge ? Cause::TooLarge
                                                                   : Cause::Unreadable,
                loaded->errorString());
        }
        xmlObj->processXML(loaded->takeData(), &QuitOnSignal::requested);
        dbObj.finishFirstRun();
        firstRunPending = false;
        readDirectory();
    } catch (const XmlLoaderParser::Stopped&) {
        // The app is quitting: nothing to tell, nothing to keep.
        firstRunPending = false;
        dbObj.abandonFirstRun();
    } catch (const XmlLoaderParser::DirectoryError& error) {
        firstRunPending = false;
        dbObj.abandonFirstRun();
        failStartUp(
            directoryMessage(error.cause()), directoryFile, QString::fromStdString(error.what()));
    } catch (const DataBaseError& error) {
        dataBaseFailed(error);
    }
}

QString ListView::directoryMessage(XmlLoaderParser::DirectoryError::Cause cause)
{
    using Cause = XmlLoaderParser::DirectoryError::Cause;
    switch (cause) {
    case Cause::Unreadable:
        return directoryUnreadableMessage;
    case Cause::NotAFile:
        return directoryNotAFileMessage;
    case Cause::TooLarge:
        return directoryTooLargeMessage.arg(BuildSettings::directoryLimitMb);
    case Cause::RepeatedId:
        return directoryRepeatedIdMessage;
    case Cause::Invalid:
        break;
    }
    return directoryInvalidMessage;
}

void ListView::readDirectory(std::optional<QList<HospitalEntry>> readAlready)
{
    array = readAlready ? std::move(*readAlready)
                        : dbObj.selectTable(DirectoryRead::wholeDirectoryByName);
    geoLocationProvider();
    if (!keptAs.isEmpty())
        alertView(dataBaseSetAsideMessage.arg(keptAs));
}

void ListView::dataBaseFailed(const DataBaseError& error)
{
    if (firstRunPending) {
        firstRunPending = false;
        dbObj.abandonFirstRun();
    }
    const QString detail = QString::fromStdString(error.what());
    using Cause = DataBaseError::Cause;
    switch (error.cause()) {
    case Cause::Damaged:
        // Once per start-up: a fresh file that reads as damaged is not set aside again.
        if (keptAs.isEmpty()) {
            try {
                keptAs = dbObj.setAside();
            } catch (const DataBaseError& notMoved) {
                failStartUp(dataBaseDamagedMessage, dbObj.filePath(),
                    detail + QStringLiteral("; ") + QString::fromStdString(notMoved.what()));
                return;
            }
            qWarning("vantel: %s is damaged (%s); it is kept as %s and a fresh one is set up",
                qPrintable(dbObj.filePath()), qPrintable(detail), qPrintable(keptAs));
            openDataBase();
            return;
        }
        failStartUp(dataBaseDamagedMessage, dbObj.filePath(), detail);
        return;
    case Cause::Busy:
    case Cause::Locked:
        failStartUp(dataBaseBusyMessage, dbObj.filePath(), detail);
        return;
    case Cause::Storage: {
        const QString directory = DataBase::storageDirectory();
        const QFileInfo storage(directory);
        failStartUp(storage.isDir() ? storageWriteMessage
                : storage.exists()  ? storageIsAFileMessage
                                    : storageCreateMessage,
            directory, detail);
        return;
    }
    case Cause::Statement:
    case Cause::Constraint:
    case Cause::Unreadable:
        failStartUp(dataBaseUnreadableMessage, dbObj.filePath(), detail);
        return;
    }
}

void ListView::failStartUp(const QString& message, const QString& path, const QString& detail)
{
    qWarning("vantel: %s (%s: %s)", qPrintable(message), qPrintable(path), qPrintable(detail));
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
    if (ListItem::takeDetailTap()) {
        if (auto* nav = navigator())
            nav->pushView(DetailView::factory(), list->selectedItem());
    } else if (ListItem::takeUnnamedBooking()) {
        alertView(noProfileMessage);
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
    const int radius = dbObj.usrRadius();
    DistanceCalculator::disRadius = radius == 0 ? DistanceCalculator::defaultRadiusKm : radius;

    if (sensor && sensor->isSupported()) {
        connect(sensor, &LocationSensor::statusChanged, this, &ListView::onStatus);
        connect(sensor, &LocationSensor::positionUpdated, this, &ListView::onUpdate);
        sensor->start();
        if (sensor->muted()) {
            geoStr = mutedMessage;
            gpsStatus = false;
            busyIndicator->hide();
            alertView(geoStr);
            showEmptyState(locationOffLine);
            return;
        }
    } else {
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
    sensor->setRequestedUpdateInterval(updateIntervalMs);
    curLat = latitude;
    curLon = longitude;
    distCal();
    mapData();
}

void ListView::onStatus(const QString&) { }

void ListView::distCal()
{
    QList<qsizetype> inRange;
    inRange.reserve(lastPass.inRange.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        const HospitalEntry& entry = array.at(index);
        if (distCalObj.calDistance(entry.latitude, entry.longitude))
            inRange.append(index);
    }
    // The same hospitals as last time (a position update while distances are measured from
    // the fixed point): the published entries stay, instead of being copied again.
    const bool same = array.isSharedWith(lastPass.array)
        && listArray.isSharedWith(lastPass.listArray) && inRange == lastPass.inRange;
    if (!same) {
        QList<HospitalEntry> entries;
        entries.reserve(inRange.size());
        for (const qsizetype index : std::as_const(inRange))
            entries.append(array.at(index));
        listArray = std::move(entries);
        lastPass.array = array;
        lastPass.listArray = listArray;
    }
    lastPass.inRange = std::move(inRange);
    list->setRows(
        int(listArray.size()), [](int index) { return QVariant::fromValue(listArray.at(index)); });
    if (!listArray.isEmpty())
        showEmptyState({});
    else if (array.isEmpty())
        showEmptyState(emptyDirectoryLine);
    else
        showEmptyState(nothingInRangeLine.arg(DistanceCalculator::disRadius));
    busyIndicator->hide();
    Vantel::sts = true;
    Q_EMIT tabsUnlocked();
}

void ListView::mapData()
{
    const bool same = listArray.isSharedWith(lastPass.mappedFrom)
        && lat_array.isSharedWith(lastPass.lat_array)
        && long_array.isSharedWith(lastPass.long_array) && names.isSharedWith(lastPass.names)
        && strIds.isSharedWith(lastPass.strIds) && arrcollTemp.isSharedWith(lastPass.arrcollTemp);
    if (!same)
        rebuildPositionLists();
    // Always given again: a name box re-orders the list it was given.
    arrcoll.setStringList(names);
    storeNames.setStringList(names);
}

void ListView::rebuildPositionLists()
{
    lat_array.clear();
    long_array.clear();
    names.clear();
    strIds.clear();
    arrcollTemp.clear();
    const qsizetype count = listArray.size();
    lat_array.reserve(count);
    long_array.reserve(count);
    names.reserve(count);
    strIds.reserve(count);
    for (const HospitalEntry& entry : std::as_const(listArray)) {
        lat_array.append(entry.latitude);
        long_array.append(entry.longitude);
        names.append(entry.name);
        strIds.append(entry.id);
    }
    arrcollTemp = names;
    lastPass.mappedFrom = listArray;
    lastPass.lat_array = lat_array;
    lastPass.long_array = long_array;
    lastPass.names = names;
    lastPass.strIds = strIds;
    lastPass.arrcollTemp = arrcollTemp;
}
