#pragma once

#include <QString>
#include <optional>

// Where the offers feed lives and the token it is asked with. The endpoint and page id are
// build settings (the endpoint can be pointed elsewhere at run time with VANTEL_FEED_URL); the
// token is never built in: it is read afresh at each fetch from VANTEL_FEED_TOKEN or from a
// file only its owner can read, and it is never logged or shown.
class FeedSettings
{
public:
    static QString endpoint();
    static QString pageId();
    // The endpoint, "/", the page id and "/feed".
    static QString feedAddress();

    // The access token, or nothing when none is configured or its file is open to others.
    static std::optional<QString> accessToken();
    // The user's token file: feed-token in Vantel's folder of the user's config location.
    static QString tokenFilePath();
};
