/*
 * Gives tests an isolated data directory, ways to fill and inspect the stored data, and clicks and
 * waits that act on the screens. FreshDataDir comes first: it resets the app's class-wide state
 * and sets the storage directory that the database helpers then work in. The screen helpers find
 * controls by object name and click through Qt Test, so the app's own event handling does the
 * work.
 */
#include "TestSupport.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/List/RowWidget.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Services/DataBase.h"
#include "Services/DistanceCalculator.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/SearchView.h"
#include "WaitTimeout.h"

#include "Services/XmlLoaderParser.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTest>

FreshDataDir::FreshDataDir()
{
    // No test may ask the real offers feed: no token, and no token file of the user's.
    qunsetenv("VANTEL_FEED_TOKEN");
    qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath(QStringLiteral("config")).toUtf8());
    resetClassWideState();
    DataBase::setStorageDirectory(dir.path());
}

FreshDataDir::~FreshDataDir()
{
    // Runs before the members are destroyed, so the shared connection is closed by the time the
    // temporary directory is removed.
    resetClassWideState();
}

QString FreshDataDir::dbPath() const
{
    return QDir(dir.path()).filePath(QStringLiteral("storeDB.db"));
}

void resetClassWideState()
{
    DataBase::resetForTests();
    DistanceCalculator::resetForTests();
    ListView::resetForTests();
    ListItem::resetForTests();
    DetailView::resetForTests();
    Vantel::resetForTests();
}

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(VANTEL_FIXTURES)).filePath(name);
}

bool writeDirectoryAtReference(const QString& path, int count, int idDigits)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<maintag>\n";
    for (int id = 1; id <= count; ++id) {
        // Padding does not cut longer numbers: with idDigits 4, id 7 becomes 0007 and id 12345
        // keeps its five digits.
        const QByteArray number = QByteArray::number(id).rightJustified(idDigits, '0');
        // All hospitals share one position and differ only in id, name, address and website. The &
        // in dept is escaped, so that a parser reads "Type=Cardiology&Doctor=Dr. A. Rao".
        text += "<hospital><id>" + number + "</id><name>Hospital " + number + "</name><address>"
            + number + " Temple Street, Bengaluru</address><website>www.h" + number
            + ".example</website><phone>8041230000</phone><image>Assets/hosp_1.jpg</image>"
              "<latitude>12.97</latitude><longitude>77.59</longitude><pharmacy>yes</pharmacy>"
              "<ambulance>yes</ambulance><beds>yes</beds><operationtheater>yes"
              "</operationtheater><rating>4</rating><dept>Type=Cardiology&amp;Doctor=Dr. A. "
              "Rao</dept></hospital>\n";
    }
    text += "</maintag>\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void setUpShippedDatabase()
{
    QFile file(shippedDirectory);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the shipped directory is missing");
    DataBase db;
    db.firstRunSetUp();
    // The import has to come between the two calls, because finishFirstRun() commits what was
    // written since firstRunSetUp().
    XmlLoaderParser().processXML(file.readAll());
    db.finishFirstRun();
}

void setProfileValue(const QString& key, const QString& value)
{
    DataBase db;
    // The rows are read before delete_data() empties the profile and go back in the order read. An
    // absent key changes nothing, and a repeated key gets the new value in each of its rows.
    QList<ProfileRow> rows = db.selectProfile(QStringLiteral("SELECT * FROM profile"));
    db.delete_data();
    for (ProfileRow& row : rows) {
        if (row.key == key)
            row.value = value;
        db.insertProfileTable(row.key, row.value);
    }
}

QList<QVariantList> rawRows(const QString& dbPath, const QString& query)
{
    const QString connectionName = QStringLiteral("test-raw");
    QList<QVariantList> rows;
    {
        // The handle and the query live in this block because removeDatabase() needs all users of
        // the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(dbPath);
        // A locked file fails at once with a warning and is not waited for.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            qWarning("rawRows: %s", qPrintable(db.lastError().text()));
        } else {
            QSqlQuery q(db);
            if (!q.exec(query))
                qWarning("rawRows: %s", qPrintable(q.lastError().text()));
            // After a failed exec() there is no result to step through, so the loop ends at once
            // and the list stays empty.
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row.append(q.value(i));
                rows.append(row);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return rows;
}

QString openAlertMessage(const QWidget& widget)
{
    // The search covers the whole window, since the popup need not be a child of the given widget.
    for (const AlertPopup* popup : widget.window()->findChildren<AlertPopup*>()) {
        if (popup->isOpen())
            return popup->message();
    }
    return {};
}

void waitForSearch(const SearchView& search)
{
    // isHidden() tells whether the indicator itself was hidden, so the wait does not end merely
    // because its screen is out of sight.
    const auto* busy = search.findChild<BusyIndicator*>(QStringLiteral("busyIndicator"));
    QVERIFY(busy);
    QTRY_VERIFY_WITH_TIMEOUT(busy->isHidden(), waitTimeoutMs);
}

QRect shownArea(const RowWidget& row, const QString& name)
{
    // A child control is preferred to a painted part of the same name. isVisibleTo() asks about
    // visibility within the row, so the area is known even while the row is not on screen.
    if (const auto* control = row.findChild<QWidget*>(name))
        return control->isVisibleTo(&row) ? QRect(control->mapTo(&row, QPoint()), control->size())
                                          : QRect();
    const RowPart* part = row.part(name);
    return part && !part->isHidden() ? part->geometry() : QRect();
}

void clickInRow(RowWidget* row, const QString& name)
{
    QVERIFY2(row, qPrintable(name));
    const QRect area = shownArea(*row, name);
    QVERIFY2(!area.isEmpty(), qPrintable(name));
    if (auto* control = row->findChild<QWidget*>(name)) {
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
    // A control over the centre of the part would take the tap in place of the row, so the click
    // is made only where no visible child lies.
    QVERIFY2(
        !row->childAt(area.center()), qPrintable(name + QStringLiteral(" lies under a control")));
    QTest::mouseClick(row, Qt::LeftButton, {}, area.center());
}

void tapTab(Vantel& shell, int index)
{
    QTest::mouseClick(shell.tabBar(), Qt::LeftButton, {}, shell.tabBar()->tabRect(index).center());
}

DetailView* openDetail(Vantel& shell, int row)
{
    // Needs the list screen to be the active view of the list tab.
    auto* list = qobject_cast<ListView*>(shell.navigator(Vantel::listTab)->activeView());
    RowWidget* widget = list->list->rowWidgetAt(row);
    if (!widget)
        return nullptr;
    QTest::mouseClick(widget->findChild<TapIcon*>(QStringLiteral("arrowIcon")), Qt::LeftButton);
    // The active view is asked for again after the click, and the cast gives null if the list is
    // still on top.
    return qobject_cast<DetailView*>(shell.navigator(Vantel::listTab)->activeView());
}

void publishInRange(const QList<HospitalEntry>& inRange)
{
    ListView::gpsStatus = true;
    ListView::listArray = inRange;
    // These four lists run parallel to listArray: index i means the same hospital in each, so they
    // are emptied and refilled together.
    ListView::lat_array.clear();
    ListView::long_array.clear();
    ListView::names.clear();
    ListView::strIds.clear();
    for (const HospitalEntry& entry : inRange) {
        ListView::lat_array.append(entry.latitude);
        ListView::long_array.append(entry.longitude);
        ListView::names.append(entry.name());
        ListView::strIds.append(entry.id);
    }
    ListView::arrcollTemp = ListView::names;
    ListView::arrcoll->setStringList(ListView::names);
    ListView::storeNames->setStringList(ListView::names);
}
