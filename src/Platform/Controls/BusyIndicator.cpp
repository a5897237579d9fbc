/*
 * Draws a wheel of twelve fading spokes and turns it one spoke per timer tick. showEvent() starts
 * the timer and hideEvent() stops it; each tick moves angle on and asks for a repaint, which
 * starts drawing from that angle.
 */
#include "Platform/Controls/BusyIndicator.h"

#include "Platform/Shell/Density.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

namespace {
constexpr int spokes = 12;
constexpr int tickMilliseconds = 80;
} // namespace

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BusyIndicator::sizeHint() const
{
    return {Density::px(48), Density::px(48)};
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle);
    const double outer = side / 2.0;
    const double inner = outer * 0.5;
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(std::max(2.0, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The leading spoke is darkest; the ones behind it fade.
        colour.setAlphaF(1.0 - double(spoke) / spokes * 0.85);
        pen.setColor(colour);
        painter.setPen(pen);
        // Ends a pen width short of the edge, so that the round cap is not clipped.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF()));
        // Steps back 30 degrees, against the way angle grows, so the paler spokes trail.
        painter.rotate(-360.0 / spokes);
    }
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A second timer would overwrite the first one's id, and that one could no longer be stopped.
    if (!timerId)
        timerId = startTimer(tickMilliseconds);
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timerId)
        killTimer(timerId);
    timerId = 0;
}

void BusyIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // 360 / 12 gives 30 degrees a tick: 330 wraps to 0.
    angle = (angle + 360 / spokes) % 360;
    update();
}
