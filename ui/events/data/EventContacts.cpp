#include "EventContacts.h"

#include "host/ExternalUrl.h"

namespace tivora {

namespace {

bool isWebAddress(const QString &value)
{
    return value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Whatever we built, the host bridge must be willing to open it; otherwise nothing is offered.
QUrl openable(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty() || externalUrlProblem(url.toString(QUrl::FullyEncoded)))
        return {};
    return url;
}

QUrl webLink(const QString &value)
{
    const QString address = isWebAddress(value) ? value : QStringLiteral("https://") + value;
    return openable(QUrl(address, QUrl::StrictMode));
}

// A handle typed as "@name", "host/name" or "name" becomes the profile address on that host.
QUrl profileLink(const QString &value, const QString &profileBase, std::initializer_list<QLatin1String> hosts)
{
    if (isWebAddress(value))
        return webLink(value);
    QString rest = value;
    if (rest.startsWith(QLatin1Char('@')))
        rest.remove(0, 1);
    for (const QLatin1String host : hosts) {
        const QString prefix = host + QLatin1Char('/');
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            rest.remove(0, prefix.size());
            break;
        }
    }
    if (rest.isEmpty())
        return {};
    // One encoded path segment: the handle cannot reach a query, a fragment or another path.
    return openable(QUrl(profileBase + QString::fromLatin1(QUrl::toPercentEncoding(rest)), QUrl::StrictMode));
}

QString withoutWhitespace(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

} // namespace

QUrl contactLink(const QString &kind, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return {};
    // E-mail and phone go through contactUrl: a "," ";" "?" or "&" in outside data must not
    // add recipients, a body or attachments to the message.
    if (kind == QLatin1String("email"))
        return openable(contactUrl(QStringLiteral("mailto"), trimmed));
    if (kind == QLatin1String("phone"))
        return openable(contactUrl(QStringLiteral("tel"), withoutWhitespace(trimmed)));
    if (kind == QLatin1String("website"))
        return webLink(trimmed);
    if (kind == QLatin1String("telegram"))
        return profileLink(trimmed, QStringLiteral("https://t.me/"),
                           {QLatin1String("t.me"), QLatin1String("telegram.me")});
    if (kind == QLatin1String("instagram"))
        return profileLink(trimmed, QStringLiteral("https://instagram.com/"),
                           {QLatin1String("instagram.com"), QLatin1String("www.instagram.com")});
    return {};
}

QList<ContactRow> contactRows(const ContactsRecord &contacts)
{
    const std::pair<QLatin1String, const std::optional<QString> &> fields[] = {
        {QLatin1String("email"), contacts.email},         {QLatin1String("phone"), contacts.phone},
        {QLatin1String("website"), contacts.website},     {QLatin1String("telegram"), contacts.telegram},
        {QLatin1String("instagram"), contacts.instagram},
    };
    QList<ContactRow> rows;
    for (const auto &[kind, value] : fields) {
        const QString shown = value.value_or(QString()).trimmed();
        if (shown.isEmpty())
            continue;
        rows.append({kind, shown, contactLink(kind, shown)});
    }
    return rows;
}

} // namespace tivora
