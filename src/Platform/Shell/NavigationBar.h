#pragma once

#include <QTabBar>

// The tab bar as a tablet's bottom navigation: each tab's icon centred above its label, the
// selected tab marked by colour, sizes in layout units. The tabs share the bar's width and
// never scroll.
class NavigationBar : public QTabBar
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Where tab index draws its label, in bar coordinates.
    QRect labelRect(int index) const;

    // Locked, every tab but the selected one is drawn as disabled; the bar's owner refuses the
    // taps.
    void setLocked(bool on);
    bool isLocked() const { return locked; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect iconRect(int index) const;
    int labelWidth(int index) const;

    bool locked = false;
};
