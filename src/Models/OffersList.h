#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The offers list: offer posts as the feed gave them, each with its offer text in "message".
// It is absent until a feed answer first replaces it. Replacing it resets the model and
// appending inserts a row, so every screen showing it follows along.
class OffersList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    bool isPresent() const { return present; }
    const QList<QJsonObject>& posts() const { return items; }
    // The offer texts, in order.
    QStringList messages() const;

    // Stands for a new, empty list taking the place of the old one.
    void replace();
    void append(const QJsonObject& post);
    // Back to absent, as at the start of a run. Tests only.
    void resetForTests();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> items;
    bool present = false;
};
