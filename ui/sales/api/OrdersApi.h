#pragma once

#include "api/ApiError.h"
#include "api/QueryString.h"

#include <QFuture>
#include <QJsonObject>

namespace tivora {

class ApiClient;

// Every endpoint under /orders: one method each, payloads unwrapped.
class OrdersApi {
public:
    explicit OrdersApi(ApiClient *client)
        : m_client(client)
    {}

    // page, per_page, status, search, event_uuid, date_from, date_to, payment_method.
    QFuture<ApiResult> list(const QueryParams &params) const;
    QFuture<ApiResult> detail(const QString &signature) const;
    QFuture<ApiResult> statuses() const;
    QFuture<ApiResult> paymentMethods() const;
    QFuture<ApiResult> updateStatus(const QString &signature, qint64 statusId) const;
    QFuture<ApiResult> sendTicketEmail(const QString &signature, qint64 orderItemId,
                                       const QJsonObject &payload = {}) const;
    // No request: the authorised address of an item's ticket PDF under `apiBaseUrl`.
    static QString ticketPdfUrl(const QString &apiBaseUrl, const QString &signature, qint64 orderItemId);

private:
    ApiClient *m_client;
};

} // namespace tivora
