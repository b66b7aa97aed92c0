#pragma once

#include <QStringList>

// IANA zone names known to the machine's time-zone database.
namespace TimeZones {

// "UTC" and every Area/Location name, sorted.
const QStringList &names();

} // namespace TimeZones
