#pragma once

#include <QString>

namespace tivora {

// Where the single-instance lock and socket live: a folder only this user can enter. On
// Unix the session's runtime folder when it is ours and closed to others, else a folder of
// our own in the user's cache folder, created closed; never a shared temporary folder.
struct InstanceFolder {
    QString path;  // empty when there is no such folder
    QString error; // why not, for the user

    static InstanceFolder find();
};

#ifndef Q_OS_WIN
// Why `path` is not a folder that user `ownUid` alone can enter (a link, another user's,
// open to the group or the world, missing), or empty when it is.
QString privateFolderProblem(const QString &path, uint ownUid);
#endif

} // namespace tivora
