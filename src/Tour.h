#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class LocalHttpServer;
class SearchView;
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
    // A step brings a screen up and calls done once it is ready to be shot (or failed).
    using Done = std::function<void(bool ok, const QString& problem)>;
    struct Step
    {
        QString screen;
        std::function<void(Done)> run;
    };

    void runStep(int index);
    // Calls ready once condition holds, or fails with problem after a few seconds.
    void waitFor(
        std::function<bool()> condition, Done done, const QString& problem, int attemptsLeft = -1);
    void showList(Done done);
    // Opens a search screen over the list and searches for text; null (and done told) on failure.
    SearchView* searchFor(const QString& text, const Done& done);
    void showSearch(Done done);
    void showMap(Done done);
    void showSettings(Done done);
    void showSettingsMore(Done done);
    void showDetail(Done done);
    void showFavouritesEmpty(Done done);
    void showFavourites(Done done);
    // The search screen's alert after a search that matches nothing.
    void showAlert(Done done);
    // Points the offers feed at a canned answer on 127.0.0.1, so the tour never goes out.
    bool serveFeed();
    void shoot(const QString& screen);
    void finish(bool ok, const QString& problem = {});

    Vantel& shell;
    QString directory;
    QStringList shots;
    QList<Step> steps;
    LocalHttpServer* feed = nullptr;
};
