/*
 * UI tests for the home screen, run against the sandbox, where home is drawn from the four GETs in
 * reads. Each test starts fresh, signs in, pushes "/" and checks cards and sections found by
 * object name. Sandbox faults make chosen reads fail with 500 or hold them back with a delay. The
 * checks cover layout at two widths and in two locales, the error block, that a second account
 * sees none of the first one's orders, and that F5 sends all four reads together. Faults are
 * cleared in cleanup before sign-out, so none carries into the next test.
 */
#include "i18n/LocaleService.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QQuickStyle>
#include <QTest>

using namespace tivora;

// Home against the sandbox's demo organizer: its four reads, their states, and its ways out.
class TestHome : public test::ClientWindowTest {
    Q_OBJECT

    const QStringList reads{"/events/stats", "/analytics/sales", "/events", "/orders"};

    // Reads the text of the card's statValue child, or an empty string if either is missing. The
    // tests treat "—" as a figure not yet known.
    QString figure(const QString &card)
    {
        QQuickItem *shown = find(card);
        QQuickItem *value = shown ? shown->findChild<QQuickItem *>("statValue") : nullptr;
        return value ? value->property("text").toString() : QString();
    }

    // Counts the items currently found under this object name.
    int visibleCount(const QString &name) { return int(findAll(name).size()); }

    int gets(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &entry : sandbox.requests(path))
            count += entry["method"].toString() == "GET" && entry["path"].toString() == path;
        return count;
    }

    void failRead(const QString &path)
    {
        // count -1 keeps the read failing for repeats, until faults are cleared.
        sandbox.addFault(
            {{"path", path}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
    }

    void openHome()
    {
        signInAs("demo@tivora.app");
        context->router()->push("/");
        QTRY_VERIFY(find("homeScreen"));
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup()
    {
        // Faults are cleared before sign-out so the sign-out and the next test do not meet them.
        sandbox.clearFaults();
        signOutAndQuit();
    }

    void showsTodayTheNextEventsAndTheLatestOrders()
    {
        resize(1440, 900);
        openHome();
        // Home lists three latest orders and at most five next events.
        QTRY_COMPARE(visibleCount("orderCard"), 3);
        QTRY_VERIFY(visibleCount("eventCard") > 0);
        QVERIFY(visibleCount("eventCard") <= 5);
        QTRY_VERIFY(figure("salesTodayCard") != QStringLiteral("—"));
        QVERIFY(figure("ticketsSoldCard") != QStringLiteral("—"));
        QVERIFY(!find("dashboardError"));
        // Side by side from 1024 px, one under the other below.
        QCOMPARE(find("upcomingSection")->y(), find("ordersSection")->y());
        snapshot("home-1440-en");
        resize(960, 900);
        QTRY_VERIFY(find("ordersSection")->y() > find("upcomingSection")->y());
        snapshot("home-960-en");

        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(find("salesTodayCard")->property("label").toString(), QStringLiteral("Продажи сегодня"));
        snapshot("home-960-ru");
        resize(1440, 900);
        QTRY_COMPARE(find("upcomingSection")->y(), find("ordersSection")->y());
        snapshot("home-1440-ru");
        // Switches back to English before leaving this test.
        test::await(context->i18n()->changeLocale("en"));

        // An order opens on its own screen.
        press("orderCard");
        QTRY_VERIFY(context->router()->currentPath().startsWith("/orders/"));
    }

    // One failing read leaves its part empty; the error block is for all four failing.
    void theErrorBlockOnlyWhenAllFourFail()
    {
        // Only the orders read fails at first. The rest of home fills in, and the orders part
        // shows its empty state instead of the error block.
        failRead("/orders");
        openHome();
        QTRY_VERIFY(visibleCount("eventCard") > 0);
        QTRY_VERIFY(find("noOrders"));
        QVERIFY(!find("dashboardError"));
        QVERIFY(figure("salesTodayCard") != QStringLiteral("—"));

        for (const QString &path : reads)
            failRead(path);
        QTRY_VERIFY(find("homeScreen"));
        // F5 reloads all four reads, which now all fail; the long timeout leaves room for that.
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(find("dashboardError"), 10000);
        // What was read before stays.
        QVERIFY(visibleCount("eventCard") > 0);
        snapshot("home-error-en");

        sandbox.clearFaults();
        // With faults cleared, Retry reloads home and the orders come back.
        press("sectionStateAction");
        QTRY_VERIFY_WITH_TIMEOUT(!find("dashboardError"), 10000);
        QTRY_COMPARE(visibleCount("orderCard"), 3);
    }

    // Nothing of the first organizer's sales reaches the next one, not even while the next
    // one's reads are still out.
    void anotherAccountSeesNoneOfTheFirstOnesSales()
    {
        openHome();
        QTRY_COMPARE(visibleCount("orderCard"), 3);
        QStringList first;
        for (QQuickItem *card : findAll("orderCard"))
            first << card->property("title").toString();

        context->router()->push("/more");
        press("signOutButton");
        QTRY_VERIFY(find("loginScreen"));
        // Every read of the second account is held 1.5 s, so the checks below run while they are
        // still out.
        for (const QString &path : reads)
            sandbox.addFault({{"path", path}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 1500}});
        signInAs("ru@tivora.app");
        context->router()->push("/");
        QTRY_VERIFY(find("homeScreen"));
        // While the new reads are out, the sales card is absent or shows the placeholder, and no
        // orders are listed.
        QVERIFY(find("salesTodayCard") == nullptr || figure("salesTodayCard") == QStringLiteral("—"));
        QCOMPARE(visibleCount("orderCard"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(find("noOrders") || visibleCount("orderCard") > 0, 10000);
        // None of the second account's order titles appear among the first one's.
        for (QQuickItem *card : findAll("orderCard"))
            QVERIFY(!first.contains(card->property("title").toString()));
    }

    void f5ReloadsAllFourTogether()
    {
        openHome();
        QTRY_COMPARE(visibleCount("orderCard"), 3);
        waitForRequestsToLand();
        // Older requests are dropped so each read can be counted once for the reload.
        sandbox.clearRequests();
        // Held answers: all four requests must be out before the first comes back.
        for (const QString &path : reads)
            sandbox.addFault({{"path", path}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 800}});
        QTest::keyClick(window, Qt::Key_F5);
        // The refresh button is hidden while the held reads are out.
        QTRY_VERIFY(find("refreshButton") == nullptr);
        waitForRequestsToLand();
        // Each of the four reads was sent exactly once by the reload.
        for (const QString &path : reads)
            QCOMPARE(gets(path), 1);
        QTRY_VERIFY(find("refreshButton"));
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
