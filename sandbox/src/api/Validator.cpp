/*
 * Reads fields from a request body and checks them one by one, recording messages per field so
 * later checks can see earlier ones through hasError. Each typed reader returns a usable default
 * even on failure, so a handler can run all its checks before calling passes(). failure() then
 * builds a 422 answer that lists every message and leads with the first one found. The private
 * string helper is the shared base of text, email, oneOf and password.
 */
#include "api/Validator.h"

#include "api/Envelope.h"
#include "http/FormData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// JSON wins even when the client forgot its content type; form bodies are read too.
QJsonObject requestFields(const HttpRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // A body that parses as a JSON object is used whatever the content type. Otherwise a form body
    // is decoded, and any other body gives an empty object, so every field reads as absent.
    if (document.isObject() ||
        parseHeaderValue(request.header("content-type")).token != "application/x-www-form-urlencoded") {
        return document.object();
    }
    QJsonObject fields;
    for (const auto &[key, value] : parseUrlEncoded(request.body)) {
        // With repeated form keys, the later value replaces the earlier one.
        fields.insert(key, value);
    }
    return fields;
}

QString label(const QString &field)
{
    // Field names become message wording: first_name reads as "first name".
    return QString(field).replace(u'_', u' ');
}

} // namespace

Validator::Validator(const HttpRequest &request)
    : m_input(requestFields(request))
{}

Validator::Validator(QJsonObject input)
    : m_input(std::move(input))
{}

bool Validator::has(const QString &field) const
{
    return m_input.contains(field) && !m_input.value(field).isNull();
}

std::optional<QString> Validator::string(const QString &field, bool trim)
{
    const QJsonValue value = m_input.value(field);
    // Null and absent fall through as empty. Numbers, booleans, arrays and objects are a type
    // error rather than being converted.
    if (!value.isNull() && !value.isUndefined() && !value.isString()) {
        fail(field, QStringLiteral("The %1 must be a string.").arg(label(field)));
        return std::nullopt;
    }
    const QString text = trim ? value.toString().trimmed() : value.toString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QString Validator::text(const QString &field)
{
    const std::optional<QString> value = string(field, true);
    // A type error already recorded by string is not followed by a second "required" message for
    // the same field.
    if (!value && !hasError(field)) {
        fail(field, QStringLiteral("The %1 field is required.").arg(label(field)));
    }
    return value.value_or(QString());
}

QString Validator::optionalText(const QString &field)
{
    return string(field, true).value_or(QString());
}

QString Validator::email(const QString &field)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    const QString value = text(field);
    if (!hasError(field) && !pattern.match(value).hasMatch()) {
        fail(field, QStringLiteral("The %1 must be a valid email address.").arg(label(field)));
    }
    return value;
}

QString Validator::password(const QString &field, int minLength)
{
    const std::optional<QString> value = string(field, false);
    if (!value && !hasError(field)) {
        fail(field, QStringLiteral("The %1 field is required.").arg(label(field)));
    } else if (value && value->size() < minLength) {
        fail(field,
             QStringLiteral("The %1 must be at least %2 characters.").arg(label(field)).arg(minLength));
    }
    return value.value_or(QString());
}

QString Validator::oneOf(const QString &field, const QStringList &allowed)
{
    const QString value = text(field);
    if (!hasError(field) && !allowed.contains(value)) {
        fail(field, QStringLiteral("The selected %1 is invalid.").arg(label(field)));
    }
    return value;
}

QStringList Validator::arrayOneOf(const QString &field, const QStringList &allowed, qsizetype maxItems)
{
    const QJsonValue value = m_input.value(field);
    if (!value.isArray()) {
        fail(field, QStringLiteral("The %1 must be an array.").arg(label(field)));
        return {};
    }
    const QJsonArray items = value.toArray();
    // Too many items is reported but checking goes on, so element errors are still collected and
    // the de-duplicated list is still returned.
    if (items.size() > maxItems) {
        fail(field,
             QStringLiteral("The %1 must not have more than %2 items.").arg(label(field)).arg(maxItems));
    }
    QStringList result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items[i].toString();
        if (!items[i].isString() || !allowed.contains(item)) {
            const QString key = field + u'.' + QString::number(i);
            fail(key, QStringLiteral("The selected %1 is invalid.").arg(label(key)));
        } else if (!result.contains(item)) {
            result.append(item);
        }
    }
    return result;
}

qint64 Validator::integer(const QString &field, std::optional<qint64> fallback, qint64 min, qint64 max)
{
    if (!has(field)) {
        if (!fallback) {
            fail(field, QStringLiteral("The %1 field is required.").arg(label(field)));
        }
        return fallback.value_or(0);
    }
    const QJsonValue value = m_input.value(field);
    // ok starts true only for a whole double (3.0 yes, 3.5 no). A string replaces ok with its own
    // parse result, so "42" passes while "4.2" and true fail.
    bool ok = value.isDouble() && std::trunc(value.toDouble()) == value.toDouble();
    const qint64 number = value.isString() ? value.toString().toLongLong(&ok) : value.toInteger();
    if (!ok) {
        fail(field, QStringLiteral("The %1 must be an integer.").arg(label(field)));
    } else if (number < min || number > max) {
        fail(field, QStringLiteral("The %1 must be between %2 and %3.").arg(label(field)).arg(min).arg(max));
    }
    // Even on failure a number is returned (0 for a bad string), and the caller ignores it once
    // passes() is false.
    return number;
}

bool Validator::boolean(const QString &field, bool fallback)
{
    if (!has(field)) {
        return fallback;
    }
    const QJsonValue value = m_input.value(field);
    if (value.isBool()) {
        return value.toBool();
    }
    // A number counts only when it is exactly 0 or 1. A 2 falls through to the text check, where
    // toString of a number is empty, so it is rejected.
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1)) {
        return value.toDouble() == 1;
    }
    const QString text = value.toString().toLower();
    if (text == u"true" || text == u"1") {
        return true;
    }
    if (text == u"false" || text == u"0") {
        return false;
    }
    fail(field, QStringLiteral("The %1 field must be true or false.").arg(label(field)));
    return fallback;
}

std::optional<double> Validator::number(const QString &field, double min, double max)
{
    if (!has(field)) {
        return std::nullopt;
    }
    const QJsonValue value = m_input.value(field);
    bool ok = value.isDouble();
    // Strings are parsed too, so "12.5" counts; any non-finite result is rejected below.
    const double number = value.isString() ? value.toString().toDouble(&ok) : value.toDouble();
    if (!ok || !std::isfinite(number)) {
        fail(field, QStringLiteral("The %1 must be a number.").arg(label(field)));
        return std::nullopt;
    }
    if (number < min || number > max) {
        // Bounds as written ("100000000", not "1e+08").
        const auto bound = [](double limit) {
            return QString::number(limit, 'f', QLocale::FloatingPointShortest);
        };
        fail(field,
             QStringLiteral("The %1 must be between %2 and %3.").arg(label(field), bound(min), bound(max)));
        return std::nullopt;
    }
    return number;
}

void Validator::fail(const QString &field, const QString &message)
{
    // Messages for the same field are grouped under its first entry, and fields stay in the order
    // they first failed.
    for (auto &[name, messages] : m_errors) {
        if (name == field) {
            messages.append(message);
            return;
        }
    }
    m_errors.append({field, {message}});
}

bool Validator::hasError(const QString &field) const
{
    return std::any_of(m_errors.cbegin(), m_errors.cend(),
                       [&](const auto &error) { return error.first == field; });
}

HttpResponse Validator::failure() const
{
    QJsonObject errors;
    qsizetype count = 0;
    for (const auto &[name, messages] : m_errors) {
        errors.insert(name, QJsonArray::fromStringList(messages));
        count += messages.size();
    }
    // With four messages the lead reads as the first one plus "(and 3 more errors)"; with exactly
    // two it says "error" in the singular.
    QString message = m_errors.first().second.first();
    if (count > 1) {
        message += QStringLiteral(" (and %1 more error%2)")
                       .arg(count - 1)
                       .arg(count > 2 ? QStringLiteral("s") : QString());
    }
    return Envelope::fail(422, message, errors);
}
