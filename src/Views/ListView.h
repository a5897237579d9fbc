#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Services/PreparedPass.h"
#include "Services/StartUp.h"
#include "Services/XmlLoaderParser.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>
#include <QtNumeric>
#include <memory>

class AlertPopup;
class BusyIndicator;
class LocationSensor;
class QLabel;
class RowList;
class TextFileLoader;

// The hospital list: drives start-up and shows the hospitals within the search radius.
class ListView : public View
{
    Q_OBJECT
public:
    static QString mutedMessage() { return tr("Please enable the GPS in phone settings."); }
    static QString noProfileMessage()
    {
        return tr("Please enter the Profile Details in Settings Tab");
    }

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
    // The observable name lists, made with the shell (SharedModels).
    static inline QPointer<QStringListModel> arrcoll;
    static inline QStringList arrcollTemp;
    static inline QPointer<QStringListModel> storeNames;

    // Loader of the directory file, first start only.
    static inline QPointer<TextFileLoader> myLoader;

    static void resetForTests();

    ListView(LocationSensor* sensor, QString directoryFile, QWidget* parent = nullptr);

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
    // The first start's directory file: loaded into myLoader, then imported by xmlParser.
    void loadDirectory(const QString& path);
    void readHospitals(const QList<HospitalEntry>& entries);
    void failStartUp(const QString& message);
    // The line on the empty list that says why it is empty; an empty line hides it.
    void showEmptyState(const QString& line);
    void fillPositionLists();

    // The position lists mapData publishes, as shared copies.
    struct Mapped
    {
        QList<HospitalEntry> from;
        QList<double> lat_array;
        QList<double> long_array;
        QStringList names;
        QList<qint64> strIds;
        QStringList arrcollTemp;

        bool isSharedWith(const Mapped& other) const;
    };
    static Mapped published();
    // What the last pass measured from and published, sharing the lists' data: a list that
    // anyone has changed since no longer shares it. While every list still does, a pass from the
    // same centre finds what is published already.
    struct LastPass
    {
        DistanceCalculator::Centre centre;
        QList<HospitalEntry> array;
        QList<HospitalEntry> listArray;
        Mapped mapped;
    };
    LastPass lastPass;
    // The start's pass as the read's worker made it, until the first pass takes it or not.
    std::optional<PreparedPass> prepared;

    LocationSensor* sensor;
    AlertPopup* alert = nullptr;
    QLabel* emptyState = nullptr;
    StartUp startUp;
};
