#include "Views/DetailView.h"

#include "Platform/Controls/BusyIndicator.h"
#include "Platform/Controls/LinkLabel.h"
#include "Platform/Controls/PictureCache.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowList.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/Density.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/LinkOpener.h"
#include "Services/FeedSettings.h"
#include "Services/Links.h"
#include "Services/httpService.h"
#include "Vantel.h"
#include "Views/ListItem.h"
#include "Views/ListView.h"
#include "Views/OffersPane.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

namespace {
// The large picture's side: a share of the card between these bounds, in layout units.
constexpr int pictureUnits = 224;
constexpr int smallestPictureUnits = 128;
// The row and the website need this width beside the picture, or the picture goes below them.
constexpr int factsUnits = 256;
constexpr int contactUnits = 56;
constexpr int facilityUnits = 40;
constexpr int badgeUnits = 40;
constexpr int gapUnits = 16;
// Below this width the margins shrink to leave the texts their room.
constexpr int narrowUnits = 480;
constexpr int narrowGapUnits = 8;
// The offers share the screen below the hospital when they keep this much of it, in layout
// units and as a part of the height; else they take a screen of their own below it.
constexpr int sharedOffersUnits = 200;
constexpr int sharedOffersPercent = 40;
// Below this width the hospital's row would be squeezed beside the offers; they stack instead.
constexpr int sideBySideUnits = 960;
constexpr int infoStretch = 3;
constexpr int offersStretch = 2;
const char* const offersHeading = QT_TRANSLATE_NOOP("DetailView", "Offers");
const char* const contactHeading = QT_TRANSLATE_NOOP("DetailView", "Contact");
const char* const facilitiesHeading = QT_TRANSLATE_NOOP("DetailView", "Facilities");
const char* const websiteCaption = QT_TRANSLATE_NOOP("DetailView", "Website");

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("sectionTitle"));
    return label;
}

// A picture over its caption, as the contact and facility rows show them.
QWidget* captioned(QWidget* picture, const QString& caption, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Density::px(4));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption, box);
    label->setProperty("role", QStringLiteral("caption"));
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    return box;
}

Vantel* shellOf(const QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<Vantel*>(w))
            return shell;
    }
    return nullptr;
}
} // namespace

void DetailView::resetForTests()
{
    if (temp)
        temp->resetForTests();
}

ViewFactory DetailView::factory()
{
    return [] { return new DetailView; };
}

DetailView::DetailView(QWidget* parent)
    : View(parent)
{
    setTitle(titleText());

    body = new QScrollArea(this);
    body->setObjectName(QStringLiteral("detailScroll"));
    body->setWidgetResizable(true);
    body->setFrameShape(QFrame::NoFrame);
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollFeel::apply(body);
    auto* sheet = new QWidget(body);
    sheet->setObjectName(QStringLiteral("detailSheet"));
    panes = new QBoxLayout(QBoxLayout::LeftToRight, sheet);
    const int gap = Density::px(gapUnits);
    panes->setContentsMargins(gap, gap, gap, gap);
    panes->setSpacing(gap);
    infoCard = buildInfoPane();
    panes->addWidget(infoCard, 0, Qt::AlignTop);
    offersPane = buildOffersPane();
    panes->addWidget(offersPane, 1, Qt::AlignTop);
    body->setWidget(sheet);
    contentLayout()->addWidget(body, 1);
    // The panes are arranged for the room between the bars, which only the scroll knows.
    body->viewport()->installEventFilter(this);
    alert = new AlertPopup(this);
    alert->reportUnopenedLinks();

    timer.setInterval(busyMs);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &DetailView::timer_timer);
    offtimer.setInterval(blinkMs);
    offtimer.setTimerType(Qt::PreciseTimer);
    connect(&offtimer, &QTimer::timeout, this, &DetailView::offerTimer);

    // The hospital is known only once the navigator has handed over the data.
    connect(this, &View::viewActivated, this, &DetailView::init, Qt::SingleShotConnection);
    connect(this, &View::viewDeactivated, this, &DetailView::view1_viewDeactivateHandler);
}

DetailView::~DetailView() = default;

QWidget* DetailView::buildInfoPane()
{
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("infoCard"));
    pane->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(pane);
    infoColumn = column;
    const int gap = Density::px(gapUnits);
    column->setContentsMargins(gap, gap, gap, gap);
    column->setSpacing(gap);

    auto* top = new QBoxLayout(QBoxLayout::LeftToRight);
    pictureAndFacts = top;
    top->setSpacing(gap);
    picture = new QLabel(pane);
    picture->setObjectName(QStringLiteral("hospitalPicture"));
    picture->setFixedSize(Density::px(pictureUnits), Density::px(pictureUnits));
    picture->setScaledContents(true);
    top->addWidget(picture, 0, Qt::AlignTop);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(Density::px(8));
    list = new RowList(pane);
    list->setObjectName(QStringLiteral("hospitalRow"));
    list->setRowHeight(Density::px(ListItem::rowHeightUnits));
    list->setFixedHeight(Density::px(ListItem::rowHeightUnits));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    connect(list, &RowList::rowTapped, this, &DetailView::list_clickHandler);
    list->installEventFilter(this);
    facts->addWidget(list);
    websiteTitle = new QLabel(tr(websiteCaption), pane);
    websiteTitle->setProperty("role", QStringLiteral("caption"));
    facts->addWidget(websiteTitle);
    // It looks like a link, so it opens the site as the other web links do.
    website = new LinkLabel(pane);
    website->setObjectName(QStringLiteral("website"));
    website->setWordWrap(true);
    website->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(website, &LinkLabel::tapped, this, &DetailView::website_click);
    facts->addWidget(website);
    facts->addStretch();
    top->addLayout(facts, 1);
    column->addLayout(top);

    column->addWidget(heading(tr(contactHeading), pane));
    auto* contacts = new QHBoxLayout;
    contacts->setSpacing(Density::px(24));
    contacts->addWidget(contactPicture(
        QStringLiteral(":/Assets/sms.png"), tr("SMS"), "smsPicture", &DetailView::sms_click));
    contacts->addWidget(contactPicture(
        QStringLiteral(":/Assets/mail.png"), tr("Mail"), "mailPicture", &DetailView::mail_click));
    contacts->addWidget(contactPicture(QStringLiteral(":/Assets/phone1.png"), tr("Call"),
        "phonePicture", &DetailView::phone_click));
    contacts->addStretch();
    column->addLayout(contacts);

    column->addWidget(heading(tr(facilitiesHeading), pane));
    auto* facilities = new QHBoxLayout;
    facilities->setSpacing(gap);
    facilities->addWidget(facilityPicture(QStringLiteral(":/Assets/parking.png"), tr("Parking")));
    facilities->addWidget(facilityPicture(QStringLiteral(":/Assets/amb.png"), tr("Ambulance")));
    facilities->addWidget(facilityPicture(QStringLiteral(":/Assets/opd.png"), tr("Outpatients")));
    facilities->addStretch();
    column->addLayout(facilities);
    column->addStretch();
    return pane;
}

QWidget* DetailView::buildOffersPane()
{
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("offersPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Density::px(12));

    auto* header = new QHBoxLayout;
    header->setSpacing(Density::px(8));
    offers = new QLabel(pane);
    offers->setObjectName(QStringLiteral("offersBadge"));
    offers->setFixedSize(Density::px(badgeUnits), Density::px(badgeUnits));
    offers->setScaledContents(true);
    offers->setPixmap(PictureCache::picture(QStringLiteral(":/Assets/offers.png")));
    // Blinking must not shift the heading beside it.
    QSizePolicy keepRoom = offers->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    offers->setSizePolicy(keepRoom);
    header->addWidget(offers);
    header->addWidget(heading(tr(offersHeading), pane));
    header->addStretch();
    throbber = new BusyIndicator(pane);
    throbber->setObjectName(QStringLiteral("throbber"));
    // Nor must the heading move when the indicator goes.
    QSizePolicy keepPlace = throbber->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    throbber->setSizePolicy(keepPlace);
    throbber->hide();
    header->addWidget(throbber);
    column->addLayout(header);

    offersList = new OffersPane(*temp, pane);
    column->addWidget(offersList, 1);
    return pane;
}

QWidget* DetailView::contactPicture(
    const QString& image, const QString& caption, const char* name, void (DetailView::*handler)())
{
    auto* icon = new TapIcon(image, QSize(contactUnits, contactUnits));
    icon->setObjectName(QString::fromLatin1(name));
    connect(icon, &TapIcon::tapped, this, handler);
    return captioned(icon, caption, this);
}

QWidget* DetailView::facilityPicture(const QString& image, const QString& caption)
{
    auto* icon = new QLabel;
    icon->setFixedSize(Density::px(facilityUnits), Density::px(facilityUnits));
    icon->setScaledContents(true);
    icon->setPixmap(PictureCache::picture(image));
    return captioned(icon, caption, this);
}

void DetailView::init()
{
    const QVariant given = data();
    if (given.canConvert<HospitalEntry>())
        array = {given.value<HospitalEntry>()};

    if (!array.isEmpty() && shownInFavouritesTab() && !stillFavourite(array.first().id)) {
        if (ViewNavigator* nav = navigator())
            nav->popView(ViewNavigator::Transition::CrossFadeNone);
        return;
    }

    ListItem::detailScrnSts = 2;
    list->setRowFactory([this]() -> RowWidget* {
        auto* row = new ListItem;
        connect(row, &ListItem::favouriteRefused, this,
            [this] { alertView(favouriteNotKeptMessage()); });
        return row;
    });
    list->setRows(
        int(array.size()), [this](int index) { return QVariant::fromValue(array.at(index)); });
    if (!array.isEmpty())
        showHospital(array.first());
    fitRow(list->viewport()->width());

    throbber->show();
    (new httpService(*temp, QCoreApplication::instance()))->httpReq(FeedSettings::feedAddress());
    offtimer.start();
    timer.start();
}

bool DetailView::shownInFavouritesTab() const
{
    const Vantel* shell = shellOf(this);
    return shell && shell->selectedIndex() == Vantel::favouritesTab;
}

bool DetailView::stillFavourite(qint64 id)
{
    try {
        return dbObj.favStatus(id);
    } catch (const DataBaseError&) {
        // Unknown is not gone: the screen stays.
        return true;
    }
}

void DetailView::showHospital(const HospitalEntry& hospital)
{
    const QPixmap pixmap = PictureCache::picture(QStringLiteral(":/") + hospital.imgUrl());
    // A missing picture shows a neutral hospital, not a blank square.
    picture->setPixmap(
        pixmap.isNull() ? PictureCache::picture(QStringLiteral(":/Assets/hosp_none.png")) : pixmap);
    // A text that is no host name could open nothing: it is not offered at all.
    websiteLink = Links::website(hospital.website());
    website->setText(hospital.website());
    website->setVisible(!websiteLink.isEmpty());
    websiteTitle->setVisible(!websiteLink.isEmpty());
}

void DetailView::view1_viewDeactivateHandler()
{
    ListItem::detailScrnSts = 1;
}

void DetailView::list_clickHandler(int)
{
    // The one row is the screen's subject, not a choice among rows: it shows no selection.
    list->setSelectedIndex(-1);
    // A booking tap without a name says why nothing opened.
    if (ListItem::takeUnnamedBooking())
        alertView(ListView::noProfileMessage());
}

void DetailView::alertView(const QString& message)
{
    alert->showMessage(message);
}

void DetailView::sms_click()
{
    LinkOpener::open(Links::sms());
}

void DetailView::mail_click()
{
    LinkOpener::open(Links::mail());
}

void DetailView::website_click()
{
    LinkOpener::open(websiteLink);
}

void DetailView::phone_click()
{
    LinkOpener::open(Links::telephone());
}

void DetailView::offerTimer()
{
    offers->setVisible(offers->isHidden());
}

void DetailView::timer_timer()
{
    timer.stop();
    throbber->hide();
}

bool DetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == body->viewport())
            arrangePanes(static_cast<QResizeEvent*>(event)->size());
        else if (watched == list && fitRow(list->viewport()->width()))
            arrangePanes(body->viewport()->size());
    }
    return View::eventFilter(watched, event);
}

bool DetailView::fitRow(int width)
{
    RowWidget* row = list->rowWidgetAt(0);
    const int height = row && row->hasHeightForWidth() ? row->heightForWidth(width)
                                                       : Density::px(ListItem::rowHeightUnits);
    if (height == list->rowHeight() && height == list->maximumHeight())
        return false;
    list->setRowHeight(height);
    list->setFixedHeight(height);
    return true;
}

void DetailView::arrangePanes(QSize room)
{
    const int gap
        = Density::px(room.width() < Density::px(narrowUnits) ? narrowGapUnits : gapUnits);
    panes->setContentsMargins(gap, gap, gap, gap);
    panes->setSpacing(gap);
    infoColumn->setContentsMargins(gap, gap, gap, gap);
    pictureAndFacts->setSpacing(gap);

    // Side by side on a wide landscape screen; otherwise the hospital comes first and the
    // offers below it.
    const bool sideBySide
        = room.width() >= room.height() && room.width() >= Density::px(sideBySideUnits);
    panes->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int inner = room.width() - 2 * gap;
    const int offersWidth
        = sideBySide ? (inner - gap) * offersStretch / (infoStretch + offersStretch) : inner;
    const int infoWidth = sideBySide ? inner - gap - offersWidth : inner;
    infoCard->setFixedWidth(infoWidth);
    offersPane->setFixedWidth(offersWidth);

    // The picture takes a share of the card; where that leaves the facts too little room it
    // goes below them, as large as the card allows.
    const int card = infoWidth - 2 * gap;
    const int beside
        = std::clamp(card * 2 / 5, Density::px(smallestPictureUnits), Density::px(pictureUnits));
    const bool pictureBeside = card - beside - gap >= Density::px(factsUnits);
    const int side = pictureBeside ? beside : std::min(card, Density::px(pictureUnits));
    picture->setFixedSize(side, side);
    pictureAndFacts->setDirection(
        pictureBeside ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop);
    pictureAndFacts->setAlignment(
        picture, pictureBeside ? Qt::AlignTop : Qt::AlignTop | Qt::AlignHCenter);
    fitRow(pictureBeside ? card - side - gap : card);

    // Beside the hospital the offers take the screen's height, and scroll within it.
    const int height = room.height() - 2 * gap;
    if (sideBySide) {
        offersPane->setFixedHeight(std::max(offersPane->minimumSizeHint().height(), height));
        return;
    }
    // Below it they share the screen when the hospital leaves them enough of it; else they
    // follow it at about a screen's height.
    infoCard->ensurePolished();
    const int info = infoCard->hasHeightForWidth() ? infoCard->heightForWidth(infoWidth)
                                                   : infoCard->sizeHint().height();
    const int left = height - gap - info;
    const int shared = std::max(Density::px(sharedOffersUnits), height * sharedOffersPercent / 100);
    offersPane->setFixedHeight(
        std::max(offersPane->minimumSizeHint().height(), left >= shared ? left : height));
}
