/*
 * Declares the envelope builders. ok defaults to 200 with no message and fail to no errors, so
 * most callers pass only data, or a status and a message.
 */
#pragma once

#include "http/HttpResponse.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The service's JSON envelope: {"success":..,"data":..,"message":..,"errors":..}.
namespace Envelope {

HttpResponse ok(const QJsonValue &data, int status = 200, const QString &message = {});
HttpResponse fail(int status, const QString &message, const QJsonObject &errors = {});

HttpResponse unauthenticated();
HttpResponse notFound();
HttpResponse serverError();

} // namespace Envelope
