#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

// When the widgets of one object name were shown and hidden while this lives, in milliseconds on
// the caller's clock. A timer of the app is judged by when it acted, however late a loaded
// machine lets the test look; watching by name sees a widget that does not exist yet.
class ShownTimes : public QObject
{
public:
    ShownTimes(const QString& objectName, const QElapsedTimer& clock);

    // "+" for each show and "-" for each hide, in order.
    QString changes() const { return seen; }
    // When the change of that index came.
    qint64 at(int index) const { return times.value(index, -1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QString name;
    const QElapsedTimer clock;
    QString seen;
    QList<qint64> times;
};
