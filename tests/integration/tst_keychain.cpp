#include "storage/CredentialBackend.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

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
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
