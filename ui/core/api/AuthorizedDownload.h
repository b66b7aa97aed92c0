#pragma once

#include "ApiError.h"
#include "TransferProgress.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

namespace tivora {

class ApiClient;
struct HttpResponse;

// The file name for a download: the hint reduced to Latin and Cyrillic letters, digits,
// "_" and "-" (other runs become one "_"), at most 60 characters, `fallback` when no letter
// or digit is left; then "." and the extension: lower case, no leading dot, 1 to 10 Latin
// letters and digits, "bin" when empty or anything else.
QString downloadFileName(const QString &hint, const QString &extension,
                         const QString &fallback = QStringLiteral("export"));

// The first free name for `fileName` in `folder`: "a.csv", "a (1).csv", "a (2).csv"...
QString uniqueFilePath(const QString &folder, const QString &fileName);

// Where a download named `fileName` is saved: the first free name in `folder`, or nothing
// when that path would not sit directly in `folder` (compared as canonical paths).
std::optional<QString> downloadTargetPath(const QString &folder, const QString &fileName);

struct DownloadResult {
    QString savedPath;
    std::optional<ApiError> error;
    bool ok() const { return !error.has_value(); }
};

// Downloads a file and saves it into the user's downloads folder, written whole under a
// temporary name and renamed when complete, never over another file; reports the saved path.
// Only addresses that may be loaded are fetched (https, or http to this machine). A file of
// the API met with 401 waits for the client's shared token refresh and is asked for once more.
class AuthorizedDownload : public QObject {
    Q_OBJECT
public:
    explicit AuthorizedDownload(ApiClient *client, QObject *parent = nullptr);

    // A file of the organizer API (`path` under its base address), with the session's token.
    // `progress`, when given, follows the bytes received.
    QFuture<DownloadResult> downloadAuthorizedFile(const QString &path, const QString &filenameHint,
                                                   const QString &extension,
                                                   const QString &fallbackName = QStringLiteral("export"),
                                                   TransferProgress *progress = nullptr);
    // A file at an address the service handed out, fetched as it stands: no token, no client
    // headers.
    QFuture<DownloadResult> downloadDirectFile(const QString &address, const QString &filenameHint,
                                               const QString &extension,
                                               const QString &fallbackName = QStringLiteral("export"));

    // Tests and portable setups save elsewhere; the default is the system's downloads folder.
    void setTargetFolder(const QString &folder) { m_targetFolder = folder; }
    QString targetFolder() const;

private:
    QFuture<DownloadResult> fetchAndSave(const QUrl &address, const QByteArray &authorization,
                                         const QString &fileName, TransferProgress *progress = nullptr,
                                         bool mayRenewToken = false);

    DownloadResult saved(const HttpResponse &response, const QString &fileName) const;

    ApiClient *m_client;
    QString m_targetFolder;
};

} // namespace tivora
