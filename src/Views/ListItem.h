#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/List/RowWidget.h"
#include "Platform/Shell/Density.h"
#include "Services/DataBase.h"

#include <memory>
#include <optional>
#include <vector>

class RowPart;
class TapIcon;

// The row of every hospital list, in list mode or detail mode. The picture, rating, texts,
// facility badges and separator are painted parts; only the icons that take taps are widgets.
class ListItem : public RowWidget
{
    Q_OBJECT
public:
    // Row mode: 1 list mode, anything else detail mode.
    static inline int detailScrnSts = 1;
    // Row action flags, read and cleared by the screens that hold the rows.
    static inline bool detailNavImg = false;
    static inline bool calImg = false;
    static inline bool nameStatus = false;

    // Every row in list mode has this height, in layout units; a row in detail mode is at least
    // as high and grows with its wrapped name and address.
    static constexpr int rowHeightUnits = 112;
    // A row in detail mode wraps its name and its address onto up to this many lines each.
    static constexpr int detailLines = 3;

    static inline const QString favOnImage = QStringLiteral(":/Assets/fav copy1.png");
    static inline const QString favOffImage = QStringLiteral(":/Assets/starOff.png");
    // Shown for a hospital whose own picture cannot be read.
    static inline const QString noPictureImage = QStringLiteral(":/Assets/hosp_none.png");

    static void resetForTests();
    static RowWidget* newInstance();
    // A row tap's flag, read once: each clears it, so that no other screen acts on the tap.
    static bool takeDetailTap();
    // True when the tap was on the booking icon and no profile name stopped the booking.
    static bool takeUnnamedBooking();

    explicit ListItem(QWidget* parent = nullptr);
    ~ListItem() override;

    void setRowData(const QVariant& item) override;
    // In detail mode the height grows with the lines the name and address take.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setHospital(const std::optional<HospitalEntry>& hospital);
    void removedFromContainer() override { rem(); }
    void rem();

    void sms_click();
    void phone_click();
    void route_click();
    void calender_click();
    void arrowClick();
    void favClickHandler();

    std::optional<HospitalEntry> storeObj;
    // The painted name and address; the address is hidden in list mode.
    RowPart* storeName = nullptr;
    RowPart* storeAddress = nullptr;
    TapIcon* favouriteImg = nullptr;
    DataBase dataBaseObj;

Q_SIGNALS:
    // The storage refused a star tap's change; the star still shows what is stored.
    void favouriteRefused();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void take(const HospitalEntry& hospital);
    void build();
    void commonItems();
    void listViewItem();
    void detailViewItem();
    void showHospital();
    // The picture and rating, scaled to the size they now have.
    void showPictures();
    // A list row too narrow for its full look.
    bool compact() const;
    void placeParts();
    // Where the name, address and icons start, and the texts' width, for a row width.
    int textLeft() const;
    int textWidth(int rowWidth) const;
    TapIcon* addIcon(const QString& image, const char* objectName, const QString& action,
        const QString& explanation, void (ListItem::*handler)());
    void addBadge(const QString& image, const char* name, const QString& explanation);
    void showFavourite(bool favourite);

    // The controls of the present mode and density; replaced when either changes.
    std::vector<std::unique_ptr<TapIcon>> icons;
    TapIcon* arrow = nullptr;
    RowPart* picture = nullptr;
    RowPart* rating = nullptr;
    RowPart* separator = nullptr;
    std::vector<RowPart*> badges;
    bool built = false;
    bool builtListMode = true;
    Density::DensityClass builtDensity = Density::DensityClass::Low;
};
