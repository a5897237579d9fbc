#include "Platform/RowWidget.h"

#include <QPainter>
#include <QStyleOption>

void RowWidget::setHighlighted(bool on)
{
    if (highlight == on)
        return;
    highlight = on;
    update();
}

void RowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (highlight) {
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlpha(70);
        painter.fillRect(rect(), shade);
    }
}
