/*
 * Creates a freshly named folder for one update under a given parent, on Unix owned by and open
 * only to the current user, and removes it again. On failure the path stays empty and m_error
 * holds the reason.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QTemporaryDir>
#endif

namespace tivora {

PrivateFolder PrivateFolder::create(const QString &parent)
{
    PrivateFolder folder;
    const QFileInfo parentInfo(parent);
    // The parent must be an existing folder; nothing is created otherwise.
    if (parent.isEmpty() || !parentInfo.isDir()) {
        folder.m_error = QStringLiteral("not a folder: %1").arg(parent);
        return folder;
    }
    const QString pattern =
        QDir(parentInfo.absoluteFilePath()).filePath(QStringLiteral("tivora-update-XXXXXX"));
#ifdef Q_OS_UNIX
    QByteArray name = QFile::encodeName(pattern);
    // mkdtemp replaces the XXXXXX in the buffer itself, so name then holds the created path.
    if (!::mkdtemp(name.data())) {
        folder.m_error = qt_error_string(errno);
        return folder;
    }
    // mkdtemp asks for 0700, but a strict umask could take the owner's own bits away.
    struct stat st {};
    // lstat does not follow links: anything other than a directory owned by our effective user
    // with mode exactly 0700 is rejected and removed.
    if (::chmod(name.constData(), S_IRWXU) != 0 || ::lstat(name.constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != S_IRWXU) {
        folder.m_error = QStringLiteral("the new folder is not private");
        ::rmdir(name.constData());
        return folder;
    }
    folder.m_path = QFile::decodeName(name);
#else
    QTemporaryDir dir(pattern);
    if (!dir.isValid()) {
        folder.m_error = dir.errorString();
        return folder;
    }
    // The folder must outlive this QTemporaryDir; remove() deletes it later.
    dir.setAutoRemove(false);
    folder.m_path = dir.path();
#endif
    return folder;
}

bool PrivateFolder::remove()
{
    // When nothing was created there is nothing to remove.
    if (m_path.isEmpty())
        return true;
    QDir dir(m_path);
    // Fails only while the folder still exists; the path is kept so remove() can be tried again.
    if (!dir.removeRecursively() && dir.exists())
        return false;
    m_path.clear();
    return true;
}

} // namespace tivora
