/*
 * Downloads the map tiles of the current view and falls back to the disk cache while the server
 * cannot serve them. fetch() replaces the wanted list, pump() starts requests up to a limit, and
 * finish() sorts each reply into a picture, a missing tile or server trouble, then pumps again.
 * Trouble switches to an offline state, in which new requests go out one at a time as probes,
 * until a successful reply from the server itself ends it. Arrived tiles leave the wanted list;
 * failed ones stay in it and are remembered apart.
 */
#include "Platform/TileFetcher.h"

#include "BuildSettings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>

namespace {
constexpr int firstBackoffMs = 2000;
constexpr int lastBackoffMs = 60000;
// While offline a view change sends a probe, but no more often than this.
constexpr int probeGapMs = 2000;
constexpr int transferTimeoutMs = 20000;
constexpr int defaultLifetimeDays = 7;
const char* const probeProperty = "tileProbe";

// A missing tile is the server's answer; anything else says the server cannot serve us now.
bool isServerTrouble(QNetworkReply* reply)
{
    // A request that got no HTTP answer, such as a timeout, has status 0 here and so counts as
    // trouble.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status != 404 && status != 410;
}
} // namespace

TileFetcher::TileFetcher(QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &TileFetcher::pump);
}

TileFetcher::~TileFetcher()
{
    for (QNetworkReply* reply : inFlight.keys())
        reply->disconnect(this);
}

QByteArray TileFetcher::userAgent()
{
    return QByteArrayLiteral("Vantel/" VANTEL_VERSION " (+") + BuildSettings::projectUrl + ')';
}

void TileFetcher::setUrlTemplate(const QString& urlTemplate)
{
    if (urlTemplate == templateText)
        return;
    templateText = urlTemplate;
    // Disconnected before abort(), which emits finished: finish() would take the cancelled request
    // for trouble with the new server. With finish() cut off, the replies are deleted here.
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
    // Moved rather than replaced: a running download may still be writing to the cache.
    if (auto* cache = qobject_cast<QNetworkDiskCache*>(network->cache())) {
        cache->setCacheDirectory(path);
        return;
    }
    auto* cache = new QNetworkDiskCache(network);
    cache->setCacheDirectory(path);
    network->setCache(cache);
}

void TileFetcher::fetch(const QList<TileId>& tiles)
{
    wanted = tiles;
    const QSet<TileId> keep(tiles.cbegin(), tiles.cend());
    // A failure is remembered only while its tile stays wanted, so a tile that leaves the view and
    // returns is asked for again.
    failed.intersect(keep);
    if (templateText.isEmpty())
        return;
    // Pumped before settling, so that a tile just sent as a probe is in flight and settleOffline()
    // skips it.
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
        // With the last request 500 ms old, the timer is set for the remaining 1500 ms; a timer
        // already running is left alone.
        if (sinceAttempt.isValid() && sinceAttempt.elapsed() < probeGapMs) {
            if (!retryTimer.isActive())
                retryTimer.start(int(probeGapMs - sinceAttempt.elapsed()));
            return;
        }
        // May be a tile marked as failed: offline, that can mean just that the cache had no copy.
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
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    // Records the state at sending, since requests sent before the trouble may fail after it began
    // and must not lengthen the delay.
    reply->setProperty(probeProperty, offline);
    inFlight.insert(reply, tile);
    sinceAttempt.start();
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void TileFetcher::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    // Taken out first, so that the tile no longer counts as in flight when settleOffline() and
    // pump() look at it.
    const TileId tile = inFlight.take(reply);
    if (reply->error() == QNetworkReply::NoError) {
        const bool fromServer
            = !reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        keepAWeekUnlessTold(reply);
        QImage image;
        image.loadFromData(reply->readAll());
        // A reply from the cache says nothing about the server. The failures are cleared before
        // fail() below, so that an undecodable picture in this very reply stays marked.
        if (fromServer && offline) {
            offline = false;
            backoff = 0;
            failed.clear();
            retryTimer.stop();
        }
        if (image.isNull())
            fail(tile);
        else
            arrive(tile, image);
    } else if (isServerTrouble(reply)) {
        goOffline(reply->property(probeProperty).toBool());
        settleOffline();
    } else {
        fail(tile);
    }
    pump();
}

// Gives a stored tile that came without an expiry one of seven days, so that it can be served from
// the cache meanwhile. Invalid metadata means that the cache holds no such entry.
void TileFetcher::keepAWeekUnlessTold(QNetworkReply* reply)
{
    QAbstractNetworkCache* cache = network->cache();
    if (!cache || reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool())
        return;
    QNetworkCacheMetaData meta = cache->metaData(reply->url());
    // Qt sets an expiry from Expires or max-age; without either it would ask again each time.
    if (!meta.isValid() || meta.expirationDate().isValid()
        || reply->rawHeader("Cache-Control").contains("no-cache"))
        return;
    meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(defaultLifetimeDays));
    cache->updateMetaData(meta);
}

// Reads the cache directly, without a request, so an expired copy is found too; a null image means
// there is none or it cannot be decoded.
QImage TileFetcher::cachedCopy(const TileId& tile) const
{
    QAbstractNetworkCache* cache = network->cache();
    if (!cache)
        return {};
    const std::unique_ptr<QIODevice> data(cache->data(urlOf(tile)));
    QImage image;
    if (data)
        image.loadFromData(data->readAll());
    return image;
}

// Of four requests that fail together, the first sets 2000 ms and the others leave the delay as it
// is. Failed probes then double it: 4000, 8000, 16000, 32000, and 60000 instead of 64000.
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
    // A copy, because arrive() removes tiles from wanted during the loop.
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
    // Updated before the signal, so that a slot calling fetch() sets a new list that is not
    // altered afterwards.
    wanted.removeAll(tile);
    failed.remove(tile);
    Q_EMIT tileArrived(tile, image);
}

void TileFetcher::fail(const TileId& tile)
{
    // A tile that has left the view fails silently.
    if (!wanted.contains(tile))
        return;
    failed.insert(tile);
    Q_EMIT tileFailed(tile);
}

bool TileFetcher::isInFlight(const TileId& tile) const
{
    return std::find(inFlight.cbegin(), inFlight.cend(), tile) != inFlight.cend();
}

QUrl TileFetcher::urlOf(const TileId& tile) const
{
    // "{z}/{x}/{y}.png" becomes "3/5/2.png" for z 3, x 5, y 2. Requests and cache lookups share
    // this URL, which is the cache's key.
    QString text = templateText;
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    return QUrl(text);
}
