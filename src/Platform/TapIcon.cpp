#include "Platform/TapIcon.h"

#include "Platform/Density.h"
#include "Platform/PictureCache.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>

namespace {
// One decode per picture and one scaled copy per picture and size, shared by every row.
QPixmap scaledPicture(const QString& path, QSize size, qreal ratio)
{
    const QString key = QStringLiteral("TapIcon:%1:%2x%3@%4")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    const QPixmap original = PictureCache::picture(path);
    if (original.isNull())
        return {};
    scaled = original.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, scaled);
    return scaled;
}
} // namespace

TapIcon::TapIcon(const QString& image, QSize size, QWidget* parent)
    : QLabel(parent)
    , layoutSize(size)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(Density::px(size.width()), Density::px(size.height()));
    setImage(image);
}

void TapIcon::setImage(const QString& image)
{
    imagePath = image;
    showPicture();
}

void TapIcon::showPicture()
{
    const QSize size(Density::px(layoutSize.width()), Density::px(layoutSize.height()));
    setPixmap(scaledPicture(imagePath, size, devicePixelRatioF()));
}

void TapIcon::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Accepted, so that the release comes back here before it travels on.
    pressed = true;
    dragged = false;
    pressPos = event->globalPosition().toPoint();
    event->accept();
}

void TapIcon::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed && !dragged
        && (event->globalPosition().toPoint() - pressPos).manhattanLength()
            >= QApplication::startDragDistance())
        dragged = true;
    // The list behind scrolls on the same move.
    event->ignore();
}

void TapIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // Ignored in every case: the row and the list learn of the release after this handler.
    event->ignore();
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    if (!dragged)
        emit tapped();
}
