#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

// Slot times as the schedule shows them, on the clock of the event's zone, in the interface
// language: medium dates ("Jul 15, 2027") and short times ("7:00 PM", "19:00").
namespace tivora::scheduleText {

QString date(const QDateTime &moment, const QTimeZone &zone, const QString &language);
QString time(const QDateTime &moment, const QTimeZone &zone, const QString &language);
// "Jul 15, 2027, 7:00 PM – 10:00 PM": the end as a time only, also on another day; the start
// alone when there is no end.
QString when(const QJsonObject &slot, const QTimeZone &zone, const QString &language);

} // namespace tivora::scheduleText
