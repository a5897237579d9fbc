/*
 * Maps the product and kernel names that Qt reports to a short platform code, unless an override
 * is set.
 */
#include "Platform/System/PlatformId.h"

#include <QSysInfo>

QString PlatformId::code()
{
    // An empty string still counts as an override; only std::nullopt brings detection back.
    if (overrideCode)
        return *overrideCode;
    const QString product = QSysInfo::productType();
    const QString kernel = QSysInfo::kernelType();
    if (product == QLatin1String("android"))
        return QStringLiteral("AND");
    if (product == QLatin1String("ios") || product == QLatin1String("tvos")
        || product == QLatin1String("watchos"))
        return QStringLiteral("IOS");
    if (product == QLatin1String("macos") || product == QLatin1String("osx"))
        return QStringLiteral("MAC");
    if (product == QLatin1String("windows") || kernel == QLatin1String("winnt"))
        return QStringLiteral("WIN");
    // Linux distributions report their own names, such as "ubuntu", so they match nothing above.
    return QStringLiteral("LNX");
}

void PlatformId::setOverride(std::optional<QString> code)
{
    overrideCode = std::move(code);
}
