#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivora {

// The name of a ticket category in the interface language ("sr-Latn" looks for "sr"). A name
// is a text, or an object of language code to text. Nothing means the caller shows its
// "Untitled" text: the name is missing, an empty text, of another type, or an object without
// a usable entry. In an object, entries that are blank or not text are never used; the last
// resort is the first usable entry in `writtenOrder` (the codes as the service wrote them),
// then in key order.
std::optional<QString> localisedName(const QJsonValue &name, const QString &interfaceLanguage,
                                     const QStringList &writtenOrder = {});

// A list of categories as read from the service, each whose name is an object also holding
// that object's codes in the order of `rawBody` (which QJsonObject forgets), under
// `name_order`. `rawBody` is the answer's text: the list itself or an envelope with `data`.
QJsonValue withNameOrder(const QJsonValue &categories, const QByteArray &rawBody);
// The codes kept by withNameOrder for one category.
QStringList nameOrder(const QJsonValue &category);

} // namespace tivora
