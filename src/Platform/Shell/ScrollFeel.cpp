/*
 * Gives a scroll area's QScroller the app's shared numbers and converts between screen pixels and
 * the metres QScroller works in. apply() sets everything on a copy of the scroller's properties
 * and writes that back in its last step, so a metric added after that step has no effect.
 */
#include "Platform/Shell/ScrollFeel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEasingCurve>
#include <QScreen>
#include <QScrollerProperties>
#include <QWidget>

namespace {
constexpr double metresPerInch = 0.0254;
} // namespace

void ScrollFeel::apply(QAbstractScrollArea* area, QScroller::ScrollerGestureType gesture)
{
    // The gesture is grabbed on the viewport, the widget that receives the touches, and the
    // properties must go to the scroller of that same widget.
    QWidget* viewport = area->viewport();
    QScroller::grabGesture(viewport, gesture);
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties feel = scroller->scrollerProperties();
    using Metric = QScrollerProperties;
    // Fling's path is this curve's: constant deceleration.
    feel.setScrollMetric(Metric::ScrollingCurve, QEasingCurve(QEasingCurve::OutQuad));
    feel.setScrollMetric(Metric::DecelerationFactor, deceleration);
    feel.setScrollMetric(Metric::MaximumVelocity, maximumSpeed);
    feel.setScrollMetric(Metric::MinimumVelocity, minimumSpeed);
    feel.setScrollMetric(Metric::DragVelocitySmoothingFactor, speedSmoothing);
    // QScroller wants this distance in metres: at 160 dots per inch there are about 6299 pixels
    // per metre, so 10 pixels become about 0.0016.
    feel.setScrollMetric(
        Metric::DragStartDistance, QApplication::startDragDistance() / pixelsPerMeter(viewport));
    // A press reaches its control at once; a press on a moving area only stops it, and the
    // next flick starts from the finger's own speed.
    feel.setScrollMetric(Metric::MousePressEventDelay, 0.0);
    feel.setScrollMetric(Metric::MaximumClickThroughVelocity, 0.0);
    feel.setScrollMetric(Metric::AcceleratingFlickMaximumTime, 0.0);
    const QVariant noOvershoot = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    feel.setScrollMetric(Metric::VerticalOvershootPolicy, noOvershoot);
    feel.setScrollMetric(Metric::HorizontalOvershootPolicy, noOvershoot);
    scroller->setScrollerProperties(feel);
}

double ScrollFeel::pixelsPerMeter(const QWidget* widget)
{
    // A null widget is allowed: the primary screen stands in for it, and 160 dots per inch where
    // there is no screen at all.
    const QScreen* screen
        = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInchY() / metresPerInch : 160 / metresPerInch;
}
