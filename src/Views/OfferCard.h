#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QListView;

// Paints an offer as a card: its text as plain text, wrapped to the card's width (inside a
// word only where the word alone is wider), on a white card with a thin border. Nothing of it is
// a widget, so a long list costs only the cards on screen.
class OfferCard : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static inline const QColor cardColour {0xff, 0xff, 0xff};
    static inline const QColor textColour {0x1f, 0x29, 0x33};

    explicit OfferCard(QListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card within a row of the list, and the text within a card.
    static QRect cardRect(const QRect& row);
    static QRect textRect(const QRect& card);
    // How the text is wrapped and aligned.
    static QTextOption textOption();

private:
    QListView* view;
};
