/*
 * Runs the whole shell at given window sizes and densities, and checks that its controls fit, that
 * presses and selection show, that it opens at the right size and that back keys work. Most tests
 * go through startListed, which sets the density, applies the theme, starts the shell and checks
 * that the list is filled; only then do they measure or press anything. The fixture base holds the
 * shell, the location sensor and the data folder, and is set up and taken down around each row.
 * Positions are compared in window coordinates, because the widgets sit under different parents.
 */
#include "PlaceholderView.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/NavigationBar.h"
#include "Platform/Shell/ScreenFit.h"
#include "Platform/Shell/Theme.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/PlatformId.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Notes which key presses reach the widget it watches (modifier keys included).
class KeySpy : public QObject
{
public:
    // Key codes in order of arrival. Tests look for one key rather than the list's length, since a
    // click with Alt also brings a press of Alt itself.
    QList<int> pressed;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            pressed.append(static_cast<QKeyEvent*>(event)->key());
        // False lets the event continue to the widget, so watching changes nothing about how the
        // key is handled.
        return false;
    }
};

// A pushed screen that owns an alert, as the search and map screens do.
class AlertingView : public View
{
public:
    // The alert is made in the constructor, before the view is in any window; it finds its window
    // when a message is shown.
    AlertingView()
        : alert(new AlertPopup(this))
    {
        setTitle(QStringLiteral("Alerting"));
    }
    // Public so that a test can open it and ask whether it is still open. It is deleted along with
    // the view.
    AlertPopup* alert;
};

// Maps the top left corner to the window and keeps the size. A widget's own geometry() is relative
// to its parent and could not be compared across parents.
QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}
} // namespace

// QObject has to stay the first base class, as moc requires. The fixture is a plain class that
// adds the shell and its helpers.
class TestWindow : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each table row as well, so no row inherits screens or data from the one before.
    void init() { beginCase(); }
    void cleanup()
    {
        endCase();
        // The override is static and would otherwise set the pixel sizes of the next test.
        Density::setOverride(std::nullopt);
    }

    void everyControlFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("dpi");
        QTest::newRow("tablet held upright") << QSize(800, 1280) << 160.0;
        QTest::newRow("small tablet held sideways") << QSize(1024, 600) << 160.0;
        QTest::newRow("small tablet held upright") << QSize(600, 1024) << 160.0;
        // Twice the pixels at twice the density: the same 800 by 1280 layout units as the first
        // row, so this row isolates scaling mistakes.
        QTest::newRow("320 dpi tablet held upright") << QSize(1600, 2560) << 320.0;
    }
    void everyControlFitsTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(double, dpi);
        startListed(size, dpi);
        verifyShellControlsInside(size);

        // Every row fully on screen shows its whole arrow; the others at least its width.
        const QRect window = shell->rect();
        RowList* list = listView()->list;
        // The viewport and not the list itself, because it is the area in which rows are really
        // drawn.
        const QRect listArea = inWindow(list->viewport());
        int wholeRows = 0;
        for (RowWidget* row : list->rowWidgets()) {
            auto* arrow = row->findChild<TapIcon*>(QStringLiteral("arrowIcon"));
            QVERIFY(arrow);
            const QRect arrowRect = inWindow(arrow);
            // Holds for rows cut off at the top or bottom too: scrolling moves them vertically, so
            // their arrows must still fit from left to right.
            QVERIFY(arrowRect.left() >= listArea.left() && arrowRect.right() <= listArea.right());
            if (listArea.contains(inWindow(row))) {
                QVERIFY(window.contains(arrowRect));
                ++wholeRows;
            }
        }
        // Without a single whole row the strict check above would never have run, and the test
        // would pass without having tested it.
        QVERIFY(wholeRows > 0);

        // A pushed screen's title bar holds the back button inside the window too.
        shell->navigator(Vantel::listTab)
            ->pushView(PlaceholderView::factory(QStringLiteral("Hospital Info")));
        // Only a pushed screen offers the way back, so the button is checked after the push.
        QVERIFY(shell->backButton->isVisible());
        QVERIFY(window.contains(inWindow(shell->backButton)));
    }

    void windowGoesDownToAPhoneHeldUpright_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("dpi");
        QTest::newRow("the smallest window") << QSize(320, 360) << 160.0;
        QTest::newRow("phone held sideways") << QSize(640, 360) << 160.0;
        QTest::newRow("phone held upright") << QSize(360, 640) << 160.0;
        // 1080 by 1920 pixels at 480 dpi are 360 by 640 layout units, the same phone as in the row
        // above with three pixels to a unit.
        QTest::newRow("480 dpi phone held upright") << QSize(1080, 1920) << 480.0;
    }
    void windowGoesDownToAPhoneHeldUpright()
    {
        QFETCH(QSize, size);
        QFETCH(double, dpi);
        // Starts with width and height swapped and then turns the window. A 360 by 640 phone
        // begins at 640 by 360, so a control whose minimum width is over 360 would hold the window
        // wide and fail the size check.
        startListed(QSize(size.height(), size.width()), dpi);
        shell->resize(size);
        verifyShellControlsInside(size);
    }

    void tabLabelsStayWhole_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("width");
        // In layout units the widths are about 427, 400, 320 and 320 (960 pixels at three to a
        // unit), so the last two rows are the tightest.
        QTest::newRow("480 dpi on a 1280-pixel-wide screen") << 480.0 << 1280;
        QTest::newRow("320 dpi on an 800-pixel-wide screen") << 320.0 << 800;
        QTest::newRow("160 dpi in the smallest window") << 160.0 << 320;
        QTest::newRow("480 dpi in the smallest window") << 480.0 << 960;
    }
    void tabLabelsStayWhole()
    {
        QFETCH(double, dpi);
        QFETCH(int, width);
        startListed(QSize(width, width * 3 / 2), dpi);
        // The shell hands out its bar under a more general type; labelRect needs the real one.
        auto* bar = static_cast<NavigationBar*>(shell->tabBar());
        // The bar has to span the window, or the measurements below would be for some other width.
        QCOMPARE(bar->width(), width);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            const QRect label = bar->labelRect(i);
            // Measured with the bar's own font, so the whole text is compared with its tab and an
            // elided label cannot slip through.
            const int textWidth = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            QVERIFY2(textWidth <= tab.width(), qPrintable(bar->tabText(i)));
            QVERIFY(tab.contains(label));
            QVERIFY(bar->rect().contains(tab));
        }
        // The tabs share the bar and never scroll.
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            QVERIFY(!arrow->isVisible());
    }

    void tabBarAndTitleBarGrowWithTheDensity()
    {
        startListed(QSize(1280, 800), 160);
        const int tabHeight = shell->tabBar()->height();
        const int titleHeight = titleBar()->height();
        // The shell goes before the sensor because it was built with a pointer to it. A fresh data
        // folder follows, so that the second start does not read what the first one saved.
        shell.reset();
        sensor.reset();
        data = std::make_unique<FreshDataDir>();
        // 2560 by 1600 at 320 dpi is the same 1280 by 800 layout units as before, so any growth
        // comes from density alone.
        startListed(QSize(2560, 1600), 320);
        // Twice the pixels for the same layout units, give or take the font's rounding.
        QVERIFY(qAbs(shell->tabBar()->height() - 2 * tabHeight) <= 4);
        QVERIFY(qAbs(titleBar()->height() - 2 * titleHeight) <= 4);
    }

    void selectedTabIsMarkedByColour()
    {
        startListed(QSize(800, 1280), 160);
        auto* bar = static_cast<NavigationBar*>(shell->tabBar());
        const QColor mark = bar->palette().color(QPalette::Highlight);
        // Counts the pixels of exactly the highlight colour within a tab's label. The bar is drawn
        // afresh on each call, so the count reflects the current selection. The label's rectangle
        // is used directly as image coordinates, which relies on one image pixel per widget pixel.
        const auto marked = [&](int index) {
            const QImage image = bar->grab().toImage();
            int count = 0;
            const QRect label = bar->labelRect(index);
            for (int y = label.top(); y <= label.bottom(); ++y) {
                for (int x = label.left(); x <= label.right(); ++x)
                    count += image.pixelColor(x, y) == mark;
            }
            return count;
        };
        QVERIFY(marked(Vantel::listTab) > 0);
        // Exactly zero, so the highlight colour must not appear in an unselected label at all.
        QCOMPARE(marked(Vantel::favouritesTab), 0);

        // Clicks the tab itself instead of setting the index, which also covers the path from a
        // click to the selection.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Vantel::favouritesTab).center());
        QCOMPARE(shell->selectedIndex(), Vantel::favouritesTab);
        QCOMPARE(marked(Vantel::listTab), 0);
        QVERIFY(marked(Vantel::favouritesTab) > 0);
    }

    void searchButtonShowsItsPress()
    {
        startListed(QSize(800, 1280), 160);
        QWidget* bar = titleBar();
        auto* search = listView()->findChild<QAbstractButton*>(QStringLiteral("searchButton"));
        // Above the picture, where only the button's own background shows.
        const QPoint spot(search->width() / 2, Density::px(3));
        // Grabs the part of the title bar under the button, so the background behind it is
        // included. The button's geometry fits here because it is relative to the title bar.
        const auto shown = [&] { return bar->grab(search->geometry()).toImage().pixelColor(spot); };
        const QColor idle = shown();
        // Pressed and held: the changed colour has to be seen before the release.
        QTest::mousePress(search, Qt::LeftButton);
        QVERIFY(shown() != idle);
        QTest::mouseRelease(search, Qt::LeftButton);
        // The release completes the click and pushes the search screen on top of the list, making
        // two.
        QCOMPARE(shell->navigator(Vantel::listTab)->length(), 2);
    }

    void desktopWindowOpensAtATabletsSize_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("a wide desktop gets a centred landscape window")
            << QRect(0, 0, 1920, 1050) << QRect(320, 125, 1280, 800);
        QTest::newRow("a desktop turned upright gets an upright window")
            << QRect(0, 0, 1080, 1880) << QRect(140, 300, 800, 1280);
        QTest::newRow("a second screen keeps its offset")
            << QRect(1920, 0, 2560, 1400) << QRect(2560, 300, 1280, 800);
        QTest::newRow("a laptop too small for the window is filled")
            << QRect(0, 0, 1366, 738) << QRect(0, 0, 1366, 738);
        QTest::newRow("a tablet held upright is filled")
            << QRect(0, 24, 800, 1256) << QRect(0, 24, 800, 1256);
        QTest::newRow("a small tablet held sideways is filled")
            << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600);
    }
    void desktopWindowOpensAtATabletsSize()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // Works on plain rectangles, so screens of any shape can be tested without having one.
        QCOMPARE(ScreenFit::geometryOn(available, ScreenFit::windowUnits), expected);
    }

    void phonesAndTabletsOpenFullScreen_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("Android") << "AND" << true;
        QTest::newRow("iOS") << "IOS" << true;
        QTest::newRow("a Linux desktop") << "LNX" << false;
        QTest::newRow("Windows") << "WIN" << false;
    }
    void phonesAndTabletsOpenFullScreen()
    {
        QFETCH(QString, platform);
        QFETCH(bool, fullScreen);
        // Has to come before fit, which decides by platform.
        PlatformId::setOverride(platform);
        QWidget window;
        ScreenFit::fit(window);
        // Reads the requested state; the window is never shown, so no window system has a say in
        // the result.
        QCOMPARE(window.windowState().testFlag(Qt::WindowFullScreen), fullScreen);
    }

    void smallScreenIsFilled()
    {
        // The offscreen screen is smaller than a desktop window would be.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // A precondition for the rest: on a larger screen the window would be centred and the
        // final comparison would mean nothing.
        QVERIFY(ScreenFit::isFilling(available, ScreenFit::windowUnits));
        sensor = std::make_unique<ScriptedLocationSensor>(false, false);
        // Built here and not through startListed, which would give the window a size of its own;
        // this one must come from fit.
        shell = std::make_unique<Vantel>(sensor.get(), shippedDirectory);
        // A minimum 100 pixels larger than the screen each way. The window still has to end up
        // exactly as large as the screen.
        shell->setMinimumSize(available.size() + QSize(100, 100));
        ScreenFit::fit(*shell);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        // Retries for a while, since the window may reach its final geometry some time after it is
        // shown.
        QTRY_COMPARE(shell->frameGeometry(), available);
    }

    void backKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("device back key") << int(Qt::Key_Back) << int(Qt::NoModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
    }

    void backKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Turns the table's plain integers back into a key and modifiers and sends press and
        // release to the given widget.
        const auto press = [&](QWidget* target) {
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        startListed(QSize(1024, 600), 160);
        ViewNavigator* nav = shell->navigator(Vantel::listTab);
        RowList* list = listView()->list;
        // The list has the focus as it would in use, and the spy on it tells whether a key got
        // that far.
        list->setFocus();
        KeySpy spy;
        list->installEventFilter(&spy);

        // One screen: nothing to go back from, the key passes on to the platform.
        press(list);
        QCOMPARE(nav->length(), 1);
        // Exactly one: the shell must neither swallow the key nor deliver it twice.
        QCOMPARE(spy.pressed.count(key), 1);

        // An alert over the one screen closes; the screen stays.
        spy.pressed.clear();
        listView()->alertView(QStringLiteral("Something to read"));
        press(list);
        // An empty message means that no alert is open.
        QCOMPARE(openAlertMessage(*shell), QString());
        QCOMPARE(nav->length(), 1);
        // The key that closed the alert is used up. Were it to travel on, the platform could also
        // act on it, for example by leaving the app.
        QVERIFY(!spy.pressed.contains(key));

        // Two screens: the top one is popped, as by the back button.
        nav->pushView([] { return new AlertingView; });
        QCOMPARE(nav->length(), 2);
        // The navigator creates the view from the function it is given, so the view is fetched
        // afterwards; the cast relies on that function making an AlertingView.
        auto* top = static_cast<AlertingView*>(nav->activeView());
        press(top);
        QCOMPARE(nav->length(), 1);
        // The list view is the same object as before the push, not a rebuilt one.
        QCOMPARE(nav->activeView(), listView());
        QVERIFY(!shell->backButton->isVisible());

        // An alert over the second screen closes first; the next key pops.
        nav->pushView([] { return new AlertingView; });
        // Fetched again, because the earlier pointer belonged to the view that was popped.
        top = static_cast<AlertingView*>(nav->activeView());
        top->alert->showMessage(QStringLiteral("Over the second screen"));
        press(top);
        // One key does one thing: the alert closes and both screens stay, and the next press goes
        // back.
        QVERIFY(!top->alert->isOpen());
        QCOMPARE(nav->length(), 2);
        press(top);
        QCOMPARE(nav->length(), 1);
    }

    void backKeyPopsOnAndroidWithoutABackButton()
    {
        // Set before the shell starts, so that views are built for Android from the outset.
        PlatformId::setOverride(QStringLiteral("AND"));
        startListed(QSize(800, 1280), 160);
        ViewNavigator* nav = shell->navigator(Vantel::listTab);
        nav->pushView(PlaceholderView::factory(QStringLiteral("Hospital Info")));
        // Confirms that the title bar offers no back button here, which leaves the key as the way
        // back.
        QVERIFY(nav->activeView()->navigationContent().isEmpty());
        QTest::keyClick(nav->activeView(), Qt::Key_Back);
        QCOMPARE(nav->length(), 1);
    }

    void otherKeysPass_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Near misses of the real back keys: Left without Alt or with another modifier, and Escape
        // with Shift. Matching has to include the modifiers exactly.
        QTest::newRow("Left alone") << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    }
    void otherKeysPass()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        startListed(QSize(1024, 600), 160);
        ViewNavigator* nav = shell->navigator(Vantel::listTab);
        // Two screens, so that a key wrongly taken for a back key would have something to pop.
        nav->pushView(PlaceholderView::factory(QStringLiteral("Hospital Info")));
        QTest::keyClick(nav->activeView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(nav->length(), 2);
    }

private:
    void startListed(QSize size, double dpi)
    {
        // The order matters: density first, then the theme, then the shell, so that fonts and
        // sizes are worked out for this dpi.
        Density::setOverride(dpi);
        Theme::apply(*qApp);
        startShell({.size = size});
        // The tests need a filled list; an empty one would leave no rows or arrows to measure.
        QCOMPARE(listView()->list->count(), 5);
    }
    // The window has the size asked for, and every tab and the search button lie inside it.
    void verifyShellControlsInside(QSize size)
    {
        // Fails if a minimum size somewhere in the shell kept the window larger than asked.
        QCOMPARE(shell->size(), size);
        const QRect window = shell->rect();
        for (int i = 0; i < shell->tabBar()->count(); ++i) {
            // tabRect is relative to the bar, so it is moved by the bar's place in the window. A
            // tab at x 100 in a bar at y 1200 is checked at (100, 1200).
            const QRect tab
                = shell->tabBar()->tabRect(i).translated(inWindow(shell->tabBar()).topLeft());
            QVERIFY2(window.contains(tab), qPrintable(QStringLiteral("tab %1").arg(i)));
        }
        auto* search = listView()->findChild<QAbstractButton*>(QStringLiteral("searchButton"));
        QVERIFY(search->isVisible());
        QVERIFY(window.contains(inWindow(search)));
        // At least 48 layout units each way to stay easy to hit: 48 pixels at 160 dpi, 96 at 320
        // and 144 at 480.
        QVERIFY(search->width() >= Density::px(48));
        QVERIFY(search->height() >= Density::px(48));
    }
    QWidget* titleBar() const
    {
        // Searched from the list view, so it is that screen's bar even when another screen has
        // been pushed on top.
        return listView()->findChild<QWidget*>(QStringLiteral("viewTitleBar"));
    }
};

// Creates the application object that startListed passes to the theme as qApp.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
