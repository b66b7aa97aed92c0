/*
 * Asks the release service for an update offer. endpoint builds the request address from the API
 * base and this build's target, architecture and current version. run sends one GET carrying only
 * the given headers, caps the size of the answer and resolves a future when the reply finishes.
 * Each outcome, failure included, completes the future, with an empty optional unless a usable
 * release was read.
 */
#include "UpdateCheck.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>

Q_LOGGING_CATEGORY(lcUpdateCheck, "tivora.host.update.check", QtInfoMsg)

namespace tivora {

namespace {

// A description is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxDescriptionBytes = 1 << 20;

} // namespace

UpdateCheck::UpdateCheck(QNetworkAccessManager *network, QUrl apiBase, QString currentVersion,
                         std::chrono::milliseconds timeout)
    : m_network(network)
    , m_apiBase(std::move(apiBase))
    , m_currentVersion(std::move(currentVersion))
    , m_timeout(timeout)
{}

QUrl UpdateCheck::endpoint() const
{
    QUrl url = m_apiBase;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    const QStringList segments{QStringLiteral("mobile"), QStringLiteral("desktop"), QStringLiteral("update"),
                               UpdatePlatform::target(), UpdatePlatform::arch(),    m_currentVersion};
    // Each segment is percent-encoded, so a '/' or '+' in a version stays inside its own segment.
    for (const QString &segment : segments)
        path += u'/' + QString::fromUtf8(QUrl::toPercentEncoding(segment));
    // StrictMode, because the path is already encoded and must not be changed.
    url.setPath(path, QUrl::StrictMode);
    return url;
}

QFuture<std::optional<UpdateRelease>> UpdateCheck::run(const Headers &headers) const
{
    auto promise = std::make_shared<QPromise<std::optional<UpdateRelease>>>();
    promise->start();
    QNetworkRequest request(endpoint());
    request.setTransferTimeout(int(m_timeout.count()));
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Past 1 MiB the reply is aborted; it then finishes with an error, and the future resolves
        // empty.
        if (received > kMaxDescriptionBytes)
            reply->abort();
    });
    // Copied, so the finished handler holds no pointer to this object; the shared promise lives as
    // long as that handler.
    const QString current = m_currentVersion;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, current] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        std::optional<UpdateRelease> release;
        if (reply->error() != QNetworkReply::NoError) {
            qCInfo(lcUpdateCheck) << "update check failed:" << reply->errorString();
        } else if (status == 200) {
            release = UpdateRelease::read(reply->readAll(), current, UpdatePlatform::keys());
            if (!release)
                qCInfo(lcUpdateCheck) << "no usable newer release in the answer";
        } else if (status != 204) {
            qCInfo(lcUpdateCheck) << "update check answered" << status;
        }
        promise->addResult(release);
        promise->finish();
    });
    return promise->future();
}

} // namespace tivora
