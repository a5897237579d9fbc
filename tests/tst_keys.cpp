/*
 * Drives the running shell by keyboard and checks what each key does to pop-ups, alerts, searches,
 * the scrolling list and the refusal window. The slots start from the shell that init() brings up,
 * reach a screen or pop-up through the private helpers at the end of the class, and send keys with
 * press() and type(). Those two aim at the widget that has the focus, so the right one must be
 * focused before a slot types. The pop-up slots share open(), which takes a name from the data
 * table and hands back a predicate telling whether that pop-up is still open.
 */
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/RefusalWindow.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/SearchView.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Compared with the whole alert text, both in the search slot and inside open().
const QString noMatch = QStringLiteral("No match found");

// What a person types lands where the keyboard focus is.
void press(int key, int modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    // The "nothing focused" row clears the focus and relies on this fallback to the window.
    if (!target)
        target = QApplication::activeWindow();
    // A failed QVERIFY returns from this helper only. The calling slot goes on, with the test
    // already marked as failed.
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

// Unlike press(), this has no fallback to the window, because text needs a focused widget to land
// in. Each letter arrives as its own key press, so suggestions can open while the text grows.
void type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClicks(target, text);
}
} // namespace

// QObject has to stay the first base class, as moc requires; the fixture comes second.
class TestKeys : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before every data row, not just once per slot, so each row gets a fresh
    // shell and no pop-up is left over from the row before.
    void init()
    {
        beginCase();
        // The slots that need another directory start the shell again.
        startShell({.active = true});
    }
    void cleanup() { endCase(); }

    // Crosses seven pop-ups with three ways of going back, which gives 21 rows. The names must
    // stay the same as the strings open() compares, and the keys are cast to int because the
    // columns are declared as int.
    void aBackKeyClosesTheTopmostPopUpAndNothingMore_data()
    {
        QTest::addColumn<QString>("popUp");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const QStringList popUps = {QStringLiteral("list alert"), QStringLiteral("map alert"),
            QStringLiteral("search alert"), QStringLiteral("form alert"),
            QStringLiteral("More pop-up"), QStringLiteral("map suggestions"),
            QStringLiteral("search suggestions")};
        for (const QString& popUp : popUps) {
            QTest::addRow("%s, device back key", qPrintable(popUp))
                << popUp << int(Qt::Key_Back) << int(Qt::NoModifier);
            QTest::addRow("%s, Escape", qPrintable(popUp))
                << popUp << int(Qt::Key_Escape) << int(Qt::NoModifier);
            QTest::addRow("%s, Alt+Left", qPrintable(popUp))
                << popUp << int(Qt::Key_Left) << int(Qt::AltModifier);
        }
    }
    // The tab and the navigator's length are read after open() has reached its screen and before
    // the key is sent. A key that closed the pop-up and also went back one screen would show here:
    // with the search screen on top of the list, the length would fall by one.
    void aBackKeyClosesTheTopmostPopUpAndNothingMore()
    {
        QFETCH(QString, popUp);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const std::function<bool()> isOpen = open(popUp);
        QVERIFY(isOpen());
        const int tab = shell->selectedIndex();
        const int screens = shell->navigator(tab)->length();

        press(key, modifiers);
        QVERIFY(!isOpen());
        QCOMPARE(shell->selectedIndex(), tab);
        QCOMPARE(shell->navigator(tab)->length(), screens);
        QCOMPARE(openAlertMessage(*shell), QString());
        // formAlertText() dereferences the label it finds, so it is asked only when open() has
        // raised the form's alert.
        if (popUp == QLatin1String("form alert"))
            QCOMPARE(formAlertText(), QString());
    }

    // Qt has separate codes for the main Return key and the keypad's Enter, so each of the four
    // alerts gets a row for both.
    void returnPressesAnAlertsButton_data()
    {
        QTest::addColumn<QString>("popUp");
        QTest::addColumn<int>("key");
        for (const char* popUp : {"list alert", "map alert", "search alert", "form alert"}) {
            QTest::addRow("%s, Return", popUp) << QString::fromLatin1(popUp) << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", popUp) << QString::fromLatin1(popUp) << int(Qt::Key_Enter);
        }
    }
    void returnPressesAnAlertsButton()
    {
        QFETCH(QString, popUp);
        QFETCH(int, key);
        const std::function<bool()> isOpen = open(popUp);
        QVERIFY(isOpen());
        // Taken before the key, so that a Return which also acted on the screen below and opened
        // or closed a view would be noticed.
        const int screens = shell->navigator(shell->selectedIndex())->length();
        press(key);
        QVERIFY(!isOpen());
        QCOMPARE(shell->navigator(shell->selectedIndex())->length(), screens);
        if (popUp == QLatin1String("form alert"))
            QCOMPARE(formAlertText(), QString());
    }

    // The first Return must move on from the label to the value and leave the pop-up open; the
    // second stores the pair and closes it. Nothing sets the focus here, so the pop-up has to
    // focus its own fields. The form starts with six fixed fields, 0 to 5, so the new one is
    // number 6.
    void returnInTheMorePopUpStoresTheField()
    {
        const std::function<bool()> isOpen = open(QStringLiteral("More pop-up"));
        type(QStringLiteral("Blood group"));
        press(Qt::Key_Return);
        QVERIFY(isOpen());
        type(QStringLiteral("O+"));
        press(Qt::Key_Return);
        QVERIFY(!isOpen());
        QVERIFY(!formAlertOpen());
        const auto* lastLabel
            = settingsScreen()->findChild<QLabel*>(QStringLiteral("profileLabel6"));
        QVERIFY(lastLabel);
        QCOMPARE(lastLabel->text(), QStringLiteral("Blood group"));
    }

    // The box is not clicked or focused by the test; the search screen has to do that itself when
    // it opens.
    void theSearchScreenOpensReadyForTyping()
    {
        SearchView* search = openSearch();
        QCOMPARE(QApplication::focusWidget(), search->ac1);
        QVERIFY(!search->ac1->placeholderText().isEmpty());
        type(QStringLiteral("Lotus"));
        QCOMPARE(search->ac1->text(), QStringLiteral("Lotus"));
    }

    void enterSearchesAndAMissEmptiesTheResults()
    {
        SearchView* search = openSearch();
        type(QStringLiteral("Hospital"));
        // Enter over the open suggestions searches for what was typed.
        press(Qt::Key_Return);
        // The results and the alert are looked at only after the search has finished; checked
        // earlier, they could still be those of the search before.
        waitForSearch(*search);
        QCOMPARE(openAlertMessage(*shell), QString());
        QCOMPARE(shownNames(search->list),
            QStringList(
                {QStringLiteral("Banyan Ridge Hospital"), QStringLiteral("Lotus Grove Hospital")}));

        // Selecting all makes the typing replace the old text. Without it the box would hold
        // "Hospitalzzz".
        search->ac1->selectAll();
        type(QStringLiteral("zzz"));
        press(Qt::Key_Enter);
        waitForSearch(*search);
        QCOMPARE(openAlertMessage(*shell), noMatch);
        QCOMPARE(search->list->count(), 0);
        QCOMPARE(shownNames(search->list), QStringList());

        // Ok by Return, and the typing goes on in the box.
        press(Qt::Key_Return);
        QCOMPARE(openAlertMessage(*shell), QString());
        QCOMPARE(QApplication::focusWidget(), search->ac1);
        search->ac1->selectAll();
        type(QStringLiteral("Cedar"));
        press(Qt::Key_Return);
        waitForSearch(*search);
        QCOMPARE(shownNames(search->list), QStringList {QStringLiteral("Cedarvale Care Centre")});
    }

    // The name's position in arrcollTemp is used to read the map's lat_array and long_array, so
    // the three lists must keep the same order. Typing "sun" and pressing Return must both
    // complete the text and move the map there.
    void enterInTheMapsBoxGoesToTheFirstSuggestion()
    {
        MapView* map = openMap();
        const qsizetype index = ListView::arrcollTemp.indexOf(QStringLiteral("Sunmeadow Clinic"));
        QVERIFY(index >= 0);
        map->ac1->setFocus();
        type(QStringLiteral("sun"));
        QVERIFY(map->ac1->isDropDownOpen());
        press(Qt::Key_Return);
        QCOMPARE(map->ac1->text(), QStringLiteral("Sunmeadow Clinic"));
        // The centre reads (latitude, longitude).
        QTRY_VERIFY(qAbs(map->mymap->center().x() - map->lat_array.at(index)) < 1e-6
            && qAbs(map->mymap->center().y() - map->long_array.at(index)) < 1e-6);
    }

    void homeEndAndPagesMoveTheList_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("the list, focused") << QStringLiteral("list");
        QTest::newRow("the list, nothing focused") << QStringLiteral("nothing focused");
        QTest::newRow("search results, typing in the box") << QStringLiteral("search");
    }
    // Needs more rows than fit on the screen, so it writes a directory of 40 hospitals and starts
    // the shell again on it. The same keys are then tried with the focus in the list, nowhere, and
    // in the search box.
    void homeEndAndPagesMoveTheList()
    {
        QFETCH(QString, screen);
        QTemporaryDir scratch;
        const QString directory = scratch.filePath(QStringLiteral("many.xml"));
        QVERIFY(writeDirectoryAtReference(directory, 40, 2));
        // The running shell is destroyed before the class-wide state and the data directory it was
        // started on are replaced.
        shell.reset();
        resetClassWideState();
        data = std::make_unique<FreshDataDir>();
        startShell({.directory = directory, .active = true});
        RowList* list = listScreen()->list;
        QCOMPARE(list->count(), 40);
        if (screen == QLatin1String("search")) {
            SearchView* search = openSearch();
            // All 40 names begin with "Hospital", so the search result is as long as the full list
            // and the same checks fit both.
            type(QStringLiteral("Hospital"));
            press(Qt::Key_Return);
            waitForSearch(*search);
            list = search->list;
            QCOMPARE(list->count(), 40);
            QCOMPARE(QApplication::focusWidget(), search->ac1);
        } else if (screen == QLatin1String("list")) {
            list->setFocus();
        } else {
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
        }
        const QStringList names = sortedNames(40);
        QCOMPARE(rowAtTop(list), names.first());

        const bool typing = screen == QLatin1String("search");
        // Sent while typing as well: it puts the cursor at the end of the text, so the Home below
        // has to bring it back to 0.
        press(Qt::Key_End);
        if (!typing)
            QCOMPARE(rowAtBottom(list), names.last());
        press(Qt::Key_Home);
        QCOMPARE(rowAtTop(list), names.first());
        // In the box, Home and End move the text cursor, as in any text box.
        if (typing)
            QCOMPARE(static_cast<QLineEdit*>(QApplication::focusWidget())->cursorPosition(), 0);
        press(Qt::Key_PageDown);
        // The list was at index 0, so the index now on top is the number of rows moved. With a
        // viewport 400 high and rows of 60, 400 / 60 gives 6 and the check asks for at least 5.
        const int onePage = int(names.indexOf(rowAtTop(list)));
        // A page is what the list shows: the row that ended it starts the next.
        QVERIFY2(onePage >= list->viewport()->height() / list->rowHeight() - 1,
            qPrintable(QString::number(onePage)));
        press(Qt::Key_PageDown);
        QVERIFY(names.indexOf(rowAtTop(list)) > onePage);
        press(Qt::Key_PageUp);
        QCOMPARE(rowAtTop(list), names.at(onePage));
        if (typing)
            QCOMPARE(qobject_cast<SearchView*>(shell->navigator(0)->activeView())->ac1->text(),
                QStringLiteral("Hospital"));
    }

    void theRefusalWindowClosesByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("device back key") << int(Qt::Key_Back) << int(Qt::NoModifier);
    }
    void theRefusalWindowClosesByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        RefusalWindow window(QStringLiteral("Vantel is already running."));
        window.show();
        window.activateWindow();
        // The shell from init() is open too. Without this wait the key could go to it instead of
        // the refusal window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        press(key, modifiers);
        QTRY_VERIFY(!window.isVisible());
    }

private:
    // The number is padded to two digits so that order by name equals order by number: "Hospital
    // 02" comes before "Hospital 10". This holds up to 99.
    static QStringList sortedNames(int count)
    {
        QStringList names;
        for (int id = 1; id <= count; ++id)
            names.append(QStringLiteral("Hospital %1").arg(id, 2, 10, QLatin1Char('0')));
        return names;
    }
    // The hospital whose row the user sees at the top, or at the bottom, of the list.
    static QString rowAt(RowList* list, QPoint where)
    {
        // childAt() gives the innermost widget, such as a label inside a row, so the loop climbs
        // the parents until it meets the row. A point on no row ends with an empty string.
        for (QWidget* w = list->viewport()->childAt(where); w; w = w->parentWidget()) {
            if (auto* row = qobject_cast<ListItem*>(w))
                return row->storeName->text();
        }
        return {};
    }
    static QString rowAtTop(RowList* list) { return rowAt(list, QPoint(1, 1)); }
    static QString rowAtBottom(RowList* list)
    {
        // The last pixel line is height - 1; this stays one line inside it.
        return rowAt(list, QPoint(1, list->viewport()->height() - 2));
    }

    // Opens the pop-up of that name on its own screen; gives what tells whether it is open.
    std::function<bool()> open(const QString& popUp)
    {
        const auto anAlert = [this] { return !openAlertMessage(*shell).isEmpty(); };
        if (popUp == QLatin1String("list alert")) {
            listScreen()->alertView(QStringLiteral("Please enable the GPS in phone settings."));
            return anAlert;
        }
        if (popUp == QLatin1String("map alert")) {
            openMap()->alertView(MapView::readFailedMessage());
            return anAlert;
        }
        if (popUp == QLatin1String("search alert")) {
            SearchView* search = openSearch();
            type(QStringLiteral("zzz"));
            press(Qt::Key_Return);
            waitForSearch(*search);
            // QCOMPARE leaves with a bare return on failure, which would not compile in a function
            // that returns a value, hence the void lambda around it.
            [&] { QCOMPARE(openAlertMessage(*shell), noMatch); }();
            return anAlert;
        }
        if (popUp == QLatin1String("form alert")) {
            View* settings = openSettings();
            auto* first = settings->findChild<QLineEdit*>(QStringLiteral("profileInput0"));
            first->setFocus();
            // One letter is below the minimum of two for a first name, so saving raises the form's
            // alert.
            first->setText(QStringLiteral("J"));
            QTest::mouseClick(
                settings->findChild<TapIcon*>(QStringLiteral("saveButton")), Qt::LeftButton);
            return [this] { return formAlertOpen(); };
        }
        if (popUp == QLatin1String("More pop-up")) {
            View* settings = openSettings();
            QTest::mouseClick(
                settings->findChild<TapIcon*>(QStringLiteral("moreButton")), Qt::LeftButton);
            auto* more = settings->findChild<ModalPanel*>(QStringLiteral("morePopup"));
            return [more] { return more->isVisible(); };
        }
        // Reached by the two suggestion names, and any name not handled above would end up as the
        // search suggestions.
        NameBox* box
            = popUp == QLatin1String("map suggestions") ? openMap()->ac1 : openSearch()->ac1;
        box->setFocus();
        type(QStringLiteral("s"));
        return [box] { return box->isDropDownOpen(); };
    }

    // Gives null once another view, such as the search screen, lies on top of the list, so
    // openSearch() can be called only while the list is showing.
    ListView* listScreen() const
    {
        return qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView());
    }
    SearchView* openSearch()
    {
        QTest::mouseClick(
            listScreen()->findChild<QWidget*>(QStringLiteral("searchButton")), Qt::LeftButton);
        return qobject_cast<SearchView*>(shell->navigator(Vantel::listTab)->activeView());
    }
    MapView* openMap()
    {
        tapTab(*shell, Vantel::mapTab);
        return qobject_cast<MapView*>(shell->navigator(Vantel::mapTab)->activeView());
    }
    View* openSettings()
    {
        tapTab(*shell, Vantel::settingsTab);
        return settingsScreen();
    }
    View* settingsScreen() const { return shell->navigator(Vantel::settingsTab)->activeView(); }
    // An alert that is not found under the shell counts as closed.
    bool formAlertOpen() const
    {
        const auto* alert = shell->findChild<ModalPanel*>(QStringLiteral("formAlert"));
        return alert && alert->isVisible();
    }
    QString formAlertText() const
    {
        return shell->findChild<QLabel*>(QStringLiteral("formAlertText"))->text();
    }
    static QStringList shownNames(RowList* list)
    {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            // Each row is scrolled into view before its widget is asked for. A row that still has
            // none is left out, so the result would be shorter than count().
            list->scrollToIndex(i);
            if (RowWidget* row = list->rowWidgetAt(i))
                shown.append(static_cast<ListItem*>(row)->storeName->text());
        }
        return shown;
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
