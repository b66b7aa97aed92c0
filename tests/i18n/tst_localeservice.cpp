/*
 * Drives LocaleService against a local sandbox HTTP server and a temporary key-value store,
 * covering the starting language, restore from cache, manifest and table sync, the sync interval
 * and applying locales. init builds a fresh store directory, network manager, transport and
 * service for every test. The service's clock is a lambda returning the member now, so tests move
 * time forward by adding to now instead of sleeping. Helpers read and write the store through Mmkv
 * to seed a cache or to inspect what the service persisted. The sandbox records each request, so
 * tests can count calls per path and read their headers.
 */
#include "api/HttpTransport.h"
#include "i18n/Formatter.h"
#include "i18n/LocaleService.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "util/JsonText.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tivora;
using tivora::test::await;

namespace {

// One minute in milliseconds, the unit of now and of the stored sync times.
constexpr qint64 kMinute = 60 * 1000;

// A text of a built-in table, read straight from the resources.
QString builtInText(const QString &code, const QString &key)
{
    // Reads the resource table and walks it one dotted segment at a time. A missing file or
    // segment gives an empty string, because indexing an undefined QJsonValue stays undefined.
    QFile file(QStringLiteral(":/tivora/locales/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonValue node = QJsonDocument::fromJson(file.readAll()).object();
    for (const QString &segment : key.split('.'))
        node = node[segment];
    return node.toString();
}

} // namespace

class TestLocaleService : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Owned here and released in cleanup in reverse order of use: Mmkv reads through the store,
    // and the store's file lives in the directory.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Mmkv> mmkv;
    QNetworkAccessManager *network = nullptr;
    HttpTransport *transport = nullptr;
    LocaleService *service = nullptr;
    // Start value of the fake clock in milliseconds; the tests rely only on differences from it.
    qint64 now = 1'800'000'000'000;

    // What stored returns for a missing key, so a test can tell a key that was never written from
    // an empty value.
    static inline const QString kAbsent = QStringLiteral("<absent>");
    QString stored(const QString &key) { return await(mmkv->getString(key)).value_or(kAbsent); }
    void put(const QString &key, const QString &value) { await(mmkv->setString(key, value)); }
    void putJson(const QString &key, const char *json)
    {
        await(mmkv->setJSON(key, QJsonDocument::fromJson(json).object()));
    }
    int calls(const QString &path) { return static_cast<int>(sandbox.requests(path).size()); }
    // Returns whether the future finished, not whether the sync succeeded; the failing-manifest
    // test still expects true.
    bool sync(bool forced = false) { return test::awaitDone(service->refreshTranslations(forced)); }
    // Installs a table and its version on the sandbox through a sandbox-only endpoint under the
    // root URL, not the API base.
    void putSandboxTable(const QString &code, const QString &version, const char *translations)
    {
        sandbox.request("PUT", sandbox.rootUrl() + "/__sandbox/translations/" + code,
                        QJsonObject{{"version", version},
                                    {"translations", QJsonDocument::fromJson(translations).object()}});
    }

    void dropSandboxTable(const QString &code)
    {
        sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/translations/" + code);
    }

private slots:
    void initTestCase() { QVERIFY(sandbox.start()); }

    // The order matters: the store needs the directory's path, Mmkv needs the store, the transport
    // needs the network manager, and the service needs all of them plus the sandbox's API base.
    void init()
    {
        sandbox.clearFaults();
        sandbox.clearRequests();
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<KeyValueStore>(dir->filePath(KeyValueStore::fileName()));
        mmkv = std::make_unique<Mmkv>(store.get());
        network = new QNetworkAccessManager(this);
        transport = new HttpTransport(network, this);
        Env env;
        env.apiBaseUrl = sandbox.apiBaseUrl();
        service = new LocaleService(
            mmkv.get(), transport, env, [this] { return now; }, this);
    }

    // uk is dropped after every test because the sandbox's state outlives a single test and one
    // test adds uk to it. The service and the transport are deleted before the network manager and
    // the store they use.
    void cleanup()
    {
        dropSandboxTable("uk");
        delete service;
        delete transport;
        delete network;
        mmkv.reset();
        store.reset();
        dir.reset();
    }

    // The rows expect the first system entry to decide: de-DE first gives en even though ru-RU
    // follows. Script and region are stripped, case and separator are normalised, and an empty
    // list gives en.
    void startingLanguage_data()
    {
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German machine") << QStringList{"de-DE", "ru-RU"} << "en";
        QTest::newRow("Russian machine") << QStringList{"ru-RU", "en-US"} << "ru";
        QTest::newRow("Serbian Latin") << QStringList{"sr-Latn-RS"} << "sr";
        QTest::newRow("upper case, underscore") << QStringList{"RU_ru"} << "ru";
        QTest::newRow("nothing known") << QStringList{} << "en";
    }

    void startingLanguage()
    {
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QCOMPARE(LocaleService::startingLanguage(system), expected);
    }

    // Serbian is bundled, so its title comes from the resource table. A key found only in the
    // cached English bundle is reached through the English fallback, and a key found nowhere
    // returns itself.
    void storedSerbianAtRestoreFallsBackToEnglish()
    {
        put("tivora.app.locale", "sr");
        putJson("i18n.bundle.en", R"({"test": {"onlyEnglish": "Only in English"}})");
        QVERIFY(test::awaitDone(service->restore()));
        QCOMPARE(service->language(), QStringLiteral("sr"));
        QCOMPARE(service->t("auth.login.title"), builtInText("sr", "auth.login.title"));
        QCOMPARE(service->t("test.onlyEnglish"), QStringLiteral("Only in English"));
        QCOMPARE(service->t("test.nowhere"), QStringLiteral("test.nowhere"));
    }

    // de is not bundled. The sync inside restore learns it from the manifest, which makes it
    // available and appliable, while the bundled locales still lead availableLocales.
    void manifestLocaleBecomesAppliable()
    {
        QSignalSpy languageChanges(service, &LocaleService::languageChanged);
        QVERIFY(test::awaitDone(service->restore()));
        QCOMPARE(service->availableLocales().mid(0, 3), LocaleService::bundledLocales());
        QVERIFY(service->isLocaleAvailable("de"));

        QVERIFY(await(service->changeLocale("de")));
        QCOMPARE(service->language(), QStringLiteral("de"));
        QCOMPARE(languageChanges.count(), 1);
        QCOMPARE(service->t("auth.login.title"), QStringLiteral("Bei Tivora anmelden"));
        QCOMPARE(service->t("test.nowhere"), QStringLiteral("test.nowhere"));
        QCOMPARE(stored("tivora.app.locale"), QStringLiteral("de"));
        QCOMPARE(stored("i18n.version.de"), QStringLiteral("1"));

        // The sync fetched it already: neither applying nor the next sync asks for it again.
        QCOMPARE(calls("/mobile/translations/de"), 1);
        // 31 minutes is past the interval, so the manifest is fetched again. The stored version
        // still matches, so the de table is not requested a second time.
        now += 31 * kMinute;
        QVERIFY(sync());
        QCOMPARE(calls("/mobile/translations"), 2);
        QCOMPARE(calls("/mobile/translations/de"), 1);
    }

    void completeSyncIsRecorded()
    {
        // A complete sync records now as lastSyncAt and keeps the manifest along with its
        // fetchedAt time. The manifest request itself goes out with no authorization, no language
        // and no If-None-Match header.
        QVERIFY(sync());
        QCOMPARE(stored("i18n.lastSyncAt"), QString::number(now));
        const QJsonObject manifest =
            parseJsonText(stored("i18n.manifest").toUtf8()).value_or(QJsonValue()).toObject();
        QCOMPARE(manifest["fetchedAt"].toDouble(), static_cast<double>(now));
        QCOMPARE(manifest["locales"]["de"]["version"].toString(), QStringLiteral("1"));
        QVERIFY(!manifest["locales"]["de"]["updated_at"].toString().isEmpty());

        const QJsonObject headers = sandbox.requests("/mobile/translations").at(0)["headers"].toObject();
        QCOMPARE(headers["accept"].toString(), QStringLiteral("application/json"));
        QCOMPARE(headers["x-client-platform"].toString(), QStringLiteral("web"));
        QCOMPARE(headers["x-client-version"].toString(), QStringLiteral("1.0.0"));
        QVERIFY(!headers.contains("authorization"));
        QVERIFY(!headers.contains("x-language"));
        QVERIFY(!headers.contains("if-none-match"));
    }

    // The interval is inclusive: 29 minutes later reuses the first sync, exactly 30 minutes
    // fetches again, and forced ignores the interval.
    void syncsAtMostEvery30Minutes_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<int>("manifestCalls");
        QTest::newRow("within 30 minutes") << 29 * kMinute << false << 1;
        QTest::newRow("exactly 30 minutes") << 30 * kMinute << false << 2;
        QTest::newRow("forced at once") << qint64(0) << true << 2;
    }

    void syncsAtMostEvery30Minutes()
    {
        QFETCH(qint64, laterMs);
        QFETCH(bool, forced);
        QFETCH(int, manifestCalls);
        QVERIFY(sync());
        now += laterMs;
        QVERIFY(sync(forced));
        QCOMPARE(calls("/mobile/translations"), manifestCalls);
    }

    void concurrentSyncsShareOneRun()
    {
        // The delay keeps the first run in flight, so the forced second call joins it instead of
        // sending its own request.
        sandbox.addFault({{"path", "/mobile/translations"}, {"kind", "delay"}, {"delay_ms", 300}});
        const QFuture<void> first = service->refreshTranslations();
        const QFuture<void> second = service->refreshTranslations(true);
        QVERIFY(test::awaitDone(first));
        QVERIFY(test::awaitDone(second));
        QCOMPARE(calls("/mobile/translations"), 1);
        QVERIFY(service->isLocaleAvailable("de"));
    }

    // Four ways a manifest can fail: a server error, a dropped connection, a 200 whose envelope
    // reports failure, and a successful envelope without locales.
    void failedManifestKeepsLastSync_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("server error") << QJsonObject{{"kind", "status"}, {"status", 500}};
        QTest::newRow("dropped") << QJsonObject{{"kind", "drop"}};
        QTest::newRow("refusing envelope")
            << QJsonObject{{"kind", "status"}, {"status", 200}, {"body", QJsonObject{{"success", false}}}};
        QTest::newRow("no locales") << QJsonObject{
            {"kind", "status"},
            {"status", 200},
            {"body", QJsonObject{{"success", true}, {"data", QJsonObject{}}}}};
    }

    void failedManifestKeepsLastSync()
    {
        QFETCH(QJsonObject, fault);
        QVERIFY(sync());
        const qint64 firstSync = now;
        const QString manifest = stored("i18n.manifest");

        // Past the interval, so the faulty sync really does request the manifest.
        now += 31 * kMinute;
        // Until cleared: the network layer resends a GET once when a connection drops.
        fault.insert("path", "/mobile/translations");
        fault.insert("count", -1);
        sandbox.addFault(fault);
        QVERIFY(sync());
        // A failed manifest leaves lastSyncAt and the stored manifest untouched, which is why the
        // next sync is not held back by the interval.
        QCOMPARE(stored("i18n.lastSyncAt"), QString::number(firstSync));
        QCOMPARE(stored("i18n.manifest"), manifest);
        sandbox.clearFaults();

        // Not counted as a sync: the next request tries again.
        QVERIFY(sync());
        QCOMPARE(stored("i18n.lastSyncAt"), QString::number(now));
    }

    void changedVersionIsFetchedWithTheCachedOne()
    {
        // The sandbox serves uk version 2 while the cache holds version 1 with an extra hint.
        // Restore sends the cached version as If-None-Match, gets the new table back and stores
        // version 2.
        putSandboxTable("uk", "2", R"({"auth": {"login": {"title": "Увійти до Tivora"}}})");
        putJson("i18n.manifest",
                R"({"fetchedAt": 1, "locales": {"uk": {"version": "1", "updated_at": ""}}})");
        put("i18n.version.uk", "1");
        putJson("i18n.bundle.uk", R"({"auth": {"login": {"title": "old", "hint": "kept"}}})");
        QVERIFY(test::awaitDone(service->restore()));

        const QJsonArray ukCalls = sandbox.requests("/mobile/translations/uk");
        QCOMPARE(ukCalls.size(), 1);
        QCOMPARE(ukCalls.at(0)["headers"]["if-none-match"].toString(), QStringLiteral("1"));
        QCOMPARE(stored("i18n.version.uk"), QStringLiteral("2"));
        QVERIFY(await(service->applyLocale("uk")));
        // Newer texts replace cached ones key by key.
        QCOMPARE(service->t("auth.login.title"), QStringLiteral("Увійти до Tivora"));
        QCOMPARE(service->t("auth.login.hint"), QStringLiteral("kept"));

        // A locale the service drops stays available while the client runs.
        dropSandboxTable("uk");
        QVERIFY(sync(true));
        QVERIFY(service->isLocaleAvailable("uk"));
    }

    void notModifiedLeavesLocaleWithoutTexts()
    {
        // A version is cached but its table is gone: the service answers 304 and there is nothing to show.
        put("i18n.version.de", "1");
        // With a version cached, the sync does not fetch de at all; the table is requested only
        // when de is applied.
        QVERIFY(sync());
        QCOMPARE(calls("/mobile/translations/de"), 0);
        QVERIFY(service->isLocaleAvailable("de"));

        const QString before = service->language();
        // Applying fails because the 304 brings no texts, so neither the language nor the stored
        // locale may change.
        QVERIFY(!await(service->applyLocale("de")));
        const QJsonArray deCalls = sandbox.requests("/mobile/translations/de");
        QCOMPARE(deCalls.size(), 1);
        QCOMPARE(deCalls.at(0)["headers"]["if-none-match"].toString(), QStringLiteral("1"));
        QCOMPARE(service->language(), before);
        QCOMPARE(stored("tivora.app.locale"), kAbsent);
    }

    // An empty code and a code no manifest names are both refused before anything is applied or
    // stored.
    void unknownLocalesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("never named") << "xx";
    }

    void unknownLocalesAreRefused()
    {
        QFETCH(QString, code);
        const QString before = service->language();
        QVERIFY(!service->isLocaleAvailable(code));
        QVERIFY(!await(service->applyServerLocale(code)));
        QCOMPARE(service->language(), before);
        QCOMPARE(stored("tivora.app.locale"), kAbsent);
    }

    // de is not bundled, so restore can apply the stored choice only once the sync has brought its
    // table.
    void restoreAppliesStoredLocaleOnceTheSyncBringsIt()
    {
        put("tivora.app.locale", "de");
        QVERIFY(test::awaitDone(service->restore()));
        QCOMPARE(service->language(), QStringLiteral("de"));
        QCOMPARE(service->t("tabs.events"), QStringLiteral("Veranstaltungen"));
    }

    // The account's language arrives while the start-up sync runs; the restore must not put
    // back the locale it read before.
    void accountLocaleDuringRestoreStays_data()
    {
        QTest::addColumn<QString>("storedAtStart");
        QTest::newRow("stored locale applied at once") << "en";
        QTest::newRow("stored locale loadable only after the sync") << "de";
    }

    // The 400 ms delay holds the manifest request open, and QTRY_COMPARE waits until it has been
    // sent, so applyServerLocale lands in the middle of restore. Both rows expect ru to win,
    // whether restore applied en at once or would have applied de after the sync.
    void accountLocaleDuringRestoreStays()
    {
        QFETCH(QString, storedAtStart);
        put("tivora.app.locale", storedAtStart);
        sandbox.addFault({{"path", "/mobile/translations"}, {"kind", "delay"}, {"delay_ms", 400}});
        const QFuture<void> restored = service->restore();
        QTRY_COMPARE(calls("/mobile/translations"), 1);

        QVERIFY(await(service->applyServerLocale("ru")));
        QVERIFY(test::awaitDone(restored));
        QCOMPARE(service->language(), QStringLiteral("ru"));
        QCOMPARE(stored("tivora.app.locale"), QStringLiteral("ru"));
    }

    // Formatter passes on the service's language change exactly once and then formats in Russian.
    // Unparsable date text comes back unchanged from formatShortDate but empty from
    // formatEventDate.
    void formatterFollowsTheLanguage()
    {
        Formatter formatter(service);
        QSignalSpy changes(&formatter, &Formatter::languageChanged);
        QVERIFY(await(service->applyLocale("ru")));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(formatter.formatLongDate(QDateTime(QDate(2026, 3, 5), QTime(9, 0))),
                 QStringLiteral("5 марта 2026"));
        QCOMPARE(formatter.formatShortDate(QStringLiteral("soon")), QStringLiteral("soon"));
        QCOMPARE(formatter.formatEventDate(QStringLiteral("soon")), QString());
        QCOMPARE(formatter.formatOrderMoney(12.5, "EUR"), QStringLiteral("€12,50"));
    }

    // The cached lastSyncAt is five minutes old, inside the interval, so restore applies xx from
    // the cached manifest and bundle without sending a single request.
    void restoreFromCacheAlone()
    {
        putJson("i18n.manifest",
                R"({"fetchedAt": 1, "locales": {"xx": {"version": "7", "updated_at": ""}}})");
        putJson("i18n.bundle.xx", R"({"tabs": {"events": "Cached events"}})");
        put("i18n.version.xx", "7");
        put("i18n.lastSyncAt", QString::number(now - 5 * kMinute));
        put("tivora.app.locale", "xx");
        QVERIFY(test::awaitDone(service->restore()));
        QCOMPARE(service->language(), QStringLiteral("xx"));
        QCOMPARE(service->t("tabs.events"), QStringLiteral("Cached events"));
        QCOMPARE(sandbox.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLocaleService)
#include "tst_localeservice.moc"
