#include "app/CoreServices.h"
#include "config/Env.h"
#include "offline/OfflineStore.h"
#include "storage/KeyValueStore.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "support/UpdatePackages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

namespace {

// Requests for "/updates/" plus this name show whether the client downloaded the package.
const QString kPackage = QStringLiteral("tivora-1.0.1-linux-x86_64.zip");
// The new version: records how it was started, then ends.
const QByteArray kStandIn =
    "#!/bin/sh\nprintf 'started with %s arguments\\n' \"$#\" >> \"$STAND_IN_LOG\"\n"
    "for a in \"$@\"; do printf 'argument: %s\\n' \"$a\" >> \"$STAND_IN_LOG\"; done\n";
// A link whose quotes would change a command line built by joining texts.
const QString kLink = QStringLiteral("tivora://events/x?name=\"a b\" TRANSFORMS='evil'");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparisons against kStandIn or the expected
    // log fail instead of erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A portable copy of the built client in a scratch folder updates itself on a real display:
// offered 1.0.1, Enter installs it, and the new file starts once, with no arguments.
class TestPortableUpdate : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Folder the sandbox serves update packages from.
    QTemporaryDir updates;
    QTemporaryDir scratch;
    QString copy;
    QString standInLog;
    QProcess client;
    // Filled by the readyRead handler connected in initTestCase, from merged stdout and stderr.
    QString clientLog;

    void startCopy(const QString &dataDir)
    {
        // Cleared so that an "offered" line from an earlier test cannot satisfy the wait below.
        clientLog.clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TIVORA_DATA_DIR", dataDir);
        environment.insert("TIVORA_API_BASE_URL", sandbox.apiBaseUrl());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // Enables the info lines of the host and update categories that the tests wait for.
        environment.insert("QT_LOGGING_RULES", "tivora.host*.info=true;tivora.update*.info=true");
        environment.insert("STAND_IN_LOG", standInLog);
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        // The link is passed so the restart test can show that it is not carried over to the new
        // version.
        client.start(copy, {kLink});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(clientLog.contains("version 1.0.1 is offered"), qPrintable(clientLog),
                                  30000);
    }

    // Enter, typed into the client's window as a person would.
    static bool pressEnter()
    {
        QProcess xdotool;
        xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
        // Both --sync flags wait for a visible window of class tivora to exist and take focus
        // before Return is sent.
        xdotool.start("xdotool", {"search", "--sync", "--onlyvisible", "--class", "tivora", "windowfocus",
                                  "--sync", "key", "Return"});
        return xdotool.waitForFinished(20000) && xdotool.exitCode() == 0;
    }

    void stopClient()
    {
        if (client.state() == QProcess::NotRunning)
            return;
        client.terminate();
        // If the client ignores terminate for 10 s, it is killed so the copy can be replaced in
        // the next init.
        if (!client.waitForFinished(10000)) {
            client.kill();
            client.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs on an X display (xvfb-run)");
        QVERIFY(updates.isValid() && scratch.isValid());
        connect(&client, &QProcess::readyRead, this,
                [this] { clientLog += QString::fromLocal8Bit(client.readAll()); });
        QVERIFY(sandbox.start({QStringLiteral("--updates-dir"), updates.path()}));
        const QString package = scratch.filePath(kPackage);
        // The package's only entry is the script, under the client's file name.
        QVERIFY(test::writePortablePackage(package, {{"tivora", kStandIn}}));
        QVERIFY(test::publishUpdate(package, "1.0.1", updates.path(), "Faster start"));
        standInLog = scratch.filePath("stand-in.log");
    }

    void init()
    {
        QVERIFY(QDir(scratch.path()).mkpath("portable"));
        copy = scratch.filePath("portable/tivora");
        // Removed first because QFile::copy does not overwrite an existing file, and the install
        // test replaces the copy.
        QFile::remove(copy);
        QVERIFY(QFile::copy(TIVORA_CLIENT_PATH, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Removed so that the log's existence proves a start during this test.
        QFile::remove(standInLog);
        // Cleared so the request counts below cover only this test.
        sandbox.clearRequests();
    }

    void cleanup() { stopClient(); }

    void waitingCheckinsHoldTheUpdate()
    {
        QTemporaryDir data;
        {
            // A check-in made offline and not yet uploaded, in the copy's own store.
            Env env = Env::fromBuild();
            env.apiBaseUrl = sandbox.apiBaseUrl();
            env.dataDir = data.path();
            CoreServices core(env);
            // Opens the same store files the client will read from data.path().
            OfflineStore offline(core.mmkv(), core.secureStorage());
            await(offline.ready());
            QVERIFY(await(
                offline.savePending("event-1", {QJsonObject{{"client_nonce", "n-1"}, {"ticket_id", 7}}})));
            // Closed before the client starts on the same data folder.
            core.store()->close();
        }
        startCopy(data.path());
        QTRY_VERIFY2_WITH_TIMEOUT(clientLog.contains("update held: 1 offline check-ins wait for upload"),
                                  qPrintable(clientLog), 20000);
        QVERIFY(pressEnter());
        // Nothing is downloaded and nothing replaced; the client goes on.
        QTest::qWait(1500);
        QVERIFY(sandbox.requests("/updates/" + kPackage).isEmpty());
        QCOMPARE(client.state(), QProcess::Running);
        QVERIFY(!QFile::exists(standInLog));
        QVERIFY(readAll(copy) != kStandIn);
    }

    void enterInstallsAndRestartsWithoutArguments()
    {
        QTemporaryDir data;
        startCopy(data.path());
        QVERIFY(pressEnter());
        // The old client quits; the new file runs once, and gets no argument of the old one.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 30000);
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(standInLog), 10000);
        QTest::qWait(500);
        QCOMPARE(readAll(standInLog), QByteArray("started with 0 arguments\n"));
        QCOMPARE(readAll(copy), kStandIn);
        QVERIFY(QFileInfo(copy).isExecutable());
        QCOMPARE(sandbox.requests("/updates/" + kPackage).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPortableUpdate)
#include "tst_portableupdate.moc"
