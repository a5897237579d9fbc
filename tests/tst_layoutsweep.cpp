#include "ShellFixture.h"
#include "TestSupport.h"

#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/List/RowPart.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/Theme.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/Translations.h"
#include "Services/UserProfileView.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/FavView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/PrefView.h"
#include "Views/SearchView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <algorithm>

// Every screen of the real shell on a table of screens, read from what is shown: where each
// control lies in the window, how large it is, whether it meets another, and whether the texts
// of the hospital, the alerts and the pop-ups are shown whole.
namespace {
// A search that finds every shipped hospital, and one that finds none.
const QString foundSearch = QStringLiteral("Hospital");
const QString missedSearch = QStringLiteral("Kidney Care");
// An address the e-mail check refuses with a message long enough to wrap.
const QString refusedEmail = QStringLiteral("joe@example");
constexpr double baseFontDpi = 96.0;

// The font density this run was started with: QT_FONT_DPI scales the whole window, which only
// the environment can set, so each run takes the rows of its own font density.
int fontDpiOfThisRun()
{
    return qRound(baseFontDpi * QGuiApplication::primaryScreen()->devicePixelRatio());
}

QRect inWindow(const QWidget* widget, const QRect& local)
{
    return local.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

QRect inWindow(const QWidget* widget)
{
    return inWindow(widget, widget->rect());
}

// What part of rect (in window coordinates) the widget's ancestors let be seen.
QRect shownPart(const QWidget* widget, QRect rect)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        rect &= w->isWindow() ? w->rect() : inWindow(w);
        if (w->isWindow())
            break;
    }
    return rect;
}

bool isScrollViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// Why rect, a part of widget in window coordinates, cannot be seen whole even by scrolling, or
// an empty text. Inside a scrolling area it must lie within the area's width (nothing scrolls
// sideways) and be no taller than the area; everywhere else within each ancestor.
QString unreachable(const QWidget* widget, QRect rect)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        const QRect box = w->isWindow() ? w->rect() : inWindow(w);
        if (isScrollViewport(w)) {
            if (rect.left() < box.left() || rect.right() > box.right()
                || rect.height() > box.height()) {
                return QStringLiteral("does not fit the scrolling area %1 (%2,%3 %4x%5)")
                    .arg(w->parentWidget()->objectName())
                    .arg(box.x())
                    .arg(box.y())
                    .arg(box.width())
                    .arg(box.height());
            }
            // Where scrolling brings it into view.
            rect.moveTop(std::clamp(rect.top(), box.top(), box.bottom() + 1 - rect.height()));
        } else if (!box.contains(rect)) {
            return QStringLiteral("sticks out of %1 %2 (%3,%4 %5x%6)")
                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height());
        }
        if (w->isWindow())
            break;
    }
    return {};
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Control
{
    QString name;
    const QWidget* widget;
    QRect rect;
};

// The open alert or pop-up over the window: only its controls can be tapped then.
const QWidget* openOverlay(const QWidget* window)
{
    if (const AlertPopup* alert = AlertPopup::openOver(window))
        return alert;
    for (const ModalPanel* panel : window->findChildren<ModalPanel*>()) {
        if (panel->isVisible())
            return panel;
    }
    return nullptr;
}

QList<Control> tapControls(const QWidget* window)
{
    const QWidget* root = openOverlay(window);
    if (!root)
        root = window;
    QList<Control> controls;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString name = w->objectName().isEmpty()
            ? QString::fromLatin1(w->metaObject()->className())
            : w->objectName();
        if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                controls.append({tabs->tabText(i), w, inWindow(w, tabs->tabRect(i))});
        } else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const TapIcon*>(w)
            || qobject_cast<const QLineEdit*>(w)) {
            controls.append({name, w, inWindow(w)});
        }
    }
    return controls;
}

// The letters of a text, without the blanks and line breaks that wrapping moves.
QString letters(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

bool settled(const ViewNavigator* nav)
{
    const QList<QLabel*> shots = nav->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return std::none_of(
        shots.cbegin(), shots.cend(), [](const QLabel* l) { return l->isVisible(); });
}
} // namespace

class TestLayoutSweep : public QObject, public ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        beginCase();
        // No feed: the offers pane shows its empty state, and nothing leaves the machine.
        qunsetenv("VANTEL_FEED_TOKEN");
        setUpShippedDatabase();
    }
    void cleanup()
    {
        endCase();
        Density::setOverride(std::nullopt);
        Theme::apply(*qApp);
        Translations::uninstall();
    }

    void everyScreenFitsTheWindow_data()
    {
        // Sizes in device pixels; a 320-dpi font scales the window by its ratio to 96 dpi.
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("fontDpi");
        QTest::addColumn<QString>("language");
        const auto add = [](const char* name, QSize pixels, double dpi, int fontDpi,
                             const QString& language = Translations::sourceLanguage) {
            if (fontDpi == fontDpiOfThisRun())
                QTest::newRow(name) << pixels << dpi << fontDpi << language;
        };
        add("small phone, 320x568", {320, 568}, 160, 96);
        add("small phone, 320x568 units at 240 dpi", {480, 852}, 240, 96);
        add("small phone, 320x568 units at 480 dpi", {960, 1704}, 480, 96);
        add("phone, 360x640 units at 320 dpi", {720, 1280}, 320, 96);
        add("phone, 480x800", {480, 800}, 160, 96);
        add("tablet held upright, 800x1280", {800, 1280}, 160, 96);
        add("small tablet held sideways, 1024x600", {1024, 600}, 160, 96);
        add("tablet held sideways, 1280x800", {1280, 800}, 160, 96);
        add("320 dpi tablet held upright, 1600x2560", {1600, 2560}, 320, 96);
        add("1280x800 with a 320-dpi font", {1280, 800}, 160, 320);
        // Devanagari and Kannada stand taller than Latin, and their words run longer.
        add("small phone in Hindi, 320x568", {320, 568}, 160, 96, QStringLiteral("hi"));
        add("phone in Hindi, 360x640 units at 320 dpi", {720, 1280}, 320, 96, QStringLiteral("hi"));
        add("small phone in Kannada, 320x568", {320, 568}, 160, 96, QStringLiteral("kn"));
        add("phone in Kannada, 360x640 units at 320 dpi", {720, 1280}, 320, 96,
            QStringLiteral("kn"));
        add("1280x800 in Kannada with a 320-dpi font", {1280, 800}, 160, 320, QStringLiteral("kn"));
    }
    void everyScreenFitsTheWindow()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, dpi);
        QFETCH(int, fontDpi);
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        Density::setOverride(dpi);
        Theme::apply(*qApp);
        const QSize size = pixels / (fontDpi / baseFontDpi);
        startShell({.size = size, .minimumGivesWay = true});
        QCOMPARE(shell->size(), size);
        verifyScreen(QStringLiteral("list"));
        if (QTest::currentTestFailed())
            return;

        const int hospitals = listView()->list->count();
        QVERIFY(hospitals > 0);
        for (int i = 0; i < hospitals && !QTest::currentTestFailed(); ++i)
            verifyDetail(i);
        if (QTest::currentTestFailed())
            return;

        verifySearch();
        if (QTest::currentTestFailed())
            return;

        tapTab(*shell, Vantel::mapTab);
        QTRY_VERIFY(qobject_cast<MapView*>(activeView(Vantel::mapTab)));
        verifyScreen(QStringLiteral("map"));

        tapTab(*shell, Vantel::favouritesTab);
        QTRY_VERIFY(qobject_cast<FavView*>(activeView(Vantel::favouritesTab)));
        QTRY_VERIFY(settled(shell->navigator(Vantel::favouritesTab)));
        verifyScreen(QStringLiteral("favourites"));

        verifySettings();
    }

private:
    View* activeView(int tab) const { return shell->navigator(tab)->activeView(); }

    // Lets the layouts settle before their geometry is read.
    void settle(int tab)
    {
        QTRY_VERIFY(settled(shell->navigator(tab)));
        QCoreApplication::processEvents();
    }

    void verifyScreen(const QString& screen)
    {
        QCoreApplication::processEvents();
        const int target = Density::px(TapIcon::minimumTargetUnits);
        const QList<Control> controls = tapControls(shell.get());
        QVERIFY2(!controls.isEmpty(), qPrintable(screen));
        for (const Control& c : controls) {
            const QString where
                = QStringLiteral("%1: %2 at %3").arg(screen, c.name, describe(c.rect));
            QVERIFY2(c.rect.width() >= target && c.rect.height() >= target,
                qPrintable(where + QStringLiteral(" is smaller than %1 px").arg(target)));
            const QString why = unreachable(c.widget, c.rect);
            QVERIFY2(why.isEmpty(), qPrintable(where + QLatin1Char(' ') + why));
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const Control& a = controls.at(i);
                const Control& b = controls.at(j);
                if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                    continue;
                const QRect common = shownPart(a.widget, a.rect) & shownPart(b.widget, b.rect);
                QVERIFY2(common.isEmpty(),
                    qPrintable(
                        QStringLiteral("%1: %2 at %3 overlaps %4 at %5")
                            .arg(screen, a.name, describe(a.rect), b.name, describe(b.rect))));
            }
        }
        if (const QWidget* overlay = openOverlay(shell.get()))
            verifyTextsWhole(screen, overlay);
    }

    // Every text of an alert or pop-up is shown whole: its lines fit the label, and the label
    // can be seen whole.
    void verifyTextsWhole(const QString& screen, const QWidget* overlay)
    {
        for (const QLabel* label : overlay->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QString where = QStringLiteral("%1: the text \"%2\"").arg(screen, label->text());
            const QRect room = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                qPrintable(where
                    + QStringLiteral(" needs %1 but has %2")
                          .arg(describe(needed), describe(room))));
            const QString why = unreachable(label, inWindow(label));
            QVERIFY2(why.isEmpty(), qPrintable(where + QLatin1Char(' ') + why));
        }
    }

    void verifyDetail(int index)
    {
        ViewNavigator* nav = shell->navigator(Vantel::listTab);
        listView()->list->scrollToIndex(index);
        QTRY_VERIFY(listView()->list->rowWidgetAt(index));
        DetailView* detail = openDetail(*shell, index);
        QVERIFY(detail);
        QTRY_VERIFY(detail->list->rowWidgetAt(0));
        settle(Vantel::listTab);
        auto* row = qobject_cast<ListItem*>(detail->list->rowWidgetAt(0));
        QVERIFY(row && row->storeObj);
        const QString screen = QStringLiteral("detail of %1").arg(row->storeObj->name());
        verifyScreen(screen);
        if (QTest::currentTestFailed())
            return;

        // The name and address are whole wherever three lines of the row's width hold them.
        for (const RowPart* text : {row->storeName, row->storeAddress}) {
            const QFontMetrics metrics(text->font());
            const QStringList lines = text->shownText().split(QLatin1Char('\n'));
            const QString where = QStringLiteral("%1: \"%2\" shown as \"%3\"")
                                      .arg(screen, text->text(), lines.join(QLatin1Char('|')));
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= text->width(), qPrintable(where));
            QVERIFY2(
                metrics.height() + (lines.size() - 1) * metrics.lineSpacing() <= text->height(),
                qPrintable(where));
            const QRect part = inWindow(row, text->geometry());
            QVERIFY2(inWindow(row).contains(part), qPrintable(where));
            const QString why = unreachable(row, part);
            QVERIFY2(why.isEmpty(), qPrintable(where + QLatin1Char(' ') + why));
            const int threeLines = metrics.height() + 2 * metrics.lineSpacing();
            const QRect wrapped = metrics.boundingRect(
                QRect(0, 0, text->width(), 100 * threeLines), Qt::TextWordWrap, text->text());
            if (wrapped.height() <= threeLines)
                QVERIFY2(
                    letters(lines.join(QString())) == letters(text->text()), qPrintable(where));
        }

        // Where the screen holds the row, its actions are in view as it opens.
        const auto* scroll
            = detail->findChild<QAbstractScrollArea*>(QStringLiteral("detailScroll"));
        QVERIFY(scroll);
        if (scroll->viewport()->height() >= row->height()) {
            for (const char* action : {"routeIcon", "calIcon", "favouriteImg"}) {
                const auto* icon = row->findChild<TapIcon*>(QString::fromLatin1(action));
                QVERIFY(icon);
                QVERIFY2(shownPart(icon, inWindow(icon)) == inWindow(icon),
                    qPrintable(QStringLiteral("%1: %2 is not in view").arg(screen, action)));
            }
        }

        // The hospital first, the offers beside it or after it in the same scroll, never
        // taller than the screen, so that their own list can scroll them.
        const QWidget* info = detail->findChild<QWidget*>(QStringLiteral("infoCard"));
        const QWidget* offers = detail->findChild<QWidget*>(QStringLiteral("offersPane"));
        QVERIFY(info && offers);
        QVERIFY(scroll->viewport()->isAncestorOf(info) && scroll->viewport()->isAncestorOf(offers));
        const QRect infoArea = inWindow(info);
        const QRect offersArea = inWindow(offers);
        const bool below = offersArea.top() > infoArea.bottom();
        QVERIFY2(below || offersArea.left() > infoArea.right(),
            qPrintable(QStringLiteral("%1: offers at %2, hospital at %3")
                           .arg(screen, describe(offersArea), describe(infoArea))));
        if (shell->height() > shell->width())
            QVERIFY2(below, qPrintable(screen));
        QVERIFY(infoArea.top() < inWindow(scroll->viewport()).top() + Density::px(48));
        QVERIFY(offersArea.height() <= scroll->viewport()->height());

        // An alert over the screen with a long message.
        if (index == 0) {
            detail->alertView(DetailView::favouriteNotKeptMessage());
            verifyScreen(screen + QStringLiteral(", with an alert"));
            if (QTest::currentTestFailed())
                return;
            AlertPopup::openOver(shell.get())->closeTitleWindow();
            // The first hospital is starred, for the favourites screen.
            QTest::mouseClick(row->favouriteImg, Qt::LeftButton);
        }
        nav->popView(ViewNavigator::Transition::CrossFadeNone);
        QTRY_VERIFY(listView());
    }

    void verifySearch()
    {
        ViewNavigator* nav = shell->navigator(Vantel::listTab);
        auto* button = listView()->findChild<QAbstractButton*>(QStringLiteral("searchButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<SearchView*>(nav->activeView()));
        auto* search = qobject_cast<SearchView*>(nav->activeView());
        settle(Vantel::listTab);
        verifyScreen(QStringLiteral("search"));

        search->ac1->setText(foundSearch);
        search->searchKey();
        QTRY_VERIFY(search->list->count() > 0);
        verifyScreen(QStringLiteral("search results"));

        search->ac1->setText(missedSearch);
        search->searchKey();
        QTRY_VERIFY(AlertPopup::openOver(shell.get()));
        verifyScreen(QStringLiteral("search alert"));
        AlertPopup::openOver(shell.get())->closeTitleWindow();
        nav->popView(ViewNavigator::Transition::CrossFadeNone);
        QTRY_VERIFY(listView());
    }

    void verifySettings()
    {
        tapTab(*shell, Vantel::settingsTab);
        QTRY_VERIFY(qobject_cast<PrefView*>(activeView(Vantel::settingsTab)));
        settle(Vantel::settingsTab);
        verifyScreen(QStringLiteral("settings"));
        UserProfileView* form
            = qobject_cast<PrefView*>(activeView(Vantel::settingsTab))->userProfile;

        form->MORE_clickHandler();
        QVERIFY(form->morePopup->isVisible());
        verifyScreen(QStringLiteral("the More pop-up"));
        form->closeMorePopup();

        form->textInputs.at(2)->setText(refusedEmail);
        form->SAVE_clickHandler();
        QVERIFY(form->alertWindow->isVisible());
        verifyScreen(QStringLiteral("the form's alert"));
        form->closeAlertWindow();

        form->textInputs.at(2)->setText(QStringLiteral("joe.smith@example.com"));
        form->SAVE_clickHandler();
        QCOMPARE(form->alertlabel->text(), UserProfileView::savedMessage());
        verifyScreen(QStringLiteral("the form's saved alert"));
        form->closeAlertWindow();
    }
};

QTEST_MAIN(TestLayoutSweep)
#include "tst_layoutsweep.moc"
