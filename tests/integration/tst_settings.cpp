/*
 * Checks the cabinet preferences and the lookup lists against a started sandbox through a
 * signed-in client. initTestCase must run first, because every other slot uses that client and its
 * shared cache. The preferences query and its update mutation act on the same cached entry, so
 * what a save returns shows in the watching observer. Request counts come from the sandbox's log,
 * cleared just before each check so only that slot's calls are counted.
 */
#include "query/MutationObserver.h"
#include "query/QueryObserver.h"
#include "settings/CabinetPreferences.h"
#include "support/Await.h"
#include "support/ManualScheduler.h"
#include "support/SignedInApi.h"

#include <QJsonArray>
#include <QTest>

using namespace tivora;
using tivora::test::await;

// Cabinet preferences and the lookup lists against the sandbox.
class TestSettings : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
    }

    void savingUpdatesWhatIsShownAtOnce()
    {
        CabinetPreferencesApi preferences(client.api.get());
        std::unique_ptr<QueryObserver> shown(client.cache->watch(preferences.preferences(), nullptr));
        QTRY_VERIFY(shown->isSuccess());
        QCOMPARE(shown->data()["locale"].toString(), QStringLiteral("en"));

        std::unique_ptr<MutationObserver> save(
            client.cache->mutation(preferences.updatePreferences(), nullptr));
        // Cleared after the first load, so the count checked after the save covers only the
        // requests made from the save onward.
        sandbox.clearRequests();
        // The answer is written into the entry before the invalidation's reload returns.
        sandbox.addFault({{"path", "/settings/cabinet-preferences"},
                          {"method", "GET"},
                          {"kind", "delay"},
                          {"delay_ms", 1500}});
        const ApiResult saved = await(save->mutateAsync(QJsonObject{{"timezone", "Europe/Paris"}}));
        QVERIFY(saved.ok());
        QCOMPARE(shown->data()["timezone"].toString(), QStringLiteral("Europe/Paris"));
        // The 1500 ms delay on the GET keeps the reload that follows the save in flight here;
        // without it the reload could already have finished and isFetching would be false.
        QVERIFY(shown->isFetching());
        QTRY_VERIFY(!shown->isFetching());
        QCOMPARE(sandbox.requests("/settings/cabinet-preferences").size(), 2);

        // The sandbox refuses an unknown zone with 422, and the shown entry keeps the last saved
        // value, so a failed mutation leaves the cached data untouched.
        const ApiResult refused = await(save->mutateAsync(QJsonObject{{"timezone", "Mars/Olympus"}}));
        QCOMPARE(apiErrorMessage(refused.error, "x"), QStringLiteral("Request failed with status code 422"));
        QCOMPARE(shown->data()["timezone"].toString(), QStringLiteral("Europe/Paris"));
    }

    void lookupListsAreFetchedOncePerRun()
    {
        SettingsLookupApi lookups(client.api.get());
        sandbox.clearRequests();
        // Each observer is destroyed at the end of its pass, so the second pass opens a fresh one;
        // it is answered from the cache, which is why only one languages request is logged.
        for (int screen = 0; screen < 2; ++screen) {
            std::unique_ptr<QueryObserver> languages(client.cache->watch(lookups.languages(), nullptr));
            QTRY_VERIFY(languages->isSuccess());
            QVERIFY(languages->data().toArray().size() >= 3);
        }
        QCOMPARE(sandbox.requests("/settings/languages").size(), 1);

        std::unique_ptr<QueryObserver> zones(client.cache->watch(lookups.timezones(), nullptr));
        QTRY_VERIFY(zones->isSuccess());
        QVERIFY(zones->data().toArray().contains(QJsonValue("Europe/Belgrade")));
    }

    // Nothing keeps a list on screen between two pickers; it is still there when the next
    // one opens within its day.
    void unusedLookupListKeptForItsDay_data()
    {
        QTest::addColumn<qint64>("unusedMs");
        QTest::addColumn<int>("fetches");
        // The rows bracket how long an unused entry lives: one millisecond past five minutes still
        // hits the cache, 86,399,999 ms still hits, and exactly 86,400,000 ms (24 h) causes a
        // second fetch.
        QTest::newRow("past the usual five minutes") << qint64(5 * 60'000 + 1) << 1;
        QTest::newRow("almost a day") << qint64(86'400'000 - 1) << 1;
        QTest::newRow("a day") << qint64(86'400'000) << 2;
    }

    void unusedLookupListKeptForItsDay()
    {
        QFETCH(qint64, unusedMs);
        QFETCH(int, fetches);
        // A separate cache driven by a manual scheduler, so time passes only through advance() and
        // the entry's age is exact; the shared client's cache would bring its own entries and its
        // own clock.
        test::ManualScheduler clock;
        QueryClient cache(&clock);
        const SettingsLookupApi lookups(client.api.get());
        sandbox.clearRequests();

        std::unique_ptr<QueryObserver> picker(cache.watch(lookups.currencies(), nullptr));
        QTRY_VERIFY(picker->isSuccess());
        // Dropping the only observer leaves the entry unused; advance() then ages it by exactly
        // unusedMs.
        picker.reset();
        clock.advance(unusedMs);

        picker.reset(cache.watch(lookups.currencies(), nullptr));
        // Also waits for fetching to end, so a refetch started by the new watch has finished
        // before the request count is read.
        QTRY_VERIFY(picker->isSuccess() && !picker->isFetching());
        QCOMPARE(sandbox.requests("/settings/currencies").size(), fetches);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
