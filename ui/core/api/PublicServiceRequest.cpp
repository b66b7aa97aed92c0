#include "PublicServiceRequest.h"

namespace tivora {

QByteArray publicServiceUserAgent(const QString &appVersion)
{
    const QString version = appVersion.trimmed().isEmpty() ? QStringLiteral("1.0.0") : appVersion.trimmed();
    return QStringLiteral("Tivora/%1 (desktop)").arg(version).toUtf8();
}

QNetworkRequest publicServiceRequest(const QUrl &url, const QString &appVersion)
{
    // Built fresh, never copied from an API request, so no session header can leak along.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, publicServiceUserAgent(appVersion));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace tivora
