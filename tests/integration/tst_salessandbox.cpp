/*
 * Exercises the sandbox's sales endpoints with raw HTTP rather than client code. call sends one
 * request and blocks on a local event loop. The helpers built on it page through order lists, read
 * totals from list meta and fetch order details. Two tokens, one per organizer, are signed in once
 * in initTestCase and shared by every test, and faults are cleared before each one. All tests
 * share the sandbox's data, so statusChangeIsKept puts its order back and the generating test
 * comes last in declaration order.
 */
#include "support/Sandbox.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <cmath>

// The sales contract the client relies on, pinned with plain HTTP against the sandbox:
// orders and their filters, statuses, ticket e-mails and PDFs, and analytics that add up.
class TestSalesSandbox : public QObject {
    Q_OBJECT

    struct Reply {
        // 0 means no HTTP reply arrived, as with a dropped connection or the 60 s timeout; error
        // then holds the network failure.
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray bytes;
        QByteArray contentType;
        QJsonObject json;
        // Most endpoints wrap their payload in a data member. This returns it, or an undefined
        // value when the body was not a JSON object.
        QJsonValue data() const { return json.value("data"); }
    };

    tivora::test::Sandbox sandbox;
    QNetworkAccessManager network;
    // The demo organizer's bearer token, set once in initTestCase.
    QString demo;
    // The second organizer's token. Its own language and currency are checked against the demo
    // one.
    QString russian;

    // One request; `token` empty sends no Authorization, `language` empty no X-Language.
    Reply call(const QByteArray &method, const QString &pathOrUrl, const QString &token,
               const QJsonValue &body = QJsonValue::Undefined, const QByteArray &language = {})
    {
        // Anything starting with http is taken as a full URL, such as a ticket's direct pdf
        // address; other paths are joined to the API base.
        const QString url = pathOrUrl.startsWith("http") ? pathOrUrl : sandbox.apiBaseUrl() + pathOrUrl;
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept", "application/json");
        if (!token.isEmpty()) {
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        }
        if (!language.isEmpty()) {
            request.setRawHeader("X-Language", language);
        }
        QNetworkReply *reply = nullptr;
        if (body.isUndefined()) {
            // sendCustomRequest lets every method, PATCH included, share one code path; without a
            // body, none is sent.
            reply = network.sendCustomRequest(request, method);
        } else {
            request.setRawHeader("Content-Type", "application/json");
            // The body is sent as compact JSON. An object is written as itself, and any other
            // value as an array, so a non-array scalar becomes [].
            const QByteArray text = body.isObject()
                                        ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
            reply = network.sendCustomRequest(request, method, text);
        }
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Bounds the wait at 60 seconds. If the timer wins, the reply is read unfinished and
        // status stays 0.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // A reply that has already finished would not signal again, so the loop is entered only
        // while it is still running.
        if (!reply->isFinished()) {
            loop.exec();
        }
        Reply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        result.bytes = reply->readAll();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // A body that is not a JSON object, such as a PDF, leaves json empty while the raw bytes
        // stay in bytes.
        result.json = QJsonDocument::fromJson(result.bytes).object();
        reply->deleteLater();
        return result;
    }

    // Every order of a filtered list, page by page.
    QJsonArray allOrders(const QString &query, const QString &token)
    {
        QJsonArray orders;
        // Asks for pages of 100 from page 1 and stops once meta's current_page reaches last_page.
        // For example, 250 matches give pages 1 to 3 with last_page 3. Any non-200 page throws
        // away what was gathered and returns an empty array. An empty query leaves a harmless
        // trailing &.
        for (int page = 1;; ++page) {
            const Reply reply =
                call("GET", QStringLiteral("/orders?per_page=100&page=%1&%2").arg(page).arg(query), token);
            if (reply.status != 200) {
                qWarning() << "orders page failed" << reply.status << reply.bytes;
                return {};
            }
            for (const QJsonValue &order : reply.data().toArray()) {
                orders.append(order);
            }
            const QJsonObject meta = reply.json.value("meta").toObject();
            if (meta.value("current_page").toInt() >= meta.value("last_page").toInt()) {
                return orders;
            }
        }
    }

    qint64 totalOf(const QString &query, const QString &token)
    {
        // Reads meta.total from a one-order page. It is -1 when the reply has no total, so a
        // failed request never equals a real count.
        return call("GET", "/orders?per_page=1&" + query, token).json.value("meta")["total"].toInteger(-1);
    }

    // The organizer's today, as the service's calendar has it.
    QDate today(const QString &token)
    {
        // The end_date of a sales query with no range is taken as today. Dates then follow the
        // service's calendar, not this machine's clock.
        return QDate::fromString(call("GET", "/analytics/sales", token).data()["meta"]["end_date"].toString(),
                                 Qt::ISODate);
    }

    QJsonObject firstOrder(const QString &query, const QString &token)
    {
        // The first order of the filtered list. An empty list gives an empty object, whose fields
        // then read as blank.
        return call("GET", "/orders?per_page=1&" + query, token).data().toArray().first().toObject();
    }

    QJsonObject detail(const QString &signature, const QString &token, const QByteArray &language = {})
    {
        return call("GET", "/orders/" + signature, token, QJsonValue::Undefined, language).data().toObject();
    }

    static QString range(QDate from, QDate to)
    {
        // Analytics endpoints take start_date and end_date, while order lists filter on date_from
        // and date_to.
        return QStringLiteral("start_date=%1&end_date=%2")
            .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        demo = sandbox.signIn();
        russian = sandbox.signIn("ru@tivora.app");
        QVERIFY(!demo.isEmpty());
        QVERIFY(!russian.isEmpty());
    }

    void init() { sandbox.clearFaults(); }

    void everyReadAndWriteNeedsAToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << QByteArray("GET") << "/orders";
        QTest::newRow("statuses") << QByteArray("GET") << "/orders/statuses";
        QTest::newRow("payment methods") << QByteArray("GET") << "/orders/payment-methods";
        QTest::newRow("detail") << QByteArray("GET") << "/orders/{signature}";
        QTest::newRow("status") << QByteArray("PATCH") << "/orders/{signature}/status";
        QTest::newRow("e-mail") << QByteArray("POST")
                                << "/orders/{signature}/order-items/{item}/send-ticket-email";
        QTest::newRow("ticket pdf") << QByteArray("GET")
                                    << "/orders/{signature}/order-items/{item}/ticket-pdf";
        QTest::newRow("sales") << QByteArray("GET") << "/analytics/sales";
        QTest::newRow("popular") << QByteArray("GET") << "/analytics/popular";
        QTest::newRow("utm") << QByteArray("GET") << "/analytics/utm";
        QTest::newRow("conversion") << QByteArray("GET") << "/analytics/conversion";
    }

    void everyReadAndWriteNeedsAToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // A paid order's detail supplies a real signature and its first ticket's item id for the
        // placeholders.
        const QJsonObject paid = detail(firstOrder("status=2", demo)["signature"].toString(), demo);
        path.replace("{signature}", paid["signature"].toString());
        path.replace("{item}", QString::number(paid["tickets"][0]["order_item_id"].toInteger()));
        const QJsonObject body{{"status_id", 2}};
        const Reply anonymous =
            call(method, path, {}, method == "GET" ? QJsonValue::Undefined : QJsonValue(body));
        QCOMPARE(anonymous.status, 401);
        // toBool(true) makes a missing success field fail, because only an explicit false passes.
        QCOMPARE(anonymous.json.value("success").toBool(true), false);
        // Another organizer sees none of it: its token finds no such order.
        if (path.contains(paid["signature"].toString())) {
            // Only paths that name the order are checked here, since the other paths name none.
            QCOMPARE(call(method, path, russian, method == "GET" ? QJsonValue::Undefined : QJsonValue(body))
                         .status,
                     404);
        }
    }

    void listFilters_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // compared without regard to case; "{...}" comes from an order
        QTest::addColumn<bool>("exact");
        QTest::newRow("paid") << "demo"
                              << "status=2"
                              << "status_id"
                              << "2" << true;
        QTest::newRow("pending") << "demo"
                                 << "status=1"
                                 << "status_id"
                                 << "1" << true;
        QTest::newRow("cancelled") << "demo"
                                   << "status=3"
                                   << "status_id"
                                   << "3" << true;
        QTest::newRow("refunded, door flag included") << "demo"
                                                      << "status=4"
                                                      << "status_id"
                                                      << "4" << true;
        QTest::newRow("awaiting") << "demo"
                                  << "status=5"
                                  << "status_id"
                                  << "5" << true;
        QTest::newRow("refund by the service") << "demo"
                                               << "status=7"
                                               << "status_id"
                                               << "7" << true;
        // {number} and {event} are filled from the first paid order, in both the query and the
        // expected value.
        QTest::newRow("number") << "demo"
                                << "search={number}"
                                << "number"
                                << "{number}" << true;
        // Inexact rows only require the field to contain the expected text, without regard to
        // case.
        QTest::newRow("e-mail in capitals") << "demo"
                                            << "search=CLIENT12%40MAIL"
                                            << "user_email"
                                            << "client12@mail" << false;
        QTest::newRow("cyrillic name, lower case") << "ru"
                                                   << "search=%D0%BC%D0%B0%D1%80%D0%B8%D1%8F"
                                                   << "user_name"
                                                   << "мария" << false;
        QTest::newRow("cyrillic name, capitals") << "ru"
                                                 << "search=%D0%81%D0%9B%D0%9A%D0%98%D0%9D"
                                                 << "user_name"
                                                 << "ёлкин" << false;
        QTest::newRow("event") << "demo"
                               << "event_uuid={event}"
                               << "event.uuid"
                               << "{event}" << true;
        QTest::newRow("event and status") << "demo"
                                          << "event_uuid={event}&status=2"
                                          << "status_id"
                                          << "2" << true;
    }

    void listFilters()
    {
        QFETCH(QString, account);
        QFETCH(QString, query);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(bool, exact);
        const QString token = account == "ru" ? russian : demo;
        const QJsonObject sample = firstOrder("status=2", token);
        // Both strings get the same substitution, so search={number} is checked against that very
        // number.
        for (QString *text : {&query, &expected}) {
            text->replace("{number}", QString::number(sample["number"].toInteger()));
            text->replace("{event}", sample["event"]["uuid"].toString());
        }
        const QJsonArray orders = allOrders(query, token);
        QVERIFY2(!orders.isEmpty(), qPrintable(query));
        // A filter must narrow the list. It must return fewer than all orders and exactly as many
        // as its own total reports, which also shows that paging returned every match.
        QVERIFY(orders.size() < totalOf({}, token));
        QCOMPARE(orders.size(), totalOf(query, token));
        for (const QJsonValue &order : orders) {
            QJsonValue value = order;
            // field may be dotted, as in event.uuid, and is followed one level per part.
            for (const QString &part : field.split('.')) {
                value = value[part];
            }
            // Numbers are written out as integers before comparing, so a status_id of 2 matches
            // "2".
            const QString actual = value.isDouble() ? QString::number(value.toInteger()) : value.toString();
            QVERIFY2(exact ? actual.compare(expected, Qt::CaseInsensitive) == 0
                           : actual.contains(expected, Qt::CaseInsensitive),
                     qPrintable(query + " gave " + actual));
        }
    }

    void filtersSplitTheListWithoutGapsOrOverlaps()
    {
        const qint64 total = totalOf({}, demo);
        // More than 300 orders, so the lists span several pages of 100.
        QVERIFY(total > 300);
        qint64 byStatus = 0;
        for (const QJsonValue &status : call("GET", "/orders/statuses", demo).data().toArray()) {
            const qint64 count = totalOf(QStringLiteral("status=%1").arg(status["id"].toInt()), demo);
            QVERIFY2(count > 0, qPrintable(status["name"].toString())); // every status has orders
            byStatus += count;
        }
        // The status filters split the list exactly: their totals add up to the unfiltered total.
        // No order is counted under two statuses or left under none.
        QCOMPARE(byStatus, total);

        qint64 byMethod = 0;
        for (const QJsonValue &method : call("GET", "/orders/payment-methods", demo).data().toArray()) {
            const qint64 count = totalOf("payment_method=" + method["value"].toString(), demo);
            QVERIFY(count > 0);
            byMethod += count;
        }
        QCOMPARE(byMethod, total);
        // An unknown payment method matches nothing instead of being ignored.
        QCOMPARE(totalOf("payment_method=barter", demo), 0);

        // Dates are whole calendar days, both ends included.
        const QDate end = today(demo);
        // start is 89 days before end, so start to end covers 90 calendar days.
        const QDate start = end.addDays(-89);
        const auto days = [this](QDate from, QDate to) {
            return totalOf(QStringLiteral("date_from=%1&date_to=%2")
                               .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
                           demo);
        };
        const qint64 whole = days(start, end);
        QVERIFY(whole > 0);
        // Splitting at end-40 and end-39 adds up to the whole only if both bounds are inclusive.
        // With an exclusive end, orders on day end-40 would be lost.
        QCOMPARE(days(start, end.addDays(-40)) + days(end.addDays(-39), end), whole);
        // date_from alone must give the same count as today alone, so no order lies after today.
        QCOMPARE(totalOf("date_from=" + end.toString(Qt::ISODate), demo), days(end, end));
        QVERIFY(days(end, end) > 0);

        // A date in another format and a status given as a word both fail validation, each
        // reported under its own key.
        const Reply bad = call("GET", "/orders?date_from=16.12.2026&status=paid", demo);
        QCOMPARE(bad.status, 422);
        QVERIFY(bad.json.value("errors").toObject().contains("date_from"));
        QVERIFY(bad.json.value("errors").toObject().contains("status"));
        QCOMPARE(totalOf("event_uuid=00000000-0000-0000-0000-000000000000", demo), 0);
        // %25 is a percent sign in the query. It must match literally, and no order contains one.
        QCOMPARE(totalOf("search=%25", demo), 0); // a wildcard is a plain character
    }

    void pagesCarryTheirMeta()
    {
        const qint64 total = totalOf({}, demo);
        const Reply first = call("GET", "/orders?per_page=20", demo);
        const QJsonObject meta = first.json.value("meta").toObject();
        QCOMPARE(meta["current_page"].toInt(), 1);
        // last_page is the total over 20, rounded up. For 305 orders, (305 + 19) / 20 = 16.
        QCOMPARE(meta["last_page"].toInteger(), (total + 19) / 20);
        QCOMPARE(first.data().toArray().size(), 20);
        const Reply second = call("GET", "/orders?per_page=20&page=2", demo);
        QCOMPARE(second.json.value("meta")["current_page"].toInt(), 2);
        QSet<QString> seen;
        for (const QJsonValue &order : first.data().toArray()) {
            seen.insert(order["signature"].toString());
        }
        for (const QJsonValue &order : second.data().toArray()) {
            QVERIFY(!seen.contains(order["signature"].toString()));
            // Newest first across pages.
            QVERIFY(order["created_at"].toString() <= first.data().toArray().last()["created_at"].toString());
        }
        const Reply last =
            call("GET", QStringLiteral("/orders?per_page=20&page=%1").arg(meta["last_page"].toInt()), demo);
        // The last page holds the remainder. With 305 orders and 16 pages, that is 305 - 15 * 20 =
        // 5.
        QCOMPARE(last.data().toArray().size(), int(total - (meta["last_page"].toInteger() - 1) * 20));
        QVERIFY(last.json.value("links")["next"].isNull());
        // A page past the last one gives an empty list rather than an error.
        QCOMPARE(call("GET", "/orders?per_page=20&page=9999", demo).data().toArray().size(), 0);
        // per_page is capped at 100 whatever is asked for.
        QCOMPARE(call("GET", "/orders?per_page=500", demo).json.value("meta")["per_page"].toInt(), 100);
        QCOMPARE(call("GET", "/orders?per_page=3", demo).data().toArray().size(), 3); // the dashboard's read
    }

    void statusNamesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("marker"); // what names id 7, in any case
        QTest::newRow("en") << "demo" << QByteArray("en") << "Paid"
                            << "refund";
        QTest::newRow("ru") << "demo" << QByteArray("ru") << "Оплачен"
                            << "возвр";
        QTest::newRow("sr") << "demo" << QByteArray("sr") << "Plaćeno"
                            << "refund";
        // A language the service does not offer falls back to the organizer's own, here the second
        // organizer's.
        QTest::newRow("unknown language: the organizer's") << "ru" << QByteArray("de") << "Оплачен"
                                                           << "возвр";
        QTest::newRow("no language: the organizer's") << "demo" << QByteArray() << "Paid"
                                                      << "refund";
    }

    void statusNamesFollowTheLanguage()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, language);
        QFETCH(QString, paid);
        QFETCH(QString, marker);
        const QString token = account == "ru" ? russian : demo;
        const QJsonArray statuses =
            call("GET", "/orders/statuses", token, QJsonValue::Undefined, language).data().toArray();
        QList<int> ids;
        for (const QJsonValue &status : statuses) {
            ids.append(status["id"].toInt());
            if (status["id"].toInt() == 2) {
                QCOMPARE(status["name"].toString(), paid);
            }
            if (status["id"].toInt() == 7) {
                QVERIFY(status["name"].toString().contains(marker, Qt::CaseInsensitive));
            }
        }
        // The ids come in this order, and 6 is not among them.
        QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 7}));
        const QJsonObject order =
            call("GET", "/orders?per_page=1&status=2", token, QJsonValue::Undefined, language)
                .data()[0]
                .toObject();
        QCOMPARE(order["status_name"].toString(), paid);
        // The list entry and the detail both follow the X-Language header.
        QCOMPARE(detail(order["signature"].toString(), token, language)["status_name"].toString(), paid);
        const QJsonArray methods =
            call("GET", "/orders/payment-methods", token, QJsonValue::Undefined, language).data().toArray();
        QCOMPARE(methods.size(), 3);
        for (const QJsonValue &method : methods) {
            QVERIFY(!method["value"].toString().isEmpty());
            QVERIFY(!method["title"].toString().isEmpty());
        }
    }

    void detailCarriesItemsAndTickets()
    {
        // The item listed by its three codes alone.
        const QJsonObject codesOnly =
            detail(firstOrder("search=client5%40mail.example", demo)["signature"].toString(), demo);
        const QJsonObject entry = codesOnly["tickets"][0].toObject();
        QCOMPARE(entry["codes"].toArray().size(), 3);
        QVERIFY(entry["tiket_details"].toArray().isEmpty());
        QVERIFY(entry["pdf_url"].isString());
        // tickets_count counts codes, so this single entry with three codes counts as 3.
        QCOMPARE(codesOnly["tickets_count"].toInt(), 3);

        // A pending sale has its items but no tickets (the door's unpaid orders do hold tickets).
        const QJsonObject pending =
            detail(firstOrder("status=1&search=mail.example", demo)["signature"].toString(), demo);
        QVERIFY(!pending["items"].toArray().isEmpty());
        QVERIFY(pending["tickets"].toArray().isEmpty());
        // A pending order lists its items and has no tickets, yet tickets_count is still positive.
        QVERIFY(pending["tickets_count"].toInt() > 0);

        const QJsonObject paid = detail(firstOrder("status=2", demo)["signature"].toString(), demo);
        for (const char *field :
             {"signature", "number", "status_id", "status_name", "user_name", "user_email", "user_phone",
              "amount_total", "currency_code", "currency_symbol", "created_at", "tickets_count", "event",
              "buyer", "payment_method", "items", "tickets"}) {
            QVERIFY2(paid.contains(field), field);
        }
        QVERIFY(paid["event"]["calendar_starts_at"].isString());
        QVERIFY(!paid["payment_method"]["title"].toString().isEmpty());
        double itemsTotal = 0;
        for (const QJsonValue &item : paid["items"].toArray()) {
            QCOMPARE(item["type"].toString(), QStringLiteral("EventCalendar"));
            itemsTotal += item["price"].toDouble() * item["quantity"].toDouble();
        }
        // Price times quantity over all items equals amount_total. QCOMPARE on doubles tolerates a
        // tiny relative difference.
        QCOMPARE(itemsTotal, paid["amount_total"].toDouble());
        int codes = 0;
        for (const QJsonValue &ticket : paid["tickets"].toArray()) {
            codes += int(ticket["codes"].toArray().size());
            QCOMPARE(ticket["tiket_details"].toArray().size(), ticket["codes"].toArray().size());
        }
        // Each ticket has one detail per code, and the codes of all tickets together equal
        // tickets_count.
        QCOMPARE(codes, paid["tickets_count"].toInt());
        QCOMPARE(call("GET", "/orders/no-such-order", demo).status, 404);

        // The door's demo orders are orders too, with their memorable codes.
        const QJsonObject door =
            detail(firstOrder("search=buyer0%40example.com", demo)["signature"].toString(), demo);
        QCOMPARE(door["tickets"][0]["codes"][0].toString(), QStringLiteral("TV-DEMO-0001"));
        QCOMPARE(door["status_id"].toInt(), 2);
    }

    void statusChangeIsKept()
    {
        // A pending order is changed here and put back at the end, so later tests that pick the
        // first pending order still find it pending.
        const QJsonObject order = firstOrder("status=1", demo);
        const QString signature = order["signature"].toString();
        const QString path = "/orders/" + signature + "/status";

        const Reply bad = call("PATCH", path, demo, QJsonObject{{"status_id", 99}});
        QCOMPARE(bad.status, 422);
        QVERIFY(bad.json.value("errors").toObject().contains("status_id"));
        QCOMPARE(call("PATCH", path, demo, QJsonObject{}).status, 422);
        // Neither refused change touched the order.
        QCOMPARE(detail(signature, demo)["status_id"].toInt(), 1);

        const Reply changed = call("PATCH", path, demo, QJsonObject{{"status_id", 2}});
        QCOMPARE(changed.status, 200);
        QVERIFY(!changed.bytes.isEmpty());
        QCOMPARE(changed.json.value("success").toBool(), true);
        QCOMPARE(changed.data()["status_id"].toInt(), 2);
        QCOMPARE(detail(signature, demo)["status_id"].toInt(), 2);
        bool listed = false;
        // The paid list is read in full, because the changed order may sit on any page.
        for (const QJsonValue &paid : allOrders("status=2", demo)) {
            listed = listed || paid["signature"].toString() == signature;
        }
        QVERIFY(listed);

        // The refund flag of the door's data gives way to a change too.
        QCOMPARE(call("PATCH", path, demo, QJsonObject{{"status_id", 7}}).data()["status_id"].toInt(), 7);
        // Back to pending, which restores the order for the rest of the run.
        QCOMPARE(call("PATCH", path, demo, QJsonObject{{"status_id", 1}}).status, 200);
        QCOMPARE(detail(signature, demo)["status_id"].toInt(), 1);
    }

    void ticketEmailIsRecorded()
    {
        const QJsonObject paid = detail(firstOrder("status=2", demo)["signature"].toString(), demo);
        const QString signature = paid["signature"].toString();
        const qint64 item = paid["tickets"][0]["order_item_id"].toInteger();
        const QString path =
            QStringLiteral("/orders/%1/order-items/%2/send-ticket-email").arg(signature).arg(item);
        const Reply sent = call("POST", path, demo, QJsonObject{});
        QCOMPARE(sent.status, 200);
        QCOMPARE(sent.json.value("success").toBool(), true);
        QVERIFY(sent.data()["sent"].toBool());
        // The sandbox records each ticket e-mail. The last record must name this order, this item
        // and the buyer's address.
        const QJsonArray emails =
            sandbox.request("GET", sandbox.rootUrl() + "/__sandbox/orders/emails").body["data"].toArray();
        QVERIFY(!emails.isEmpty());
        QCOMPARE(emails.last()["signature"].toString(), signature);
        QCOMPARE(emails.last()["order_item_id"].toInteger(), item);
        QCOMPARE(emails.last()["email"].toString(), paid["user_email"].toString());

        // An order without tickets refuses with a message, and nothing is recorded.
        const QJsonObject pending = detail(firstOrder("status=1", demo)["signature"].toString(), demo);
        // A pending order has items but no tickets, so its first item's id is used; the send is
        // refused with 422 and a message.
        const Reply refused = call("POST",
                                   QStringLiteral("/orders/%1/order-items/%2/send-ticket-email")
                                       .arg(pending["signature"].toString())
                                       .arg(pending["items"][0]["id"].toInteger()),
                                   demo, QJsonObject{});
        QCOMPARE(refused.status, 422);
        QVERIFY(!refused.json.value("message").toString().isEmpty());
        QCOMPARE(call("POST",
                      QStringLiteral("/orders/%1/order-items/999999/send-ticket-email").arg(signature), demo,
                      QJsonObject{})
                     .status,
                 404);
        // The record count is unchanged after both refusals, so neither one was recorded.
        QCOMPARE(sandbox.request("GET", sandbox.rootUrl() + "/__sandbox/orders/emails")
                     .body["data"]
                     .toArray()
                     .size(),
                 emails.size());
    }

    void ticketPdfs()
    {
        const QJsonObject paid = detail(firstOrder("status=2", demo)["signature"].toString(), demo);
        const QJsonObject ticket = paid["tickets"][0].toObject();
        const QUrl direct(ticket["pdf_url"].toString());
        // The direct pdf address points at the sandbox itself on the loopback address.
        QCOMPARE(direct.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(direct.port(), QUrl(sandbox.rootUrl()).port());

        // The direct address needs no token; its requests are logged like the API's.
        sandbox.clearRequests();
        const Reply file = call("GET", direct.toString(), {});
        QCOMPARE(file.status, 200);
        QCOMPARE(file.contentType, QByteArray("application/pdf"));
        QVERIFY(file.bytes.startsWith("%PDF-"));
        // A PDF starts with %PDF- and ends with %%EOF; trimming allows a trailing newline.
        QVERIFY(file.bytes.trimmed().endsWith("%%EOF"));
        // The file contains the first ticket code as Latin-1 bytes.
        QVERIFY(file.bytes.contains(ticket["codes"][0].toString().toLatin1()));
        const QJsonArray logged = sandbox.requests(direct.path());
        QCOMPARE(logged.size(), 1);
        // call got an empty token, so the logged request must have no Authorization header.
        QVERIFY(!logged[0]["headers"].toObject().contains("authorization"));

        // ...and faulted like them: a missing file, a dropped connection.
        sandbox.addFault({{"path", direct.path()}, {"kind", "status"}, {"status", 404}});
        QCOMPARE(call("GET", direct.toString(), {}).status, 404);
        // A count of -1 keeps the drop for every request until clearFaults.
        sandbox.addFault({{"path", direct.path()}, {"kind", "drop"}, {"count", -1}});
        QVERIFY(call("GET", direct.toString(), {}).error != QNetworkReply::NoError);
        sandbox.clearFaults();
        QCOMPARE(call("GET", direct.toString(), {}).status, 200);

        const QString authorized = QStringLiteral("/orders/%1/order-items/%2/ticket-pdf")
                                       .arg(paid["signature"].toString())
                                       .arg(ticket["order_item_id"].toInteger());
        // The same file through the API path needs the token.
        QCOMPARE(call("GET", authorized, {}).status, 401);
        const Reply withToken = call("GET", authorized, demo);
        QCOMPARE(withToken.status, 200);
        QVERIFY(withToken.bytes.startsWith("%PDF-"));

        // Unpaid orders and unknown items have no file.
        const QJsonObject pending = detail(firstOrder("status=1", demo)["signature"].toString(), demo);
        // Unpaid orders and unknown items have no file at the direct address either.
        QCOMPARE(call("GET",
                      sandbox.rootUrl() + QStringLiteral("/__files/tickets/%1/%2.pdf")
                                              .arg(pending["signature"].toString())
                                              .arg(pending["items"][0]["id"].toInteger()),
                      {})
                     .status,
                 404);
        QCOMPARE(call("GET", sandbox.rootUrl() + "/__files/tickets/nothing/1.pdf", {}).status, 404);
    }

    void analyticsAddUpToTheOrders_data()
    {
        QTest::addColumn<int>("endsDaysAgo");
        QTest::addColumn<int>("days");
        QTest::newRow("7 days") << 0 << 7;
        QTest::newRow("30 days") << 0 << 30;
        QTest::newRow("the 30 before them") << 30 << 30;
        QTest::newRow("90 days") << 0 << 90;
    }

    void analyticsAddUpToTheOrders()
    {
        QFETCH(int, endsDaysAgo);
        QFETCH(int, days);
        const QDate end = today(demo).addDays(-endsDaysAgo);
        // start is days - 1 before end, so the range holds exactly days days. For 7 days ending
        // today, start is today minus 6.
        const QDate start = end.addDays(1 - days);
        const QJsonObject sales =
            call("GET", "/analytics/sales?" + range(start, end), demo).data().toObject();
        QCOMPARE(sales["meta"]["currency_code"].toString(), QStringLiteral("EUR"));
        QCOMPARE(sales["meta"]["start_date"].toString(), start.toString(Qt::ISODate));
        QCOMPARE(sales["meta"]["end_date"].toString(), end.toString(Qt::ISODate));

        double byDay = 0;
        qint64 ticketsByDay = 0;
        for (const QJsonValue &day : sales["series"]["sales_by_day"].toArray()) {
            const QDate date = QDate::fromString(day["date"].toString(), Qt::ISODate);
            QVERIFY(date >= start && date <= end);
            byDay += day["revenue"].toDouble();
            ticketsByDay += day["tickets_sold"].toInteger();
        }
        double fromOrders = 0;
        qint64 ticketsFromOrders = 0;
        for (const QJsonValue &order :
             allOrders(QStringLiteral("status=2&date_from=%1&date_to=%2")
                           .arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate)),
                       demo)) {
            fromOrders += order["amount_total"].toDouble();
            ticketsFromOrders += order["tickets_count"].toInteger();
        }
        QVERIFY(fromOrders > 0);
        // Total revenue, the daily series and tickets sold all match the paid orders in the same
        // dates, which pins analytics to paid orders.
        QCOMPARE(sales["kpis"]["total_revenue"].toDouble(), fromOrders);
        QCOMPARE(byDay, fromOrders);
        QCOMPARE(ticketsByDay, ticketsFromOrders);

        // Top events share out the same revenue.
        const QJsonObject popular =
            call("GET", "/analytics/popular?sort=tickets&" + range(start, end), demo).data().toObject();
        double byEvent = 0;
        // Starts at the maximum so the first event passes. With sort=tickets, each following event
        // may not have more tickets than the one before.
        qint64 previousTickets = std::numeric_limits<qint64>::max();
        for (const QJsonValue &event : popular["events"].toArray()) {
            byEvent += event["revenue"].toDouble();
            QVERIFY(event["tickets_sold"].toInteger() <= previousTickets);
            previousTickets = event["tickets_sold"].toInteger();
        }
        QCOMPARE(byEvent, fromOrders);
        // The top card by tickets is the first event of the sorted list.
        QCOMPARE(popular["top_cards"]["top_by_tickets"]["name"], popular["events"][0]["name"]);
        QVERIFY(popular["meta"]["currency_code"].isString());

        // One event narrows sales but not the top events.
        const QString event = popular["events"][0]["event_uuid"].toString();
        const double eventRevenue =
            call("GET", "/analytics/sales?event_uuid=" + event + "&" + range(start, end), demo)
                .data()["kpis"]["total_revenue"]
                .toDouble();
        // Filtering sales by the top event gives exactly that event's revenue. The popular list
        // with the same filter still returns every event.
        QCOMPARE(eventRevenue, popular["events"][0]["revenue"].toDouble());
        QCOMPARE(call("GET", "/analytics/popular?event_uuid=" + event + "&" + range(start, end), demo)
                     .data()["events"]
                     .toArray()
                     .size(),
                 popular["events"].toArray().size());

        // A range whose start comes after its end is refused, as is a date that is not ISO.
        const Reply bad = call("GET", "/analytics/sales?" + range(end, start), demo);
        QCOMPARE(bad.status, 422);
        QCOMPARE(call("GET", "/analytics/sales?start_date=yesterday", demo).status, 422);
    }

    void demoSalesSpanNinetyDaysWithAQuietWeek()
    {
        // Both organizers' demo data must show the same shape.
        for (const QString &token : {demo, russian}) {
            const QDate end = today(token);
            // "Today" holds today's paid orders, as the dashboard reads it.
            const QJsonObject todays =
                call("GET", "/analytics/sales?" + range(end, end), token).data().toObject();
            double paidToday = 0;
            for (const QJsonValue &order : allOrders("status=2&date_from=" + end.toString(Qt::ISODate) +
                                                         "&date_to=" + end.toString(Qt::ISODate),
                                                     token)) {
                paidToday += order["amount_total"].toDouble();
            }
            QVERIFY(paidToday > 0);
            QCOMPARE(todays["kpis"]["total_revenue"].toDouble(), paidToday);
            // A one-day range yields exactly one day in the series.
            QCOMPARE(todays["series"]["sales_by_day"].toArray().size(), 1);

            const QJsonArray days = call("GET", "/analytics/sales?" + range(end.addDays(-89), end), token)
                                        .data()["series"]["sales_by_day"]
                                        .toArray();
            // At least 60 of the 90 days have entries. Days without sales have none, which the gap
            // search below relies on.
            QVERIFY2(days.size() >= 60, qPrintable(QString::number(days.size())));
            QCOMPARE(days.first()["date"].toString(), end.addDays(-89).toString(Qt::ISODate));
            QCOMPARE(days.last()["date"].toString(), end.toString(Qt::ISODate));
            // A whole week without orders.
            QDate previous;
            int longestGap = 0;
            for (const QJsonValue &day : days) {
                const QDate date = QDate::fromString(day["date"].toString(), Qt::ISODate);
                if (previous.isValid()) {
                    // The missing days between two listed dates: entries on the 3rd and the 11th
                    // give 8 - 1 = 7.
                    longestGap = std::max(longestGap, int(previous.daysTo(date)) - 1);
                }
                previous = date;
            }
            QVERIFY(longestGap >= 7);
        }
        // The second organizer's currency is RUB, unlike demo's EUR.
        QCOMPARE(call("GET", "/analytics/sales", russian).data()["meta"]["currency_code"].toString(),
                 QStringLiteral("RUB"));
    }

    void trafficAndFunnel()
    {
        const QDate end = today(demo);
        const QString period = range(end.addDays(-29), end);
        const QJsonObject utm =
            call("GET", "/analytics/utm?group_by=source&" + period, demo).data().toObject();
        QVERIFY(utm["flags"]["has_traffic"].toBool());
        QVERIFY(utm["flags"]["has_utm_labels"].toBool());
        qint64 tagged = 0;
        bool markup = false;
        for (const QJsonValue &row : utm["rows"].toArray()) {
            tagged += row["views"].toInteger();
            markup = markup || row["source"].toString() == "<b>partner</b>"; // outside text, as sent
            for (const char *field :
                 {"source", "medium", "campaign", "content", "revenue", "orders", "conversion_rate"}) {
                QVERIFY(row.toObject().contains(field));
            }
        }
        QVERIFY(markup);
        const QJsonObject unattributed = utm["unattributed"].toObject();
        const qint64 untagged = unattributed["direct"]["sessions"].toInteger() +
                                unattributed["no_utm"]["sessions"].toInteger() +
                                unattributed["unknown"]["sessions"].toInteger();
        // Visits add up: views of tagged rows plus sessions that are direct, have no UTM or are
        // unknown.
        QCOMPARE(tagged + untagged, utm["kpis"]["total_visits"].toInteger());
        qint64 distributed = 0;
        for (const QJsonValue &source : utm["charts"]["sources_distribution"].toArray()) {
            distributed += source["value"].toInteger();
        }
        QCOMPARE(distributed, utm["kpis"]["total_visits"].toInteger());
        // The other groupings each return rows for the same period.
        for (const char *grouping : {"source_medium", "campaign", "content"}) {
            QVERIFY(!call("GET", QStringLiteral("/analytics/utm?group_by=%1&").arg(grouping) + period, demo)
                         .data()["rows"]
                         .toArray()
                         .isEmpty());
        }

        const QJsonObject conversion = call("GET", "/analytics/conversion?" + period, demo).data().toObject();
        const QStringList keys{"page_open",     "buy_click",     "select_session",
                               "select_ticket", "order_created", "paid"};
        const QJsonArray funnel = conversion["funnel"].toArray();
        QCOMPARE(funnel.size(), keys.size());
        for (qsizetype i = 0; i < funnel.size(); ++i) {
            QCOMPARE(funnel[i]["key"].toString(), keys[i]);
            // step_index is 1-based, and only the first step has no drop percentage.
            QCOMPARE(funnel[i]["step_index"].toInt(), i + 1);
            QCOMPARE(funnel[i]["drop_from_prev_pct"].isNull(), i == 0);
            if (i > 0) {
                // Each funnel step counts no more than the one before it.
                QVERIFY(funnel[i]["count"].toInteger() <= funnel[i - 1]["count"].toInteger());
            }
        }
        const QJsonObject sales = call("GET", "/analytics/sales?" + period, demo).data().toObject();
        // The last step, paid, equals the paid orders the sales analytics report for the period.
        QCOMPARE(funnel.last()["count"].toInteger(), sales["kpis"]["orders_paid"].toInteger());
        QCOMPARE(conversion["kpis"]["orders_paid"].toInteger(), sales["kpis"]["orders_paid"].toInteger());
        for (const char *list : {"by_device", "by_traffic_channel", "by_payment_method", "by_event"}) {
            QVERIFY2(!conversion[list].toArray().isEmpty(), list);
        }
    }

    void faultsReachTheNewPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::newRow("list, error without a message") << "/orders"
                                                       << "status";
        QTest::newRow("statuses dropped") << "/orders/statuses"
                                          << "drop";
        QTest::newRow("sales, error without a message") << "/analytics/sales"
                                                        << "status";
        QTest::newRow("conversion dropped") << "/analytics/conversion"
                                            << "drop";
    }

    void faultsReachTheNewPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        // A dropped GET is retried once by the network stack, so a drop stays until cleared.
        const bool drop = kind == "drop";
        // The fault answers 503 with a body that has no message. A status fault is used up by the
        // single request here, so the next call succeeds without clearing.
        sandbox.addFault({{"path", path},
                          {"kind", kind},
                          {"status", 503},
                          {"count", drop ? -1 : 1},
                          {"body", QJsonObject{{"success", false}}}});
        const Reply faulted = call("GET", path, demo);
        if (drop) {
            QVERIFY(faulted.error != QNetworkReply::NoError);
            // A dropped connection yields no HTTP status at all.
            QCOMPARE(faulted.status, 0);
            sandbox.clearFaults();
        } else {
            QCOMPARE(faulted.status, 503);
            QVERIFY(!faulted.json.contains("message"));
        }
        // Once the fault is gone, the same path answers normally again.
        QCOMPARE(call("GET", path, demo).status, 200);
    }

    // Last: it adds ten thousand orders to the demo organizer.
    void generatesTenThousandOrders()
    {
        const qint64 before = totalOf({}, demo);
        const tivora::test::Sandbox::Reply made = sandbox.request(
            "POST", sandbox.rootUrl() + "/__sandbox/orders/generate", QJsonObject{{"count", 10000}});
        QCOMPARE(made.status, 201);
        const QJsonObject data = made.body["data"].toObject();
        QCOMPARE(data["orders"].toInteger(), 10000);
        QCOMPARE(data["total"].toInteger(), before + 10000);
        QCOMPARE(totalOf({}, demo), before + 10000);
        const QString event = "event_uuid=" + data["event_uuid"].toString();
        QCOMPARE(totalOf(event, demo), 10000);
        const Reply page = call("GET", "/orders?per_page=20&page=500&" + event, demo);
        // 10000 orders at 20 per page give exactly 500 pages, and page 500 is full.
        QCOMPARE(page.json.value("meta")["last_page"].toInt(), 500);
        QCOMPARE(page.data().toArray().size(), 20);
        // The generated orders are spread over the six status ids with none left out.
        QCOMPARE(totalOf(event + "&status=2", demo) + totalOf(event + "&status=1", demo) +
                     totalOf(event + "&status=3", demo) + totalOf(event + "&status=4", demo) +
                     totalOf(event + "&status=5", demo) + totalOf(event + "&status=7", demo),
                 10000);
        // Asking to generate zero orders is refused.
        QCOMPARE(
            sandbox
                .request("POST", sandbox.rootUrl() + "/__sandbox/orders/generate", QJsonObject{{"count", 0}})
                .status,
            422);
    }
};

QTEST_GUILESS_MAIN(TestSalesSandbox)
#include "tst_salessandbox.moc"
