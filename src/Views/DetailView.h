#pragma once

#include "Models/HospitalEntry.h"
#include "Models/OffersList.h"
#include "Platform/Shell/View.h"
#include "Services/DataBase.h"

#include <QList>
#include <QPointer>
#include <QTimer>

class AlertPopup;
class BusyIndicator;
class LinkLabel;
class OffersPane;
class QBoxLayout;
class QLabel;
class QScrollArea;
class RowList;
class TapIcon;

// One hospital in full: its row in detail mode, the contact pictures and the offers of the
// feed, which every detail screen shares.
class DetailView : public View
{
    Q_OBJECT
public:
    static QString titleText() { return tr("Hospital Info"); }
    static QString favouriteNotKeptMessage()
    {
        return tr("Your favourites could not be changed: Vantel's storage folder is full or "
                  "write-protected. Your favourites are unchanged.");
    }
    static constexpr int busyMs = 4000;
    static constexpr int blinkMs = 500;

    // The offers list of the whole run, made with the shell (SharedModels); each handled feed
    // answer replaces it.
    static inline QPointer<OffersList> temp;
    static void resetForTests();

    // Pushed with a hospital entry as data, from any tab.
    static ViewFactory factory();

    explicit DetailView(QWidget* parent = nullptr);
    ~DetailView() override;

    void init();
    void view1_viewDeactivateHandler();
    void list_clickHandler(int index);
    void alertView(const QString& message);
    void sms_click();
    void mail_click();
    void phone_click();
    void website_click();
    void offerTimer();
    void timer_timer();

    QList<HospitalEntry> array;
    RowList* list = nullptr;
    OffersPane* offersList = nullptr;
    BusyIndicator* throbber = nullptr;
    QLabel* offers = nullptr;
    QTimer timer;
    QTimer offtimer;
    DataBase dbObj;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shownInFavouritesTab() const;
    bool stillFavourite(qint64 id);
    void showHospital(const HospitalEntry& hospital);
    QWidget* buildInfoPane();
    void arrangePanes(QSize room);
    // The hospital's row takes the height its wrapped name and address need at width; true
    // when that changed it.
    bool fitRow(int width);
    QWidget* buildOffersPane();
    QWidget* contactPicture(const QString& image, const QString& caption, const char* name,
        void (DetailView::*handler)());
    QWidget* facilityPicture(const QString& image, const QString& caption);

    // One scroll for the whole screen: on a short screen the offers follow the hospital in it.
    QScrollArea* body = nullptr;
    QBoxLayout* panes = nullptr;
    QWidget* offersPane = nullptr;
    QWidget* infoCard = nullptr;
    QBoxLayout* infoColumn = nullptr;
    // The large picture beside the row's facts, or below them on a narrow screen.
    QBoxLayout* pictureAndFacts = nullptr;
    QLabel* picture = nullptr;
    QLabel* websiteTitle = nullptr;
    LinkLabel* website = nullptr;
    QString websiteLink;
    AlertPopup* alert = nullptr;
};
