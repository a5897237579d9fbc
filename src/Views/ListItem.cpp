/*
 * Builds, fills and places one hospital's row, in a list form or a detail form chosen by the
 * shared detailScrnSts. New data passes through take() to build(), which remakes the controls only
 * when form or density changed; showHospital() then fills them and placeParts() computes their
 * geometry. The icon handlers open links, write the favourite or set flags shared by all rows. The
 * screen that owns the row must collect those flags in its row tap handler, through
 * takeDetailTap() and takeUnnamedBooking().
 */
#include "Views/ListItem.h"

#include "Platform/Controls/PictureCache.h"
#include "Platform/Controls/TapIcon.h"
#include "Platform/List/RowPart.h"
#include "Platform/Shell/Density.h"
#include "Platform/System/LinkOpener.h"
#include "Services/Links.h"
#include "Views/ListView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <algorithm>
#include <array>
#include <utility>

namespace {
// Sizes in layout units. An action's picture sits inside its 48-unit touch target, so that
// neighbouring targets need no gap between them; the row then fits 1280 pixels at 480 dpi.
constexpr int pictureUnits = 64;
// A list row narrower than this, in layout units, cannot hold the badges and icons beside a
// full picture: its picture shrinks and the badges go below the rating.
constexpr int compactUnits = 400;
constexpr int compactPictureUnits = 48;
constexpr int compactBadgeUnits = 20;
constexpr int iconUnits = 36;
// Only the proportion of these two counts: the stars are as wide as the picture, so 64 gives a
// height of 12 and 48 gives 9.
constexpr int ratingWidthUnits = 64;
constexpr int ratingHeightUnits = 12;
constexpr int badgeUnits = 28;
constexpr int badgePictureUnits = 20;
constexpr int marginUnits = 8;
constexpr int gapUnits = 8;
constexpr int smallGapUnits = 4;
constexpr int titleSizeUnits = 18;
const QColor titleColour(0x10, 0x2a, 0x43);
const QColor detailColour(0x52, 0x60, 0x6d);
const QColor separatorColour(0xe1, 0xe6, 0xeb);

// A facility badge: the picture, small, on a quiet chip, so that it reads as a fact about the
// hospital and not as something to tap.
QPixmap badgePicture(const QString& path, qreal ratio, int side)
{
    // Side and ratio are part of the key because the same badge is drawn at two sizes and may be
    // needed on screens of different pixel ratios.
    const QString key = QStringLiteral("ListItem:badge:%1:%2@%3").arg(path).arg(side).arg(ratio);
    QPixmap badge;
    if (QPixmapCache::find(key, &badge))
        return badge;
    badge = QPixmap(QSize(side, side) * ratio);
    // Set before painting, so that the drawing below works in logical units while the pixmap holds
    // the full device pixels.
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xee, 0xf2, 0xf5));
    const qreal corner = Density::px(6);
    painter.drawRoundedRect(QRectF(0, 0, side, side), corner, corner);
    // The picture keeps its share of the chip in integer steps: a side of 28 gives 20 with an
    // inset of 4, a side of 20 gives 14 with an inset of 3.
    const int inner = side * badgePictureUnits / badgeUnits;
    const int inset = (side - inner) / 2;
    const QPixmap picture = PictureCache::picture(path);
    if (!picture.isNull())
        painter.drawPixmap(QRect(inset, inset, inner, inner), picture);
    // Painting has to end before the pixmap is shared with the cache.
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
    // A rating outside 1 to 5 has no picture; the empty path makes showPictures() clear the stars.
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

bool ListItem::takeDetailTap()
{
    // Reading clears the flag, so one arrow tap opens one detail screen.
    return std::exchange(detailNavImg, false);
}

bool ListItem::takeUnnamedBooking()
{
    // The exchange stands first so that the flag is cleared even when the name is known. A booking
    // tap with a name thus returns false here and leaves nothing behind for the next tap.
    return std::exchange(calImg, false) && !nameStatus;
}

RowWidget* ListItem::newInstance()
{
    return new ListItem;
}

ListItem::ListItem(QWidget* parent)
    : RowWidget(parent)
{
    setFixedHeight(Density::px(rowHeightUnits));
}

ListItem::~ListItem()
{
    // The flag is shared, so destroying any row drops a detail tap that no screen has taken yet.
    rem();
}

void ListItem::setRowData(const QVariant& item)
{
    // Read in place: a recycled row is mostly handed the hospital it already shows.
    if (item.metaType() == QMetaType::fromType<HospitalEntry>())
        take(*static_cast<const HospitalEntry*>(item.constData()));
}

void ListItem::setHospital(const std::optional<HospitalEntry>& hospital)
{
    // No hospital means no change: the row keeps showing the one it has.
    if (hospital)
        take(*hospital);
}

void ListItem::take(const HospitalEntry& hospital)
{
    // The id alone decides. Handing over the same id again neither refreshes the texts nor reads
    // the favourite anew.
    if (storeObj && storeObj->id == hospital.id)
        return;
    // Stored before build(), because everything that fills the row reads storeObj.
    storeObj = hospital;
    build();
}

void ListItem::rem()
{
    detailNavImg = false;
}

void ListItem::resizeEvent(QResizeEvent* event)
{
    RowWidget::resizeEvent(event);
    // Before the first build the part pointers are not set, and placeParts() uses them unchecked.
    if (built)
        placeParts();
}

void ListItem::build()
{
    const bool listMode = detailScrnSts == 1;
    const Density::DensityClass density = Density::densityClass();
    // A recycled row keeps its controls while mode and density stay, and only takes the new
    // hospital's content: rebuilding them costs more than a frame allows when scrolling fast.
    if (!built || listMode != builtListMode || density != builtDensity) {
        if (listMode) {
            setFixedHeight(Density::px(rowHeightUnits));
        } else {
            // Lifts the fixed height set by the constructor or by list form; in detail form the
            // wrapped texts decide the height.
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        }
        // This destroys the icons, so the two plain pointers into them are reset with it. The
        // badges are likewise forgotten before clearParts() removes the parts they point to.
        icons.clear();
        arrow = nullptr;
        favouriteImg = nullptr;
        badges.clear();
        clearParts();
        commonItems();
        if (listMode)
            listViewItem();
        else
            detailViewItem();
        built = true;
        // Must be set before placeParts(), which asks compact() and through it this value.
        builtListMode = listMode;
        builtDensity = density;
        // Placed before it is filled, because showPictures() scales to the sizes the parts have by
        // then.
        placeParts();
    }
    showHospital();
    if (!listMode) {
        // The wrapped texts of the new hospital decide the lines and the height.
        placeParts();
        updateGeometry();
    }
}

void ListItem::commonItems()
{
    picture = addPart(QStringLiteral("storeImage"));
    rating = addPart(QStringLiteral("ratingImage"));
    storeName = addPart(QStringLiteral("storeName"));
    QFont title = font();
    title.setPixelSize(Density::px(titleSizeUnits));
    title.setWeight(QFont::DemiBold);
    storeName->setFont(title);
    storeName->setColour(titleColour);
    storeAddress = addPart(QStringLiteral("storeAddress"));
    storeAddress->setColour(detailColour);
    separator = addPart(QStringLiteral("separator"));
    separator->setColour(separatorColour);
}

void ListItem::placeParts()
{
    // One pass of plain arithmetic instead of a tree of layouts; mirrored for right-to-left.
    const auto put = [this](const QRect& leftToRight) {
        return QStyle::visualRect(layoutDirection(), rect(), leftToRight);
    };
    const int margin = Density::px(marginUnits);
    const int gap = Density::px(gapUnits);
    const int smallGap = Density::px(smallGapUnits);
    const int line = qMax(1, Density::px(1));
    const bool small = compact();
    const int pictureSide = Density::px(small ? compactPictureUnits : pictureUnits);
    // Remembered to tell a real change of size from the first placing, when there is nothing to
    // rescale.
    const QSize pictureBefore = picture->size();

    picture->setGeometry(put(QRect(margin, margin, pictureSide, pictureSide)));
    rating->setGeometry(put(QRect(margin, margin + pictureSide + smallGap, pictureSide,
        pictureSide * ratingHeightUnits / ratingWidthUnits)));
    // A row that turns compact, or back, rescales what it already shows.
    if (!pictureBefore.isEmpty() && picture->size() != pictureBefore && storeObj)
        showPictures();
    separator->setGeometry(put(QRect(margin, height() - line, width() - 2 * margin, line)));

    const int left = textLeft();
    if (arrow) {
        // The arrow has a column of its own at the row's end, clear of the other icons.
        const QSize size = arrow->minimumSize();
        const int content = height() - line - margin;
        arrow->setGeometry(put(QRect(width() - margin - size.width(),
            margin + (content - size.height()) / 2, size.width(), size.height())));
    }
    // Uses the same helper as heightForWidth(), so that the measured and the placed lines wrap
    // alike.
    const int texts = textWidth(width());
    int y = margin;
    const int nameHeight = storeName->heightForWidth(texts);
    storeName->setGeometry(put(QRect(left, y, texts, nameHeight)));
    y += nameHeight + smallGap;
    // List form hides the address, and the icons then move up into its place.
    if (!storeAddress->isHidden()) {
        const int addressHeight = storeAddress->heightForWidth(texts);
        storeAddress->setGeometry(put(QRect(left, y, texts, addressHeight)));
        y += addressHeight + smallGap;
    }

    const int iconRow = Density::px(TapIcon::minimumTargetUnits);
    int x = left;
    const int side = Density::px(small ? compactBadgeUnits : badgeUnits);
    int badgeX = margin;
    for (RowPart* badge : badges) {
        // A badge is drawn again only when its size changes, as when the row crosses the compact
        // width.
        if (badge->width() != side)
            badge->setPicture(
                badge->image(), badgePicture(badge->image(), devicePixelRatioF(), side));
        if (small) {
            // QRect's bottom() is the last row inside the rectangle, hence the added 1. At one
            // pixel a unit the compact stars cover 60 to 68 and the badges start at 73.
            badge->setGeometry(
                put(QRect(badgeX, rating->geometry().bottom() + 1 + smallGap, side, side)));
            badgeX += side + smallGap;
        } else {
            badge->setGeometry(put(QRect(x, y + (iconRow - side) / 2, side, side)));
            x += side + smallGap;
        }
    }
    // Widens the small gap after the last badge to a full one. At one pixel a unit the two badges
    // start at 80 and 112 and the icons at 148; four 48-unit targets end at 340, just before the
    // arrow at 344 in a row 400 wide.
    if (!badges.empty() && !small)
        x += gap - smallGap;
    for (const auto& icon : icons) {
        // Already placed above in its own column, so it must not take a slot here.
        if (icon.get() == arrow)
            continue;
        const QSize size = icon->minimumSize();
        icon->setGeometry(
            put(QRect(x, y + (iconRow - size.height()) / 2, size.width(), size.height())));
        x += size.width();
    }
}

bool ListItem::compact() const
{
    // Detail form is never compact, however narrow the row is.
    return builtListMode && width() < Density::px(compactUnits);
}

int ListItem::textLeft() const
{
    return Density::px(marginUnits) + Density::px(compact() ? compactPictureUnits : pictureUnits)
        + Density::px(gapUnits);
}

int ListItem::textWidth(int rowWidth) const
{
    int right = rowWidth - Density::px(marginUnits);
    // Only list form has an arrow, whose column and gap are taken off the text.
    if (arrow)
        right -= arrow->minimumSize().width() + Density::px(gapUnits);
    // A row narrower than its fixed columns gives the texts no width instead of a negative one.
    return qMax(0, right - textLeft());
}

bool ListItem::hasHeightForWidth() const
{
    // DetailView asks this before it sizes its list, and falls back to the standard row height
    // while it is false.
    return built && !builtListMode;
}

int ListItem::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return Density::px(rowHeightUnits);
    // Only detail form gets here, where compact() is false, so the result depends on the width
    // passed in and not on the row's present one.
    const int texts = textWidth(width);
    const int smallGap = Density::px(smallGapUnits);
    // Has to add up the same pieces as placeParts(): name, address, a small gap after each, and
    // one touch target for the icons. A piece added there and not here would be cut off.
    const int content = storeName->heightForWidth(texts) + smallGap
        + storeAddress->heightForWidth(texts) + smallGap + Density::px(TapIcon::minimumTargetUnits);
    return std::max(Density::px(rowHeightUnits), 2 * Density::px(marginUnits) + content);
}

void ListItem::showHospital()
{
    showPictures();
    storeName->setText(storeObj->name());
    storeAddress->setText(storeObj->address());
    setAccessibleName(storeObj->name());
    // Only detail form has the star. When the table cannot be read, favourite stays false and the
    // star is shown as off.
    if (favouriteImg) {
        bool favourite = false;
        try {
            favourite = dataBaseObj.favStatus(storeObj->id);
        } catch (const DataBaseError&) {
        }
        showFavourite(favourite);
    }
    update();
}

void ListItem::showPictures()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = PictureCache::scaled(
        QStringLiteral(":/") + storeObj->imgUrl(), picture->size(), ratio, Qt::IgnoreAspectRatio);
    // A missing picture shows a neutral hospital, not a blank square.
    if (pixmap.isNull())
        pixmap
            = PictureCache::scaled(noPictureImage, picture->size(), ratio, Qt::IgnoreAspectRatio);
    // The hospital's own path is kept as the name even when the neutral picture is shown in its
    // place.
    picture->setPicture(storeObj->imgUrl(), pixmap);

    const QString ratingPath = ratingImage(storeObj->rating);
    // The null pixmap matters in a recycled row: without it an unrated hospital would keep the
    // stars of the one before.
    rating->setPicture(ratingPath,
        ratingPath.isEmpty()
            ? QPixmap()
            : PictureCache::scaled(ratingPath, rating->size(), ratio, Qt::IgnoreAspectRatio));
}

void ListItem::showFavourite(bool favourite)
{
    // The image is also the state: favClickHandler() compares it to decide between adding and
    // removing, so image, name and hint are changed together here.
    favouriteImg->setImage(favourite ? favOnImage : favOffImage);
    favouriteImg->setAccessibleName(favourite ? tr("Favourite") : tr("Not a favourite"));
    favouriteImg->setToolTip(favourite ? tr("Remove this hospital from your favourites")
                                       : tr("Add this hospital to your favourites"));
}

TapIcon* ListItem::addIcon(const QString& image, const char* objectName, const QString& action,
    const QString& explanation, void (ListItem::*handler)())
{
    auto icon = std::make_unique<TapIcon>(image, QSize(iconUnits, iconUnits), this);
    icon->setObjectName(QString::fromLatin1(objectName));
    icon->setAccessibleName(action);
    icon->setToolTip(explanation);
    connect(icon.get(), &TapIcon::tapped, this, handler);
    // A child added to a widget that is already visible stays hidden until it is shown, which
    // happens when a row on screen is rebuilt.
    icon->show();
    icons.push_back(std::move(icon));
    // The list owns the icon; the returned pointer holds only until build() clears the list.
    return icons.back().get();
}

void ListItem::addBadge(const QString& image, const char* name, const QString& explanation)
{
    RowPart* badge = addPart(QString::fromLatin1(name));
    // Starts at full size; placeParts() redraws it smaller if the row is compact.
    badge->setPicture(image, badgePicture(image, devicePixelRatioF(), Density::px(badgeUnits)));
    badge->setToolTip(explanation);
    badges.push_back(badge);
}

void ListItem::listViewItem()
{
    // Must precede placeParts(), which leaves out the line of a hidden address.
    storeAddress->hide();
    addBadge(QStringLiteral(":/Assets/amb.png"), "ambulanceIcon",
        tr("This hospital has an ambulance service"));
    addBadge(QStringLiteral(":/Assets/opd.png"), "outpatientIcon",
        tr("This hospital has an outpatient department"));
    // The order of these calls is the order on screen, from the reading side.
    addIcon(QStringLiteral(":/Assets/sms.png"), "smsIcon", tr("Send an SMS"), tr("Write an SMS"),
        &ListItem::sms_click);
    addIcon(byDensity(":/Assets/phone.png", ":/Assets/phone3.png", ":/Assets/phone1.png"),
        "phoneIcon", tr("Call"), tr("Call the contact centre"), &ListItem::phone_click);
    addIcon(QStringLiteral(":/Assets/dir1.png"), "routeIcon", tr("Directions"),
        tr("Show the way to this hospital"), &ListItem::route_click);
    addIcon(byDensity(":/Assets/cal.png", ":/Assets/cal1.png", ":/Assets/cal2.png"), "calIcon",
        tr("Book an appointment"), tr("Book an appointment at this hospital"),
        &ListItem::calender_click);
    // Kept apart from the other icons so that placeParts() and textWidth() can give it its own
    // column.
    arrow = addIcon(byDensity(":/Assets/arrowfinal.png", ":/Assets/arrowfinal2.png",
                        ":/Assets/arrowfinal3.png"),
        "arrowIcon", tr("Details"), tr("Open this hospital's details"), &ListItem::arrowClick);
}

void ListItem::detailViewItem()
{
    // Lets name and address wrap, which is why the height in this form depends on the width.
    storeName->setMaxLines(detailLines);
    storeAddress->setMaxLines(detailLines);
    storeAddress->show();
    addIcon(QStringLiteral(":/Assets/dir1 det.png"), "routeIcon", tr("Directions"),
        tr("Show the way to this hospital"), &ListItem::route_click);
    addIcon(QStringLiteral(":/Assets/cal.png"), "calIcon", tr("Book an appointment"),
        tr("Book an appointment at this hospital"), &ListItem::calender_click);
    favouriteImg = addIcon(favOffImage, "favouriteImg", tr("Not a favourite"),
        tr("Add this hospital to your favourites"), &ListItem::favClickHandler);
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
    // Set on every booking tap, so that the screen can tell it from other taps; nameStatus then
    // says whether it could go ahead.
    calImg = true;
    bool named = false;
    try {
        named = dataBaseObj.usrName();
    } catch (const DataBaseError&) {
    }
    // A failed read counts as no name, so the screen shows its message and no link is opened.
    nameStatus = named;
    // The stored name is read only after usrName() has reported one.
    if (named)
        LinkOpener::open(
            Links::booking(storeObj->dept(), storeObj->name(), DataBase::name.value()));
}

void ListItem::arrowClick()
{
    // The row only leaves a note; the push is left to the screen, whose row tap handler must run
    // after this one.
    detailNavImg = true;
}

void ListItem::favClickHandler()
{
    try {
        if (favouriteImg->image() == favOffImage) {
            // The write comes before the star changes: if it throws, showFavourite() is skipped.
            dataBaseObj.insertTable(2, *storeObj);
            showFavourite(true);
        } else {
            dataBaseObj.remFavStore(storeObj->id);
            showFavourite(false);
        }
    } catch (const DataBaseError&) {
        // A refused write leaves the star as it was; the screen says why.
        Q_EMIT favouriteRefused();
    }
}
