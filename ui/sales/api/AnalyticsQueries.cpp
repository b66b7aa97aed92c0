/*
 * Builds cached read options for each analytics view. Every option pairs a QueryKey with a fetch
 * that calls AnalyticsApi. The key sits under "analytics" and holds the endpoint name plus a JSON
 * object of the parameters. Answers stay fresh for a minute. The key carries the same parameters
 * the fetch sends, so different selections get different cache entries.
 */
#include "AnalyticsQueries.h"

#include <QJsonObject>

namespace tivora {

namespace {

const QString Analytics = QStringLiteral("analytics");
constexpr qint64 Minute = 60'000;

QJsonValue orNull(const QString &text)
{
    // An empty event id becomes null in the key, so "all events" keys differ from any named event.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Every analytics read stays fresh for a minute.
QueryOptions read(QueryKey key, std::function<QFuture<ApiResult>()> fetch, bool enabled = true)
{
    return QueryOptions::read(std::move(key), Minute, std::move(fetch), enabled);
}

} // namespace

QueryKey AnalyticsQueries::salesKey(const DateRange &range, const QString &eventUuid, bool previous)
{
    QJsonObject part{{QStringLiteral("start_date"), range.startText()},
                     {QStringLiteral("end_date"), range.endText()},
                     {QStringLiteral("event_uuid"), orNull(eventUuid)}};
    if (previous)
        part.insert(QStringLiteral("previous"), true);
    return {Analytics, QStringLiteral("sales"), part};
}

QueryKey AnalyticsQueries::popularKey(const DateRange &range)
{
    // The sort is fixed to "tickets", the same value popular() sends by default.
    return {Analytics, QStringLiteral("popular"),
            QJsonObject{{QStringLiteral("start_date"), range.startText()},
                        {QStringLiteral("end_date"), range.endText()},
                        {QStringLiteral("sort"), QStringLiteral("tickets")}}};
}

QueryKey AnalyticsQueries::utmKey(const DateRange &range, const QString &eventUuid, const QString &groupBy)
{
    return {Analytics, QStringLiteral("utm"),
            QJsonObject{{QStringLiteral("start_date"), range.startText()},
                        {QStringLiteral("end_date"), range.endText()},
                        {QStringLiteral("event_uuid"), orNull(eventUuid)},
                        {QStringLiteral("group_by"), groupBy}}};
}

QueryKey AnalyticsQueries::conversionKey(const DateRange &range, const QString &eventUuid)
{
    return {Analytics, QStringLiteral("conversion"),
            QJsonObject{{QStringLiteral("start_date"), range.startText()},
                        {QStringLiteral("end_date"), range.endText()},
                        {QStringLiteral("event_uuid"), orNull(eventUuid)}}};
}

QueryOptions AnalyticsQueries::sales(const AnalyticsSelection &s) const
{
    // The fetch captures a copy of m_api and of the selection, so it runs on its own values
    // whenever the cache calls it.
    return read(salesKey(s.range, s.eventUuid),
                [api = m_api, s] { return api.sales(s.range.startText(), s.range.endText(), s.eventUuid); });
}

QueryOptions AnalyticsQueries::popular(const AnalyticsSelection &s) const
{
    return read(popularKey(s.range),
                [api = m_api, s] { return api.popular(s.range.startText(), s.range.endText()); });
}

QueryOptions AnalyticsQueries::previousSales(const AnalyticsSelection &s) const
{
    // The previous range is computed once and used for both the key and the fetch, so the two
    // always agree.
    const DateRange previous = previousRange(s.range);
    return read(salesKey(previous, s.eventUuid, true), [api = m_api, previous, event = s.eventUuid] {
        return api.sales(previous.startText(), previous.endText(), event);
    });
}

QueryOptions AnalyticsQueries::utm(const AnalyticsSelection &s) const
{
    // Enabled only while the "utm" tab is active; conversion below works the same way with its own
    // tab.
    return read(
        utmKey(s.range, s.eventUuid, s.utmGroupBy),
        [api = m_api, s] {
            return api.utm(s.range.startText(), s.range.endText(), s.eventUuid, s.utmGroupBy);
        },
        s.activeTab == QLatin1String("utm"));
}

QueryOptions AnalyticsQueries::conversion(const AnalyticsSelection &s) const
{
    return read(
        conversionKey(s.range, s.eventUuid),
        [api = m_api, s] { return api.conversion(s.range.startText(), s.range.endText(), s.eventUuid); },
        s.activeTab == QLatin1String("conversion"));
}

QueryOptions AnalyticsQueries::salesForDay(const QString &day) const
{
    // This key has no event_uuid field, unlike salesKey's null one, so a day read never shares an
    // entry with a range read of the same day.
    return read(QueryKey{Analytics, QStringLiteral("sales"),
                         QJsonObject{{QStringLiteral("start_date"), day}, {QStringLiteral("end_date"), day}}},
                [api = m_api, day] { return api.sales(day, day); });
}

} // namespace tivora
