/*
 * Decides whether the running executable may be replaced in place. Builds other than Linux always
 * refuse. On Linux the path is resolved with realpath, and then the file must be a regular file
 * owned by the effective user, in a folder that user may write and search; the first check that
 * fails sets the reason and stops. On success only the resolved path is set and the reason stays
 * empty, so isAllowed and reason never disagree.
 */
#include "SelfUpdateTarget.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tivora {

SelfUpdateTarget SelfUpdateTarget::check(const QString &executablePath)
{
    SelfUpdateTarget target;
#ifndef Q_OS_LINUX
    Q_UNUSED(executablePath)
    target.m_reason = QStringLiteral("self-update runs only on Linux");
    return target;
#else
    if (executablePath.isEmpty()) {
        target.m_reason = QStringLiteral("the executable's path is unknown");
        return target;
    }
    const QByteArray given = QFile::encodeName(executablePath);
    // realpath with a null buffer allocates the result, and the unique_ptr hands it to free on
    // every return.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(given.constData(), nullptr),
                                                               &std::free);
    if (!resolved) {
        target.m_reason = QStringLiteral("the executable cannot be resolved: %1").arg(qt_error_string(errno));
        return target;
    }
    struct stat file {};
    // The path is already resolved, so lstat sees the file itself; a path that still named a link
    // would fail the regular-file test below.
    if (::lstat(resolved.get(), &file) != 0) {
        target.m_reason = QStringLiteral("the executable cannot be examined: %1").arg(qt_error_string(errno));
        return target;
    }
    if (!S_ISREG(file.st_mode)) {
        target.m_reason = QStringLiteral("the executable is not a regular file");
        return target;
    }
    // Compared with the effective user, the one who would write the replacement.
    if (file.st_uid != ::geteuid()) {
        target.m_reason = QStringLiteral("the executable belongs to another user");
        return target;
    }
    const QString path = QFile::decodeName(resolved.get());
    // The folder comes from the resolved path, so it is the real file's folder and not that of a
    // link pointing to it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Writing and searching the folder is what creating the temporary file and renaming it
    // over the executable take; AT_EACCESS asks for the effective user, who would do it.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        target.m_reason =
            QStringLiteral("the executable's folder is not writable: %1").arg(qt_error_string(errno));
        return target;
    }
    target.m_path = path;
    return target;
#endif
}

} // namespace tivora
