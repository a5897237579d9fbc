/*
 * Paints the label's text itself, shortened afresh from the current width on each paint, so
 * resizing needs no stored copy.
 */
#include "Platform/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Eliding cuts characters, which would break markup.
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    // Room for the ellipsis alone, so a layout may shrink the label far below its full text.
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026));
    return {
        ellipsis + frame.left() + frame.right() + 2 * margin(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // Draws the frame only; QLabel's own painting would add the unshortened text.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, textArea(),
        int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
        shownText(), foregroundRole());
}

QRect ElidedLabel::textArea() const
{
    const int inset = margin();
    return contentsRect().adjusted(inset, inset, -inset, -inset);
}
