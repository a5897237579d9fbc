#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One feed answer read into offers: a plain value, so that the reading can run on a worker
// thread while the UI thread only swaps the result in.
struct FeedAnswer
{
    static inline const QString offerPrefix = QStringLiteral("hospital");

    // False when the answer leaves the offers list as it was (not JSON, "data" not a list).
    bool replaces = false;
    // The answer's "data" list.
    QJsonArray posts;
    // The offers the new list holds, in the answer's order: the posts whose message starts with
    // the prefix, with the prefix and the one character after it taken off. A bad post ends
    // them; those before it stay.
    QList<QJsonObject> offers;

    static FeedAnswer read(const QByteArray& answer);
    // The offer text of a message, or nothing when the message is no offer.
    static std::optional<QString> offerText(const QString& message);
};
