#pragma once

#include "Views/SharedModels.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class DetailView;
class HospitalEntry;
class QWidget;
class RowWidget;
class SearchView;
class Vantel;

// The directory file the app ships.
inline const QString shippedDirectory = QStringLiteral(":/Assets/data.xml");

// A fresh private storage directory for one test, with every class-wide field reset.
class FreshDataDir
{
public:
    FreshDataDir();
    ~FreshDataDir();
    QString path() const { return dir.path(); }
    QString dbPath() const;

private:
    QTemporaryDir dir;
    // The lists the screens share, for tests that build screens without the shell.
    SharedModels models;
};

// Clears every class-wide field of the app and closes the shared connection.
void resetClassWideState();

// Publishes the position and name lists that the proximity pass gives when exactly these
// hospitals lie in range, with location allowed.
void publishInRange(const QList<HospitalEntry>& inRange);

// Path of a file in tests/fixtures.
QString fixture(const QString& name);

// Writes a directory file of count hospitals at the fixed reference point, "Hospital " and the
// id with at least idDigits digits, from id 1 on; false when it cannot be written.
bool writeDirectoryAtReference(const QString& path, int count, int idDigits);

// Runs the first-run set-up and imports the shipped directory, as a first start would.
void setUpShippedDatabase();

// Rewrites one value of the stored profile, keeping the row order.
void setProfileValue(const QString& key, const QString& value);

// Runs a query on a connection of the test's own, to see what the file really holds (committed
// data only). A failed query gives no rows and a warning naming the engine's message.
QList<QVariantList> rawRows(const QString& dbPath, const QString& query);

// The message of the alert open over widget's window, or an empty text when none is open.
QString openAlertMessage(const QWidget& widget);

// Waits until the search screen has answered its latest search: its busy indicator is gone.
void waitForSearch(const SearchView& search);

// Where a row shows the painted part (picture, text, badge, separator) or the child control of
// that name, in the row's coordinates; an empty rectangle when it shows neither.
QRect shownArea(const RowWidget& row, const QString& name);

// A mouse click on what a row shows under that name, delivered where a finger would land: to
// the control, or to the row itself for a painted part.
void clickInRow(RowWidget* row, const QString& name);

// A tap on one of the shell's tabs, where a finger would land on the tab bar.
void tapTab(Vantel& shell, int index);

// Taps the arrow of a list row and gives the detail screen it opens, or null when the list has
// no such row or no detail screen came up.
DetailView* openDetail(Vantel& shell, int row);
