#include "Tour.h"

#include "Platform/Controls/NameBox.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Map/TileMap.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LocalHttpServer.h"
#include "Services/UserProfileView.h"
#include "Vantel.h"
#include "Views/DetailView.h"
#include "Views/FavView.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/MapView.h"
#include "Views/OffersPane.h"
#include "Views/PrefView.h"
#include "Views/SearchView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int pollMs = 50;
constexpr int maxPolls = 400;
// A few seconds at most for the map's tiles.
constexpr int tileWaitPolls = 100;
const QString searchExample = QStringLiteral("Hospital");
// A name the shipped directory does not hold, so that the search alerts.
const QString missedSearch = QStringLiteral("Kidney Care");
constexpr int tourTokenLength = 43;
// What the tour's own feed answers: offers and a post that is no offer.
const QByteArray cannedOffers = R"({"data":[
{"id":"1","message":"hospital Free health check-up for everyone over 60, every Saturday this month."},
{"id":"2","message":"Our car park is being resurfaced on Monday."},
{"id":"3","message":"hospital Flu vaccination drive: walk in between 9 am and 1 pm, no appointment needed."},
{"id":"4","message":"hospital 20% off dental cleaning until the end of the month. Show this post at the front desk."},
{"id":"5","message":"hospital New paediatric wing open from 8 am to 8 pm, seven days a week."}
]})";

// No slide between two screens is under way: its pictures lie over the navigator.
bool settled(const ViewNavigator* nav)
{
    const QList<QLabel*> shots = nav->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return std::none_of(
        shots.cbegin(), shots.cend(), [](const QLabel* l) { return l->isVisible(); });
}
} // namespace

Tour::Tour(Vantel& shell, QString directory, QObject* parent)
    : QObject(parent)
    , shell(shell)
    , directory(std::move(directory))
{
    // The screens in the order a newcomer meets them; each step leaves the shell ready for the
    // next one.
    steps = {
        {QStringLiteral("list"), [this](Done done) { showList(std::move(done)); }},
        {QStringLiteral("search"), [this](Done done) { showSearch(std::move(done)); }},
        {QStringLiteral("detail"), [this](Done done) { showDetail(std::move(done)); }},
        {QStringLiteral("favourites-empty"),
            [this](Done done) { showFavouritesEmpty(std::move(done)); }},
        {QStringLiteral("favourites"), [this](Done done) { showFavourites(std::move(done)); }},
        {QStringLiteral("map"), [this](Done done) { showMap(std::move(done)); }},
        {QStringLiteral("settings"), [this](Done done) { showSettings(std::move(done)); }},
        {QStringLiteral("settings-more"), [this](Done done) { showSettingsMore(std::move(done)); }},
        {QStringLiteral("alert"), [this](Done done) { showAlert(std::move(done)); }},
    };
}

void Tour::start()
{
    if (!QDir().mkpath(directory)) {
        finish(false, QStringLiteral("cannot create %1").arg(directory));
        return;
    }
    shell.show();
    runStep(0);
}

void Tour::runStep(int index)
{
    if (index >= steps.size()) {
        finish(true);
        return;
    }
    const Step& step = steps.at(index);
    const QString screen = step.screen;
    step.run([this, index, screen](bool ok, const QString& problem) {
        if (!ok) {
            finish(false, problem);
            return;
        }
        shoot(screen);
        // Let queued work of the step settle before the next one starts.
        QTimer::singleShot(0, this, [this, index] { runStep(index + 1); });
    });
}

void Tour::waitFor(
    std::function<bool()> condition, Done done, const QString& problem, int attemptsLeft)
{
    if (attemptsLeft < 0)
        attemptsLeft = maxPolls;
    if (condition()) {
        done(true, {});
        return;
    }
    if (attemptsLeft == 0) {
        done(false, problem);
        return;
    }
    QTimer::singleShot(pollMs, this,
        [this, condition = std::move(condition), done = std::move(done), problem, attemptsLeft] {
            waitFor(condition, done, problem, attemptsLeft - 1);
        });
}

void Tour::showList(Done done)
{
    waitFor([this] { return Vantel::sts || AlertPopup::openOver(shell.window()); }, std::move(done),
        QStringLiteral("the hospital list was not built in time"));
}

bool Tour::serveFeed()
{
    if (feed)
        return true;
    feed = new LocalHttpServer(this);
    if (!feed->listen())
        return false;
    feed->setAnswer({200, cannedOffers, "application/json"});
    qputenv("VANTEL_FEED_URL", feed->baseUrl().toUtf8());
    // A throwaway token: the canned feed needs one to be asked at all, and a real one must
    // never leave for a server of ours.
    QByteArray token;
    for (int i = 0; i < tourTokenLength; ++i)
        token.append(char('a' + QRandomGenerator::global()->bounded(26)));
    qputenv("VANTEL_FEED_TOKEN", token);
    return true;
}

void Tour::showDetail(Done done)
{
    if (!serveFeed()) {
        done(false, QStringLiteral("the canned offers feed could not listen on 127.0.0.1"));
        return;
    }
    if (ListView::listArray.isEmpty()) {
        done(false, QStringLiteral("no hospital to open"));
        return;
    }
    shell.setSelectedIndex(Vantel::listTab);
    ViewNavigator* nav = shell.navigator(Vantel::listTab);
    nav->pushView(DetailView::factory(), QVariant::fromValue(ListView::listArray.first()));
    waitFor(
        [nav] {
            auto* detail = qobject_cast<DetailView*>(nav->activeView());
            return detail && !detail->offersList->shownTexts().isEmpty() && settled(nav);
        },
        std::move(done), QStringLiteral("the detail screen showed no offers"));
}

void Tour::showFavouritesEmpty(Done done)
{
    shell.navigator(Vantel::listTab)->popView(ViewNavigator::Transition::CrossFadeNone);
    shell.setSelectedIndex(Vantel::favouritesTab);
    ViewNavigator* nav = shell.navigator(Vantel::favouritesTab);
    waitFor([nav] { return qobject_cast<FavView*>(nav->activeView()) && settled(nav); },
        std::move(done), QStringLiteral("the favourites screen did not come up"));
}

void Tour::showFavourites(Done done)
{
    // Star the first hospital on its detail screen, as a user would, then come back.
    shell.setSelectedIndex(Vantel::listTab);
    ViewNavigator* list = shell.navigator(Vantel::listTab);
    list->pushView(DetailView::factory(), QVariant::fromValue(ListView::listArray.first()));
    const auto starOf = [list]() -> ListItem* {
        View* detail = list->activeView();
        auto* row = detail ? detail->findChild<ListItem*>() : nullptr;
        return row && row->favouriteImg ? row : nullptr;
    };
    waitFor([starOf] { return starOf() != nullptr; },
        [this, list, starOf, done = std::move(done)](bool ok, const QString& problem) {
            if (!ok) {
                done(false, problem);
                return;
            }
            ListItem* row = starOf();
            if (row->favouriteImg->image() == ListItem::favOffImage)
                row->favClickHandler();
            list->popView(ViewNavigator::Transition::CrossFadeNone);
            shell.setSelectedIndex(Vantel::favouritesTab);
            ViewNavigator* favourites = shell.navigator(Vantel::favouritesTab);
            // A turn of the event loop first, so that the new list is laid out when it is shot.
            QTimer::singleShot(0, this, [this, favourites, done] {
                waitFor(
                    [favourites] {
                        auto* view = qobject_cast<FavView*>(favourites->activeView());
                        return view && view->list->count() > 0 && settled(favourites);
                    },
                    done, QStringLiteral("the starred hospital was not listed"));
            });
        },
        QStringLiteral("the detail screen's star did not come up"));
}

void Tour::showSettings(Done done)
{
    shell.setSelectedIndex(Vantel::settingsTab);
    ViewNavigator* nav = shell.navigator(Vantel::settingsTab);
    // A turn of the event loop first, so that the new form is laid out when it is shot.
    QTimer::singleShot(0, this, [this, nav, done = std::move(done)] {
        waitFor([nav] { return qobject_cast<PrefView*>(nav->activeView()) != nullptr; }, done,
            QStringLiteral("the settings screen did not come up"));
    });
}

void Tour::showSettingsMore(Done done)
{
    auto* settings = qobject_cast<PrefView*>(shell.navigator(Vantel::settingsTab)->activeView());
    if (!settings) {
        done(false, QStringLiteral("the settings screen is gone"));
        return;
    }
    UserProfileView* form = settings->userProfile;
    form->MORE_clickHandler();
    form->MORE_textinput1->setText(QStringLiteral("Blood group"));
    form->MORE_textinput2->setText(QStringLiteral("O+"));
    // done takes the shot at once; the pop-up then closes unconfirmed, storing nothing.
    done(true, {});
    form->closeMorePopup();
}

SearchView* Tour::searchFor(const QString& text, const Done& done)
{
    shell.setSelectedIndex(Vantel::listTab);
    ViewNavigator* nav = shell.navigator(Vantel::listTab);
    auto* list = qobject_cast<ListView*>(nav->activeView());
    if (!list) {
        done(false, QStringLiteral("the list screen is not shown"));
        return nullptr;
    }
    list->searchPushView();
    auto* search = qobject_cast<SearchView*>(nav->activeView());
    if (!search) {
        done(false, QStringLiteral("the search screen did not open"));
        return nullptr;
    }
    search->ac1->setText(text);
    search->searchKey();
    return search;
}

void Tour::showSearch(Done done)
{
    SearchView* search = searchFor(searchExample, done);
    if (!search)
        return;
    ViewNavigator* nav = shell.navigator(Vantel::listTab);
    // The screens after this one start from the list again.
    auto backToList = [nav, done = std::move(done)](bool ok, const QString& problem) {
        done(ok, problem);
        nav->popView(ViewNavigator::Transition::CrossFadeNone);
    };
    waitFor([nav, search] { return settled(nav) && search->list->count() > 0; },
        std::move(backToList), QStringLiteral("the search found nothing"));
}

void Tour::showAlert(Done done)
{
    if (!searchFor(missedSearch, done))
        return;
    ViewNavigator* nav = shell.navigator(Vantel::listTab);
    QWidget* window = shell.window();
    // Shot with the alert up, which then closes, leaving the list as it was.
    auto closeAndBack = [nav, window, done = std::move(done)](bool ok, const QString& problem) {
        done(ok, problem);
        if (AlertPopup* alert = AlertPopup::openOver(window))
            alert->closeTitleWindow();
        nav->popView(ViewNavigator::Transition::CrossFadeNone);
    };
    // A turn of the event loop first, so that the alert is laid out when it is shot.
    QTimer::singleShot(0, this, [this, nav, window, closeAndBack = std::move(closeAndBack)] {
        waitFor([nav, window] { return settled(nav) && AlertPopup::openOver(window); },
            closeAndBack, QStringLiteral("the missed search showed no alert"));
    });
}

void Tour::showMap(Done done)
{
    shell.setSelectedIndex(Vantel::mapTab);
    auto* map = qobject_cast<MapView*>(shell.navigator(Vantel::mapTab)->activeView());
    if (!map) {
        done(false, QStringLiteral("the map screen is not shown"));
        return;
    }
    // Without a tile server the map keeps its offline look; that is shot after the wait too, as
    // is a large directory's map once its markers are grouped.
    const QPointer<TileMap> tiles = map->mymap;
    waitFor([tiles] { return !tiles || (!tiles->tilesPending() && !tiles->groupingMarkers()); },
        [done = std::move(done)](bool, const QString&) { done(true, {}); }, {}, tileWaitPolls);
}

void Tour::shoot(const QString& screen)
{
    const QString path = QDir(directory).absoluteFilePath(screen + QStringLiteral(".png"));
    if (shell.window()->grab().save(path)) {
        shots.append(path);
        std::printf("%s\n", qPrintable(path));
    }
}

void Tour::finish(bool ok, const QString& problem)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "tour: %s\n", qPrintable(problem));
    Q_EMIT finished(ok);
    QCoreApplication::exit(ok ? 0 : 1);
}
