/*
 * Holds the fixed order statuses and payment methods with English, Russian and Serbian names, and
 * serves them as localized lists or as single lookups by id or key.
 */
#include "orders/OrderCatalog.h"

#include <QJsonObject>

namespace {

struct Named {
    const char *key;
    const char *en;
    const char *ru;
    const char *sr;

    // "ru" and "sr" pick their own names; every other locale, the empty one included, falls back
    // to English.
    QString in(const QString &locale) const
    {
        return QString::fromUtf8(locale == u"ru" ? ru : locale == u"sr" ? sr : en);
    }
};

struct Status {
    qint64 id;
    Named name;
};

// The ids skip 6; statuses() lists them in this order, 1 to 5 and then 7.
const Status kStatuses[] = {
    {1, {"pending", "Pending", "Ожидает оплаты", "Na čekanju"}},
    {2, {"paid", "Paid", "Оплачен", "Plaćeno"}},
    {3, {"cancelled", "Cancelled", "Отменён", "Otkazano"}},
    {4, {"refunded", "Refunded", "Возвращён", "Vraćeno"}},
    {5, {"awaiting", "Awaiting payment", "Ожидает ручной оплаты", "Čeka uplatu"}},
    {OrderCatalog::kRefundIssued, {"refund_issued", "Refund issued", "Возврат средств", "Refund izvršen"}},
};

const Named kPaymentMethods[] = {
    {"card", "Bank card", "Банковская карта", "Platna kartica"},
    {"bank_transfer", "Bank transfer", "Банковский перевод", "Bankovni prenos"},
    {"cash", "Cash at the venue", "Наличные на месте", "Gotovina na licu mesta"},
};

} // namespace

namespace OrderCatalog {

QJsonArray statuses(const QString &locale)
{
    QJsonArray list;
    for (const Status &status : kStatuses) {
        list.append(
            QJsonObject{{QStringLiteral("id"), status.id}, {QStringLiteral("name"), status.name.in(locale)}});
    }
    return list;
}

// Linear scan; an unknown id yields an empty string, which isStatus relies on.
QString statusName(qint64 id, const QString &locale)
{
    for (const Status &status : kStatuses) {
        if (status.id == id) {
            return status.name.in(locale);
        }
    }
    return {};
}

bool isStatus(qint64 id)
{
    // Every status has a non-empty English name, so this is true exactly for the ids in the table.
    return !statusName(id, QStringLiteral("en")).isEmpty();
}

QJsonArray paymentMethods(const QString &locale)
{
    QJsonArray list;
    for (const Named &method : kPaymentMethods) {
        list.append(QJsonObject{{QStringLiteral("value"), QString::fromLatin1(method.key)},
                                {QStringLiteral("title"), method.in(locale)}});
    }
    return list;
}

// Empty for a value that is not one of the method keys; the match is case-sensitive.
QString paymentTitle(const QString &value, const QString &locale)
{
    for (const Named &method : kPaymentMethods) {
        if (value == QLatin1String(method.key)) {
            return method.in(locale);
        }
    }
    return {};
}

// Keys in table order: card, bank_transfer, cash.
QStringList paymentValues()
{
    QStringList values;
    for (const Named &method : kPaymentMethods) {
        values.append(QString::fromLatin1(method.key));
    }
    return values;
}

} // namespace OrderCatalog
