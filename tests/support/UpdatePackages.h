#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace tivora::test {

// A portable update package: each file at the archive's root, executable (0755), stored
// uncompressed so the download is as large as the files.
bool writePortablePackage(const QString &zipPath, const QList<std::pair<QString, QByteArray>> &files);

// Offers `package` as `version` from the sandbox's updates folder (scripts/make-update.sh),
// signed with `secretKey`; by default the build folder's throw-away key.
bool publishUpdate(const QString &package, const QString &version, const QString &updatesDir,
                   const QString &notes = {}, const QString &secretKey = {});

} // namespace tivora::test
