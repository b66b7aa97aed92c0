#pragma once

#include <QString>
#include <functional>
#include <sys/types.h>

namespace tivora {

// The system calls the replacer makes, so that a test can make any one of them fail.
struct ReplacerSystemCalls {
    std::function<int(const char *path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void *buffer, size_t size)> read;
    std::function<ssize_t(int fd, const void *buffer, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd)> close;
    std::function<int(const char *from, const char *to)> rename;
    std::function<int(const char *path)> unlink;

    static ReplacerSystemCalls real();
};

// Replaces an executable, also a running one, with the bytes of another file: they are
// written to a temporary file in the target's folder (a running binary cannot be written in
// place), synced, made 0755 and renamed over the target, and the folder is synced so the
// rename survives a crash. Until the rename the target is never touched, and on a failure
// before it the temporary file is removed again.
//
// Synchronous (it copies the whole file): call it off the interface thread.
class ExecutableReplacer {
public:
    struct Result {
        QString error;         // empty on success; else what failed, with the system's words
        bool replaced = false; // the target holds the new bytes (also when only the final
                               // folder sync failed, which a retry repeats harmlessly)

        bool ok() const { return error.isEmpty(); }
    };

    explicit ExecutableReplacer(ReplacerSystemCalls calls = ReplacerSystemCalls::real());

    // target: the file to replace, symlinks already resolved (see SelfUpdateTarget).
    Result replace(const QString &target, const QString &newFile) const;

private:
    ReplacerSystemCalls m_calls;
};

} // namespace tivora
