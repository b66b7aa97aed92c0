/*
 * Exercises ApiClient end to end against the sandbox server: client headers, the shared token
 * refresh on 401, timeouts, error classification, paging, multipart and streamed uploads with
 * progress and cancellation, downloads, secrets in logs and storage, and aborting work in flight.
 * init gives each test fresh in-memory credentials wrapped by SecureStorage, a network manager,
 * and a client whose unauthorized handler counts its calls in unauthorizedCalls. makeClient
 * parents its clients to the test object, so extra clients made inside a test stay alive until
 * that object is destroyed. The sandbox records requests by path, which lets tests count what
 * reached the server and inspect headers and bodies.
 */
#include "api/ApiClient.h"
#include "api/AuthorizedDownload.h"
#include "api/QueryString.h"
#include "api/TransferProgress.h"
#include "query/MutationObserver.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "session/AuthStore.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

namespace {

// File-level because a Qt message handler is a plain function with no way to reach the test
// object; secretsStayOutOfLogsAndTheStore clears it, fills it, and then scans it.
QStringList capturedLog;

void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // A null category becomes an empty string, so every line starts with the category followed by
    // a space.
    capturedLog << QString::fromUtf8(context.category ? context.category : "") + QLatin1Char(' ') + message;
}

} // namespace

class TestApiClient : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Borrowed pointer to the backend that tokens owns, kept so tests can read the raw stored
    // entries.
    MemoryCredentialBackend *credentials = nullptr;
    SecureStorage *tokens = nullptr;
    QNetworkAccessManager *network = nullptr;
    ApiClient *client = nullptr;
    // Counts the client's calls to its unauthorized handler; init sets it back to zero for each
    // test.
    int unauthorizedCalls = 0;

    // Each client gets the test's token storage and network manager, plus a handler that only
    // counts, so tests can assert how often a request was given up as unauthorized.
    ApiClient *makeClient(const QString &baseUrl, int timeoutMs = ApiClientConfig::DefaultTimeoutMs)
    {
        auto *api = new ApiClient({.baseUrl = baseUrl, .timeoutMs = timeoutMs}, tokens, network, this);
        api->setUnauthorizedHandler([this] { ++unauthorizedCalls; });
        return api;
    }

    void storeToken(const QString &token) { await(tokens->setAccessToken(token, 0)); }

    // The echo endpoint answers with what it received: headers, parsed JSON body, query and parts.
    QJsonObject echo(const ApiResult &result) { return result.value.toObject(); }

private slots:
    void initTestCase() { QVERIFY(sandbox.start()); }

    void init()
    {
        sandbox.clearFaults();
        sandbox.clearRequests();
        // The backend is moved into SecureStorage, so its raw pointer has to be taken first.
        auto backend = std::make_unique<MemoryCredentialBackend>();
        credentials = backend.get();
        tokens = new SecureStorage(std::move(backend), this);
        network = new QNetworkAccessManager(this);
        client = makeClient(sandbox.apiBaseUrl());
        unauthorizedCalls = 0;
    }

    void cleanup()
    {
        // The client is deleted before the token storage and network manager it uses.
        delete client;
        delete network;
        delete tokens;
    }

    void sendsTheClientHeaders()
    {
        storeToken("tok-1");
        // The provider returns upper case and the header must arrive in lower case. The query
        // value contains a space, and the server must read it back unchanged.
        client->setLanguageProvider([] { return QStringLiteral("SR"); });
        const ApiResult result = await(
            client->post("/__echo" + queryString({{"page", 2}, {"q", "a b"}}), QJsonObject{{"name", "Ana"}}));
        QVERIFY(result.ok());
        const QJsonObject headers = echo(result).value("headers").toObject();
        QCOMPARE(headers.value("x-client-platform").toString(), QStringLiteral("web"));
        QCOMPARE(headers.value("x-client-version").toString(), QStringLiteral("1.0.0"));
        QCOMPARE(headers.value("x-language").toString(), QStringLiteral("sr"));
        QCOMPARE(headers.value("authorization").toString(), QStringLiteral("Bearer tok-1"));
        QCOMPARE(headers.value("accept").toString(), QStringLiteral("application/json"));
        QCOMPARE(headers.value("content-type").toString(), QStringLiteral("application/json"));
        QCOMPARE(echo(result).value("json").toObject().value("name").toString(), QStringLiteral("Ana"));
        QCOMPARE(echo(result).value("query").toObject().value("q").toString(), QStringLiteral("a b"));
    }

    void noTokenNoAuthorization()
    {
        const ApiResult result = await(client->get("/__echo"));
        QVERIFY(!echo(result).value("headers").toObject().contains("authorization"));
    }

    // An expired token makes three parallel requests fail with 401. The delayed refresh is still
    // running when all three arrive, so only one refresh is sent and the unauthorized handler
    // never runs.
    void concurrentUnauthorizedShareOneRefresh()
    {
        const QString expired = sandbox.signIn();
        storeToken(expired);
        sandbox.expireTokens(expired);
        // Holds the refresh long enough for all three 401s to arrive while it runs.
        sandbox.addFault({{"path", "/auth/refresh"}, {"kind", "delay"}, {"delay_ms", 400}});
        QSignalSpy refreshes(client, &ApiClient::tokenRefreshStarted);

        QList<QFuture<ApiResult>> calls;
        for (int i = 0; i < 3; ++i)
            calls << client->get("/auth/me");
        for (const auto &call : calls) {
            const ApiResult result = await(call);
            QVERIFY2(result.ok(), qPrintable(apiErrorMessage(result.error, "?")));
            QCOMPARE(result.value.toObject().value("user").toObject().value("email").toString(),
                     QStringLiteral("demo@tivora.app"));
        }
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 1);
        QCOMPARE(unauthorizedCalls, 0);

        const QString fresh = *await(tokens->getAccessToken());
        QVERIFY(fresh != expired);
        // The refresh also wrote a future expiry under its prefixed key in the raw backend.
        QVERIFY(credentials->entries().value("tivora.secure.tivora.auth.expires_at").toLongLong() >
                QDateTime::currentMSecsSinceEpoch());
        const QJsonArray me = sandbox.requests("/auth/me");
        // Three first attempts with the expired token, plus one resend of each with the new token.
        QCOMPARE(me.size(), 6);
        int resentWithNewToken = 0;
        for (const QJsonValue &request : me) {
            const QString bearer =
                request.toObject().value("headers").toObject().value("authorization").toString();
            resentWithNewToken += bearer == "Bearer " + fresh;
        }
        QCOMPARE(resentWithNewToken, 3);
        // The refresh call carried the expired token and an empty JSON body.
        const QJsonObject refresh = sandbox.requests("/auth/refresh").at(0).toObject();
        QCOMPARE(refresh.value("headers").toObject().value("authorization").toString(), "Bearer " + expired);
        // A body of two bytes is the empty JSON object that the comment above describes.
        QCOMPARE(refresh.value("body_size").toInt(), 2);
    }

    // The refresh answers 200 with a failing envelope. Every waiting request then fails with its
    // own 401 as a transport error, none is resent, and the handler runs once per request.
    void failedRefreshFailsEveryoneWithTheirOwn401()
    {
        const QString expired = sandbox.signIn();
        storeToken(expired);
        sandbox.expireTokens(expired);
        sandbox.addFault({{"path", "/auth/refresh"},
                          {"kind", "status"},
                          {"status", 200},
                          {"delay_ms", 300},
                          {"body", QJsonObject{{"success", false}, {"message", "Refresh expired"}}}});
        QList<QFuture<ApiResult>> calls;
        for (int i = 0; i < 3; ++i)
            calls << client->get("/auth/me");
        for (const auto &call : calls) {
            const ApiResult result = await(call);
            QVERIFY(!result.ok());
            QVERIFY(result.error->isTransportError());
            QCOMPARE(result.error->status, 401);
            QCOMPARE(result.error->message, QStringLiteral("Request failed with status code 401"));
        }
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 1);
        QCOMPARE(sandbox.requests("/auth/me").size(), 3);
        QCOMPARE(unauthorizedCalls, 3);
    }

    // Two 401s in a row: the first starts a refresh and one resend, and the resend's 401 is
    // returned as it is, with no second refresh and no call to the unauthorized handler.
    void retriedRequestIsNotRefreshedAgain()
    {
        storeToken(sandbox.signIn());
        sandbox.addFault({{"path", "/auth/me"}, {"kind", "status"}, {"status", 401}, {"count", 2}});
        const ApiResult result = await(client->get("/auth/me"));
        QCOMPARE(result.error->status, 401);
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 1);
        QCOMPARE(sandbox.requests("/auth/me").size(), 2);
        QCOMPARE(unauthorizedCalls, 0);
    }

    // Login is a session endpoint: its 401 goes straight to the caller and the handler without a
    // refresh, even with a token stored. apiErrorMessage shows the generic status text, while the
    // server's own message stays in the body.
    void sessionEndpointsStartNoRefresh()
    {
        storeToken("whatever");
        const ApiResult result = await(client->post(
            "/auth/login", QJsonObject{{"email", "demo@tivora.app"}, {"password", "wrong-password"}}));
        QVERIFY(result.error->isTransportError());
        QCOMPARE(result.error->status, 401);
        QCOMPARE(apiErrorMessage(result.error, "Login failed"),
                 QStringLiteral("Request failed with status code 401"));
        QCOMPARE(result.error->body.toObject().value("message").toString(),
                 QStringLiteral("Invalid email or password"));
        QCOMPARE(unauthorizedCalls, 1);
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 0);
    }

    void withoutTokenNoRefreshIsSent()
    {
        // With no token stored there is nothing to refresh, so the 401 is final and the handler
        // runs.
        const ApiResult result = await(client->get("/auth/me"));
        QCOMPARE(result.error->status, 401);
        QCOMPARE(sandbox.requests("/auth/refresh").size(), 0);
        QCOMPARE(unauthorizedCalls, 1);
    }

    // A 300 ms limit against a 3 s delay; the elapsed bound proves the timeout cut the wait short,
    // and the message names the configured limit.
    void timeoutMessage()
    {
        QCOMPARE(ApiClientConfig().timeoutMs, 15000);
        ApiClient *quick = makeClient(sandbox.apiBaseUrl(), 300);
        sandbox.addFault({{"path", "/__echo"}, {"kind", "delay"}, {"delay_ms", 3000}});
        QElapsedTimer timer;
        timer.start();
        const ApiResult result = await(quick->get("/__echo"));
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(result.error->timedOut);
        QCOMPARE(result.error->message, QStringLiteral("timeout of 300ms exceeded"));
    }

    // The same failing envelope is a response error when it comes with status 200, and
    // apiErrorMessage then shows the first field error. With 422 it is a transport error that
    // shows the status text, and the body keeps the server's message.
    void failureEnvelopeByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("responseError");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 200") << 200 << true << "The email has already been taken.";
        QTest::newRow("status 422") << 422 << false << "Request failed with status code 422";
    }

    void failureEnvelopeByStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, responseError);
        QFETCH(QString, shown);
        const QJsonObject body{
            {"success", false},
            {"message", "The given data was invalid."},
            {"errors", QJsonObject{{"email", QJsonArray{"The email has already been taken."}}}}};
        sandbox.addFault({{"path", "/things"}, {"kind", "status"}, {"status", status}, {"body", body}});
        const ApiResult result = await(client->post("/things", QJsonObject{}));
        QVERIFY(!result.ok());
        QCOMPARE(result.error->isResponseError(), responseError);
        QCOMPARE(apiErrorMessage(result.error, "Fallback"), shown);
        if (!responseError)
            QCOMPARE(result.error->body.toObject().value("message").toString(),
                     QStringLiteral("The given data was invalid."));
    }

    void emptyBodyIsAnApiResponseError()
    {
        // A 200 with no body at all counts as a response error, not as success.
        sandbox.addFault({{"path", "/empty"}, {"kind", "status"}, {"status", 200}});
        const ApiResult result = await(client->get("/empty"));
        QVERIFY(result.error->isResponseError());
        QCOMPARE(result.error->message, QStringLiteral("Empty response from server"));
    }

    void noAnswerIsNetworkError()
    {
        // count -1 keeps dropping every connection, so a resend cannot succeed; a dropped exchange
        // reports status 0.
        sandbox.addFault({{"path", "/__echo"}, {"kind", "drop"}, {"count", -1}});
        ApiResult result = await(client->get("/__echo"));
        QCOMPARE(result.error->message, QStringLiteral("Network Error"));
        QCOMPARE(result.error->status, 0);

        // A base URL that does not answer gives the same message as a dropped connection.
        ApiClient *nowhere = makeClient("http://127.0.0.1:9/api");
        result = await(nowhere->get("/x"));
        QCOMPARE(result.error->message, QStringLiteral("Network Error"));
    }

    void pagedListAndItsMeta()
    {
        // The numbers list lives under the root URL and holds 95 entries, so 20 per page gives 5
        // pages.
        ApiClient *root = makeClient(sandbox.rootUrl());
        const ApiResult first =
            await(root->get("/__sandbox/numbers" + queryString({{"page", 1}, {"per_page", 20}})));
        QVERIFY(first.ok());
        const QJsonObject meta = first.value.toObject().value("meta").toObject();
        QCOMPARE(meta.value("current_page").toInt(), 1);
        QCOMPARE(meta.value("last_page").toInt(), 5);
        QCOMPARE(meta.value("total").toInt(), 95);
        QCOMPARE(first.value.toObject().value("data").toArray().size(), 20);

        // The request cache walks the same list page by page.
        QueryClient queries;
        QueryOptions options;
        options.key = {"numbers"};
        // At 40 per page the cache needs three pages of 40, 40 and 15, and the loop stops once
        // hasNextPage turns false.
        options.fetchPage = [root](int page) {
            return root->get("/__sandbox/numbers" + queryString({{"page", page}, {"per_page", 40}}));
        };
        std::unique_ptr<QueryObserver> list(queries.watch(options, nullptr));
        QTRY_VERIFY(list->isSuccess());
        QCOMPARE(list->items().size(), 40);
        while (list->hasNextPage()) {
            list->fetchNextPage();
            // Each page must finish before the next is requested.
            QTRY_VERIFY(!list->isFetching());
        }
        QCOMPARE(list->items().size(), 95);
        QCOMPARE(list->items().last().toInt(), 95);
        QCOMPARE(list->total(), 95);
    }

    void multipartUpload()
    {
        storeToken("tok-up");
        // One part built from bytes with a file name and type, and one plain text field.
        const ApiResult result = await(client->upload("/__echo", {{.name = "file",
                                                                   .data = QByteArray(1000, 'x'),
                                                                   .fileName = "cover.jpg",
                                                                   .contentType = "image/jpeg"},
                                                                  {.name = "position", .data = "2"}}));
        QVERIFY(result.ok());
        // A raw call: the envelope comes back as it was sent.
        const QJsonObject body = result.value.toObject();
        QCOMPARE(body.value("success").toBool(), true);
        const QJsonObject data = body.value("data").toObject();
        QVERIFY(data.value("headers")
                    .toObject()
                    .value("content-type")
                    .toString()
                    .startsWith("multipart/form-data; boundary="));
        QCOMPARE(data.value("headers").toObject().value("authorization").toString(),
                 QStringLiteral("Bearer tok-up"));
        const QJsonArray parts = data.value("parts").toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).toObject().value("filename").toString(), QStringLiteral("cover.jpg"));
        QCOMPARE(parts.at(0).toObject().value("content_type").toString(), QStringLiteral("image/jpeg"));
        QCOMPARE(parts.at(0).toObject().value("size").toInt(), 1000);
        QCOMPARE(parts.at(1).toObject().value("text").toString(), QStringLiteral("2"));
    }

    void fileUploadIsStreamedWithProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 3 MiB file, uploaded from its path rather than from memory.
        QVERIFY(file.write(QByteArray(3 * 1024 * 1024, 'v')) > 0);
        file.close();

        TransferProgress progress;
        QList<qint64> seen;
        connect(&progress, &TransferProgress::changed, this, [&] { seen << progress.bytesDone(); });
        const ApiResult result = await(client->upload(
            "/__echo",
            {{.name = "media", .fileName = "clip.mp4", .contentType = "video/mp4", .filePath = path}},
            &progress));
        QVERIFY(result.ok());
        const QJsonObject part = result.value["data"]["parts"][0].toObject();
        QCOMPARE(part.value("size").toInt(), 3 * 1024 * 1024);
        QCOMPARE(part.value("filename").toString(), QStringLiteral("clip.mp4"));
        QVERIFY(!seen.isEmpty());
        // Progress values must never go down and must end equal to the total. The total covers the
        // whole request body, so it is larger than the file alone.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(progress.bytesDone(), progress.bytesTotal());
        QVERIFY(progress.bytesTotal() > 3 * 1024 * 1024);
    }

    // A path that cannot be read fails locally with Local as its kind and the file name in its
    // message, and nothing reaches the server.
    void unreadableFileFailsBeforeAnyRequest()
    {
        const ApiResult result = await(client->upload(
            "/__echo", {{.name = "media", .fileName = "clip.mp4", .filePath = "/nonexistent/clip.mp4"}}));
        QVERIFY(!result.ok());
        QCOMPARE(result.error->kind, ApiError::Kind::Local);
        QVERIFY(result.error->message.contains("clip.mp4"));
        QCOMPARE(sandbox.requests("/__echo").size(), 0);
    }

    void cancelledUploadEndsAsCancelled()
    {
        // The 5 s delay holds the reply. The test waits until the whole body has been sent, then
        // cancels, and expects the call to end as cancelled within 2 s.
        sandbox.addFault({{"path", "/__echo"}, {"kind", "delay"}, {"delay_ms", 5000}});
        TransferProgress progress;
        QFuture<ApiResult> pending = client->upload(
            "/__echo", {{.name = "media", .data = QByteArray(4096, 'x'), .fileName = "a.jpg"}}, &progress);
        QTRY_VERIFY(progress.bytesTotal() > 0 && progress.bytesDone() == progress.bytesTotal());
        QElapsedTimer timer;
        timer.start();
        progress.cancel();
        const ApiResult result = await(pending);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(result.error->canceled);
        // Cancelled before it starts: nothing is sent at all.
        sandbox.clearRequests();
        // The progress object is already cancelled, so a new upload that uses it ends before any
        // request.
        const ApiResult early = await(
            client->upload("/__echo", {{.name = "media", .data = "x", .fileName = "a.jpg"}}, &progress));
        QVERIFY(early.error->canceled);
        QCOMPARE(sandbox.requests("/__echo").size(), 0);
    }

    // Only silence counts against a transfer; the whole-exchange limit does not apply.
    void stalledUploadTimesOut()
    {
        // The small body goes out at once; the 3 s silence before the reply is what trips the 300
        // ms limit.
        ApiClient *quick = makeClient(sandbox.apiBaseUrl(), 300);
        sandbox.addFault({{"path", "/__echo"}, {"kind", "delay"}, {"delay_ms", 3000}});
        QElapsedTimer timer;
        timer.start();
        const ApiResult result = await(quick->upload(
            "/__echo", {{.name = "media", .data = QByteArray(1000, 'x'), .fileName = "a.jpg"}}));
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(result.error->timedOut);
    }

    // Without a token the download fails before any request. With one, a path without a leading
    // slash reaches the same endpoint, the title becomes Guests_list with a lower-case extension,
    // and a second file with the same name gets (1). The bearer is sent but the client's own
    // headers are not, and a 404 reports its status.
    void authorizedDownload()
    {
        QTemporaryDir folder;
        AuthorizedDownload downloads(client);
        downloads.setTargetFolder(folder.path());

        DownloadResult result =
            await(downloads.downloadAuthorizedFile("/__download?name=x", "Guests / list", "CSV"));
        QCOMPARE(result.error->message, QStringLiteral("No access token"));
        QCOMPARE(sandbox.requests("/__download").size(), 0);

        storeToken(sandbox.signIn());
        for (const QString expectedName : {"Guests_list.csv", "Guests_list (1).csv"}) {
            result = await(downloads.downloadAuthorizedFile("__download?name=x", "Guests / list", "CSV"));
            QVERIFY(result.ok());
            QCOMPARE(result.savedPath, folder.filePath(expectedName));
            QFile saved(result.savedPath);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), QByteArray("tivora-download:x"));
        }
        const QJsonObject headers =
            sandbox.requests("/__download").last().toObject().value("headers").toObject();
        QVERIFY(headers.value("authorization").toString().startsWith("Bearer "));
        QVERIFY(!headers.contains("x-client-platform"));

        sandbox.addFault({{"path", "/__download"}, {"kind", "status"}, {"status", 404}});
        result = await(downloads.downloadAuthorizedFile("/__download", "x", "pdf"));
        QCOMPARE(result.error->message, QStringLiteral("Download failed (404)"));
    }

    // An address the service handed out is fetched as it stands: the session's token and the
    // client's headers stay home, even with a session.
    void directDownload()
    {
        QTemporaryDir folder;
        AuthorizedDownload downloads(client);
        downloads.setTargetFolder(folder.path());
        storeToken(sandbox.signIn());
        const QString echo = sandbox.apiBaseUrl() + "/__echo?file=1";

        // A title made only of a slash and spaces leaves no usable name, so the given fallback
        // name is used. The saved file is the echo reply, so its headers show what the direct
        // request carried.
        DownloadResult result = await(downloads.downloadDirectFile(echo, " / ", "PDF", "ticket"));
        QVERIFY(result.ok());
        QCOMPARE(result.savedPath, folder.filePath("ticket.pdf"));
        QFile saved(result.savedPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject headers = QJsonDocument::fromJson(saved.readAll())["data"]["headers"].toObject();
        QVERIFY(!headers.isEmpty());
        QVERIFY2(!headers.contains("authorization") && !headers.contains("x-client-platform"),
                 qPrintable(QJsonDocument(headers).toJson()));

        // Refused, answered with an error, or cut off: no file, and the reason.
        result = await(downloads.downloadDirectFile("file:///etc/hostname", "x", "pdf"));
        QCOMPARE(result.error->message, QStringLiteral("Download address refused"));
        sandbox.addFault({{"path", "/__echo"}, {"kind", "status"}, {"status", 404}});
        result = await(downloads.downloadDirectFile(echo, "x", "pdf"));
        QCOMPARE(result.error->message, QStringLiteral("Download failed (404)"));
        sandbox.clearFaults();
        sandbox.addFault({{"path", "/__echo"}, {"kind", "drop"}, {"count", -1}});
        result = await(downloads.downloadDirectFile(echo, "x", "pdf"));
        QVERIFY(!result.ok());
        // After a refused address, a 404 and a dropped transfer, only the first file is in the
        // folder: a failure leaves no partial or hidden file behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ticket.pdf"});
    }

    // Signs in with a known password, stores the session through AuthStore in a real on-disk
    // store, forces a refresh and a failing call, then logs in again, all with every debug
    // category on and messages captured. Afterwards no captured line and no store file may hold
    // the password or any token that was seen.
    void secretsStayOutOfLogsAndTheStore()
    {
        const QString password = QStringLiteral("demo12345");
        QTemporaryDir dataDir;
        capturedLog.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        QString token;
        QStringList secrets{password};
        {
            KeyValueStore store(KeyValueStore::defaultFilePath(dataDir.path()));
            Mmkv mmkv(&store);
            // A sign-in as the client makes it, through the session's own store.
            AuthStore auth(tokens, &mmkv);
            const ApiResult session = await(client->post(
                "/auth/login", QJsonObject{{"email", "demo@tivora.app"}, {"password", password}}));
            QVERIFY(session.ok());
            const QJsonObject record = session.value.toObject();
            secrets << record.value("access_token").toString();
            QVERIFY(await(auth.setSession(record)));
            QVERIFY(await(mmkv.getString(AuthStore::userKey())).has_value());
            // A refresh and a failing call, both with tokens in their headers.
            sandbox.expireTokens();
            QVERIFY(await(client->get("/auth/me")).ok());
            token = *await(tokens->getAccessToken());
            secrets << token;
            sandbox.addFault({{"path", "/auth/me"}, {"kind", "status"}, {"status", 500}});
            QVERIFY(!await(client->get("/auth/me")).ok());
            await(client->post("/auth/login",
                               QJsonObject{{"email", "demo@tivora.app"}, {"password", password}}));
        }
        // Restored before the checks, so any failure prints through the usual handler.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!token.isEmpty());
        for (const QString &secret : std::as_const(secrets)) {
            QVERIFY(!secret.isEmpty());
            for (const QString &line : std::as_const(capturedLog))
                QVERIFY2(!line.contains(secret), qPrintable(line));
            // Every file of the store, its journal included.
            const QStringList files = QDir(dataDir.path()).entryList(QDir::Files);
            QVERIFY(!files.isEmpty());
            for (const QString &name : files) {
                QFile file(dataDir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(name));
            }
        }
    }

    void abortAllCancelsWhatIsInFlight()
    {
        sandbox.addFault({{"path", "/__echo"}, {"kind", "delay"}, {"delay_ms", 2000}});
        QFuture<ApiResult> call = client->get("/__echo");
        // The short wait lets the request go out before abortAll cancels it.
        QTest::qWait(100);
        client->abortAll();
        const ApiResult result = await(call);
        QVERIFY(result.error->canceled);
    }

    // Requests the client gave up itself (a session change) failed nowhere: no error state, no
    // error text, no failure signal for a form's toast.
    void abandonedRequestsAreNoFailures()
    {
        // A query that has already loaded refetches, a second query makes its first load, and a
        // mutation saves, all stuck behind a 3 s delay. After abortAll none of them may end in an
        // error state, show error text or emit failed.
        QueryClient cache;
        QueryOptions read;
        read.key = {"echo", "shown"};
        read.fetch = [this] { return client->get("/__echo"); };
        std::unique_ptr<QueryObserver> shown(cache.watch(read, nullptr));
        QTRY_VERIFY(shown->isSuccess());

        sandbox.addFault({{"path", "/__echo"}, {"kind", "delay"}, {"delay_ms", 3000}, {"count", -1}});
        shown->refetch();
        QueryOptions firstLoad = read;
        firstLoad.key = {"echo", "first"};
        std::unique_ptr<QueryObserver> loading(cache.watch(firstLoad, nullptr));
        MutationOptions save;
        save.request = [this](const QJsonValue &body) { return client->post("/__echo", body); };
        MutationObserver change(&cache, save);
        QSignalSpy failures(&change, &MutationObserver::failed);
        change.mutate(QJsonObject{{"name", "Ana"}});
        // The first load of shown, then its refetch, the first load of the second query and the
        // mutation.
        QTRY_COMPARE(sandbox.requests("/__echo").size(), 4);

        client->abortAll();
        QTRY_VERIFY(!shown->isFetching() && !loading->isFetching() && !change.isPending());
        QVERIFY(shown->isSuccess());
        QVERIFY(!loading->isError());
        QVERIFY(!change.isError());
        for (const QString &message : {shown->errorMessage(), loading->errorMessage(), change.errorMessage()})
            QCOMPARE(message, QString());
        QCOMPARE(failures.size(), 0);
        // apiErrorMessage of a cancellation falls back to the caller's text instead of showing a
        // cancellation message.
        QCOMPARE(apiErrorMessage(ApiError::cancelled(), "Could not save"), QStringLiteral("Could not save"));
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_apiclient.moc"
