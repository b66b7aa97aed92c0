#pragma once

#include "api/ApiError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The record every ticket check ends in, from the service or from the offline validator:
// {result, message, data}. Only `result` decides what the door staff see.
namespace tivora::scanresult {

enum class Outcome { Success, AlreadyCheckedIn, WrongEvent, Refunded, NotFound };

// Any value the client does not know reads as NotFound.
Outcome outcomeOf(const QString &result);
QString outcomeName(Outcome outcome);

// How an outcome is shown: tone (success/warning/danger), icon name, translation keys
// (advice empty when none) and the feedback sound (success/warning/error).
struct Look {
    QString tone;
    QString icon;
    QString titleKey;
    QString subtitleKey;
    QString adviceKey;
    QString historyKey;
    QString feedback;
};
Look lookOf(Outcome outcome);
// An offline acceptance whose check-in could not be stored on this device: not an admission.
Look notSavedLook();

// A scan answer body read as a result. For a 404/422 answer a missing `result` is
// not_found; for a success status it is success when the body's `success` is true.
QJsonObject readBody(const QJsonValue &body, bool errorStatus);
// The raw scan exchange read as a result: 2xx and 404/422 with a body are outcomes,
// everything else stays the API error ("Network error" when it has no message).
ApiResult readScanAnswer(const ApiResult &raw);
// The result shown when offline and the manifest cannot decide.
QJsonObject offlineNotFound();

// "HH:mm" in local time of an ISO date-time; empty when absent or unreadable.
QString localTimeOfDay(const QString &iso);
// The price with its currency sign before it ("€12", "din 1500", "CHF 9.50").
QString priceText(const QJsonValue &price, const QString &currencyCode);

// One row of the result sheet: a translation key for the label and the value.
struct Row {
    QString labelKey;
    QString value;
};
QList<Row> rows(const QJsonObject &result);
// data.ticket.id; 0 when absent.
qint64 ticketId(const QJsonObject &result);
// The check-in id the undo action would send; 0 when accepted offline or absent.
qint64 checkinId(const QJsonObject &result);
bool hasCheckin(const QJsonObject &result);
QString orderSignature(const QJsonObject &result);
// The values of the subtitle's placeholders: time and name.
QString subtitleTime(const QJsonObject &result);
QString eventName(const QJsonObject &result);

// Counts the locally accepted entries the service turned down, matched by client_nonce.
int countConflicts(const QJsonArray &sent, const QJsonArray &results);
// The summary with all seven counters (zeros when absent) and `conflicts` set.
QJsonObject summaryWithConflicts(const QJsonObject &summary, int conflicts);

} // namespace tivora::scanresult
