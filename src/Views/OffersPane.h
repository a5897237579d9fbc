#pragma once

#include <QWidget>

class OffersList;
class QLabel;
class QListView;

// Shows an offers list as a scrolling column of cards and follows it as it is replaced. Every
// offer can be scrolled to, but only the cards on screen are laid out and painted, and a list
// of any length is laid out a batch at a time, so the window keeps repainting meanwhile. An
// offer is shown as plain text whatever markup it holds, and nothing in it can be followed.
// While there are no offers it says so.
class OffersPane : public QWidget
{
    Q_OBJECT
public:
    static QString emptyText() { return tr("No offers just now."); }

    explicit OffersPane(OffersList& offers, QWidget* parent = nullptr);

    // The texts of the cards on screen, wholly or in part, top to bottom, as they are shown.
    QStringList shownTexts() const;

private:
    void followOffers();

    OffersList& offers;
    QListView* cards = nullptr;
    QLabel* empty = nullptr;
};
