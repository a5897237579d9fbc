#pragma once

#include "Platform/Shell/View.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPixmap;
class QStackedLayout;
class QVariantAnimation;

// One stack of screens. Each entry keeps the view's factory and its data; only the visible
// view exists, unless a view carries the keep-alive mark. A discarded view is created again
// from its entry, with the same data, when it is shown again.
class ViewNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Transition { Slide, CrossFadeNone };

    explicit ViewNavigator(QWidget* parent = nullptr);
    ~ViewNavigator() override;

    void setFirstView(ViewFactory factory, const QVariant& data = {});
    void pushView(ViewFactory factory, const QVariant& data = {});
    void popView(Transition transition = Transition::Slide);
    // Pops every screen above the first one, and shows the first as popView would.
    void popToFirstView(Transition transition = Transition::Slide);

    int length() const { return int(entries.size()); }
    // The visible view, or null while the navigator is inactive.
    View* activeView() const;

    // The shell activates the navigator of the selected tab and deactivates the one it leaves.
    void setActive(bool active);
    bool isActive() const { return active; }

Q_SIGNALS:
    // A view entered or left this navigator's display.
    void elementAdded(View* view);
    void elementRemoved(View* view);

private:
    struct Entry
    {
        ViewFactory factory;
        QVariant data;
        QPointer<View> view;
    };
    void showTop(Transition transition, bool forward, const QPixmap& leaving);
    void leave(View* view, bool forGood);
    void discard(View* view);
    QPixmap snapshot() const;
    void startSlide(const QPixmap& leaving, View* entering, bool forward);
    void moveShots(double progress);
    void endSlide();

    QList<Entry> entries;
    bool active = false;
    QStackedLayout* stack = nullptr;
    QVariantAnimation* slide = nullptr;
    QLabel* leavingShot = nullptr;
    QLabel* enteringShot = nullptr;
    bool slideForward = true;
};
