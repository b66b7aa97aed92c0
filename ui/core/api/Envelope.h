#pragma once

#include "ApiError.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>
#include <optional>

namespace tivora {

// The response body as the service sent it: nullopt for no body, the JSON value when the
// text is JSON, else the text itself as a string.
std::optional<QJsonValue> parseResponseBody(const QByteArray &body);

// Unwraps the service's envelope: a failure envelope becomes an ApiResponseError; a page
// of a list becomes {data, meta, links}; otherwise the payload.
ApiResult unwrapEnvelope(const std::optional<QJsonValue> &body, const QByteArray &rawBody = {});

// The first text of the first field of the body's "errors", in the body's own order.
QString firstFieldErrorInOrder(const QByteArray &rawBody);

// Every non-empty text in the values of the body's "errors", nested lists and objects
// flattened, in the body's own order.
QStringList fieldErrorsInOrder(const QByteArray &rawBody);

// The page after the one given ({data, meta, links} or its meta), or none at the end.
std::optional<int> nextPageParam(const QJsonValue &page);

} // namespace tivora
