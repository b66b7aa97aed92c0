#pragma once

#include "data/EventRecord.h"
#include "data/EventStatus.h"
#include "data/NameColor.h"
#include "i18n/Formatters.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTime>
#include <optional>

namespace tivora {

// "Good night," before 5, morning before 12, afternoon before 18, evening after: a key.
QString greetingKey(const QTime &localTime);
// The first blank-separated word of the user's name; empty when there is none (the screen
// then shows the fallback name).
QString greetingName(const QString &userName);
// The first letters of the first two words in capitals, else the product's first two letters.
QString dashboardInitials(const QString &userName, const QString &productName);

// "Today" of the dashboard, as its requests send it; taken once when it opens.
QString dashboardDay(const QDate &today);

// "Tickets sold": today's report once read (0 when it has no sales), else the all-time total
// of the statistics, else none ("—").
std::optional<double> ticketsSoldValue(const std::optional<QJsonObject> &salesToday,
                                       const std::optional<QJsonObject> &stats);
// The currency of "Sales today": the report's meta.currency_code (no sign of its own), else the
// statistics' currency with its sign.
Currency salesTodayCurrency(const QJsonObject &salesToday, const std::optional<QJsonObject> &stats);

// One upcoming event as the dashboard's card shows it.
struct EventCardView {
    DisplayStatus status;
    NameColor colour;
    QString initial;
    QString startText; // in the event's zone; empty without a start
};
EventCardView eventCardView(const EventRecord &event, const QDateTime &now, const QString &language);

} // namespace tivora
