#include "Views/OffersPane.h"

#include "Models/OffersList.h"
#include "Platform/Density.h"

#include <QLabel>
#include <QScroller>
#include <QVBoxLayout>

namespace {
const QString cardName = QStringLiteral("offerText");
}

OffersPane::OffersPane(OffersList& offers, QWidget* parent)
    : QScrollArea(parent)
    , offers(offers)
{
    setObjectName(QStringLiteral("offersList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);

    column = new QWidget(this);
    column->setObjectName(QStringLiteral("offersColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, Density::px(4), 0);
    layout->setSpacing(Density::px(12));
    cards = new QVBoxLayout;
    cards->setSpacing(Density::px(12));
    layout->addLayout(cards);

    empty = new QLabel(emptyText, column);
    empty->setObjectName(QStringLiteral("offersEmpty"));
    empty->setTextFormat(Qt::PlainText);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    layout->addWidget(empty);
    layout->addStretch();
    setWidget(column);

    connect(&offers, &QAbstractItemModel::modelReset, this, &OffersPane::rebuild);
    connect(&offers, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { addCards(first, last); });
    rebuild();
}

QStringList OffersPane::shownTexts() const
{
    QStringList texts;
    for (int i = 0; i < cards->count(); ++i) {
        if (auto* card = qobject_cast<QLabel*>(cards->itemAt(i)->widget()))
            texts.append(card->text());
    }
    return texts;
}

void OffersPane::rebuild()
{
    // A deleted card leaves its layout by itself.
    qDeleteAll(column->findChildren<QLabel*>(cardName, Qt::FindDirectChildrenOnly));
    addCards(0, int(offers.posts().size()) - 1);
}

void OffersPane::addCards(int first, int last)
{
    const QList<QJsonObject>& posts = offers.posts();
    for (int row = first; row <= last && row < posts.size(); ++row) {
        auto* card = new QLabel(column);
        card->setObjectName(cardName);
        // Feed text is someone else's: never rich text, never a link to follow.
        card->setTextFormat(Qt::PlainText);
        card->setTextInteractionFlags(Qt::NoTextInteraction);
        card->setOpenExternalLinks(false);
        card->setWordWrap(true);
        card->setAttribute(Qt::WA_StyledBackground);
        card->setText(posts.at(row).value(QStringLiteral("message")).toString());
        cards->insertWidget(row, card);
    }
    empty->setVisible(posts.isEmpty());
}
