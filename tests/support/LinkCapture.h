#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Catches every link the app hands to the system, as the exact text it was given.
class LinkCapture : public QObject
{
    Q_OBJECT
public:
    LinkCapture();
    ~LinkCapture() override;

    QStringList links;

public Q_SLOTS:
    void open(const QUrl& url);
};
