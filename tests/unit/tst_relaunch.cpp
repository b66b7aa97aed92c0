#include "Relaunch.h"
#include "instance/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

namespace {

// This binary run as the new process of a restart: reports whether it became the first.
int probeClaim(const QString &dataDir, const QString &report)
{
    SingleInstance instance(dataDir);
    QFile out(report + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(instance.claim() ? "first" : "second");
    out.close();
    // Whole or not at all: the test waits for the file to appear.
    return out.rename(report) ? 0 : 1;
}

// This binary run as a later start: hands a link over to the running one.
int handOver(const QString &dataDir, const QString &link)
{
    SingleInstance instance(dataDir);
    return instance.handOver({link}, QDir::currentPath(), 5000) ? 0 : 1;
}

} // namespace

// Restarting: the new process starts first and finds the claim free; this one ends only then,
// and goes on taking later starts when the new one cannot start.
class TestRelaunch : public QObject {
    Q_OBJECT

private slots:
    void restart_data()
    {
        QTest::addColumn<bool>("startable");
        QTest::newRow("new process starts") << true;
        QTest::newRow("new process cannot start") << false;
    }

    void restart()
    {
        QFETCH(bool, startable);
        QTemporaryDir dataDir;
        const QString report = dataDir.filePath("claim");
        SingleInstance instance(dataDir.path());
        QVERIFY(instance.claim());
        QVERIFY(instance.listen());
        QSignalSpy received(&instance, &SingleInstance::argumentsReceived);

        const QString program =
            startable ? QCoreApplication::applicationFilePath() : dataDir.filePath("missing/tivora");
        int quits = 0;
        Relaunch relaunch(&instance, program, {"--probe-claim", dataDir.path(), report},
                          [&quits] { ++quits; });
        const QString problem = relaunch.run();

        if (startable) {
            QCOMPARE(problem, QString());
            QCOMPARE(quits, 1);
            QTRY_VERIFY(QFile::exists(report));
            QFile claimed(report);
            QVERIFY(claimed.open(QIODevice::ReadOnly));
            QCOMPARE(claimed.readAll(), QByteArray("first"));
            return;
        }
        QVERIFY(!problem.isEmpty());
        QCOMPARE(quits, 0);
        QVERIFY(!SingleInstance(dataDir.path()).claim());
        // A later start still reaches this one.
        QProcess later;
        later.start(QCoreApplication::applicationFilePath(),
                    {"--hand-over", dataDir.path(), "tivora://auth/apple?state=s"});
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList{"tivora://auth/apple?state=s"});
        QTRY_COMPARE(later.state(), QProcess::NotRunning);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--probe-claim"))
        return probeClaim(arguments.at(2), arguments.at(3));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--hand-over"))
        return handOver(arguments.at(2), arguments.at(3));
    TestRelaunch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_relaunch.moc"
