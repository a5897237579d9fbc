#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Services/XmlLoaderParser.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>
#include <QtNumeric>
#include <memory>
#include <optional>

class AlertPopup;
class BusyIndicator;
class DirectoryReader;
class LocationSensor;
class QLabel;
class RowList;
class TextFileLoader;

// The hospital list: drives start-up and shows the hospitals within the search radius.
class ListView : public View
{
    Q_OBJECT
public:
    static inline const QString mutedMessage
        = QStringLiteral("Please enable the GPS in phone settings.");
    static inline const QString noProfileMessage
        = QStringLiteral("Please enter the Profile Details in Settings Tab");

    // Start-up failures, by cause; each also goes to standard error with its path and error.
    static inline const QString directoryUnreadableMessage = QStringLiteral(
        "The hospital directory file could not be read, so no hospitals can be listed.");
    static inline const QString directoryNotAFileMessage = QStringLiteral(
        "The hospital directory file is not a regular file, so no hospitals can be listed.");
    // %1: the largest size read, in MB.
    static inline const QString directoryTooLargeMessage = QStringLiteral(
        "The hospital directory file is larger than %1 MB, the most Vantel reads, so no "
        "hospitals can be listed.");
    static inline const QString directoryInvalidMessage = QStringLiteral(
        "The hospital directory file is not a valid hospital directory, so no hospitals can be "
        "listed.");
    static inline const QString directoryRepeatedIdMessage = QStringLiteral(
        "The hospital directory file lists the same hospital id twice, so no hospitals can be "
        "listed.");
    static inline const QString storageCreateMessage = QStringLiteral(
        "Vantel cannot create its storage folder, so it cannot keep your favourites and "
        "profile.");
    static inline const QString storageIsAFileMessage = QStringLiteral(
        "A file stands where Vantel's storage folder should be, so Vantel cannot keep your "
        "favourites and profile. Move that file away and start Vantel again.");
    static inline const QString storageWriteMessage = QStringLiteral(
        "Vantel cannot save into its storage folder: it is full or write-protected. Your "
        "favourites and profile are unchanged.");
    // Busy or locked: another program holds the file.
    static inline const QString dataBaseBusyMessage = QStringLiteral(
        "Your saved favourites and profile are in use by another program. Close it and start "
        "Vantel again.");
    static inline const QString dataBaseDamagedMessage = QStringLiteral(
        "The file holding your favourites and profile is damaged and could not be moved aside. "
        "Vantel has left it unchanged.");
    static inline const QString dataBaseUnreadableMessage = QStringLiteral(
        "Your saved favourites and profile could not be read. Vantel has left the file "
        "unchanged.");
    // %1: the name the damaged file is kept under.
    static inline const QString dataBaseSetAsideMessage = QStringLiteral(
        "Your favourites and profile could not be read: the file holding them is damaged. The "
        "old file is kept as %1, and Vantel has started with a fresh one.");

    // Location state, for the whole run.
    static inline double curLat = qQNaN();
    static inline double curLon = qQNaN();
    static inline bool gpsStatus = false;
    static inline QString geoStr;

    // Published lists: the in-range list, the position lists and the name lists.
    static inline QList<HospitalEntry> listArray;
    static inline QList<double> lat_array;
    static inline QList<double> long_array;
    static inline QStringList names;
    static inline QList<qint64> strIds;
    static inline QStringListModel arrcoll {nullptr};
    static inline QStringList arrcollTemp;
    static inline QStringListModel storeNames {nullptr};

    // Loader of the directory file, first start only.
    static inline QPointer<TextFileLoader> myLoader;

    static void resetForTests();

    ListView(LocationSensor* sensor, QString directoryFile, QWidget* parent = nullptr);
    ~ListView() override;

    void init();
    void loadList();
    void xmlParser(TextFileLoader* loaded);
    void searchPushView();
    void list_clickHandler(int index);
    void alertView(const QString& message);

    void geoLocationProvider();
    void onUpdate(double latitude, double longitude);
    void onStatus(const QString& status);
    void distCal();
    void mapData();

Q_SIGNALS:
    // The pass built the in-range list and lifted the tab lock.
    void tabsUnlocked();

public:
    BusyIndicator* busyIndicator = nullptr;
    RowList* list = nullptr;
    DataBase dbObj;
    QList<HospitalEntry> array;
    DistanceCalculator distCalObj;
    QTimer timer;
    std::unique_ptr<XmlLoaderParser> xmlObj;

private:
    void openDataBase();
    void setUpFirstRun();
    // Reads every hospital in name order, unless they were read already.
    void readDirectory(std::optional<QList<HospitalEntry>> readAlready = std::nullopt);
    void dataBaseFailed(const DataBaseError& error);
    static QString directoryMessage(XmlLoaderParser::DirectoryError::Cause cause);
    // The line on the empty list that says why it is empty; an empty line hides it.
    void showEmptyState(const QString& line);
    void failStartUp(const QString& message, const QString& path, const QString& detail);
    void rebuildPositionLists();

    LocationSensor* sensor;
    QString directoryFile;
    AlertPopup* alert = nullptr;
    QLabel* emptyState = nullptr;
    bool firstRunPending = false;
    // The name a damaged file was kept under during this start-up.
    QString keptAs;
    // The directory read on a worker thread during the start delay, until loadList takes it.
    std::unique_ptr<DirectoryReader> readAhead;

    // What the last pass read and published, sharing the data of the lists themselves. A pass
    // that finds the same hospitals keeps what it published instead of copying every entry and
    // name again; a list changed by anyone else no longer shares its data and is rebuilt.
    struct LastPass
    {
        QList<HospitalEntry> array;
        QList<qsizetype> inRange;
        QList<HospitalEntry> listArray;
        QList<HospitalEntry> mappedFrom;
        QList<double> lat_array;
        QList<double> long_array;
        QStringList names;
        QList<qint64> strIds;
        QStringList arrcollTemp;
    };
    LastPass lastPass;
};
