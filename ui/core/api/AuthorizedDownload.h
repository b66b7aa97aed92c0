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
// or digit is left; then "." and the extension (lower case, no leading dot, "bin" when empty).
QString downloadFileName(const QString &hint, const QString &extension,
                         const QString &fallback = QStringLiteral("export"));

// The first free name for `fileName` in `folder`: "a.csv", "a (1).csv", "a (2).csv"...
QString uniqueFilePath(const QString &folder, const QString &fileName);

struct DownloadResult {
    QString savedPath;
    std::optional<ApiError> error;
    bool ok() const { return !error.has_value(); }
};

// Downloads a file of the organizer API with the session's token and saves it into the
// user's downloads folder; reports the saved path.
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
