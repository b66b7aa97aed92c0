#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

class Database;
class QSqlRecord;

// What the orders list is narrowed to; every part is optional.
struct OrderQuery {
    std::optional<qint64> statusId;
    std::optional<qint64> eventId; // 0 matches nothing: an event of someone else
    QString search;
    QString fromUtc; // inclusive
    QString toUtc;   // exclusive
    QString paymentMethod;
};

struct OrderPage {
    QJsonArray items;
    qint64 total = 0;
};

// One item's tickets, for its PDF and its e-mail.
struct OrderItemTickets {
    qint64 orderId = 0;
    qint64 itemId = 0;
    QString signature;
    qint64 number = 0;
    QString name;
    QString buyerEmail;
    bool paid = false;
    QStringList codes;
};

// The organizer's orders as the sales screens read them. Status 2 with the refund flag of the
// door's data reads as refunded (4), so a filter and the scanner agree.
class OrderStore {
public:
    explicit OrderStore(const Database &db);

    // Orders written by the door's demo data or the large-event control have no sales figures
    // yet: give them a total, a payment method and items made from their tickets.
    void adoptTicketOrders() const;

    OrderPage list(qint64 organizerId, const OrderQuery &query, const QString &locale, qsizetype offset,
                   int limit) const;
    std::optional<QJsonObject> detail(qint64 organizerId, const QString &signature, const QString &locale,
                                      const QString &origin) const;
    std::optional<qint64> idOf(qint64 organizerId, const QString &signature) const;
    void setStatus(qint64 orderId, qint64 statusId) const;

    // Without an organizer the signature alone finds the item: the direct PDF address needs no token.
    std::optional<OrderItemTickets> item(std::optional<qint64> organizerId, const QString &signature,
                                         qint64 itemId) const;
    void recordEmail(const OrderItemTickets &item, const QJsonObject &payload) const;
    QJsonArray emails() const;

    static QString pdfPath(const QString &signature, qint64 itemId);

private:
    QJsonObject listJson(const QSqlRecord &row, const QString &locale) const;
    QJsonArray tickets(qint64 orderId, bool paid, const QString &signature, const QString &origin) const;

    const Database &m_db;
};

// The fields the search compares with, lower-cased: SQLite's LIKE folds ASCII only.
QString orderSearchText(qint64 number, const QString &name, const QString &email);
