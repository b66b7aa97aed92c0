/*
 * Seeds demo sales for the door scanner and builds a large event on request. For each demo account
 * that exists, it picks upcoming published demo events and writes fixed memorable codes, then bulk
 * orders with buyers, tickets and check-ins, all in one transaction. TicketWriter owns the
 * prepared statements, the random generator, the next order number and the codes written in this
 * run; DemoSeeder drives it with a seed derived from the account e-mail, so the same database gets
 * the same data. An account is skipped once its first memorable code exists.
 */
#include "scanner/ScannerDemoData.h"

#include "auth/Accounts.h"
#include "db/Database.h"
#include "db/RandomText.h"
#include "events/EventStore.h"
#include "events/PaidCategories.h"
#include "lookups/Currencies.h"
#include "scanner/ScannerStore.h"

#include <QDateTime>
#include <QSet>
#include <random>

namespace {

// No 0/O or 1/I: codes are read aloud and typed by hand at the door.

struct Buyer {
    QString name;
    QString email;
    // A null QVariant here is written as SQL NULL for buyers without a phone.
    QVariant phone;
};

// Writes orders, tickets and check-ins with statements prepared once, which keeps a
// hundred thousand rows within a few seconds.
class TicketWriter {
public:
    // Numbering continues after the highest existing order number, or starts at 100001 in an empty
    // table; members are initialised in declaration order, so the statements exist before any
    // write.
    TicketWriter(const Database &db, std::mt19937::result_type seed)
        : m_order(db.prepare(
              QStringLiteral("INSERT INTO orders (event_id, signature, number, status_id, is_refunded,"
                             " buyer_name, buyer_email, buyer_phone, created_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        , m_ticket(db.prepare(
              QStringLiteral("INSERT INTO tickets (event_id, calendar_id, order_id, category_name, price,"
                             " currency_code, code) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        , m_checkin(db.prepare(QStringLiteral(
              "INSERT INTO checkins (ticket_id, checked_in_at, source) VALUES (?, ?, 'demo')")))
        , m_random(seed)
        , m_nextNumber(db.one(QStringLiteral("SELECT COALESCE(MAX(number), 100000) FROM orders"))
                           ->value(0)
                           .toLongLong() +
                       1)
    {}

    // Returns a value in [0, n) by modulo; n must be positive, and callers pass 3, 100, 720, 175
    // or a non-empty category count.
    int pick(int n) { return int(m_random() % unsigned(n)); }

    qint64 order(qint64 eventId, qint64 status, bool refunded, const Buyer &buyer, const QString &createdAt)
    {
        // Each order gets a fresh 24-character signature and the next sequential number; the new
        // row id comes from lastInsertId.
        Database::execute(m_order, {eventId, key(24), m_nextNumber++, status, refunded, buyer.name,
                                    buyer.email, buyer.phone, createdAt});
        return m_order.lastInsertId().toLongLong();
    }

    qint64 ticket(qint64 eventId, const QVariant &calendarId, const QVariant &orderId,
                  const QString &category, const QVariant &price, const QString &currency,
                  const QString &fixedCode = {})
    {
        const QString code = fixedCode.isEmpty() ? newCode() : fixedCode;
        // Fixed codes are recorded too, so later random codes from this writer never repeat a
        // memorable one; the set holds only codes this writer has written.
        m_codes.insert(code);
        Database::execute(m_ticket, {eventId, calendarId, orderId, category, price, currency, code});
        return m_ticket.lastInsertId().toLongLong();
    }

    void checkIn(qint64 ticketId, const QString &at) { Database::execute(m_checkin, {ticketId, at}); }

private:
    QString newCode()
    {
        QString code;
        do {
            // Draws again until the code is unused within this writer.
            code = randomTicketCode(m_random);
        } while (m_codes.contains(code));
        return code;
    }

    QString key(int length) { return randomText(kKeyAlphabet, length, m_random); }

    QSqlQuery m_order;
    QSqlQuery m_ticket;
    QSqlQuery m_checkin;
    std::mt19937 m_random;
    qint64 m_nextNumber;
    QSet<QString> m_codes;
};

struct DemoEvent {
    qint64 id = 0;
    QString currency;
    QList<qint64> dates; // slot ids: the next one or two
    QList<PaidCategory> categories;
};

// Upcoming published demo events in the organizer's currency, by demo key so the same
// database always gets the same choice.
QList<DemoEvent> demoEvents(const Database &db, qint64 organizerId, const QString &currency, int count)
{
    // One "now" is shared by the event filter and the slot query, so both use the same cut-off.
    const QString now = nowStored();
    QSqlQuery query =
        db.run(QStringLiteral("SELECT e.id FROM events e WHERE e.organizer_id = ? AND e.demo_key IS NOT NULL"
                              " AND e.is_published = 1 AND e.is_archived = 0 AND e.currency_id = ?"
                              " AND COALESCE(e.default_price, 0) > 0 AND EXISTS (SELECT 1 FROM"
                              " event_schedule s WHERE s.event_id = e.id AND s.date_start > ?)"
                              " ORDER BY e.demo_key LIMIT ?"),
               {organizerId, Currencies::idOf(currency).value_or(0), now, count});
    QList<DemoEvent> events;
    while (query.next()) {
        DemoEvent event{query.value(0).toLongLong(), currency, {}, {}};
        // Up to two of the soonest future slots, with ties on start time broken by id.
        QSqlQuery dates = db.run(QStringLiteral("SELECT id FROM event_schedule WHERE event_id = ?"
                                                " AND date_start > ? ORDER BY date_start, id LIMIT 2"),
                                 {event.id, now});
        while (dates.next()) {
            event.dates.append(dates.value(0).toLongLong());
        }
        event.categories = paidCategories(db, event.id);
        // Events without paid categories are dropped, so categories.first() in memorable and the
        // random pick in bulk never see an empty list.
        if (!event.categories.isEmpty()) {
            events.append(event);
        }
    }
    return events;
}

// Codes a person can type in the demo. Listed in the README; keep them stable.
struct MemorableTicket {
    const char *code;
    int event;     // index into the chosen events
    qint64 status; // 0: an invitation without an order
    bool isRefunded;
    bool checkedIn;
    // Index into the event's dates; memorable clamps it to the dates that exist.
    int slot;
};

// The first entry is the marker seedAccount looks for to tell that the account is already seeded.
const MemorableTicket kDemoTickets[] = {
    {"TV-DEMO-0001", 0, OrderStatus::Paid, false, false, 0},
    {"TV-DEMO-0002", 0, OrderStatus::Paid, false, false, 0},
    {"TV-DEMO-0003", 0, OrderStatus::Paid, false, false, 0},
    {"TV-USED-0001", 0, OrderStatus::Paid, false, true, 0},
    {"TV-RFND-0001", 0, OrderStatus::Paid, true, false, 0},
    {"TV-RFND-0004", 0, OrderStatus::Refunded, false, false, 0},
    {"TV-RFND-0007", 0, OrderStatus::Cancelled, false, false, 0},
    {"TV-UNPD-0001", 0, OrderStatus::Pending, false, false, 0},
    {"TV-GUES-0001", 0, 0, false, false, 0},
    {"TV-SLOT-0002", 0, OrderStatus::Paid, false, false, 1},
    {"TV-OTHR-0001", 1, OrderStatus::Paid, false, false, 0},
};

const MemorableTicket kRussianTickets[] = {
    {"TV-PETR-0001", 0, OrderStatus::Paid, false, false, 0},
    {"TV-PETR-0002", 0, OrderStatus::Paid, false, true, 0},
    {"TV-PETR-0003", 0, OrderStatus::Paid, true, false, 0},
};

// English names combine a first name chosen by n mod 10 with a last name chosen by (n / 3) mod 7.
const char *const kFirstNames[] = {"Ana",    "Marko", "Jelena", "Nikola", "Laura",
                                   "Stefan", "Tom",   "Milica", "Lena",   "David"};
const char *const kLastNames[] = {"Petrović", "Jovanović", "Smith", "Novak", "Müller", "Ilić", "Horvat"};
const char *const kRussianNames[] = {"Мария Иванова", "Иван Кузнецов",      "Ольга Смирнова",
                                     "Алексей Попов", "Екатерина Соколова", "Дмитрий Волков",
                                     "Анна Морозова", "Сергей Лебедев",     "Наталья Козлова"};

struct DemoAccount {
    const char *email;
    const char *currency;
    // The most demo events to pick; fewer are used when fewer match.
    int events;
    // Ticket count per picked event by index; events beyond the list get 40.
    QList<int> ticketsPerEvent;
    const MemorableTicket *memorable;
    std::size_t memorableCount;
    bool russian;
};

class DemoSeeder {
public:
    // The seed depends only on the account e-mail and a constant, so reruns draw the same
    // sequence.
    DemoSeeder(const Database &db, const DemoAccount &account)
        : m_writer(db, stableSeed(QString::fromLatin1(account.email), 20260501))
        , m_account(account)
        , m_now(QDateTime::currentDateTimeUtc())
    {
        // Seconds and milliseconds are dropped, so every time derived from m_now falls on a whole
        // minute.
        m_now.setTime(QTime(m_now.time().hour(), m_now.time().minute()));
    }

    void memorable(const DemoEvent &event, const MemorableTicket &ticket)
    {
        // With one date, slot 1 clamps to 0; with no dates the slot becomes -1 and the ticket gets
        // no calendar.
        const int slot = std::min(ticket.slot, int(event.dates.size()) - 1);
        const PaidCategory &category = event.categories.first();
        QVariant orderId;
        // Status 0 writes no order: the ticket is an invitation with category "Invitation" and
        // price 0.
        if (ticket.status != 0) {
            orderId = m_writer.order(event.id, ticket.status, ticket.isRefunded, buyer(m_buyers++),
                                     storedTime(m_now.addDays(-3)));
        }
        const qint64 id = m_writer.ticket(
            event.id, slot < 0 ? QVariant() : QVariant(event.dates[slot]), orderId,
            ticket.status ? category.name : QStringLiteral("Invitation"),
            ticket.status ? category.price : 0.0, event.currency, QString::fromLatin1(ticket.code));
        if (ticket.checkedIn) {
            // Checked in 25 minutes before the seeding time.
            m_writer.checkIn(id, storedTime(m_now.addSecs(-25 * 60)));
        }
    }

    // Orders of one to three tickets over every status, paid the most; a few invitations.
    void bulk(const DemoEvent &event, int count, bool busy)
    {
        // Orders are written until count tickets exist; the last order shrinks to fit, so count 5
        // could give sizes 3 and then 2.
        int written = 0;
        for (int index = 0; written < count; ++index) {
            const qint64 status = statusOf(index);
            const bool isRefunded = index % 20 == 7;
            // Every third order (index mod 3 == 2) goes to the last date, which is the second slot
            // when there are two; the rest go to the first.
            const QVariant slot = event.dates.isEmpty()
                                      ? QVariant()
                                      : QVariant(event.dates[index % 3 == 2 ? event.dates.size() - 1 : 0]);
            const qint64 orderId =
                m_writer.order(event.id, status, isRefunded, buyer(m_buyers++),
                               storedTime(m_now.addSecs(-3600 * qint64(1 + m_writer.pick(24 * 30)))));
            const int size = std::min(1 + m_writer.pick(3), count - written);
            const PaidCategory &category = event.categories[m_writer.pick(int(event.categories.size()))];
            for (int t = 0; t < size; ++t, ++written) {
                const qint64 ticketId =
                    m_writer.ticket(event.id, slot, orderId, category.name, category.price, event.currency);
                // Only paid, unrefunded tickets are checked in: about 35% on the busy first event
                // and 10% elsewhere, between 5 and 179 minutes ago.
                if (status == OrderStatus::Paid && !isRefunded && m_writer.pick(100) < (busy ? 35 : 10)) {
                    m_writer.checkIn(ticketId,
                                     storedTime(m_now.addSecs(-60 * qint64(5 + m_writer.pick(175)))));
                }
            }
        }
        // Invitations number one twentieth of count, at least one: 110 gives 5, 40 gives 2.
        for (int i = 0; i < std::max(1, count / 20); ++i) {
            m_writer.ticket(event.id, event.dates.isEmpty() ? QVariant() : QVariant(event.dates.first()),
                            QVariant(), QStringLiteral("Invitation"), 0.0, event.currency);
        }
    }

private:
    // In every 20 orders: two pending, one cancelled, one refunded, and sixteen paid, one of which
    // carries the refund flag.
    static qint64 statusOf(int index)
    {
        switch (index % 20) {
        case 3:
        case 13:
            return OrderStatus::Pending;
        case 11:
            return OrderStatus::Cancelled;
        case 15:
            return OrderStatus::Refunded;
        default:
            return OrderStatus::Paid; // at 7 still paid, but with the refund flag set
        }
    }

    // Names and phones cycle with n; every third buyer (n mod 3 == 0) has no phone, and the e-mail
    // is unique per n.
    Buyer buyer(int n)
    {
        const bool russian = m_account.russian;
        const QString name = russian ? QString::fromUtf8(kRussianNames[n % std::size(kRussianNames)])
                                     : QString::fromUtf8(kFirstNames[n % std::size(kFirstNames)]) + u' ' +
                                           QString::fromUtf8(kLastNames[(n / 3) % std::size(kLastNames)]);
        const QVariant phone = n % 3 == 0 ? QVariant()
                               : russian  ? QVariant(QStringLiteral("+7 921 %1").arg(5000000 + n * 7919))
                                          : QVariant(QStringLiteral("+381 64 %1").arg(1000000 + n * 7919));
        return {name, QStringLiteral("buyer%1@example.com").arg(n), phone};
    }

    TicketWriter m_writer;
    const DemoAccount &m_account;
    QDateTime m_now;
    int m_buyers = 0;
};

void seedAccount(const Database &db, qint64 organizerId, const DemoAccount &account)
{
    // The first memorable code marks the account as seeded; finding it for this organizer makes
    // reseeding a no-op.
    const QString marker = QString::fromLatin1(account.memorable[0].code);
    if (db.one(QStringLiteral("SELECT 1 FROM tickets t JOIN events e ON e.id = t.event_id"
                              " WHERE e.organizer_id = ? AND t.code = ?"),
               {organizerId, marker})) {
        return;
    }
    const QList<DemoEvent> events =
        demoEvents(db, organizerId, QString::fromLatin1(account.currency), account.events);
    // Nothing is written when no event matches the account's currency and filters.
    if (events.isEmpty()) {
        return;
    }
    // All of an account's rows are written in one transaction.
    db.transaction([&] {
        DemoSeeder seeder(db, account);
        for (std::size_t i = 0; i < account.memorableCount; ++i) {
            const MemorableTicket &ticket = account.memorable[i];
            // An event index beyond the picked events falls back to the last one, so "other event"
            // codes land on event 0 when only one exists.
            seeder.memorable(events[std::min(qsizetype(ticket.event), events.size() - 1)], ticket);
        }
        for (qsizetype e = 0; e < events.size(); ++e) {
            // Only the first event is busy, with a higher check-in rate.
            seeder.bulk(events[e], account.ticketsPerEvent.value(e, 40), e == 0);
        }
    });
}

} // namespace

void seedScannerDemoData(const Accounts &accounts, const Database &db)
{
    const DemoAccount demoAccounts[] = {
        {"demo@tivora.app", "EUR", 4, {110, 80, 60, 40}, kDemoTickets, std::size(kDemoTickets), false},
        {"ru@tivora.app", "RUB", 1, {50}, kRussianTickets, std::size(kRussianTickets), true},
    };
    for (const DemoAccount &account : demoAccounts) {
        const std::optional<User> user = accounts.findByEmail(QString::fromLatin1(account.email));
        // Accounts that are missing or have no organizer are skipped.
        if (user && user->organizerId) {
            seedAccount(db, *user->organizerId, account);
        }
    }
}

// Builds a published EUR event starting tomorrow at 18:00 UTC and lasting four hours, with
// capacity equal to tickets. Paid two-ticket orders fill it, and category and event totals are set
// directly. Everything is written in one transaction.
LargeEvent createLargeEvent(const EventStore &events, qint64 organizerId, int tickets)
{
    constexpr double kPrice = 25;
    constexpr int kTicketsPerOrder = 2;
    const Database &db = events.db();
    QDateTime start = QDateTime::currentDateTimeUtc().addDays(1);
    start.setTime(QTime(18, 0));
    LargeEvent made;
    made.name = QStringLiteral("Large event (%1 tickets)").arg(tickets);
    made.tickets = tickets;
    db.transaction([&] {
        EventFields fields;
        fields.name = made.name;
        fields.timezone = QStringLiteral("UTC");
        fields.published = true;
        fields.currencyId = Currencies::idOf(QStringLiteral("EUR"));
        fields.defaultPrice = kPrice;
        const qint64 eventId = events.create(organizerId, fields).value_or(0);
        events.addSystemCategory(eventId, kPrice);
        made.calendarId =
            db.insert(QStringLiteral("INSERT INTO event_schedule (event_id, date_start, date_end,"
                                     " capacity, visible, has_paid_orders)"
                                     " VALUES (?, ?, ?, ?, 1, 1)"),
                      {eventId, storedTime(start), storedTime(start.addSecs(4 * 3600)), tickets});
        // Fresh randomness: codes must not repeat those of an earlier large event.
        TicketWriter writer(db, std::random_device{}());
        const QString createdAt = nowStored();
        qint64 orderId = 0;
        for (int i = 0; i < tickets; ++i) {
            // A new order opens on every even ticket index: 5 tickets make orders 1, 2 and 3, and
            // the last order holds one ticket.
            if (i % kTicketsPerOrder == 0) {
                const int n = i / kTicketsPerOrder + 1;
                orderId = writer.order(eventId, OrderStatus::Paid, false,
                                       {QStringLiteral("Guest %1").arg(n),
                                        QStringLiteral("guest%1@example.com").arg(n), QVariant()},
                                       createdAt);
            }
            writer.ticket(eventId, made.calendarId, orderId, QStringLiteral("Standard"), kPrice,
                          QStringLiteral("EUR"));
        }
        // Sets sold and revenue on every category row of the event: 5 tickets at 25 give revenue
        // 125.
        db.update(QStringLiteral("UPDATE ticket_categories SET sold = ?, revenue = ? WHERE event_id = ?"),
                  {tickets, tickets * kPrice, eventId});
        db.update(QStringLiteral("UPDATE events SET orders_paid = ? WHERE id = ?"),
                  {(tickets + kTicketsPerOrder - 1) / kTicketsPerOrder, eventId});
        // Reads the uuid stored for the new event row so the caller can address it.
        made.uuid =
            db.one(QStringLiteral("SELECT uuid FROM events WHERE id = ?"), {eventId})->value(0).toString();
    });
    return made;
}
