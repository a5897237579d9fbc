#include "Models/OffersList.h"

#include <QJsonValue>

QStringList OffersList::messages() const
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QJsonObject& post : items)
        texts.append(post.value(QStringLiteral("message")).toString());
    return texts;
}

void OffersList::replace()
{
    beginResetModel();
    items.clear();
    present = true;
    endResetModel();
}

void OffersList::append(const QJsonObject& post)
{
    const int row = int(items.size());
    beginInsertRows({}, row, row);
    items.append(post);
    endInsertRows();
}

void OffersList::resetForTests()
{
    beginResetModel();
    items.clear();
    present = false;
    endResetModel();
}

int OffersList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant OffersList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= items.size())
        return {};
    return items.at(index.row()).value(QStringLiteral("message")).toString();
}
