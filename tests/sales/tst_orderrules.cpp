/*
 * Unit tests for the order rules and order queries, run with the machine's zone fixed. They cover
 * how a status id and name resolve to a key, a tone, a refund flag and a confirmation prompt, how
 * a status filter maps to ids and to the single status id sent with the list request, and what the
 * list's page parameters and cache keys contain. The detail rules are checked as well: how a
 * detail record becomes ticket rows, a totals line, a buyer block and initials, safe-for-disk PDF
 * file names, the booked-date text in the event's zone, and how that zone is read from the query
 * cache. The last slot checks that every translation key these rules emit has a non-empty text in
 * each bundled locale file.
 */
#include "api/EventQueries.h"
#include "api/OrderQueries.h"
#include "data/OrderDetailRules.h"
#include "data/OrderFilters.h"
#include "data/OrderStatus.h"
#include "i18n/TranslationTables.h"
#include "query/QueryClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace tivora;

namespace {

// Parses the text into its top-level object. Malformed JSON gives an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Parses "id:name|id:name". Everything after the first colon is the name, so a name may itself
// contain colons. An empty string gives an empty list because empty parts are skipped, and a
// non-numeric id becomes 0 through toLongLong.
QList<ListedStatus> statuses(const QString &listed)
{
    // "1:Pending|2:Paid"
    QList<ListedStatus> list;
    for (const QString &part : listed.split(u'|', Qt::SkipEmptyParts))
        list.append({part.section(u':', 0, 0).toLongLong(), part.section(u':', 1)});
    return list;
}

// Joins the ids with commas, so an empty list compares as an empty string.
QString idsText(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

} // namespace

// Orders: how statuses are named and filtered, what the list asks for, and how the detail
// turns its record into rows, totals, initials and file names. Run in Europe/Belgrade.
class TestOrderRules : public QObject {
    Q_OBJECT

private slots:
    // Ids 1 to 5 map to their keys whatever their name. Any other id is resolved by markers in its
    // name, matched without regard to case, in Russian or English. A name without a marker, or no
    // name at all, gives no key and the neutral tone.
    void statusKeys_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tone");
        QTest::newRow("1 pending") << qint64(1) << ""
                                   << "pending"
                                   << "warning";
        QTest::newRow("2 paid") << qint64(2) << ""
                                << "paid"
                                << "success";
        QTest::newRow("3 cancelled") << qint64(3) << ""
                                     << "cancelled"
                                     << "danger";
        QTest::newRow("4 refunded") << qint64(4) << ""
                                    << "refunded"
                                    << "danger";
        QTest::newRow("5 awaiting") << qint64(5) << ""
                                    << "awaiting_manual_payment"
                                    << "warning";
        // The name alone would resolve to refunded, but id 2 is known, so paid wins.
        QTest::newRow("a known id wins over its name") << qint64(2) << "Возврат"
                                                       << "paid"
                                                       << "success";
        QTest::newRow("ВОЗВРАТ as 9") << qint64(9) << "ВОЗВРАТ"
                                      << "refunded"
                                      << "danger";
        QTest::newRow("listed 7 named a refund") << qint64(7) << "Возврат средств"
                                                 << "refunded"
                                                 << "danger";
        QTest::newRow("capital Cyrillic paid") << qint64(8) << "ОПЛАЧЕН"
                                               << "paid"
                                               << "success";
        // The name contains both a refund and a pending marker, and the refund is checked first.
        QTest::newRow("refund before pending") << qint64(10) << "Refund pending"
                                               << "refunded"
                                               << "danger";
        QTest::newRow("cancel") << qint64(11) << "Cancelled by buyer"
                                << "cancelled"
                                << "danger";
        QTest::newRow("manual") << qint64(12) << "MANUAL transfer"
                                << "awaiting_manual_payment"
                                << "warning";
        QTest::newRow("новый") << qint64(13) << "Новый"
                               << "pending"
                               << "warning";
        QTest::newRow("no marker") << qint64(14) << "Archived"
                                   << ""
                                   << "neutral";
        QTest::newRow("no name") << qint64(15) << ""
                                 << ""
                                 << "neutral";
    }

    void statusKeys()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, tone);
        // The tone is computed from the optional key itself, so an unresolved status (nullopt)
        // maps to neutral.
        const std::optional<QString> resolved = resolveOrderStatusKey(id, name);
        QCOMPARE(resolved.value_or(QString()), key);
        QCOMPARE(orderStatusTone(resolved), tone);
        const OrderStatusLabel label = orderStatusLabel(id, name);
        // The label key is the resolved key prefixed with "orderStatus.", and it is empty when
        // nothing resolved.
        QCOMPARE(label.key, key.isEmpty() ? QString() : QStringLiteral("orderStatus.") + key);
        // Without a key the service's own name is shown, as text.
        QCOMPARE(label.plainText, key.isEmpty() ? name : QString());
    }

    // Id 4 is always a refund. Id 7 is a refund when it has no name or a refund name, but not
    // under another name. Other ids count only by their name, so 9 with a refund name is a refund
    // while 8 without a name is not.
    void refundedIds_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refunded");
        QTest::newRow("4") << qint64(4) << "" << true;
        QTest::newRow("4 whatever its name") << qint64(4) << "Returned" << true;
        QTest::newRow("7 without a name") << qint64(7) << "" << true;
        QTest::newRow("7 named a refund") << qint64(7) << "Возврат" << true;
        QTest::newRow("7 named otherwise") << qint64(7) << "Pending review" << false;
        QTest::newRow("9 ВОЗВРАТ") << qint64(9) << "ВОЗВРАТ" << true;
        QTest::newRow("3 cancelled") << qint64(3) << "" << false;
        QTest::newRow("2 paid") << qint64(2) << "" << false;
        QTest::newRow("8 unnamed") << qint64(8) << "" << false;
    }

    void refundedIds()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(bool, refunded);
        QCOMPARE(isRefundedStatus(id, name), refunded);
    }

    // Confirmation is asked when moving to a cancelled or refunded status, whether known by id or
    // by name, or when leaving paid for anything else. Moving to the current status never asks.
    // Pending to an unnamed-marker status and cancelled to paid go through without asking.
    void statusChangesThatAskFirst_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("toName");
        QTest::addColumn<bool>("asks");
        QTest::newRow("pending to paid") << qint64(1) << qint64(2) << "" << false;
        QTest::newRow("pending to awaiting") << qint64(1) << qint64(5) << "" << false;
        QTest::newRow("pending to cancelled") << qint64(1) << qint64(3) << "" << true;
        QTest::newRow("pending to refunded") << qint64(1) << qint64(4) << "" << true;
        QTest::newRow("pending to listed refund 7") << qint64(1) << qint64(7) << "Возврат" << true;
        QTest::newRow("pending to a named cancel") << qint64(1) << qint64(12) << "Отменён" << true;
        QTest::newRow("paid to pending") << qint64(2) << qint64(1) << "" << true;
        QTest::newRow("paid to unknown") << qint64(2) << qint64(13) << "Archived" << true;
        QTest::newRow("cancelled to paid") << qint64(3) << qint64(2) << "" << false;
        QTest::newRow("pending to unknown") << qint64(1) << qint64(13) << "Archived" << false;
        QTest::newRow("the same status") << qint64(2) << qint64(2) << "" << false;
        QTest::newRow("refunded again") << qint64(4) << qint64(4) << "" << false;
    }

    void statusChangesThatAskFirst()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, toName);
        QFETCH(bool, asks);
        // The current status's name is empty in every row, so the source status is identified by
        // id alone.
        QCOMPARE(needsStatusConfirmation(from, QString(), to, toName), asks);
    }

    // "all" and unknown filters give no ids. With no listed statuses the defaults are paid 2,
    // pending 1 and 5, and cancelled 3 and 4. With a list, the ids whose names resolve to the
    // filter's keys are returned in list order, and the defaults apply again when no name matches.
    // The id sent is the first of those ids.
    void filterIds_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("sent"); // 0: none
        const QString russian =
            "1:Ожидает оплаты|2:Оплачен|3:Отменён|4:Возврат|5:Awaiting manual|7:Возврат средств";
        QTest::newRow("all, nothing listed") << "all"
                                             << ""
                                             << "" << qint64(0);
        QTest::newRow("all, listed") << "all" << russian << "" << qint64(0);
        QTest::newRow("unknown filter") << "archived" << russian << "" << qint64(0);
        QTest::newRow("paid, nothing listed") << "paid"
                                              << ""
                                              << "2" << qint64(2);
        QTest::newRow("pending, nothing listed") << "pending"
                                                 << ""
                                                 << "1,5" << qint64(1);
        QTest::newRow("cancelled, nothing listed") << "cancelled"
                                                   << ""
                                                   << "3,4" << qint64(3);
        QTest::newRow("paid, listed") << "paid" << russian << "2" << qint64(2);
        QTest::newRow("pending, listed") << "pending" << russian << "1,5" << qint64(1);
        // The listed refunds 4 and 7 both join the cancelled filter after 3, following the list's
        // order.
        QTest::newRow("cancelled, listed with both refunds")
            << "cancelled" << russian << "3,4,7" << qint64(3);
        // With this list the default 4 is not added, because matching names took over and the
        // list's order puts 7 first.
        QTest::newRow("the list's order decides") << "cancelled"
                                                  << "7:REFUNDED|3:Cancelled"
                                                  << "7,3" << qint64(7);
        QTest::newRow("no name matches: defaults") << "paid"
                                                   << "10:Foo|11:Bar"
                                                   << "2" << qint64(2);
    }

    void filterIds()
    {
        QFETCH(QString, filter);
        QFETCH(QString, listed);
        QFETCH(QString, ids);
        QFETCH(qint64, sent);
        QCOMPARE(idsText(mapStatusFilterToIds(filter, statuses(listed))), ids);
        const std::optional<qint64> first = statusFilterId(filter, statuses(listed));
        QCOMPARE(first.value_or(0), sent);

        // Only that one id goes out, and it alone tells two lists apart.
        const OrderListQuery query = orderListQuery(filter, QString(), QString(), {}, first);
        const QString params = queryString(query.pageParams(1, 20));
        // status= must appear exactly once when an id is sent and not at all otherwise, so the
        // request never carries the whole id list.
        QCOMPARE(params.count(QStringLiteral("status=")), sent ? 1 : 0);
        if (sent)
            QVERIFY(params.contains(QStringLiteral("status=%1").arg(sent)));
        // The key's last element holds statusId, and it is null when no id is sent. Two lists that
        // differ only by status id therefore cache apart.
        const QJsonValue keyed = OrderQueries::infiniteKey(query).last()[QStringLiteral("statusId")];
        QCOMPARE(keyed.isNull() ? qint64(0) : keyed.toInteger(), sent);
    }

    // The search and date_from are trimmed before use, and '#' is percent-encoded as %23. The
    // parameters come in a fixed order. Empty fields such as date_to are left out of the URL but
    // kept as null in the key.
    void listQueryAndKey()
    {
        AdvancedOrderFilters advanced;
        advanced.dateFrom = " 2026-03-01 ";
        advanced.paymentMethod = "card";
        // The route's event is used because the advanced filters name no event of their own.
        const OrderListQuery query = orderListQuery("paid", "  #1042  ", "route-event", advanced, 2);
        QCOMPARE(queryString(query.pageParams(3, 20)),
                 QStringLiteral("?page=3&per_page=20&status=2&search=%231042&event_uuid=route-event"
                                "&date_from=2026-03-01&payment_method=card"));
        const QJsonObject part = OrderQueries::infiniteKey(query).last().toObject();
        QCOMPARE(part.value("search").toString(), QStringLiteral("#1042"));
        QCOMPARE(part.value("eventUuid").toString(), QStringLiteral("route-event"));
        QVERIFY(part.value("dateTo").isNull());
        // The key object always carries all seven fields, empty ones as null, and QJsonObject
        // lists them sorted.
        QCOMPARE(part.keys(), QStringList({"dateFrom", "dateTo", "eventUuid", "filter", "paymentMethod",
                                           "search", "statusId"}));

        // The sheet's event wins over the route's; each change is a list of its own.
        advanced.eventUuid = "picked";
        const OrderListQuery picked = orderListQuery("paid", "#1042", "route-event", advanced, 2);
        QCOMPARE(picked.eventUuid, QStringLiteral("picked"));
        QVERIFY(OrderQueries::infiniteKey(picked) != OrderQueries::infiniteKey(query));
        // The first two key elements equal infinitePrefix, so invalidating by that prefix reaches
        // every filter variant of the list.
        const QueryKey pickedKey = OrderQueries::infiniteKey(picked);
        QCOMPARE(QueryKey({pickedKey.at(0), pickedKey.at(1)}), OrderQueries::infinitePrefix());
    }

    // An event counts unless it is the locked one. The two dates together count as one filter, and
    // a payment method counts as one, so at most three filters can be active.
    void activeFilters_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << 0;
        QTest::newRow("an event") << "e1"
                                  << ""
                                  << ""
                                  << ""
                                  << "" << 1;
        QTest::newRow("the locked event") << "e1"
                                          << ""
                                          << ""
                                          << ""
                                          << "e1" << 0;
        QTest::newRow("another event than the locked") << "e2"
                                                       << ""
                                                       << ""
                                                       << ""
                                                       << "e1" << 1;
        QTest::newRow("from only") << ""
                                   << "2026-03-01"
                                   << ""
                                   << ""
                                   << "" << 1;
        QTest::newRow("both dates count once") << ""
                                               << "2026-03-01"
                                               << "2026-03-07"
                                               << ""
                                               << "" << 1;
        QTest::newRow("everything") << "e2"
                                    << ""
                                    << "2026-03-07"
                                    << "card"
                                    << "e1" << 3;
    }

    void activeFilters()
    {
        QFETCH(QString, event);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, method);
        QFETCH(QString, locked);
        QFETCH(int, count);
        // Only four fields are set. The event name and the payment title stay empty and are not
        // counted.
        AdvancedOrderFilters filters;
        filters.eventUuid = event;
        filters.dateFrom = from;
        filters.dateTo = to;
        filters.paymentMethod = method;
        QCOMPARE(countActiveFilters(filters, locked), count);
    }

    // The presets are computed on the calendar dates of `now` in local time: today, yesterday,
    // last7 (today − 6), last30 (today − 29), and this_month (the 1st through today). From the 1st
    // of March, 29 days back is the 31st of January in a common year but the 1st of February in a
    // leap year, because February then has one day more.
    void presets_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected"); // id=from..to, in order
        QTest::newRow("mid-month")
            << QDateTime(QDate(2026, 12, 16), QTime(14, 0))
            << "today=2026-12-16..2026-12-16 yesterday=2026-12-15..2026-12-15 last7=2026-12-10..2026-12-16 "
               "last30=2026-11-17..2026-12-16 this_month=2026-12-01..2026-12-16";
        QTest::newRow("first of March, not a leap year")
            << QDateTime(QDate(2026, 3, 1), QTime(9, 0))
            << "today=2026-03-01..2026-03-01 yesterday=2026-02-28..2026-02-28 last7=2026-02-23..2026-03-01 "
               "last30=2026-01-31..2026-03-01 this_month=2026-03-01..2026-03-01";
        QTest::newRow("first of March, a leap year")
            << QDateTime(QDate(2024, 3, 1), QTime(9, 0))
            << "today=2024-03-01..2024-03-01 yesterday=2024-02-29..2024-02-29 last7=2024-02-24..2024-03-01 "
               "last30=2024-02-01..2024-03-01 this_month=2024-03-01..2024-03-01";
        // Just after midnight, a week after a 23-hour day: 6 × 24 h back lands a day early.
        QTest::newRow("after the spring clock change")
            << QDateTime(QDate(2026, 4, 3), QTime(0, 30))
            << "today=2026-04-03..2026-04-03 yesterday=2026-04-02..2026-04-02 last7=2026-03-28..2026-04-03 "
               "last30=2026-03-05..2026-04-03 this_month=2026-04-01..2026-04-03";
        // Late in the evening after a 25-hour day: 24-hour steps land a day late.
        QTest::newRow("after the autumn clock change")
            << QDateTime(QDate(2026, 10, 27), QTime(23, 30))
            << "today=2026-10-27..2026-10-27 yesterday=2026-10-26..2026-10-26 last7=2026-10-21..2026-10-27 "
               "last30=2026-09-28..2026-10-27 this_month=2026-10-01..2026-10-27";
    }

    void presets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        // Every row is written for this system zone. If the zone were different, the clock-change
        // rows would no longer test the day steps they were written for.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Belgrade"));
        QStringList got;
        for (const DatePreset &preset : datePresets(now)) {
            // Each preset's label key is derived from its id, so the ids and the translation keys
            // cannot drift apart.
            QCOMPARE(preset.labelKey, QStringLiteral("ordersFilters.preset.") + preset.id);
            got.append(preset.id + u'=' + preset.from.toString(Qt::ISODate) + QStringLiteral("..") +
                       preset.to.toString(Qt::ISODate));
        }
        QCOMPARE(got.join(u' '), expected);
    }

    // presetOf needs both dates. It compares them with the presets for the given today and returns
    // the first preset whose range matches exactly, or nullopt.
    void presetOfDates_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("preset");
        QTest::newRow("last 7 days") << "2026-12-10"
                                     << "2026-12-16"
                                     << "last7";
        QTest::newRow("yesterday") << "2026-12-15"
                                   << "2026-12-15"
                                   << "yesterday";
        QTest::newRow("this month") << "2026-12-01"
                                    << "2026-12-16"
                                    << "this_month";
        QTest::newRow("one end only") << "2026-12-10"
                                      << ""
                                      << "";
        QTest::newRow("no dates") << ""
                                  << ""
                                  << "";
        QTest::newRow("no preset") << "2026-12-09"
                                   << "2026-12-16"
                                   << "";
    }

    void presetOfDates()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, preset);
        QCOMPARE(presetOf(from, to, QDate(2026, 12, 16)).value_or(QString()), preset);
        // On the 1st "Today" and "This month" are the same range: the first preset is lit.
        QCOMPARE(presetOf("2026-12-01", "2026-12-01", QDate(2026, 12, 1)).value_or(QString()),
                 QStringLiteral("today"));
    }

    void ticketRowsOfADetail()
    {
        // Item 11: three codes and no details; 12: two detailed tickets, ids as floats;
        // 13: tickets without any code; 14: not in items.
        const QJsonObject detail = json(
            R"({)"
            R"("items": [{"id": 11, "name": "Parter", "price": 1500, "type": "EventCalendar"},)"
            R"({"id": 12.0, "name": "VIP", "price": "4200.5", "type": "EventCalendar"},)"
            R"({"id": 13, "name": "Parking", "type": "Product"}],)"
            R"("tickets": [)"
            R"({"order_item_id": 11, "name": "  ", "codes": ["A1", "A2", "A3"], "pdf_url": "https://x/11.pdf",)"
            R"("tiket_details": []},)"
            R"({"order_item_id": 12.0, "name": "VIP lounge", "codes": ["ignored"], "pdf_url": null,)"
            R"("tiket_details": [{"id": 501, "code": "V1", "checked_in_at": "2026-05-01T18:00:00Z"},)"
            R"({"id": 502.0, "code": "V2", "checked_in_at": null}]},)"
            R"({"order_item_id": 13, "pdf_url": "https://x/13.pdf"},)"
            R"({"order_item_id": 14, "name": "Gone", "codes": ["Z"]})"
            R"(]})");
        // There is one row per detailed ticket when tiket_details is non-empty, in which case
        // codes are ignored, otherwise one row per code, and one row with no code when there are
        // none: 3 + 2 + 1 + 1 = 7. The price comes from the item with the matching id, parsed from
        // a string if needed, and is 0 when that item or its price is missing.
        const QList<TicketRow> rows = ticketRows(detail);
        QCOMPARE(rows.size(), 7);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i].code, QStringLiteral("A%1").arg(i + 1));
            QCOMPARE(rows[i].name, QStringLiteral("Parter")); // a blank entry name falls back
            QCOMPARE(rows[i].price, 1500.0);
            QVERIFY(rows[i].checkedInAt.isEmpty());
            QCOMPARE(rows[i].orderItemId, 11);
            QCOMPARE(rows[i].pdfUrl, QStringLiteral("https://x/11.pdf")); // one PDF for the three
        }
        // A detailed ticket's key is "tiket-" plus its id, and the float 502.0 gives "tiket-502".
        QCOMPARE(rows[3].key, QStringLiteral("tiket-501"));
        QCOMPARE(rows[3].code, QStringLiteral("V1"));
        QCOMPARE(rows[3].name, QStringLiteral("VIP lounge"));
        QCOMPARE(rows[3].price, 4200.5);
        QCOMPARE(rows[3].checkedInAt, QStringLiteral("2026-05-01T18:00:00Z"));
        QVERIFY(rows[3].pdfUrl.isEmpty());
        QCOMPARE(rows[4].key, QStringLiteral("tiket-502"));
        QVERIFY(rows[4].checkedInAt.isEmpty());
        QVERIFY(rows[5].code.isEmpty());
        QCOMPARE(rows[5].price, 0.0);
        QCOMPARE(rows[6].name, QStringLiteral("Gone"));
        QCOMPARE(rows[6].price, 0.0);

        // The keys must be unique even for rows without a detail id, such as the three code rows
        // of one item.
        QSet<QString> keys;
        for (const TicketRow &row : rows)
            keys.insert(row.key);
        QCOMPARE(keys.size(), rows.size());
        // Lists each ticket entry's order_item_id in order, with float ids made whole, including
        // an id that has no matching item.
        QCOMPARE(ticketOrderItems(detail), QList<qint64>({11, 12, 13, 14}));
        // An empty detail has no tickets array and gives no rows.
        QVERIFY(ticketRows(QJsonObject()).isEmpty());
    }

    // The line appears only when tickets_count is above zero and exactly one item is of type
    // EventCalendar. That item's price is the unit price, and Product items are ignored. Two
    // ticket items give no single unit price.
    void totalsLine_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("count"); // 0: no line
        QTest::addColumn<double>("price");
        QTest::newRow("one ticket item")
            << R"({"tickets_count": 3, "items": [{"type": "EventCalendar", "price": 500},)"
               R"({"type": "Product", "price": 90}]})"
            << 3 << 500.0;
        QTest::newRow("count as a float")
            << R"({"tickets_count": 2.0, "items": [{"type": "EventCalendar", "price": 7}]})" << 2 << 7.0;
        QTest::newRow("two ticket items")
            << R"({"tickets_count": 2, "items": [{"type": "EventCalendar", "price": 5},)"
               R"({"type": "EventCalendar", "price": 6}]})"
            << 0 << 0.0;
        QTest::newRow("no tickets")
            << R"({"tickets_count": 0, "items": [{"type": "EventCalendar", "price": 5}]})" << 0 << 0.0;
        QTest::newRow("no count") << R"({"items": [{"type": "EventCalendar", "price": 5}]})" << 0 << 0.0;
    }

    void totalsLine()
    {
        QFETCH(QString, detail);
        QFETCH(int, count);
        QFETCH(double, price);
        const std::optional<TotalsUnitLine> line = totalsUnitLine(json(detail.toUtf8().constData()));
        QCOMPARE(line.has_value(), count > 0);
        if (line) {
            QCOMPARE(line->count, count);
            QCOMPARE(line->unitPrice, price);
        }
    }

    // All sent gives success, none of a positive total gives error, and a partial send gives info.
    // A total of zero also gives info, with a text explaining that tickets come after payment.
    void emailOutcome_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("body");
        QTest::newRow("one of two") << 1 << 2 << "info"
                                    << "Sent 1 out of 2.";
        QTest::newRow("all") << 2 << 2 << "success"
                             << "Email has been delivered to the buyer.";
        QTest::newRow("none") << 0 << 3 << "error"
                              << "Please try again in a minute.";
        QTest::newRow("no items") << 0 << 0 << "info"
                                  << "Tickets are generated after the order is paid.";
    }

    void emailOutcome()
    {
        QFETCH(int, sent);
        QFETCH(int, total);
        QFETCH(QString, tone);
        QFETCH(QString, body);
        const EmailSendOutcome outcome = ticketEmailOutcome(sent, total);
        QCOMPARE(outcome.tone, tone);
        // The English text as the toast shows it, counts filled in.
        QFile file(QStringLiteral(":/tivora/locales/en.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonValue node = QJsonDocument::fromJson(file.readAll()).object();
        // Walks the dotted key through nested objects. A missing part yields an undefined value,
        // whose string is empty, and the compare then fails.
        for (const QString &part : outcome.bodyKey.split(u'.'))
            node = node.toObject().value(part);
        // Fills the sent and total counts into the text, which checks the placeholders' names
        // along with the wording.
        QCOMPARE(TranslationTables::fill(node.toString(), {{"sent", outcome.sent}, {"total", outcome.total}}),
                 body);
    }

    // The buyer's fields win over user_name and user_email. The name is trimmed at the ends, but
    // inner spaces are kept. A missing or blank name shows "—". The initials take the first
    // letters of at most two words, otherwise the e-mail's first letter uppercased, otherwise "—".
    void buyerAndInitials_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        QTest::newRow("buyer preferred")
            << R"({"buyer": {"name": " Иван  Петров ", "email": "i@p.rs"}, "user_name": "X Y", "user_email": "x@y"})"
            << "Иван  Петров"
            << "i@p.rs"
            << "ИП";
        QTest::newRow("user fields") << R"({"buyer": {"name": null}, "user_name": "anna maria lee"})"
                                     << "anna maria lee"
                                     << ""
                                     << "AM";
        QTest::newRow("only an e-mail") << R"({"buyer": {"email": "zed@example.org"}})"
                                        << "—"
                                        << "zed@example.org"
                                        << "Z";
        QTest::newRow("nothing") << R"({})"
                                 << "—"
                                 << ""
                                 << "—";
        QTest::newRow("blank name and e-mail") << R"({"buyer": {"name": "  ", "email": " "}})"
                                               << "—"
                                               << ""
                                               << "—";
    }

    void buyerAndInitials()
    {
        QFETCH(QString, detail);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, initials);
        const BuyerBlock buyer = buyerBlock(json(detail.toUtf8().constData()));
        QCOMPARE(buyer.name, name);
        QCOMPARE(buyer.email, email);
        QCOMPARE(buyerInitials(buyer), initials);
    }

    // Latin letters, Cyrillic letters including ё, digits and '-' are kept. Each run of other
    // characters becomes one '_', and the name is cut to 60 characters before ".pdf". No hint
    // gives "ticket-<id>.pdf", while a hint with nothing to keep gives "ticket.pdf".
    void pdfFileNames_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("file");
        QTest::newRow("slash between blanks") << "a / b"
                                              << "a_b.pdf";
        QTest::newRow("punctuation only") << " !?/. "
                                          << "ticket.pdf";
        QTest::newRow("no hint") << ""
                                 << "ticket-77.pdf";
        QTest::newRow("Cyrillic kept") << "Билет №1 ёЁ"
                                       << "Билет_1_ёЁ.pdf";
        // The dots and slashes collapse into underscores, so the name cannot contain a path
        // separator.
        QTest::newRow("no way out of the folder") << "../../etc/passwd"
                                                  << "_etc_passwd.pdf";
        QTest::newRow("other scripts replaced") << "Zürich-Ω"
                                                << "Z_rich-_.pdf";
        QTest::newRow("cut to 60") << QString(70, u'x') << QString(60, u'x') + ".pdf";
    }

    void pdfFileNames()
    {
        QFETCH(QString, hint);
        QFETCH(QString, file);
        QCOMPARE(ticketPdfFileName(hint, 77), file);
    }

    void ticketPdfAddress()
    {
        // The order id is percent-encoded, so its '/' becomes %2F and the id stays one path
        // segment after the base.
        QCOMPARE(OrdersApi::ticketPdfUrl("http://127.0.0.1:9/api/", "ab/c", 5),
                 QStringLiteral("http://127.0.0.1:9/api/orders/ab%2Fc/order-items/5/ticket-pdf"));
    }

    // The text is "d MMM, HH:mm" of event.calendar_starts_at in the given zone. An empty, UTC or
    // unknown zone falls back to the machine's zone, and a detail without that field gives an
    // empty text.
    void bookedDateInTheEventsZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        // 10:00 UTC is 12:00 on the machine (Belgrade, summer) and 19:00 in Tokyo.
        QTest::newRow("the event's zone") << "Asia/Tokyo"
                                          << "1 May, 19:00";
        QTest::newRow("no zone: the machine's") << ""
                                                << "1 May, 12:00";
        QTest::newRow("UTC: the machine's") << "UTC"
                                            << "1 May, 12:00";
        QTest::newRow("unknown zone: the machine's") << "Mars/Olympus"
                                                     << "1 May, 12:00";
        QTest::newRow("west of UTC") << "America/Los_Angeles"
                                     << "1 May, 03:00";
    }

    void bookedDateInTheEventsZone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, text);
        // One UTC instant is shown in each zone, so the rows differ only in the zone.
        const QJsonObject detail = json(R"({"event": {"calendar_starts_at": "2026-05-01T10:00:00Z"}})");
        QCOMPARE(bookedDateText(detail, zone, "en"), text);
        QVERIFY(bookedDateText(QJsonObject(), zone, "en").isEmpty());
    }

    // cachedEventTimeZone reads the timezone field of the event detail stored under
    // EventQueries::detailKey for that uuid. It gives an empty string when nothing is cached or
    // the uuid is empty, which leads bookedDateText to the machine's zone.
    void bookedDateZoneComesFromTheCachedEvent()
    {
        QueryClient cache;
        // The queries get a null first argument and a local cache, so the only event data is what
        // this test stores.
        const OrderQueries queries(nullptr, &cache);
        QVERIFY(queries.cachedEventTimeZone("ev-1").isEmpty()); // not cached yet: the machine's zone
        cache.setQueryData(EventQueries::detailKey("ev-1"),
                           QJsonObject{{"uuid", "ev-1"}, {"timezone", "Asia/Tokyo"}});
        QCOMPARE(queries.cachedEventTimeZone("ev-1"), QStringLiteral("Asia/Tokyo"));
        const QJsonObject detail =
            json(R"({"event": {"uuid": "ev-1", "calendar_starts_at": "2026-05-01T10:00:00Z"}})");
        QCOMPARE(bookedDateText(detail, queries.cachedEventTimeZone("ev-1"), "en"),
                 QStringLiteral("1 May, 19:00"));
        QVERIFY(queries.cachedEventTimeZone("").isEmpty());
    }

    // Collects every key these rules emit and requires a non-empty text for each in the en, ru and
    // sr files. A key missing from any one file therefore fails here rather than showing a bare
    // key.
    void everyKeyHasItsTextsInThreeLanguages()
    {
        QStringList keys;
        for (const qint64 id : {1, 2, 3, 4, 5})
            keys.append(orderStatusLabel(id, QString()).key);
        for (const QString &filter : orderStatusFilters())
            keys.append(QStringLiteral("orders.filter.") + filter);
        // Only the label keys are used, and they do not depend on the date passed.
        for (const DatePreset &preset : datePresets(QDate(2026, 12, 16)))
            keys.append(preset.labelKey);
        for (const char *preset : {"7d", "30d", "90d"})
            keys.append(QStringLiteral("analytics.preset.") + QLatin1String(preset));
        for (const char *day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})
            keys.append(QStringLiteral("analytics.weekdayShort.") + QLatin1String(day));
        keys << "analytics.deltaPct"
             << "orderDetail.toast.emailPartialBody"
             << "orderDetail.toast.pdfSavedBody"
             << "orderDetail.confirmStatus.title"
             << "orderDetail.confirmStatus.body"
             << "orderDetail.confirmStatus.confirm";
        for (const char *language : {"en", "ru", "sr"}) {
            QFile file(QStringLiteral(":/tivora/locales/%1.json").arg(QLatin1String(language)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
            for (const QString &key : keys) {
                QJsonValue node = table;
                for (const QString &part : key.split(u'.'))
                    node = node.toObject().value(part);
                // The failure message names the language and the key, so a single failing run
                // points at the missing entry.
                QVERIFY2(!node.toString().isEmpty(), qPrintable(QString::fromLatin1(language) + u' ' + key));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderRules)
#include "tst_orderrules.moc"
