#pragma once

#include "UpdateRelease.h"

#include <QFuture>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace tivora {

// Asks the release service whether a newer version exists. The request carries only the
// headers given (the install id): no session token and no client headers, since the
// service needs nothing else and a package host must not see them.
class UpdateCheck {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // `apiBase` is the organizer API's base address.
    UpdateCheck(QNetworkAccessManager *network, QUrl apiBase, QString currentVersion,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // The release endpoint of this build.
    QUrl endpoint() const;

    // The offer, or nothing: no update, or any failure (which is only logged).
    QFuture<std::optional<UpdateRelease>> run(const Headers &headers) const;

private:
    QNetworkAccessManager *m_network;
    QUrl m_apiBase;
    QString m_currentVersion;
    std::chrono::milliseconds m_timeout;
};

} // namespace tivora
