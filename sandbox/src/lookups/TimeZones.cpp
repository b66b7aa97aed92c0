#include "lookups/TimeZones.h"

#include <QTimeZone>

namespace TimeZones {

const QStringList &names()
{
    // Qt also lists offset ids such as "UTC+01:00"; they are no IANA names.
    static const QStringList zones = [] {
        QStringList result;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            if (id == "UTC" || id.contains('/')) {
                result.append(QString::fromLatin1(id));
            }
        }
        result.sort();
        return result;
    }();
    return zones;
}

} // namespace TimeZones
