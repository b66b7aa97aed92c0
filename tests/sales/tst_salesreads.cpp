/*
 * Drives the dashboard, analytics and order reads against a loopback sandbox that logs every
 * request and answers as its configured faults say. Each test registers answers with serve or
 * fail, builds the read objects over the signed-in client's api and cache, then waits with the
 * QTRY macros and checks both the sandbox's request log and the parsed results. init gives every
 * test a fresh cache and an empty fault list and log, so request counts start at zero. Many
 * answers put floats or text where whole numbers are expected, so the readers must accept either
 * form.
 */
#include "api/AnalyticsReads.h"
#include "api/DashboardReads.h"
#include "api/OrderQueries.h"
#include "data/DashboardRules.h"
#include "query/QueryObserver.h"
#include "support/Await.h"
#include "support/SignedInApi.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;
using tivora::test::await;

namespace {

// Wraps data in the success envelope; each key of extra, such as meta, is copied to the top level
// beside data and overwrites a key of the same name.
QJsonObject ok(const QJsonValue &data, const QJsonObject &extra = {})
{
    QJsonObject body{{"success", true}, {"data", data}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return body;
}

// A sales report as the service may send it: counts as floats or text, fields it adds.
QJsonObject salesReport(const QString &start, const QString &end, const QJsonValue &revenue,
                        const QJsonArray &days)
{
    // Revenue goes out exactly as the caller gives it, number or text; orders_count is fixed at 4
    // and no test here reads it.
    return {{"kpis", QJsonObject{{"total_revenue", revenue}, {"orders_count", 4}}},
            {"series", QJsonObject{{"sales_by_day", days}}},
            {"meta", QJsonObject{{"currency_code", "RSD"}, {"start_date", start}, {"end_date", end}}}};
}

// One order on a single page whose last_page is the float 1.0; per_page echoes the size asked for,
// so a reply is told apart by it (3 for recent orders, 20 for the full list).
QJsonObject orderPage(int perPage)
{
    return ok(QJsonArray{QJsonObject{{"signature", "SIG-1"}, {"number", 1042}, {"status_id", 2}}},
              {{"meta",
                QJsonObject{{"current_page", 1}, {"last_page", 1.0}, {"total", 1}, {"per_page", perPage}}}});
}

} // namespace

// The sales reads against the sandbox over loopback: what goes out together, what a change
// reloads, and what a failed read hides. Answers the contract allows (floats, absent fields,
// errors without a message) are served through the sandbox's faults.
class TestSalesReads : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;

    // Registers a 200 answer for method and path after delayMs; count is passed to the sandbox,
    // and the paging test gives it 1 so that two answers on one path are used in turn.
    void serve(const QString &method, const QString &path, const QJsonObject &body, int delayMs = 0,
               int count = -1)
    {
        sandbox.addFault({{"method", method},
                          {"path", path},
                          {"kind", "status"},
                          {"status", 200},
                          {"delay_ms", delayMs},
                          {"count", count},
                          {"body", body}});
    }

    // The body is an empty object, so the error carries no text from the service and any message
    // must be built from the status, as the 503 check relies on.
    void fail(const QString &method, const QString &path, int status, int count = -1)
    {
        sandbox.addFault({{"method", method},
                          {"path", path},
                          {"kind", "status"},
                          {"status", status},
                          {"count", count},
                          {"body", QJsonObject()}});
    }

    // Counts logged requests on path whose raw query contains queryPart as a plain substring, so
    // queryPart must list parameters in the order the client sends them.
    int requestsWith(const QString &path, const QString &queryPart)
    {
        int count = 0;
        for (const QJsonValue &entry : sandbox.requests(path)) {
            if (entry["query"].toString().contains(queryPart))
                ++count;
        }
        return count;
    }

    // Puts the current period's sales and popular-events answers in the cache under the keys the
    // analytics reads use, so only reads with other keys reach the sandbox; the sales key includes
    // the event uuid, the popular key only the range.
    static void seedCurrentPeriod(QueryClient *cache, const AnalyticsSelection &selection,
                                  const QJsonObject &sales)
    {
        cache->setQueryData(AnalyticsQueries::salesKey(selection.range, selection.eventUuid), sales);
        cache->setQueryData(AnalyticsQueries::popularKey(selection.range),
                            QJsonObject{{"events", QJsonArray()}});
    }

private slots:
    // Started once for the whole class; every test then talks to the same sandbox.
    void initTestCase() { QVERIFY(sandbox.start()); }

    void init()
    {
        client.signIn(sandbox); // a new, empty cache for every test
        // Cleared after signing in, so any request the sign-in made is not counted by the checks
        // that follow.
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    // Every one of the four endpoints is held for 1.5 s, so seeing four logged requests while none
    // has answered shows they are sent together rather than one after another.
    void dashboardAsksAllFourBeforeTheFirstAnswer()
    {
        const QDate today = QDate::currentDate();
        const QString day = dashboardDay(today);
        const int slow = 1'500;
        sandbox.addFault(
            {{"method", "GET"}, {"path", "/events/stats"}, {"kind", "delay"}, {"delay_ms", slow}});
        sandbox.addFault({{"method", "GET"}, {"path", "/events"}, {"kind", "delay"}, {"delay_ms", slow}});
        // Revenue as text and tickets_sold as the float 3.0; the single day in today's series must
        // yield 3 tickets.
        serve("GET", "/analytics/sales",
              ok(salesReport(day, day, "1500.50",
                             {QJsonObject{{"date", day}, {"revenue", 1500.5}, {"tickets_sold", 3.0}}})),
              slow);
        serve("GET", "/orders", orderPage(3), slow);

        DashboardReads reads(client.api.get(), client.cache.get(), today);
        QCOMPARE(reads.today(), day);
        // Waits only for the requests to arrive; the 1.5 s delay keeps every answer pending for
        // the checks that follow.
        QTRY_COMPARE(sandbox.requests().size(), 4);
        // All four are out while none has answered.
        QVERIFY(reads.isLoading());
        QVERIFY(reads.stats().isUndefined() && reads.salesToday().isUndefined());
        QVERIFY(reads.recentOrders().isEmpty() && reads.upcomingEvents().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!reads.isLoading(), 10'000);
        QVERIFY(!reads.isError());
        // Today's sales are asked with start_date and end_date both set to the dashboard day.
        QCOMPARE(requestsWith("/analytics/sales", QStringLiteral("start_date=%1&end_date=%1").arg(day)), 1);
        // Upcoming events: published, active, at most five, sorted by start date.
        QCOMPARE(requestsWith("/events", "status=published&lifecycle=active&per_page=5&sort=start_date"), 1);
        QCOMPARE(requestsWith("/orders", "per_page=3"), 1);
        QCOMPARE(ticketsSoldValue(reads.salesTodayObject(), reads.statsObject()).value_or(-1), 3.0);
        QCOMPARE(salesTodayCurrency(reads.salesToday().toObject(), reads.statsObject()).code,
                 QStringLiteral("RSD"));
        QCOMPARE(reads.recentOrders().size(), 1);

        // A refresh reloads all four and says when the last has ended.
        sandbox.clearRequests();
        // The spy is attached before refresh, so a refreshFinished emitted during the refresh
        // cannot be missed.
        QSignalSpy finished(&reads, &DashboardReads::refreshFinished);
        reads.refresh();
        // isRefreshing is already true when refresh() returns, before any answer arrives.
        QVERIFY(reads.isRefreshing());
        QVERIFY(finished.wait(10'000));
        QCOMPARE(sandbox.requests().size(), 4);
        QVERIFY(!reads.isRefreshing());
    }

    // One row where all four reads fail and one where only sales answers; isError is expected in
    // the first row only.
    void dashboardErrorOnlyWhenAllFourFail_data()
    {
        QTest::addColumn<bool>("salesAnswer");
        QTest::addColumn<bool>("isError");
        QTest::newRow("all four fail") << false << true;
        QTest::newRow("three fail") << true << false;
    }

    void dashboardErrorOnlyWhenAllFourFail()
    {
        QFETCH(bool, salesAnswer);
        QFETCH(bool, isError);
        // Errors without a message; each read retries once, so they fail until cleared.
        fail("GET", "/events/stats", 503);
        fail("GET", "/events", 500);
        fail("GET", "/orders", 500);
        // Sales answers with kpis and no series at all, which must still give today's tickets as
        // 0.
        if (salesAnswer)
            serve("GET", "/analytics/sales", ok(QJsonObject{{"kpis", QJsonObject()}}));
        else
            fail("GET", "/analytics/sales", 500);

        DashboardReads reads(client.api.get(), client.cache.get(), QDate::currentDate());
        QTRY_VERIFY_WITH_TIMEOUT(!reads.isLoading(), 15'000);
        QCOMPARE(reads.isError(), isError);
        // The first failure in the table's order: the statistics.
        QVERIFY(!reads.errorMessage().isEmpty());
        QVERIFY2(reads.errorMessage().contains("503"), qPrintable(reads.errorMessage()));
        // Today's answer without sales days: 0 tickets today, not "—".
        if (salesAnswer)
            QCOMPARE(ticketsSoldValue(reads.salesTodayObject(), reads.statsObject()).value_or(-1), 0.0);
    }

    void failedPreviousPeriodHidesOnlyItsFigures_data()
    {
        QTest::addColumn<bool>("previousAnswers");
        QTest::newRow("the previous period fails") << false;
        QTest::newRow("the previous period answers") << true;
    }

    // Current week: revenue 150 and 6 tickets. Previous week: revenue "100" on one day and tickets
    // "4" plus 4.0, so 8 in all. Revenue delta is (150 − 100) / 100 = 50 %; tickets delta is (6 −
    // 8) / 8 = −25 %, reported as direction down with percent 25.
    void failedPreviousPeriodHidesOnlyItsFigures()
    {
        QFETCH(bool, previousAnswers);
        const DateRange week{QDate(2026, 3, 25), QDate(2026, 3, 31), 7};
        // No event uuid, the sales tab active and grouping by source.
        const AnalyticsSelection selection{week, QString(), "sales", "source"};
        // The current period is already read; only the previous one goes out.
        seedCurrentPeriod(
            client.cache.get(), selection,
            salesReport("2026-03-25", "2026-03-31", 150,
                        {QJsonObject{{"date", "2026-03-27"}, {"revenue", 150}, {"tickets_sold", 6}}}));
        if (previousAnswers)
            serve("GET", "/analytics/sales",
                  ok(salesReport(
                      "2026-03-18", "2026-03-24", "100.0",
                      {QJsonObject{{"date", "2026-03-20"}, {"revenue", "100"}, {"tickets_sold", "4"}},
                       QJsonObject{{"date", "2026-03-21"}, {"tickets_sold", 4.0}}})));
        else
            fail("GET", "/analytics/sales", 500);

        AnalyticsReads reads(client.api.get(), client.cache.get());
        reads.setSelection(selection);
        // read returns the observer of the named query; the test waits on it until it has either
        // succeeded or failed.
        QueryObserver *previous = reads.read("previous");
        QTRY_VERIFY_WITH_TIMEOUT(previous->isSuccess() || previous->isError(), 15'000);
        // The previous period is the seven days that end the day before the selected week begins.
        QCOMPARE(requestsWith("/analytics/sales", "start_date=2026-03-18&end_date=2026-03-24"),
                 previousAnswers ? 1 : 2); // a failed read is tried once more
        QCOMPARE(sandbox.requests("/analytics/sales").size(), previousAnswers ? 1 : 2);

        const SalesKpis kpis = reads.kpis();
        QCOMPARE(kpis.revenue, 150.0);
        QCOMPARE(kpis.tickets, 6.0);
        // One value per day of the week; the 150 falls on the third day and days without data are
        // 0.
        QCOMPARE(reads.currentValues(), QList<double>({0, 0, 150, 0, 0, 0, 0}));
        QVERIFY(!reads.isError());
        if (previousAnswers) {
            QCOMPARE(kpis.revenueDelta->percent, 50);
            QCOMPARE(kpis.ticketsDelta->direction, QStringLiteral("down"));
            QCOMPARE(kpis.ticketsDelta->percent, 25);
            // The previous week's second day has no revenue field, and it adds nothing to the
            // revenue series.
            QCOMPARE(reads.previousValues(), QList<double>({0, 0, 100, 0, 0, 0, 0}));
        } else {
            // A failed previous read leaves the current KPIs and isError unchanged; only the
            // deltas and the previous series are empty.
            QVERIFY(!kpis.revenueDelta && !kpis.ticketsDelta);
            QVERIFY(reads.previousValues().isEmpty());
        }
    }

    // The utm and conversion reads go out only while their own tab is active; each tab switch
    // sends one request for the new tab and none for the others.
    void utmAndConversionAreAskedOnlyOnTheirTabs()
    {
        const DateRange week{QDate(2026, 3, 25), QDate(2026, 3, 31), 7};
        AnalyticsSelection selection{week, "ev-1", "sales", "source"};
        seedCurrentPeriod(client.cache.get(), selection, salesReport("2026-03-25", "2026-03-31", 0, {}));
        serve("GET", "/analytics/sales", ok(salesReport("2026-03-18", "2026-03-24", 0, {})));
        serve("GET", "/analytics/utm", ok(QJsonObject{{"flags", QJsonObject{{"has_traffic", true}}}}));
        serve("GET", "/analytics/conversion", ok(QJsonObject{{"funnel", QJsonArray()}}));

        AnalyticsReads reads(client.api.get(), client.cache.get());
        reads.setSelection(selection);
        QTRY_VERIFY(reads.read("previous")->isSuccess());
        QCOMPARE(sandbox.requests("/analytics/utm").size(), 0);
        QCOMPARE(sandbox.requests("/analytics/conversion").size(), 0);

        selection.activeTab = "utm";
        reads.setSelection(selection);
        QTRY_VERIFY(reads.utm().has_value());
        // The utm query carries the range, the event uuid and group_by from the selection.
        QCOMPARE(requestsWith("/analytics/utm", "start_date=2026-03-25&end_date=2026-03-31&event_uuid=ev-1"
                                                "&group_by=source"),
                 1);
        QCOMPARE(sandbox.requests("/analytics/conversion").size(), 0);

        selection.activeTab = "conversion";
        reads.setSelection(selection);
        QTRY_VERIFY(reads.conversion().has_value());
        QCOMPARE(sandbox.requests("/analytics/conversion").size(), 1);
        QVERIFY(!reads.isLoading() && !reads.isError());
    }

    // A status change must reload the full list (per_page=20) and the detail, but send no new
    // recent-orders request (per_page=3).
    void statusChangeReloadsListAndDetailButNotRecentOrders()
    {
        serve("GET", "/orders", orderPage(20));
        serve("GET", "/orders/SIG-1", ok(QJsonObject{{"signature", "SIG-1"}, {"status_id", 2}}));
        serve("PATCH", "/orders/SIG-1/status", ok(QJsonObject{{"status_id", 3}}));
        const OrderQueries queries(client.api.get(), client.cache.get());

        // watch gets no parent, so each unique_ptr alone owns its observer.
        std::unique_ptr<QueryObserver> list(
            client.cache->watch(queries.infiniteOrders("all", "", "", {}), nullptr));
        std::unique_ptr<QueryObserver> detail(client.cache->watch(queries.orderDetail("SIG-1"), nullptr));
        std::unique_ptr<QueryObserver> recent(client.cache->watch(queries.recentOrders(), nullptr));
        QTRY_VERIFY(list->isSuccess() && detail->isSuccess() && recent->isSuccess());
        QCOMPARE(list->items().size(), 1);
        QVERIFY(!list->hasNextPage()); // last_page as a float
        // From here on only the requests that follow the status change are counted.
        sandbox.clearRequests();

        // await blocks until the mutation settles; the 3 becomes status_id in the PATCH body, as
        // checked below.
        const ApiResult changed = await(client.cache->mutate(queries.updateOrderStatus("SIG-1"), 3));
        QVERIFY2(changed.ok(), qPrintable(changed.error ? changed.error->message : QString()));
        QTRY_COMPARE(requestsWith("/orders", "per_page=20"), 1);
        QTRY_COMPARE(sandbox.requests("/orders/SIG-1").size(), 1);
        // Waits until both reloads are over, so the absence of a recent-orders request below is
        // not checked too early.
        QTRY_VERIFY(!list->isFetching() && !detail->isFetching());
        QCOMPARE(requestsWith("/orders", "per_page=3"), 0);
        const QJsonArray patches = sandbox.requests("/orders/SIG-1/status");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches[0]["method"].toString(), QStringLiteral("PATCH"));
        QCOMPARE(patches[0]["body"]["status_id"].toInt(), 3);
    }

    void pagesAreAppendedWithTheFirstStatusIdOfTheList()
    {
        // The service's own list: ids as floats, a refund named only by its marker, listed first.
        serve("GET", "/orders/statuses",
              ok(QJsonArray{QJsonObject{{"id", 9.0}, {"name", "ВОЗВРАТ"}},
                            QJsonObject{{"id", 3}, {"name", "Отменён"}},
                            QJsonObject{{"id", 2}, {"name", "Оплачен"}, {"extra", true}}}));
        // Two single-order pages with last_page 2.0; after page 1 there is a next page, after page
        // 2 there is none.
        const auto page = [](int number, const char *signature) {
            return ok(QJsonArray{QJsonObject{{"signature", signature}}},
                      {{"meta", QJsonObject{{"current_page", number}, {"last_page", 2.0}, {"total", 2}}}});
        };
        serve("GET", "/orders", page(1, "A"), 0, 1);
        serve("GET", "/orders", page(2, "B"), 0, 1);
        const OrderQueries queries(client.api.get(), client.cache.get());

        // Before the statuses are known the defaults apply: cancelled asks 3.
        QCOMPARE(queries.infiniteOrders("cancelled", "", "", {}).key.last()["statusId"].toInt(), 3);
        std::unique_ptr<QueryObserver> statuses(client.cache->watch(queries.orderStatuses(), nullptr));
        QTRY_VERIFY(statuses->isSuccess());

        std::unique_ptr<QueryObserver> list(
            client.cache->watch(queries.infiniteOrders("cancelled", "  ", "", {}), nullptr));
        QTRY_VERIFY(list->isSuccess());
        QVERIFY(list->hasNextPage());
        list->fetchNextPage();
        QTRY_COMPARE(list->items().size(), 2);
        QCOMPARE(list->items().at(1).toObject().value("signature").toString(), QStringLiteral("B"));
        QVERIFY(!list->hasNextPage());
        const QJsonArray sent = sandbox.requests("/orders");
        QCOMPARE(sent.size(), 2);
        // status=9 comes from the loaded list, not from the default 3 that applied before it
        // loaded.
        QCOMPARE(sent[0]["query"].toString(), QStringLiteral("page=1&per_page=20&status=9"));
        QCOMPARE(sent[1]["query"].toString(), QStringLiteral("page=2&per_page=20&status=9"));
    }

    // A failed status change is sent once, reloads neither the detail nor anything else, and the
    // cached detail keeps status_id 2.
    void failedStatusChangeReloadsNothing()
    {
        serve("GET", "/orders/SIG-1", ok(QJsonObject{{"signature", "SIG-1"}, {"status_id", 2}}));
        fail("PATCH", "/orders/SIG-1/status", 500);
        const OrderQueries queries(client.api.get(), client.cache.get());
        std::unique_ptr<QueryObserver> detail(client.cache->watch(queries.orderDetail("SIG-1"), nullptr));
        QTRY_VERIFY(detail->isSuccess());
        sandbox.clearRequests();

        const ApiResult changed = await(client.cache->mutate(queries.updateOrderStatus("SIG-1"), 3));
        QVERIFY(!changed.ok());
        QVERIFY(!changed.error->message.isEmpty());
        QCOMPARE(sandbox.requests("/orders/SIG-1/status").size(), 1); // never retried
        QCOMPARE(sandbox.requests("/orders/SIG-1").size(), 0);
        QCOMPARE(detail->data()["status_id"].toInt(), 2);

        // Without a signature nothing is sent at all.
        const ApiResult refused = await(client.cache->mutate(queries.updateOrderStatus(""), 3));
        QVERIFY(!refused.ok());
        QCOMPARE(sandbox.requests().size(), 1);
    }

    // The item id goes into the path and the POST body stays an empty object; a successful send
    // reloads the order detail once.
    void ticketEmailSendsAnEmptyObjectAndReloadsTheDetail()
    {
        serve("GET", "/orders/SIG-1", ok(QJsonObject{{"signature", "SIG-1"}}));
        serve("POST", "/orders/SIG-1/order-items/11/send-ticket-email", ok(QJsonObject{{"queued", true}}));
        fail("POST", "/orders/SIG-1/order-items/12/send-ticket-email", 500);
        const OrderQueries queries(client.api.get(), client.cache.get());
        std::unique_ptr<QueryObserver> detail(client.cache->watch(queries.orderDetail("SIG-1"), nullptr));
        QTRY_VERIFY(detail->isSuccess());
        sandbox.clearRequests();

        const ApiResult sent =
            await(client.cache->mutate(queries.sendTicketEmail("SIG-1"), QJsonObject{{"orderItemId", 11}}));
        QVERIFY(sent.ok());
        const QJsonArray posts = sandbox.requests("/orders/SIG-1/order-items/11/send-ticket-email");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0]["body"].toObject(), QJsonObject());
        QTRY_COMPARE(sandbox.requests("/orders/SIG-1").size(), 1);

        const ApiResult failed =
            await(client.cache->mutate(queries.sendTicketEmail("SIG-1"), QJsonObject{{"orderItemId", 12.0}}));
        QVERIFY(!failed.ok());
        QCOMPARE(sandbox.requests("/orders/SIG-1/order-items/12/send-ticket-email").size(), 1);
    }
};

// Runs without a GUI application object; only the event loop and networking are needed.
QTEST_GUILESS_MAIN(TestSalesReads)
#include "tst_salesreads.moc"
