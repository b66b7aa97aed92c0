// Peak memory of the client while it uploads a 100 MB video from the cover screen, against the
// same screen at rest: the file goes from disk to the socket, never whole into memory. Prints
// the figures and the ratio; exits 1 when the peak is more than 1.3 times the idle figure.
//
//   bench_covers [megabytes]   (default 100, i.e. 100 000 000 bytes)
//
// Run it as the tests run (a D-Bus session with a keyring, offscreen, software Qt Quick).
#include "api/EventsApi.h"
#include "qmlapi/CoverMediaModel.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace tivora;

namespace {

qint64 megabytes = 100;

// Resident memory of this process now, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The highest resident figure seen while `running` holds, sampled every 10 ms.
qint64 peakWhile(const std::function<bool()> &running)
{
    qint64 peak = residentKiB();
    while (running()) {
        QTest::qWait(10);
        peak = std::max(peak, residentKiB());
    }
    return peak;
}

} // namespace

class CoversBench : public test::ClientWindowTest {
    Q_OBJECT

    QTemporaryDir files;

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        launch();
        resize(1280, 840);
        signInAs("demo@tivora.app");
    }

    void figures()
    {
        const ApiResult created =
            test::await(EventsApi(context->core()->api()).create(QJsonObject{{"name", "Bench covers"}}));
        QVERIFY(created.ok());
        context->router()->push("/events/" + created.value["uuid"].toString() + "/cover");
        QTRY_VERIFY(find("eventCoverScreen"));
        auto *covers = find("eventCoverScreen")->findChild<CoverMediaModel *>();
        QVERIFY(covers);
        QTRY_VERIFY(covers->empty());

        const QString path = files.filePath("bench.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, '\0') + "ftypisom");
        // Real bytes on disk, not a sparse file: reading it costs what a real video would.
        const QByteArray block(1024 * 1024, 'v');
        for (qint64 written = 12; written < megabytes * 1'000'000;)
            written += file.write(block.constData(),
                                  std::min<qint64>(block.size(), megabytes * 1'000'000 - written));
        file.close();

        // At rest: a second of the idle screen.
        QElapsedTimer rest;
        rest.start();
        const qint64 idle = peakWhile([&] { return rest.elapsed() < 1000; });

        QElapsedTimer clock;
        clock.start();
        QVERIFY(covers->upload(QUrl::fromLocalFile(path)));
        const qint64 peak = peakWhile([&] { return covers->uploading() && clock.elapsed() < 300'000; });
        const qint64 ms = clock.elapsed();
        QTRY_COMPARE(covers->rowCount(), 1);

        const double ratio = double(peak) / double(idle);
        std::printf("upload of %lld MB: %lld ms\n", static_cast<long long>(megabytes),
                    static_cast<long long>(ms));
        std::printf(
            "resident memory: idle screen %lld KiB, peak while uploading %lld KiB, ratio %.3f (limit 1.3)\n",
            static_cast<long long>(idle), static_cast<long long>(peak), ratio);
        QVERIFY2(ratio <= 1.3, "the upload held too much of the file in memory");
    }

    void cleanupTestCase() { quit(); }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[argc - 1]).toLongLong() > 0)
        megabytes = QByteArray(argv[--argc]).toLongLong();
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CoversBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_covers.moc"
