#pragma once

#include <QJsonArray>
#include <QString>

// The order statuses and payment methods the service lists, named in one of its languages.
namespace OrderCatalog {

// Status ids beyond the five every client knows: 7 is a refund made by the service itself,
// named like a refund in each language.
constexpr qint64 kRefundIssued = 7;

// [{id, name}] in the service's order.
QJsonArray statuses(const QString &locale);
// Empty for an unknown id.
QString statusName(qint64 id, const QString &locale);
bool isStatus(qint64 id);

// [{value, title}].
QJsonArray paymentMethods(const QString &locale);
QString paymentTitle(const QString &value, const QString &locale);
QStringList paymentValues();

} // namespace OrderCatalog
