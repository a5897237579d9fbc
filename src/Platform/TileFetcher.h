#pragma once

#include "Platform/TileMath.h"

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

// Downloads map tiles the way public tile servers ask: a User-Agent naming the app, the HTTP
// cache honoured (a week where a tile says nothing), at most two downloads at once and only the
// tiles asked for. Qt 6.4 cannot lower its per-host connection count, hence our own queue.
// When the server cannot be reached it backs off and sends a single probe now and then, so
// that an offline map makes no storm of failing requests.
class TileFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxInFlight = 2;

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

    static QByteArray userAgent();

Q_SIGNALS:
    void tileArrived(const TileId& tile, const QImage& image);
    void tileFailed(const TileId& tile);

private:
    void pump();
    void start(const TileId& tile);
    void finish(QNetworkReply* reply);
    void keepAWeekUnlessTold(QNetworkReply* reply);
    QImage cachedCopy(const TileId& tile) const;
    void goOffline(bool afterProbe);
    // Offline, a wanted tile comes from the cache or fails at once, without a request.
    void settleOffline();
    void settleOffline(const TileId& tile);
    void arrive(const TileId& tile, const QImage& image);
    void fail(const TileId& tile);
    bool isInFlight(const TileId& tile) const;
    QUrl urlOf(const TileId& tile) const;

    QNetworkAccessManager* network;
    QString templateText;
    QList<TileId> wanted;
    QSet<TileId> failed;
    QHash<QNetworkReply*, TileId> inFlight;
    bool offline = false;
    int backoff = 0;
    QTimer retryTimer;
    QElapsedTimer sinceAttempt;
};
