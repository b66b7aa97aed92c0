#include "AuthorizedDownload.h"

#include "ApiClient.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace tivora {

QString downloadFileName(const QString &hint, const QString &extension, const QString &fallback)
{
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9а-яА-ЯёЁ_-]+"));
    static const QRegularExpression letterOrDigit(QStringLiteral("[A-Za-z0-9а-яА-ЯёЁ]"));
    QString base = hint.trimmed();
    base.replace(disallowed, QStringLiteral("_"));
    base.truncate(60);
    // Separators alone ("!?", "_-_") name nothing.
    if (!base.contains(letterOrDigit))
        base = fallback;
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    ext = ext.toLower();
    if (ext.isEmpty())
        ext = QStringLiteral("bin");
    return base + QLatin1Char('.') + ext;
}

QString uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = dir.filePath(fileName);
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return candidate;
}

AuthorizedDownload::AuthorizedDownload(ApiClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{}

QString AuthorizedDownload::targetFolder() const
{
    if (!m_targetFolder.isEmpty())
        return m_targetFolder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

QFuture<DownloadResult> AuthorizedDownload::downloadAuthorizedFile(const QString &path,
                                                                   const QString &filenameHint,
                                                                   const QString &extension)
{
    const QString fileName = downloadFileName(filenameHint, extension);
    return thenAlive(
               m_client->tokens()->getAccessToken(), this,
               [this, path, fileName](const std::optional<QString> &token) {
                   if (!token) {
                       return QtFuture::makeReadyFuture(
                           DownloadResult{{}, ApiError::local(QStringLiteral("No access token"))});
                   }
                   QString base = m_client->config().baseUrl;
                   if (base.endsWith(QLatin1Char('/')))
                       base.chop(1);
                   const QString separator =
                       path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
                   HttpExchange exchange;
                   exchange.request = QNetworkRequest(QUrl::fromEncoded((base + separator + path).toUtf8()));
                   exchange.request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
                   // A large file may take long; give up only when the bytes stop coming.
                   exchange.idleTimeoutMs = ApiClientConfig::DefaultTimeoutMs;
                   return thenAlive(
                       m_client->transport()->send(exchange), this, [this, fileName](const HttpResponse &r) {
                           if (!r.received)
                               return DownloadResult{{}, ApiError::network()};
                           if (r.status < 200 || r.status > 299)
                               return DownloadResult{
                                   {}, ApiError::local(QStringLiteral("Download failed (%1)").arg(r.status))};
                           const QString folder = targetFolder();
                           QDir().mkpath(folder);
                           const QString target = uniqueFilePath(folder, fileName);
                           QSaveFile file(target);
                           if (!file.open(QIODevice::WriteOnly) || file.write(r.body) != r.body.size() ||
                               !file.commit()) {
                               return DownloadResult{{},
                                                     ApiError::local(QStringLiteral("Could not save %1")
                                                                         .arg(QFileInfo(target).fileName()))};
                           }
                           return DownloadResult{target, std::nullopt};
                       });
               })
        .unwrap();
}

} // namespace tivora
