#pragma once

#include "api/ApiError.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace tivora {

class ApiClient;

// The check-in endpoints. They read raw bodies and take what they need from `data`
// themselves; a missing member gives the default named on each call.
class ScannerApi {
public:
    explicit ScannerApi(ApiClient *client)
        : m_client(client)
    {}

    // The scan result; 404/422 answers with a body are outcomes too.
    QFuture<ApiResult> scan(const QString &code, const QString &eventUuid) const;
    // Nothing on success; an answer that says it failed, or is no JSON object, is a failure.
    QFuture<ApiResult> revert(qint64 checkinId) const;
    // data.history, or an empty list. event_uuid first, then limit, each only when given.
    QFuture<ApiResult> history(const QString &eventUuid, std::optional<int> limit) const;
    // data.events, or an empty list.
    QFuture<ApiResult> events() const;
    // data (the check-in statistics), or null.
    QFuture<ApiResult> stats(const QString &eventUuid, std::optional<qint64> calendarId) const;
    // data: an object with a `tickets` array, else a failure, so a broken answer never
    // replaces a stored manifest.
    QFuture<ApiResult> manifest(const QString &eventUuid) const;
    // {results, summary} with `conflicts` counted; entries need client_nonce, ticket_code,
    // scanned_at and local_result (the last is not sent). No entries: nothing is sent.
    QFuture<ApiResult> syncBatch(const QString &eventUuid, const QJsonArray &entries) const;

    // How the answers are read (public for the tests).
    static ApiResult readMember(const ApiResult &raw, const QString &member, const QJsonValue &fallback);
    static ApiResult readManifest(const ApiResult &raw);
    static ApiResult readConfirmation(const ApiResult &raw);
    static ApiResult readSync(const ApiResult &raw, const QJsonArray &sent);

private:
    ApiClient *m_client;
};

} // namespace tivora
