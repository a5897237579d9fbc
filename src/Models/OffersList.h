#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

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

    using QAbstractListModel::QAbstractListModel;

    bool isPresent() const { return present; }
    const QList<QJsonObject>& posts() const { return items; }
    // The offer texts, whole, in order.
    QStringList messages() const;

    // A new list takes the place of the old one.
    void replace(QList<QJsonObject> posts = {});
    // Back to absent, as at the start of a run. Tests only.
    void resetForTests();

    // What the screen shows of an offer text: all of it, or its start and "…".
    static QString shownText(const QString& message);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The shown text, for the display role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> items;
    QStringList shown;
    bool present = false;
};
