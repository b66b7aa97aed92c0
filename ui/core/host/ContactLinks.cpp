/*
 * Builds mailto, tel, sms, WhatsApp and Telegram links from the contact text people type, and
 * opens them through the host bridge. The free functions in contactlink only construct URLs, and
 * return an empty one when the input gives nothing usable. ContactLinks wraps each of them in
 * open(), which passes the fully encoded text to HostBridge::openExternalUrl. For WhatsApp, a
 * handler probe (systemHandles by default) chooses between the app's own scheme and the web
 * address.
 */
#include "ContactLinks.h"

#include "ExternalUrl.h"
#include "HostBridge.h"

#include <QProcess>

namespace tivora {

namespace contactlink {

namespace {

QString encoded(const QString &text)
{
    // Everything except unreserved characters is encoded, so &, = and ? inside a value cannot
    // start new parameters.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// "?a=x&b=y" of the parameters that have a value; nothing when none has.
QString queryOf(std::initializer_list<std::pair<const char *, QString>> parameters)
{
    QStringList parts;
    for (const auto &[name, value] : parameters) {
        // Empty values are dropped: subject "Hi there" with no body gives ?subject=Hi%20there.
        if (!value.isEmpty())
            parts.append(QLatin1String(name) + QLatin1Char('=') + encoded(value));
    }
    return parts.isEmpty() ? QString() : QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QUrl linkOf(const QString &text)
{
    // The parts arrive already encoded. StrictMode leaves malformed text as an invalid URL, which
    // open() refuses.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

} // namespace

QString normalisedPhone(const QString &number)
{
    const QString trimmed = number.trimmed();
    QString result;
    for (const QChar c : trimmed) {
        // Only ASCII digits are kept, so "+1 (555) 010" becomes +1555010.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result.append(c);
    }
    // A "+" with no digits after it gives an empty number, and so no link.
    return trimmed.startsWith(QLatin1Char('+')) && !result.isEmpty() ? QLatin1Char('+') + result : result;
}

QString phoneDigits(const QString &number)
{
    QString digits = normalisedPhone(number);
    return digits.remove(QLatin1Char('+'));
}

QUrl mail(const QString &address, const QString &subject, const QString &body)
{
    const QString trimmed = address.trimmed();
    // The address must pass isPlainMailAddress before anything is built.
    if (!isPlainMailAddress(trimmed))
        return {};
    // "@" and "+" stay literal in the address, and everything else is encoded.
    return linkOf(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed, "@+")) +
                  queryOf({{"subject", subject}, {"body", body}}));
}

QUrl phone(const QString &number)
{
    const QString normalised = normalisedPhone(number);
    return normalised.isEmpty() ? QUrl() : linkOf(QStringLiteral("tel:") + normalised);
}

QUrl sms(const QString &number, const QString &body)
{
    const QString normalised = normalisedPhone(number);
    return normalised.isEmpty() ? QUrl()
                                : linkOf(QStringLiteral("sms:") + normalised + queryOf({{"body", body}}));
}

QUrl whatsApp(const QString &number, const QString &text, bool appLinkHandled)
{
    const QString digits = phoneDigits(number);
    if (digits.isEmpty())
        return {};
    if (appLinkHandled)
        return linkOf(QStringLiteral("whatsapp://send?phone=") + digits +
                      (text.isEmpty() ? QString() : QStringLiteral("&text=") + encoded(text)));
    return linkOf(QStringLiteral("https://wa.me/") + digits + queryOf({{"text", text}}));
}

QUrl telegram(const QString &value)
{
    const QString trimmed = value.trimmed();
    // A web address is taken as given and parsed strictly, not encoded.
    if (trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(trimmed, QUrl::StrictMode);
    qsizetype start = 0;
    // All leading "@"s are skipped, so "@@name" and "name" give the same link.
    while (start < trimmed.size() && trimmed.at(start) == QLatin1Char('@'))
        ++start;
    const QString handle = trimmed.mid(start);
    return handle.isEmpty() ? QUrl() : linkOf(QStringLiteral("https://t.me/") + encoded(handle));
}

} // namespace contactlink

ContactLinks::ContactLinks(HostBridge *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_probe(&ContactLinks::systemHandles)
{}

bool ContactLinks::systemHandles(const QString &scheme)
{
#if defined(Q_OS_LINUX)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme});
    // The query blocks the calling thread for up to 2 seconds. After that the process is killed
    // and given half a second more, and a timeout counts as no handler.
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return false;
    }
    // A handler exists only on a normal exit with code 0 and some output naming it.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    // On other platforms no handler is assumed, so WhatsApp uses the web address.
    Q_UNUSED(scheme)
    return false;
#endif
}

bool ContactLinks::open(const QUrl &url)
{
    // An empty string from openExternalUrl means the host accepted the link. Any other text is a
    // refusal.
    return m_host && url.isValid() && !url.isEmpty() &&
           m_host->openExternalUrl(url.toString(QUrl::FullyEncoded)).isEmpty();
}

bool ContactLinks::openMail(const QString &address, const QString &subject, const QString &body)
{
    return open(contactlink::mail(address, subject, body));
}

bool ContactLinks::openPhone(const QString &number)
{
    return open(contactlink::phone(number));
}

bool ContactLinks::openSms(const QString &number, const QString &body)
{
    return open(contactlink::sms(number, body));
}

bool ContactLinks::openWhatsApp(const QString &number, const QString &text)
{
    // A probe cleared through setHandlerProbe counts as no handler.
    return open(contactlink::whatsApp(number, text, m_probe && m_probe(QStringLiteral("whatsapp"))));
}

bool ContactLinks::openTelegram(const QString &value)
{
    return open(contactlink::telegram(value));
}

} // namespace tivora
