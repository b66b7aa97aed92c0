/*
 * Drives the whole client offscreen against the sandbox. It covers the sign-in, registration and
 * password-reset forms, external sign-in through a browser callback, the shell layout at different
 * window widths, and sign-out or a failed token refresh clearing the cache and stored records. It
 * also covers sessions surviving or not surviving a relaunch, the account's language, and two pure
 * helpers. init clears the request log and launches; cleanup turns the credential store back to
 * answering, clears the session, returns to English and quits. Checks read QML items by
 * objectName, the sandbox request log, the query cache and the storage services.
 */
#include "AppBridge.h"
#include "AppContext.h"
#include "Icon.h"
#include "api/ApiClient.h"
#include "host/HostBridge.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QQmlComponent>
#include <QQuickStyle>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace tivora;

// The client as a person uses it: the real window offscreen against the sandbox.
class TestShell : public test::ClientWindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        // The sandbox is started once and serves every test in the class.
        QVERIFY(startSandbox());
    }

    void init()
    {
        // Cleared before launch, so each test's request counts start from zero.
        sandbox.clearRequests();
        launch();
    }

    void cleanup()
    {
        // Undoes the Refuse mode that a test may have set, before the session is cleared.
        credentials.setMode(MemoryCredentialBackend::Mode::Answer);
        // Every test starts as a guest on a machine that has seen the client before.
        test::await(context->session()->clear());
        // Every test compares English strings unless it switches the locale itself.
        test::await(context->i18n()->changeLocale("en"));
        quit();
    }

    void guestSeesSignInAndEmptyFormSendsNothing()
    {
        QCOMPARE(window->title(), QStringLiteral("Tivora"));
        QCOMPARE(window->minimumSize(), QSize(960, 640));
        QTRY_VERIFY(find("loginScreen"));
        snapshot("login-en");
        press("submitButton");
        // Submitting an empty form marks both fields as required.
        QCOMPARE(errorOf("emailInput"), QStringLiteral("Enter email"));
        QCOMPARE(errorOf("passwordInput"), QStringLiteral("Enter password"));
        type("emailInput", "demo@");
        press("submitButton");
        // "demo@" fails the format check, and no login request reaches the service.
        QCOMPARE(errorOf("emailInput"), QStringLiteral("Invalid email"));
        waitForRequestsToLand();
        QCOMPARE(sandbox.requests("/auth/login").size(), 0);
    }

    void failedSignInKeepsWhatWasTyped()
    {
        QTRY_VERIFY(find("loginScreen"));
        type("emailInput", "demo@tivora.app");
        type("passwordInput", "not-the-password");
        press("submitButton");
        // The service's 401 is shown under the password field, while both fields keep their text
        // and the session stays guest.
        QTRY_COMPARE(errorOf("passwordInput"), QStringLiteral("Request failed with status code 401"));
        QVERIFY(find("toast"));
        QCOMPARE(find("emailInput")->property("text").toString(), QStringLiteral("demo@tivora.app"));
        QCOMPARE(find("passwordInput")->property("text").toString(), QStringLiteral("not-the-password"));
        QCOMPARE(context->session()->statusName(), QStringLiteral("guest"));
    }

    void externalSignInButtons()
    {
        QTRY_VERIFY(find("loginScreen"));
        QVERIFY(!find("appleButton")); // no desktop sign-in page in this build
        // Our own neutral mark, not another product's logo.
        QCOMPARE(find("googleButton")->property("icon").toString(), QStringLiteral("google"));
        // Exactly one icon, and a valid one, draws the Google button's mark.
        const QList<Icon *> googleMark = find("googleButton")->findChildren<Icon *>();
        QCOMPARE(googleMark.size(), 1);
        QVERIFY(googleMark.first()->isValid());
        press("googleButton");
        QTRY_VERIFY(find("toast"));
        // The only toast is the notice that Google sign-in is unavailable.
        QCOMPARE(toastTitles(), QStringList{"Google sign-in is not available right now"});

        // With a desktop sign-in page, Apple opens it in the browser and its answer signs in.
        quit();
        // Relaunches with a desktop sign-in page address, which makes the Apple button appear.
        launch(sandbox.rootUrl() + "/desktop-auth");
        QList<QUrl> opened;
        // Records the URL instead of opening a browser; returning true reports the open as
        // successful.
        context->host()->setOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QTRY_VERIFY(find("loginScreen"));
        snapshot("login-apple");
        press("appleButton");
        QCOMPARE(opened.size(), 1);
        QTRY_VERIFY(find("appleButton")->property("loading").toBool());
        // The state sent out in the opened URL is echoed back in the callback, as a real answer
        // would carry it.
        const QString state = QUrlQuery(opened.first()).queryItemValue("state");
        // Hands the client the callback link as if the system had passed it on the command line.
        context->host()->receiveArguments(
            {"tivora://auth/apple?state=" + state + "&id_token=sandbox-apple.shell-test&name=Ana"});
        QTRY_VERIFY(find("tabsScreen"));
        QCOMPARE(context->session()->userName(), QStringLiteral("Ana"));
        // The Apple answer signs in without any request to the Google endpoint.
        QCOMPARE(sandbox.requests("/auth/oauth/google").size(), 0);
    }

    void failedRestartKeepsTheClientRunning()
    {
        QTRY_VERIFY(find("loginScreen"));
        QVERIFY(test::await(context->i18n()->changeLocale("ru")));
        // The relauncher returns error text instead of starting a process; relaunch passes that
        // text back and shows a Russian toast, and the window stays up.
        context->host()->setRelauncher([] { return QStringLiteral("The new process did not start"); });
        QCOMPARE(context->host()->relaunch(), QStringLiteral("The new process did not start"));
        QTRY_COMPARE(toastTitles(), QStringList{"Не удалось перезапустить Tivora"});
        snapshot("restart-failed-ru");
        QVERIFY(find("loginScreen"));
        QVERIFY(window->isVisible());
    }

    void linksInTextOpenOutsideByTheSameRule()
    {
        QList<QUrl> opened;
        context->host()->setOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QQmlComponent component(engine.get());
        // Builds a RichTextLabel from inline QML so its link handling can be driven directly.
        component.setData(
            "import Tivora.Core\nRichTextLabel { text: '<a href=\"https://tivora.app\">x</a>' }", {});
        std::unique_ptr<QObject> label(component.create());
        QVERIFY2(label, qPrintable(component.errorString()));
        // Four links are tried; only the https one reaches the opener, and the file, javascript
        // and bare relative links are dropped.
        for (const char *link :
             {"https://tivora.app/help", "file:///etc/passwd", "javascript:alert(1)", "help"})
            QMetaObject::invokeMethod(label.get(), "linkActivated",
                                      Q_ARG(QString, QString::fromLatin1(link)));
        QCOMPARE(opened, QList<QUrl>{QUrl("https://tivora.app/help")});
    }

    void registrationPasswordMinimum()
    {
        QTRY_VERIFY(find("loginScreen"));
        context->router()->push("/register");
        QTRY_VERIFY(find("registerScreen"));
        type("nameInput", "Ana");
        type("emailInput", "ana@example.org");
        // Seven characters, one short of the minimum, so no register request is sent.
        type("passwordInput", "1234567");
        press("submitButton");
        QCOMPARE(errorOf("passwordInput"), QStringLiteral("Minimum 8 characters"));
        waitForRequestsToLand();
        QCOMPARE(sandbox.requests("/auth/register").size(), 0);
    }

    void forgotPasswordReturnsToSignInWithToast()
    {
        QTRY_VERIFY(find("loginScreen"));
        context->router()->push("/forgot-password");
        QTRY_VERIFY(find("forgotPasswordScreen"));
        type("emailInput", "demo@tivora.app");
        press("submitButton");
        QTRY_VERIFY(find("loginScreen"));
        QVERIFY(find("toast"));
        // Exactly one reset request is sent before the client returns to sign-in with a toast.
        QCOMPARE(sandbox.requests("/auth/forgot-password").size(), 1);
    }

    void shellLayoutsFollowTheWidth()
    {
        signInAs("demo@tivora.app");
        QVERIFY(find("desktopSidebar"));
        QVERIFY(!find("bottomTabBar"));
        // Only the current route's sidebar entry is active, and it follows the push to /events.
        QVERIFY(find("sidebar:/")->property("active").toBool());
        context->router()->push("/events");
        QVERIFY(find("sidebar:/events")->property("active").toBool());
        QVERIFY(!find("sidebar:/")->property("active").toBool());
        snapshot("shell-1280");

        // At 960 wide the sidebar gives way to the bottom tab bar, and at 1100 it returns; the
        // route stays /events throughout.
        window->resize(960, 840);
        QTRY_VERIFY(find("bottomTabBar"));
        QVERIFY(!find("desktopSidebar"));
        QCOMPARE(context->router()->currentPath(), QStringLiteral("/events"));
        snapshot("shell-960");
        window->resize(1100, 840);
        QTRY_VERIFY(find("desktopSidebar"));
        QCOMPARE(context->router()->currentPath(), QStringLiteral("/events"));

        // A pushed screen covers the shell and offers the way back.
        context->router()->push("/team");
        // A pushed screen replaces the shell's sidebar until back is pressed.
        QTRY_VERIFY(find("comingSoonScreen"));
        QVERIFY(!find("desktopSidebar"));
        context->router()->back();
        QTRY_VERIFY(find("desktopSidebar"));
    }

    void moreScreenAndSignOut()
    {
        signInAs("demo@tivora.app");
        context->router()->push("/more");
        QTRY_VERIFY(find("moreScreen"));
        QVERIFY(find("profileCard"));
        snapshot("more-en");
        press("signOutButton");
        QTRY_VERIFY(find("loginScreen"));
        QCOMPARE(context->session()->statusName(), QStringLiteral("guest"));
    }

    void signingOutEndsEverythingOfTheSession_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the More screen's button") << "more";
        // One row signs out by the button, the other by clearing the session with an event detail
        // open.
        QTest::newRow("the events screen with the detail open, ended by the service") << "events";
    }

    void signingOutEndsEverythingOfTheSession()
    {
        QFETCH(QString, where);
        signInAs("demo@tivora.app");
        // A stored access token proves there is something to clear.
        const QString token =
            test::await(context->core()->secureStorage()->getAccessToken()).value_or(QString());
        QVERIFY(!token.isEmpty());
        QueryClient *cache = context->core()->queries();
        if (where == "more") {
            context->router()->push("/more");
            QTRY_VERIFY(find("moreScreen"));
            // Waits for cached queries, so that clearing them is actually tested.
            QTRY_VERIFY(cache->queryData({"auth", "me"}).has_value());
        } else {
            const ApiResult events = test::await(context->core()->api()->get("/events"));
            const QString uuid = events.value["data"][0]["uuid"].toString();
            QVERIFY(!uuid.isEmpty());
            context->router()->push("/events/" + uuid);
            QTRY_VERIFY(cache->queryData({"events", "detail", uuid}).has_value());
        }
        QTRY_VERIFY(cache->queryData(CabinetPreferencesApi::prefsKey()).has_value());
        // Only requests made after sign-out are left in the log for the header check.
        sandbox.clearRequests();

        if (where == "more")
            press("signOutButton");
        else
            context->session()->clear(); // what the client does when the service ends the session
        QTRY_VERIFY(find("loginScreen"));
        QTest::qWait(500); // anything the old screens would still ask for
        waitForRequestsToLand();
        // Every later request must carry no authorization header; the failure message names the
        // path and the header it sent.
        for (const QJsonValue &request : sandbox.requests()) {
            const QString authorization = request["headers"]["authorization"].toString();
            QVERIFY2(authorization.isEmpty(),
                     qPrintable(request["path"].toString() + " sent " + authorization));
        }
        QCOMPARE(context->session()->userName(), QString());

        // A restart finds neither record of the account.
        quit();
        launch();
        QTRY_VERIFY(find("loginScreen"));
        // After relaunch, neither the user record nor the organizer record remains in storage.
        QCOMPARE(test::await(context->core()->mmkv()->getString(AuthStore::userKey())),
                 std::optional<QString>());
        QCOMPARE(test::await(context->core()->mmkv()->getString(AuthStore::organizerKey())),
                 std::optional<QString>());
    }

    void aFailedTokenRefreshReturnsToSignInWithTheCacheEmptied()
    {
        signInAs("demo@tivora.app");
        QueryClient *cache = context->core()->queries();
        context->router()->push("/more");
        QTRY_VERIFY(find("moreScreen"));
        QTRY_VERIFY(cache->queryData({"auth", "me"}).has_value());
        QTRY_VERIFY(cache->queryData(CabinetPreferencesApi::prefsKey()).has_value());

        // With the tokens expired and refresh answering 401, refetching the profile forces one
        // failed refresh.
        sandbox.expireTokens();
        sandbox.addFault({{"path", "/auth/refresh"}, {"kind", "status"}, {"status", 401}});
        cache->invalidate({"auth", "me"});
        QTRY_VERIFY(find("loginScreen"));
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 1);
        // The failed refresh empties the cache, deletes the access token and leaves a guest.
        QVERIFY(!cache->queryData({"auth", "me"}).has_value());
        QVERIFY(!cache->queryData(CabinetPreferencesApi::prefsKey()).has_value());
        QCOMPARE(test::await(context->core()->secureStorage()->getAccessToken()), std::optional<QString>());
        QCOMPARE(context->session()->statusName(), QStringLiteral("guest"));
    }

    void aSessionTheCredentialStoreRefusesLastsUntilClosing()
    {
        // With the credential store refusing, sign-in still works for this run only, and a
        // relaunch returns to sign-in.
        credentials.setMode(MemoryCredentialBackend::Mode::Refuse);
        signInAs("demo@tivora.app");
        QTRY_VERIFY(toastTitles().contains("Signed in for now only"));
        quit();
        credentials.setMode(MemoryCredentialBackend::Mode::Answer);
        launch();
        QTRY_VERIFY(find("loginScreen"));
    }

    void sessionSurvivesARestartWithoutAskingTheService()
    {
        signInAs("demo@tivora.app");
        quit();
        sandbox.clearRequests();
        // Shared, not a reference to this frame: the connection lives on with the client,
        // and the sign-out in cleanup() emits the signal again.
        const auto requestsWhenKnown = std::make_shared<int>(-1);
        // The restored profile arrives just before the status, so nothing the status starts
        // (the language sync's read) can be on the wire yet when the log is read.
        launch(std::nullopt, [this, requestsWhenKnown](AppContext *restarted) {
            connect(restarted->session(), &AuthStore::profileChanged, this, [this, requestsWhenKnown] {
                if (*requestsWhenKnown < 0)
                    *requestsWhenKnown = static_cast<int>(sandbox.requests().size());
            });
        });
        QTRY_VERIFY(find("tabsScreen"));
        // Zero requests at that moment shows the profile came from storage and not from the
        // service.
        QCOMPARE(*requestsWhenKnown, 0);
        QCOMPARE(context->session()->user().value("email").toString(), QStringLiteral("demo@tivora.app"));
    }

    void accountLanguageAndASecondAccountSeeNothingOfTheFirst()
    {
        signInAs("demo@tivora.app");
        context->router()->push("/more");
        QTRY_VERIFY(find("moreScreen"));
        QTRY_VERIFY(context->core()->queries()->queryData({"auth", "me"}).has_value());
        QCOMPARE(context->i18n()->language(), QStringLiteral("en"));

        context->router()->push("/more");
        press("signOutButton");
        QTRY_VERIFY(find("loginScreen"));
        // Starts true so the check fails if the second account never becomes authenticated.
        bool leftover = true;
        connect(context->session(), &AuthStore::statusChanged, this, [&] {
            if (context->session()->isAuthenticated())
                leftover =
                    context->core()->queries()->queryData({"auth", "me"}).has_value() ||
                    context->core()->queries()->queryData(CabinetPreferencesApi::prefsKey()).has_value();
        });
        signInAs("ru@tivora.app");
        // At the moment the second account is signed in, nothing from the first account is cached.
        QVERIFY(!leftover);
        QCOMPARE(context->session()->user().value("name").toString(), QStringLiteral("Анна Петрова"));

        // The account's language arrives with the cabinet preferences and is kept.
        QTRY_COMPARE(context->i18n()->language(), QStringLiteral("ru"));
        // The language is saved under this storage key.
        QTRY_COMPARE(test::await(context->core()->mmkv()->getString("tivora.app.locale")),
                     std::optional<QString>("ru"));
        context->router()->push("/more");
        QTRY_VERIFY(find("moreScreen"));
        snapshot("more-ru");
        press("signOutButton");
        QTRY_VERIFY(find("loginScreen"));
        snapshot("login-ru");
        // After sign-out, the sign-in screen stays in Russian until the locale is changed back.
        QCOMPARE(find("submitButton")->property("label").toString(), QStringLiteral("Войти"));
        test::await(context->i18n()->changeLocale("en"));
        QTRY_COMPARE(find("submitButton")->property("label").toString(), QStringLiteral("Sign in"));
    }

    void badgesAndInitials_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("five") << 5 << "5";
        QTest::newRow("ninety-nine") << 99 << "99";
        // Counts up to 99 are shown as they are, anything higher is shown as "99+", and zero gives
        // an empty badge.
        QTest::newRow("hundred") << 100 << "99+";
    }

    void badgesAndInitials()
    {
        QFETCH(int, count);
        QFETCH(QString, badge);
        QCOMPARE(AppBridge::badgeText(count), badge);
        // "anna petrova" gives "AN", and an empty name gives "TI".
        QCOMPARE(AppBridge::initials("anna petrova"), QStringLiteral("AN"));
        QCOMPARE(AppBridge::initials(""), QStringLiteral("TI"));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
