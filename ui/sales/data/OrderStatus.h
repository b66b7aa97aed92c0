#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tivora {

// The statuses the client knows by key. The service may list more ids; those get a key only
// through the markers in their names.
namespace orderstatus {
inline const QString Pending = QStringLiteral("pending");
inline const QString Paid = QStringLiteral("paid");
inline const QString Cancelled = QStringLiteral("cancelled");
inline const QString Refunded = QStringLiteral("refunded");
inline const QString AwaitingManualPayment = QStringLiteral("awaiting_manual_payment");
} // namespace orderstatus

// The key of a known id (1..5); for any other id the first key whose marker the lower-cased
// name contains; none when nothing matches.
std::optional<QString> resolveOrderStatusKey(qint64 id, const QString &name);
// "success", "warning", "danger" or "neutral" (no key).
QString orderStatusTone(const std::optional<QString> &key);

// What a badge shows: a translation key for a known status, else the service's own name.
struct OrderStatusLabel {
    QString key;       // "orderStatus.paid"; empty when the status has no key
    QString plainText; // the status name, shown as it stands when there is no key
    QString tone;
};
OrderStatusLabel orderStatusLabel(qint64 id, const QString &name);

// Refunds come under two ids: 4, and another the service lists (7) whose name carries the
// refund markers. Without a name, 7 still counts: the offline check-in data has only ids.
bool isRefundedStatus(qint64 id, const QString &name = {});

// A move to cancelled or refunded, or away from paid, is asked about before it is sent.
// Choosing the current status changes nothing and asks nothing.
bool needsStatusConfirmation(qint64 fromId, const QString &fromName, qint64 toId, const QString &toName);

// The status filter pills of the list, in order.
QStringList orderStatusFilters(); // all, paid, pending, cancelled

struct ListedStatus {
    qint64 id = 0;
    QString name;
};

// The ids a filter asks for: none for `all` (or an unknown filter); the listed statuses whose
// names carry the filter's markers; the fixed defaults when nothing is listed or nothing matches.
QList<qint64> mapStatusFilterToIds(const QString &filter, const QList<ListedStatus> &statuses);
// Only the first id is sent (and keyed); the service takes one.
std::optional<qint64> statusFilterId(const QString &filter, const QList<ListedStatus> &statuses);

} // namespace tivora
