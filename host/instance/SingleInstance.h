#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

namespace tivora {

// One running client per user and data folder. The first start holds a lock for its
// lifetime and listens on a local socket that only this user can reach; a later start
// hands its arguments over through it and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `dataDir` is the store folder in use (empty: the default one), so that separate
    // profiles (tests, demos) run side by side.
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; it keeps the claim until it ends or releases it.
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

signals:
    void argumentsReceived(const QStringList &arguments, const QString &workingDirectory);

private:
    void accept();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};

} // namespace tivora
