#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QStringView>

// The offers list: offer posts as the feed gave them, each with its offer text in "message".
// It is absent until a feed answer first replaces it. A whole answer replaces it in one reset,
// however many posts it brings, so every screen showing it follows in one step.
class OffersList : public QAbstractListModel
{
    Q_OBJECT
public:
    // A longer offer is cut to this many UTF-16 units for display (never inside a character);
    // the list keeps the whole post.
    static constexpr qsizetype shownLength = 600;

    // One offer: its post untouched, so that taking it in copies nothing, the post's message
    // and where in it the offer text starts.
    struct Offer
    {
        QJsonObject post;
        QString message;
        qsizetype textStart = 0;
    };
    using QAbstractListModel::QAbstractListModel;

    bool isPresent() const { return present; }
    // The offer posts, each with "message" holding its offer text.
    QList<QJsonObject> posts() const;
    // The offer texts, whole, in order.
    QStringList messages() const;

    // A new list takes the place of the old one.
    void replace(QList<Offer> offers = {});
    // Back to absent, as at the start of a run. Tests only.
    void resetForTests();

    // What the screen shows of an offer text: all of it, or its start and "…".
    static QString shownText(QStringView text);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The shown text, for the display role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Offer> items;
    bool present = false;
};
