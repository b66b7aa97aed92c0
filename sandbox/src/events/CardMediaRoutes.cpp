/*
 * Serves an event's card media (list, upload, reorder, delete), an image upload for event
 * descriptions, a sandbox switch that slows upload reads, and the public download of stored media.
 * Every upload goes through fileField, which parses the multipart body and validates one file
 * part. storeFile then writes it as a row of media_files, and for cards a row of event_card_media
 * links that file to the event at a sort_order. Most answers use Envelope; the two uploads answer
 * in their own shapes. Downloads learn the file's length in SQL and read only the requested bytes
 * with substr.
 */
#include "events/CardMediaRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/AuthGuard.h"
#include "db/Database.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "http/FormData.h"
#include "http/HttpServer.h"
#include "http/Router.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// Covers may be images or videos, hence the larger cap: 100 MiB here against 10 MiB for
// description images.
constexpr qsizetype kMaxCoverBytes = 100LL * 1024 * 1024;
constexpr qsizetype kMaxImageBytes = 10LL * 1024 * 1024;

// The chosen multipart file part, copied out of the parsed body.
struct Upload {
    QString filename;
    QString mimeType;
    QByteArray data;
};

// A part without a usable content type gets one from its file name.
QString mimeOf(const MultipartPart &part)
{
    // Only the type token is kept, so parameters after a semicolon are dropped.
    const QString declared = QString::fromLatin1(parseHeaderValue(part.contentType).token);
    if (!declared.isEmpty() && declared != u"application/octet-stream") {
        return declared;
    }
    // Text after the last dot, lower-cased. "clip.MP4" gives "mp4". A name with no dot yields the
    // whole name, which matches no entry.
    const QString suffix = part.filename.value_or(QString()).section(u'.', -1).toLower();
    static const QList<std::pair<QString, QString>> known{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")},
    };
    for (const auto &[extension, mime] : known) {
        if (suffix == extension) {
            return mime;
        }
    }
    // An unknown suffix falls back to what was declared, possibly empty or octet-stream, which
    // fileField then rejects as not an image.
    return declared;
}

// The file part `field`, or a 422 in `failure`.
std::optional<Upload> fileField(const HttpRequest &request, const QString &field, bool videosToo,
                                qsizetype maxBytes, HttpResponse &failure)
{
    // Built over an empty object only to collect field failures and produce the 422 answer.
    Validator input{QJsonObject()};
    // An unparsable body gives nullopt and is treated the same as a missing field.
    auto parts = parseMultipart(request.body, request.header("content-type"));
    std::optional<Upload> upload;
    for (MultipartPart &part : parts.value_or(QList<MultipartPart>())) {
        if (part.name == field && part.filename) {
            // The first part with the right name and a file name wins. Its bytes are moved out
            // instead of copied.
            upload = Upload{*part.filename, mimeOf(part), std::exchange(part.data, {})};
            break;
        }
    }
    // Frees the remaining parts, which may be large, before the upload is checked.
    parts.reset();
    // The checks run in order and stop at the first failure: missing, wrong type, empty, too big.
    // For example, a 10 MiB cap reports "10240 kilobytes".
    if (!upload) {
        input.fail(field, QStringLiteral("The %1 field is required.").arg(field));
    } else if (!upload->mimeType.startsWith(u"image/") &&
               !(videosToo && upload->mimeType.startsWith(u"video/"))) {
        input.fail(field, videosToo ? QStringLiteral("The %1 must be an image or a video.").arg(field)
                                    : QStringLiteral("The %1 must be an image.").arg(field));
    } else if (upload->data.isEmpty()) {
        input.fail(field, QStringLiteral("The %1 failed to upload.").arg(field));
    } else if (upload->data.size() > maxBytes) {
        input.fail(
            field,
            QStringLiteral("The %1 must not be greater than %2 kilobytes.").arg(field).arg(maxBytes / 1024));
    }
    if (!input.passes()) {
        failure = input.failure();
        return std::nullopt;
    }
    return upload;
}

// Returns the new media id. The whole file is stored in the row, and its size is kept as its own
// column.
qint64 storeFile(const Database &db, qint64 organizerId, const Upload &upload)
{
    return db.insert(
        QStringLiteral("INSERT INTO media_files (organizer_id, filename, mime_type, size, data, created_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        {organizerId, upload.filename, upload.mimeType, qint64(upload.data.size()), upload.data,
         storedTime(QDateTime::currentDateTimeUtc())});
}

HttpResponse uploadCover(const HttpRequest &request, const EventRef &event, const EventStore &events)
{
    HttpResponse failure;
    const std::optional<Upload> upload =
        fileField(request, QStringLiteral("media"), true, kMaxCoverBytes, failure);
    if (!upload) {
        return failure;
    }
    const Database &db = events.db();
    qint64 itemId = 0;
    // The file row and the card row are stored together or not at all.
    db.transaction([&] {
        const qint64 mediaId = storeFile(db, event.organizerId, *upload);
        // The new item goes to the end of the event's list. MAX+1 gives 3 after orders 0..2, and
        // COALESCE makes the first item 0.
        itemId = db.insert(
            QStringLiteral("INSERT INTO event_card_media (event_id, media_id, sort_order) VALUES (?, ?,"
                           " (SELECT COALESCE(MAX(sort_order), -1) + 1 FROM event_card_media"
                           "  WHERE event_id = ?))"),
            {event.eventId, mediaId, event.eventId});
    });
    // The fresh list is read back so the new item has the same shape as in listings. If it is not
    // found there, the answer is a 500.
    for (const QJsonValue &item : events.cardMedia(event.eventId, request.origin())) {
        if (item.toObject().value(QStringLiteral("id")).toInteger() == itemId) {
            // The service answers uploads without the usual envelope.
            return HttpResponse::json(201, QJsonObject{{QStringLiteral("data"), item}});
        }
    }
    return Envelope::serverError();
}

HttpResponse reorder(const HttpRequest &request, const EventRef &event, const EventStore &events)
{
    Validator input(request);
    const QJsonValue ids = input.input().value(QStringLiteral("ids"));
    if (!ids.isArray()) {
        input.fail(QStringLiteral("ids"), QStringLiteral("The ids must be an array."));
        return input.failure();
    }
    const Database &db = events.db();
    const QJsonArray items = ids.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Ids may come as strings or numbers. A non-numeric string becomes 0 and then fails the
        // ownership check.
        const qint64 id = items[i].isString() ? items[i].toString().toLongLong() : items[i].toInteger();
        // Every id must belong to this event; each bad one is reported under its position, for
        // example "ids.2".
        if (!db.one(QStringLiteral("SELECT 1 FROM event_card_media WHERE id = ? AND event_id = ?"),
                    {id, event.eventId})) {
            const QString key = QStringLiteral("ids.") + QString::number(i);
            input.fail(key, QStringLiteral("The selected %1 is invalid.").arg(key));
        }
    }
    if (!input.passes()) {
        return input.failure();
    }
    // Items left out of the list go after the listed ones, in their old order.
    db.transaction([&] {
        // Shift every item up by the list length, then give listed ids 0..n-1. For example, items
        // a=0, b=1, c=2 with ids [c] become a=1, b=2, c=3, and then c=0, so a and b follow in
        // their old order. A repeated id takes its last position.
        db.update(
            QStringLiteral("UPDATE event_card_media SET sort_order = sort_order + ? WHERE event_id = ?"),
            {qint64(items.size()), event.eventId});
        for (qsizetype i = 0; i < items.size(); ++i) {
            const qint64 id = items[i].isString() ? items[i].toString().toLongLong() : items[i].toInteger();
            db.update(QStringLiteral("UPDATE event_card_media SET sort_order = ? WHERE id = ?"),
                      {qint64(i), id});
        }
    });
    return Envelope::ok(events.cardMedia(event.eventId, request.origin()), 200,
                        QStringLiteral("Order saved"));
}

HttpResponse remove(const HttpRequest &request, const EventRef &event, const Database &db)
{
    const std::optional<qint64> id = idParam(request, QStringLiteral("id"));
    // A bad id, an item of another event and a missing item all give 404. Only the link row is
    // deleted, and the media_files row stays.
    if (!id || db.update(QStringLiteral("DELETE FROM event_card_media WHERE id = ? AND event_id = ?"),
                         {*id, event.eventId}) == 0) {
        return Envelope::notFound();
    }
    return Envelope::ok(QJsonValue(), 200, QStringLiteral("File deleted"));
}

// The image is tied to the organizer but not to any event. Its URL is built from the request's
// origin and the new media id.
HttpResponse descriptionImage(const HttpRequest &request, qint64 organizerId, const Database &db)
{
    HttpResponse failure;
    const std::optional<Upload> upload =
        fileField(request, QStringLiteral("image"), false, kMaxImageBytes, failure);
    if (!upload) {
        return failure;
    }
    const qint64 mediaId = storeFile(db, organizerId, *upload);
    // The block editor's image tool reads this shape, not the envelope.
    return HttpResponse::json(
        200, QJsonObject{{QStringLiteral("success"), true},
                         {QStringLiteral("file"),
                          QJsonObject{{QStringLiteral("url"), request.origin() + QStringLiteral("/media/") +
                                                                  QString::number(mediaId)}}}});
}

// Used for the media page, whose errors are plain text rather than envelopes.
HttpResponse plainText(int status, const QByteArray &text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

// The first range of a `Range: bytes=...` header against a file of `size` bytes: [first, last],
// or nullopt when it cannot be served (416). An absent or malformed header means the whole file.
struct ByteRange {
    qint64 first = 0;
    qint64 last = 0;
};
// The outer nullopt means 416, and an empty inner value means the whole file. For size 1000:
// "bytes=0-99" gives [0,99], "bytes=-100" gives [900,999], "bytes=500-" gives [500,999],
// "bytes=0-5000" gives [0,999], and "bytes=1000-" gives 416.
std::optional<std::optional<ByteRange>> requestedRange(const QByteArray &header, qint64 size)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes=")) {
        return std::optional<ByteRange>();
    }
    // Only the first of several comma-separated ranges is honoured.
    const QByteArray asked = value.mid(6).split(',').first().trimmed();
    const qsizetype dash = asked.indexOf('-');
    if (dash < 0) {
        return std::optional<ByteRange>();
    }
    bool firstOk = false;
    bool lastOk = false;
    const qint64 first = asked.left(dash).toLongLong(&firstOk);
    const qint64 last = asked.mid(dash + 1).toLongLong(&lastOk);
    // A suffix longer than the file is clamped to start at 0. Any suffix on an empty file is
    // refused.
    if (dash == 0) { // the last N bytes
        if (!lastOk || last <= 0 || size == 0) {
            return std::nullopt;
        }
        return std::optional<ByteRange>(ByteRange{std::max<qint64>(0, size - last), size - 1});
    }
    // A start at or past the end is refused, which also refuses every start-based range on an
    // empty file.
    if (!firstOk || first < 0 || first >= size) {
        return std::nullopt;
    }
    // An open end runs to the last byte. An unparsable end becomes -1, so the check below refuses
    // it.
    const qint64 end = asked.size() == dash + 1 ? size - 1 : (lastOk ? std::min(last, size - 1) : -1);
    if (end < first) {
        return std::nullopt;
    }
    return std::optional<ByteRange>(ByteRange{first, end});
}

// Players ask for parts of a video (an mp4's index may sit at its end): ranges are answered
// with 206 and read from the database without loading the whole file.
HttpResponse mediaFile(const HttpRequest &request, const Database &db)
{
    const std::optional<qint64> id = idParam(request, QStringLiteral("id"));
    const std::optional<QSqlRecord> row =
        id ? db.one(QStringLiteral("SELECT mime_type, length(data) FROM media_files WHERE id = ?"), {*id})
           : std::nullopt;
    if (!row) {
        return plainText(404, "Not found\n");
    }
    // length(data) is computed by SQL, so the blob is not loaded just to learn its size.
    const qint64 size = row->value(1).toLongLong();
    const auto range = requestedRange(request.header("range"), size);
    if (!range) {
        HttpResponse refused = plainText(416, "Range not satisfiable\n");
        refused.headers.append({QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)});
        return refused;
    }
    // With no range the whole file is sent. For an empty file the body read is skipped, so the
    // last index of -1 is never used.
    const ByteRange bytes = range->value_or(ByteRange{0, size - 1});
    HttpResponse response;
    response.contentType = row->value(0).toString().toLatin1();
    if (size > 0) {
        // substr counts from 1, so [900,999] becomes substr(data, 901, 100).
        const std::optional<QSqlRecord> slice =
            db.one(QStringLiteral("SELECT substr(data, ?, ?) FROM media_files WHERE id = ?"),
                   {bytes.first + 1, bytes.last - bytes.first + 1, *id});
        response.body = slice ? slice->value(0).toByteArray() : QByteArray();
    }
    // 206 and Content-Range only when the client asked for a range that could be served.
    if (range->has_value()) {
        response.status = 206;
        response.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(bytes.first) +
                                                                  '-' + QByteArray::number(bytes.last) + '/' +
                                                                  QByteArray::number(size)});
    }
    response.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    // Media ids are never reused for other content here, so answers may be cached for a day.
    response.headers.append({QByteArray("Cache-Control"), QByteArray("public, max-age=86400")});
    return response;
}

} // namespace

void addCardMediaRoutes(Router &router, const EventServices &services)
{
    const EventStore &events = services.events;
    const Database &db = events.db();
    // Needs a signed-in organizer but no event, since the image belongs to a description that may
    // not be saved yet.
    router.add(QStringLiteral("POST"), QStringLiteral("/events/upload-description-image"),
               requireOrganizer(services.accounts, services.tokens,
                                [&db](const HttpRequest &request, qint64 organizerId) {
                                    return descriptionImage(request, organizerId, db);
                                }));
    // The list path is shared by GET and POST; reorder and delete extend it.
    const QString list = QStringLiteral("/events/{uuid}/card-videos");
    router.add(QStringLiteral("GET"), list,
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   return Envelope::ok(events.cardMedia(event.eventId, request.origin()));
               }));
    router.add(QStringLiteral("POST"), list,
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   return uploadCover(request, event, events);
               }));
    router.add(QStringLiteral("PUT"), list + QStringLiteral("/reorder"),
               forEvent(services, [&events](const HttpRequest &request, const EventRef &event) {
                   return reorder(request, event, events);
               }));
    router.add(QStringLiteral("DELETE"), list + QStringLiteral("/{id}"),
               forEvent(services, [&db](const HttpRequest &request, const EventRef &event) {
                   return remove(request, event, db);
               }));
}

// A sandbox control that throttles how fast the server reads request bodies. A rate of 0 is
// accepted, and the answer echoes the rate the server now reports.
void addUploadControlRoutes(Router &router, HttpServer &server)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/__sandbox/uploads/slow"),
               [&server](const HttpRequest &request) {
                   const QJsonValue rate =
                       Validator(request).input().value(QStringLiteral("bytes_per_second"));
                   if (!rate.isDouble() || rate.toDouble() < 0) {
                       return Envelope::fail(422, QStringLiteral("bytes_per_second must be a number >= 0"));
                   }
                   server.setReadBytesPerSecond(rate.toInteger());
                   return Envelope::ok(
                       QJsonObject{{QStringLiteral("bytes_per_second"), server.readBytesPerSecond()}});
               });
}

// The download route carries no organizer check, so media URLs work for anyone who has them.
void addMediaPages(Router &router, const EventServices &services)
{
    const Database &db = services.events.db();
    router.add(QStringLiteral("GET"), QStringLiteral("/media/{id}"),
               [&db](const HttpRequest &request) { return mediaFile(request, db); });
}
