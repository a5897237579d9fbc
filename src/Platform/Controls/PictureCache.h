#pragma once

#include <QPixmap>
#include <QString>

// One decoded copy of each picture, shared by every control that shows it.
class PictureCache
{
public:
    // The picture at path (a resource or a file), or a null pixmap when it cannot be read.
    static QPixmap picture(const QString& path);
    // The picture scaled smoothly to size (device-independent pixels) at the device pixel
    // ratio, one copy per picture, size and mode; null when it cannot be read.
    static QPixmap scaled(const QString& path, QSize size, qreal ratio, Qt::AspectRatioMode mode);
};
