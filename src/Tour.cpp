#include "Tour.h"

#include "Platform/AlertPopup.h"
#include "Vantel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int pollMs = 50;
constexpr int maxPolls = 400;

bool alertShown(const QWidget* window)
{
    const QList<AlertPopup*> alerts = window->findChildren<AlertPopup*>();
    return std::any_of(
        alerts.cbegin(), alerts.cend(), [](const AlertPopup* a) { return a->isOpen(); });
}
} // namespace

Tour::Tour(Vantel& shell, QString directory, QObject* parent)
    : QObject(parent)
    , shell(shell)
    , directory(std::move(directory))
{
    // The screens in the order a newcomer meets them; each step leaves the shell ready for the
    // next one.
    steps = {
        {QStringLiteral("list"), [this](Done done) { showList(std::move(done)); }},
    };
}

void Tour::start()
{
    if (!QDir().mkpath(directory)) {
        finish(false, QStringLiteral("cannot create %1").arg(directory));
        return;
    }
    shell.show();
    runStep(0);
}

void Tour::runStep(int index)
{
    if (index >= steps.size()) {
        finish(true);
        return;
    }
    const Step& step = steps.at(index);
    const QString screen = step.screen;
    step.run([this, index, screen](bool ok, const QString& problem) {
        if (!ok) {
            finish(false, problem);
            return;
        }
        shoot(screen);
        // Let queued work of the step settle before the next one starts.
        QTimer::singleShot(0, this, [this, index] { runStep(index + 1); });
    });
}

void Tour::waitFor(
    std::function<bool()> condition, Done done, const QString& problem, int attemptsLeft)
{
    if (attemptsLeft < 0)
        attemptsLeft = maxPolls;
    if (condition()) {
        done(true, {});
        return;
    }
    if (attemptsLeft == 0) {
        done(false, problem);
        return;
    }
    QTimer::singleShot(pollMs, this,
        [this, condition = std::move(condition), done = std::move(done), problem, attemptsLeft] {
            waitFor(condition, done, problem, attemptsLeft - 1);
        });
}

void Tour::showList(Done done)
{
    waitFor([this] { return Vantel::sts || alertShown(shell.window()); }, std::move(done),
        QStringLiteral("the hospital list was not built in time"));
}

void Tour::shoot(const QString& screen)
{
    const QString path = QDir(directory).absoluteFilePath(screen + QStringLiteral(".png"));
    if (shell.window()->grab().save(path)) {
        shots.append(path);
        std::printf("%s\n", qPrintable(path));
    }
}

void Tour::finish(bool ok, const QString& problem)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "tour: %s\n", qPrintable(problem));
    Q_EMIT finished(ok);
    QCoreApplication::exit(ok ? 0 : 1);
}
