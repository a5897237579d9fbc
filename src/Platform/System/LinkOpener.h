#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QUrl;

// Hands a link to the system's handler for its scheme; never waits for the handler. A link that
// nothing on the device takes is reported through unopened, so that the screen on show can say
// what is missing.
class LinkOpener : public QObject
{
    Q_OBJECT
public:
    using SystemOpener = std::function<bool(const QUrl&)>;

    static LinkOpener* instance();
    // False when no handler took the link.
    static bool open(const QString& link);
    // The short message naming the kind of application the link needs.
    static QString missingHandlerMessage(const QString& link);
    // Tests stand in for the system; an empty opener restores it.
    static void setSystemOpener(SystemOpener opener);

Q_SIGNALS:
    void unopened(const QString& link);

private:
    LinkOpener() = default;
};
