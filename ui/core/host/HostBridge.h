#pragma once

#include "HostUpdater.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tivora {

// The one object through which the interface reaches the host: open an address outside
// the window, hear tivora: links, check for and install an update, restart. It offers
// nothing else; the host plugs in how each of these is done on this system.
class HostBridge : public QObject {
    Q_OBJECT

public:
    using Opener = std::function<bool(const QUrl &)>;
    // Empty when the client is restarting; otherwise why not (it then keeps running).
    using Relauncher = std::function<QString()>;

    static constexpr const char *Scheme = "tivora";

    explicit HostBridge(QObject *parent = nullptr);

    // Host side. Without an opener nothing can be opened; without a relauncher the
    // restart request is refused.
    void setOpener(Opener opener);
    void setRelauncher(Relauncher relauncher);

    // Host side: the command line of this start, or of a later start handed over to this
    // one. Each tivora: address in it becomes its own deepLinkReceived.
    void receiveArguments(const QStringList &arguments);

    // The arguments that are tivora: addresses, as given.
    static QStringList deepLinksIn(const QStringList &arguments);

    QString currentDeepLink() const { return m_currentDeepLink; }

    // Opens an http:, https:, mailto:, tel:, sms: or whatsapp: address with the system's
    // handler. Empty when done, otherwise why not.
    Q_INVOKABLE QString openExternalUrl(const QString &address);

    // Host side: how this build updates itself; none when it cannot (then no update is
    // ever offered).
    void setUpdater(HostUpdater *updater) { m_updater = updater; }
    HostUpdater *updater() const { return m_updater; }

    // Empty when the client is restarting, otherwise why not; a restart that fails is also
    // announced by relaunchFailed, and the client keeps running.
    Q_INVOKABLE QString relaunch();

signals:
    void deepLinkReceived(const QStringList &urls);
    void relaunchFailed(const QString &problem);

private:
    Opener m_opener;
    Relauncher m_relauncher;
    QPointer<HostUpdater> m_updater;
    QString m_currentDeepLink;
};

} // namespace tivora
