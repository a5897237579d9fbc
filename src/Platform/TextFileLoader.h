#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

// Loads a file (a resource path or a file on disk) off the UI thread and reports completion on
// the thread that started it.
class TextFileLoader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TextFileLoader() override;

    void load(const QString& path);
    bool ok() const { return errorText.isEmpty(); }
    QString errorString() const { return errorText; }
    const QByteArray& data() const { return text; }
    // Hands the loaded text over, leaving the loader empty: a large file is then held once.
    QByteArray takeData() { return std::exchange(text, {}); }

Q_SIGNALS:
    void completed(TextFileLoader* loader);

private:
    struct Home;

    // Shared with the reading tasks, so that none posts its result to a destroyed loader.
    std::shared_ptr<Home> home;
    QByteArray text;
    QString errorText;
};
