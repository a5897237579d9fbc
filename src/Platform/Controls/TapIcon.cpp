#include "Platform/Controls/TapIcon.h"

#include "Platform/Controls/PictureCache.h"
#include "Platform/Shell/Density.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTouchEvent>
#include <algorithm>

namespace {
// Dark enough to show on the white rows and on the coloured title bar alike.
const QColor pressedShade(0, 0, 0, 46);
} // namespace

TapIcon::TapIcon(const QString& image, QSize size, QWidget* parent)
    : QLabel(parent)
    , layoutSize(size)
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMinimumSize(Density::px(std::max(size.width(), minimumTargetUnits)),
        Density::px(std::max(size.height(), minimumTargetUnits)));
    setImage(image);
}

void TapIcon::setImage(const QString& image)
{
    imagePath = image;
    showPicture();
}

void TapIcon::showPicture()
{
    const QSize size(Density::px(layoutSize.width()), Density::px(layoutSize.height()));
    setPixmap(PictureCache::scaled(imagePath, size, devicePixelRatioF(), Qt::KeepAspectRatio));
}

bool TapIcon::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty())
            break;
        const QPoint global = touch->points().first().globalPosition().toPoint();
        event->accept();
        if (event->type() == QEvent::TouchEnd) {
            release();
            return true;
        }
        if (event->type() == QEvent::TouchBegin)
            tracker.press(global);
        else
            tracker.follow(global);
        showPress();
        return true;
    }
    case QEvent::TouchCancel:
        tracker.cancel();
        showPress();
        event->accept();
        return true;
    default:
        break;
    }
    return QLabel::event(event);
}

void TapIcon::mousePressEvent(QMouseEvent* event)
{
    // This control takes touches itself; a mouse event made from a touch would act a second time.
    if (event->button() != Qt::LeftButton || TapTracker::fromTouch(event)) {
        event->ignore();
        return;
    }
    // Accepted, so that the release comes back here before it travels on.
    tracker.press(event->globalPosition().toPoint());
    showPress();
    event->accept();
}

void TapIcon::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap arrives as a double-click instead of a press: it is a tap all the same.
    mousePressEvent(event);
}

void TapIcon::mouseMoveEvent(QMouseEvent* event)
{
    if (!TapTracker::fromTouch(event)) {
        tracker.follow(event->globalPosition().toPoint());
        showPress();
    }
    // The list behind scrolls on the same move.
    event->ignore();
}

void TapIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // Ignored in every case: the row and the list learn of the release after this handler.
    event->ignore();
    if (event->button() == Qt::LeftButton && !TapTracker::fromTouch(event))
        release();
}

void TapIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (down) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressedShade);
        const int side = std::min(width(), height());
        painter.drawEllipse(
            QRect(0, 0, side, side).translated(rect().center() - QPoint(side / 2, side / 2)));
    }
    // The picture alone, centred: a label's frame and text handling cost a scrolling list of
    // icons more than the picture itself.
    const QPixmap shown = pixmap();
    if (!shown.isNull()) {
        painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter,
                               shown.deviceIndependentSize().toSize(), contentsRect()),
            shown);
    }
}

void TapIcon::hideEvent(QHideEvent* event)
{
    // A hidden control (a row replaced under the finger) never completes the tap it was given.
    tracker.cancel();
    showPress();
    QLabel::hideEvent(event);
}

void TapIcon::release()
{
    const bool tap = tracker.release();
    showPress();
    if (tap)
        emit tapped();
}

void TapIcon::showPress()
{
    if (down == tracker.isDown())
        return;
    down = tracker.isDown();
    update();
}
