#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Vantel;

// Drives every screen offscreen and writes one screenshot per screen into a directory.
class Tour : public QObject
{
    Q_OBJECT
public:
    Tour(Vantel& shell, QString directory, QObject* parent = nullptr);

    // Runs the tour on the event loop; quits the application when done (exit code 1 on failure).
    void start();
    const QStringList& written() const { return shots; }

Q_SIGNALS:
    void finished(bool ok);

private:
    void waitForList(int attemptsLeft);
    void shoot(const QString& screen);
    void finish(bool ok, const QString& problem = {});

    Vantel& shell;
    QString directory;
    QStringList shots;
};
