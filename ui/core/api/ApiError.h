#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivora {

// A failed API call. `Response`: the service said no inside a 2xx answer (or sent an
// empty body). `Transport`: no 2xx answer at all (a status outside 200-299, a time-out,
// no network). `Local`: the client gave up before asking (no token, bad download...).
struct ApiError {
    enum class Kind { Response, Transport, Local };

    Kind kind = Kind::Local;
    QString message;
    QJsonObject errors; // Response: field name -> list of texts (sorted by name)
    // The first text of the first field in the order the service sent them; QJsonObject
    // sorts its keys, so the order is read from the body text itself.
    QString firstFieldError;
    // Every non-empty text found in the values of the body's `errors` (Response: the
    // refusal's body; Transport: the answer's body), in the order the service wrote them.
    QStringList fieldErrors;
    int status = 0;  // Transport: the HTTP status, 0 when no response arrived
    QJsonValue body; // Transport: the parsed response body, when one arrived
    bool timedOut = false;
    bool canceled = false;

    // "ApiResponseError" for the service's refusals.
    QString name() const;
    bool isResponseError() const { return kind == Kind::Response; }
    bool isTransportError() const { return kind == Kind::Transport; }

    static ApiError response(const QString &message, const QJsonObject &errors = {},
                             const QString &firstFieldError = {});
    static ApiError httpStatus(int status, const QJsonValue &body);
    static ApiError timeout(int timeoutMs);
    static ApiError network();
    static ApiError cancelled();
    static ApiError local(const QString &message);
};

// The outcome of one API call: a value, or an error. One made without either counts as
// abandoned, so a result that never arrived is never taken for a success.
struct ApiResult {
    QJsonValue value;
    std::optional<ApiError> error = ApiError::cancelled();
    int status = 0;
    // The body as the service wrote it, when the request asked to keep it: for readers that
    // need the written order of keys, which QJsonObject forgets.
    QByteArray rawBody;

    bool ok() const { return !error.has_value(); }

    static ApiResult success(const QJsonValue &value, int status = 200)
    {
        return {value, std::nullopt, status};
    }
    static ApiResult failure(const ApiError &error) { return {QJsonValue(), error, error.status}; }
};

// The text a screen shows for a failure: the first field error, else the message, else
// the fallback.
QString apiErrorMessage(const std::optional<ApiError> &error, const QString &fallback);
// The shorter rule some screens use: the message of a service refusal, else the fallback.
QString apiErrorMessageShort(const std::optional<ApiError> &error, const QString &fallback);

} // namespace tivora
