#pragma once

#include "ApiError.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <optional>

namespace tivora {

class ApiClient;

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

// Downloads a file of the organizer API with the session's token and saves it into the
// user's downloads folder; reports the saved path. The token goes only to an address that
// may be loaded (https, or http to this machine).
class AuthorizedDownload : public QObject {
    Q_OBJECT
public:
    explicit AuthorizedDownload(ApiClient *client, QObject *parent = nullptr);

    QFuture<DownloadResult> downloadAuthorizedFile(const QString &path, const QString &filenameHint,
                                                   const QString &extension);

    // Tests and portable setups save elsewhere; the default is the system's downloads folder.
    void setTargetFolder(const QString &folder) { m_targetFolder = folder; }
    QString targetFolder() const;

private:
    ApiClient *m_client;
    QString m_targetFolder;
};

} // namespace tivora
