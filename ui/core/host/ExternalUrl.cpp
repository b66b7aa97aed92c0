#include "ExternalUrl.h"

#include <QStringList>

namespace tivora {

bool isAllowedExternalScheme(const QString &scheme)
{
    static const QStringList allowed{QStringLiteral("http"),   QStringLiteral("https"),
                                     QStringLiteral("mailto"), QStringLiteral("tel"),
                                     QStringLiteral("sms"),    QStringLiteral("whatsapp")};
    return allowed.contains(scheme.toLower());
}

std::optional<QString> externalUrlProblem(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return QStringLiteral("Not an absolute address");
    if (!isAllowedExternalScheme(url.scheme()))
        return QStringLiteral("Addresses of this kind are not opened: %1").arg(url.scheme());
    const bool web = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                     url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (web && url.host().isEmpty())
        return QStringLiteral("Not an absolute address");
    if (!web && url.path().isEmpty() && url.host().isEmpty())
        return QStringLiteral("Not an absolute address");
    return std::nullopt;
}

bool isPlainContactPart(const QString &part)
{
    if (part.isEmpty())
        return false;
    for (const QChar c : part) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('?') ||
            c == QLatin1Char('&') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    return true;
}

QUrl contactUrl(const QString &scheme, const QString &part)
{
    const QString trimmed = part.trimmed();
    if (!isAllowedExternalScheme(scheme) || !isPlainContactPart(trimmed))
        return {};
    return QUrl(scheme + QLatin1Char(':') + trimmed, QUrl::StrictMode);
}

} // namespace tivora
