/*
 * Runs the built program as a child process in an environment without a display, and checks inside
 * this process how DesktopIdentity names windows and gives them their icon. The first test is
 * driven by a table: each row gives options, an exit status and a piece of expected output, and
 * the body then looks at what the run left on disk. The second test shares one environment
 * variable with the code it tests, so it clears that variable before it starts and again at its
 * end.
 */
#include "Platform/System/DesktopIdentity.h"
#include "WaitTimeout.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
constexpr char resourceName[] = "RESOURCE_NAME";

// The environment of a login over SSH: no display of any kind, and no platform chosen.
QProcessEnvironment withoutDisplay()
{
    // Only a copy of the environment is edited: the variables of the test process stay as they
    // are, and the child keeps the rest, such as its search paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    // The tour's map must not reach a real tile server; nothing listens on port 1.
    env.insert(
        QStringLiteral("VANTEL_TILE_URL"), QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"));
    return env;
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutADisplayOnlyTheTourAndTheTextsRun_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("a plain start says why it stops")
            << QStringList() << 2 << QStringLiteral("vantel: no display found");
        QTest::newRow("--help still prints the options")
            << QStringList {QStringLiteral("--help")} << 0 << QStringLiteral("--tour");
        // The path for the screens is not known while the rows are made, so the body swaps the
        // element TOUR for a directory inside its scratch directory.
        QTest::newRow("--tour still writes the screens") << QStringList {QStringLiteral("--tour"),
            QStringLiteral("TOUR"), QStringLiteral("--position-source"), QStringLiteral("none")}
                                                         << 0 << QString();
    }
    void withoutADisplayOnlyTheTourAndTheTextsRun()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir scratch;
        const QString dataDir = scratch.filePath(QStringLiteral("data"));
        const QString tourDir = scratch.filePath(QStringLiteral("tour"));
        // The match is case sensitive, so "--tour" keeps its spelling and only "TOUR" becomes the
        // path.
        options.replaceInStrings(QStringLiteral("TOUR"), tourDir);
        QProcess app;
        app.setProcessEnvironment(withoutDisplay());
        app.start(QStringLiteral(VANTEL_APP),
            QStringList {QStringLiteral("--data-dir"), dataDir} + options);
        // This is also false when the program could not be started, so the status and code
        // compared below belong to a run that really ended.
        QVERIFY(app.waitForFinished(waitTimeoutMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), status);
        // The rows do not say which stream carries the text, so both are joined before the search.
        const QString output
            = QString::fromLocal8Bit(app.readAllStandardOutput() + app.readAllStandardError());
        QVERIFY2(output.contains(says), qPrintable(output));
        // Whatever it did, it left no lock behind, and a refused start made no directory.
        QVERIFY(!QFile::exists(QDir(dataDir).filePath(QStringLiteral("vantel.lock"))));
        if (status != 0)
            QVERIFY(!QFileInfo::exists(dataDir));
        if (options.contains(QStringLiteral("--tour")))
            QVERIFY(QFile::exists(QDir(tourDir).filePath(QStringLiteral("list.png"))));
    }

    void windowsCarryTheDesktopEntrysNameAndIcon()
    {
        // A value inherited from the session that runs the tests would look like one the user had
        // set.
        qunsetenv(resourceName);
        {
            // The inner block ends this identity before a second one is made below with the
            // variable already set.
            DesktopIdentity identity(*qApp);
            QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vantel.Vantel"));
            // X11 names the first window after the variable...
            QCOMPARE(qgetenv(resourceName), QByteArray("org.vantel.Vantel"));
            QWidget window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // ...and nothing the app starts later inherits it.
            QVERIFY(qEnvironmentVariableIsEmpty(resourceName));
            const QImage icon = window.windowIcon().pixmap(QSize(48, 48)).toImage();
            QCOMPARE(icon.size(), QSize(48, 48));
            // Images of different formats compare as unequal even when they show the same picture,
            // so the file is first converted to the format of the icon.
            QCOMPARE(icon,
                QImage(QStringLiteral(":/icons/org.vantel.Vantel-48.png"))
                    .convertToFormat(icon.format()));
        }
        // A name the user set stays theirs.
        qputenv(resourceName, "mine");
        DesktopIdentity identity(*qApp);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(qgetenv(resourceName), QByteArray("mine"));
        qunsetenv(resourceName);
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
