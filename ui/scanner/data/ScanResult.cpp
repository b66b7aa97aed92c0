/*
 * Reads the check-in service's answers into one result record, {result, message, data}, and
 * derives what the result sheet shows from it. readScanAnswer and readBody turn HTTP exchanges
 * into records. outcomeOf maps the `result` text to an Outcome, and lookOf maps that to tone, icon
 * and translation keys. The remaining accessors dig fields out of `data` and give empty strings or
 * 0 when a level is missing. countConflicts and summaryWithConflicts compare what was accepted
 * offline with what the service later decided.
 */
#include "ScanResult.h"

#include "util/JsonFields.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace tivora::scanresult {

namespace {

// Lets keys be written as "data"_l, giving QLatin1String views without building a QString for each
// lookup.
QLatin1String operator""_l(const char *text, size_t size)
{
    return QLatin1String(text, qsizetype(size));
}

QJsonObject dataOf(const QJsonObject &result)
{
    // A missing or non-object `data` gives an empty object, so lookups below it simply find
    // nothing.
    return json::object(result, "data"_l).value_or(QJsonObject());
}

QString text(const QJsonObject &object, QLatin1String key)
{
    return json::string(object, key).value_or(QString());
}

} // namespace

Outcome outcomeOf(const QString &result)
{
    // Exact, case-sensitive comparisons; an empty or unknown text falls through to NotFound.
    if (result == u"success")
        return Outcome::Success;
    if (result == u"already_checked_in")
        return Outcome::AlreadyCheckedIn;
    if (result == u"wrong_event")
        return Outcome::WrongEvent;
    if (result == u"refunded")
        return Outcome::Refunded;
    return Outcome::NotFound;
}

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Success:
        return QStringLiteral("success");
    case Outcome::AlreadyCheckedIn:
        return QStringLiteral("already_checked_in");
    case Outcome::WrongEvent:
        return QStringLiteral("wrong_event");
    case Outcome::Refunded:
        return QStringLiteral("refunded");
    case Outcome::NotFound:
        // NotFound leaves the switch so that a return follows on every path, including values
        // outside the enum.
        break;
    }
    return QStringLiteral("not_found");
}

Look lookOf(Outcome outcome)
{
    // Only Refunded and NotFound carry this advice; the other outcomes leave adviceKey empty.
    const QString advice = QStringLiteral("scanner.result.checkOriginal");
    switch (outcome) {
    case Outcome::Success:
        return {QStringLiteral("success"),
                QStringLiteral("check"),
                QStringLiteral("scanner.result.successTitle"),
                QStringLiteral("scanner.result.successSubtitle"),
                {},
                QStringLiteral("scanner.history.result.success"),
                QStringLiteral("success")};
    case Outcome::AlreadyCheckedIn:
        return {QStringLiteral("warning"),
                QStringLiteral("alert-triangle"),
                QStringLiteral("scanner.result.alreadyTitle"),
                QStringLiteral("scanner.result.alreadySubtitle"),
                {},
                QStringLiteral("scanner.history.result.already_checked_in"),
                QStringLiteral("warning")};
    case Outcome::WrongEvent:
        return {QStringLiteral("warning"),
                QStringLiteral("corner-up-right"),
                QStringLiteral("scanner.result.wrongEventTitle"),
                QStringLiteral("scanner.result.wrongEventSubtitle"),
                {},
                QStringLiteral("scanner.history.result.wrong_event"),
                QStringLiteral("warning")};
    case Outcome::Refunded:
        return {QStringLiteral("danger"),
                QStringLiteral("x"),
                QStringLiteral("scanner.result.refundedTitle"),
                QStringLiteral("scanner.result.refundedSubtitle"),
                advice,
                QStringLiteral("scanner.history.result.refunded"),
                QStringLiteral("error")};
    case Outcome::NotFound:
        break;
    }
    return {QStringLiteral("danger"),
            QStringLiteral("x"),
            QStringLiteral("scanner.result.notFoundTitle"),
            QStringLiteral("scanner.result.notFoundSubtitle"),
            advice,
            QStringLiteral("scanner.history.result.not_found"),
            QStringLiteral("error")};
}

Look notSavedLook()
{
    // historyKey stays empty, since this look describes no outcome the service gave.
    return {QStringLiteral("danger"),
            QStringLiteral("alert-octagon"),
            QStringLiteral("scanner.result.notSavedTitle"),
            QStringLiteral("scanner.result.notSavedSubtitle"),
            QStringLiteral("scanner.result.notSavedAdvice"),
            {},
            QStringLiteral("error")};
}

QJsonObject readBody(const QJsonValue &body, bool errorStatus)
{
    const QJsonObject object = body.toObject();
    QString result = text(object, "result"_l);
    if (result.isEmpty()) {
        // A body without `result` reads as success only for a success status with `success` true:
        // {"success": true} gives success after a 200 but not_found after a 422.
        const bool succeeded = !errorStatus && json::boolean(object, "success"_l).value_or(false);
        result = succeeded ? QStringLiteral("success") : QStringLiteral("not_found");
    }
    const std::optional<QJsonObject> data = json::object(object, "data"_l);
    // The record always has all three keys; a missing `data` becomes JSON null, not an empty
    // object.
    return {{QStringLiteral("result"), result},
            {QStringLiteral("message"), text(object, "message"_l)},
            {QStringLiteral("data"), data ? QJsonValue(*data) : QJsonValue(QJsonValue::Null)}};
}

ApiResult readScanAnswer(const ApiResult &raw)
{
    if (raw.ok())
        return ApiResult::success(readBody(raw.value, false), raw.status);
    ApiError error = *raw.error;
    // A 404 or 422 with an object body is a decided scan (unknown ticket, refused check-in), so it
    // is returned as a success with that status and the sheet shows the outcome instead of an
    // error.
    if (error.isTransportError() && (error.status == 404 || error.status == 422) && error.body.isObject())
        return ApiResult::success(readBody(error.body, true), error.status);
    if (error.message.isEmpty())
        error.message = QStringLiteral("Network error");
    // Field errors already on the error are kept; only when there are none are they taken from the
    // body's `errors` object.
    if (error.errors.isEmpty()) {
        const std::optional<QJsonObject> errors = json::object(error.body.toObject(), "errors"_l);
        if (errors)
            error.errors = *errors;
    }
    return ApiResult::failure(error);
}

QJsonObject offlineNotFound()
{
    return {{QStringLiteral("result"), QStringLiteral("not_found")},
            {QStringLiteral("message"), QString()},
            {QStringLiteral("data"), QJsonValue(QJsonValue::Null)}};
}

QString localTimeOfDay(const QString &iso)
{
    if (iso.isEmpty())
        return {};
    const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // The result is local wall-clock time, so the same instant shows a different hour on devices
    // set to different time zones; an unreadable text gives an empty string.
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

QString priceText(const QJsonValue &price, const QString &currencyCode)
{
    QString amount;
    if (price.isDouble() && std::isfinite(price.toDouble())) {
        const double value = price.toDouble();
        // Whole numbers lose their decimals and the rest keep two: 12.0 gives "12", 9.5 gives
        // "9.50".
        amount = value == std::floor(value) ? QString::number(value, 'f', 0) : QString::number(value, 'f', 2);
    } else if (price.isString()) {
        amount = price.toString();
    } else {
        // Other values, including infinite or NaN numbers, are written through QVariant's
        // conversion.
        amount = price.toVariant().toString();
    }
    if (currencyCode.isEmpty())
        return amount;
    if (currencyCode == u"EUR")
        return QStringLiteral("€") + amount;
    if (currencyCode == u"USD")
        return QStringLiteral("$") + amount;
    if (currencyCode == u"RUB")
        return QStringLiteral("₽") + amount;
    if (currencyCode == u"RSD")
        return QStringLiteral("din ") + amount;
    // Codes without a known sign go before the amount with a space: CHF and 9.5 give "CHF 9.50".
    return currencyCode + u' ' + amount;
}

QList<Row> rows(const QJsonObject &result)
{
    const QJsonObject data = dataOf(result);
    const QJsonObject ticket = json::object(data, "ticket"_l).value_or(QJsonObject());
    const QJsonObject order = json::object(data, "order"_l).value_or(QJsonObject());
    const QJsonObject buyer = json::object(order, "buyer"_l).value_or(QJsonObject());
    // Rows come in a fixed order, name, type, number, order, and each is left out when its value
    // is empty.
    QList<Row> shown;
    const QString name = text(buyer, "name"_l);
    if (!name.isEmpty())
        shown.append({QStringLiteral("scanner.result.fieldName"), name});
    const QString category = text(ticket, "category_name"_l);
    if (!category.isEmpty()) {
        const QJsonValue price = ticket.value(QStringLiteral("price"));
        shown.append(
            {QStringLiteral("scanner.result.fieldType"),
             price.isNull() || price.isUndefined()
                 ? category
                 : category + QStringLiteral(" · ") + priceText(price, text(ticket, "currency_code"_l))});
    }
    const QString code = text(ticket, "code"_l);
    if (!code.isEmpty())
        shown.append({QStringLiteral("scanner.result.fieldNumber"), code});
    const QJsonValue number = order.value(QStringLiteral("number"));
    // A numeric order number is written as an integer (1042 gives "#1042"); a string is used as it
    // is.
    const QString orderNumber = number.isDouble() ? QString::number(number.toInteger()) : number.toString();
    if (!orderNumber.isEmpty())
        shown.append({QStringLiteral("scanner.result.fieldOrder"), u'#' + orderNumber});
    // When the answer names no buyer, ticket or order, a wrong-event result at least shows the
    // event the ticket belongs to.
    if (shown.isEmpty() && outcomeOf(text(result, "result"_l)) == Outcome::WrongEvent &&
        !eventName(result).isEmpty())
        shown.append({QStringLiteral("scanner.result.fieldName"), eventName(result)});
    return shown;
}

qint64 ticketId(const QJsonObject &result)
{
    const QJsonObject ticket = json::object(dataOf(result), "ticket"_l).value_or(QJsonObject());
    return json::integer(ticket, "id"_l).value_or(0);
}

qint64 checkinId(const QJsonObject &result)
{
    const QJsonObject checkin = json::object(dataOf(result), "checkin"_l).value_or(QJsonObject());
    return json::integer(checkin, "id"_l).value_or(0);
}

bool hasCheckin(const QJsonObject &result)
{
    // True whenever `checkin` is an object, even when it has no id and checkinId gives 0.
    return json::object(dataOf(result), "checkin"_l).has_value();
}

QString orderSignature(const QJsonObject &result)
{
    return text(json::object(dataOf(result), "order"_l).value_or(QJsonObject()), "signature"_l);
}

QString subtitleTime(const QJsonObject &result)
{
    const QJsonObject checkin = json::object(dataOf(result), "checkin"_l).value_or(QJsonObject());
    return localTimeOfDay(text(checkin, "checked_in_at"_l));
}

QString eventName(const QJsonObject &result)
{
    return text(json::object(dataOf(result), "event"_l).value_or(QJsonObject()), "name"_l);
}

int countConflicts(const QJsonArray &sent, const QJsonArray &results)
{
    // Nonces of the entries this device had accepted on its own.
    QSet<QString> acceptedLocally;
    for (const QJsonValue &entry : sent) {
        const QJsonObject object = entry.toObject();
        if (text(object, "local_result"_l) == u"success")
            acceptedLocally.insert(text(object, "client_nonce"_l));
    }
    int conflicts = 0;
    for (const QJsonValue &entry : results) {
        const QJsonObject object = entry.toObject();
        const QString verdict = text(object, "result"_l);
        const bool turnedDown =
            verdict == u"already_checked_in" || verdict == u"refunded" || verdict == u"wrong_event";
        // Only refusals count: a not_found from the service is not a conflict. With A and B sent,
        // only A accepted locally, and both answered already_checked_in, the count is 1. A nonce
        // listed twice in the results is counted twice.
        if (turnedDown && acceptedLocally.contains(text(object, "client_nonce"_l)))
            ++conflicts;
    }
    return conflicts;
}

QJsonObject summaryWithConflicts(const QJsonObject &summary, int conflicts)
{
    QJsonObject counted;
    // Only these six counters are copied, zeros filling any that are missing; any other key in the
    // summary is dropped.
    for (const char *key :
         {"applied", "already_checked_in", "refunded", "wrong_event", "not_found", "skipped"})
        counted.insert(QLatin1String(key), json::integer(summary, QLatin1String(key)).value_or(0));
    counted.insert(QStringLiteral("conflicts"), conflicts);
    return counted;
}

} // namespace tivora::scanresult
