/*
 * Converts between QJsonValue and JSON text for any value. QJsonDocument handles only objects and
 * arrays, so scalars are wrapped in a one-element array on the way out and on the way in.
 */
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivora {

QByteArray toJsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return QByteArrayLiteral("null");
    // Wrap the scalar in an array and strip the brackets again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For example, the string a is written as ["a"], and cutting off the first and last byte
    // leaves "a" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> parseJsonText(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    // Objects and arrays go straight through QJsonDocument.
    if (trimmed.front() == '{' || trimmed.front() == '[') {
        const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // A top-level scalar: parse it as the only element of an array.
    const QJsonDocument document = QJsonDocument::fromJson('[' + trimmed + ']', &error);
    // The size check rejects text such as 1,2, which would parse as an array of two elements.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace tivora
