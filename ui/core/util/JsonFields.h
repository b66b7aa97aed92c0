#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Readers for records from the service: a field of the wrong type reads as absent, so a
// malformed answer shows fallbacks instead of failing.
namespace tivora::json {

std::optional<QString> string(const QJsonObject &object, QLatin1String key);
std::optional<double> number(const QJsonObject &object, QLatin1String key);
// Whole numbers only: 2.5 or 1e300 read as absent.
std::optional<qint64> integer(const QJsonObject &object, QLatin1String key);
std::optional<bool> boolean(const QJsonObject &object, QLatin1String key);
std::optional<QJsonObject> object(const QJsonObject &object, QLatin1String key);
// Empty when absent or not an array.
QJsonArray array(const QJsonObject &object, QLatin1String key);

// The value as a condition in the web client: null, false, 0 and "" are false; any other
// text (also "0"), number, array or object is true.
bool isTruthy(const QJsonValue &value);

} // namespace tivora::json
