/*
 * Joins the offers model to a list view whose rows OfferCard paints, and swaps that view for a
 * label while the model is empty. The model's signals drive followOffers, which decides which of
 * the two is visible; shownTexts works back from the view's geometry to the rows on screen.
 */
#include "Views/OffersPane.h"

#include "Models/OffersList.h"
#include "Platform/Shell/ScrollFeel.h"
#include "Views/OfferCard.h"

#include <QLabel>
#include <QListView>
#include <QScroller>
#include <QVBoxLayout>

namespace {
// Cards laid out between two turns of the event loop.
constexpr int cardsPerBatch = 32;
} // namespace

OffersPane::OffersPane(OffersList& offers, QWidget* parent)
    : QWidget(parent)
    , offers(offers)
{
    setObjectName(QStringLiteral("offersList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    cards = new QListView(this);
    cards->setObjectName(QStringLiteral("offerCards"));
    // setItemDelegate takes no ownership; the delegate is deleted with the view because OfferCard
    // passes the view on as its parent.
    cards->setItemDelegate(new OfferCard(cards));
    cards->setLayoutMode(QListView::Batched);
    cards->setBatchSize(cardsPerBatch);
    // A card's height follows from the viewport's width, so a resize has to lay the rows out
    // again.
    cards->setResizeMode(QListView::Adjust);
    cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards->setFrameShape(QFrame::NoFrame);
    cards->setSelectionMode(QAbstractItemView::NoSelection);
    cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards->setFocusPolicy(Qt::NoFocus);
    cards->viewport()->setAutoFillBackground(false);
    cards->setModel(&offers);
    ScrollFeel::apply(cards, QScroller::LeftMouseButtonGesture);
    layout->addWidget(cards, 1);

    empty = new QLabel(emptyText(), this);
    empty->setObjectName(QStringLiteral("offersEmpty"));
    empty->setTextFormat(Qt::PlainText);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    layout->addWidget(empty);
    // With the cards hidden, this takes the spare height and keeps the label at the top.
    layout->addStretch();

    connect(&offers, &QAbstractItemModel::modelReset, this, &OffersPane::followOffers);
    connect(&offers, &QAbstractItemModel::rowsInserted, this, &OffersPane::followOffers);
    connect(&offers, &QAbstractItemModel::rowsRemoved, this, &OffersPane::followOffers);
    // Offers already in the model send no signal, so the first state is set here.
    followOffers();
}

QStringList OffersPane::shownTexts() const
{
    QStringList texts;
    const int rows = offers.rowCount();
    if (cards->isHidden() || rows == 0)
        return texts;
    const int height = cards->viewport()->height();
    // Rows above the top one are skipped; if no row lies at that point, the walk starts from row
    // 0.
    const QModelIndex top = cards->indexAt(QPoint(0, 0));
    for (int row = top.isValid() ? top.row() : 0; row < rows; ++row) {
        const QModelIndex index = offers.index(row);
        const QRect rect = cards->visualRect(index);
        // Past the end of what is laid out so far, or below the screen.
        if (!rect.isValid() || rect.top() >= height)
            break;
        if (rect.bottom() >= 0)
            texts.append(index.data().toString());
    }
    return texts;
}

void OffersPane::followOffers()
{
    const bool none = offers.rowCount() == 0;
    cards->setHidden(none);
    empty->setVisible(none);
}
