/*
 * Turns each analytics call into a GET on the client. The request is the endpoint path plus a
 * query string, built from the date period followed by that endpoint's own parameters.
 */
#include "AnalyticsApi.h"

#include "api/ApiClient.h"
#include "api/QueryString.h"

namespace tivora {

namespace {

QueryParams period(const QString &startDate, const QString &endDate)
{
    // Dates are passed through as given; the caller supplies their text form.
    return {{QStringLiteral("start_date"), startDate}, {QStringLiteral("end_date"), endDate}};
}

} // namespace

QFuture<ApiResult> AnalyticsApi::sales(const QString &startDate, const QString &endDate,
                                       const QString &eventUuid) const
{
    // Each method returns the client's future directly; nothing is parsed here.
    return m_client->get(
        QStringLiteral("/analytics/sales") +
        queryString(period(startDate, endDate) + QueryParams{{QStringLiteral("event_uuid"), eventUuid}}));
}

QFuture<ApiResult> AnalyticsApi::popular(const QString &startDate, const QString &endDate,
                                         const QString &sort) const
{
    // Sort defaults to "tickets" in the declaration, the same value AnalyticsQueries keys its
    // popular reads with.
    return m_client->get(
        QStringLiteral("/analytics/popular") +
        queryString(period(startDate, endDate) + QueryParams{{QStringLiteral("sort"), sort}}));
}

QFuture<ApiResult> AnalyticsApi::utm(const QString &startDate, const QString &endDate,
                                     const QString &eventUuid, const QString &groupBy) const
{
    return m_client->get(
        QStringLiteral("/analytics/utm") +
        queryString(period(startDate, endDate) + QueryParams{{QStringLiteral("event_uuid"), eventUuid},
                                                             {QStringLiteral("group_by"), groupBy}}));
}

QFuture<ApiResult> AnalyticsApi::conversion(const QString &startDate, const QString &endDate,
                                            const QString &eventUuid) const
{
    return m_client->get(
        QStringLiteral("/analytics/conversion") +
        queryString(period(startDate, endDate) + QueryParams{{QStringLiteral("event_uuid"), eventUuid}}));
}

} // namespace tivora
