#include "TicketCategoryText.h"

#include <QJsonObject>

namespace tivora {

namespace {

std::optional<QString> usable(const QJsonValue &entry)
{
    if (!entry.isString() || entry.toString().trimmed().isEmpty())
        return std::nullopt;
    return entry.toString();
}

} // namespace

std::optional<QString> localisedName(const QJsonValue &name, const QString &interfaceLanguage)
{
    if (name.isString()) {
        const QString text = name.toString();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (!name.isObject())
        return std::nullopt;

    const QJsonObject names = name.toObject();
    const QString base = interfaceLanguage.section(QLatin1Char('-'), 0, 0).toLower();
    for (const QString &code : {base, QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("sr")}) {
        if (code.isEmpty())
            continue;
        if (const auto text = usable(names.value(code)))
            return text;
    }
    for (const QJsonValue &entry : names) {
        if (const auto text = usable(entry))
            return text;
    }
    return std::nullopt;
}

} // namespace tivora
