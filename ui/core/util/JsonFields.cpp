/*
 * Reads one field of a JSON object as a given type. Each reader looks the key up once and checks
 * the type before converting, so a missing field and a field of the wrong type give the same
 * nullopt, or an empty array. isTruthy maps any JSON value to a condition by its type.
 */
#include "JsonFields.h"

#include <cmath>

namespace tivora::json {

std::optional<QString> string(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> number(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    // NaN and infinities read as absent.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integer(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // Beyond 2^53 a JSON number no longer names one integer.
    constexpr double largestExact = 9007199254740992.0;
    const double number = value.toDouble();
    // For example, 3.0 gives 3; 2.5 fails the trunc test; and 1e300 is whole but lies beyond 2^53,
    // so it is rejected.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > largestExact)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<bool> boolean(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QJsonObject> object(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

QJsonArray array(const QJsonObject &object, QLatin1String key)
{
    // toArray() gives an empty array both for a missing key and for a value of another type.
    return object.value(key).toArray();
}

bool isTruthy(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // NaN counts as false; any other nonzero number, negatives included, counts as true.
        return number != 0 && !std::isnan(number);
    }
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return false;
    }
    // Reached only for a type value outside the cases listed above.
    return false;
}

} // namespace tivora::json
