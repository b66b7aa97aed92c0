/*
 * Fetches files over the client's HttpTransport and writes them into a folder under a name derived
 * from a hint, never over an existing file. An API download first reads the access token from
 * secure storage and joins it to the client's base address. Both kinds of download then go through
 * fetchAndSave, which refuses addresses that may not be loaded and sets an idle time limit. On a
 * 401 it joins the client's shared token refresh once before retrying. saved() maps the answer to
 * an error or to a path chosen and written by saveAsNewFile.
 */
#include "AuthorizedDownload.h"

#include "ApiClient.h"
#include "RemoteAddress.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace tivora {

namespace {

// Written whole under a hidden temporary name, then renamed to the first free name; a rename
// never replaces a file, so a name taken meanwhile moves on to the next. Nothing is left
// behind when any step fails.
std::optional<QString> saveAsNewFile(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    // The temporary file is created in the target folder itself, so the final rename only moves it
    // within that folder.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".download-XXXXXX.part")));
    // A failed open, a short write or a failed flush abandons the copy; the QTemporaryFile removes
    // its file when it goes out of scope.
    if (!part.open() || part.write(bytes) != bytes.size() || !part.flush())
        return std::nullopt;
    // Temporary files start readable only by their owner; the saved file gets owner read/write and
    // read access for group and others.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // Each pass recomputes the first free name, so a file that appeared since the last pass moves
    // the choice to the next number; after 100 clashes the download gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::optional<QString> target = downloadTargetPath(folder, fileName);
        if (!target)
            return std::nullopt;
        if (part.rename(*target)) {
            // From here the file stays; without this the QTemporaryFile would delete it when the
            // function returns.
            part.setAutoRemove(false);
            return target;
        }
        if (!QFileInfo::exists(*target))
            return std::nullopt; // not a clash: the folder refuses the name
    }
    return std::nullopt;
}

} // namespace

QString downloadFileName(const QString &hint, const QString &extension, const QString &fallback)
{
    // Runs of disallowed characters collapse to one "_": "Sales list #3" becomes "Sales_list_3".
    static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9а-яА-ЯёЁ_-]+"));
    static const QRegularExpression letterOrDigit(QStringLiteral("[A-Za-z0-9а-яА-ЯёЁ]"));
    QString base = hint.trimmed();
    base.replace(disallowed, QStringLiteral("_"));
    // Truncation comes after replacement, so the 60-character limit counts the reduced text.
    base.truncate(60);
    // Separators alone ("!?", "_-_") name nothing.
    if (!base.contains(letterOrDigit))
        base = fallback;
    // The extension ends the path: nothing in it may name a folder or another file.
    static const QRegularExpression plainExtension(QStringLiteral("^[a-z0-9]{1,10}$"));
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    // Example: ".CSV" becomes "csv"; "tar.gz" still holds a dot and becomes "bin", as does an
    // empty extension.
    if (!plainExtension.match(ext).hasMatch())
        ext = QStringLiteral("bin");
    // Example: hint "Sales list #3" with extension ".CSV" gives "Sales_list_3.csv".
    return base + QLatin1Char('.') + ext;
}

QString uniqueFilePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QFileInfo info(fileName);
    // completeBaseName keeps everything before the last dot, so "a.tar.gz" is numbered as "a.tar
    // (1).gz".
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = dir.filePath(fileName);
    // Numbers are tried from 1 upward until a name is free; a name taken after this check is
    // handled by the rename loop in saveAsNewFile.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return candidate;
}

std::optional<QString> downloadTargetPath(const QString &folder, const QString &fileName)
{
    // canonicalFilePath is empty for a folder that does not exist, which refuses the download.
    const QString home = QFileInfo(folder).canonicalFilePath();
    if (home.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") ||
        fileName == QLatin1String(".."))
        return std::nullopt;
    const QString target = uniqueFilePath(folder, fileName);
    // A file name with a separator or ".." would place the target elsewhere; comparing its
    // parent's canonical path with the folder's refuses it, as it does a missing subfolder.
    if (QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath() != home)
        return std::nullopt;
    return target;
}

AuthorizedDownload::AuthorizedDownload(ApiClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{}

QString AuthorizedDownload::targetFolder() const
{
    // An explicitly set folder wins; otherwise the system downloads folder, or home when the
    // system reports none.
    if (!m_targetFolder.isEmpty())
        return m_targetFolder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

QFuture<DownloadResult> AuthorizedDownload::downloadAuthorizedFile(const QString &path,
                                                                   const QString &filenameHint,
                                                                   const QString &extension,
                                                                   const QString &fallbackName,
                                                                   TransferProgress *progress)
{
    // The name is fixed before the token is read, so a retry after a token refresh saves under the
    // same name.
    const QString fileName = downloadFileName(filenameHint, extension, fallbackName);
    return thenAlive(
               m_client->tokens()->getAccessToken(), this,
               [this, path, fileName, progress = QPointer(progress)](const std::optional<QString> &token) {
                   // Without a token nothing is sent; the result is a local error at once.
                   if (!token) {
                       return QtFuture::makeReadyFuture(
                           DownloadResult{{}, ApiError::local(QStringLiteral("No access token"))});
                   }
                   // A base ending in "/" loses it, and a path without a leading "/" gets one, so
                   // exactly one separator joins them.
                   QString base = m_client->config().baseUrl;
                   if (base.endsWith(QLatin1Char('/')))
                       base.chop(1);
                   const QString separator =
                       path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
                   // The joined text is read as already encoded, so percent escapes in the path
                   // pass through unchanged.
                   const QUrl address = QUrl::fromEncoded((base + separator + path).toUtf8());
                   // The final true lets this first attempt renew the token once on a 401.
                   return fetchAndSave(address, "Bearer " + token->toUtf8(), fileName, progress, true);
               })
        .unwrap();
}

QFuture<DownloadResult> AuthorizedDownload::downloadDirectFile(const QString &address,
                                                               const QString &filenameHint,
                                                               const QString &extension,
                                                               const QString &fallbackName)
{
    // Direct files carry no Authorization header and no renewal, so a 401 ends as a failed
    // download naming the status.
    return fetchAndSave(QUrl::fromEncoded(address.toUtf8()), {},
                        downloadFileName(filenameHint, extension, fallbackName));
}

QFuture<DownloadResult> AuthorizedDownload::fetchAndSave(const QUrl &address, const QByteArray &authorization,
                                                         const QString &fileName, TransferProgress *progress,
                                                         bool mayRenewToken)
{
    // Neither a token nor the file leaves or arrives in the clear, nor from a local file.
    if (!isLoadableRemoteUrl(address)) {
        return QtFuture::makeReadyFuture(
            DownloadResult{{}, ApiError::local(QStringLiteral("Download address refused"))});
    }
    HttpExchange exchange;
    exchange.request = QNetworkRequest(address);
    if (!authorization.isEmpty())
        exchange.request.setRawHeader("Authorization", authorization);
    // A large file may take long; give up only when the bytes stop coming.
    exchange.idleTimeoutMs = ApiClientConfig::DefaultTimeoutMs;
    exchange.progress = progress;
    return thenAlive(
               m_client->transport()->send(exchange), this,
               [this, address, fileName, progress = QPointer(progress),
                mayRenewToken](const HttpResponse &r) -> QFuture<DownloadResult> {
                   // Only a real 401 answer triggers renewal, not a failed connection; the retry
                   // passes false, so a second 401 is reported instead of looping.
                   if (r.received && r.status == 401 && mayRenewToken) {
                       // An expired token: renewed once, with every request that met it too.
                       return thenAlive(
                                  m_client->renewToken(), this,
                                  [this, address, fileName, progress](const std::optional<QString> &token) {
                                      // When the refresh yields no token, the original 401 is
                                      // reported.
                                      if (!token)
                                          return QtFuture::makeReadyFuture(DownloadResult{
                                              {}, ApiError::local(QStringLiteral("Download failed (401)"))});
                                      return fetchAndSave(address, "Bearer " + token->toUtf8(), fileName,
                                                          progress, false);
                                  })
                           .unwrap();
                   }
                   return QtFuture::makeReadyFuture(saved(r, fileName));
               })
        .unwrap();
}

DownloadResult AuthorizedDownload::saved(const HttpResponse &r, const QString &fileName) const
{
    // No answer, whether from a network failure, a time-out or a cancel, is reported as a network
    // error.
    if (!r.received)
        return DownloadResult{{}, ApiError::network()};
    // Any status outside 200-299, including a 401 left after renewal, becomes a local error naming
    // the status, and nothing is written.
    if (r.status < 200 || r.status > 299)
        return DownloadResult{{}, ApiError::local(QStringLiteral("Download failed (%1)").arg(r.status))};
    const QString folder = targetFolder();
    // The folder is created when missing; if that fails, saveAsNewFile returns nothing and the
    // result says the file could not be saved.
    QDir().mkpath(folder);
    if (const std::optional<QString> target = saveAsNewFile(folder, fileName, r.body))
        return DownloadResult{*target, std::nullopt};
    return DownloadResult{{}, ApiError::local(QStringLiteral("Could not save %1").arg(fileName))};
}

} // namespace tivora
