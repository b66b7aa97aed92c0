#include "offline/OfflineStore.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace tivora;
using tivora::test::await;

namespace {

constexpr int Tickets = 3000;

// The system's credential store outlives the process; here it is a file.
class FileCredentialBackend final : public CredentialBackend {
public:
    explicit FileCredentialBackend(QString folder)
        : m_folder(std::move(folder))
    {}
    QFuture<CredentialRead> read(const QString &name) override
    {
        QFile file(m_folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return QtFuture::makeReadyFuture(CredentialRead::absent());
        return QtFuture::makeReadyFuture(CredentialRead::found(QString::fromUtf8(file.readAll())));
    }
    QFuture<bool> write(const QString &name, const QString &value) override
    {
        QFile file(m_folder + u'/' + name);
        return QtFuture::makeReadyFuture(file.open(QIODevice::WriteOnly) && file.write(value.toUtf8()) >= 0 &&
                                         file.flush());
    }
    QFuture<bool> remove(const QString &name) override
    {
        QFile::remove(m_folder + u'/' + name);
        return QtFuture::makeReadyFuture(true);
    }

private:
    QString m_folder;
};

struct Installation {
    KeyValueStore kv;
    Mmkv mmkv;
    SecureStorage secrets;
    OfflineStore store;

    explicit Installation(const QString &folder)
        : kv(folder + QStringLiteral("/store.sqlite"))
        , mmkv(&kv)
        , secrets(std::make_unique<FileCredentialBackend>(folder))
        , store(&mmkv, &secrets)
    {
        await(store.ready());
    }
};

QString code(int n)
{
    return QStringLiteral("DUR-%1").arg(n, 5, 10, QLatin1Char('0'));
}

// Child process: accepts every ticket of the manifest in turn and reports each admission
// the moment it would be shown at the door.
int runScanner(const QString &folder)
{
    Installation installation(folder);
    for (int n = 0; n < Tickets; ++n) {
        const offline::Verdict verdict = await(installation.store.handleOfflineScan("ev-d", code(n)));
        if (verdict.pending) {
            std::printf("%s\n", qPrintable(code(n)));
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

// Offline admissions survive the process being killed at any moment: each one shown is
// queued exactly once, and the stored data always reads.
class TestOfflineDurability : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QJsonArray tickets;
            for (int n = 0; n < Tickets; ++n)
                tickets.append(QJsonObject{{"id", n + 1}, {"code", code(n)}, {"order", QJsonValue::Null}});
            Installation installation(dir.path());
            await(installation.store.saveManifest(
                "ev-d", {{"event", QJsonObject{{"uuid", "ev-d"}}}, {"tickets", tickets}}));
            QVERIFY(installation.store.sealing());
        }

        QSet<QString> shown;
        for (int round = 0; round < 12; ++round) {
            QProcess scanner;
            scanner.start(QCoreApplication::applicationFilePath(), {"--scanner", dir.path()});
            QVERIFY(scanner.waitForStarted());
            QTest::qWait(150 + QRandomGenerator::global()->bounded(400));
            scanner.kill(); // SIGKILL: mid-write, mid-anything
            scanner.waitForFinished();
            for (const QByteArray &line : scanner.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    shown.insert(QString::fromLatin1(line));

            Installation installation(dir.path());
            QVERIFY(await(installation.store.manifest("ev-d")));
            const QJsonArray queue = await(installation.store.loadPending("ev-d"));
            QHash<QString, int> queued;
            for (const QJsonValue &entry : queue)
                ++queued[entry.toObject().value("ticket_code").toString()];
            for (const QString &admitted : std::as_const(shown))
                QVERIFY2(queued.value(admitted) == 1, qPrintable(admitted + " is not queued exactly once"));
            for (auto it = queued.cbegin(); it != queued.cend(); ++it)
                QVERIFY2(it.value() == 1, qPrintable(it.key() + " is queued twice"));
        }
        QVERIFY2(shown.size() > 20, "the scanner got to work between the kills");
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--scanner") == 0)
        return runScanner(QString::fromLocal8Bit(argv[2]));
    TestOfflineDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offlinedurability.moc"
