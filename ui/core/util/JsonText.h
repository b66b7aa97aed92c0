#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace tivora {

// JSON text of any value, scalars included (QJsonDocument only takes objects and arrays).
QByteArray toJsonText(const QJsonValue &value);

// Parses JSON text of any value; nullopt when the text is not valid JSON.
std::optional<QJsonValue> parseJsonText(const QByteArray &text);

} // namespace tivora
