/*
 * Qt Test suite that starts a sandbox server once, signs a client into it and drives the order and
 * analytics APIs against the sandbox's demo data. Each test checks both the API's answers and the
 * requests the sandbox recorded. Every test builds a fresh OrderQueries over the shared client's
 * api and cache. init clears the sandbox's faults and request log before each test, so exact
 * request counts start from zero. Writes go through the cache's mutate, and the status test puts
 * the original status back.
 */
#include "api/AnalyticsApi.h"
#include "api/OrderQueries.h"
#include "api/TicketPdf.h"
#include "data/OrderStatus.h"
#include "support/Await.h"
#include "support/SignedInApi.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

// The /orders and /analytics resources against the sandbox's own routes and demo data.
class TestOrdersApi : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;

    // Built anew on each call from the client's api and cache pointers, so it keeps no state
    // between calls.
    OrderQueries queries() const { return OrderQueries(client.api.get(), client.cache.get()); }

    // The newest order, or the newest paid one (only a paid order's tickets can be sent).
    QJsonObject firstOrder(bool paid = false)
    {
        // One row from page 1 is enough, because only the first order is used.
        QueryParams params{{"page", 1}, {"per_page", 1}};
        if (paid)
            params.append({"status", 2});
        const ApiResult page = await(queries().api().list(params));
        // On failure this yields an empty object, so callers get an empty signature; the status
        // test checks for that before going on.
        return page.ok() ? page.value["data"][0].toObject() : QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
    }

    void init()
    {
        // Without this reset, earlier tests' faults and requests would leak into the exact counts
        // checked in the ticket tests.
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    void statusesIncludeOneNamedOnlyByItsMarker()
    {
        const ApiResult listed = await(queries().api().statuses());
        QVERIFY2(listed.ok(), qPrintable(listed.error ? listed.error->message : QString()));
        bool outside = false;
        for (const ListedStatus &status : OrderQueries::listedStatuses(listed.value)) {
            // Ids 1 to 5 are skipped; every other status must resolve by its name, and at least
            // one such status must exist.
            if (status.id >= 1 && status.id <= 5)
                continue;
            outside = true;
            QVERIFY2(resolveOrderStatusKey(status.id, status.name).has_value(), qPrintable(status.name));
        }
        QVERIFY(outside);
    }

    void listPagesAndSearches()
    {
        const ApiResult page = await(queries().api().list({{"page", 1}, {"per_page", 20}}));
        QVERIFY(page.ok());
        QVERIFY(page.value["meta"]["total"].toDouble() > 20);
        QCOMPARE(page.value["meta"]["current_page"].toInt(), 1);
        const QJsonObject order = page.value["data"][0].toObject();
        // The number may come back as a string or a number, so it is made into text for the
        // search; 1042 becomes "1042".
        const QString number = order["number"].isString() ? order["number"].toString()
                                                          : QString::number(order["number"].toInteger());
        const ApiResult found = await(queries().api().list({{"search", number}}));
        QVERIFY(found.ok());
        bool hit = false;
        for (const QJsonValue &row : found.value["data"].toArray())
            hit = hit || row["signature"] == order["signature"];
        QVERIFY(hit);
    }

    void statusChangePersistsAndAnswersWithABody()
    {
        const QJsonObject order = firstOrder();
        const QString signature = order["signature"].toString();
        QVERIFY(!signature.isEmpty());
        const qint64 before = order["status_id"].toInteger();
        // Picks a status that differs from the current one: 1 becomes 2, and any other status
        // becomes 1.
        const qint64 other = before == 1 ? 2 : 1;
        const ApiResult changed = await(client.cache->mutate(queries().updateOrderStatus(signature), other));
        QVERIFY2(changed.ok(), qPrintable(changed.error ? changed.error->message : QString()));
        const ApiResult detail = await(queries().api().detail(signature));
        QCOMPARE(detail.value["status_id"].toInteger(), other);
        // Restores the status so later tests calling firstOrder see the demo data unchanged.
        QVERIFY(await(client.cache->mutate(queries().updateOrderStatus(signature), before)).ok());
    }

    void ticketEmailIsRecorded()
    {
        const QString signature = firstOrder(true)["signature"].toString();
        const ApiResult detail = await(queries().api().detail(signature));
        QVERIFY(detail.ok());
        const QJsonArray tickets = detail.value["tickets"].toArray();
        QVERIFY(!tickets.isEmpty());
        // The email is sent for the first ticket's order item.
        const qint64 item = tickets[0]["order_item_id"].toInteger();
        const ApiResult sent = await(
            client.cache->mutate(queries().sendTicketEmail(signature), QJsonObject{{"orderItemId", item}}));
        QVERIFY2(sent.ok(), qPrintable(sent.error ? sent.error->message : QString()));
        // The count is exactly one because init emptied the request log before this test.
        QCOMPARE(
            sandbox
                .requests(
                    QStringLiteral("/orders/%1/order-items/%2/send-ticket-email").arg(signature).arg(item))
                .size(),
            1);
    }

    // The item's own address goes out bare; without one, ours with the token.
    void ticketPdfFromTheItemsAddressOrOurs_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("hint");
        // Row one saves under a name cleaned from the hint, row two falls back to ticket-<id>.pdf,
        // and row three, whose hint is only punctuation, gives ticket.pdf with no id.
        QTest::addColumn<QString>("fileName"); // %1: the order item's id
        QTest::newRow("the item's address") << true << "Jazz / Night"
                                            << "Jazz_Night.pdf";
        QTest::newRow("ours, no hint") << false << ""
                                       << "ticket-%1.pdf";
        QTest::newRow("ours, a hint of punctuation") << false << " / ?"
                                                     << "ticket.pdf";
    }

    void ticketPdfFromTheItemsAddressOrOurs()
    {
        QFETCH(bool, direct);
        QFETCH(QString, hint);
        QFETCH(QString, fileName);
        const QString signature = firstOrder(true)["signature"].toString();
        const QJsonObject entry = await(queries().api().detail(signature)).value["tickets"][0].toObject();
        const qint64 item = entry["order_item_id"].toInteger();
        const QString address = entry["pdf_url"].toString();
        QVERIFY(item > 0 && !address.isEmpty());
        QTemporaryDir folder;
        AuthorizedDownload downloads(client.api.get());
        downloads.setTargetFolder(folder.path());

        const DownloadResult saved =
            await(downloadTicketPdf(&downloads, {signature, item, direct ? address : QString(), hint}));
        QVERIFY2(saved.ok(), qPrintable(saved.error ? saved.error->message : QString()));
        // For item 7 in the "ours, no hint" row, this expects <folder>/ticket-7.pdf.
        QCOMPARE(saved.savedPath, QDir(folder.path()).filePath(fileName.arg(item)));
        QFile file(saved.savedPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is checked for the PDF magic bytes, not just for existing.
        QVERIFY(file.readAll().startsWith("%PDF"));
        const QString path =
            direct ? QUrl(address).path()
                   : QStringLiteral("/orders/%1/order-items/%2/ticket-pdf").arg(signature).arg(item);
        const QJsonArray sent = sandbox.requests(path);
        QCOMPARE(sent.size(), 1);
        const QJsonObject headers = sent[0]["headers"].toObject();
        // The bearer token is sent only to our route, never to the item's own address.
        QCOMPARE(headers.value("authorization").toString().startsWith("Bearer "), !direct);
        QVERIFY(!headers.contains("x-client-platform"));
    }

    void salesTodayEqualsTodaysPaidOrders()
    {
        // Today's ISO date is both the start and the end, so the report covers one day.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const ApiResult report = await(AnalyticsApi(client.api.get()).sales(today, today));
        QVERIFY(report.ok());
        QCOMPARE(report.value["meta"]["start_date"].toString(), today);
        double paid = 0;
        // Walks pages of 100 paid orders from today until meta.last_page, adding up amount_total.
        for (int page = 1;; ++page) {
            const ApiResult orders = await(queries().api().list({{"page", page},
                                                                 {"per_page", 100},
                                                                 {"status", 2},
                                                                 {"date_from", today},
                                                                 {"date_to", today}}));
            QVERIFY(orders.ok());
            for (const QJsonValue &order : orders.value["data"].toArray())
                paid += order["amount_total"].toDouble();
            if (page >= orders.value["meta"]["last_page"].toInt())
                break;
        }
        // The report's revenue must equal the total of today's paid orders.
        QCOMPARE(report.value["kpis"]["total_revenue"].toDouble(), paid);
    }
};

QTEST_GUILESS_MAIN(TestOrdersApi)
#include "tst_ordersapi.moc"
