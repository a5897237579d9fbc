#pragma once

#include "Models/OffersList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One feed answer read into offers: a plain value, so that the reading can run on a worker
// thread while the UI thread only swaps the result in. The decoded answer itself goes on the
// worker too; only the offers' own posts come along.
struct FeedAnswer
{
    static inline const QString offerPrefix = QStringLiteral("hospital");

    // False when the answer leaves the offers list as it was (not JSON, "data" not a list).
    bool replaces = false;
    // The offers the new list holds, in the answer's order: the posts whose message starts with
    // the prefix, their offer text what follows the prefix and the one character after it. A
    // bad post ends them; those before it stay.
    QList<OffersList::Offer> offers;

    static FeedAnswer read(const QByteArray& answer);
    // Where the offer text of a message starts, or nothing when the message is no offer.
    static std::optional<qsizetype> offerStart(const QString& message);
};
