/*
 * Paints one piece of a row, which is a picture, a text or a plain bar, without a widget behind
 * it. The setters only store values and, where the text is affected, mark its layout stale; it is
 * laid out again when next painted or asked for. One-line text is kept as static text and wrapped
 * text as a list of lines, so the line limit decides which of the two is in use. No setter
 * requests a repaint, so whoever changes a part must also update the owning row.
 */
#include "Platform/List/RowPart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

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
    return maxLines > 1 ? lines.join(QLatin1Char('\n')) : laidOut.text();
}

void RowPart::setMaxLines(int count)
{
    maxLines = std::max(1, count);
    laidOutNow = false;
}

// Measures the text afresh without touching the stored layout, so it can be asked before the part
// has a geometry. The first line counts the font's height and each further one its line spacing:
// three lines at height 18 and spacing 20 need 18 + 2 * 20 = 58.
int RowPart::heightForWidth(int width) const
{
    const QFontMetrics metrics(textFont);
    if (maxLines == 1)
        return metrics.height();
    const int count = std::max(1, int(wrapped(width).size()));
    return metrics.height() + (count - 1) * metrics.lineSpacing();
}

QStringList RowPart::wrapped(int width) const
{
    const QFontMetrics metrics(textFont);
    QTextLayout layout(fullText, textFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line covers no text until it is given a width, so this has to come before its length
        // is read.
        line.setLineWidth(std::max(1, width));
        // With a limit of 3 this holds once two lines are stored. Line breaks and runs of spaces
        // in the remainder become single spaces, so that it can be drawn as one line.
        if (result.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, shortened to fit.
            const QString rest = fullText.mid(line.textStart()).simplified();
            result.append(metrics.elidedText(rest, Qt::ElideRight, std::max(0, width)));
            break;
        }
        result.append(fullText.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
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
    // Moving the part or changing only its height keeps the layout, because wrapping and
    // shortening depend on the width alone.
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
    // A picture wins over text and text over the bar; a bar without a valid colour paints nothing.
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
    painter.setFont(textFont);
    painter.setPen(
        paintColour.isValid() ? paintColour : owner->palette().color(QPalette::WindowText));
    if (maxLines > 1) {
        // From the top, each line at the leading edge.
        const QFontMetrics metrics(textFont);
        const int flags
            = (owner->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
            | Qt::AlignTop | Qt::TextSingleLine;
        QRect line(area.left(), area.top(), area.width(), metrics.height());
        for (const QString& text : lines) {
            painter.drawText(line, flags, text);
            line.translate(0, metrics.lineSpacing());
        }
        return;
    }
    // Centred on the line like a label's text, at the leading edge.
    const QSizeF size = laidOut.size();
    // QRect::right() is the last pixel inside, hence the + 1: with left 10 and width 100 it gives
    // 109, so a text 30 wide starts at 110 - 30 = 80.
    const qreal x = owner->layoutDirection() == Qt::RightToLeft ? area.right() + 1 - size.width()
                                                                : area.left();
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    painter.drawStaticText(QPointF(x, y), laidOut);
}

void RowPart::layOut() const
{
    if (laidOutNow)
        return;
    laidOutNow = true;
    if (maxLines > 1) {
        lines = wrapped(area.width());
        return;
    }
    // Shaped once when the text fits, the usual case; only a text too wide is shortened.
    laidOut.setText(fullText);
    // Preparing with the part's font makes size() measure the text in that font.
    laidOut.prepare(QTransform(), textFont);
    if (laidOut.size().width() <= area.width() || fullText.isEmpty())
        return;
    laidOut.setText(
        QFontMetrics(textFont).elidedText(fullText, Qt::ElideRight, std::max(0, area.width())));
    laidOut.prepare(QTransform(), textFont);
}
