/*
 * Decodes a feed answer, checks the shape of its "data" and walks the posts in order, keeping
 * those whose message carries the prefix. The result starts out as one that changes nothing, and
 * replaces is set once the shape is accepted, so the early returns before that leave the list
 * alone.
 */
#include "Services/FeedAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {
const QLatin1String messageKey("message");
const QLatin1String dataKey("data");
} // namespace

FeedAnswer FeedAnswer::read(const QByteArray& answer)
{
    FeedAnswer read;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return read;
    const QJsonValue data = document.object().value(dataKey);
    // A missing or null "data" counts as an empty list, so such an answer still replaces the
    // offers, with none.
    const bool noData = data.isUndefined() || data.isNull();
    if (!noData && !data.isArray())
        return read;
    read.replaces = true;
    const QJsonArray posts = data.toArray();
    for (const QJsonValue& item : posts) {
        if (item.isNull())
            break;
        // A post that is a number or a list becomes an empty object here and is skipped for want
        // of a message, while a null post has already ended the loop.
        const QJsonObject post = item.toObject();
        const QJsonValue message = post.value(messageKey);
        if (message.isUndefined() || message.isNull())
            continue;
        if (!message.isString())
            break;
        QString text = message.toString();
        if (const std::optional<qsizetype> start = offerStart(text))
            read.offers.append(OffersList::Offer {post, std::move(text), *start});
    }
    return read;
}

std::optional<qsizetype> FeedAnswer::offerStart(const QString& message)
{
    if (!message.startsWith(offerPrefix))
        return std::nullopt;
    // The one separator after the prefix goes whole, even when it takes two UTF-16 units.
    qsizetype start = offerPrefix.size();
    // "hospital: Ruby" starts at 9, after the colon, so its text keeps the space; a bare
    // "hospital" starts at 8 and gives an empty text.
    if (start < message.size())
        start += message.at(start).isHighSurrogate() && start + 1 < message.size()
                && message.at(start + 1).isLowSurrogate()
            ? 2
            : 1;
    return start;
}
