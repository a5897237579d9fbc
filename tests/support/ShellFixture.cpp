/*
 * Runs the app's shell in a window for one test case and takes it down again. beginCase() comes
 * first, since the data directory and the platform override must stand before startShell() builds
 * the shell. The shell is given a plain pointer to the sensor, so both startShell() and endCase()
 * destroy the shell before they touch the sensor.
 */
#include "ShellFixture.h"

#include "WaitTimeout.h"

#include "Platform/Location/ScriptedLocationSensor.h"
#include "Platform/Shell/AlertPopup.h"
#include "Platform/Shell/ViewNavigator.h"
#include "Platform/System/PlatformId.h"
#include "Vantel.h"
#include "Views/ListView.h"

#include <QPushButton>
#include <QTest>

ShellFixture::ShellFixture() = default;

ShellFixture::~ShellFixture() = default;

void ShellFixture::beginCase()
{
    data = std::make_unique<FreshDataDir>();
    PlatformId::setOverride(QStringLiteral("LNX"));
}

void ShellFixture::endCase()
{
    shell.reset();
    sensor.reset();
    PlatformId::setOverride(std::nullopt);
    data.reset();
}

void ShellFixture::startShell(const ShellStart& start)
{
    shell.reset();
    sensor = start.sensor ? std::make_unique<ScriptedLocationSensor>(start.supported, start.muted)
                          : nullptr;
    shell = std::make_unique<Vantel>(sensor.get(), start.directory);
    if (start.size.isValid()) {
        // A widget cannot be resized below its minimum, so the minimum shrinks first: 1000x700
        // bounded to 360x640 becomes 360x640.
        if (start.minimumGivesWay)
            shell->setMinimumSize(shell->minimumSize().boundedTo(start.size));
        shell->resize(start.size);
    }
    shell->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    if (start.active) {
        shell->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    }
    if (start.listed)
        QTRY_VERIFY_WITH_TIMEOUT(Vantel::sts, waitTimeoutMs);
}

ListView* ShellFixture::listView() const
{
    // Needs a started shell; the cast gives null while another screen lies on top.
    return qobject_cast<ListView*>(shell->navigator(Vantel::listTab)->activeView());
}

void ShellFixture::closeAlert()
{
    for (AlertPopup* popup : shell->findChildren<AlertPopup*>()) {
        if (popup->isOpen())
            QTest::mouseClick(
                popup->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
    }
}
