#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace tivora {

// The User-Agent of requests to the public map services, naming this client: "Tivora/1.0.0 (desktop)".
QByteArray publicServiceUserAgent(const QString &appVersion);

// A request to a public map service (geocoder, tiles). It names the client and carries nothing
// of the session: no API token, no X-Client-* headers, no cookies.
QNetworkRequest publicServiceRequest(const QUrl &url, const QString &appVersion);

} // namespace tivora
