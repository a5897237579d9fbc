/*
 * Keeps the offers as a list model and cuts each offer's text out of its message only when asked.
 * A replace swaps the whole list inside one model reset; posts(), messages() and data() then read
 * the text from textStart on, and data() shortens it through shownText().
 */
#include "Models/OffersList.h"

#include <QJsonValue>

namespace {
const QString messageKey = QStringLiteral("message");
const QChar ellipsis(0x2026);
} // namespace

QList<QJsonObject> OffersList::posts() const
{
    QList<QJsonObject> offers;
    offers.reserve(items.size());
    const QStringList texts = messages();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A copy: the insert detaches it, so the stored post keeps its own message.
        QJsonObject post = items.at(i).post;
        post.insert(messageKey, texts.at(i));
        offers.append(post);
    }
    return offers;
}

QStringList OffersList::messages() const
{
    QStringList texts;
    texts.reserve(items.size());
    for (const Offer& item : items)
        texts.append(item.message.mid(item.textStart));
    return texts;
}

void OffersList::replace(QList<Offer> offers)
{
    beginResetModel();
    items = std::move(offers);
    present = true;
    endResetModel();
}

void OffersList::resetForTests()
{
    beginResetModel();
    items.clear();
    present = false;
    endResetModel();
}

QString OffersList::shownText(QStringView text)
{
    if (text.size() <= shownLength)
        return text.toString();
    // If unit 599 is a high surrogate, its partner is unit 600, so the cut falls back to 599 units
    // and drops the pair whole.
    qsizetype end = shownLength;
    // Half a character would show as a box.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end).toString() + ellipsis;
}

int OffersList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant OffersList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= items.size())
        return {};
    const Offer& item = items.at(index.row());
    return shownText(QStringView(item.message).mid(item.textStart));
}
