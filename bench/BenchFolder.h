#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <sys/statfs.h>

namespace tivora::bench {

// A folder whose files land on a disk: the system's temporary folder, unless that lives in
// memory (tmpfs), where syncs cost nothing and figures would flatter; then one beside the
// benchmark in the build tree.
struct DiskFolder {
    QString path;
    QString note; // where it is, and why

    static DiskFolder make(const QString &name)
    {
        constexpr long TmpfsMagic = 0x01021994;
        const QString temp = QDir::tempPath();
        struct statfs info {};
        const bool inMemory =
            statfs(QFile::encodeName(temp).constData(), &info) == 0 && info.f_type == TmpfsMagic;
        const QString base = inMemory ? QCoreApplication::applicationDirPath() : temp;
        const QString path = QDir(base).filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return {path, inMemory ? QStringLiteral("%1 (the temporary folder %2 is in memory)").arg(path, temp)
                               : QStringLiteral("%1 (on disk)").arg(path)};
    }
    void remove() const { QDir(path).removeRecursively(); }
};

} // namespace tivora::bench
