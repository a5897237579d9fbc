#pragma once

#include "Platform/Controls/TapTracker.h"

#include <QLabel>

// A picture that reacts to a tap, by mouse or by touch. It runs its own handler first and then
// lets the tap travel on to the row and the list that hold it. A drag that starts on it is not
// a tap. While a finger rests on it, it shows a pressed shade behind its picture.
class TapIcon : public QLabel
{
    Q_OBJECT
public:
    // Touch targets are never smaller than this, in layout units.
    static constexpr int minimumTargetUnits = 48;

    // image: a resource path such as ":/Assets/sms.png"; size: the picture's size in layout
    // units. The control itself is at least minimumTargetUnits in both directions.
    TapIcon(const QString& image, QSize size, QWidget* parent = nullptr);

    QString image() const { return imagePath; }
    void setImage(const QString& image);

Q_SIGNALS:
    void tapped();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPicture();
    void release();
    // Shows the pressed shade while the tracker holds a press that may still be a tap.
    void showPress();

    QString imagePath;
    QSize layoutSize;
    TapTracker tracker;
    bool down = false;
};
