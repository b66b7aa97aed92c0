/*
 * Wraps the check-in endpoints of ApiClient: each call sends a request with unwrapping turned off,
 * then a reader turns the raw body into an ApiResult. readMember picks one member of data, or a
 * fallback. readManifest, readConfirmation and readSync first use refusal to fail a body that is
 * no object or says success:false, then check or reshape data. Scan answers go to
 * scanresult::readScanAnswer. syncBatch answers an empty batch itself with a ready future and
 * sends nothing.
 */
#include "ScannerApi.h"

#include "api/ApiClient.h"
#include "api/QueryString.h"
#include "data/ScanResult.h"
#include "util/JsonFields.h"

#include <QUrl>

namespace tivora {

namespace {

QString segment(const QString &id)
{
    // Percent-encoding keeps a "/" in an id from splitting the path: "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString checkinPath(const QString &uuid, const QString &rest)
{
    // uuid "e1" with rest "stats" gives "/events/e1/checkin/stats".
    return QStringLiteral("/events/") + segment(uuid) + QStringLiteral("/checkin/") + rest;
}

QFuture<ApiResult> raw(ApiClient *client, QByteArray method, const QString &path,
                       std::optional<QJsonValue> body = std::nullopt)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = path;
    request.body = std::move(body);
    // With unwrapping off, the readers see the whole body, including success and message.
    request.unwrap = false;
    return client->send(std::move(request));
}

// A body that is no JSON object, or says it failed, is a refusal.
std::optional<ApiError> refusal(const QJsonValue &body, const QString &fallback)
{
    if (!body.isObject())
        return ApiError::response(fallback);
    const QJsonObject object = body.toObject();
    const QJsonValue success = object.value(QStringLiteral("success"));
    // Only an explicit false fails; a missing or non-boolean success passes. A non-empty server
    // message replaces the fallback.
    if (success.isBool() && !success.toBool()) {
        const QString message = object.value(QStringLiteral("message")).toString();
        return ApiError::response(message.isEmpty() ? fallback : message);
    }
    return std::nullopt;
}

} // namespace

QFuture<ApiResult> ScannerApi::scan(const QString &code, const QString &eventUuid) const
{
    // event_uuid is added only when non-empty, so an empty uuid sends just the code.
    QJsonObject body{{QStringLiteral("qrcode"), code}};
    if (!eventUuid.isEmpty())
        body.insert(QStringLiteral("event_uuid"), eventUuid);
    return raw(m_client, "POST", QStringLiteral("/tickets/scan"), body).then(&scanresult::readScanAnswer);
}

QFuture<ApiResult> ScannerApi::revert(qint64 checkinId) const
{
    // The check-in id goes into the path as a number: 17 gives "/tickets/scan/17".
    return raw(m_client, "DELETE", QStringLiteral("/tickets/scan/") + QString::number(checkinId))
        .then(&ScannerApi::readConfirmation);
}

QFuture<ApiResult> ScannerApi::history(const QString &eventUuid, std::optional<int> limit) const
{
    QueryParams params;
    if (!eventUuid.isEmpty())
        params.append({QStringLiteral("event_uuid"), eventUuid});
    // The optional is tested, not its value, so a limit of 0 is still sent.
    if (limit)
        params.append({QStringLiteral("limit"), *limit});
    return raw(m_client, "GET", QStringLiteral("/tickets/scan/history") + queryString(params))
        .then([](const ApiResult &answer) {
            return readMember(answer, QStringLiteral("history"), QJsonArray());
        });
}

QFuture<ApiResult> ScannerApi::events() const
{
    return raw(m_client, "GET", QStringLiteral("/scanner/events")).then([](const ApiResult &answer) {
        return readMember(answer, QStringLiteral("events"), QJsonArray());
    });
}

QFuture<ApiResult> ScannerApi::stats(const QString &eventUuid, std::optional<qint64> calendarId) const
{
    QueryParams params;
    if (calendarId)
        params.append({QStringLiteral("calendar_id"), *calendarId});
    return raw(m_client, "GET", checkinPath(eventUuid, QStringLiteral("stats")) + queryString(params))
        .then([](const ApiResult &answer) { return readMember(answer, {}, QJsonValue(QJsonValue::Null)); });
}

QFuture<ApiResult> ScannerApi::manifest(const QString &eventUuid) const
{
    return raw(m_client, "GET", checkinPath(eventUuid, QStringLiteral("manifest")))
        .then(&ScannerApi::readManifest);
}

QFuture<ApiResult> ScannerApi::syncBatch(const QString &eventUuid, const QJsonArray &entries) const
{
    if (entries.isEmpty()) {
        // The empty answer has the same shape as a real one, with zero conflicts in its summary.
        const QJsonObject empty{{QStringLiteral("results"), QJsonArray()},
                                {QStringLiteral("summary"), scanresult::summaryWithConflicts({}, 0)}};
        return QtFuture::makeReadyFuture(ApiResult::success(empty));
    }
    QJsonArray checkins;
    // Only three fields per entry are sent; the full entries are captured for readSync, which
    // compares them with the results.
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        checkins.append(
            QJsonObject{{QStringLiteral("client_nonce"), object.value(QStringLiteral("client_nonce"))},
                        {QStringLiteral("ticket_code"), object.value(QStringLiteral("ticket_code"))},
                        {QStringLiteral("scanned_at"), object.value(QStringLiteral("scanned_at"))}});
    }
    return raw(m_client, "POST", checkinPath(eventUuid, QStringLiteral("sync")),
               QJsonObject{{QStringLiteral("checkins"), checkins}})
        .then([entries](const ApiResult &answer) { return readSync(answer, entries); });
}

ApiResult ScannerApi::readMember(const ApiResult &raw, const QString &member, const QJsonValue &fallback)
{
    // Failed results pass through unchanged.
    if (!raw.ok())
        return raw;
    const QJsonValue data = raw.value.toObject().value(QStringLiteral("data"));
    if (member.isEmpty())
        return ApiResult::success(data.isObject() ? data : fallback, raw.status);
    const QJsonValue value = data.toObject().value(member);
    // A missing or null member gives the fallback, so an answer with no history member yields [].
    return ApiResult::success(value.isUndefined() || value.isNull() ? fallback : value, raw.status);
}

ApiResult ScannerApi::readManifest(const ApiResult &raw)
{
    if (!raw.ok())
        return raw;
    if (const std::optional<ApiError> refused = refusal(raw.value, QStringLiteral("Invalid manifest")))
        return ApiResult::failure(*refused);
    const QJsonValue data = raw.value.toObject().value(QStringLiteral("data"));
    // Even a body that passed refusal fails unless data is an object with a tickets array.
    if (!data.isObject() || !data.toObject().value(QStringLiteral("tickets")).isArray())
        return ApiResult::failure(ApiError::response(QStringLiteral("Invalid manifest")));
    return ApiResult::success(data, raw.status);
}

ApiResult ScannerApi::readConfirmation(const ApiResult &raw)
{
    if (!raw.ok())
        return raw;
    if (const std::optional<ApiError> refused = refusal(raw.value, QStringLiteral("Request failed")))
        return ApiResult::failure(*refused);
    // A confirmed revert carries a null value.
    return ApiResult::success(QJsonValue(QJsonValue::Null), raw.status);
}

ApiResult ScannerApi::readSync(const ApiResult &raw, const QJsonArray &sent)
{
    if (!raw.ok())
        return raw;
    if (const std::optional<ApiError> refused = refusal(raw.value, QStringLiteral("Sync failed")))
        return ApiResult::failure(*refused);
    const QJsonObject data = raw.value.toObject().value(QStringLiteral("data")).toObject();
    const QJsonArray results = json::array(data, QLatin1String("results"));
    // A missing results array or summary object gives an empty one.
    const QJsonObject summary = json::object(data, QLatin1String("summary")).value_or(QJsonObject());
    // The conflicts counted from the sent entries and the results are merged into the summary.
    return ApiResult::success(
        QJsonObject{{QStringLiteral("results"), results},
                    {QStringLiteral("summary"),
                     scanresult::summaryWithConflicts(summary, scanresult::countConflicts(sent, results))}},
        raw.status);
}

} // namespace tivora
