/*
 * Loads pictures by path and keeps originals and scaled copies in Qt's shared pixmap cache.
 */
#include "Platform/PictureCache.h"

#include <QPixmapCache>

QPixmap PictureCache::picture(const QString& path)
{
    QPixmap pixmap;
    // A failed load is not cached, so it returns a null pixmap and is tried again next time.
    if (!QPixmapCache::find(path, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

QPixmap PictureCache::scaled(const QString& path, QSize size, qreal ratio, Qt::AspectRatioMode mode)
{
    const QString key = QStringLiteral("PictureCache:%1:%2x%3@%4:%5")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(int(mode));
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    const QPixmap original = picture(path);
    if (original.isNull())
        return {};
    // A size of 40 at ratio 2 yields 80 device pixels, still drawn 40 wide.
    result = original.scaled(size * ratio, mode, Qt::SmoothTransformation);
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}
