/*
 * Builds the app's window as a stack of four navigators above a tab bar, where one index picks the
 * tab, its page and its navigator. A tab change arrives from the bar in tabChanged, which retires
 * the navigator being left before it shows and activates the next. A single Back button is shared
 * by the screens and handed to the one on top when its navigator is more than one screen deep.
 * Until sts is true, an event filter keeps input from reaching the tabs. Back keys close an open
 * pop-up first and then pop a screen.
 */
#include "Vantel.h"

#include "Platform/List/RowList.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/BackKeys.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ModalPanel.h"
#include "Platform/Shell/NavigationBar.h"
#include "Platform/Shell/Stacking.h"
#include "Platform/Shell/View.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/NetworkAccess.h"
#include "Platform/System/PlatformId.h"
#include "Services/AppIdentity.h"
#include "Views/FavView.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/PrefView.h"
#include "Views/SharedModels.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
struct TabLook
{
    // Held untranslated, since the table is constexpr; the constructor passes it through tr().
    const char* label;
    const char* icon;
};
// Index 0 and 2 are fixed: other screens select them by index.
constexpr std::array<TabLook, 4> tabLooks {{
    {QT_TRANSLATE_NOOP("Vantel", "Hospitals"), ":/Assets/listfinal.png"},
    {QT_TRANSLATE_NOOP("Vantel", "Map"), ":/Assets/mapsnew.png"},
    {QT_TRANSLATE_NOOP("Vantel", "Favourites"), ":/Assets/favfinal.png"},
    {QT_TRANSLATE_NOOP("Vantel", "Settings"), ":/Assets/Settingfinal.png"},
}};

// Climbs from the control's parent to the nearest View. Null when there is none, as for the Back
// button while it is still a direct child of the shell.
View* viewHolding(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<View*>(w))
            return view;
    }
    return nullptr;
}
} // namespace

Vantel::Vantel(LocationSensor* sensor, QString directoryFile, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vantel"));
    setWindowTitle(tr("Vantel"));
    // Every server the app asks, the feed's and the tiles', learns who asks.
    NetworkAccess::setUserAgent(AppIdentity::userAgent());
    // The lists the screens share, made before any screen binds to them.
    new SharedModels(this);

    // Down to a small phone.
    setMinimumSize(Density::px(minimumWidthUnits), Density::px(minimumHeightUnits));

    pages = new QStackedWidget(this);
    tabs = new NavigationBar(this);
    tabs->setObjectName(QStringLiteral("tabBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages, 1);
    layout->addWidget(tabs);

    // The map's factory reads tileUrl when it runs, so setTileUrl has no effect on a MapView
    // already built.
    const std::array<ViewFactory, 4> firstScreens {
        [this, sensor, directoryFile] {
            auto* list = new ListView(sensor, directoryFile);
            connect(list, &ListView::tabsUnlocked, tabs, [this] { tabs->setLocked(false); });
            return list;
        },
        [this] { return new MapView(tileUrl); },
        FavView::factory(),
        [] { return new PrefView; },
    };
    // Navigator, page and tab are added in the same pass so that their indexes agree; tabChanged
    // relies on that.
    for (int i = 0; i < int(navigators.size()); ++i) {
        navigators[i] = new ViewNavigator(pages);
        navigators[i]->setObjectName(QStringLiteral("navigator%1").arg(i));
        pages->addWidget(navigators[i]);
        tabs->addTab(QIcon(QString::fromLatin1(tabLooks[i].icon)), tr(tabLooks[i].label));
        navigators[i]->setFirstView(firstScreens[i]);
    }
    // QTabBar selected its first tab while tabs were being added, before currentChanged was
    // connected, so the starting state is set by hand.
    current = listTab;
    navigators[listTab]->setActive(true);
    connect(tabs, &QTabBar::currentChanged, this, &Vantel::tabChanged);
    // Locked taps never get here. A tap on the tab on show takes it back to its first screen.
    connect(tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // The index is -1 for a press beside the tabs. QTabBar sends this signal before it
        // switches, so a tap on another tab still finds the old current here and pops nothing.
        if (index >= 0 && index == current)
            navigators[index]->popToFirstView();
    });
    tabs->setLocked(!sts);

    backButton = new QPushButton(tr("Back"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->hide();
    connect(backButton, &QPushButton::clicked, this, &Vantel::backButton_clickHandler);
    new BackKeys(this, [this] { return goBack(); });

    // Comes last because it uses the tabs, the navigators and the Back button.
    creationCompleteHandler();
}

Vantel::~Vantel() = default;

int Vantel::selectedIndex() const
{
    return tabs->currentIndex();
}

// Ends in tabChanged through the bar's signal. Selecting the tab already on show emits nothing,
// and onTabClick does not see this call because it filters input events.
void Vantel::setSelectedIndex(int index)
{
    tabs->setCurrentIndex(index);
}

QTabBar* Vantel::tabBar() const
{
    return tabs;
}

void Vantel::setTileUrl(const QString& urlTemplate)
{
    tileUrl = urlTemplate;
}

ViewNavigator* Vantel::navigator(int index) const
{
    return navigators.at(index);
}

void Vantel::creationCompleteHandler()
{
    tabs->installEventFilter(this);
    if (PlatformId::code().startsWith(QStringLiteral("AND")))
        return;
    // Stays unset on platforms whose code starts with AND: no Back button is put on screens there,
    // while goBack still serves the keys.
    backButtonHandling = true;
    indexChangeHandler();
}

void Vantel::tabChanged(int index)
{
    // The bar already reports the new index by now, so the tab being left is known only from
    // current.
    const int leaving = current;
    if (backButtonHandling && leaving >= 0)
        indexChangingHandler(leaving);
    if (leaving >= 0)
        navigators[leaving]->setActive(false);
    current = index;
    if (index < 0)
        return;
    pages->setCurrentIndex(index);
    navigators[index]->setActive(true);
    if (backButtonHandling)
        indexChangeHandler();
}

// Takes the button off the tab being left. The screen that holds it keeps its other controls: a
// content of button and search field becomes the search field alone.
void Vantel::indexChangingHandler(int leaving)
{
    ViewNavigator* nav = navigators[leaving];
    if (nav->length() <= 1)
        return;
    if (View* holder = viewHolding(backButton)) {
        QList<QWidget*> controls = holder->navigationContent();
        controls.removeAll(backButton);
        holder->setNavigationContent(controls);
    }
    if (View* top = nav->activeView())
        removeBackButton(top);
}

void Vantel::indexChangeHandler()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    ViewNavigator* nav = navigators[index];
    // Each navigator is connected once, on the first visit to its tab; connecting again on later
    // visits would run the slots several times per screen.
    if (!watched.contains(nav)) {
        watched.append(nav);
        connect(nav, &ViewNavigator::elementAdded, this, &Vantel::elementAdded);
        connect(nav, &ViewNavigator::elementRemoved, this, &Vantel::elementRemoved);
    }
    // Coming back to a tab left two screens deep puts the button on its top screen again, since
    // leaving took it away.
    if (nav->length() > 1) {
        if (View* top = nav->activeView())
            addBackButton(top);
    }
}

void Vantel::elementAdded(View* view)
{
    const int index = selectedIndex();
    if (index >= 0 && navigators[index]->length() > 1)
        addBackButton(view);
}

void Vantel::elementRemoved(View* view)
{
    removeBackButton(view);
}

void Vantel::addBackButton(View* view)
{
    const QList<QWidget*> controls = view->navigationContent();
    // A screen with controls of its own keeps them and gets no button.
    if (controls.isEmpty() || (controls.size() == 1 && controls.first() == backButton))
        view->setNavigationContent({backButton});
}

// Clears the content only when the button is all there is, so it does nothing to a screen that
// never got it.
void Vantel::removeBackButton(View* view)
{
    const QList<QWidget*> controls = view->navigationContent();
    if (controls.size() == 1 && controls.first() == backButton)
        view->setNavigationContent({});
}

void Vantel::backButton_clickHandler()
{
    const int index = selectedIndex();
    if (index >= 0)
        navigators[index]->popView(ViewNavigator::Transition::Slide);
}

// Returns true when something was closed or popped, and false on a tab's first screen with nothing
// open. One call undoes one thing.
bool Vantel::goBack()
{
    // Alerts and panels go into one list because either kind may lie over the other; hidden ones
    // are still children and must be skipped.
    QList<QWidget*> open;
    for (AlertPopup* alert : findChildren<AlertPopup*>()) {
        if (alert->isVisible())
            open.append(alert);
    }
    for (ModalPanel* panel : findChildren<ModalPanel*>()) {
        if (panel->isVisible())
            open.append(panel);
    }
    if (QWidget* top = topmostOf(open)) {
        if (auto* alert = qobject_cast<AlertPopup*>(top))
            alert->closeTitleWindow();
        else
            static_cast<ModalPanel*>(top)->reject();
        return true;
    }
    const int index = selectedIndex();
    if (index < 0 || navigators[index]->length() <= 1)
        return false;
    backButton_clickHandler();
    return true;
}

void Vantel::keyPressEvent(QKeyEvent* event)
{
    // The keys that move a list reach the screen's list from wherever the focus is, when the
    // focused control had no use for them.
    View* view = current >= 0 ? navigators[current]->activeView() : nullptr;
    RowList* list = view ? view->findChild<RowList*>() : nullptr;
    // A key the list does not take goes on to the default handling.
    if (list && list->isVisible() && list->scrollByKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

bool Vantel::eventFilter(QObject* watchedObject, QEvent* event)
{
    if (watchedObject == tabs && onTabClick(event))
        return true;
    return QWidget::eventFilter(watchedObject, event);
}

// True swallows the event. sts is read on each event, so the refusal ends as soon as it turns
// true, with the filter still installed.
bool Vantel::onTabClick(QEvent* event)
{
    if (sts)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Only taps on a tab are refused; the bar's empty space passes.
        return tabs->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0;
    // Refused wherever they land on the bar: QTabBar can also change tabs by wheel or arrow key,
    // without a click.
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}
