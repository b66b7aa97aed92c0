/*
 * Fills the database with sales activity: orders with their items, tickets, check-ins and sales
 * figures, plus site visits. seedOrderDemoData gives each of two demo accounts 90 days of history,
 * once, spread over the account's published demo events that have no tickets yet, with a random
 * seed fixed per account. generateOrders creates one new event and a requested number of random
 * orders on it for bulk tests. Both write inside a database transaction through SalesWriter, whose
 * prepared statements, random generator and running order number are shared by all orders of one
 * run.
 */
#include "orders/OrderDemoData.h"

#include "auth/Accounts.h"
#include "db/Database.h"
#include "db/RandomText.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "events/PaidCategories.h"
#include "lookups/Currencies.h"
#include "orders/OrderCatalog.h"
#include "orders/OrderStore.h"
#include "orders/SalesCalendar.h"
#include "preferences/CabinetPreferences.h"

#include <QDateTime>
#include <random>

namespace {

// History length in days, counted back from the account's today, which is included.
constexpr int kDays = 90;
// Days before today without a single order, though people still visit; older than any
// order of the door's demo data.
constexpr int kQuietFrom = 40;
constexpr int kQuietTo = 46;

// An event that orders can go to: its earliest schedule slot and that slot's start, plus its paid
// categories.
struct SalesEvent {
    qint64 id = 0;
    QVariant slotId;
    QDateTime slotStart;
    QList<PaidCategory> categories;
};

struct Utm {
    const char *source;
    const char *medium;
    const char *campaign;
    const char *content;
    const char *channel;
};

// Null source: a visit without tags. One source carries markup, as anyone can put in a link.
const Utm kUtms[] = {
    {"instagram", "social", "spring_sale", "story", "instagram"},
    {"telegram", "messenger", "spring_sale", "post", "telegram"},
    {"google", "cpc", "brand", "ad_1", "ads"},
    {"newsletter", "email", "weekly", nullptr, "other"},
    {"<b>partner</b>", "referral", nullptr, nullptr, "other"},
    {nullptr, nullptr, nullptr, nullptr, "direct"},
    {nullptr, nullptr, nullptr, nullptr, "direct"},
};
const char *const kDevices[] = {"mobile", "mobile", "desktop", "tablet", "other"};
const char *const kReferrers[] = {"direct", "internal", "external"};

const char *const kFirstNames[] = {"Ana", "Marko", "Jelena", "Nikola", "Laura", "Stefan", "Tom", "Milica"};
const char *const kLastNames[] = {"Petrović", "Jovanović", "Smith", "Novak", "Müller", "Ilić", "Horvat"};
const char *const kRussianNames[] = {
    "Мария Иванова",  "Иван Кузнецов", "Ольга Смирнова", "Алексей Попов",   "Екатерина Соколова",
    "Дмитрий Волков", "Анна Морозова", "Сергей Лебедев", "Наталья Козлова", "Пётр Ёлкин"};

// Status 2, paid, is the default. slotStart decides check-ins, and slotId is stored on each
// ticket.
struct NewOrder {
    qint64 eventId = 0;
    qint64 status = 2;
    QString buyerName;
    QString buyerEmail;
    QVariant buyerPhone;
    QDateTime createdAt;
    QString currency;
    QString paymentMethod;
    struct Item {
        PaidCategory category;
        int quantity = 1;
        bool codesOnly = false;
    };
    QList<Item> items;
    QVariant slotId;
    QDateTime slotStart;
};

// Writes orders with their sales figures, items, tickets and visits through statements
// prepared once, which keeps ten thousand orders within a second or two.
class SalesWriter {
public:
    // Order numbers continue after the highest one stored, or start at 100001 on an empty table,
    // so a run does not reuse an existing number.
    SalesWriter(const Database &db, std::mt19937::result_type seed)
        : m_order(db.prepare(QStringLiteral("INSERT INTO orders (event_id, signature, number, status_id,"
                                            " is_refunded, buyer_name, buyer_email, buyer_phone, created_at)"
                                            " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)")))
        , m_sales(
              db.prepare(QStringLiteral("INSERT INTO order_sales (order_id, amount_total, currency_code,"
                                        " payment_method, search_folded, demo) VALUES (?, ?, ?, ?, ?, 1)")))
        , m_item(db.prepare(
              QStringLiteral("INSERT INTO order_items (order_id, name, price, quantity, codes_only)"
                             " VALUES (?, ?, ?, ?, ?)")))
        , m_ticket(
              db.prepare(QStringLiteral("INSERT INTO tickets (event_id, calendar_id, order_id, category_name,"
                                        " price, currency_code, code) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        , m_checkin(db.prepare(QStringLiteral(
              "INSERT INTO checkins (ticket_id, checked_in_at, source) VALUES (?, ?, 'demo')")))
        , m_visit(db.prepare(QStringLiteral(
              "INSERT INTO site_visits (organizer_id, event_id, visited_at, device, channel, referrer,"
              " utm_source, utm_medium, utm_campaign, utm_content, reached, checkout, order_id)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        , m_random(seed)
        , m_nextNumber(db.one(QStringLiteral("SELECT COALESCE(MAX(number), 100000) FROM orders"))
                           ->value(0)
                           .toLongLong() +
                       1)
    {}

    // A number in 0..n−1; n must be positive.
    int pick(int n) { return int(m_random() % unsigned(n)); }

    // Inserts the order, then its items and, for statuses that issue tickets, one ticket per unit
    // of quantity, then the sales row. Returns the new order's row id.
    qint64 order(const NewOrder &order)
    {
        const qint64 number = m_nextNumber++;
        Database::execute(m_order,
                          {order.eventId, randomText(kKeyAlphabet, 24, m_random), number, order.status,
                           order.buyerName, order.buyerEmail, order.buyerPhone, storedTime(order.createdAt)});
        const qint64 orderId = m_order.lastInsertId().toLongLong();
        double total = 0;
        // Only paid, refunded and refund-issued orders get tickets; pending, awaiting and
        // cancelled orders keep only their items.
        const bool issued =
            order.status == 2 || order.status == 4 || order.status == OrderCatalog::kRefundIssued;
        for (const NewOrder::Item &item : order.items) {
            total += item.category.price * item.quantity;
            Database::execute(
                m_item, {orderId, item.category.name, item.category.price, item.quantity, item.codesOnly});
            for (int t = 0; issued && t < item.quantity; ++t) {
                Database::execute(m_ticket, {order.eventId, order.slotId, orderId, item.category.name,
                                             item.category.price, order.currency, newCode()});
                const qint64 ticketId = m_ticket.lastInsertId().toLongLong();
                const QDateTime now = QDateTime::currentDateTimeUtc();
                // A ticket on a paid order whose slot has already started is checked in with a
                // chance of 6 in 10, between 0 and 89 minutes after the start.
                if (order.status == 2 && order.slotStart.isValid() && order.slotStart < now && pick(10) < 6) {
                    Database::execute(m_checkin,
                                      {ticketId, storedTime(order.slotStart.addSecs(60 * qint64(pick(90))))});
                }
            }
        }
        // The sales row comes last because its total is summed over the items above. It is flagged
        // demo = 1, which seedOrderDemoData checks before seeding again.
        Database::execute(m_sales, {orderId, total, order.currency, order.paymentMethod,
                                    orderSearchText(number, order.buyerName, order.buyerEmail)});
        return orderId;
    }

    // One visit; `reached` 4 with an order is the visit that bought.
    void visit(qint64 organizerId, qint64 eventId, const QDateTime &at, int reached, const QVariant &orderId)
    {
        // Two of the seven tag sets are untagged direct visits.
        const Utm &utm = kUtms[pick(int(std::size(kUtms)))];
        const auto text = [](const char *value) {
            return value ? QVariant(QString::fromUtf8(value)) : QVariant();
        };
        // A visit that reaches step 3 or more counts as a checkout when it bought, and otherwise
        // on a coin flip.
        Database::execute(m_visit,
                          {organizerId, eventId, storedTime(at), QString::fromLatin1(kDevices[pick(5)]),
                           QString::fromLatin1(utm.channel), QString::fromLatin1(kReferrers[pick(3)]),
                           text(utm.source), text(utm.medium), text(utm.campaign), text(utm.content), reached,
                           reached >= 3 && (orderId.isValid() || pick(2) == 0), orderId});
    }

private:
    // Ticket codes draw from the same generator, so a seeded run stays reproducible.
    QString newCode() { return randomTicketCode(m_random); }

    QSqlQuery m_order;
    QSqlQuery m_sales;
    QSqlQuery m_item;
    QSqlQuery m_ticket;
    QSqlQuery m_checkin;
    QSqlQuery m_visit;
    std::mt19937 m_random;
    qint64 m_nextNumber;
};

// Published demo events in the organizer's currency that carry no tickets yet: the door's
// events keep exactly the tickets it counts.
QList<SalesEvent> salesEvents(const Database &db, qint64 organizerId, const QString &currency)
{
    // Events come in demo_key order, so a fixed seed meets the same list each time.
    QSqlQuery query =
        db.run(QStringLiteral(
                   "SELECT e.id, (SELECT s.id FROM event_schedule s WHERE s.event_id = e.id"
                   " ORDER BY s.date_start, s.id LIMIT 1) AS slot_id,"
                   " (SELECT MIN(s.date_start) FROM event_schedule s WHERE s.event_id = e.id) AS slot_start"
                   " FROM events e WHERE e.organizer_id = ? AND e.demo_key IS NOT NULL AND e.is_published = 1"
                   " AND e.currency_id = ? AND NOT EXISTS (SELECT 1 FROM tickets t WHERE t.event_id = e.id)"
                   " ORDER BY e.demo_key"),
               {organizerId, Currencies::idOf(currency).value_or(0)});
    QList<SalesEvent> events;
    while (query.next()) {
        SalesEvent event{query.value(0).toLongLong(),
                         query.value(1),
                         QDateTime::fromString(query.value(2).toString(), Qt::ISODate),
                         {}};
        event.categories = paidCategories(db, event.id);
        // Events without paid categories are dropped, because an order picks one of them with
        // pick(), which needs at least one.
        if (!event.categories.isEmpty()) {
            events.append(event);
        }
    }
    return events;
}

// Mostly paid; every other status too, the service's own refund among them.
qint64 statusOf(int index)
{
    // Of every ten indices, 0–5 are paid, 6 is pending, 7 is awaiting payment and 8 is cancelled.
    // Index 9 alternates: 9 is refunded, 19 is refund issued and 29 is refunded again.
    switch (index % 10) {
    case 6:
        return 1;
    case 7:
        return 5;
    case 8:
        return 3;
    case 9:
        return index % 20 == 9 ? 4 : OrderCatalog::kRefundIssued;
    default:
        return 2;
    }
}

QString paymentOf(int roll)
{
    // roll is 0..9: 0–6 give card, 7–8 bank transfer and 9 cash, so 70, 20 and 10 percent.
    return roll < 7   ? QStringLiteral("card")
           : roll < 9 ? QStringLiteral("bank_transfer")
                      : QStringLiteral("cash");
}

// Builds one account's history. Its running index drives the status, the buyer and the special
// cases, so orders must go through order() in sequence.
class AccountSeeder {
public:
    // The seed depends only on the organizer id and the language flag, so the random choices
    // repeat from run to run; the dates still follow today.
    AccountSeeder(const Database &db, qint64 organizerId, const QString &currency, bool russian,
                  const SalesCalendar &calendar)
        : m_writer(db, std::mt19937::result_type(organizerId * 7919 + (russian ? 1 : 0)))
        , m_organizerId(organizerId)
        , m_currency(currency)
        , m_russian(russian)
        , m_calendar(calendar)
        , m_now(QDateTime::currentDateTimeUtc())
    {}

    void seed(const QList<SalesEvent> &events)
    {
        const QDate today = m_calendar.today();
        // Walks from 89 days back to today, oldest first, so order numbers and buyer indices rise
        // with time.
        for (int back = kDays - 1; back >= 0; --back) {
            const QDate day = today.addDays(-back);
            const QDateTime start = QDateTime::fromString(m_calendar.dayStart(day), Qt::ISODate);
            // Today ends now: its orders are all in the past.
            const qint64 span = back == 0 ? std::max<qint64>(1, start.secsTo(m_now) - 60) : 24 * 3600;
            const bool quiet = back >= kQuietFrom && back <= kQuietTo;
            // Outside the quiet days, each day gets 2 plus 0–5 orders (0–2 for the Russian
            // account), and today gets one more. For example, the other account gets 3 to 8 orders
            // today.
            const int orders = quiet ? 0 : (back == 0 ? 3 : 2) + m_writer.pick(m_russian ? 3 : 6);
            for (int i = 0; i < orders; ++i) {
                const QDateTime at = start.addSecs(m_writer.pick(int(span)));
                // Today's first two orders are paid, so the dashboard always has sales to show.
                const qint64 status = back == 0 && i < 2 ? 2 : statusOf(m_index);
                const qint64 orderId = order(events, at, status);
                // Uses m_lastEvent, which order() has just set, and places the buying visit 1 to
                // 30 minutes before the order.
                m_writer.visit(m_organizerId, m_lastEvent, at.addSecs(-60 * (1 + m_writer.pick(30))), 4,
                               orderId);
            }
            // Adds 3 to 10 visits a day without an order, each reaching step 1 to 3.
            for (int v = 3 + m_writer.pick(8); v > 0; --v) {
                const SalesEvent &event = events[m_writer.pick(int(events.size()))];
                m_writer.visit(m_organizerId, event.id, start.addSecs(m_writer.pick(int(span))),
                               1 + m_writer.pick(3), QVariant());
            }
        }
    }

private:
    qint64 order(const QList<SalesEvent> &events, const QDateTime &at, qint64 status)
    {
        // Bought before it starts, when any event still was ahead.
        QList<const SalesEvent *> ahead;
        for (const SalesEvent &event : events) {
            if (event.slotStart > at) {
                ahead.append(&event);
            }
        }
        // Falls back to any event when none starts after the order time; events must not be empty.
        const SalesEvent &event = ahead.isEmpty() ? events[m_writer.pick(int(events.size()))]
                                                  : *ahead[m_writer.pick(int(ahead.size()))];
        m_lastEvent = event.id;
        NewOrder order;
        order.eventId = event.id;
        order.status = status;
        const int buyer = m_index;
        // Names and e-mail numbers follow the running index. The non-Russian name pairs first name
        // index % 8 with last name (index / 3) % 7.
        order.buyerName = m_russian ? QString::fromUtf8(kRussianNames[buyer % std::size(kRussianNames)])
                                    : QString::fromUtf8(kFirstNames[buyer % std::size(kFirstNames)]) + u' ' +
                                          QString::fromUtf8(kLastNames[(buyer / 3) % std::size(kLastNames)]);
        order.buyerEmail = QStringLiteral("client%1@mail.example").arg(buyer);
        // Every fourth buyer, index 0 included, has no phone.
        order.buyerPhone =
            buyer % 4 == 0 ? QVariant() : QVariant(QStringLiteral("+381 63 %1").arg(2000000 + buyer));
        order.createdAt = at;
        order.currency = m_currency;
        order.paymentMethod = paymentOf(m_writer.pick(10));
        order.slotId = event.slotId;
        order.slotStart = event.slotStart;
        const PaidCategory &category = event.categories[m_writer.pick(int(event.categories.size()))];
        // Indices 5 and 6 force the status to paid, whatever statusOf gave. Index 6 falls through
        // to the plain case when the event has a single category.
        if (m_index == 5) {
            // Listed by its codes alone, without ticket details.
            order.status = 2;
            order.items.append({category, 3, true});
        } else if (m_index == 6 && event.categories.size() > 1) {
            order.status = 2;
            order.items.append({event.categories[0], 1, false});
            order.items.append({event.categories[1], 2, false});
        } else {
            order.items.append({category, 1 + m_writer.pick(3), false});
        }
        // Advances only after the special cases above have read the index.
        ++m_index;
        return m_writer.order(order);
    }

    SalesWriter m_writer;
    qint64 m_organizerId;
    QString m_currency;
    bool m_russian;
    const SalesCalendar &m_calendar;
    QDateTime m_now;
    int m_index = 0;
    // Event of the most recent order, used for the visit that bought it.
    qint64 m_lastEvent = 0;
};

} // namespace

void seedOrderDemoData(const Accounts &accounts, const CabinetPreferences &preferences, const Database &db)
{
    struct Demo {
        const char *email;
        const char *currency;
        bool russian;
    };
    // An account is skipped when it is missing, has no organizer, already has demo sales rows or
    // has no event to sell, so calling this again adds nothing.
    for (const Demo demo : {Demo{"demo@tivora.app", "EUR", false}, Demo{"ru@tivora.app", "RUB", true}}) {
        const std::optional<User> user = accounts.findByEmail(QString::fromLatin1(demo.email));
        if (!user || !user->organizerId) {
            continue;
        }
        const qint64 organizerId = *user->organizerId;
        if (db.one(
                QStringLiteral("SELECT 1 FROM order_sales s JOIN orders o ON o.id = s.order_id"
                               " JOIN events e ON e.id = o.event_id WHERE e.organizer_id = ? AND s.demo = 1"
                               " LIMIT 1"),
                {organizerId})) {
            continue;
        }
        const QList<SalesEvent> events = salesEvents(db, organizerId, QString::fromLatin1(demo.currency));
        if (events.isEmpty()) {
            continue;
        }
        // Days are cut at midnight in the organizer's preferred time zone.
        const SalesCalendar calendar(preferences.of(organizerId).timezone);
        // Writes each account's history in its own transaction.
        db.transaction([&] {
            AccountSeeder(db, organizerId, QString::fromLatin1(demo.currency), demo.russian, calendar)
                .seed(events);
        });
    }
}

// Creates a published event with one slot 30 days ahead at 19:00 UTC and adds count random orders
// to it, all at one price.
GeneratedOrders generateOrders(const EventServices &services, qint64 organizerId, int count)
{
    constexpr double kPrice = 20;
    const EventStore &events = services.events;
    const Database &db = events.db();
    const Preferences preferences = services.preferences.of(organizerId);
    // Falls back to EUR when the organizer has set no currency.
    const qint64 currencyId = preferences.currencyId.value_or(*Currencies::idOf(QStringLiteral("EUR")));
    const QString currency = Currencies::record(currencyId).value(QStringLiteral("code")).toString();
    QDateTime start = QDateTime::currentDateTimeUtc().addDays(30);
    start.setTime(QTime(19, 0));
    GeneratedOrders made;
    db.transaction([&] {
        EventFields fields;
        fields.name = QStringLiteral("Many orders (%1)").arg(count);
        fields.timezone = QStringLiteral("UTC");
        fields.published = true;
        fields.currencyId = currencyId;
        fields.defaultPrice = kPrice;
        const qint64 eventId = events.create(organizerId, fields).value_or(0);
        events.addSystemCategory(eventId, kPrice);
        // A capacity of count × 3 exceeds the tickets possible, since each order takes one or two.
        const qint64 slotId =
            db.insert(QStringLiteral("INSERT INTO event_schedule (event_id, date_start, date_end, capacity,"
                                     " visible, has_paid_orders) VALUES (?, ?, ?, ?, 1, 1)"),
                      {eventId, storedTime(start), storedTime(start.addSecs(3 * 3600)), count * 3});
        // Seeded from random_device, so unlike the demo seeding each call differs.
        SalesWriter writer(db, std::random_device{}());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < count; ++i) {
            NewOrder order;
            order.eventId = eventId;
            order.status = statusOf(i);
            order.buyerName = QStringLiteral("Buyer %1").arg(i + 1);
            order.buyerEmail = QStringLiteral("bulk%1@mail.example").arg(i + 1);
            // Created 1 to 7,775,998 seconds before now, inside the last 90 days and never at now
            // itself.
            order.createdAt = now.addSecs(-qint64(1 + writer.pick(kDays * 24 * 3600 - 2)));
            order.currency = currency;
            order.paymentMethod = paymentOf(writer.pick(10));
            order.slotId = slotId;
            order.slotStart = start;
            order.items.append({{QStringLiteral("Standard"), kPrice}, 1 + writer.pick(2), false});
            writer.order(order);
        }
        made.orders = count;
        made.eventUuid =
            db.one(QStringLiteral("SELECT uuid FROM events WHERE id = ?"), {eventId})->value(0).toString();
        // total counts every order of the organizer, not only the ones made here.
        made.total = db.one(QStringLiteral("SELECT COUNT(*) FROM orders o JOIN events e ON e.id = o.event_id"
                                           " WHERE e.organizer_id = ?"),
                            {organizerId})
                         ->value(0)
                         .toLongLong();
    });
    return made;
}
