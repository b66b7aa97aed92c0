/*
 * Copies a new file over a target executable by way of a temporary sibling, making every system
 * call through m_calls so each can be swapped out. The sequence is: open the source, create a
 * uniquely named temporary file, copy in chunks, fsync, chmod, close, rename over the target, then
 * fsync the folder. Errors are returned as text joined with the system's message, and replaced
 * turns true as soon as the rename succeeds.
 */
#include "ExecutableReplacer.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivora {

namespace {

// One 1 MiB buffer is allocated per replace and reused for every read.
constexpr size_t CopyChunk = 1024 * 1024;
// Random names are retried up to 32 times, and only while the failure is a name collision.
constexpr int NameAttempts = 32;

QString failure(const char *what, int error)
{
    // Produces "what: system message" from the saved errno.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(error));
}

} // namespace

ReplacerSystemCalls ReplacerSystemCalls::real()
{
    // Each entry forwards straight to the libc call of the same name.
    return {
        .open = [](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = [](int fd, void *buffer, size_t size) { return ::read(fd, buffer, size); },
        .write = [](int fd, const void *buffer, size_t size) { return ::write(fd, buffer, size); },
        .fsync = [](int fd) { return ::fsync(fd); },
        .fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        .close = [](int fd) { return ::close(fd); },
        .rename = [](const char *from, const char *to) { return ::rename(from, to); },
        .unlink = [](const char *path) { return ::unlink(path); },
    };
}

ExecutableReplacer::ExecutableReplacer(ReplacerSystemCalls calls)
    : m_calls(std::move(calls))
{}

ExecutableReplacer::Result ExecutableReplacer::replace(const QString &target, const QString &newFile) const
{
    Result result;
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray targetName = QFile::encodeName(targetInfo.absoluteFilePath());

    // The source is opened first, so a missing new file leaves nothing behind in the target's
    // folder.
    const int source = m_calls.open(QFile::encodeName(newFile).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (source < 0) {
        result.error = failure("opening the new file", errno);
        return result;
    }

    // A name no one else uses; O_EXCL makes sure of it, and nothing is followed through a
    // link someone might have planted under that name.
    QByteArray temporary;
    int out = -1;
    for (int attempt = 0; attempt < NameAttempts && out < 0; ++attempt) {
        // The temporary name is a hidden sibling in the target's folder, so the rename stays on
        // one file system; it ends in a random 64-bit number written in base 36.
        temporary = folder + "/." + QFile::encodeName(targetInfo.fileName()) + ".update-" +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        // Created 0700 while being written; it becomes 0755 only after the data is synced.
        out = m_calls.open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
        // Any error other than EEXIST ends the attempts at once, while errno still belongs to this
        // open.
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        result.error = failure("creating the temporary file", errno);
        m_calls.close(source);
        return result;
    }

    // Everything up to the rename: on a failure the temporary file goes again.
    const auto writeTemporary = [&]() -> QString {
        QByteArray buffer(static_cast<qsizetype>(CopyChunk), Qt::Uninitialized);
        for (;;) {
            const ssize_t got = m_calls.read(source, buffer.data(), CopyChunk);
            if (got < 0) {
                // An interrupted read is retried, not treated as failure.
                if (errno == EINTR)
                    continue;
                return failure("reading the new file", errno);
            }
            // Zero bytes read means end of file.
            if (got == 0)
                break;
            const char *at = buffer.constData();
            size_t left = static_cast<size_t>(got);
            // Short writes are resumed until the whole chunk is out.
            while (left > 0) {
                const ssize_t written = m_calls.write(out, at, left);
                if (written < 0) {
                    if (errno == EINTR)
                        continue;
                    return failure("writing the temporary file", errno);
                }
                // A write of zero with bytes still left is turned into EIO, so the loop cannot
                // spin.
                if (written == 0)
                    return failure("writing the temporary file", EIO);
                at += written;
                left -= static_cast<size_t>(written);
            }
        }
        // Synced before the rename, so the target name never points at unflushed data.
        if (m_calls.fsync(out) != 0)
            return failure("syncing the temporary file", errno);
        if (m_calls.fchmod(out, 0755) != 0)
            return failure("making the temporary file executable", errno);
        // Closing can report a write the file system gave up on (NFS, full quota).
        const int closed = m_calls.close(out);
        // Cleared at once, so the cleanup below never closes this descriptor twice.
        out = -1;
        if (closed != 0)
            return failure("closing the temporary file", errno);
        // The rename swaps the name in one step; a process already running the old file keeps its
        // own copy of it.
        if (m_calls.rename(temporary.constData(), targetName.constData()) != 0)
            return failure("renaming the temporary file over the executable", errno);
        return {};
    };
    result.error = writeTemporary();
    // Still open only when a step before its close failed.
    if (out >= 0)
        m_calls.close(out);
    const int sourceClosed = m_calls.close(source);
    Q_UNUSED(sourceClosed) // read-only: nothing of ours can be lost there
    if (!result.ok()) {
        // On any failure, the rename included, the temporary file is unlinked; if that fails too,
        // its path is appended to the error.
        if (m_calls.unlink(temporary.constData()) != 0)
            result.error += QStringLiteral("; the temporary file %1 could not be removed: %2")
                                .arg(QFile::decodeName(temporary), qt_error_string(errno));
        return result;
    }
    // Set before the folder sync, so a sync error below returns replaced together with an error.
    result.replaced = true;

    // The rename is in the folder's entries: without this sync a crash could bring the old
    // file back, or neither.
    const int dir = m_calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) {
        result.error = failure("opening the executable's folder", errno);
        return result;
    }
    if (m_calls.fsync(dir) != 0) {
        result.error = failure("syncing the executable's folder", errno);
        // The folder descriptor is closed on the sync failure path as well.
        m_calls.close(dir);
        return result;
    }
    if (m_calls.close(dir) != 0)
        result.error = failure("closing the executable's folder", errno);
    return result;
}

} // namespace tivora
