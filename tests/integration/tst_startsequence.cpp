#include "AppContext.h"
#include "i18n/LocaleService.h"
#include "i18n/TranslationCache.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"

#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tivora;
using tivora::test::await;

// What the client shows first, before the credential store has answered: the session's
// status and the language.
class TestStartSequence : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    std::unique_ptr<QTemporaryDir> dataDir;
    std::unique_ptr<MemoryCredentialBackend> credentials;
    std::unique_ptr<AppContext> context;

    // The local store of the machine, written before the client starts.
    void seedStore(const std::function<void(Mmkv &)> &write)
    {
        KeyValueStore store(KeyValueStore::defaultFilePath(dataDir->path()));
        Mmkv mmkv(&store);
        write(mmkv);
    }

    // The client built and started without a window.
    void launch()
    {
        Env env = Env::fromBuild();
        env.apiBaseUrl = sandbox.apiBaseUrl();
        env.dataDir = dataDir->path();
        // Reads wait until the test answers them, as while D-Bus or an unlock prompt keeps
        // the store busy; writes and removals land at once.
        credentials->setMode(MemoryCredentialBackend::Mode::Hold);
        context = std::make_unique<AppContext>(env, std::make_unique<SharedCredentialBackend>(credentials.get()));
    }

    // Once this read of the store answers, every read the start asked for before it has
    // answered too: the store answers in order.
    void awaitStartReads() { await(context->core()->mmkv()->getString(QStringLiteral("start.barrier"))); }

private slots:
    void initTestCase() { QVERIFY(sandbox.start()); }

    void init()
    {
        dataDir = std::make_unique<QTemporaryDir>();
        credentials = std::make_unique<MemoryCredentialBackend>();
    }

    void cleanup()
    {
        context.reset();
    }

    void statusBeforeAndAfterTheCredentialStore_data()
    {
        QTest::addColumn<bool>("recordsStored");
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("nothing stored: sign-in at once") << false << false << "guest"
                                                         << "guest";
        QTest::newRow("records lost, token kept: the token decides") << false << true << "guest"
                                                                     << "authenticated";
        QTest::newRow("session stored: spinner until the token is read") << true << true << "unknown"
                                                                         << "authenticated";
        QTest::newRow("records left without a token") << true << false << "unknown"
                                                      << "guest";
    }

    void statusBeforeAndAfterTheCredentialStore()
    {
        QFETCH(bool, recordsStored);
        QFETCH(bool, tokenStored);
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (recordsStored) {
            seedStore([](Mmkv &mmkv) {
                await(mmkv.setJSON(AuthStore::userKey(), QJsonObject{{"name", "Ana"}}));
                await(mmkv.setJSON(AuthStore::organizerKey(), QJsonObject{{"id", 7}}));
            });
        }
        if (tokenStored)
            await(credentials->write(SecureStorage::entryName(SecureStorage::tokenKey()), sandbox.signIn()));

        launch();
        context->start(nullptr);
        awaitStartReads();
        QCOMPARE(context->session()->statusName(), before);
        QCOMPARE(context->router()->currentPath(),
                 before == "guest" ? QStringLiteral("/login") : QStringLiteral("/"));

        // Every read asked so far gets what the store holds now.
        credentials->setMode(MemoryCredentialBackend::Mode::Answer);
        QTRY_COMPARE(context->session()->statusName(), after);
        QCOMPARE(context->router()->currentPath(),
                 after == "guest" ? QStringLiteral("/login") : QStringLiteral("/"));
        QCOMPARE(context->session()->userName(),
                 recordsStored && tokenStored ? QStringLiteral("Ana") : QString());
    }

    void signInWhileTheCredentialStoreAnswers()
    {
        launch();
        context->start(nullptr);
        awaitStartReads();
        QCOMPARE(context->session()->statusName(), QStringLiteral("guest"));

        await(context->session()->setSession(QJsonObject{{"access_token", sandbox.signIn()},
                                                         {"expires_in", 3600},
                                                         {"user", QJsonObject{{"name", "Bo"}}}}));
        // Every read asked so far gets what the store holds now.
        credentials->setMode(MemoryCredentialBackend::Mode::Answer);
        // The older read brings nothing that replaces the newer session.
        QCOMPARE(context->session()->statusName(), QStringLiteral("authenticated"));
        QCOMPARE(context->session()->userName(), QStringLiteral("Bo"));
    }

    void storedLanguageIsInUseWhenTheSignInShows()
    {
        const QString starting = LocaleService::startingLanguage(QLocale::system().uiLanguages());
        const QString stored = starting == "ru" ? QStringLiteral("sr") : QStringLiteral("ru");
        seedStore([&](Mmkv &mmkv) { await(TranslationCache(&mmkv).setChosenLocale(stored)); });

        launch();
        QString languageWhenKnown;
        connect(context->session(), &AuthStore::statusChanged, context.get(), [&] {
            if (languageWhenKnown.isEmpty())
                languageWhenKnown = context->i18n()->language();
        });
        context->start(nullptr);
        QTRY_COMPARE(context->session()->statusName(), QStringLiteral("guest"));
        QCOMPARE(languageWhenKnown, stored);
    }
};

QTEST_GUILESS_MAIN(TestStartSequence)
#include "tst_startsequence.moc"
