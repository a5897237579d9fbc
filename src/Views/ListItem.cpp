#include "Views/ListItem.h"

#include "Platform/Density.h"
#include "Platform/LinkOpener.h"
#include "Platform/PictureCache.h"
#include "Platform/TapIcon.h"
#include "Services/Links.h"
#include "Views/ListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace {
constexpr int pictureUnits = 72;
constexpr int iconUnits = 48;
constexpr int ratingWidthUnits = 72;
constexpr int ratingHeightUnits = 14;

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
        rowLayout->setSpacing(Density::px(12));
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
    storeName = new QLabel(body.get());
    storeName->setObjectName(QStringLiteral("storeName"));
    storeName->setProperty("role", QStringLiteral("rowTitle"));
    textColumn->addWidget(storeName);
    storeAddress = new QLabel(body.get());
    storeAddress->setObjectName(QStringLiteral("storeAddress"));
    storeAddress->setProperty("role", QStringLiteral("rowDetail"));
    storeAddress->setWordWrap(true);
    textColumn->addWidget(storeAddress);
    iconRow = new QHBoxLayout;
    iconRow->setSpacing(Density::px(8));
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
    if (pixmap.isNull())
        picture->clear();
    else
        picture->setPixmap(pixmap);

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
        favouriteImg->setImage(favourite ? favOnImage : favOffImage);
    }
}

TapIcon* ListItem::addIcon(
    const QString& image, const char* objectName, void (ListItem::*handler)())
{
    auto* icon = new TapIcon(image, QSize(iconUnits, iconUnits), body.get());
    icon->setObjectName(QString::fromLatin1(objectName));
    if (handler)
        connect(icon, &TapIcon::tapped, this, handler);
    iconRow->addWidget(icon);
    return icon;
}

void ListItem::listViewItem()
{
    storeAddress->hide();
    addIcon(QStringLiteral(":/Assets/amb.png"), "ambulanceIcon", nullptr);
    addIcon(QStringLiteral(":/Assets/opd.png"), "outpatientIcon", nullptr);
    addIcon(QStringLiteral(":/Assets/sms.png"), "smsIcon", &ListItem::sms_click);
    addIcon(byDensity(":/Assets/phone.png", ":/Assets/phone3.png", ":/Assets/phone1.png"),
        "phoneIcon", &ListItem::phone_click);
    addIcon(QStringLiteral(":/Assets/dir1.png"), "routeIcon", &ListItem::route_click);
    addIcon(byDensity(":/Assets/cal.png", ":/Assets/cal1.png", ":/Assets/cal2.png"), "calIcon",
        &ListItem::calender_click);
    iconRow->addStretch();
    addIcon(byDensity(
                ":/Assets/arrowfinal.png", ":/Assets/arrowfinal2.png", ":/Assets/arrowfinal3.png"),
        "arrowIcon", &ListItem::arrowClick);
}

void ListItem::detailViewItem()
{
    storeAddress->show();
    addIcon(QStringLiteral(":/Assets/dir1 det.png"), "routeIcon", &ListItem::route_click);
    addIcon(QStringLiteral(":/Assets/cal.png"), "calIcon", &ListItem::calender_click);
    favouriteImg = addIcon(favOffImage, "favouriteImg", &ListItem::favClickHandler);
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
            favouriteImg->setImage(favOnImage);
        } else {
            dataBaseObj.remFavStore(storeObj->id);
            favouriteImg->setImage(favOffImage);
        }
    } catch (const DataBaseError&) {
        // A refused write leaves the star as it was.
    }
}
