/*
 * Builds every JSON answer in the service's envelope: ok and fail set success, and message or
 * errors are added only when non-empty. The three fixed failures reuse fail with their own status
 * and wording.
 */
#include "api/Envelope.h"

namespace Envelope {

HttpResponse ok(const QJsonValue &data, int status, const QString &message)
{
    QJsonObject body{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
    // An empty message is left out rather than sent as an empty string.
    if (!message.isEmpty()) {
        body.insert(QStringLiteral("message"), message);
    }
    return HttpResponse::json(status, body);
}

HttpResponse fail(int status, const QString &message, const QJsonObject &errors)
{
    QJsonObject body{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
    if (!errors.isEmpty()) {
        body.insert(QStringLiteral("errors"), errors);
    }
    return HttpResponse::json(status, body);
}

HttpResponse unauthenticated()
{
    return fail(401, QStringLiteral("Unauthenticated."));
}

HttpResponse notFound()
{
    return fail(404, QStringLiteral("Not found"));
}

HttpResponse serverError()
{
    return fail(500, QStringLiteral("Server Error"));
}

} // namespace Envelope
