#pragma once

#include <QWidget>
#include <array>

class LocationSensor;
class NavigationBar;
class QPushButton;
class QTabBar;
class QStackedWidget;
class View;
class ViewNavigator;

// The application shell: four tabs, each a stack of screens, the tab lock and the back button.
class Vantel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int listTab = 0;
    static constexpr int mapTab = 1;
    static constexpr int favouritesTab = 2;
    static constexpr int settingsTab = 3;
    // The smallest window, in layout units: a small phone, upright or sideways.
    static constexpr int minimumWidthUnits = 320;
    static constexpr int minimumHeightUnits = 360;

    // The tab lock: taps on tabs are refused until the first in-range list is built.
    static inline bool sts = false;
    static void resetForTests() { sts = false; }

    Vantel(LocationSensor* sensor, QString directoryFile, QWidget* parent = nullptr);
    ~Vantel() override;

    int selectedIndex() const;
    void setSelectedIndex(int index);
    ViewNavigator* navigator(int index) const;
    // The map's tile URL template, for map screens built from now on; empty draws no tiles.
    void setTileUrl(const QString& urlTemplate);
    QTabBar* tabBar() const;

    void creationCompleteHandler();
    void indexChangingHandler(int leaving);
    void indexChangeHandler();
    void elementAdded(View* view);
    void elementRemoved(View* view);
    void addBackButton(View* view);
    void removeBackButton(View* view);
    void backButton_clickHandler();
    // The back keys: close the topmost open alert or pop-up, else pop the selected tab's top
    // screen. False when there is nothing to go back from.
    bool goBack();

    QPushButton* backButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool onTabClick(QEvent* event);
    void tabChanged(int index);

    NavigationBar* tabs = nullptr;
    QStackedWidget* pages = nullptr;
    std::array<ViewNavigator*, 4> navigators {};
    QList<ViewNavigator*> watched;
    bool backButtonHandling = false;
    QString tileUrl;
    int current = -1;
};
