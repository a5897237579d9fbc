/*
 * Drives small controls with synthetic clicks, touches and keys, and checks what they show and
 * signal, along with the density and platform helpers. Qt Test finds the private slots by name:
 * one ending in _data fills a table, and its partner then runs once per row. The alert tests build
 * a fresh Window with a button under the alert, so that blocked and delivered taps can be counted.
 * The icon tests load a picture written to disk before the first of them runs. Density and
 * platform overrides outlive a single test, so cleanup takes them off after each one.
 */
#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/LinkLabel.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/View.h"
#include "Platform/System/PlatformId.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using DensityClass = Density::DensityClass;

// A new test has to be declared under Q_SLOTS, as Qt Test runs private slots and leaves ordinary
// methods alone.
class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. If a check in it fails, Qt Test runs none of the tests.
    void initTestCase();
    // Runs after each test and each table row, also when a check in it failed.
    void cleanup();

    void alertShowsOnlyTheLatestMessage();
    void alertOkClosesIt();
    void alertSwallowsTapsBeneath();
    void alertCoversTheWindowAndFollowsItsSize();
    void alertJoinsTheWindowItsOwnerLaterJoined();
    void alertGoesWithItsOwner();
    void alertShowsMarkupAsTyped();

    void busyIndicatorSpinsOnlyWhileShown();

    void tapIconKeepsItsPathAndSharesOnePicture();
    void tapIconTapLetsTheReleaseTravelOn();
    void tapIconDragIsNoTap();
    void tapControlsTellTapsFromDrags_data();
    void tapControlsTellTapsFromDrags();
    void linkLabelTapsByKey_data();
    void linkLabelTapsByKey();

    void densityClasses_data();
    void densityClasses();
    void densityWithoutOverrideIsTheScreens();

    void platformCode_data();
    void platformCode();

private:
    // Deletes the folder and its picture when the test object is destroyed, so the picture is
    // there for the whole run.
    QTemporaryDir pictures;
    QString picturePath;
};

void TestWidgets::initTestCase()
{
    QVERIFY(pictures.isValid());
    picturePath = pictures.filePath(QStringLiteral("square.png"));
    // Larger than the 40 and 48 unit icons made from it, so a pixmap of the right size proves that
    // the picture was scaled.
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(Qt::red);
    QVERIFY(square.save(picturePath));
}

void TestWidgets::cleanup()
{
    // An override left in place would change pixel sizes and the platform code for whichever test
    // runs next.
    Density::setOverride(std::nullopt);
    PlatformId::setOverride(std::nullopt);
}

namespace {
// A window with a button in it and a view that owns an alert.
struct Window
{
    // The owner and the button are siblings in one layout, with the owner taking the spare height.
    // The alert is made before the window is shown and stays closed until a test calls
    // showMessage.
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        beneath = new QPushButton(QStringLiteral("beneath"), &window);
        owner = new View(&window);
        layout->addWidget(beneath);
        layout->addWidget(owner, 1);
        alert = new AlertPopup(owner);
        window.resize(600, 800);
        window.show();
    }

    // Gives null when no label has that object name. The search starts at the window, since an
    // open alert is a child of the window and not of its owner.
    QLabel* label(const QString& name) const { return window.findChild<QLabel*>(name); }

    // Held by value: its destructor deletes the widgets parented to it, so the pointers below own
    // nothing.
    QWidget window;
    QPushButton* beneath = nullptr;
    View* owner = nullptr;
    AlertPopup* alert = nullptr;
};
} // namespace

void TestWidgets::alertShowsOnlyTheLatestMessage()
{
    Window w;
    QVERIFY(!w.alert->isOpen());
    w.alert->showMessage(QStringLiteral("Please enable the GPS in phone settings."));
    // Sent while the first message is still open: the text is replaced, and nothing is queued or
    // stacked.
    w.alert->showMessage(QStringLiteral("No match found"));
    QVERIFY(w.alert->isOpen());
    QCOMPARE(w.alert->message(), QStringLiteral("No match found"));
    QCOMPARE(w.label(QStringLiteral("alertMessage"))->text(), QStringLiteral("No match found"));
    QCOMPARE(w.label(QStringLiteral("alertTitle"))->text(), QStringLiteral("Alert!"));
    // Counts the popups in the whole window, so a second one made for the second message would
    // show up here.
    QCOMPARE(w.window.findChildren<AlertPopup*>().size(), 1);
}

void TestWidgets::alertOkClosesIt()
{
    Window w;
    w.alert->showMessage(QStringLiteral("first"));
    // Found by object name, which has to stay the same for this test to reach the button.
    auto* ok = w.window.findChild<QPushButton*>(QStringLiteral("alertOk"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!w.alert->isOpen());

    // Closing must leave the same popup ready for use, so it is opened again with a new text.
    w.alert->showMessage(QStringLiteral("second"));
    QVERIFY(w.alert->isOpen());
    QCOMPARE(w.alert->message(), QStringLiteral("second"));
}

void TestWidgets::alertSwallowsTapsBeneath()
{
    Window w;
    // The second click below goes through the native window, which has to be on screen to receive
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QSignalSpy clicked(w.beneath, &QPushButton::clicked);
    w.alert->showMessage(QStringLiteral("modal"));

    // Two routes to the same button. This click is delivered straight to the widget; the next goes
    // to the window at the button's centre and has to find its target there. The open alert must
    // stop both.
    QTest::mouseClick(w.beneath, Qt::LeftButton);
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
        w.beneath->mapTo(&w.window, w.beneath->rect().center()));
    QCOMPARE(clicked.count(), 0);
    // A tap outside the message does not dismiss the alert either.
    QVERIFY(w.alert->isOpen());

    w.alert->closeTitleWindow();
    // The same click now counts, which shows that the zero above came from the alert and not from
    // a button that cannot be clicked.
    QTest::mouseClick(w.beneath, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestWidgets::alertCoversTheWindowAndFollowsItsSize()
{
    Window w;
    w.alert->showMessage(QStringLiteral("cover"));
    // The alert is parented to the window rather than to the view that owns it, otherwise it could
    // cover no more than that view.
    QCOMPARE(w.alert->parentWidget(), &w.window);
    QCOMPARE(w.alert->geometry(), w.window.rect());

    w.window.resize(900, 500);
    // Compared with no event loop in between, so the alert has to take the new size during the
    // resize itself.
    QCOMPARE(w.alert->geometry(), w.window.rect());
}

void TestWidgets::alertJoinsTheWindowItsOwnerLaterJoined()
{
    // The view has no parent yet when its alert is made, so a window looked up in the alert's
    // constructor would be the wrong one.
    auto owner = std::make_unique<View>();
    auto* alert = new AlertPopup(owner.get());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Adding the view to the layout makes it a child of the window, which then owns it; hence
    // release rather than get.
    layout->addWidget(owner.release());
    window.resize(500, 500);
    window.show();

    alert->showMessage(QStringLiteral("late"));
    // The window is the one the owner is in when the message is shown.
    QCOMPARE(alert->parentWidget(), &window);
    QCOMPARE(alert->geometry(), window.rect());
}

void TestWidgets::alertGoesWithItsOwner()
{
    Window w;
    w.alert->showMessage(QStringLiteral("going"));
    // Turns null when the alert is deleted, so it can be tested after the owner has gone.
    QPointer<AlertPopup> alert = w.alert;
    // Takes over the view just to delete it early. Its destructor removes it from the window's
    // children, so the window does not delete it again.
    std::unique_ptr<View> owner(w.owner);
    owner.reset();
    // Either form is accepted here: already deleted, or hidden and waiting for its deferred
    // delete.
    QVERIFY(!alert || alert->isHidden());
    // Deferred deletes normally wait for the event loop, which does not run here, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alert);

    // With the alert gone, taps reach the window again.
    QSignalSpy clicked(w.beneath, &QPushButton::clicked);
    QTest::mouseClick(w.beneath, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestWidgets::alertShowsMarkupAsTyped()
{
    Window w;
    const QString typed = QStringLiteral("<b>Joe</b> & <i>co</i>");
    w.alert->showMessage(typed);
    QLabel* message = w.label(QStringLiteral("alertMessage"));
    // The format is the check that matters: text() returns the source string even when a label
    // renders it as rich text.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), typed);
}

void TestWidgets::busyIndicatorSpinsOnlyWhileShown()
{
    QWidget window;
    auto* busy = new BusyIndicator(&window);
    // Hidden explicitly, so showing the window does not show the indicator along with it.
    busy->hide();
    window.show();
    QVERIFY(!busy->isSpinning());

    busy->show();
    QVERIFY(busy->isSpinning());
    busy->hide();
    QVERIFY(!busy->isSpinning());

    busy->show();
    // Here the indicator is not hidden itself; it disappears with its window, and the spinning
    // must stop just the same.
    window.hide();
    QVERIFY(!busy->isSpinning());
    QVERIFY(busy->sizeHint().width() >= Density::px(48));
}

void TestWidgets::tapIconKeepsItsPathAndSharesOnePicture()
{
    // At 160 dpi a layout unit is one pixel, so the 40 by 40 size asked for can be compared
    // directly.
    Density::setOverride(160);
    TapIcon first(picturePath, QSize(40, 40));
    TapIcon second(picturePath, QSize(40, 40));
    QCOMPARE(first.image(), picturePath);
    QVERIFY(!first.pixmap().isNull());
    QCOMPARE(first.pixmap().deviceIndependentSize().toSize(), QSize(40, 40));
    // Equal cache keys mean that both icons hold the same pixmap data instead of scaling the file
    // twice.
    QCOMPARE(first.pixmap().cacheKey(), second.pixmap().cacheKey());
    QVERIFY(first.minimumWidth() >= Density::px(40));

    const QString missing = QStringLiteral(":/Assets/no such picture.png");
    // A path that cannot be loaded is still remembered, while the earlier picture is dropped
    // instead of staying on show.
    first.setImage(missing);
    QCOMPARE(first.image(), missing);
    QVERIFY(first.pixmap().isNull());
}

void TestWidgets::tapIconTapLetsTheReleaseTravelOn()
{
    TapIcon icon(picturePath, QSize(48, 48));
    QSignalSpy tapped(&icon, &TapIcon::tapped);
    const QPointF at(10, 10);
    // The events are built by hand because the test reads their accepted flag after delivery,
    // which QTest::mouseClick does not expose.
    QMouseEvent press(QEvent::MouseButtonPress, at, icon.mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&icon, &press);
    QVERIFY(press.isAccepted());

    QMouseEvent release(QEvent::MouseButtonRelease, at, icon.mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&icon, &release);
    QCOMPARE(tapped.count(), 1);
    // An ignored release goes on to the parent widget, so a container around the icon still sees
    // it although the tap has been signalled.
    QVERIFY(!release.isAccepted());
}

void TestWidgets::tapIconDragIsNoTap()
{
    QWidget holder;
    auto* icon = new TapIcon(picturePath, QSize(48, 48), &holder);
    holder.resize(300, 300);
    icon->move(100, 100);
    QSignalSpy tapped(icon, &TapIcon::tapped);
    const QPoint at = icon->rect().center();

    QTest::mousePress(icon, Qt::LeftButton, {}, at);
    // Goes 60 pixels down and returns to the start. Press and release are then at the same point,
    // so comparing those two alone would take this for a tap.
    QTest::mouseMove(icon, at + QPoint(0, 60));
    QTest::mouseMove(icon, at);
    QTest::mouseRelease(icon, Qt::LeftButton, {}, at);
    QCOMPARE(tapped.count(), 0);

    // A drag must not leave the icon in a state that loses the next tap.
    QTest::mouseClick(icon, Qt::LeftButton, {}, at);
    QCOMPARE(tapped.count(), 1);
}

namespace {
// The two enums are table columns; crossed with three finger paths they give 2 x 2 x 3 = 12 rows.
enum class TapControl { Icon, Link };
enum class TapInput { Mouse, Touch };

QPointingDevice* touchScreen()
{
    // Created on first use and kept for the run, so all touch rows use one device.
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// One finger on a window, by mouse or by touch, at window coordinates.
void touchDown(QWidget* window, TapInput input, QPoint at)
{
    // Both branches aim at the window and not at the control, so the normal delivery has to find
    // the control under the point. Touches keep the id 0 from press to release, which makes them
    // one finger.
    if (input == TapInput::Mouse)
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    else
        QTest::touchEvent(window, touchScreen()).press(0, at);
}
void touchMove(QWidget* window, TapInput input, QPoint at)
{
    if (input == TapInput::Mouse)
        QTest::mouseMove(window->windowHandle(), at);
    else
        QTest::touchEvent(window, touchScreen()).move(0, at);
}
void touchUp(QWidget* window, TapInput input, QPoint at)
{
    if (input == TapInput::Mouse)
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    else
        QTest::touchEvent(window, touchScreen()).release(0, at);
}
} // namespace

// Lets the enums be stored in and fetched from test table columns.
Q_DECLARE_METATYPE(TapControl)
Q_DECLARE_METATYPE(TapInput)

void TestWidgets::tapControlsTellTapsFromDrags_data()
{
    QTest::addColumn<TapControl>("control");
    QTest::addColumn<TapInput>("input");
    // Where the finger goes after the press, from the control's centre, before it lifts.
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<int>("taps");
    const QList<QPoint> still;
    // Offsets count from the centre and not from the previous step, so the finger is never more
    // than 3 pixels away, across and down added together.
    const QList<QPoint> wobble {QPoint(2, 1), QPoint(-1, 2)};
    // The control under test spans y 100 to 159 with its centre at 129, so 40 down is 169: the
    // finger leaves the control before it comes back.
    const QList<QPoint> awayAndBack {QPoint(0, 40), QPoint(0, 0)};
    for (TapControl control : {TapControl::Icon, TapControl::Link}) {
        const char* what = control == TapControl::Icon ? "icon" : "link";
        for (TapInput input : {TapInput::Mouse, TapInput::Touch}) {
            const char* by = input == TapInput::Mouse ? "mouse" : "touch";
            QTest::addRow("%s, %s: a press and lift is a tap", what, by)
                << control << input << still << 1;
            QTest::addRow("%s, %s: a wobble under a drag's distance is a tap", what, by)
                << control << input << wobble << 1;
            QTest::addRow("%s, %s: a drag away and back is no tap", what, by)
                << control << input << awayAndBack << 0;
        }
    }
}

void TestWidgets::tapControlsTellTapsFromDrags()
{
    QFETCH(TapControl, control);
    QFETCH(TapInput, input);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, taps);
    QWidget window;
    window.resize(300, 300);
    QWidget* target = nullptr;
    if (control == TapControl::Icon) {
        target = new TapIcon(picturePath, QSize(48, 48), &window);
    } else {
        auto* link = new LinkLabel(&window);
        link->setText(QStringLiteral("www.example.org"));
        target = link;
    }
    // Both controls get the same rectangle, so one set of paths fits either.
    target->setGeometry(60, 100, 180, 60);
    // The string form of the signal is needed because target is a plain QWidget pointer, a type
    // that has no tapped signal.
    QSignalSpy tapped(target, SIGNAL(tapped()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPoint centre = target->geometry().center();
    touchDown(&window, input, centre);
    for (const QPoint& step : path)
        touchMove(&window, input, centre + step);
    // Lifts where the path ended, or at the centre when the path is empty.
    touchUp(&window, input, centre + (path.isEmpty() ? QPoint() : path.last()));
    QCOMPARE(tapped.count(), taps);

    // Whatever the last press was, the next plain one taps.
    touchDown(&window, input, centre);
    touchUp(&window, input, centre);
    // One more than before, whether the row's own gesture was a tap or a drag.
    QCOMPARE(tapped.count(), taps + 1);
}

void TestWidgets::linkLabelTapsByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("taps");
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
    // Auto-repeat marks the presses sent while a key is held down; without this row one long press
    // could open the link many times.
    QTest::newRow("a held Return repeats no tap") << int(Qt::Key_Return) << true << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << false << 0;
}

void TestWidgets::linkLabelTapsByKey()
{
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, taps);
    LinkLabel link;
    link.setText(QStringLiteral("www.example.org"));
    QSignalSpy tapped(&link, &LinkLabel::tapped);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    // Sent straight to the label, so it needs neither focus nor a visible window.
    QCoreApplication::sendEvent(&link, &press);
    QCOMPARE(tapped.count(), taps);
}

void TestWidgets::densityClasses_data()
{
    // The last column is 48 layout units in pixels. The class alone does not decide it: 300 and
    // 480 dpi are both high but give 96 and 144. Nor is it simply dpi / 160, which would make 90
    // at 300 dpi.
    QTest::addColumn<double>("dpi");
    QTest::addColumn<DensityClass>("expected");
    QTest::addColumn<int>("touchTarget");

    QTest::newRow("a 96 dpi desktop monitor is low, never scaled below 1")
        << 96.0 << DensityClass::Low << 48;
    QTest::newRow("199 dpi is low") << 199.0 << DensityClass::Low << 48;
    // The limits belong to the upper class, so 200 and 300 are tested exactly, with 199 and 299
    // just below them.
    QTest::newRow("exactly 200 dpi is medium") << 200.0 << DensityClass::Medium << 72;
    QTest::newRow("299 dpi is medium") << 299.0 << DensityClass::Medium << 72;
    QTest::newRow("exactly 300 dpi is high") << 300.0 << DensityClass::High << 96;
    QTest::newRow("480 dpi is high, three times the layout unit")
        << 480.0 << DensityClass::High << 144;
}

void TestWidgets::densityClasses()
{
    QFETCH(double, dpi);
    QFETCH(DensityClass, expected);
    QFETCH(int, touchTarget);

    Density::setOverride(dpi);
    QCOMPARE(Density::dpi(), dpi);
    QCOMPARE(Density::densityClass(), expected);
    QCOMPARE(Density::px(48), touchTarget);
}

void TestWidgets::densityWithoutOverrideIsTheScreens()
{
    // Sets a value first, so the next line has something to clear and the test does not pass
    // merely because nothing was ever set.
    Density::setOverride(300);
    Density::setOverride(std::nullopt);
    QCOMPARE(Density::dpi(), QGuiApplication::primaryScreen()->physicalDotsPerInch());
    QVERIFY(Density::px(48) >= 48);
}

void TestWidgets::platformCode_data()
{
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("expected");

    QTest::newRow("an override of AND makes the platform Android")
        << QStringLiteral("AND") << QStringLiteral("AND");
    QTest::newRow("an override of WIN makes the platform Windows")
        << QStringLiteral("WIN") << QStringLiteral("WIN");
    // A null string stands for no override. The expected code makes this row specific to a Linux
    // host.
    QTest::newRow("no override on this Linux host gives LNX") << QString() << QStringLiteral("LNX");
}

void TestWidgets::platformCode()
{
    QFETCH(QString, override);
    QFETCH(QString, expected);

    // Tests for null and leaves the override alone in that case, so the host's own code is read.
    if (!override.isNull())
        PlatformId::setOverride(override);
    QCOMPARE(PlatformId::code(), expected);
    QCOMPARE(PlatformId::code().size(), 3);
}

// Supplies main with an application object. The moc file below has to be included because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
