#pragma once

#include <QString>
#include <optional>

// The runtime's three-letter platform code: "AND" on Android, "LNX", "WIN", "MAC", "IOS".
class PlatformId
{
public:
    static QString code();
    static void setOverride(std::optional<QString> code);

private:
    static inline std::optional<QString> overrideCode;
};
