/*
 * Joins version and project URL into the User-Agent; VANTEL_VERSION must be a string literal.
 */
#include "Services/AppIdentity.h"

#include "BuildSettings.h"

QByteArray AppIdentity::userAgent()
{
    return QByteArrayLiteral("Vantel/" VANTEL_VERSION " (+") + BuildSettings::projectUrl + ')';
}
