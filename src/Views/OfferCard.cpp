#include "Views/OfferCard.h"

#include "Platform/Shell/Density.h"

#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
const QColor borderColour(0xe1, 0xe6, 0xeb);
constexpr int gapUnits = 12;
constexpr int paddingUnits = 16;
constexpr int cornerUnits = 8;
// Room for the scroll bar beside the cards.
constexpr int sideUnits = 4;
constexpr int border = 1;

// The height of text wrapped to width, as QPainter::drawText lays it out.
int textHeight(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(OfferCard::textOption());
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}
} // namespace

OfferCard::OfferCard(QListView* view)
    : QStyledItemDelegate(view)
    , view(view)
{
}

QRect OfferCard::cardRect(const QRect& row)
{
    return row.adjusted(0, 0, -Density::px(sideUnits), -Density::px(gapUnits));
}

QRect OfferCard::textRect(const QRect& card)
{
    const int inset = border + Density::px(paddingUnits);
    // A pixel more below, so that rounding never clips the last line.
    return card.adjusted(inset, inset, -inset, -inset + 1);
}

QTextOption OfferCard::textOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

void OfferCard::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect card = cardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(borderColour, border));
    painter->setBrush(cardColour);
    const qreal corner = Density::px(cornerUnits);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setFont(option.font);
    painter->setPen(textColour);
    // Drawn as the characters it holds: markup stays text and no link can be followed.
    painter->drawText(QRectF(textRect(card)), index.data().toString(), textOption());
    painter->restore();
}

QSize OfferCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view makes every row as wide as its viewport; the height follows from that width.
    const QRect card = cardRect(QRect(0, 0, view->viewport()->width(), 0));
    const int inset = border + Density::px(paddingUnits);
    const int width = std::max(1, card.width() - 2 * inset);
    const int height = textHeight(index.data().toString(), option.font, width);
    return QSize(1, height + 2 * inset + Density::px(gapUnits));
}
