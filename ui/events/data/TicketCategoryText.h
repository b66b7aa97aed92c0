#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace tivora {

// The name of a ticket category in the interface language ("sr-Latn" looks for "sr"). A name
// is a text, or an object of language code to text. Nothing means the caller shows its
// "Untitled" text: the name is missing, an empty text, of another type, or an object without
// a usable entry. In an object, entries that are blank or not text are never used; the last
// resort is the first usable entry in key order, the only order a JSON object keeps here.
std::optional<QString> localisedName(const QJsonValue &name, const QString &interfaceLanguage);

} // namespace tivora
