/*
 * Drives OAuthSignIn end to end against the sandbox service. Each test gets a fresh AppContext
 * whose host opener is swapped for a lambda that records, or really fetches, the page the client
 * opens. A tivora: link is then fed back through the host bridge as the answer. The recorded
 * address supplies the state to echo, and the sandbox's request log shows what reached the
 * exchange. init must run before each test to set up the context, the opener and the guest status;
 * cleanup clears the session and drops the context, so the next test starts signed out.
 */
#include "AppContext.h"
#include "OAuthSignIn.h"
#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "host/HostBridge.h"
#include "instance/SingleInstance.h"
#include "session/AuthStore.h"
#include "shell/Toasts.h"
#include "storage/CredentialBackend.h"
#include "support/Await.h"
#include "support/Sandbox.h"

#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;

// Google and Apple sign-in against the sandbox: the provider flows, the desktop page's
// answer through tivora: links, and the exchange for a session.
class TestExternalSignIn : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Created once with the test object, so every context made in init uses this same folder as
    // its data folder.
    QTemporaryDir dataDir;
    // Rebuilt in init and destroyed in cleanup, so each test has its own AppContext. The helpers
    // dereference it, so they only work between those two.
    std::unique_ptr<AppContext> context;
    // Every URL handed to the host opener during the current test, in order. init empties it, and
    // sentState reads its last entry, so something must have been opened before that is called.
    QList<QUrl> opened;

    // Reads the title role of each toast row from top to bottom, giving a list the tests compare
    // with the expected messages. An empty list means no toast was shown.
    QStringList toastTitles() const
    {
        QStringList titles;
        Toasts *toasts = context->toasts();
        for (int row = 0; row < toasts->rowCount(); ++row)
            titles.append(toasts->data(toasts->index(row), Toasts::TitleRole).toString());
        return titles;
    }

    // The state the client put into the page address it opened.
    QString sentState() const { return QUrlQuery(opened.last()).queryItemValue("state"); }

    // Plays the browser handing back its callback. The query is appended to the fixed apple
    // callback link and passed to the host bridge as an argument list, the same way a second start
    // delivers it.
    void answer(const QString &query) { context->host()->receiveArguments({"tivora://auth/apple?" + query}); }

    // What the client sent to the exchange, in order.
    QJsonArray exchanges(const QString &provider = "apple")
    {
        // The sandbox logs requests per path. Filtering on the provider's exchange path lets a
        // test count the exchanges and read their bodies; init empties the log.
        return sandbox.requests("/auth/oauth/" + provider);
    }

private slots:
    // One sandbox serves the whole class, and every test relies on it still running.
    void initTestCase() { QVERIFY(sandbox.start()); }

    void init()
    {
        sandbox.clearRequests();
        // Starts from the build's settings and overrides only the service, the data folder and the
        // desktop sign-in page, so the client talks to the sandbox and opens its pages under
        // /desktop-auth.
        Env env = Env::fromBuild();
        env.apiBaseUrl = sandbox.apiBaseUrl();
        env.dataDir = dataDir.path();
        env.desktopAuthUrl = sandbox.rootUrl() + "/desktop-auth";
        // An in-memory credential backend keeps tokens out of the system store, so a sign-in
        // cannot outlive the context.
        context = std::make_unique<AppContext>(env, std::make_unique<MemoryCredentialBackend>());
        context->start(nullptr);
        opened.clear();
        // Installed after start and replacing the host's opener. Returning true reports the page
        // as opened without launching any browser.
        context->host()->setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // Retries until the session settles as guest, so no test begins before the startup check
        // has finished.
        QTRY_COMPARE(context->session()->statusName(), QStringLiteral("guest"));
    }

    void cleanup()
    {
        // Waits for the stored session to be cleared before the context goes away, so a test that
        // signed in leaves nothing behind for the next one.
        test::await(context->session()->clear());
        context.reset();
    }

    void googleIsUnavailableAndSendsNothing()
    {
        OAuthSignIn google;
        google.setProvider("google");
        google.signIn();
        // Google must end at once and quietly: no page recorded, no request left in flight, and
        // nothing logged on the google exchange path.
        QTRY_VERIFY(!google.pending());
        QCOMPARE(toastTitles(), QStringList{"Google sign-in is not available right now"});
        QVERIFY(opened.isEmpty());
        // Waiting for the transport to drain first means any request the sign-in did start has
        // finished and would appear in the log checked next.
        QTRY_COMPARE(context->core()->api()->transport()->inFlight(), 0);
        QCOMPARE(exchanges("google").size(), 0);
    }

    void appleAnswers_data()
    {
        QTest::addColumn<QString>("query"); // {state} stands for the state that was sent
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("exchanged");
        QTest::addColumn<QString>("status");
        const QStringList failed{"Sign in failed. Please try again"};
        // The state here is a fixed value and never the one that was sent, so the answer is
        // refused before any exchange and the failure toast appears.
        QTest::newRow("state mismatch") << "state=0123&id_token=sandbox-apple.a" << failed << 0 << "guest";
        // A cancelled answer shows no toast at all and makes no exchange.
        QTest::newRow("cancelled") << "state={state}&error=cancelled" << QStringList{} << 0 << "guest";
        QTest::newRow("provider error") << "state={state}&error=invalid_client" << failed << 0 << "guest";
        QTest::newRow("no token") << "state={state}" << failed << 0 << "guest";
        // Here the exchange is made once and the sandbox refuses the token; the toast carries the
        // HTTP status of that refusal.
        QTest::newRow("token the service refuses")
            << "state={state}&id_token=forged" << QStringList{"Request failed with status code 401"} << 1
            << "guest";
        // The name is only spaces, written as %20%20. The row expects it to be left out of the
        // body while the token and code are still sent, and this token is one the sandbox accepts.
        QTest::newRow("blank name") << "state={state}&id_token=sandbox-apple.blank-name&name=%20%20&code=c1"
                                    << QStringList{} << 1 << "authenticated";
    }

    void appleAnswers()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, toasts);
        QFETCH(int, exchanged);
        QFETCH(QString, status);

        OAuthSignIn apple;
        apple.setProvider("apple");
        apple.signIn();
        // pending becomes true once the page is opened and stays so until an answer, a timeout or
        // a failure ends the wait.
        QVERIFY(apple.pending());
        QCOMPARE(opened.size(), 1);
        // The page is the configured desktop-auth base plus the provider's page, with the state as
        // the first query item.
        QVERIFY(opened.first().toString().startsWith(sandbox.rootUrl() + "/desktop-auth/apple.html?state="));
        // The state must be exactly 32 lowercase hex digits, which is 128 bits.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(sentState()).hasMatch());

        // Other links are not the answer.
        context->host()->receiveArguments({"tivora://events/1"});
        QVERIFY(apple.pending());

        // Works on a copy of the fetched query, putting the state that was actually sent wherever
        // the row has the {state} marker.
        answer(QString(query).replace("{state}", sentState()));
        QTRY_VERIFY(!apple.pending());
        QTRY_COMPARE(context->session()->statusName(), status);
        QCOMPARE(toastTitles(), toasts);
        const QJsonArray sent = exchanges();
        QCOMPARE(sent.size(), exchanged);
        // Only the accepted row checks the body. The blank name is absent, the token and code go
        // under the exchange's field names, and the locale is en.
        if (status == "authenticated") {
            const QJsonObject body = sent.first().toObject().value("body").toObject();
            QVERIFY(!body.contains("name"));
            QCOMPARE(body.value("id_token").toString(), QStringLiteral("sandbox-apple.blank-name"));
            QCOMPARE(body.value("apple_authorization_code").toString(), QStringLiteral("c1"));
            QCOMPARE(body.value("locale").toString(), QStringLiteral("en"));
        }
    }

    void appleTimesOutAndIgnoresALateAnswer()
    {
        OAuthSignIn apple;
        apple.setProvider("apple");
        // 300 ms instead of the default, so the timeout fires well within the QTRY wait below.
        apple.setAppleTimeout(300);
        apple.signIn();
        apple.signIn(); // a second press while waiting does nothing
        // The second press did not open another page.
        QCOMPARE(opened.size(), 1);
        QTRY_VERIFY(!apple.pending());
        QCOMPARE(toastTitles(), QStringList{"Sign in failed. Please try again"});

        // The state is right but the answer comes after the timeout. The fixed wait gives the
        // client time to act on it, and still no exchange may follow.
        answer("state=" + sentState() + "&id_token=sandbox-apple.late");
        QTest::qWait(300);
        QCOMPARE(exchanges().size(), 0);
        QCOMPARE(context->session()->statusName(), QStringLiteral("guest"));
    }

    void appleStopsWhenNoBrowserOpens()
    {
        // This opener records the URL but reports failure, as when no browser could be started, so
        // the sign-in must end at once with the failure toast.
        context->host()->setOpener([this](const QUrl &url) {
            opened.append(url);
            return false;
        });
        OAuthSignIn apple;
        apple.setProvider("apple");
        apple.signIn();
        QTRY_VERIFY(!apple.pending());
        QCOMPARE(toastTitles(), QStringList{"Sign in failed. Please try again"});
        // The state is still known from the recorded address, but the client is no longer waiting.
        // An answer carrying it must not reach the exchange.
        answer("state=" + sentState() + "&id_token=sandbox-apple.unasked");
        QTest::qWait(200);
        QCOMPARE(exchanges().size(), 0);
    }

    // The whole path: the system browser shows the service's page, the person continues,
    // the browser starts the client a second time with the answer, which the running
    // client takes over and exchanges for a session.
    void appleThroughTheBrowserAndASecondStart()
    {
        // One temporary profile holds both the instance lock and the second process's data, so the
        // test and the launched client meet on the same single-instance channel.
        QTemporaryDir profile;
        SingleInstance instance(profile.path());
        // This process claims the instance and listens first. The client started later then finds
        // it running and hands over its arguments.
        QVERIFY(instance.claim());
        QVERIFY(instance.listen());
        // Arguments handed over by a second start reach the host bridge just as answer() delivers
        // them.
        connect(&instance, &SingleInstance::argumentsReceived, context->host(),
                &HostBridge::receiveArguments);

        // Plays the system browser: a plain network manager that fetches the page the client
        // opens.
        QNetworkAccessManager browser;
        // Stays -1 until the second process finishes; the test waits for it to become 0.
        int secondStartExit = -1;
        context->host()->setOpener([&](const QUrl &page) {
            QNetworkReply *reply = browser.get(QNetworkRequest(page));
            connect(reply, &QNetworkReply::finished, this, [&, reply] {
                reply->deleteLater();
                const QString html = QString::fromUtf8(reply->readAll());
                const QRegularExpressionMatch link =
                    QRegularExpression("id=\"continue\"[^>]*href=\"([^\"]+)\"").match(html);
                QVERIFY2(link.hasMatch(), qPrintable(html));
                // The page writes the href HTML-escaped, so &amp; is turned back into & before it
                // is passed as an argument.
                const QString href = QString(link.captured(1)).replace("&amp;", "&");
                // Parented to the test object so it outlives this lambda; its finished handler
                // deletes it.
                auto *second = new QProcess(this);
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                // Points the second start at the shared profile and the sandbox, so it reaches the
                // same instance and service.
                environment.insert("TIVORA_DATA_DIR", profile.path());
                environment.insert("TIVORA_API_BASE_URL", sandbox.apiBaseUrl());
                second->setProcessEnvironment(environment);
                connect(second, &QProcess::finished, this, [&, second](int code) {
                    secondStartExit = code;
                    second->deleteLater();
                });
                // TIVORA_CLIENT_PATH comes from the build and names the client executable; the
                // link is its only argument.
                second->start(TIVORA_CLIENT_PATH, {href});
            });
            return true;
        });

        OAuthSignIn apple;
        apple.setProvider("apple");
        apple.signIn();
        // Allows up to 30 seconds for the second process to start, hand over its link and exit
        // with 0.
        QTRY_COMPARE_WITH_TIMEOUT(secondStartExit, 0, 30000);
        QTRY_COMPARE(context->session()->statusName(), QStringLiteral("authenticated"));
        QTRY_VERIFY(!apple.pending());
        const QJsonObject body = exchanges().first().toObject().value("body").toObject();
        // Unlike the blank-name row, the sandbox page supplies a name. It is sent in the exchange
        // and becomes the session's user name.
        QCOMPARE(body.value("name").toString(), QStringLiteral("Apple Demo"));
        QVERIFY(!body.value("apple_authorization_code").toString().isEmpty());
        QCOMPARE(context->session()->property("userName").toString(), QStringLiteral("Apple Demo"));
    }
};

QTEST_GUILESS_MAIN(TestExternalSignIn)
#include "tst_externalsignin.moc"
