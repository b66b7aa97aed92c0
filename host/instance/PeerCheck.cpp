/*
 * Finds which user is at the other end of a local socket and compares that user with this
 * process's own. On Windows, the pipe gives a process id, and that process's token gives the SID
 * as text. On Linux, SO_PEERCRED gives the pid and uid; on other Unix systems, getpeereid gives a
 * uid without a pid. Any failure yields no credentials, which isSameUser counts as a mismatch.
 */
#include "PeerCheck.h"

#include <QLocalSocket>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <sddl.h>
#else
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace tivora {

#ifdef Q_OS_WIN

namespace {

QString userOfProcess(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    QString sid;
    DWORD size = 0;
    // This first call only learns the buffer size; its failure is expected.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    LPWSTR text = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
        sid = QString::fromWCharArray(text);
        LocalFree(text);
    }
    // The token is closed on every path once opened; sid stays empty on failure.
    CloseHandle(token);
    return sid;
}

} // namespace

QString currentUser()
{
    return userOfProcess(GetCurrentProcess());
}

std::optional<PeerCredentials> peerCredentials(const QLocalSocket &socket, PeerEnd end)
{
    const auto pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    ULONG pid = 0;
    // `end` picks whose pid to ask for: the server's when a later start checks what it reached.
    const BOOL known = end == PeerEnd::Server ? GetNamedPipeServerProcessId(pipe, &pid)
                                              : GetNamedPipeClientProcessId(pipe, &pid);
    if (!known)
        return std::nullopt;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::nullopt;
    const QString user = userOfProcess(process);
    CloseHandle(process);
    if (user.isEmpty())
        return std::nullopt;
    return PeerCredentials{qint64(pid), user};
}

#else

QString currentUser()
{
    return QString::number(getuid());
}

std::optional<PeerCredentials> peerCredentials(const QLocalSocket &socket, PeerEnd)
{
    // Unix sockets carry the peer's identity from the moment it connected (or listened),
    // whichever end asks.
    const auto fd = int(socket.socketDescriptor());
    // A negative descriptor means the socket is not connected.
    if (fd < 0)
        return std::nullopt;
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A reply of the wrong length is refused like a failed call.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{qint64(credentials.pid), QString::number(credentials.uid)};
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(fd, &uid, &gid) != 0)
        return std::nullopt;
    // getpeereid gives no pid, so it stays -1.
    return PeerCredentials{-1, QString::number(uid)};
#endif
}

#endif

bool isSameUser(const std::optional<PeerCredentials> &peer, const QString &ownUser)
{
    // An empty own user never matches, so when this process cannot name its own user, every peer
    // is refused.
    return peer && !ownUser.isEmpty() && peer->user == ownUser;
}

} // namespace tivora
