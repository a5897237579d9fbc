/*
 * Paints a row's styled background and over it a translucent wash of the palette's highlight
 * colour, stronger for a pressed row than for a selected one. A change of look only schedules a
 * repaint.
 */
#include "Platform/RowWidget.h"

#include "Platform/Density.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int pressedAlpha = 70;
constexpr int selectedAlpha = 24;
constexpr int selectedBarUnits = 4;
} // namespace

void RowWidget::setHighlight(Highlight look)
{
    if (shown == look)
        return;
    shown = look;
    update();
}

void RowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent must draw this itself, or a style sheet's
    // background would not show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor shade = accent;
    switch (shown) {
    case Highlight::None:
        return;
    case Highlight::Pressed:
        shade.setAlpha(pressedAlpha);
        painter.fillRect(rect(), shade);
        return;
    case Highlight::Selected:
        shade.setAlpha(selectedAlpha);
        painter.fillRect(rect(), shade);
        const int bar = Density::px(selectedBarUnits);
        const int x = layoutDirection() == Qt::RightToLeft ? width() - bar : 0;
        painter.fillRect(QRect(x, 0, bar, height()), accent);
        return;
    }
}
