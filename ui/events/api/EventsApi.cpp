/*
 * Turns each event call into a request on ApiClient. Paths are built under /events/, with every id
 * percent-encoded as a single segment, and list-like reads add a query string. Most calls return
 * the client's future as it is. Ticket categories, card videos and the two uploads post-process
 * the answer. Both uploads go through a reader that treats a 2xx body with success false as a
 * refusal, then keeps only the useful part of the body.
 */
#include "EventsApi.h"

#include "api/ApiClient.h"
#include "api/Envelope.h"
#include "data/TicketCategoryText.h"
#include "util/Futures.h"
#include "util/JsonText.h"

#include <QUrl>

namespace tivora {

namespace {

// Percent-encodes the whole id, slashes included, so "a/b" becomes "a%2Fb" and stays one path
// segment.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Only the uuid is encoded here; rest is appended as given. Callers must therefore encode any id
// inside rest with segment themselves.
QString eventPath(const QString &uuid, const QString &rest = {})
{
    return QStringLiteral("/events/") + segment(uuid) + rest;
}

// An answer that says it failed is not an uploaded file, whatever else it holds.
// A 2xx answer that says `success: false` is a refusal, with its message and field errors.
std::optional<ApiError> refusedUpload(const ApiResult &raw)
{
    const QJsonObject body = raw.value.toObject();
    const QJsonValue success = body.value(QStringLiteral("success"));
    // Only a boolean false counts as a refusal. A missing success, a success that is not a
    // boolean, or true all return nothing.
    if (!success.isBool() || success.toBool())
        return std::nullopt;
    const QString message = body.value(QStringLiteral("message")).toString();
    // Field errors are read from the text so they keep their written order. When no raw body was
    // kept, the parsed object is written back to text, and QJsonObject has already sorted its
    // members by then.
    const QByteArray text = raw.rawBody.isEmpty() ? toJsonText(body) : raw.rawBody;
    ApiError error =
        ApiError::response(message.isEmpty() ? QStringLiteral("Upload failed") : message,
                           body.value(QStringLiteral("errors")).toObject(), firstFieldErrorInOrder(text));
    error.fieldErrors = fieldErrorsInOrder(text);
    return error;
}

} // namespace

QFuture<ApiResult> EventsApi::list(const QueryParams &params) const
{
    return m_client->get(QStringLiteral("/events") + queryString(params));
}

QFuture<ApiResult> EventsApi::stats() const
{
    return m_client->get(QStringLiteral("/events/stats"));
}

QFuture<ApiResult> EventsApi::detail(const QString &uuid) const
{
    return m_client->get(eventPath(uuid));
}

QFuture<ApiResult> EventsApi::metadata() const
{
    return m_client->get(QStringLiteral("/events/metadata"));
}

QFuture<ApiResult> EventsApi::create(const QJsonObject &payload) const
{
    return m_client->post(QStringLiteral("/events"), payload);
}

QFuture<ApiResult> EventsApi::update(const QString &uuid, const QJsonObject &payload) const
{
    return m_client->put(eventPath(uuid), payload);
}

QFuture<ApiResult> EventsApi::archive(const QString &uuid) const
{
    return m_client->post(eventPath(uuid, QStringLiteral("/archive")), QJsonObject());
}

QFuture<ApiResult> EventsApi::duplicate(const QString &uuid) const
{
    return m_client->post(eventPath(uuid, QStringLiteral("/duplicate")), QJsonObject());
}

QFuture<ApiResult> EventsApi::schedule(const QString &uuid) const
{
    return m_client->get(eventPath(uuid, QStringLiteral("/schedule")));
}

QFuture<ApiResult> EventsApi::scheduleCreate(const QString &uuid, const QJsonObject &payload) const
{
    return m_client->post(eventPath(uuid, QStringLiteral("/schedule")), payload);
}

QFuture<ApiResult> EventsApi::scheduleUpdate(const QString &uuid, const QString &calendarId,
                                             const QJsonObject &payload) const
{
    return m_client->put(eventPath(uuid, QStringLiteral("/schedule/") + segment(calendarId)), payload);
}

QFuture<ApiResult> EventsApi::scheduleDelete(const QString &uuid, const QString &calendarId) const
{
    return m_client->del(eventPath(uuid, QStringLiteral("/schedule/") + segment(calendarId)));
}

// The client keeps the raw body so withNameOrder can follow the written order. A failed answer
// passes through untouched.
QFuture<ApiResult> EventsApi::ticketCategories(const QString &uuid) const
{
    return m_client
        ->send({.method = "GET",
                .path = eventPath(uuid, QStringLiteral("/ticket-categories")),
                .keepRawBody = true})
        .then([](ApiResult answer) {
            if (answer.ok())
                answer.value = withNameOrder(answer.value, answer.rawBody);
            return answer;
        });
}

QFuture<ApiResult> EventsApi::ticketCategoryCreate(const QString &uuid, const QJsonObject &payload) const
{
    return m_client->post(eventPath(uuid, QStringLiteral("/ticket-categories")), payload);
}

QFuture<ApiResult> EventsApi::ticketCategoryUpdate(const QString &uuid, const QString &categoryId,
                                                   const QJsonObject &payload) const
{
    return m_client->put(eventPath(uuid, QStringLiteral("/ticket-categories/") + segment(categoryId)),
                         payload);
}

QFuture<ApiResult> EventsApi::ticketCategoryDelete(const QString &uuid, const QString &categoryId) const
{
    return m_client->del(eventPath(uuid, QStringLiteral("/ticket-categories/") + segment(categoryId)));
}

QFuture<ApiResult> EventsApi::customFields(const QString &uuid) const
{
    return m_client->get(eventPath(uuid, QStringLiteral("/custom-fields")));
}

QFuture<ApiResult> EventsApi::customFieldCreate(const QString &uuid, const QJsonObject &payload) const
{
    return m_client->post(eventPath(uuid, QStringLiteral("/custom-fields")), payload);
}

QFuture<ApiResult> EventsApi::customFieldUpdate(const QString &uuid, const QString &fieldId,
                                                const QJsonObject &payload) const
{
    return m_client->patch(eventPath(uuid, QStringLiteral("/custom-fields/") + segment(fieldId)), payload);
}

QFuture<ApiResult> EventsApi::customFieldDelete(const QString &uuid, const QString &fieldId) const
{
    return m_client->del(eventPath(uuid, QStringLiteral("/custom-fields/") + segment(fieldId)));
}

QFuture<ApiResult> EventsApi::customFieldReorder(const QString &uuid, const QJsonArray &ids) const
{
    // The ids go out under "order", and this call uses POST, while the card video reorder uses PUT
    // with "ids".
    return m_client->post(eventPath(uuid, QStringLiteral("/custom-fields/reorder")),
                          QJsonObject{{QStringLiteral("order"), ids}});
}

QFuture<ApiResult> EventsApi::participants(const QString &uuid, const QueryParams &params) const
{
    return m_client->get(eventPath(uuid, QStringLiteral("/participants")) + queryString(params));
}

QString EventsApi::participantsExportPath(const QString &uuid, const QString &search, const QString &entered)
{
    // Builds only the path and its query for the export; no request is sent here.
    return eventPath(uuid, QStringLiteral("/participants/export")) +
           queryString({{QStringLiteral("search"), search}, {QStringLiteral("entered"), entered}});
}

QFuture<ApiResult> EventsApi::cardVideos(const QString &uuid) const
{
    // A shared promise chains two requests. A successful /card-videos answer is passed on as it
    // is. On any failure, the event detail is fetched and its card_videos array is returned as a
    // success, or the detail's own failure is returned if that fails too.
    auto promise = std::make_shared<QPromise<ApiResult>>();
    promise->start();
    QFuture<ApiResult> answer = promise->future();
    m_client->get(eventPath(uuid, QStringLiteral("/card-videos")))
        .then([api = *this, uuid, promise](const ApiResult &list) {
            if (list.ok()) {
                promise->addResult(list);
                promise->finish();
                return;
            }
            api.detail(uuid).then([promise](const ApiResult &event) {
                // A detail without card_videos gives an empty array as a success.
                promise->addResult(
                    event.ok() ? ApiResult::success(
                                     event.value.toObject().value(QStringLiteral("card_videos")).toArray())
                               : event);
                promise->finish();
            });
        });
    return answer;
}

QFuture<ApiResult> EventsApi::cardVideoReorder(const QString &uuid, const QJsonArray &ids) const
{
    return m_client->put(eventPath(uuid, QStringLiteral("/card-videos/reorder")),
                         QJsonObject{{QStringLiteral("ids"), ids}});
}

QFuture<ApiResult> EventsApi::cardVideoDelete(const QString &uuid, const QString &id) const
{
    return m_client->del(eventPath(uuid, QStringLiteral("/card-videos/") + segment(id)));
}

QFuture<ApiResult> EventsApi::cardVideoUpload(const QString &uuid, const MultipartPart &file,
                                              TransferProgress *progress) const
{
    // The part is copied so its form field can be named "media" without changing the caller's
    // part. The description image upload does the same with "image".
    MultipartPart media = file;
    media.name = QStringLiteral("media");
    return m_client->upload(eventPath(uuid, QStringLiteral("/card-videos")), {media}, progress)
        .then(&EventsApi::readCardVideoUpload);
}

QFuture<ApiResult> EventsApi::uploadDescriptionImage(const MultipartPart &file,
                                                     TransferProgress *progress) const
{
    MultipartPart image = file;
    image.name = QStringLiteral("image");
    return m_client->upload(QStringLiteral("/events/upload-description-image"), {image}, progress)
        .then(&EventsApi::readDescriptionImageUpload);
}

// Transport and HTTP failures pass through unchanged, and a refusal becomes a failure. Otherwise
// the "data" member is returned when the body has one, else the whole body, keeping the status in
// both cases.
ApiResult EventsApi::readCardVideoUpload(const ApiResult &raw)
{
    if (!raw.ok())
        return raw;
    if (const std::optional<ApiError> refused = refusedUpload(raw))
        return ApiResult::failure(*refused);
    const QJsonObject body = raw.value.toObject();
    return ApiResult::success(
        body.contains(QStringLiteral("data")) ? body.value(QStringLiteral("data")) : raw.value, raw.status);
}

// A success needs a non-empty string at file.url. Anything else becomes a generic "Upload failed"
// failure, and on success only the url is returned.
ApiResult EventsApi::readDescriptionImageUpload(const ApiResult &raw)
{
    if (!raw.ok())
        return raw;
    if (const std::optional<ApiError> refused = refusedUpload(raw))
        return ApiResult::failure(*refused);
    const QJsonValue url =
        raw.value.toObject().value(QStringLiteral("file")).toObject().value(QStringLiteral("url"));
    if (!url.isString() || url.toString().isEmpty())
        return ApiResult::failure(ApiError::response(QStringLiteral("Upload failed")));
    return ApiResult::success(url, raw.status);
}

// The query and language are added as query string parameters, as placeDetails does with the place
// id.
QFuture<ApiResult> EventsApi::searchPlaces(const QString &query, const QString &language) const
{
    return m_client->get(
        QStringLiteral("/events/search-places") +
        queryString({{QStringLiteral("query"), query}, {QStringLiteral("language"), language}}));
}

QFuture<ApiResult> EventsApi::placeDetails(const QString &placeId, const QString &language) const
{
    return m_client->get(
        QStringLiteral("/events/place-details") +
        queryString({{QStringLiteral("place_id"), placeId}, {QStringLiteral("language"), language}}));
}

} // namespace tivora
