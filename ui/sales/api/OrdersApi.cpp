/*
 * Maps each orders endpoint to one ApiClient call, with every path under /orders. Signatures are
 * percent-encoded into the path. ticketPdfUrl builds an address without making any request.
 */
#include "OrdersApi.h"

#include "api/ApiClient.h"

#include <QUrl>

namespace tivora {

namespace {

// Percent-encoding keeps a signature as a single path segment. For example, "a/b" becomes
// "/orders/a%2Fb", because "/" is encoded.
QString orderPath(const QString &signature, const QString &rest = {})
{
    return QStringLiteral("/orders/") + QString::fromLatin1(QUrl::toPercentEncoding(signature)) + rest;
}

} // namespace

QFuture<ApiResult> OrdersApi::list(const QueryParams &params) const
{
    return m_client->get(QStringLiteral("/orders") + queryString(params));
}

QFuture<ApiResult> OrdersApi::detail(const QString &signature) const
{
    return m_client->get(orderPath(signature));
}

QFuture<ApiResult> OrdersApi::statuses() const
{
    return m_client->get(QStringLiteral("/orders/statuses"));
}

QFuture<ApiResult> OrdersApi::paymentMethods() const
{
    return m_client->get(QStringLiteral("/orders/payment-methods"));
}

QFuture<ApiResult> OrdersApi::updateStatus(const QString &signature, qint64 statusId) const
{
    // PATCH body: {"status_id": statusId}.
    return m_client->patch(orderPath(signature, QStringLiteral("/status")),
                           QJsonObject{{QStringLiteral("status_id"), statusId}});
}

QFuture<ApiResult> OrdersApi::sendTicketEmail(const QString &signature, qint64 orderItemId,
                                              const QJsonObject &payload) const
{
    return m_client->post(
        orderPath(signature, QStringLiteral("/order-items/%1/send-ticket-email").arg(orderItemId)), payload);
}

QString OrdersApi::ticketPdfUrl(const QString &apiBaseUrl, const QString &signature, qint64 orderItemId)
{
    QString base = apiBaseUrl;
    // Trailing slashes are stripped so the joined path has exactly one: "api//" becomes "api". An
    // empty base stays empty, which leaves only the path.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + orderPath(signature, QStringLiteral("/order-items/%1/ticket-pdf").arg(orderItemId));
}

} // namespace tivora
