/*
 * Builds update archives with libzip and publishes them through the repository's release script
 * for update tests.
 */
#include "UpdatePackages.h"

#include <QFile>
#include <QProcess>
#include <zip.h>

namespace tivora::test {

bool writePortablePackage(const QString &zipPath, const QList<std::pair<QString, QByteArray>> &files)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : files) {
        // The buffer is not copied and is read only when the archive is closed. This works because
        // the caller's byte arrays stay alive for the whole call.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // On failure the source is not owned by the archive, so it is freed here, and the archive
        // is discarded without writing anything.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the shift
        // of the regular-file, 0755 mode.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(0100755) << 16);
    }
    return zip_close(archive) == 0;
}

bool publishUpdate(const QString &package, const QString &version, const QString &updatesDir,
                   const QString &notes, const QString &secretKey)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script receives the key file, package, version, updates folder and notes in that order;
    // an empty key falls back to the build's key file.
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(TIVORA_SOURCE_DIR "/scripts/make-update.sh"),
                  secretKey.isEmpty() ? QStringLiteral(TIVORA_UPDATE_SECRET_KEY_FILE) : secretKey, package,
                  version, updatesDir, notes});
    // Success needs the script to finish within thirty seconds, without crashing, and with exit
    // code 0.
    return script.waitForFinished(30000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

} // namespace tivora::test
