/*
 * Runs the router over a real session chain: each test builds a key-value store on a temporary
 * SQLite file, an in-memory credential backend, the session store and the router, then tears them
 * down. Route matching is checked against the static route table, then the router's stack is
 * checked as the session hydrates, signs in and clears. Asynchronous session and storage calls are
 * driven to completion with await, so each check sees the state they leave.
 */
#include "RouteTable.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

class TestRouter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Raw pointers owned by the test: init creates them and cleanup deletes them around every test
    // function.
    KeyValueStore *store = nullptr;
    Mmkv *mmkv = nullptr;
    SecureStorage *tokens = nullptr;
    AuthStore *session = nullptr;
    Router *router = nullptr;

    // Stores a token valid for 60 seconds together with a user profile, which moves the session to
    // signed in.
    void signIn()
    {
        await(session->setSession(
            QJsonObject{{"access_token", "t"}, {"expires_in", 60}, {"user", QJsonObject{{"name", "Ana"}}}}));
    }

private slots:
    // Each object is built on the one created before it, so this order cannot change.
    void init()
    {
        store = new KeyValueStore(dir.filePath("kv.sqlite"));
        mmkv = new Mmkv(store);
        tokens = new SecureStorage(std::make_unique<MemoryCredentialBackend>());
        session = new AuthStore(tokens, mmkv);
        router = new Router(session);
        // Parented to the router, the model tester is deleted with it and turns any breach of the
        // item-model contract into a test failure.
        new QAbstractItemModelTester(router, QAbstractItemModelTester::FailureReportingMode::QtTest, router);
    }

    void cleanup()
    {
        // Deleted in reverse order of creation, so nothing outlives what it was built on.
        delete router;
        delete session;
        delete tokens;
        delete mmkv;
        delete store;
    }

    void matching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("group segment ignored") << "/(tabs)/events"
                                               << "/events" << QVariantMap{};
        QTest::newRow("literal before pattern") << "/events/create"
                                                << "/events/create" << QVariantMap{};
        QTest::newRow("parameter") << "/events/abc-1/tickets"
                                   << "/events/{uuid}/tickets" << QVariantMap{{"uuid", "abc-1"}};
        QTest::newRow("two parameters")
            << "/payments/profiles/7/documents/offer"
            << "/payments/profiles/{id}/documents/{type}" << QVariantMap{{"id", "7"}, {"type", "offer"}};
        // A trailing slash is ignored and the query string adds its values as parameters.
        QTest::newRow("trailing slash and query") << "/orders/?page=2"
                                                  << "/orders" << QVariantMap{{"page", "2"}};
        // Query values are percent-decoded, and a path parameter beats a query value of the same
        // name, so uuid=other is dropped.
        QTest::newRow("query values decoded, path wins")
            << "/events/created/u1?eventName=Jazz%20%26%20Blues&uuid=other&published=0"
            << "/events/created/{uuid}"
            << QVariantMap{{"uuid", "u1"}, {"eventName", "Jazz & Blues"}, {"published", "0"}};
        // An empty path matches the root route.
        QTest::newRow("root") << ""
                              << "/" << QVariantMap{};
    }

    void matching()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(QVariantMap, params);
        const auto match = matchRoute(routeTable(), path);
        QVERIFY(match.has_value());
        QCOMPARE(match->route.pattern, pattern);
        QCOMPARE(match->params, params);
        // Every row also confirms that a path outside the table gives no match.
        QVERIFY(!matchRoute(routeTable(), "/no/such/place").has_value());
    }

    void everyRouteHasAScreen()
    {
        for (const RouteDef &route : routeTable())
            QVERIFY2(route.screen.startsWith("qrc:/qt/qml/"), qPrintable(route.pattern));
    }

    void startRouteFollowsTheSession()
    {
        // Before hydrate has run, the only entry lies in the "start" area.
        QCOMPARE(router->data(router->index(0), Router::AreaRole).toString(), QStringLiteral("start"));
        await(session->hydrate());
        QCOMPARE(router->currentPath(), QStringLiteral("/login"));
        // A guest asking for a tab stays on the login route even though the stack grows to two
        // entries.
        router->push("/events"); // the tabs are closed to a guest
        QCOMPARE(router->currentPath(), QStringLiteral("/login"));
        QCOMPARE(router->depth(), 2);
        router->reset();
        signIn();
        // The sign-in area gives way to the tabs at once.
        QCOMPARE(router->currentPath(), QStringLiteral("/"));
        QCOMPARE(router->currentArea(), RouteArea::Tabs);
        // A signed-in user asking for the login route stays in the tabs area.
        router->push("/login");
        QCOMPARE(router->currentArea(), RouteArea::Tabs);
    }

    void tabsAreNeverStacked()
    {
        signIn();
        router->reset();
        // The group segment is dropped, and a tab replaces the whole stack instead of sitting on
        // it.
        router->push("/(tabs)/events");
        QCOMPARE(router->depth(), 1);
        QCOMPARE(router->currentPath(), QStringLiteral("/events"));
        router->push("/orders");
        router->push("/orders/sig-1");
        QCOMPARE(router->depth(), 3);
        // The third entry carries the order signature taken from the last path segment.
        QCOMPARE(router->data(router->index(2), Router::ParamsRole).toMap().value("signature").toString(),
                 QStringLiteral("sig-1"));
        router->push("/more");
        QCOMPARE(router->depth(), 1);
        QCOMPARE(router->currentPath(), QStringLiteral("/more"));
        router->push("/nowhere");
        QCOMPARE(router->currentPath(), QStringLiteral("/")); // unknown paths open the start route
        // Back never pops the last entry, so the stack ends at one entry however many backs are
        // called.
        router->back();
        router->back();
        QCOMPARE(router->depth(), 1);
    }

    void signingOutReturnsToLogin()
    {
        signIn();
        router->reset();
        router->push("/more");
        await(session->clear());
        QCOMPARE(router->currentPath(), QStringLiteral("/login"));
    }

    void activeEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("active");
        // A non-root entry is active on its own path and below it, but only at a segment boundary,
        // so "/events" is not active on "/eventsx"; the root entry is active only on "/" itself.
        QTest::newRow("events on events") << "/events"
                                          << "/events" << true;
        QTest::newRow("events below events") << "/events"
                                             << "/events/x" << true;
        QTest::newRow("events on eventsx") << "/events"
                                           << "/eventsx" << false;
        QTest::newRow("home only on root") << "/"
                                           << "/" << true;
        QTest::newRow("home not on events") << "/"
                                            << "/events" << false;
    }

    void activeEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, current);
        QFETCH(bool, active);
        QCOMPARE(Router::isActivePath(entry, current), active);
    }

    void hydrateWithTokenButNoProfile()
    {
        // A stored token with no stored profile is enough for the authenticated status and the
        // tabs, leaving the user empty.
        await(tokens->setAccessToken("stored", 0));
        await(session->hydrate());
        QCOMPARE(session->statusName(), QStringLiteral("authenticated"));
        QVERIFY(session->user().isEmpty());
        QCOMPARE(router->currentArea(), RouteArea::Tabs);
    }

    void clearRemovesEverything()
    {
        // Signing in writes the user under userKey; clear must remove the token, its expiry, the
        // user and the organizer entry.
        signIn();
        QVERIFY(await(mmkv->getString(AuthStore::userKey())).has_value());
        await(session->clear());
        QCOMPARE(await(tokens->getAccessToken()), std::optional<QString>());
        QCOMPARE(await(tokens->getExpiresAt()), std::optional<qint64>());
        QCOMPARE(await(mmkv->getString(AuthStore::userKey())), std::optional<QString>());
        QCOMPARE(await(mmkv->getString(AuthStore::organizerKey())), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
