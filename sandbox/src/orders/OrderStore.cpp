/*
 * Reads and writes orders over SQL for the organizer API: filtered, paged lists, one order's
 * detail with items and tickets, status changes, single-item ticket lookups and the log of ticket
 * e-mails. An order is listed or detailed only once it has an order_sales row holding amount,
 * currency, payment method and folded search text; adoptTicketOrders creates those rows, plus
 * order_items grouped by ticket category, for orders that only have tickets. Every status read
 * goes through kStatus, and an order counts as paid only when that status is 2. Tickets belong to
 * an item when their category_name matches the item name.
 */
#include "orders/OrderStore.h"

#include "db/Database.h"
#include "events/EventStore.h"
#include "http/HttpResponse.h"
#include "lookups/Currencies.h"
#include "orders/OrderCatalog.h"
#include "scanner/ScannerStore.h"

#include <QSqlRecord>

namespace {

// The status a reader sees: the door's refund flag on a paid order is a refund.
const QString kStatus = QStringLiteral("(CASE WHEN o.is_refunded = 1 THEN 4 ELSE o.status_id END)");

// Shared by list and detail: it starts with a space and ends with a comma so kStatus can follow
// directly. tickets_count takes the larger of issued ticket rows and summed item quantities, so 3
// ordered with none issued shows 3, and 3 issued against items summing to 2 also shows 3.
const QString kListColumns = QStringLiteral(
    " o.id, o.signature, o.number, o.buyer_name, o.buyer_email, o.buyer_phone, o.created_at,"
    " s.amount_total, s.currency_code, s.payment_method, e.uuid AS event_uuid, e.name AS event_name,"
    " MAX((SELECT COUNT(*) FROM tickets t WHERE t.order_id = o.id),"
    "     (SELECT COALESCE(SUM(i.quantity), 0) FROM order_items i WHERE i.order_id = o.id)) AS "
    "tickets_count,");

// Prefixes LIKE wildcards and the escape character with a backslash, pairing with ESCAPE '\' in
// list: "50%_a" becomes "50\%\_a".
QString escapedLike(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

// Null when the code is not in Currencies, including an empty code.
QJsonValue currencySymbol(const QString &code)
{
    const std::optional<qint64> id = Currencies::idOf(code);
    return id ? Currencies::record(*id).value(QStringLiteral("symbol")) : QJsonValue();
}

} // namespace

QString orderSearchText(qint64 number, const QString &name, const QString &email)
{
    return QStringLiteral("#%1 %2 %3").arg(number).arg(name, email).toLower();
}

OrderStore::OrderStore(const Database &db)
    : m_db(db)
{}

// The probe returns before opening a transaction when every order already has a sales row.
void OrderStore::adoptTicketOrders() const
{
    if (!m_db.one(QStringLiteral("SELECT 1 FROM orders o WHERE NOT EXISTS"
                                 " (SELECT 1 FROM order_sales s WHERE s.order_id = o.id) LIMIT 1"))) {
        return;
    }
    m_db.transaction([&] {
        // Items go in first, while NOT EXISTS still selects these orders; once the sales rows
        // below are inserted, the same condition finds nothing. Each order and category gets one
        // item whose price is the highest ticket price and whose quantity is the ticket count.
        m_db.run(QStringLiteral("INSERT INTO order_items (order_id, name, price, quantity)"
                                " SELECT t.order_id, t.category_name, MAX(COALESCE(t.price, 0)), COUNT(*)"
                                " FROM tickets t JOIN orders o ON o.id = t.order_id WHERE NOT EXISTS"
                                " (SELECT 1 FROM order_sales s WHERE s.order_id = o.id)"
                                " GROUP BY t.order_id, t.category_name"));
        // The LEFT JOIN keeps orders without tickets, giving them amount 0 and currency EUR; the
        // payment method is always card.
        QSqlQuery orders = m_db.run(QStringLiteral(
            "SELECT o.id, o.number, o.buyer_name, o.buyer_email, COALESCE(SUM(t.price), 0),"
            " COALESCE(MAX(t.currency_code), 'EUR') FROM orders o LEFT JOIN tickets t ON t.order_id = o.id"
            " WHERE NOT EXISTS (SELECT 1 FROM order_sales s WHERE s.order_id = o.id) GROUP BY o.id"));
        QSqlQuery insert = m_db.prepare(
            QStringLiteral("INSERT INTO order_sales (order_id, amount_total, currency_code, payment_method,"
                           " search_folded) VALUES (?, ?, ?, 'card', ?)"));
        // Each adopted order also gets its folded search text so the list search finds it.
        while (orders.next()) {
            Database::execute(insert,
                              {orders.value(0), orders.value(4), orders.value(5),
                               orderSearchText(orders.value(1).toLongLong(), orders.value(2).toString(),
                                               orders.value(3).toString())});
        }
    });
}

// The WHERE clause and its values are built once and reused for the count and the page query.
OrderPage OrderStore::list(qint64 organizerId, const OrderQuery &query, const QString &locale,
                           qsizetype offset, int limit) const
{
    QString where = QStringLiteral(" WHERE e.organizer_id = ?");
    QVariantList values{organizerId};
    if (query.statusId) {
        where += QStringLiteral(" AND ") + kStatus + QStringLiteral(" = ?");
        values.append(*query.statusId);
    }
    if (query.eventId) {
        where += QStringLiteral(" AND o.event_id = ?");
        values.append(*query.eventId);
    }
    if (!query.search.isEmpty()) {
        where += QStringLiteral(" AND s.search_folded LIKE ? ESCAPE '\\'");
        values.append(u'%' + escapedLike(query.search.toLower()) + u'%');
    }
    if (!query.fromUtc.isEmpty()) {
        where += QStringLiteral(" AND o.created_at >= ?");
        values.append(query.fromUtc);
    }
    if (!query.toUtc.isEmpty()) {
        where += QStringLiteral(" AND o.created_at < ?");
        values.append(query.toUtc);
    }
    if (!query.paymentMethod.isEmpty()) {
        where += QStringLiteral(" AND s.payment_method = ?");
        values.append(query.paymentMethod);
    }
    const QString from = QStringLiteral(" FROM orders o JOIN events e ON e.id = o.event_id"
                                        " JOIN order_sales s ON s.order_id = o.id");
    OrderPage page;
    // Placeholders are positional, so limit and offset are appended only after the count has run
    // with the filter values alone.
    page.total = m_db.one(QStringLiteral("SELECT COUNT(*)") + from + where, values)->value(0).toLongLong();
    values << limit << qint64(offset);
    page.items =
        m_db.all(QStringLiteral("SELECT") + kListColumns + kStatus + QStringLiteral(" AS status_id") + from +
                     where + QStringLiteral(" ORDER BY o.created_at DESC, o.id DESC LIMIT ? OFFSET ?"),
                 values, [&](const QSqlRecord &row) { return listJson(row, locale); });
    return page;
}

// status_name is null when the catalog has no name for the status in that locale.
QJsonObject OrderStore::listJson(const QSqlRecord &row, const QString &locale) const
{
    const qint64 status = row.value(QStringLiteral("status_id")).toLongLong();
    const QString currency = row.value(QStringLiteral("currency_code")).toString();
    const QString statusName = OrderCatalog::statusName(status, locale);
    return {{QStringLiteral("signature"), row.value(QStringLiteral("signature")).toString()},
            {QStringLiteral("number"), row.value(QStringLiteral("number")).toLongLong()},
            {QStringLiteral("status_id"), status},
            {QStringLiteral("status_name"), statusName.isEmpty() ? QJsonValue() : QJsonValue(statusName)},
            {QStringLiteral("user_name"), Database::json(row, QStringLiteral("buyer_name"))},
            {QStringLiteral("user_email"), Database::json(row, QStringLiteral("buyer_email"))},
            {QStringLiteral("amount_total"), row.value(QStringLiteral("amount_total")).toDouble()},
            {QStringLiteral("currency_code"), currency},
            {QStringLiteral("currency_symbol"), currencySymbol(currency)},
            {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
            {QStringLiteral("tickets_count"), row.value(QStringLiteral("tickets_count")).toLongLong()},
            {QStringLiteral("event"),
             QJsonObject{{QStringLiteral("uuid"), row.value(QStringLiteral("event_uuid")).toString()},
                         {QStringLiteral("name"), Database::json(row, QStringLiteral("event_name"))}}}};
}

// Uses the list columns plus o.event_id; nullopt when the signature is not the organizer's or the
// order has no sales row.
std::optional<QJsonObject> OrderStore::detail(qint64 organizerId, const QString &signature,
                                              const QString &locale, const QString &origin) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT") + kListColumns + kStatus +
            QStringLiteral(
                " AS status_id, o.event_id FROM orders o JOIN events e ON e.id = o.event_id"
                " JOIN order_sales s ON s.order_id = o.id WHERE e.organizer_id = ? AND o.signature = ?"),
        {organizerId, signature});
    if (!row) {
        return std::nullopt;
    }
    const qint64 orderId = row->value(QStringLiteral("id")).toLongLong();
    QJsonObject order = listJson(*row, locale);
    order.insert(QStringLiteral("user_phone"), Database::json(*row, QStringLiteral("buyer_phone")));
    order.insert(QStringLiteral("buyer"),
                 QJsonObject{{QStringLiteral("name"), Database::json(*row, QStringLiteral("buyer_name"))},
                             {QStringLiteral("email"), Database::json(*row, QStringLiteral("buyer_email"))},
                             {QStringLiteral("phone"), Database::json(*row, QStringLiteral("buyer_phone"))}});
    // An empty payment method gives null instead of an object with a title.
    const QString method = row->value(QStringLiteral("payment_method")).toString();
    order.insert(QStringLiteral("payment_method"),
                 method.isEmpty()
                     ? QJsonValue()
                     : QJsonObject{{QStringLiteral("value"), method},
                                   {QStringLiteral("title"), OrderCatalog::paymentTitle(method, locale)}});
    order.insert(QStringLiteral("items"),
                 m_db.all(QStringLiteral("SELECT id, name, price, quantity, type FROM order_items"
                                         " WHERE order_id = ? ORDER BY id"),
                          {orderId}, [](const QSqlRecord &item) {
                              return QJsonObject{
                                  {QStringLiteral("id"), item.value(0).toLongLong()},
                                  {QStringLiteral("name"), Database::json(item, QStringLiteral("name"))},
                                  {QStringLiteral("price"), item.value(2).toDouble()},
                                  {QStringLiteral("quantity"), item.value(3).toLongLong()},
                                  {QStringLiteral("type"), item.value(4).toString()}};
                          }));
    // Read through kStatus, so a refunded order counts as unpaid and its tickets get no pdf_url.
    const bool paid = row->value(QStringLiteral("status_id")).toLongLong() == 2;
    order.insert(QStringLiteral("tickets"), tickets(orderId, paid, signature, origin));

    // The booked date: the slot of the order's first ticket.
    const std::optional<QSqlRecord> slot = m_db.one(
        QStringLiteral("SELECT s.date_start FROM tickets t JOIN event_schedule s ON s.id = t.calendar_id"
                       " WHERE t.order_id = ? ORDER BY t.id LIMIT 1"),
        {orderId});
    // value returns a copy, so the event object is extended and inserted back.
    QJsonObject event = order.value(QStringLiteral("event")).toObject();
    event.insert(QStringLiteral("calendar_starts_at"),
                 slot ? QJsonValue(slot->value(0).toString()) : QJsonValue());
    order.insert(QStringLiteral("event"), event);
    return order;
}

// Tickets are matched to each item with IS on the category name, so an item with a null name
// collects tickets whose category is null; checked_in_at comes from a check-in that was not
// reverted, otherwise null.
QJsonArray OrderStore::tickets(qint64 orderId, bool paid, const QString &signature,
                               const QString &origin) const
{
    QJsonArray entries;
    QSqlQuery items = m_db.run(
        QStringLiteral("SELECT id, name, codes_only FROM order_items WHERE order_id = ? ORDER BY id"),
        {orderId});
    while (items.next()) {
        const qint64 itemId = items.value(0).toLongLong();
        QJsonArray codes;
        QJsonArray details;
        QSqlQuery tickets = m_db.run(
            QStringLiteral(
                "SELECT t.id, t.code, (SELECT c.checked_in_at FROM checkins c WHERE c.ticket_id = t.id"
                " AND c.reverted_at IS NULL) FROM tickets t WHERE t.order_id = ?"
                " AND t.category_name IS ? ORDER BY t.id"),
            {orderId, items.value(1)});
        while (tickets.next()) {
            codes.append(tickets.value(1).toString());
            details.append(QJsonObject{
                {QStringLiteral("id"), tickets.value(0).toLongLong()},
                {QStringLiteral("code"), tickets.value(1).toString()},
                {QStringLiteral("checked_in_at"),
                 tickets.value(2).isNull() ? QJsonValue() : QJsonValue(tickets.value(2).toString())}});
        }
        if (codes.isEmpty()) {
            continue; // an item that issued no tickets has no entry
        }
        entries.append(
            QJsonObject{{QStringLiteral("order_item_id"), itemId},
                        {QStringLiteral("name"),
                         items.value(1).isNull() ? QJsonValue() : QJsonValue(items.value(1).toString())},
                        {QStringLiteral("codes"), codes},
                        {QStringLiteral("pdf_url"),
                         paid ? QJsonValue(origin + pdfPath(signature, itemId)) : QJsonValue()},
                        {QStringLiteral("tiket_details"), items.value(2).toBool() ? QJsonArray() : details}});
    }
    return entries;
}

// No order_sales join here, so an order that has not been adopted is still found.
std::optional<qint64> OrderStore::idOf(qint64 organizerId, const QString &signature) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(QStringLiteral("SELECT o.id FROM orders o JOIN events e ON e.id = o.event_id"
                                " WHERE e.organizer_id = ? AND o.signature = ?"),
                 {organizerId, signature});
    return row ? std::optional<qint64>(row->value(0).toLongLong()) : std::nullopt;
}

// Clearing is_refunded keeps kStatus from overriding the new value: a refunded order with status 2
// reads 4, and after setting 2 it reads 2.
void OrderStore::setStatus(qint64 orderId, qint64 statusId) const
{
    m_db.update(QStringLiteral("UPDATE orders SET status_id = ?, is_refunded = 0 WHERE id = ?"),
                {statusId, orderId});
}

// A nullopt organizer binds NULL to both placeholders, so the organizer condition holds for any
// organizer; a value binds to both and restricts the match.
std::optional<OrderItemTickets> OrderStore::item(std::optional<qint64> organizerId, const QString &signature,
                                                 qint64 itemId) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT o.id, o.number, i.name, o.buyer_email, ") + kStatus +
            QStringLiteral(
                " FROM orders o JOIN events e ON e.id = o.event_id JOIN order_items i ON i.order_id = o.id"
                " WHERE o.signature = ? AND i.id = ? AND (? IS NULL OR e.organizer_id = ?)"),
        {signature, itemId, organizerId ? QVariant(*organizerId) : QVariant(),
         organizerId ? QVariant(*organizerId) : QVariant()});
    if (!row) {
        return std::nullopt;
    }
    OrderItemTickets found{.orderId = row->value(0).toLongLong(),
                           .itemId = itemId,
                           .signature = signature,
                           .number = row->value(1).toLongLong(),
                           .name = row->value(2).toString(),
                           .buyerEmail = row->value(3).toString(),
                           .paid = row->value(4).toLongLong() == 2,
                           .codes = {}};
    // Same IS rule as tickets, so the codes match what the detail shows for this item.
    QSqlQuery codes = m_db.run(
        QStringLiteral("SELECT code FROM tickets WHERE order_id = ? AND category_name IS ? ORDER BY id"),
        {found.orderId, row->value(2)});
    while (codes.next()) {
        found.codes.append(codes.value(0).toString());
    }
    return found;
}

// The payload is stored as JSON text together with the current stored timestamp.
void OrderStore::recordEmail(const OrderItemTickets &item, const QJsonObject &payload) const
{
    m_db.insert(QStringLiteral("INSERT INTO ticket_emails (order_id, order_item_id, email, payload, sent_at)"
                               " VALUES (?, ?, ?, ?, ?)"),
                {item.orderId, item.itemId, Database::nullable(item.buyerEmail),
                 QString::fromUtf8(HttpResponse::jsonBytes(payload)), nowStored()});
}

// Every recorded e-mail, in insertion order, with the order's signature joined in; the payload is
// returned as the stored text, not parsed.
QJsonArray OrderStore::emails() const
{
    return m_db.all(QStringLiteral("SELECT m.id, o.signature, m.order_item_id, m.email, m.payload, m.sent_at"
                                   " FROM ticket_emails m JOIN orders o ON o.id = m.order_id ORDER BY m.id"),
                    {}, [](const QSqlRecord &row) {
                        return QJsonObject{
                            {QStringLiteral("id"), row.value(0).toLongLong()},
                            {QStringLiteral("signature"), row.value(1).toString()},
                            {QStringLiteral("order_item_id"), row.value(2).toLongLong()},
                            {QStringLiteral("email"), Database::json(row, QStringLiteral("email"))},
                            {QStringLiteral("payload"), row.value(4).toString()},
                            {QStringLiteral("sent_at"), row.value(5).toString()}};
                    });
}

// Must match the route in addOrderFilePages, which expects the item id followed by ".pdf".
QString OrderStore::pdfPath(const QString &signature, qint64 itemId)
{
    return QStringLiteral("/__files/tickets/%1/%2.pdf").arg(signature).arg(itemId);
}
