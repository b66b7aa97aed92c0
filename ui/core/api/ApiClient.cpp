/*
 * Sends API requests over an HttpTransport and delivers each outcome as a QFuture<ApiResult>. The
 * verb helpers build an ApiRequest and go through `send`, which starts a promise and hands it to
 * `attempt`. `attempt` fetches the stored access token, prepares the network request and sends it.
 * `settle` reads the answer, on a worker thread if it is large, and `settleRead` either finishes
 * the promise or, on a first 401, waits for a token refresh and runs `attempt` again. Concurrent
 * 401s share one refresh through `m_refreshWaiters`, and every callback is tied to this client
 * through `thenAlive`.
 */
#include "ApiClient.h"

#include "ClientHeaders.h"
#include "Envelope.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPromise>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace tivora {

namespace {

// Used both as the Accept value and as the default Content-Type.
const QByteArray kJson = QByteArrayLiteral("application/json");

// A substring match, so any path containing these segments counts. `settleRead` reports a 401 from
// them as a lost session instead of refreshing, since a refresh would call these endpoints again.
bool isSessionEndpoint(const QString &path)
{
    return path.contains(QLatin1String("/auth/refresh")) || path.contains(QLatin1String("/auth/login"));
}

} // namespace

// Header names are matched case-insensitively, as HTTP header names are.
bool ApiRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Removes every existing header with this name in any case, so the new value replaces the old one
// instead of adding a duplicate. The retry in `settleRead` relies on this to swap the
// Authorization header.
void ApiRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf(
        [&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

// Checks run in a fixed order: timeout, cancel, local error, no reply, then status. Only a
// received reply is judged by its status. A non-2xx error carries the parsed body, or Null if
// there is none. Field errors are read from the raw text in the service's order, and only when the
// body is an object. For example, a 422 with an object body becomes an httpStatus error with
// fieldErrors.
ApiResult rawResult(const HttpResponse &response, int timeoutMs)
{
    if (response.timedOut)
        return ApiResult::failure(ApiError::timeout(timeoutMs));
    if (response.canceled)
        return ApiResult::failure(ApiError::cancelled());
    if (!response.localError.isEmpty())
        return ApiResult::failure(ApiError::local(response.localError));
    if (!response.received)
        return ApiResult::failure(ApiError::network());
    const std::optional<QJsonValue> body = parseResponseBody(response.body);
    if (response.status < 200 || response.status > 299) {
        ApiError error = ApiError::httpStatus(response.status, body.value_or(QJsonValue::Null));
        if (body && body->isObject())
            error.fieldErrors = fieldErrorsInOrder(response.body);
        return ApiResult::failure(error);
    }
    return ApiResult::success(body.value_or(QJsonValue::Null), response.status);
}

// The transport is created with this client as its parent.
ApiClient::ApiClient(ApiClientConfig config, SecureStorage *tokens, QNetworkAccessManager *network,
                     QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_tokens(tokens)
    , m_transport(new HttpTransport(network, this))
{}

QFuture<ApiResult> ApiClient::get(const QString &path)
{
    // No body is set, so `attempt` leaves `hasBody` false and sends nothing.
    return send({.method = "GET", .path = path});
}

QFuture<ApiResult> ApiClient::post(const QString &path, const std::optional<QJsonValue> &body)
{
    return send({.method = "POST", .path = path, .body = body});
}

QFuture<ApiResult> ApiClient::put(const QString &path, const std::optional<QJsonValue> &body)
{
    return send({.method = "PUT", .path = path, .body = body});
}

QFuture<ApiResult> ApiClient::patch(const QString &path, const std::optional<QJsonValue> &body)
{
    return send({.method = "PATCH", .path = path, .body = body});
}

QFuture<ApiResult> ApiClient::del(const QString &path)
{
    return send({.method = "DELETE", .path = path});
}

QFuture<ApiResult> ApiClient::upload(const QString &path, const QList<MultipartPart> &parts,
                                     TransferProgress *progress)
{
    // The text is kept so that a refusal's field errors can be read in the service's order.
    return send({.method = "POST",
                 .path = path,
                 .parts = parts,
                 .unwrap = false,
                 .keepRawBody = true,
                 .progress = progress});
}

// The promise is started before any work begins and is shared, because it is copied into every
// callback, including those of a retried attempt.
QFuture<ApiResult> ApiClient::send(ApiRequest request)
{
    auto promise = std::make_shared<QPromise<ApiResult>>();
    promise->start();
    QFuture<ApiResult> future = promise->future();
    attempt(std::move(request), std::move(promise));
    return future;
}

void ApiClient::setUnauthorizedHandler(std::function<void()> handler)
{
    m_unauthorizedHandler = std::move(handler);
}

void ApiClient::setLanguageProvider(std::function<QString()> provider)
{
    m_languageProvider = std::move(provider);
}

QString ApiClient::requestLanguage() const
{
    // The provider's choice, or an empty string without a provider, is weighed against the system
    // UI languages.
    return chooseRequestLanguage(m_languageProvider ? m_languageProvider() : QString(), systemUiLanguages());
}

void ApiClient::abortAll()
{
    m_transport->abortAll();
}

// The address is base and path joined as text and decoded with `fromEncoded`, so the path must
// already be percent-encoded. Request headers can replace Accept and Content-Type, but platform,
// version and language are set afterwards and always win. The stored token is added only when the
// request carries no Authorization header of its own.
QNetworkRequest ApiClient::prepare(const ApiRequest &request, const std::optional<QString> &token) const
{
    QNetworkRequest networkRequest(QUrl::fromEncoded((m_config.baseUrl + request.path).toUtf8()));
    networkRequest.setRawHeader("Accept", kJson);
    networkRequest.setRawHeader("Content-Type", kJson);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setRawHeader("X-Client-Platform", m_config.platform.toUtf8());
    networkRequest.setRawHeader("X-Client-Version", m_config.appVersion.toUtf8());
    networkRequest.setRawHeader("X-Language", requestLanguage().toUtf8());
    if (token && !request.hasHeader("Authorization"))
        networkRequest.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    return networkRequest;
}

// Both the token lookup and the send are asynchronous, so the request and promise are captured by
// copy in each callback.
void ApiClient::attempt(ApiRequest request, Promise promise)
{
    thenAlive(m_tokens->getAccessToken(), this,
              [this, request, promise](const std::optional<QString> &token) {
                  HttpExchange exchange;
                  exchange.method = request.method;
                  exchange.request = prepare(request, token);
                  // A file may take minutes to send; only a stall counts against it.
                  if (request.parts.isEmpty())
                      exchange.timeoutMs = m_config.timeoutMs;
                  else
                      exchange.idleTimeoutMs = m_config.timeoutMs;
                  exchange.parts = request.parts;
                  exchange.progress = request.progress;
                  // Only a present body is serialized; requests without one send no body.
                  if (request.body) {
                      exchange.hasBody = true;
                      exchange.body = toJsonText(*request.body);
                  }
                  thenAlive(m_transport->send(exchange), this,
                            [this, request, promise](const HttpResponse &response) {
                                settle(request, response, promise);
                            });
              });
}

namespace {

// The answer read as the API's result: the envelope unwrapped and the text kept when the
// request asks for them.
ApiResult readAnswer(const HttpResponse &response, int timeoutMs, const ApiRequest &request)
{
    const ApiResult result = rawResult(response, timeoutMs);
    if (!result.ok())
        return result;
    ApiResult answer =
        request.unwrap
            ? unwrapEnvelope(result.value.isNull() ? std::nullopt : std::optional<QJsonValue>(result.value),
                             response.body)
            : result;
    if (request.keepRawBody)
        answer.rawBody = response.body;
    return answer;
}

} // namespace

void ApiClient::settle(ApiRequest request, const HttpResponse &response, Promise promise)
{
    // Answers smaller than LargeAnswerBytes are read inline; larger ones go to QtConcurrent and
    // the result comes back on the UI thread.
    if (response.body.size() < LargeAnswerBytes) {
        const ApiResult result = readAnswer(response, m_config.timeoutMs, request);
        settleRead(std::move(request), response.status, result, std::move(promise));
        return;
    }
    // Reading a large answer (the tickets of a whole event) would hold the window for a
    // noticeable time: it is read on another thread.
    thenOnUiThread(QtConcurrent::run(readAnswer, response, m_config.timeoutMs, request), this,
                   [this, request, status = response.status, promise](const ApiResult &result) {
                       settleRead(request, status, result, promise);
                   });
}

// Checks run in order: success, then not a 401 or already retried, then a session endpoint, then
// refresh and retry. Example: a GET returning 401 marks the request retried, refreshes and resends
// with the new token. A second 401 then finishes with that error, without another refresh or an
// unauthorized notice.
void ApiClient::settleRead(ApiRequest request, int status, const ApiResult &result, Promise promise)
{
    const auto finish = [promise](const ApiResult &answer) {
        promise->addResult(answer);
        promise->finish();
    };
    if (result.ok()) {
        finish(result);
        return;
    }
    if (status != 401 || request.retried) {
        finish(result);
        return;
    }
    if (isSessionEndpoint(request.path)) {
        notifyUnauthorized();
        finish(result);
        return;
    }
    // Set before the refresh, so a retried request can trigger at most one refresh.
    request.retried = true;
    thenAlive(sharedRefresh(), this,
              [this, request, promise, result, finish](const std::optional<QString> &token) mutable {
                  // If the refresh yields no token, the caller gets the original 401 result after
                  // the unauthorized handler runs.
                  if (!token) {
                      notifyUnauthorized();
                      finish(result);
                      return;
                  }
                  // The explicit header makes `prepare` use the fresh token instead of looking up
                  // the stored one.
                  request.setHeader("Authorization", "Bearer " + token->toUtf8());
                  attempt(std::move(request), std::move(promise));
              });
}

QFuture<std::optional<QString>> ApiClient::sharedRefresh()
{
    // Each waiter gets a future of its own: a QFuture carries only one continuation.
    auto waiter = std::make_shared<QPromise<std::optional<QString>>>();
    waiter->start();
    QFuture<std::optional<QString>> future = waiter->future();
    m_refreshWaiters.push_back(waiter);
    // Only the first waiter starts a refresh; later waiters join the list and get the same token.
    if (m_refreshWaiters.size() == 1) {
        thenAlive(refresh(), this, [this](const std::optional<QString> &token) {
            // Cleared before anyone hears of it, so a 401 that follows starts a new refresh.
            const auto waiters = std::exchange(m_refreshWaiters, {});
            for (const auto &promise : waiters) {
                promise->addResult(token);
                promise->finish();
            }
        });
    }
    return future;
}

// With no stored token, it gives an empty result at once, without a request or
// `tokenRefreshStarted`. Otherwise it posts "{}" to /auth/refresh with the stored token as bearer.
// A token counts only if the envelope's `success` is exactly true and `access_token` is non-empty.
// `expires_in` is taken as seconds: 900 gives an expiry of now + 900000 ms, and a missing value
// gives now.
QFuture<std::optional<QString>> ApiClient::refresh()
{
    return thenAlive(
               m_tokens->getAccessToken(), this,
               [this](const std::optional<QString> &stored) {
                   if (!stored)
                       return QtFuture::makeReadyFuture(std::optional<QString>());
                   emit tokenRefreshStarted();
                   ApiRequest request{.method = "POST", .path = QStringLiteral("/auth/refresh")};
                   request.setHeader("Authorization", "Bearer " + stored->toUtf8());
                   HttpExchange exchange;
                   exchange.method = request.method;
                   exchange.request = prepare(request, std::nullopt);
                   exchange.timeoutMs = m_config.timeoutMs;
                   exchange.hasBody = true;
                   exchange.body = QByteArrayLiteral("{}");
                   return thenAlive(m_transport->send(exchange), this, [this](const HttpResponse &response) {
                       const ApiResult raw = rawResult(response, m_config.timeoutMs);
                       const QJsonObject envelope = raw.value.toObject();
                       if (!raw.ok() || envelope.value(QLatin1String("success")) != QJsonValue(true))
                           return std::optional<QString>();
                       const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
                       const QString token = data.value(QLatin1String("access_token")).toString();
                       if (token.isEmpty())
                           return std::optional<QString>();
                       const qint64 expiresAt =
                           QDateTime::currentMSecsSinceEpoch() +
                           static_cast<qint64>(data.value(QLatin1String("expires_in")).toDouble() * 1000);
                       m_tokens->setAccessToken(token, expiresAt);
                       return std::optional<QString>(token);
                   });
               })
        .unwrap();
}

// Does nothing when no handler has been set.
void ApiClient::notifyUnauthorized()
{
    if (m_unauthorizedHandler)
        m_unauthorizedHandler();
}

} // namespace tivora
