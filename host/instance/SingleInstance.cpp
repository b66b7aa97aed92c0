#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInstance, "tivora.host.instance", QtWarningMsg)

namespace tivora {

namespace {

// Hand-overs are a few arguments; anything larger is not ours.
constexpr qint64 MaxMessageBytes = 64 * 1024;
constexpr int ReadTimeoutMs = 5000;

QString instanceFolder()
{
    // The per-user runtime folder is private to the user (0700); elsewhere the temp folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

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
{
    const QString name = instanceName(dataDir);
    const QString folder = instanceFolder();
#ifdef Q_OS_WIN
    // Named pipes live in their own namespace; the user's access option guards them.
    m_socketPath = name + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
#else
    m_socketPath = folder + QLatin1Char('/') + name + QStringLiteral(".sock");
#endif
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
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
    m_lock->unlock();
}

bool SingleInstance::claim()
{
    return m_lock->tryLock(0);
}

bool SingleInstance::listen()
{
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
            const QJsonObject message = QJsonDocument::fromJson(buffer->left(end)).object();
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
}

bool SingleInstance::handOver(const QStringList &arguments, const QString &workingDirectory, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired()) {
            qCWarning(lcInstance) << "the running client does not answer:" << socket.errorString();
            return false;
        }
        // Still starting: its lock is taken before it listens.
        QThread::msleep(100);
    }
    const QJsonObject message{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                              {QStringLiteral("cwd"), workingDirectory}};
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

} // namespace tivora
