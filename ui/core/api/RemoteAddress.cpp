/*
 * Decides whether an address may be fetched: https with a host, or plain http only when the host
 * is localhost or parses as a loopback IP literal.
 */
#include "RemoteAddress.h"

#include <QHostAddress>

namespace tivora {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isLoadableRemoteUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

QString loadableRemoteAddress(const QString &address)
{
    // In StrictMode, malformed text yields an invalid URL, which isLoadableRemoteUrl refuses, so
    // the result is empty.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return isLoadableRemoteUrl(url) ? url.toString(QUrl::FullyEncoded) : QString();
}

} // namespace tivora
