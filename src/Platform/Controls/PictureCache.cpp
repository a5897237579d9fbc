/*
 * Both lookups go through Qt's application-wide QPixmapCache: scaled copies are made from the
 * full-size picture and kept under keys of their own.
 */
#include "Platform/Controls/PictureCache.h"

#include <QPixmapCache>

QPixmap PictureCache::picture(const QString& path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

QPixmap PictureCache::scaled(const QString& path, QSize size, qreal ratio, Qt::AspectRatioMode mode)
{
    // Looked up for every row a list shows: joined, not formatted.
    const QString key = path + QLatin1Char(':') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('@') + QString::number(ratio)
        + QLatin1Char(':') + QString::number(int(mode));
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    const QPixmap original = picture(path);
    // A failed load is not cached, so the next call tries the file again.
    if (original.isNull())
        return {};
    // Size 32x32 at ratio 1.5 gives 48x48 device pixels, which the ratio set below makes draw as
    // 32x32.
    result = original.scaled(size * ratio, mode, Qt::SmoothTransformation);
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}
