// Offline check-in, downloading an event's tickets, and QR decoding at door speed: prints
// figures, asserts nothing.
//
//   bench_scanner [tickets] [pending]   (defaults 100000 and 10000)
#include "camera/QrCodes.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "support/SignedInApi.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cstdio>

using namespace tivora;
using tivora::test::await;

namespace {

// Codes, signatures and buyers that look like real ones, so the stored manifest compresses
// no better than a real one would.
QByteArray digest(const QString &seed)
{
    return QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString code(int n)
{
    return QString::fromLatin1(digest(QString::number(n)).left(16).toUpper());
}

QJsonObject manifest(int tickets)
{
    QJsonArray list;
    for (int n = 0; n < tickets; ++n) {
        list.append(QJsonObject{
            {"id", n + 1},
            {"code", code(n)},
            {"category_name", "Standard"},
            {"price", 25},
            {"currency_code", "EUR"},
            {"order",
             QJsonObject{
                 {"is_refunded", false},
                 {"status_id", 2},
                 {"signature", QString::fromLatin1(digest(QStringLiteral("sig-%1").arg(n)))},
                 {"number", 100000 + n / 3},
                 {"buyer", QJsonObject{{"name", QStringLiteral("Buyer %1").arg(n / 3)},
                                       {"email", QStringLiteral("buyer%1@example.com").arg(n / 3)}}}}},
            {"checkin", QJsonValue::Null},
            {"calendar", QJsonObject{{"id", 1}, {"date_start", "2026-12-20T19:00:00Z"}}}});
    }
    return {{"event", QJsonObject{{"uuid", "bench"}, {"name", "Bench"}}},
            {"synced_at", "2026-12-15T12:00:00Z"},
            {"stats", QJsonObject{{"entered_count", 0}, {"tickets_total", tickets}, {"percent", 0}}},
            {"tickets", list}};
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Installation {
    KeyValueStore kv;
    Mmkv mmkv;
    SecureStorage secrets;
    OfflineStore store;

    // One credential store for both starts, as on a machine.
    Installation(const QString &folder, MemoryCredentialBackend *keys)
        : kv(folder + QStringLiteral("/store.sqlite"))
        , mmkv(&kv)
        , secrets(std::make_unique<SharedCredentialBackend>(keys))
        , store(&mmkv, &secrets)
    {
        await(store.ready());
    }
};

void offlineChecks(int tickets, int pending)
{
    QTemporaryDir dir;
    // One credential store for both "runs", as on a machine.
    MemoryCredentialBackend keys;
    {
        auto first = std::make_unique<Installation>(dir.path(), &keys);
        QElapsedTimer timer;
        timer.start();
        await(first->store.saveManifest("bench", manifest(tickets)));
        std::printf("manifest of %d tickets stored (sealed: %s) in %lld ms\n", tickets,
                    first->store.sealing() ? "yes" : "no", timer.elapsed());
        QJsonArray queue;
        for (int n = 0; n < pending; ++n)
            queue.append(QJsonObject{{"client_nonce", offline::newClientNonce()},
                                     {"event_uuid", "bench"},
                                     {"ticket_id", n + 1},
                                     {"ticket_code", code(n)},
                                     {"scanned_at", "2026-12-15T18:00:00.000Z"},
                                     {"local_result", "success"}});
        await(first->store.savePending("bench", queue));
    }

    // A new start: selecting the event reads, opens and indexes everything before the first answer.
    Installation second(dir.path(), &keys);
    QElapsedTimer timer;
    timer.start();
    const offline::Verdict first = await(second.store.handleOfflineScan("bench", code(pending)));
    std::printf("first answer after selecting the event: %lld ms (%s)\n", timer.elapsed(),
                qPrintable(first.result.value("result").toString()));

    std::vector<double> times;
    const int checks = 2000;
    for (int n = 0; n < checks; ++n) {
        const QString scanned =
            code(pending + 1 + QRandomGenerator::global()->bounded(tickets - pending - 1));
        QElapsedTimer one;
        one.start();
        await(second.store.handleOfflineScan("bench", scanned));
        times.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::printf("offline check (decision + durable queue append), %d checks, queue from %d: median %.2f ms, "
                "p99 %.2f ms\n",
                checks, pending, percentile(times, 0.5), percentile(times, 0.99));
}

// The window must stay responsive while a large event's tickets come in, are read and are
// stored: the longest time the interface thread did not get to its timers is the figure.
void downloadStall(int tickets)
{
    test::Sandbox sandbox;
    if (!sandbox.start()) {
        std::printf("download: the sandbox did not start\n");
        return;
    }
    const QString uuid = sandbox
                             .request("POST", sandbox.rootUrl() + "/__sandbox/scanner/large-event",
                                      QJsonObject{{"tickets", tickets}})
                             .body["data"]["uuid"]
                             .toString();
    test::SignedInApi client;
    client.signIn(sandbox);
    QTemporaryDir dir;
    MemoryCredentialBackend keys;
    Installation installation(dir.path(), &keys);

    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(2);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    const ApiResult answer = await(
        client.cache->mutate(OfflineQueries(client.api.get(), &installation.store).downloadManifest(uuid)),
        300'000);
    const qint64 total = clock.elapsed();
    beat.stop();
    std::printf("download of %d tickets (answer, reading, sealing, storing): %lld ms in all, longest "
                "interface-thread stall %lld ms (aim 50 ms)%s\n",
                tickets, total, longest, answer.ok() ? "" : ", FAILED");
}

void decoding()
{
    // A ticket held up in a 1280 x 720 camera frame, with some noise around it.
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(90, 90, 90));
    QPainter painter(&frame);
    for (int i = 0; i < 4000; ++i) {
        const int shade = QRandomGenerator::global()->bounded(256);
        painter.fillRect(QRandomGenerator::global()->bounded(1280), QRandomGenerator::global()->bounded(720),
                         6, 6, QColor(shade, shade, shade));
    }
    painter.drawImage(480, 200, qr::encode("TV-DEMO-0001", 320));
    painter.end();

    const int rounds = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        qr::decode(frame);
    const double ours = double(timer.nsecsElapsed()) / 1e6 / rounds;

    // The library alone, given the same frame as it is.
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        ZXing::ReadBarcode(ZXing::ImageView(frame.constBits(), frame.width(), frame.height(),
                                            ZXing::ImageFormat::BGRX, int(frame.bytesPerLine())),
                           hints);
    const double bare = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("QR decoding of a 1280x720 frame: ours %.2f ms (%s), bare library %.2f ms, ratio %.2f\n",
                ours, qPrintable(qr::decode(frame).value_or("nothing")), bare, ours / bare);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int tickets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100'000;
    const int pending = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10'000;
    offlineChecks(tickets, pending);
    downloadStall(tickets);
    decoding();
    return 0;
}
