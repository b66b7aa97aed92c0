/*
 * Declares AnalyticsApi, a wrapper that holds a client pointer and offers one const,
 * future-returning method per analytics endpoint.
 */
#pragma once

#include "api/ApiError.h"
#include "data/AnalyticsRules.h"

#include <QFuture>

namespace tivora {

class ApiClient;

// Every endpoint under /analytics: one method each; empty values stay out of the query.
class AnalyticsApi {
public:
    // The pointer is only stored. It must be valid whenever a method runs, since every call goes
    // through it.
    explicit AnalyticsApi(ApiClient *client)
        : m_client(client)
    {}

    QFuture<ApiResult> sales(const QString &startDate, const QString &endDate,
                             const QString &eventUuid = {}) const;
    QFuture<ApiResult> popular(const QString &startDate, const QString &endDate,
                               const QString &sort = QStringLiteral("tickets")) const;
    // utm and conversion take the event with no default, unlike sales.
    QFuture<ApiResult> utm(const QString &startDate, const QString &endDate, const QString &eventUuid,
                           const QString &groupBy) const;
    QFuture<ApiResult> conversion(const QString &startDate, const QString &endDate,
                                  const QString &eventUuid) const;

private:
    ApiClient *m_client;
};

} // namespace tivora
