#include "Platform/PictureCache.h"

#include <QPixmapCache>

QPixmap PictureCache::picture(const QString& path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}
