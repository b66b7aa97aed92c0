/*
 * Screens addresses before the system is asked to open them, and builds contact links from outside
 * data. externalUrlProblem accepts only absolute addresses in the allowed schemes, and web
 * addresses must also have a host. contactUrl first checks that the part is plain for its scheme,
 * then joins the scheme, a colon and the part.
 */
#include "ExternalUrl.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivora {

bool isAllowedExternalScheme(const QString &scheme)
{
    static const QStringList allowed{QStringLiteral("http"),   QStringLiteral("https"),
                                     QStringLiteral("mailto"), QStringLiteral("tel"),
                                     QStringLiteral("sms"),    QStringLiteral("whatsapp")};
    // The scheme is lowered before the lookup, so "HTTPS" or "MailTo" pass.
    return allowed.contains(scheme.toLower());
}

std::optional<QString> externalUrlProblem(const QString &address)
{
    // The address is trimmed, and strict parsing makes malformed input fail isValid instead of
    // being corrected. The opener later parses the same trimmed text the same way.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return QStringLiteral("Not an absolute address");
    if (!isAllowedExternalScheme(url.scheme()))
        return QStringLiteral("Addresses of this kind are not opened: %1").arg(url.scheme());
    // "https:foo" parses as absolute but has no host, so it is refused. "mailto:a@b" has a path
    // and passes, while a bare "mailto:" has neither a path nor a host and is refused.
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
        // "%" is refused too, so an encoded "?" or "&" cannot slip through as "%3F" or "%26".
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('?') ||
            c == QLatin1Char('&') || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return false;
    }
    return true;
}

bool isPlainMailAddress(const QString &address)
{
    // The plain-part check already refuses white space and "?&#%". Here "a@b" passes, while "@b",
    // "a@" and "a@b@c" fail.
    if (!isPlainContactPart(address) || address.count(QLatin1Char('@')) != 1 ||
        address.startsWith(QLatin1Char('@')) || address.endsWith(QLatin1Char('@')))
        return false;
    // Each of these lets one address become several, or the rest of the link a header.
    static const QString separators = QStringLiteral(",;<>");
    for (const QChar c : address) {
        if (separators.contains(c))
            return false;
    }
    return true;
}

bool isPlainPhoneNumber(const QString &number)
{
    // "+381 (11) 123-45.67" matches. Spaces may only separate groups, so "+ 1" and a trailing
    // space fail, although contactUrl trims first. "()-" fits the pattern but has no digit, so the
    // second test refuses it.
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9().-]+( +[0-9().-]+)*$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return phone.match(number).hasMatch() && number.contains(digit);
}

QUrl contactUrl(const QString &scheme, const QString &part)
{
    const QString trimmed = part.trimmed();
    const QString kind = scheme.toLower();
    // An unknown scheme gives an empty URL before any check of the part.
    if (!isAllowedExternalScheme(kind))
        return {};
    if (kind == QLatin1String("mailto"))
        return isPlainMailAddress(trimmed) ? QUrl(kind + QLatin1Char(':') + trimmed, QUrl::StrictMode)
                                           : QUrl();
    if (kind == QLatin1String("tel") || kind == QLatin1String("sms")) {
        if (!isPlainPhoneNumber(trimmed))
            return {};
        // Spaces only help people read the number; the link carries none.
        return QUrl(kind + QLatin1Char(':') + QString(trimmed).remove(QLatin1Char(' ')), QUrl::StrictMode);
    }
    // The remaining allowed schemes (http, https, whatsapp) get only the general plainness check.
    if (!isPlainContactPart(trimmed))
        return {};
    return QUrl(kind + QLatin1Char(':') + trimmed, QUrl::StrictMode);
}

} // namespace tivora
