#include "Platform/Map/TileFetcher.h"

#include "Platform/System/LogCategories.h"
#include "Platform/System/NetworkAccess.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <memory>

namespace {
constexpr int firstBackoffMs = 2000;
constexpr int lastBackoffMs = 60000;
// While offline a view change sends a probe, but no more often than this.
constexpr int probeGapMs = 2000;
constexpr int transferTimeoutMs = 20000;
constexpr int defaultLifetimeDays = 7;
// What the network layer may hold for one download before we take it.
constexpr qint64 readBufferBytes = 64 * 1024;

QString nameOf(const TileId& tile)
{
    return QStringLiteral("%1/%2/%3").arg(tile.z).arg(tile.x).arg(tile.y);
}

int httpStatus(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A missing tile is the server's answer; anything else says the server cannot serve us now.
bool isServerTrouble(QNetworkReply* reply)
{
    const int status = httpStatus(reply);
    return status != 404 && status != 410;
}

// The picture of a tile, or a null image for anything else. The size is read before the
// picture, so that a small file claiming a huge picture is never decoded.
QImage tileImage(const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize expected(TileMath::tileSize, TileMath::tileSize);
    if (reader.size() != expected)
        return {};
    const QImage image = reader.read();
    return image.size() == expected ? image : QImage();
}

// Headers about this one connection, which a cached copy must not repeat.
bool isHopByHop(const QByteArray& name)
{
    static const QList<QByteArray> names {"connection", "keep-alive", "proxy-authenticate",
        "proxy-authorization", "te", "trailer", "trailers", "transfer-encoding", "upgrade",
        "set-cookie"};
    return names.contains(name.toLower());
}

// Until when a tile may be shown from the cache without asking: max-age, else Expires, else a
// week, where a tile says nothing.
QDateTime expiryOf(QNetworkReply* reply, const QByteArray& cacheControl)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    static const QRegularExpression maxAge(QStringLiteral("max-age\\s*=\\s*(\\d+)"));
    const QRegularExpressionMatch match = maxAge.match(QString::fromLatin1(cacheControl));
    if (match.hasMatch())
        return now.addSecs(match.captured(1).toLongLong());
    const QString expires = QString::fromLatin1(reply->rawHeader("Expires")).trimmed();
    if (!expires.isEmpty()) {
        QDateTime date = QLocale::c().toDateTime(
            expires.chopped(expires.endsWith(QLatin1String(" GMT")) ? 4 : 0),
            QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        date.setTimeZone(QTimeZone::utc());
        // A date that cannot be read is one already passed.
        return date.isValid() ? date : now;
    }
    return now.addDays(defaultLifetimeDays);
}
} // namespace

TileFetcher::TileFetcher(QObject* parent)
    : QObject(parent)
    , network(NetworkAccess::manager())
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &TileFetcher::pump);
}

TileFetcher::~TileFetcher()
{
    // The shared manager owns the replies: ours end with us.
    for (QNetworkReply* reply : inFlight.keys()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TileFetcher::setUrlTemplate(const QString& urlTemplate)
{
    if (urlTemplate == templateText)
        return;
    templateText = urlTemplate;
    for (QNetworkReply* reply : inFlight.keys()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    inFlight.clear();
    wanted.clear();
    failed.clear();
    offline = false;
    backoff = 0;
    retryTimer.stop();
}

void TileFetcher::setCacheDirectory(const QString& path)
{
    // Moved rather than replaced: the manager is shared and keeps its cache.
    if (auto* cache = qobject_cast<QNetworkDiskCache*>(network.cache())) {
        cache->setCacheDirectory(path);
        return;
    }
    auto* cache = new QNetworkDiskCache(&network);
    cache->setCacheDirectory(path);
    network.setCache(cache);
}

void TileFetcher::fetch(const QList<TileId>& tiles)
{
    wanted = tiles;
    const QSet<TileId> keep(tiles.cbegin(), tiles.cend());
    failed.intersect(keep);
    if (templateText.isEmpty())
        return;
    pump();
    if (offline)
        settleOffline();
}

void TileFetcher::pump()
{
    if (templateText.isEmpty())
        return;
    if (offline) {
        if (!inFlight.isEmpty() || wanted.isEmpty())
            return;
        if (sinceAttempt.isValid() && sinceAttempt.elapsed() < probeGapMs) {
            if (!retryTimer.isActive())
                retryTimer.start(int(probeGapMs - sinceAttempt.elapsed()));
            return;
        }
        start(wanted.first());
        return;
    }
    for (const TileId& tile : std::as_const(wanted)) {
        if (inFlight.size() >= maxInFlight)
            break;
        if (!failed.contains(tile) && !isInFlight(tile))
            start(tile);
    }
}

void TileFetcher::start(const TileId& tile)
{
    QNetworkRequest request(urlOf(tile));
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkAccess::userAgent());
    request.setTransferTimeout(transferTimeoutMs);
    // Into the cache only once it has proved to be a tile.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = network.get(request);
    reply->setReadBufferSize(readBufferBytes);
    inFlight.insert(reply, Download {tile, {}, offline, false});
    sinceAttempt.start();
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        refuseIfTooLarge(reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { receive(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    // The manager may go first, at exit, taking its replies with it.
    connect(reply, &QObject::destroyed, this, [this, reply] { inFlight.remove(reply); });
}

void TileFetcher::receive(QNetworkReply* reply)
{
    const auto found = inFlight.find(reply);
    if (found == inFlight.end() || found->tooLarge)
        return;
    found->body += reply->readAll();
    refuseIfTooLarge(reply, found->body.size());
}

void TileFetcher::refuseIfTooLarge(QNetworkReply* reply, qint64 bytes)
{
    const auto found = inFlight.find(reply);
    if (found == inFlight.end() || found->tooLarge || bytes <= maxTileBytes)
        return;
    found->tooLarge = true;
    found->body.clear();
    // Ends it at once: finished follows.
    reply->abort();
}

void TileFetcher::finish(QNetworkReply* reply)
{
    reply->disconnect(this);
    reply->deleteLater();
    Download download = inFlight.take(reply);
    const TileId tile = download.tile;
    const bool fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    if (!download.tooLarge && reply->error() == QNetworkReply::NoError) {
        download.body += reply->readAll();
        const QImage image = tileImage(download.body);
        if (!image.isNull()) {
            if (!fromCache) {
                keep(reply, download.body);
                backOnline();
            }
            arrive(tile, image);
        } else if (fromCache) {
            qCDebug(lcMap).noquote()
                << "tile" << nameOf(tile) << "dropped from the cache: no picture";
            // A broken copy goes, and the tile is asked from the server below.
            if (QAbstractNetworkCache* cache = network.cache())
                cache->remove(reply->url());
        } else {
            qCDebug(lcMap).noquote()
                << "tile" << nameOf(tile) << "refused: the answer is no tile picture";
            // The server answers, but with no tile: as good as away.
            goOffline(download.probe);
            settleOffline();
        }
    } else if (download.tooLarge || isServerTrouble(reply)) {
        if (download.tooLarge) {
            qCDebug(lcMap).noquote()
                << "tile" << nameOf(tile) << "refused: longer than" << maxTileBytes << "bytes";
        } else {
            qCDebug(lcMap).noquote()
                << "tile" << nameOf(tile) << "failed, server away:" << reply->error()
                << "HTTP status" << httpStatus(reply);
        }
        goOffline(download.probe);
        settleOffline();
    } else {
        qCDebug(lcMap).noquote() << "tile" << nameOf(tile) << "failed:" << reply->error()
                                 << "HTTP status" << httpStatus(reply);
        fail(tile);
    }
    pump();
}

void TileFetcher::keep(QNetworkReply* reply, const QByteArray& body)
{
    QAbstractNetworkCache* cache = network.cache();
    const QByteArray cacheControl = reply->rawHeader("Cache-Control").toLower();
    if (!cache || cacheControl.contains("no-store"))
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(reply->url());
    QNetworkCacheMetaData::RawHeaderList headers;
    for (const QNetworkReply::RawHeaderPair& header : reply->rawHeaderPairs()) {
        if (!isHopByHop(header.first))
            headers.append(header);
    }
    // The manager reads these back to decide when to ask again (no-cache always asks).
    meta.setRawHeaders(headers);
    meta.setLastModified(reply->header(QNetworkRequest::LastModifiedHeader).toDateTime());
    meta.setExpirationDate(expiryOf(reply, cacheControl));
    meta.setSaveToDisk(true);
    meta.setAttributes({
        {QNetworkRequest::HttpStatusCodeAttribute,
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)},
        {QNetworkRequest::HttpReasonPhraseAttribute,
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute)},
    });
    if (QIODevice* device = cache->prepare(meta)) {
        device->write(body);
        cache->insert(device);
    }
}

QImage TileFetcher::cachedCopy(const TileId& tile)
{
    QAbstractNetworkCache* cache = network.cache();
    if (!cache)
        return {};
    const QUrl url = urlOf(tile);
    const std::unique_ptr<QIODevice> data(cache->data(url));
    if (!data)
        return {};
    const QImage image = tileImage(data->read(maxTileBytes + 1));
    if (image.isNull())
        cache->remove(url);
    return image;
}

void TileFetcher::backOnline()
{
    if (!offline)
        return;
    offline = false;
    backoff = 0;
    failed.clear();
    retryTimer.stop();
}

void TileFetcher::goOffline(bool afterProbe)
{
    if (!offline)
        backoff = firstBackoffMs;
    else if (afterProbe)
        backoff = std::min(backoff * 2, lastBackoffMs);
    offline = true;
    retryTimer.start(backoff);
}

void TileFetcher::settleOffline()
{
    const QList<TileId> tiles = wanted;
    for (const TileId& tile : tiles) {
        if (!failed.contains(tile) && !isInFlight(tile))
            settleOffline(tile);
    }
}

void TileFetcher::settleOffline(const TileId& tile)
{
    // An old copy beats an empty square while the server is away.
    const QImage image = cachedCopy(tile);
    if (image.isNull())
        fail(tile);
    else
        arrive(tile, image);
}

void TileFetcher::arrive(const TileId& tile, const QImage& image)
{
    wanted.removeAll(tile);
    failed.remove(tile);
    Q_EMIT tileArrived(tile, image);
}

void TileFetcher::fail(const TileId& tile)
{
    if (!wanted.contains(tile))
        return;
    failed.insert(tile);
    Q_EMIT tileFailed(tile);
}

bool TileFetcher::isInFlight(const TileId& tile) const
{
    return std::any_of(inFlight.cbegin(), inFlight.cend(),
        [&tile](const Download& download) { return download.tile == tile; });
}

QUrl TileFetcher::urlOf(const TileId& tile) const
{
    QString text = templateText;
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    return QUrl(text);
}
