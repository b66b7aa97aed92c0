#include "SingleInstance.h"

#include "InstanceFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInstance, "tivora.host.instance", QtWarningMsg)

namespace tivora {

namespace {

// Hand-overs are a few arguments; anything larger is not ours.
constexpr qint64 MaxMessageBytes = 64 * 1024;
constexpr int ReadTimeoutMs = 5000;

QString instanceName(const QString &dataDir)
{
    const QString folder = dataDir.isEmpty() ? QStringLiteral("default") : QDir(dataDir).absolutePath();
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("tivora-") + QString::fromLatin1(digest);
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , m_peerCheck(
          [own = currentUser()](const std::optional<PeerCredentials> &peer) { return isSameUser(peer, own); })
{
    const QString name = instanceName(dataDir);
    const InstanceFolder folder = InstanceFolder::find();
    if (folder.path.isEmpty()) {
        m_error = QStringLiteral("no private folder for the single-instance lock: %1").arg(folder.error);
        qCWarning(lcInstance) << m_error;
        return;
    }
#ifdef Q_OS_WIN
    // Pipes share one namespace for all users: ours carries our SID, and the server's SID is
    // checked before anything is written to it.
    m_socketPath = name + QLatin1Char('-') + currentUser();
#else
    m_socketPath = folder.path + QLatin1Char('/') + name + QStringLiteral(".sock");
#endif
    m_lock = std::make_unique<QLockFile>(folder.path + QLatin1Char('/') + name + QStringLiteral(".lock"));
    // A running first instance never goes stale by age; a crashed one is found by its pid.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool SingleInstance::claim()
{
    return m_lock && m_lock->tryLock(0);
}

bool SingleInstance::listen()
{
    if (!m_lock)
        return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    // A socket file left by a crashed first instance; the lock says it is ours now.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        m_error = m_server->errorString();
        qCWarning(lcInstance) << "cannot take hand-overs:" << m_error;
        return false;
    }
    m_error.clear();
    qCDebug(lcInstance) << "taking hand-overs";
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Checked before a byte is read: only our own user may hand links to us.
        if (!m_peerCheck(peerCredentials(*socket, PeerEnd::Client))) {
            qCWarning(lcInstance) << "refused a hand-over from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        take(socket);
    }
}

void SingleInstance::take(QLocalSocket *socket)
{
    auto *buffer = new QByteArray;
    connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (buffer->size() > MaxMessageBytes) {
            socket->abort();
            return;
        }
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0)
            return;
        // One message per connection: whatever the peer writes after it is never read.
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        const QJsonObject message = QJsonDocument::fromJson(buffer->left(end)).object();
        buffer->clear();
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        QStringList arguments;
        for (const QJsonValue &argument : message.value(QStringLiteral("arguments")).toArray())
            arguments.append(argument.toString());
        emit argumentsReceived(arguments, message.value(QStringLiteral("cwd")).toString());
    });
    // A peer that never finishes its message does not keep the socket.
    QTimer::singleShot(ReadTimeoutMs, socket, &QLocalSocket::abort);
}

bool SingleInstance::handOver(const QStringList &arguments, const QString &workingDirectory, int timeoutMs)
{
    if (!m_lock)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("the running client does not answer: %1").arg(socket.errorString());
            qCWarning(lcInstance) << m_error;
            return false;
        }
        // Still starting: its lock is taken before it listens.
        QThread::msleep(100);
    }
    // The arguments may carry a sign-in answer: they go only to a client of our own user.
    if (!m_peerCheck(peerCredentials(socket, PeerEnd::Server))) {
        m_error = QStringLiteral("what answers at %1 is not run by this user").arg(m_socketPath);
        qCWarning(lcInstance) << m_error;
        socket.abort();
        return false;
    }
    const QJsonObject message{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                              {QStringLiteral("cwd"), workingDirectory}};
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
        m_error = QStringLiteral("the running client did not take the arguments");
        return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            m_error = QStringLiteral("the running client did not take the arguments");
            return false;
        }
    }
    return socket.readLine().trimmed() == "ok";
}

} // namespace tivora
