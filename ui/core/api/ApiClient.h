#pragma once

#include "ApiError.h"
#include "HttpTransport.h"

#include <QFuture>
#include <QJsonValue>
#include <QObject>
#include <QPromise>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tivora {

class SecureStorage;

struct ApiClientConfig {
    static constexpr int DefaultTimeoutMs = 15000;

    QString baseUrl;
    QString appVersion = QStringLiteral("1.0.0");
    QString platform = QStringLiteral("web");
    int timeoutMs = DefaultTimeoutMs;
};

struct ApiRequest {
    QByteArray method = "GET";
    QString path; // begins with "/", may carry a query string
    std::optional<QJsonValue> body;
    QList<MultipartPart> parts;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool unwrap = true;       // false: the raw body goes to the caller
    bool keepRawBody = false; // the result also carries the body's text (ApiResult::rawBody)
    bool retried = false;
    // Set for transfers whose bytes the caller follows or may cancel.
    QPointer<TransferProgress> progress;

    bool hasHeader(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
};

// The organizer API client: the client headers and bearer token on every request, a
// 15 s limit per request, the envelope and error rules, and one shared token refresh for
// every request that meets an expired token.
class ApiClient : public QObject {
    Q_OBJECT
public:
    // Answers at least this long are read off the interface thread.
    static constexpr qsizetype LargeAnswerBytes = 256 * 1024;

    ApiClient(ApiClientConfig config, SecureStorage *tokens, QNetworkAccessManager *network,
              QObject *parent = nullptr);

    const ApiClientConfig &config() const { return m_config; }
    SecureStorage *tokens() const { return m_tokens; }
    HttpTransport *transport() const { return m_transport; }

    // Unwrapped calls: the payload, or an ApiResponseError / transport error.
    QFuture<ApiResult> get(const QString &path);
    QFuture<ApiResult> post(const QString &path, const std::optional<QJsonValue> &body = std::nullopt);
    QFuture<ApiResult> put(const QString &path, const std::optional<QJsonValue> &body = std::nullopt);
    QFuture<ApiResult> patch(const QString &path, const std::optional<QJsonValue> &body = std::nullopt);
    QFuture<ApiResult> del(const QString &path);

    // Raw calls: the response body as it came (JSON, or text), for callers that read the
    // envelope themselves.
    QFuture<ApiResult> send(ApiRequest request);
    // Gives up after 15 s without bytes moving, however long the whole upload takes.
    QFuture<ApiResult> upload(const QString &path, const QList<MultipartPart> &parts,
                              TransferProgress *progress = nullptr);

    // Called when the session can no longer be used; empty to remove.
    void setUnauthorizedHandler(std::function<void()> handler);
    // The interface's current language, consulted for every request.
    void setLanguageProvider(std::function<QString()> provider);
    QString requestLanguage() const;

    // Joins the shared token refresh (one call for everyone who met an expired token at once)
    // for exchanges sent outside this client, such as file downloads; the new token, or none.
    QFuture<std::optional<QString>> renewToken() { return sharedRefresh(); }

    // Abandons every request in flight; their callers get a cancelled transport error.
    void abortAll();

signals:
    // Emitted for each refresh call sent (tests and diagnostics).
    void tokenRefreshStarted();

private:
    using Promise = std::shared_ptr<QPromise<ApiResult>>;

    void attempt(ApiRequest request, Promise promise);
    void settle(ApiRequest request, const HttpResponse &response, Promise promise);
    void settleRead(ApiRequest request, int status, const ApiResult &result, Promise promise);
    QNetworkRequest prepare(const ApiRequest &request, const std::optional<QString> &token) const;
    QFuture<std::optional<QString>> sharedRefresh();
    QFuture<std::optional<QString>> refresh();
    void notifyUnauthorized();

    ApiClientConfig m_config;
    SecureStorage *m_tokens;
    HttpTransport *m_transport;
    std::function<void()> m_unauthorizedHandler;
    std::function<QString()> m_languageProvider;
    // Requests waiting for the refresh in flight; empty when none runs.
    std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> m_refreshWaiters;
};

// The result of a raw 2xx exchange as ApiResult (body as value), or the transport error.
ApiResult rawResult(const HttpResponse &response, int timeoutMs);

} // namespace tivora
