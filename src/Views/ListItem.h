#pragma once

#include "Models/HospitalEntry.h"
#include "Platform/Density.h"
#include "Platform/ElidedLabel.h"
#include "Platform/RowWidget.h"
#include "Services/DataBase.h"

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TapIcon;

// The row of every hospital list, in list mode or detail mode.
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

    // Every row has this height, in layout units.
    static constexpr int rowHeightUnits = 112;

    static inline const QString favOnImage = QStringLiteral(":/Assets/fav copy1.png");
    static inline const QString favOffImage = QStringLiteral(":/Assets/starOff.png");

    static void resetForTests();
    static RowWidget* newInstance();

    explicit ListItem(QWidget* parent = nullptr);
    ~ListItem() override;

    void setRowData(const QVariant& item) override;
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
    ElidedLabel* storeName = nullptr;
    ElidedLabel* storeAddress = nullptr;
    TapIcon* favouriteImg = nullptr;
    DataBase dataBaseObj;

private:
    void clear();
    void build();
    void commonItems();
    void listViewItem();
    void detailViewItem();
    void showHospital();
    TapIcon* addIcon(const QString& image, const char* objectName, const QString& action,
        const QString& explanation, void (ListItem::*handler)());
    void addBadge(const QString& image, const char* objectName, const QString& facility,
        const QString& explanation);
    void showFavourite(bool favourite);

    // Everything the row shows for its hospital; replaced when mode or density change.
    std::unique_ptr<QWidget> body;
    QVBoxLayout* frame = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    QVBoxLayout* textColumn = nullptr;
    QHBoxLayout* iconRow = nullptr;
    QHBoxLayout* badgeRow = nullptr;
    QLabel* picture = nullptr;
    QLabel* rating = nullptr;
    bool builtListMode = true;
    Density::DensityClass builtDensity = Density::DensityClass::Low;
};
