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
} // namespace

Tour::Tour(Vantel& shell, QString directory, QObject* parent)
    : QObject(parent)
    , shell(shell)
    , directory(std::move(directory))
{
}

void Tour::start()
{
    if (!QDir().mkpath(directory)) {
        finish(false, QStringLiteral("cannot create %1").arg(directory));
        return;
    }
    shell.show();
    waitForList(maxPolls);
}

void Tour::waitForList(int attemptsLeft)
{
    const QList<AlertPopup*> alerts = shell.window()->findChildren<AlertPopup*>();
    const bool alertShown = std::any_of(
        alerts.cbegin(), alerts.cend(), [](const AlertPopup* a) { return a->isOpen(); });
    if (Vantel::sts || alertShown) {
        shoot(QStringLiteral("list"));
        finish(true);
        return;
    }
    if (attemptsLeft == 0) {
        finish(false, QStringLiteral("the hospital list was not built in time"));
        return;
    }
    QTimer::singleShot(pollMs, this, [this, attemptsLeft] { waitForList(attemptsLeft - 1); });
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
