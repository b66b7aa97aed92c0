#pragma once

#include "PeerCheck.h"

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tivora {

// One running client per user and data folder. The first start holds a lock for its
// lifetime and listens on a local socket in a folder only this user can enter; a later
// start hands its arguments over through it and ends. Both ends check that the other runs
// as the same user before anything is sent or read: the arguments can carry a sign-in
// answer.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Decides from the peer's credentials whether to talk to it.
    using PeerCheck = std::function<bool(const std::optional<PeerCredentials> &)>;

    // `dataDir` is the store folder in use (empty: the default one), so that separate
    // profiles (tests, demos) run side by side.
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; it keeps the claim until it ends or releases it.
    // False with errorString() set when there is no private folder to claim in: then
    // neither claiming nor handing over can work.
    bool claim();

    // The first instance: start taking hand-overs. Needs the application object. When it
    // cannot, errorString() says why; a first instance that takes no hand-overs must not go
    // on, or every later start would wait for it in vain.
    bool listen();
    QString errorString() const { return m_error; }

    // A later start: give the running instance our arguments and working folder. Waits
    // up to `timeoutMs` for it to take them, as it may still be starting.
    bool handOver(const QStringList &arguments, const QString &workingDirectory, int timeoutMs = 10000);

    // Stops taking hand-overs and gives up the claim, so a restarted client becomes the first.
    // claim() and listen() take it back.
    void release();

    QString socketPath() const { return m_socketPath; }

    // Tests pretend to be another user; the default trusts our own user only.
    void setPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }

signals:
    void argumentsReceived(const QStringList &arguments, const QString &workingDirectory);

private:
    void accept();
    void take(QLocalSocket *socket);

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
    PeerCheck m_peerCheck;
};

} // namespace tivora
