#include "Views/ListItem.h"

#include "Platform/Density.h"
#include "Platform/ElidedLabel.h"
#include "Platform/LinkOpener.h"
#include "Platform/PictureCache.h"
#include "Platform/TapIcon.h"
#include "Services/Links.h"
#include "Views/ListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <array>

namespace {
// Sizes in layout units. An action's picture sits inside its 48-unit touch target, so that
// neighbouring targets need no gap between them; the row then fits 1280 pixels at 480 dpi.
constexpr int pictureUnits = 64;
constexpr int iconUnits = 36;
constexpr int ratingWidthUnits = 64;
constexpr int ratingHeightUnits = 12;
constexpr int badgeUnits = 28;
constexpr int badgePictureUnits = 20;

// A facility badge: the picture, small, on a quiet chip, so that it reads as a fact about the
// hospital and not as something to tap.
QPixmap badgePicture(const QString& path, qreal ratio)
{
    const int side = Density::px(badgeUnits);
    const QString key = QStringLiteral("ListItem:badge:%1:%2@%3").arg(path).arg(side).arg(ratio);
    QPixmap badge;
    if (QPixmapCache::find(key, &badge))
        return badge;
    badge = QPixmap(QSize(side, side) * ratio);
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xee, 0xf2, 0xf5));
    const qreal corner = Density::px(6);
    painter.drawRoundedRect(QRectF(0, 0, side, side), corner, corner);
    const int inner = Density::px(badgePictureUnits);
    const int inset = (side - inner) / 2;
    const QPixmap picture = PictureCache::picture(path);
    if (!picture.isNull())
        painter.drawPixmap(QRect(inset, inset, inner, inner), picture);
    painter.end();
    QPixmapCache::insert(key, badge);
    return badge;
}

QString byDensity(const char* low, const char* medium, const char* high)
{
    switch (Density::densityClass()) {
    case Density::DensityClass::Low:
        return QString::fromLatin1(low);
    case Density::DensityClass::Medium:
        return QString::fromLatin1(medium);
    case Density::DensityClass::High:
        break;
    }
    return QString::fromLatin1(high);
}

QString ratingImage(qint64 rating)
{
    static const std::array<QString, 5> images {QStringLiteral(":/Assets/star1.png"),
        QStringLiteral(":/Assets/star2.png"), QStringLiteral(":/Assets/star3.png"),
        QStringLiteral(":/Assets/star4.png"), QStringLiteral(":/Assets/star5.png")};
    if (rating < 1 || rating > 5)
        return {};
    return images[std::size_t(rating - 1)];
}
} // namespace

void ListItem::resetForTests()
{
    detailScrnSts = 1;
    detailNavImg = false;
    calImg = false;
    nameStatus = false;
}

RowWidget* ListItem::newInstance()
{
    return new ListItem;
}

ListItem::ListItem(QWidget* parent)
    : RowWidget(parent)
{
    setFixedHeight(Density::px(rowHeightUnits));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

ListItem::~ListItem()
{
    rem();
}

void ListItem::setRowData(const QVariant& item)
{
    if (item.canConvert<HospitalEntry>())
        setHospital(item.value<HospitalEntry>());
}

void ListItem::setHospital(const std::optional<HospitalEntry>& hospital)
{
    if (!hospital)
        return;
    if (storeObj && storeObj->id == hospital->id)
        return;
    storeObj = hospital;
    build();
}

void ListItem::rem()
{
    detailNavImg = false;
}

void ListItem::clear()
{
    body.reset();
    badgeRow = nullptr;
    frame = nullptr;
    picture = nullptr;
    rating = nullptr;
    storeName = nullptr;
    storeAddress = nullptr;
    favouriteImg = nullptr;
}

void ListItem::build()
{
    const bool listMode = detailScrnSts == 1;
    const Density::DensityClass density = Density::densityClass();
    // A recycled row keeps its controls while mode and density stay, and only takes the new
    // hospital's content: rebuilding them costs more than a frame allows when scrolling fast.
    if (!body || listMode != builtListMode || density != builtDensity) {
        clear();
        body = std::make_unique<QWidget>(this);
        layout()->addWidget(body.get());
        frame = new QVBoxLayout(body.get());
        const int margin = Density::px(8);
        frame->setContentsMargins(margin, margin, margin, 0);
        frame->setSpacing(0);
        rowLayout = new QHBoxLayout;
        rowLayout->setSpacing(Density::px(8));
        frame->addLayout(rowLayout, 1);
        commonItems();
        if (listMode)
            listViewItem();
        else
            detailViewItem();
        builtListMode = listMode;
        builtDensity = density;
    }
    showHospital();
}

void ListItem::commonItems()
{
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setSpacing(Density::px(4));
    picture = new QLabel(body.get());
    picture->setObjectName(QStringLiteral("storeImage"));
    picture->setFixedSize(Density::px(pictureUnits), Density::px(pictureUnits));
    picture->setScaledContents(true);
    pictureColumn->addWidget(picture);

    rating = new QLabel(body.get());
    rating->setObjectName(QStringLiteral("ratingImage"));
    rating->setFixedSize(Density::px(ratingWidthUnits), Density::px(ratingHeightUnits));
    rating->setScaledContents(true);
    pictureColumn->addWidget(rating);
    pictureColumn->addStretch();
    rowLayout->addLayout(pictureColumn);

    textColumn = new QVBoxLayout;
    textColumn->setSpacing(Density::px(4));
    storeName = new ElidedLabel(body.get());
    storeName->setObjectName(QStringLiteral("storeName"));
    storeName->setTextFormat(Qt::PlainText);
    storeName->setProperty("role", QStringLiteral("rowTitle"));
    textColumn->addWidget(storeName);
    storeAddress = new ElidedLabel(body.get());
    storeAddress->setObjectName(QStringLiteral("storeAddress"));
    storeAddress->setTextFormat(Qt::PlainText);
    storeAddress->setProperty("role", QStringLiteral("rowDetail"));
    textColumn->addWidget(storeAddress);
    iconRow = new QHBoxLayout;
    iconRow->setSpacing(0);
    textColumn->addLayout(iconRow);
    textColumn->addStretch();
    rowLayout->addLayout(textColumn, 1);

    auto* separator = new QWidget(body.get());
    separator->setObjectName(QStringLiteral("separator"));
    separator->setFixedHeight(qMax(1, Density::px(1)));
    separator->setProperty("role", QStringLiteral("separator"));
    separator->setAttribute(Qt::WA_StyledBackground);
    frame->addWidget(separator);
}

void ListItem::showHospital()
{
    picture->setProperty("image", storeObj->imgUrl);
    const QPixmap pixmap = PictureCache::picture(QStringLiteral(":/") + storeObj->imgUrl);
    // A missing picture shows a neutral hospital, not a blank square.
    picture->setPixmap(
        pixmap.isNull() ? PictureCache::picture(QStringLiteral(":/Assets/hosp_none.png")) : pixmap);

    const QString ratingPath = ratingImage(storeObj->rating);
    rating->setProperty("image", ratingPath);
    if (ratingPath.isEmpty())
        rating->clear();
    else
        rating->setPixmap(PictureCache::picture(ratingPath));

    storeName->setText(storeObj->name);
    storeAddress->setText(storeObj->address);
    if (favouriteImg) {
        bool favourite = false;
        try {
            favourite = dataBaseObj.favStatus(storeObj->id);
        } catch (const DataBaseError&) {
        }
        showFavourite(favourite);
    }
}

void ListItem::showFavourite(bool favourite)
{
    favouriteImg->setImage(favourite ? favOnImage : favOffImage);
    favouriteImg->setAccessibleName(
        favourite ? QStringLiteral("Favourite") : QStringLiteral("Not a favourite"));
    favouriteImg->setToolTip(favourite ? QStringLiteral("Remove this hospital from your favourites")
                                       : QStringLiteral("Add this hospital to your favourites"));
}

TapIcon* ListItem::addIcon(const QString& image, const char* objectName, const QString& action,
    const QString& explanation, void (ListItem::*handler)())
{
    auto* icon = new TapIcon(image, QSize(iconUnits, iconUnits), body.get());
    icon->setObjectName(QString::fromLatin1(objectName));
    icon->setAccessibleName(action);
    icon->setToolTip(explanation);
    connect(icon, &TapIcon::tapped, this, handler);
    iconRow->addWidget(icon);
    return icon;
}

void ListItem::addBadge(const QString& image, const char* objectName, const QString& facility,
    const QString& explanation)
{
    if (!badgeRow) {
        badgeRow = new QHBoxLayout;
        badgeRow->setSpacing(Density::px(4));
        iconRow->addLayout(badgeRow);
        iconRow->addSpacing(Density::px(8));
    }
    auto* badge = new QLabel(body.get());
    badge->setObjectName(QString::fromLatin1(objectName));
    badge->setProperty("image", image);
    badge->setPixmap(badgePicture(image, devicePixelRatioF()));
    badge->setFixedSize(Density::px(badgeUnits), Density::px(badgeUnits));
    badge->setAccessibleName(facility);
    badge->setToolTip(explanation);
    badgeRow->addWidget(badge, 0, Qt::AlignVCenter);
}

void ListItem::listViewItem()
{
    storeAddress->hide();
    addBadge(QStringLiteral(":/Assets/amb.png"), "ambulanceIcon", QStringLiteral("Ambulance"),
        QStringLiteral("This hospital has an ambulance service"));
    addBadge(QStringLiteral(":/Assets/opd.png"), "outpatientIcon",
        QStringLiteral("Outpatient department"),
        QStringLiteral("This hospital has an outpatient department"));
    addIcon(QStringLiteral(":/Assets/sms.png"), "smsIcon", QStringLiteral("Send an SMS"),
        QStringLiteral("Write an SMS"), &ListItem::sms_click);
    addIcon(byDensity(":/Assets/phone.png", ":/Assets/phone3.png", ":/Assets/phone1.png"),
        "phoneIcon", QStringLiteral("Call"), QStringLiteral("Call the contact centre"),
        &ListItem::phone_click);
    addIcon(QStringLiteral(":/Assets/dir1.png"), "routeIcon", QStringLiteral("Directions"),
        QStringLiteral("Show the way to this hospital"), &ListItem::route_click);
    addIcon(byDensity(":/Assets/cal.png", ":/Assets/cal1.png", ":/Assets/cal2.png"), "calIcon",
        QStringLiteral("Book an appointment"),
        QStringLiteral("Book an appointment at this hospital"), &ListItem::calender_click);
    iconRow->addStretch();
    // The arrow has a column of its own at the row's end, clear of the other icons.
    auto* arrow = new TapIcon(byDensity(":/Assets/arrowfinal.png", ":/Assets/arrowfinal2.png",
                                  ":/Assets/arrowfinal3.png"),
        QSize(iconUnits, iconUnits), body.get());
    arrow->setObjectName(QStringLiteral("arrowIcon"));
    arrow->setAccessibleName(QStringLiteral("Details"));
    arrow->setToolTip(QStringLiteral("Open this hospital's details"));
    connect(arrow, &TapIcon::tapped, this, &ListItem::arrowClick);
    rowLayout->addWidget(arrow, 0, Qt::AlignVCenter);
}

void ListItem::detailViewItem()
{
    storeAddress->show();
    addIcon(QStringLiteral(":/Assets/dir1 det.png"), "routeIcon", QStringLiteral("Directions"),
        QStringLiteral("Show the way to this hospital"), &ListItem::route_click);
    addIcon(QStringLiteral(":/Assets/cal.png"), "calIcon", QStringLiteral("Book an appointment"),
        QStringLiteral("Book an appointment at this hospital"), &ListItem::calender_click);
    favouriteImg = addIcon(favOffImage, "favouriteImg", QStringLiteral("Not a favourite"),
        QStringLiteral("Add this hospital to your favourites"), &ListItem::favClickHandler);
    iconRow->addStretch();
}

void ListItem::sms_click()
{
    LinkOpener::open(Links::sms());
}

void ListItem::phone_click()
{
    LinkOpener::open(Links::contactTelephone());
}

void ListItem::route_click()
{
    LinkOpener::open(Links::directions(
        ListView::curLat, ListView::curLon, storeObj->latitude, storeObj->longitude));
}

void ListItem::calender_click()
{
    calImg = true;
    bool named = false;
    try {
        named = dataBaseObj.usrName();
    } catch (const DataBaseError&) {
    }
    nameStatus = named;
    if (named)
        LinkOpener::open(Links::booking(storeObj->dept, storeObj->name, DataBase::name.value()));
}

void ListItem::arrowClick()
{
    detailNavImg = true;
}

void ListItem::favClickHandler()
{
    try {
        if (favouriteImg->image() == favOffImage) {
            dataBaseObj.insertTable(2, *storeObj);
            showFavourite(true);
        } else {
            dataBaseObj.remFavStore(storeObj->id);
            showFavourite(false);
        }
    } catch (const DataBaseError&) {
        // A refused write leaves the star as it was.
    }
}
