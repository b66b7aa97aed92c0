#pragma once

#include "api/ApiError.h"
#include "api/HttpTransport.h"
#include "api/QueryString.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

class ApiClient;

// Every endpoint under /events: one method each, payloads unwrapped unless noted.
class EventsApi {
public:
    explicit EventsApi(ApiClient *client)
        : m_client(client)
    {}

    // status, search, page, per_page, sort, lifecycle, in that order; empty ones are dropped.
    QFuture<ApiResult> list(const QueryParams &params) const;
    QFuture<ApiResult> stats() const;
    QFuture<ApiResult> detail(const QString &uuid) const;
    QFuture<ApiResult> metadata() const;
    QFuture<ApiResult> create(const QJsonObject &payload) const;
    QFuture<ApiResult> update(const QString &uuid, const QJsonObject &payload) const;
    QFuture<ApiResult> archive(const QString &uuid) const;
    QFuture<ApiResult> duplicate(const QString &uuid) const;

    QFuture<ApiResult> schedule(const QString &uuid) const;
    QFuture<ApiResult> scheduleCreate(const QString &uuid, const QJsonObject &payload) const;
    QFuture<ApiResult> scheduleUpdate(const QString &uuid, const QString &calendarId,
                                      const QJsonObject &payload) const;
    QFuture<ApiResult> scheduleDelete(const QString &uuid, const QString &calendarId) const;

    // Each category whose name is an object keeps its codes' written order (see withNameOrder).
    QFuture<ApiResult> ticketCategories(const QString &uuid) const;
    QFuture<ApiResult> ticketCategoryCreate(const QString &uuid, const QJsonObject &payload) const;
    QFuture<ApiResult> ticketCategoryUpdate(const QString &uuid, const QString &categoryId,
                                            const QJsonObject &payload) const;
    QFuture<ApiResult> ticketCategoryDelete(const QString &uuid, const QString &categoryId) const;

    QFuture<ApiResult> customFields(const QString &uuid) const;
    QFuture<ApiResult> customFieldCreate(const QString &uuid, const QJsonObject &payload) const;
    // PATCH, where every other update is a PUT.
    QFuture<ApiResult> customFieldUpdate(const QString &uuid, const QString &fieldId,
                                         const QJsonObject &payload) const;
    QFuture<ApiResult> customFieldDelete(const QString &uuid, const QString &fieldId) const;
    QFuture<ApiResult> customFieldReorder(const QString &uuid, const QJsonArray &ids) const;

    // page, per_page, search, entered.
    QFuture<ApiResult> participants(const QString &uuid, const QueryParams &params) const;
    // No request: the path for an authorised download.
    static QString participantsExportPath(const QString &uuid, const QString &search, const QString &entered);

    // Falls back to the event record's card_videos when the list itself cannot be read.
    QFuture<ApiResult> cardVideos(const QString &uuid) const;
    QFuture<ApiResult> cardVideoReorder(const QString &uuid, const QJsonArray &ids) const;
    QFuture<ApiResult> cardVideoDelete(const QString &uuid, const QString &id) const;
    // The raw answer's `data` when it holds one, else the raw answer.
    QFuture<ApiResult> cardVideoUpload(const QString &uuid, const MultipartPart &file,
                                       TransferProgress *progress = nullptr) const;
    // The uploaded image's address (`file.url`), or "Upload failed".
    QFuture<ApiResult> uploadDescriptionImage(const MultipartPart &file,
                                              TransferProgress *progress = nullptr) const;

    QFuture<ApiResult> searchPlaces(const QString &query, const QString &language) const;
    QFuture<ApiResult> placeDetails(const QString &placeId, const QString &language) const;

    // How the two upload answers are read (raw bodies: the envelope rule does not apply).
    static ApiResult readCardVideoUpload(const ApiResult &raw);
    static ApiResult readDescriptionImageUpload(const ApiResult &raw);

private:
    ApiClient *m_client;
};

} // namespace tivora
