/*
 * Builds each kind of ApiError through small factories that set the kind, plus the flag or status
 * that kind needs, and turns an optional error into the text a screen shows. The transport
 * factories use fixed messages, filling in the status or the time limit; a local error carries the
 * caller's own text.
 */
#include "ApiError.h"

namespace tivora {

QString ApiError::name() const
{
    switch (kind) {
    case Kind::Response:
        return QStringLiteral("ApiResponseError");
    case Kind::Transport:
        return QStringLiteral("TransportError");
    case Kind::Local:
        break;
    }
    // Local errors fall through to the generic name.
    return QStringLiteral("Error");
}

ApiError ApiError::response(const QString &message, const QJsonObject &errors, const QString &firstFieldError)
{
    ApiError error;
    error.kind = Kind::Response;
    error.message = message;
    error.errors = errors;
    error.firstFieldError = firstFieldError;
    return error;
}

ApiError ApiError::httpStatus(int status, const QJsonValue &body)
{
    ApiError error;
    error.kind = Kind::Transport;
    error.status = status;
    error.body = body;
    // Example: httpStatus(404, body) gives "Request failed with status code 404" and keeps status
    // 404, which ApiResult::failure copies into the result's status.
    error.message = QStringLiteral("Request failed with status code %1").arg(status);
    return error;
}

ApiError ApiError::timeout(int timeoutMs)
{
    ApiError error;
    error.kind = Kind::Transport;
    error.timedOut = true;
    // Example: timeout(15000) gives "timeout of 15000ms exceeded"; status stays 0 because no
    // answer arrived.
    error.message = QStringLiteral("timeout of %1ms exceeded").arg(timeoutMs);
    return error;
}

ApiError ApiError::network()
{
    ApiError error;
    error.kind = Kind::Transport;
    error.message = QStringLiteral("Network Error");
    return error;
}

ApiError ApiError::cancelled()
{
    ApiError error;
    error.kind = Kind::Transport;
    error.canceled = true;
    error.message = QStringLiteral("canceled");
    return error;
}

ApiError ApiError::local(const QString &message)
{
    ApiError error;
    error.kind = Kind::Local;
    error.message = message;
    return error;
}

QString apiErrorMessage(const std::optional<ApiError> &error, const QString &fallback)
{
    if (!error)
        return fallback;
    switch (error->kind) {
    case ApiError::Kind::Response:
        // Only the first text of the first field counts: an empty one falls back to the
        // message, never to another field.
        if (!error->firstFieldError.isEmpty())
            return error->firstFieldError;
        return error->message.isEmpty() ? fallback : error->message;
    case ApiError::Kind::Transport:
        // A request the client gave up itself has nothing to tell the user.
        if (error->canceled)
            return fallback;
        return error->message.isEmpty() ? fallback : error->message;
    case ApiError::Kind::Local:
        break;
    }
    // Local errors always give the fallback here, whatever their message says.
    return fallback;
}

QString apiErrorMessageShort(const std::optional<ApiError> &error, const QString &fallback)
{
    // Transport and local errors always yield the fallback here, even when they carry a message.
    if (error && error->isResponseError() && !error->message.isEmpty())
        return error->message;
    return fallback;
}

} // namespace tivora
