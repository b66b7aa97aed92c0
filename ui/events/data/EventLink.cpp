#include "EventLink.h"

namespace tivora {

std::optional<QString> publicEventUrl(const QString &eventUrl)
{
    const QString address = eventUrl.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("https://") + address;
}

std::optional<QString> publicEventUrl(const EventRecord &event)
{
    return publicEventUrl(event.event_url.value_or(QString()));
}

} // namespace tivora
