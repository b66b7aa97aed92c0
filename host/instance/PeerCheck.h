#pragma once

#include <QString>
#include <optional>

class QLocalSocket;

namespace tivora {

// Who is at the other end of a local connection, as the system recorded it.
struct PeerCredentials {
    qint64 pid = -1;
    // The user: the numeric user id on Unix, the security id (SID) as text on Windows.
    QString user;
};

// Which end of the connection the peer is: a later start asks about the server it reached,
// the running client about each client that reached it.
enum class PeerEnd { Server, Client };

// The user this process runs as, in the form PeerCredentials::user has.
QString currentUser();

// The credentials of the process at the other end of a connected socket; nothing when the
// system cannot say.
std::optional<PeerCredentials> peerCredentials(const QLocalSocket &socket, PeerEnd end);

// Only our own user may hand arguments over or receive them; a peer we cannot identify is
// not trusted.
bool isSameUser(const std::optional<PeerCredentials> &peer, const QString &ownUser);

} // namespace tivora
