/*
 * Finds a ticket category's name for the interface language and keeps the order in which the
 * service wrote its language codes. QJsonObject sorts its keys, so withNameOrder reads the raw
 * answer with OrderedJsonReader and stores each object name's codes under `name_order`. nameOrder
 * reads them back, and localisedName uses them as its last fallback.
 */
#include "TicketCategoryText.h"

#include "util/OrderedJsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

namespace {

const QString NameOrderKey = QStringLiteral("name_order");

// An entry counts only when it is text with something besides whitespace; the text comes back
// untrimmed.
std::optional<QString> usable(const QJsonValue &entry)
{
    if (!entry.isString() || entry.toString().trimmed().isEmpty())
        return std::nullopt;
    return entry.toString();
}

// The codes of the `name` object of one category's text, as written.
QJsonArray nameCodes(const QByteArray &categoryText)
{
    // A code written twice keeps its first position.
    QJsonArray codes;
    OrderedJsonReader category(categoryText);
    category.forEachMember([&](const QString &key) {
        if (key != QLatin1String("name"))
            return false;
        OrderedJsonReader name(category.valueText());
        name.forEachMember([&](const QString &code) {
            if (!codes.contains(code))
                codes.append(code);
            return false;
        });
        return true;
    });
    return codes;
}

} // namespace

std::optional<QString> localisedName(const QJsonValue &name, const QString &interfaceLanguage,
                                     const QStringList &writtenOrder)
{
    if (name.isString()) {
        const QString text = name.toString();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (!name.isObject())
        return std::nullopt;

    const QJsonObject names = name.toObject();
    // "sr-Latn" and "SR" both give "sr"; an empty language gives an empty base, which the loop
    // skips.
    const QString base = interfaceLanguage.section(QLatin1Char('-'), 0, 0).toLower();
    for (const QString &code : {base, QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("sr")}) {
        if (code.isEmpty())
            continue;
        if (const auto text = usable(names.value(code)))
            return text;
    }
    // Written order comes first. QJsonObject::keys() is alphabetical, so it only decides for codes
    // the raw text did not supply.
    for (const QString &code : writtenOrder + names.keys()) {
        if (const auto text = usable(names.value(code)))
            return text;
    }
    return std::nullopt;
}

QJsonValue withNameOrder(const QJsonValue &categories, const QByteArray &rawBody)
{
    if (!categories.isArray())
        return categories;
    // A body without a `data` member is taken as the list itself.
    QByteArray listText = rawBody;
    OrderedJsonReader envelope(rawBody);
    envelope.forEachMember([&](const QString &key) {
        if (key != QLatin1String("data"))
            return false;
        listText = envelope.valueText();
        return true;
    });

    QJsonArray list = categories.toArray();
    OrderedJsonReader reader(listText);
    reader.forEachElement([&](qsizetype index) {
        if (index >= list.size())
            return true;
        QJsonObject category = list.at(index).toObject();
        // Categories whose name is text get no `name_order`.
        if (!category.value(QStringLiteral("name")).isObject())
            return false;
        category.insert(NameOrderKey, nameCodes(reader.valueText()));
        list.replace(index, category);
        return false;
    });
    return list;
}

QStringList nameOrder(const QJsonValue &category)
{
    QStringList codes;
    for (const QJsonValue &code : category.toObject().value(NameOrderKey).toArray())
        codes.append(code.toString());
    return codes;
}

} // namespace tivora
