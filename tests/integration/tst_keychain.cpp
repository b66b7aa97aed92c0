#include "storage/CredentialBackend.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QProcess>
#include <QTest>
#include <QUuid>

using namespace tivora;
using tivora::test::await;

// The system credential store for real (a Secret Service on Linux). The test command
// starts one; elsewhere the test is skipped unless TIVORA_REQUIRE_KEYRING asks for it.
class TestKeychain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
            qgetenv("TIVORA_REQUIRE_KEYRING") != "1")
            QSKIP("no session bus, so no credential store to talk to");
    }

    void tokenRoundTrip()
    {
        const QString service =
            QStringLiteral("Tivora tests ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            SecureStorage storage(std::make_unique<KeychainBackend>(service));
            await(storage.setAccessToken(token, 1800000000000));
        }
        // A new instance reads it back from the credential store, not from memory.
        SecureStorage storage(std::make_unique<KeychainBackend>(service));
        QCOMPARE(await(storage.getAccessToken()), std::optional<QString>(token));
        QCOMPARE(await(storage.getExpiresAt()), std::optional<qint64>(1800000000000));
        await(storage.clear());
        SecureStorage cleared(std::make_unique<KeychainBackend>(service));
        QCOMPARE(await(cleared.getAccessToken()), std::optional<QString>());
        QCOMPARE(await(cleared.getExpiresAt()), std::optional<qint64>());
    }

    void signOutJustBeforeClosingLeavesNoToken()
    {
        const QString service =
            QStringLiteral("Tivora tests ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Another process signs in, signs out and ends at once, as a window closed right
        // after the press does.
        QProcess client;
        client.start(QCoreApplication::applicationFilePath(), {"--sign-out-and-end", service});
        QVERIFY(client.waitForFinished(20'000));
        QCOMPARE(client.exitCode(), 0);
        SecureStorage restarted(std::make_unique<KeychainBackend>(service));
        QCOMPARE(await(restarted.getAccessToken()), std::optional<QString>());
    }
};

// Child process: a session stored, then signed out as the process ends.
int signOutAndEnd(const QString &service)
{
    SecureStorage storage(std::make_unique<KeychainBackend>(service));
    if (!await(storage.setAccessToken("token", 1800000000000)))
        return 1;
    storage.clear();
    return storage.finishPending(10'000) ? 0 : 2;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--sign-out-and-end") == 0)
        return signOutAndEnd(QString::fromLocal8Bit(argv[2]));
    TestKeychain test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keychain.moc"
