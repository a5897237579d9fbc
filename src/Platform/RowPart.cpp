/*
 * Draws a picture, a text or a plain colour block into a given rectangle; a picture wins over
 * text, and text over the block. The setters only store values. The text is measured, and
 * shortened if too wide, when paint or shownText first needs it, and that layout is kept until the
 * text, font or width changes.
 */
#include "Platform/RowPart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

RowPart::RowPart(QWidget* owner, QString name)
    : owner(owner)
    , partName(std::move(name))
    , textFont(owner->font())
{
    laidOut.setTextFormat(Qt::PlainText);
}

void RowPart::setText(const QString& text)
{
    fullText = text;
    laidOutNow = false;
}

QString RowPart::shownText() const
{
    layOut();
    return laidOut.text();
}

void RowPart::setFont(const QFont& font)
{
    textFont = font;
    laidOutNow = false;
}

void RowPart::setPicture(const QString& image, const QPixmap& pixmap)
{
    imagePath = image;
    picture = pixmap;
}

void RowPart::setGeometry(const QRect& rect)
{
    // Only the width decides where the text is cut, so a move or a new height keeps the layout.
    if (rect.width() != area.width())
        laidOutNow = false;
    area = rect;
}

bool RowPart::isVisible() const
{
    return !hidden && owner->isVisible();
}

void RowPart::paint(QPainter& painter) const
{
    if (hidden || area.isEmpty())
        return;
    if (!picture.isNull()) {
        painter.drawPixmap(area, picture);
        return;
    }
    if (fullText.isEmpty()) {
        if (paintColour.isValid())
            painter.fillRect(area, paintColour);
        return;
    }
    layOut();
    // Centred on the line like a label's text, at the leading edge.
    const QSizeF size = laidOut.size();
    // QRect::right() is left + width - 1, hence the + 1: with left 10 and width 100 the edge is
    // 110, and a text 30 wide starts at 80.
    const qreal x = owner->layoutDirection() == Qt::RightToLeft ? area.right() + 1 - size.width()
                                                                : area.left();
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    painter.setFont(textFont);
    painter.setPen(
        paintColour.isValid() ? paintColour : owner->palette().color(QPalette::WindowText));
    painter.drawStaticText(QPointF(x, y), laidOut);
}

void RowPart::layOut() const
{
    if (laidOutNow)
        return;
    laidOutNow = true;
    // Shaped once when the text fits, the usual case; only a text too wide is shortened.
    laidOut.setText(fullText);
    laidOut.prepare(QTransform(), textFont);
    if (laidOut.size().width() <= area.width() || fullText.isEmpty())
        return;
    laidOut.setText(
        QFontMetrics(textFont).elidedText(fullText, Qt::ElideRight, std::max(0, area.width())));
    laidOut.prepare(QTransform(), textFont);
}
