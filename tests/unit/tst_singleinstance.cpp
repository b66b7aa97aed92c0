/*
 * Tests for the single-instance hand-over. Each case gets a fresh temporary home: its closed "run"
 * folder is exported as XDG_RUNTIME_DIR and its "cache" folder as XDG_CACHE_HOME in init(), and
 * both are restored in cleanup(). The cases check which folder SingleInstance picks for its
 * socket, that a folder not private to this user is refused, and the peer-credential and same-user
 * rules. They also run the hand-over itself. There, handOver() runs on a worker thread while the
 * main thread's event loop lets the listening instance answer, and a peer check that trusts only
 * another user makes either side refuse.
 */
#include "instance/InstanceFolder.h"
#include "instance/PeerCheck.h"
#include "instance/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivora;

namespace {

// A check that trusts only some other user, as if this process ran as someone else.
bool trustsAnotherUserOnly(const std::optional<PeerCredentials> &peer)
{
    // Adds one to the real uid so the compared user never matches this process; the own user is
    // passed as decimal text.
    return isSameUser(peer, QString::number(::getuid() + 1));
}

// Builds one message as a later start sends it: compact JSON with the argument list and a cwd of
// "/", ended by a newline so several messages can be joined in one write.
QByteArray message(const QStringList &arguments)
{
    return QJsonDocument(QJsonObject{{"arguments", QJsonArray::fromStringList(arguments)}, {"cwd", "/"}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    // Uses lstat so a symbolic link reports its own mode, not its target's. Only the permission
    // bits (07777) are kept, and the result is 0 when the path cannot be examined.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool makeFolder(const QString &path, mode_t mode)
{
    // Sets the exact mode with chmod after mkpath, since the mode mkpath leaves depends on the
    // umask.
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// The hand-over between a later start and the running client: it happens in a folder only
// this user can enter, only between processes of this user, one message per connection.
class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Environment values from before init(), with whether each was set, so cleanup() can tell an
    // unset variable from an empty one.
    QByteArray savedRuntime;
    QByteArray savedCache;
    bool hadRuntime = false;
    bool hadCache = false;

    // Created with mode 0700 in init() and exported as XDG_RUNTIME_DIR.
    QString runtimeDir() const { return home->filePath("run"); }
    // The folder expected when the runtime folder is not usable; it lies under the exported
    // XDG_CACHE_HOME.
    QString ownFolder() const { return home->filePath("cache/tivora-runtime"); }

    // A later start in its own thread, as its waits block; the answer of handOver().
    static bool handOverFromAnotherThread(const QString &dataDir, const QStringList &arguments,
                                          SingleInstance::PeerCheck check = {})
    {
        bool handed = false;
        // The lambda captures by reference, which holds because this function waits for the thread
        // to finish before returning; handed is read only after that.
        std::unique_ptr<QThread> later(QThread::create([&] {
            SingleInstance instance(dataDir);
            // An empty check leaves the instance's own peer check in place.
            if (check)
                instance.setPeerCheck(check);
            handed = instance.handOver(arguments, "/", 5000);
        }));
        later->start();
        // The running side answers on this thread's event loop.
        if (!QTest::qWaitFor([&] { return later->isFinished(); }, 10000))
            qFatal("the hand-over did not end");
        return handed;
    }

private slots:
    // Saves the environment first, then points both variables into the temporary home so no case
    // touches the user's real folders.
    void init()
    {
        hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedCache = qgetenv("XDG_CACHE_HOME");
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        QVERIFY(makeFolder(runtimeDir(), 0700));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home->filePath("cache")));
    }

    void cleanup()
    {
        // Puts back each saved value, or unsets the variable if it was unset before.
        hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
        hadCache ? qputenv("XDG_CACHE_HOME", savedCache) : qunsetenv("XDG_CACHE_HOME");
        home.reset();
    }

    // Without a usable runtime folder the lock and socket go to a closed folder of our own,
    // never to the shared temporary folder.
    void folderChosen_data()
    {
        QTest::addColumn<QString>("runtime"); // "unset", "relative", "missing" or a mode
        QTest::addColumn<bool>("usesRuntime");
        // Only a closed 0700 folder is used; any group or other bit, a missing path or a relative
        // path sends the socket to ownFolder().
        QTest::newRow("runtime folder closed") << "0700" << true;
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("runtime folder open to the group") << "0750" << false;
        QTest::newRow("runtime folder open to all") << "0777" << false;
        QTest::newRow("runtime folder missing") << "missing" << false;
        QTest::newRow("runtime folder relative") << "relative" << false;
    }

    void folderChosen()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, usesRuntime);
        // Each row changes the environment or the run folder's mode before the instance is made.
        if (runtime == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == "missing")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home->filePath("gone")));
        else if (runtime == "relative")
            qputenv("XDG_RUNTIME_DIR", "run");
        else
            QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), runtime.toUInt(nullptr, 8)) == 0);

        SingleInstance instance(home->filePath("data"));
        QCOMPARE(instance.errorString(), QString());
        const QString folder = QFileInfo(instance.socketPath()).absolutePath();
        QCOMPARE(folder, usesRuntime ? runtimeDir() : ownFolder());
        // Neither shared temporary location may ever be chosen, whatever the row.
        QVERIFY(!folder.startsWith(QDir::tempPath() + "/tivora") && !folder.startsWith("/tmp/runtime-"));
        // Whichever folder was chosen must be a real directory owned by this uid with mode exactly
        // 0700.
        QVERIFY(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
        QCOMPARE(QFileInfo(folder).ownerId(), ::getuid());
        QCOMPARE(modeOf(folder), mode_t(0700));
        // Claiming and listening must then work there and leave the socket file in place.
        QVERIFY(instance.claim());
        QVERIFY(instance.listen());
        QVERIFY(QFileInfo::exists(instance.socketPath()));
    }

    // A folder of our own that someone opened up, or replaced by a link, is not used: neither
    // the claim nor a hand-over happens there, and the start says why.
    void ownFolderNotPrivateIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to the group") << "0770";
        QTest::newRow("open to all") << "0755";
        QTest::newRow("a link to a closed folder") << "link";
    }

    void ownFolderNotPrivateIsRefused()
    {
        QFETCH(QString, kind);
        // With no runtime variable, ownFolder() is the only candidate, so the prepared folder is
        // the one judged.
        qunsetenv("XDG_RUNTIME_DIR");
        if (kind == "link") {
            QVERIFY(QDir().mkpath(home->filePath("cache")));
            // The link points at the closed run folder, so only its being a link can cause the
            // refusal.
            QVERIFY(QFile::link(runtimeDir(), ownFolder()));
        } else {
            QVERIFY(makeFolder(ownFolder(), mode_t(kind.toUInt(nullptr, 8))));
        }

        SingleInstance instance(home->filePath("data"));
        // The error text names the refused folder.
        QVERIFY(instance.errorString().contains(ownFolder()));
        QVERIFY(!instance.claim());
        QVERIFY(!instance.listen());
        // A 100 ms limit keeps the refused hand-over from waiting long.
        QVERIFY(!instance.handOver({"tivora://auth/apple?state=s"}, "/", 100));
        // Nothing was placed in the folder that was refused.
        QCOMPARE(QDir(ownFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    void privateFolderProblem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("closed, ours") << "closed" << true;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("group may list") << "0740" << false;
        QTest::newRow("others may enter") << "0701" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    void privateFolderProblem()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        const QString path = home->filePath("probe");
        // The uid to compare with is passed in; the "foreign" row passes uid + 1 so a folder this
        // user owns counts as another user's.
        uint uid = ::getuid();
        if (kind == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind != "missing") {
            // Rows named by a mode create the folder with that mode; "closed" and "foreign" use
            // 0700, "missing" creates nothing and "file" a plain file.
            QVERIFY(makeFolder(path, kind.startsWith('0') ? mode_t(kind.toUInt(nullptr, 8)) : 0700));
        }
        if (kind == "foreign")
            uid += 1;
        // An empty problem text means the folder is usable; any text says why not.
        QCOMPARE(tivora::privateFolderProblem(path, uid).isEmpty(), usable);
    }

    // The system's account of who is at the other end: for a connection within this process,
    // our own user and pid, seen from either end.
    void peerCredentialsOfARealConnection()
    {
        QLocalServer server;
        // Listens in the closed run folder made by init().
        QVERIFY(server.listen(runtimeDir() + "/probe.sock"));
        QLocalSocket client;
        client.connectToServer(server.fullServerName());
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(server.waitForNewConnection(5000));
        QLocalSocket *accepted = server.nextPendingConnection();
        QVERIFY(accepted);

        // Asks each end about the other: the accepted socket about its client, the client about
        // its server. Both report this process.
        for (const auto &[socket, end] : {std::pair{accepted, PeerEnd::Client}, {&client, PeerEnd::Server}}) {
            const std::optional<PeerCredentials> peer = peerCredentials(*socket, end);
            QVERIFY(peer);
            QCOMPARE(peer->user, currentUser());
            QCOMPARE(peer->pid, QCoreApplication::applicationPid());
            QVERIFY(isSameUser(peer, currentUser()));
        }
        QLocalSocket unconnected;
        // A socket with no connection yields no credentials.
        QVERIFY(!peerCredentials(unconnected, PeerEnd::Server));
    }

    void sameUserRule_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("same user") << true << "1000"
                                   << "1000" << true;
        QTest::newRow("another user") << true << "1001"
                                      << "1000" << false;
        // The superuser is not trusted either; only a match with the own user counts.
        QTest::newRow("the superuser") << true << "0"
                                       << "1000" << false;
        // Unknown peer credentials, or an empty own user, are never trusted, even when both user
        // texts are empty.
        QTest::newRow("peer unknown") << false << ""
                                      << "1000" << false;
        QTest::newRow("we are unknown") << true << ""
                                        << "" << false;
    }

    void sameUserRule()
    {
        QFETCH(bool, known);
        QFETCH(QString, peer);
        QFETCH(QString, own);
        QFETCH(bool, trusted);
        const std::optional<PeerCredentials> credentials =
            known ? std::optional(PeerCredentials{42, peer}) : std::nullopt;
        QCOMPARE(isSameUser(credentials, own), trusted);
    }

    // The real check, with real credentials: our own user's later start gets through.
    void handOverBetweenProcessesOfOurUser()
    {
        const QString dataDir = home->filePath("data");
        // The first instance claims and listens on the main thread, and a spy counts
        // argumentsReceived.
        SingleInstance first(dataDir);
        QVERIFY(first.claim());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        // With the default check both ends are this user, so handOver() reports success.
        QVERIFY(handOverFromAnotherThread(dataDir, {"tivora://auth/apple?state=s&code=c"}));
        // Waits on the event loop, as the signal may still be queued after the worker has
        // finished.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().at(0).toStringList(), QStringList{"tivora://auth/apple?state=s&code=c"});
    }

    // The running client does not read what a process of another user sends.
    void runningClientRefusesAnotherUser()
    {
        SingleInstance first(home->filePath("data"));
        // With this check the running side treats this process, its own user, as foreign.
        first.setPeerCheck(trustsAnotherUserOnly);
        QVERIFY(first.claim());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        QLocalSocket peer;
        QByteArray answer;
        // Collects anything the running side might answer.
        connect(&peer, &QLocalSocket::readyRead, this, [&] { answer += peer.readAll(); });
        peer.connectToServer(first.socketPath());
        QVERIFY(peer.waitForConnected(5000));
        peer.write(message({"tivora://auth/apple?state=s"}));
        // The running side drops the connection without answering.
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(answer, QByteArray());
        // A short wait lets any queued signal arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(received.size(), 0);
    }

    // A later start writes nothing to a listener of another user, even at the right name.
    void laterStartRefusesAnotherUsersListener()
    {
        const QString dataDir = home->filePath("data");
        // A throwaway instance only reports the socket name; the impostor listens there before any
        // instance claims it.
        const QString socketPath = SingleInstance(dataDir).socketPath();
        QLocalServer impostor;
        QVERIFY(impostor.listen(socketPath));
        QByteArray heard;
        QList<QLocalSocket *> connections;
        // Keeps every accepted socket and gathers every byte it receives.
        connect(&impostor, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *socket = impostor.nextPendingConnection()) {
                connections.append(socket);
                connect(socket, &QLocalSocket::readyRead, this,
                        [&heard, socket] { heard += socket->readAll(); });
            }
        });

        // The later start's check trusts only another user, so it sees the impostor, run by this
        // user, as foreign and must fail.
        QVERIFY(!handOverFromAnotherThread(dataDir, {"tivora://auth/apple?state=s&id_token=t"},
                                           trustsAnotherUserOnly));
        // The later start did connect, then closed the connection.
        QTRY_COMPARE(connections.size(), 1);
        QTRY_COMPARE(connections.first()->state(), QLocalSocket::UnconnectedState);
        // Bytes still buffered after the disconnect are counted too.
        heard += connections.first()->readAll();
        QCOMPARE(heard, QByteArray());
    }

    // One message per connection: a peer that goes on writing, at once or later, gets its
    // first message delivered once and the connection closed.
    void oneMessagePerConnection_data()
    {
        QTest::addColumn<bool>("together");
        QTest::newRow("two messages in one write") << true;
        QTest::newRow("a second message after the first") << false;
    }

    void oneMessagePerConnection()
    {
        QFETCH(bool, together);
        SingleInstance first(home->filePath("data"));
        QVERIFY(first.claim());
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);

        QLocalSocket peer;
        QByteArray answer;
        connect(&peer, &QLocalSocket::readyRead, this, [&] { answer += peer.readAll(); });
        peer.connectToServer(first.socketPath());
        QVERIFY(peer.waitForConnected(5000));
        const QByteArray one = message({"tivora://one"});
        const QByteArray two = message({"tivora://two"});
        if (together) {
            // The first message is followed by a second and a repeat of the first, all in one
            // write.
            peer.write(one + two + one);
        } else {
            peer.write(one);
            // Waits until the first message has left before writing more.
            QVERIFY(peer.waitForBytesWritten(5000));
            // Written before the running client has even looked at the first.
            peer.write(two);
            peer.write(one);
        }
        peer.flush();
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        // Exactly one "ok" line comes back, for the first message.
        QCOMPARE(answer + peer.readAll(), QByteArray("ok\n"));
        QTest::qWait(50);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().at(0).toStringList(), QStringList{"tivora://one"});
    }
};

// Runs without a GUI; the event loop still serves the sockets and the QTRY waits.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
