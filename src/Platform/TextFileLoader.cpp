#include "Platform/TextFileLoader.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

struct TextFileLoader::Home
{
    QMutex mutex;
    TextFileLoader* loader = nullptr;
};

TextFileLoader::~TextFileLoader()
{
    if (home) {
        // Waits for a task that is posting right now; later ones find no loader.
        QMutexLocker locker(&home->mutex);
        home->loader = nullptr;
    }
}

void TextFileLoader::load(const QString& path)
{
    if (!home) {
        home = std::make_shared<Home>();
        home->loader = this;
    }
    QThreadPool::globalInstance()->start([home = home, path] {
        QByteArray content;
        QString error;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
            if (file.error() != QFileDevice::NoError)
                error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        } else {
            error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        }

        QMutexLocker locker(&home->mutex);
        if (!home->loader)
            return;
        // A posted call to an object is dropped if the object goes before it runs.
        TextFileLoader* loader = home->loader;
        QMetaObject::invokeMethod(
            loader,
            // Moved, not shared: whoever takes the text over then holds its only copy.
            [loader, content = std::move(content), error = std::move(error)]() mutable {
                loader->text = std::move(content);
                loader->errorText = std::move(error);
                Q_EMIT loader->completed(loader);
            },
            Qt::QueuedConnection);
    });
}
