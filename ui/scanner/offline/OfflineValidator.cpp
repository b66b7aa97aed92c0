/*
 * Judges a scanned code offline against a downloaded manifest and the event's local check-ins, and
 * answers in the JSON shape of the service's result: result, message, and data with ticket, order,
 * event and stats. The checks run in a fixed order. A missing manifest or an unknown code is a
 * miss. Then come refunded, a check-in the manifest records, one an answered upload recorded, and
 * one still queued. Only after those does the order's status decide. A success carries a pending
 * entry for the caller to queue, and nothing is stored here.
 */
#include "OfflineValidator.h"

#include "data/OrderStatus.h"
#include "util/JsonFields.h"

#include <QUuid>

namespace tivora::offline {

namespace {

QLatin1String operator""_l(const char *text, size_t size)
{
    // The literal's size_t length is narrowed to qsizetype, which is the type QLatin1String takes.
    return QLatin1String(text, qsizetype(size));
}

QJsonValue orNull(const QJsonObject &object, const QString &key)
{
    // Absent keys become explicit null, so every field of the result is present even when the
    // manifest's ticket lacks it.
    const QJsonValue value = object.value(key);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

QJsonObject checkin(qint64 id, const QString &at)
{
    // Every locally known check-in is reported with id 0, because only its time is known here.
    return {{QStringLiteral("id"), id}, {QStringLiteral("checked_in_at"), at}};
}

QJsonObject localResult(const OfflineManifest &manifest, const QJsonObject &ticket, const QString &result,
                        const QJsonValue &checkinValue)
{
    // A ticket without an order keeps order null. A missing buyer becomes an empty object, so its
    // name and email come out null, and phone is always an empty string.
    QJsonValue order(QJsonValue::Null);
    if (const std::optional<QJsonObject> ordered = json::object(ticket, "order"_l)) {
        const QJsonObject buyer = json::object(*ordered, "buyer"_l).value_or(QJsonObject());
        order = QJsonObject{{QStringLiteral("signature"), orNull(*ordered, QStringLiteral("signature"))},
                            {QStringLiteral("number"), orNull(*ordered, QStringLiteral("number"))},
                            {QStringLiteral("status_id"), orNull(*ordered, QStringLiteral("status_id"))},
                            {QStringLiteral("buyer"),
                             QJsonObject{{QStringLiteral("name"), orNull(buyer, QStringLiteral("name"))},
                                         {QStringLiteral("email"), orNull(buyer, QStringLiteral("email"))},
                                         {QStringLiteral("phone"), QString()}}}};
    }
    // Without a calendar object, both calendar_id and calendar_starts_at are null.
    const std::optional<QJsonObject> calendar = json::object(ticket, "calendar"_l);
    const QJsonObject event{{QStringLiteral("uuid"), manifest.eventUuid()},
                            {QStringLiteral("name"), manifest.eventName()},
                            {QStringLiteral("calendar_id"),
                             calendar ? orNull(*calendar, QStringLiteral("id")) : QJsonValue::Null},
                            {QStringLiteral("calendar_starts_at"),
                             calendar ? orNull(*calendar, QStringLiteral("date_start")) : QJsonValue::Null}};
    // The message is always empty, expected_event is null and previous_check_ins is an empty
    // array.
    const QJsonObject data{
        {QStringLiteral("ticket"),
         QJsonObject{{QStringLiteral("id"), orNull(ticket, QStringLiteral("id"))},
                     {QStringLiteral("code"), orNull(ticket, QStringLiteral("code"))},
                     {QStringLiteral("category_name"), orNull(ticket, QStringLiteral("category_name"))},
                     {QStringLiteral("price"), orNull(ticket, QStringLiteral("price"))},
                     {QStringLiteral("currency_code"), orNull(ticket, QStringLiteral("currency_code"))}}},
        {QStringLiteral("order"), order},
        {QStringLiteral("event"), event},
        {QStringLiteral("expected_event"), QJsonValue::Null},
        {QStringLiteral("checkin"), checkinValue},
        {QStringLiteral("previous_check_ins"), QJsonArray()},
        {QStringLiteral("stats"), manifest.stats()}};
    return {{QStringLiteral("result"), result},
            {QStringLiteral("message"), QString()},
            {QStringLiteral("data"), data}};
}

} // namespace

Verdict judge(const OfflineManifest *manifest, const LocalCheckins &local, const QString &eventUuid,
              const QString &code, const QDateTime &now, const QString &nonce)
{
    if (!manifest)
        return Verdict::missed();
    const std::optional<QJsonObject> found = manifest->ticketByCode(code);
    if (!found)
        return Verdict::missed();
    const QJsonObject &ticket = *found;
    // A ticket without an id is looked up in the local maps under 0. An order without status_id
    // gets -1, which fails the status check below unless the order counts as refunded.
    const qint64 ticketId = json::integer(ticket, "id"_l).value_or(0);
    const std::optional<QJsonObject> order = json::object(ticket, "order"_l);
    const qint64 status = order ? json::integer(*order, "status_id"_l).value_or(-1) : -1;

    // Either refunded id (4, or the service's 7) is refunded here as everywhere else.
    if (order && (json::boolean(*order, "is_refunded"_l).value_or(false) || isRefundedStatus(status)))
        return {false, localResult(*manifest, ticket, QStringLiteral("refunded"), QJsonValue::Null),
                std::nullopt};
    // The manifest's own check-in object is returned as it is, and it is checked before the
    // uploaded and queued times.
    if (const std::optional<QJsonObject> known = json::object(ticket, "checkin"_l))
        return {false, localResult(*manifest, ticket, QStringLiteral("already_checked_in"), *known),
                std::nullopt};
    // Checked in by an answered upload that this manifest does not know of yet.
    if (const auto uploaded = local.uploaded.constFind(ticketId); uploaded != local.uploaded.cend())
        return {false,
                localResult(*manifest, ticket, QStringLiteral("already_checked_in"), checkin(0, *uploaded)),
                std::nullopt};
    // A check-in still waiting for upload blocks a second admission of the same ticket, with the
    // time it was first queued.
    if (const auto queued = local.queued.constFind(ticketId); queued != local.queued.cend())
        return {false,
                localResult(*manifest, ticket, QStringLiteral("already_checked_in"), checkin(0, *queued)),
                std::nullopt};
    // This is reached only when nothing records a check-in. An order whose status is not 2 is left
    // to the service, while a ticket with no order at all is accepted.
    if (order && status != 2)
        return Verdict::missed();

    // Take a ticket whose order has status_id 2 and no check-in anywhere: it ends here. The
    // result's checkin is {id 0, checked_in_at: scannedAt}, and the pending entry carries the same
    // scanned_at, so the shown time and the queued time match.
    const QString scannedAt = isoUtc(now);
    const QJsonObject pending{{QStringLiteral("client_nonce"), nonce},
                              {QStringLiteral("event_uuid"), eventUuid},
                              {QStringLiteral("ticket_id"), ticketId},
                              {QStringLiteral("ticket_code"), code},
                              {QStringLiteral("scanned_at"), scannedAt},
                              {QStringLiteral("local_result"), QStringLiteral("success")}};
    // Every non-miss return sets miss to false, and only this one carries a pending entry.
    return {false, localResult(*manifest, ticket, QStringLiteral("success"), checkin(0, scannedAt)), pending};
}

QString newClientNonce()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString isoUtc(const QDateTime &when)
{
    // Converting to UTC first makes the text end in Z whatever the input's time zone.
    return when.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace tivora::offline
