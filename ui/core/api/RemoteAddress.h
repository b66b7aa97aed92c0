#pragma once

#include <QString>
#include <QUrl>

namespace tivora {

// localhost, 127.0.0.0/8 or ::1: this machine, where plain http stays on the machine.
bool isLoopbackHost(const QString &host);

// An address the client may fetch from (an API call, a download, an image of the service's
// data): https with a host, or http to this machine. Everything else (file:, data:, ftp:,
// javascript:, a relative or host-less address) is refused; a file: address with a host
// would make the system hand the user's credentials to that host.
bool isLoadableRemoteUrl(const QUrl &url);

// The same for text from outside data: the address in its encoded form when it may be
// loaded, else empty.
QString loadableRemoteAddress(const QString &address);

} // namespace tivora
