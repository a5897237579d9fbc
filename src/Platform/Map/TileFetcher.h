#pragma once

#include "Platform/Map/TileMath.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// Downloads map tiles the way public tile servers ask: the User-Agent the app gives, the HTTP
// cache honoured (a week where a tile says nothing), at most two downloads at once and only the
// tiles asked for. Qt 6.4 cannot lower its per-host connection count, hence our own queue.
// A body goes into the disk cache only once it has proved to be a tile: a picture of a tile's
// size, no larger than maxTileBytes; a cached copy that is not one is thrown away and asked
// again. When the server cannot be reached, or answers with something that is no tile (a
// hotel's sign-in page), it backs off and sends a single probe now and then, so that an offline
// map makes no storm of failing requests and its tiles come back once the server serves them.
// The downloads go through the app's one network manager.
class TileFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxInFlight = 2;
    static constexpr qint64 maxTileBytes = 384 * 1024;

    explicit TileFetcher(QObject* parent = nullptr);
    ~TileFetcher() override;

    // "{z}", "{x}" and "{y}" are replaced; an empty template fetches nothing.
    void setUrlTemplate(const QString& urlTemplate);
    QString urlTemplate() const { return templateText; }
    void setCacheDirectory(const QString& path);

    // The tiles the view still lacks, most wanted first. Replaces the previous wish; downloads
    // already running finish, queued tiles no longer wanted are dropped.
    void fetch(const QList<TileId>& tiles);
    // The tile failed in the current wish and will be asked again only once the server answers.
    bool hasFailed(const TileId& tile) const { return failed.contains(tile); }

Q_SIGNALS:
    void tileArrived(const TileId& tile, const QImage& image);
    void tileFailed(const TileId& tile);

private:
    struct Download
    {
        TileId tile;
        QByteArray body;
        bool probe = false;
        bool tooLarge = false;
    };

    void pump();
    void start(const TileId& tile);
    void receive(QNetworkReply* reply);
    void refuseIfTooLarge(QNetworkReply* reply, qint64 bytes);
    void finish(QNetworkReply* reply);
    void keep(QNetworkReply* reply, const QByteArray& body);
    QImage cachedCopy(const TileId& tile);
    void backOnline();
    void goOffline(bool afterProbe);
    // Offline, a wanted tile comes from the cache or fails at once, without a request.
    void settleOffline();
    void settleOffline(const TileId& tile);
    void arrive(const TileId& tile, const QImage& image);
    void fail(const TileId& tile);
    bool isInFlight(const TileId& tile) const;
    QUrl urlOf(const TileId& tile) const;

    QNetworkAccessManager& network;
    QString templateText;
    QList<TileId> wanted;
    QSet<TileId> failed;
    QHash<QNetworkReply*, Download> inFlight;
    bool offline = false;
    int backoff = 0;
    QTimer retryTimer;
    QElapsedTimer sinceAttempt;
};
