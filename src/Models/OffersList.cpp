#include "Models/OffersList.h"

#include <QJsonValue>

namespace {
const QString messageKey = QStringLiteral("message");
const QChar ellipsis(0x2026);
} // namespace

QStringList OffersList::messages() const
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QJsonObject& post : items)
        texts.append(post.value(messageKey).toString());
    return texts;
}

void OffersList::replace(QList<QJsonObject> posts)
{
    QStringList texts;
    texts.reserve(posts.size());
    for (const QJsonObject& post : std::as_const(posts))
        texts.append(shownText(post.value(messageKey).toString()));
    beginResetModel();
    items = std::move(posts);
    shown = std::move(texts);
    present = true;
    endResetModel();
}

void OffersList::resetForTests()
{
    beginResetModel();
    items.clear();
    shown.clear();
    present = false;
    endResetModel();
}

QString OffersList::shownText(const QString& message)
{
    if (message.size() <= shownLength)
        return message;
    qsizetype end = shownLength;
    // Half a character would show as a box.
    if (message.at(end - 1).isHighSurrogate())
        --end;
    return message.left(end) + ellipsis;
}

int OffersList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.size());
}

QVariant OffersList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown.size())
        return {};
    return shown.at(index.row());
}
