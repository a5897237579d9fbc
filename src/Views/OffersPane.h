#pragma once

#include <QScrollArea>

class OffersList;
class QLabel;
class QVBoxLayout;

// Shows an offers list as a column of cards, one per post, and follows it as it is replaced
// and appended to. An offer is shown as plain text whatever markup it holds, and nothing in it
// can be followed. While there are no offers it says so.
class OffersPane : public QScrollArea
{
    Q_OBJECT
public:
    static inline const QString emptyText = QStringLiteral("No offers just now.");

    explicit OffersPane(OffersList& offers, QWidget* parent = nullptr);

    // The texts of the cards on screen, in order.
    QStringList shownTexts() const;

private:
    void rebuild();
    void addCards(int first, int last);

    OffersList& offers;
    QWidget* column = nullptr;
    QVBoxLayout* cards = nullptr;
    QLabel* empty = nullptr;
};
