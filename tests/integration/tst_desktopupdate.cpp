#include "AppContext.h"
#include "host/DesktopHeartbeat.h"
#include "host/DesktopInstallId.h"
#include "session/AuthStore.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "support/UpdatePackages.h"
#include "update/DesktopUpdater.h"
#include "update/UpdateRelease.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace tivora;
using tivora::test::await;
using namespace std::chrono_literals;

namespace {

// The package is built at this name in scratch and requested under /updates/ with it, so
// downloadsAsked() counts requests for exactly this file.
const QString kPackage = QStringLiteral("tivora-1.0.1-linux-x86_64.zip");
// init() writes these bytes to the target, and each failed install must leave them in place byte
// for byte.
const QByteArray kOldExecutable = "#!/bin/sh\necho old\n";

// Returns an empty array when the file cannot be opened, so a missing target never matches the old
// or the new program.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate keeps a shorter write from leaving old tail bytes behind; success needs the open and a
// full write.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The environment is set only when one is given; otherwise the child inherits ours. Stderr is
// forwarded so tool errors show in the test log, and success needs completion within 30 s, a
// normal exit and exit code 0, so a crash or timeout counts as failure.
bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// The install id, the heartbeat, and the whole update against the sandbox: check, download,
// signature, unpacking and replacing an executable.
class TestDesktopUpdate : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // The folder the sandbox serves releases from, passed to it as --updates-dir in
    // initTestCase().
    QTemporaryDir updates;
    // Holds the built package, the updater's work folder and bin/ with the target.
    QTemporaryDir scratch;
    QString target; // stands for the running executable

    // Each call overwrites the same package in scratch with a single entry named tivora; because
    // of the &&, nothing is published if writing the package fails.
    bool publish(const QString &version, const QByteArray &program, const QString &notes = {})
    {
        const QString package = scratch.filePath(kPackage);
        return test::writePortablePackage(package, {{QStringLiteral("tivora"), program}}) &&
               test::publishUpdate(package, version, updates.path(), notes);
    }

    // The current version is fixed at 1.0.0, so only a published version above it should become an
    // offer; the key is the one built into the app, which the other-key case must fail against.
    std::unique_ptr<DesktopUpdater> updater(std::chrono::milliseconds stall = 10s,
                                            bool renameRefused = false) const
    {
        DesktopUpdater::Settings settings;
        settings.apiBase = QUrl(sandbox.apiBaseUrl());
        settings.currentVersion = QStringLiteral("1.0.0");
        settings.target = target;
        settings.workFolder = scratch.filePath(QStringLiteral("work"));
        settings.stallTimeout = stall;
        // As in a folder the user may no longer write.
        if (renameRefused) {
            // Mimics a failing POSIX rename, so download, signature check and unpacking all run
            // and only the final replacement fails.
            settings.systemCalls.rename = [](const char *, const char *) {
                errno = EACCES;
                return -1;
            };
        }
        return std::make_unique<DesktopUpdater>(settings, UpdatePublicKey::fromBuild());
    }

    // Posts download controls to the sandbox; a failed QCOMPARE here returns from this helper
    // only, not from the calling test.
    void setDownloads(const QJsonObject &controls)
    {
        QCOMPARE(sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/updates/downloads", controls).status,
                 200);
    }

    // Counts every recorded request for the package path, including a resent GET.
    int downloadsAsked() { return int(sandbox.requests(QStringLiteral("/updates/") + kPackage).size()); }

private slots:
    // Runs once: without a valid build key no signature result would mean anything.
    void initTestCase()
    {
        QVERIFY(UpdatePublicKey::fromBuild().isValid());
        QVERIFY(updates.isValid() && scratch.isValid());
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("work")));
        QVERIFY(sandbox.start({QStringLiteral("--updates-dir"), updates.path()}));
    }

    // Runs before each test. The target starts as owner-only rwx, so the install test can see that
    // the new file gets different permissions.
    void init()
    {
        target = scratch.filePath(QStringLiteral("bin/tivora"));
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(writeFile(target, kOldExecutable));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The return value is ignored because no release may have been published yet; with the
        // file gone the server reports no release.
        QFile::remove(updates.filePath(QStringLiteral("release.json")));
        sandbox.clearFaults();
        sandbox.clearRequests();
        QCOMPARE(sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/updates/downloads").status, 200);
    }

    // Two gets issued before either finishes must resolve to one id, which is stored under the
    // install-id key and read back after the store is reopened from the same file.
    void installIdIsMadeOnceAndKept()
    {
        QTemporaryDir data;
        const QString file = KeyValueStore::defaultFilePath(data.path());
        QString first;
        {
            KeyValueStore store(file);
            DesktopInstallId id(&store);
            // Asked together, as the check and the first heartbeat do: one id.
            auto a = id.get();
            auto b = id.get();
            first = await(a).value_or(QString());
            QCOMPARE(await(b).value_or(QString()), first);
            // A random (version 4) UUID in its 36-character form, with hyphens and without braces.
            QCOMPARE(QUuid::fromString(first).version(), QUuid::Random);
            QCOMPARE(first.size(), 36);
            QCOMPARE(await(store.get(QStringLiteral("tivora.desktop.install_id"))).value_or(QString()),
                     first);
        }
        // The first store was destroyed when its block ended, so this reads the id back from the
        // file.
        KeyValueStore reopened(file);
        DesktopInstallId later(&reopened);
        QCOMPARE(await(later.get()).value_or(QString()), first);
    }

    // Failed store statements must give an empty result rather than a made-up id, and must not
    // stop a later get from making one.
    void noInstallIdWithoutAStore()
    {
        QTemporaryDir data;
        KeyValueStore store(KeyValueStore::defaultFilePath(data.path()));
        DesktopInstallId id(&store);
        // Waiting for ready first keeps the injected failures off the store's own setup
        // statements.
        await(store.ready());
        // The read fails; then the write of a new id fails: neither gives an id.
        store.failNextStatements(1);
        QVERIFY(!await(id.get()));
        store.failNextStatements(1, 1);
        QVERIFY(!await(id.get()));
        // Once the store works again, an id is made and kept.
        const auto made = await(id.get());
        QVERIFY(made);
        QCOMPARE(await(store.get(QStringLiteral("tivora.desktop.install_id"))), made);
    }

    // The heartbeat is started before the context and stays silent while the session is a guest;
    // each sign-in sends exactly one, and all carry the app version, the stored install id and the
    // target.
    void heartbeatOnEverySignInWithTheSameId()
    {
        QTemporaryDir data;
        Env env = Env::fromBuild();
        env.apiBaseUrl = sandbox.apiBaseUrl();
        env.dataDir = data.path();
        auto credentials = std::make_unique<MemoryCredentialBackend>();
        AppContext context(env, std::move(credentials));
        DesktopHeartbeat heartbeat(context.session(), context.core()->api(), context.installId(),
                                   env.appVersion, QStringLiteral("linux"));
        heartbeat.start();
        context.start(nullptr);
        QTRY_COMPARE(context.session()->statusName(), QStringLiteral("guest"));
        QVERIFY(sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat")).isEmpty());

        // A QVERIFY inside this lambda returns only from the lambda, not from the test.
        const auto signIn = [&] {
            QVERIFY(await(context.startSession(QJsonObject{{"access_token", sandbox.signIn()},
                                                           {"expires_in", 3600},
                                                           {"user", QJsonObject{{"name", "Ana"}}}})));
        };
        signIn();
        QTRY_COMPARE(sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat")).size(), 1);
        // Clearing the session makes the next sign-in a new one, which must send a second
        // heartbeat.
        QVERIFY(await(context.session()->clear()));
        signIn();
        QTRY_COMPARE(sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat")).size(), 2);

        const QString id = await(context.installId()->get()).value_or(QString());
        QVERIFY(!id.isEmpty());
        for (const QJsonValue &entry : sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat"))) {
            const QJsonObject body = entry[QStringLiteral("body")].toObject();
            QCOMPARE(body.value(QStringLiteral("version")).toString(), env.appVersion);
            QCOMPARE(body.value(QStringLiteral("install_id")).toString(), id);
            QCOMPARE(body.value(QStringLiteral("target")).toString(), QStringLiteral("linux"));
        }
    }

    // The server answers heartbeats with 500: the failure must not be retried nor touch the
    // session.
    void heartbeatFailureIsSilent()
    {
        QTemporaryDir data;
        Env env = Env::fromBuild();
        env.apiBaseUrl = sandbox.apiBaseUrl();
        env.dataDir = data.path();
        AppContext context(env, std::make_unique<MemoryCredentialBackend>());
        sandbox.addFault(
            {{"path", "/mobile/desktop/heartbeat"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        DesktopHeartbeat heartbeat(context.session(), context.core()->api(), context.installId(),
                                   env.appVersion, QStringLiteral("linux"));
        heartbeat.start();
        context.start(nullptr);
        QVERIFY(await(
            context.startSession(QJsonObject{{"access_token", sandbox.signIn()}, {"expires_in", 3600}})));
        QTRY_COMPARE(sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat")).size(), 1);
        // Sent once, not again, and the session is untouched.
        QTest::qWait(300);
        QCOMPARE(sandbox.requests(QStringLiteral("/mobile/desktop/heartbeat")).size(), 1);
        QCOMPARE(context.session()->statusName(), QStringLiteral("authenticated"));
    }

    // Every row must end with no offer: nothing published (the server answers 204), a version
    // equal to or below 1.0.0, a server error, or a 200 with truncated JSON.
    void checkFindsNoUpdate_data()
    {
        QTest::addColumn<QString>("published"); // empty: no release
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("no release (204)") << QString() << QJsonObject();
        QTest::newRow("the current version") << "1.0.0" << QJsonObject();
        QTest::newRow("an older version") << "0.9.0" << QJsonObject();
        QTest::newRow("server error")
            << "1.0.1" << QJsonObject{{"kind", "status"}, {"status", 500}, {"body", "oops"}};
        QTest::newRow("broken JSON") << "1.0.1"
                                     << QJsonObject{{"kind", "status"},
                                                    {"status", 200},
                                                    {"body", "{\"version\": \"1.0"},
                                                    {"content_type", "application/json"}};
    }
    // The check path is built from the platform target, the architecture and the current version
    // 1.0.0; exactly one recorded request shows the updater does not retry a failed check.
    void checkFindsNoUpdate()
    {
        QFETCH(QString, published);
        QFETCH(QJsonObject, fault);
        if (!published.isEmpty())
            QVERIFY(publish(published, "new"));
        if (!fault.isEmpty()) {
            fault.insert("path", QStringLiteral("/mobile/desktop/update/%1/%2/1.0.0")
                                     .arg(UpdatePlatform::target(), UpdatePlatform::arch()));
            sandbox.addFault(fault);
        }
        const auto offer = await(updater()->check({}));
        QVERIFY(!offer);
        QCOMPARE(sandbox
                     .requests(QStringLiteral("/mobile/desktop/update/%1/%2/1.0.0")
                                   .arg(UpdatePlatform::target(), UpdatePlatform::arch()))
                     .size(),
                 1);
    }

    // The install id given to check() must reach the server as a header; no Authorization and no
    // other x- header may be sent.
    void checkSendsOnlyTheInstallId()
    {
        QVERIFY(publish(QStringLiteral("1.0.1"), "new", QStringLiteral("Faster start")));
        const auto offer =
            await(updater()->check({{"X-Install-Id", "0d7e7a4b-1c53-4f6e-9a51-6f0c0b6b6e11"}}));
        QVERIFY(offer);
        QCOMPARE(offer->version, QStringLiteral("1.0.1"));
        QCOMPARE(offer->notes, QStringLiteral("Faster start"));
        QCOMPARE(offer->currentVersion, QStringLiteral("1.0.0"));

        const QJsonArray asked = sandbox.requests(QStringLiteral("/mobile/desktop/update/%1/%2/1.0.0")
                                                      .arg(UpdatePlatform::target(), UpdatePlatform::arch()));
        QCOMPARE(asked.size(), 1);
        const QJsonObject headers = asked[0][QStringLiteral("headers")].toObject();
        QCOMPARE(headers.value(QStringLiteral("x-install-id")).toString(),
                 QStringLiteral("0d7e7a4b-1c53-4f6e-9a51-6f0c0b6b6e11"));
        // Header names are lowercased before comparing, so a header in any case is caught.
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            const QString name = it.key().toLower();
            QVERIFY2(name != u"authorization" && (!name.startsWith(u"x-") || name == u"x-install-id"),
                     qPrintable(name));
        }
    }

    // Rows run with and without a Content-Length header from the sandbox.
    void installReplacesTheExecutable_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with a length") << true;
        QTest::newRow("without a length") << false;
    }
    void installReplacesTheExecutable()
    {
        QFETCH(bool, withLength);
        // Over 300 KiB of padding makes the download arrive in several progress chunks.
        const QByteArray fresh = QByteArray("#!/bin/sh\necho new\n") + QByteArray(300 * 1024, '#');
        QVERIFY(publish(QStringLiteral("1.0.1"), fresh));
        setDownloads({{"content_length", withLength}});
        auto up = updater();
        QVERIFY(await(up->check({{"X-Install-Id", "id-1"}})));
        QSignalSpy started(up.get(), &HostUpdater::downloadStarted);
        qint64 received = 0;
        connect(up.get(), &HostUpdater::downloadProgress, this, [&](qint64 chunk) { received += chunk; });

        // An empty string from downloadAndInstall means success.
        QCOMPARE(await(up->downloadAndInstall()), QString());
        QCOMPARE(readAll(target), fresh);
        // Qt permission flags use one hex digit per class, so masking with 0x7777 keeps all four;
        // the expected value is rwx for owner and user and r-x for group and other.
        QCOMPARE(QFileInfo(target).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                     QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                     QFile::ExeOther);
        QCOMPARE(started.size(), 1);
        const qint64 size = QFileInfo(updates.filePath(kPackage)).size();
        // The announced size is the package size when a length is sent and -1 when it is not,
        // while the summed progress chunks must equal the size either way.
        QCOMPARE(started[0][0].toLongLong(), withLength ? size : -1);
        QCOMPARE(received, size);
        // The download carried the install id; nothing is left in the work folder.
        // (The network layer may resend a GET once when a kept-alive connection was closed under it:
        // one download above, one or two requests here.)
        const QJsonArray downloads = sandbox.requests(QStringLiteral("/updates/") + kPackage);
        QVERIFY(downloads.size() == 1 || downloads.size() == 2);
        for (const QJsonValue &download : downloads)
            QCOMPARE(download[QStringLiteral("headers")][QStringLiteral("x-install-id")].toString(),
                     QStringLiteral("id-1"));
        QVERIFY(QDir(scratch.filePath(QStringLiteral("work"))).isEmpty());
    }

    // One row per way an install can fail; retryInstalls is true only for faults that resetting
    // the download controls removes.
    void failedInstallChangesNothing_data()
    {
        QTest::addColumn<QString>("package"); // "program", "none" or "hostile"
        QTest::addColumn<QJsonObject>("controls");
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<int>("pendingCheckins");
        QTest::addColumn<bool>("renameRefused");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<bool>("retryInstalls"); // once the download controls are reset

        const QJsonObject none;
        // A byte at offset 100 is corrupted on the wire, so the signature check fails; a clean
        // retry succeeds.
        QTest::newRow("a flipped byte") << "program" << QJsonObject{{"flip_byte", 100}} << false << 0 << false
                                        << "not signed by the publisher" << 1 << true;
        // The package is signed with a freshly generated key, so a retry would fail the same way
        // and is not tried.
        QTest::newRow("another key") << "program" << none << true << 0 << false
                                     << "not signed by the publisher" << 1 << false;
        // With the updater's 1 s stall timeout, a transfer that stops after 1000 bytes must give
        // up as a failed download.
        QTest::newRow("a stall") << "program" << QJsonObject{{"stall_after", 1000}} << false << 0 << false
                                 << "Download failed" << 1 << true;
        QTest::newRow("a cut") << "program" << QJsonObject{{"cut_after", 1000}} << false << 0 << false
                               << "Download failed" << 1 << true;
        QTest::newRow("no program in the package")
            << "none" << none << false << 0 << false << "holds no executable" << 1 << false;
        // An entry named ../tivora points outside the unpack folder and must be refused.
        QTest::newRow("an entry leaving its folder")
            << "hostile" << none << false << 0 << false << "cannot be unpacked" << 1 << false;
        // Two pending check-ins stop the install before any download, hence zero downloads.
        QTest::newRow("check-ins wait")
            << "program" << none << false << 2 << false << "check-ins wait" << 0 << false;
        QTest::newRow("the folder refuses the new file")
            << "program" << none << false << 0 << true << "could not be replaced" << 1 << false;
    }
    // After any failure the target keeps its old bytes, the work folder is empty, bin holds only
    // tivora with no hidden leftovers, and the hostile entry was not written beside the work
    // folder.
    void failedInstallChangesNothing()
    {
        QFETCH(QString, package);
        QFETCH(QJsonObject, controls);
        QFETCH(bool, otherKey);
        QFETCH(int, pendingCheckins);
        QFETCH(bool, renameRefused);
        QFETCH(QString, error);
        QFETCH(int, downloads);
        QFETCH(bool, retryInstalls);

        QString secretKey;
        QTemporaryDir keys;
        if (otherKey) {
            secretKey = keys.filePath(QStringLiteral("other.key"));
            // minisign -G creates a key pair, -W without a password, writing the public key to -p
            // and the secret key to -s.
            QVERIFY(run(QStringLiteral("minisign"),
                        {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"),
                         keys.filePath(QStringLiteral("other.pub")), QStringLiteral("-s"), secretKey}));
        }
        // Random, so the package stays larger than where the sandbox stalls or cuts it.
        QByteArray fresh(64 * 1024, Qt::Uninitialized);
        // 65536 bytes are 16384 quint32 values, so every byte of the buffer is filled.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(fresh.data()), fresh.size() / 4);
        // Every package carries install.sh, so the none row still has entries, just no tivora.
        QList<std::pair<QString, QByteArray>> files{{QStringLiteral("install.sh"), "#!/bin/sh\n"}};
        if (package == u"program")
            files.append({QStringLiteral("tivora"), fresh});
        else if (package == u"hostile")
            files.append({QStringLiteral("../tivora"), fresh});
        QVERIFY(test::writePortablePackage(scratch.filePath(kPackage), files));
        QVERIFY(test::publishUpdate(scratch.filePath(kPackage), QStringLiteral("1.0.1"), updates.path(), {},
                                    secretKey));
        setDownloads(controls);

        // The short stall timeout keeps the stall row fast; renameRefused swaps in the failing
        // rename.
        auto up = updater(1s, renameRefused);
        // The pending check-in count is answered at once with the row's value.
        up->setPendingCheckins([pendingCheckins] { return QtFuture::makeReadyFuture(pendingCheckins); });
        QVERIFY(await(up->check({})));
        const QString failure = await(up->downloadAndInstall());
        QVERIFY2(failure.contains(error), qPrintable(failure));
        QCOMPARE(readAll(target), kOldExecutable);
        QCOMPARE(downloadsAsked(), downloads);
        QVERIFY(QDir(scratch.filePath(QStringLiteral("work"))).isEmpty());
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tivora"});
        QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("tivora"))));

        // Retry, with the fault gone: downloads again and installs.
        if (!retryInstalls)
            return;
        // The same updater is reused without a new check; one more download shows it fetches the
        // package again instead of reusing the failed one.
        QCOMPARE(sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/updates/downloads").status, 200);
        QCOMPARE(await(up->downloadAndInstall()), QString());
        QCOMPARE(downloadsAsked(), downloads + 1);
        QCOMPARE(readAll(target), fresh);
    }
};

// A GUI-less application still runs the event loop that await and the QTRY macros need.
QTEST_GUILESS_MAIN(TestDesktopUpdate)
#include "tst_desktopupdate.moc"
