/*
 * Chooses the folder for the single-instance lock and socket. On Windows that is the runtime
 * location. Elsewhere it is XDG_RUNTIME_DIR when that is absolute and private to this user,
 * otherwise tivora-runtime inside the cache folder, created with owner-only rights. Each result
 * carries either a path or an error.
 */
#include "InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tivora {

#ifdef Q_OS_WIN

InstanceFolder InstanceFolder::find()
{
    // The lock sits in the user's own profile; the pipe has a name of its own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {{}, QStringLiteral("the user's profile folder is unknown")};
    return {folder, {}};
}

#else

QString privateFolderProblem(const QString &path, uint ownUid)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the folder test below.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1 cannot be read").arg(path);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != ownUid)
        return QStringLiteral("%1 belongs to another user").arg(path);
    // Any group or other bit fails: mode 0750 is refused, 0700 passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return {};
}

InstanceFolder InstanceFolder::find()
{
    const uint uid = ::getuid();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative, missing or shared runtime folder falls back silently to the cache folder.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolderProblem(runtime, uid).isEmpty())
        return {runtime, {}};

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {{}, QStringLiteral("the user's cache folder is unknown")};
    const QString own = cache + QStringLiteral("/tivora-runtime");
    // The parent is made first, because mkdir below creates only the last level.
    QDir().mkpath(cache);
    // Created closed; one that is already there is used only when it still is.
    if (::mkdir(QFile::encodeName(own).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("%1 cannot be created").arg(own)};
    // The folder is checked even when it already existed, so one made by another user, or since
    // opened up, is refused.
    if (const QString problem = privateFolderProblem(own, uid); !problem.isEmpty())
        return {{}, problem};
    return {own, {}};
}

#endif

} // namespace tivora
