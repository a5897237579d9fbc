#pragma once

#include <QString>

// One key/value row of the profile table.
struct ProfileRow
{
    QString key;
    QString value;

    friend bool operator==(const ProfileRow&, const ProfileRow&) = default;
};
