// Offline check-in, downloading an event's tickets, and QR decoding at door speed: prints
// figures, asserts nothing. Stores are kept on a disk, never in memory-backed folders.
//
//   bench_scanner [tickets] [pending]   (defaults 100000 and 10000)
#include "BenchFolder.h"
#include "camera/FrameFeed.h"
#include "camera/QrCodes.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "offline/SealKey.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "support/SignedInApi.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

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

// Median and spread of repeated timings.
QString spread(const std::vector<double> &values, const char *unit = "ms")
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("median %1 %4 (%2 to %3 over %5 runs)")
        .arg(percentile(values, 0.5), 0, 'f', 2)
        .arg(*least, 0, 'f', 2)
        .arg(*most, 0, 'f', 2)
        .arg(QString::fromLatin1(unit))
        .arg(values.size());
}

// The machine's credential store when there is a session to reach it, as the client uses it;
// else one in memory, which answers at once.
struct Keys {
    bool system = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    MemoryCredentialBackend memory;

    std::unique_ptr<CredentialBackend> backend()
    {
        if (system)
            return std::make_unique<KeychainBackend>(QStringLiteral("Tivora bench"));
        return std::make_unique<SharedCredentialBackend>(&memory);
    }
    const char *name() const
    {
        return system ? "the session's credential store" : "a credential store in memory (no session bus)";
    }
    void forget()
    {
        if (system)
            await(KeychainBackend(QStringLiteral("Tivora bench")).remove(SealKey::entryKey()));
    }
};

struct Installation {
    KeyValueStore kv;
    Mmkv mmkv;
    SecureStorage secrets;
    OfflineStore store;

    Installation(const QString &folder, Keys &keys)
        : kv(folder + QStringLiteral("/store.sqlite"))
        , mmkv(&kv)
        , secrets(keys.backend())
        , store(&mmkv, &secrets)
    {}
};

void offlineChecks(int tickets, int pending)
{
    const bench::DiskFolder folder = bench::DiskFolder::make(QStringLiteral("bench-scanner-store"));
    std::printf("offline store in %s\n", qPrintable(folder.note));
    Keys keys;
    {
        Installation first(folder.path, keys);
        await(first.store.ready());
        QElapsedTimer timer;
        timer.start();
        await(first.store.saveManifest("bench", manifest(tickets)), 300'000);
        std::printf("manifest of %d tickets stored (sealed: %s, key in %s) in %lld ms\n", tickets,
                    first.store.sealing() ? "yes" : "no", keys.name(), timer.elapsed());
        QJsonArray queue;
        for (int n = 0; n < pending; ++n)
            queue.append(QJsonObject{{"client_nonce", offline::newClientNonce()},
                                     {"event_uuid", "bench"},
                                     {"ticket_id", n + 1},
                                     {"ticket_code", code(n)},
                                     {"scanned_at", "2026-12-15T18:00:00.000Z"},
                                     {"local_result", "success"}});
        await(first.store.savePending("bench", queue));
    }

    // Unqueued tickets in a random order, each checked once.
    std::vector<int> unqueued(size_t(tickets - pending));
    std::iota(unqueued.begin(), unqueued.end(), pending);
    std::shuffle(unqueued.begin(), unqueued.end(), std::mt19937(20261215));
    size_t next = 0;

    // A new start, and the event chosen: the store opens, the key is read, the event's
    // tickets and queue are read, opened and indexed, and the ticket is judged and queued.
    std::vector<double> starts;
    for (int round = 0; round < 7 && next < unqueued.size(); ++round) {
        QElapsedTimer timer;
        timer.start();
        Installation start(folder.path, keys);
        const offline::Verdict first =
            await(start.store.handleOfflineScan("bench", code(unqueued.at(next++))));
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!first.pending)
            std::printf("a first check was not admitted (%s)\n",
                        qPrintable(first.result.value("result").toString()));
    }
    std::printf("first answer after a start and choosing the event (store opened and key read inside): %s\n",
                qPrintable(spread(starts)));

    Installation second(folder.path, keys);
    await(second.store.manifest("bench"));
    std::vector<double> times;
    const int checks = int(std::min<size_t>(3000, unqueued.size() - next));
    for (int n = 0; n < checks; ++n) {
        QElapsedTimer one;
        one.start();
        await(second.store.handleOfflineScan("bench", code(unqueued.at(next++))));
        times.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::printf("offline check (decision + durable queue append), %d checks, queue from %d: median %.2f ms, "
                "p99 %.2f ms, p99.9 %.2f ms, max %.2f ms (the queue is written whole every %d appends)\n",
                checks, pending, percentile(times, 0.5), percentile(times, 0.99), percentile(times, 0.999),
                *std::max_element(times.begin(), times.end()), OfflineStore::CompactAfter);
    keys.forget();
    folder.remove();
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
    const bench::DiskFolder folder = bench::DiskFolder::make(QStringLiteral("bench-scanner-download"));
    Keys keys;
    keys.system = false; // the key's own read is not what this measures
    Installation installation(folder.path, keys);
    await(installation.store.ready());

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
    std::printf("download of %d tickets (answer, reading, sealing, storing in %s): %lld ms in all, longest "
                "interface-thread stall %lld ms (aim 50 ms)%s\n",
                tickets, qPrintable(folder.path), total, longest, answer.ok() ? "" : ", FAILED");
    folder.remove();
}

// Frames as the scanner's decoder gets them: the video-file source played into a sink, each
// frame turned into an image by QVideoFrame::toImage(), as FrameFeed::latest() does.
QList<QImage> cameraFrames(const QString &video, int count)
{
    qputenv("TIVORA_CAMERA_SOURCE", QFile::encodeName(video));
    QVideoSink sink;
    FrameFeed feed;
    feed.setSink(&sink);
    QList<QImage> frames;
    QEventLoop loop;
    // Taken after the feed has kept the frame (its handler was connected first).
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        const QImage image = feed.latest();
        if (!image.isNull())
            frames.append(image);
        if (frames.size() >= count)
            loop.quit();
    });
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    feed.start();
    loop.exec();
    feed.stop();
    qunsetenv("TIVORA_CAMERA_SOURCE");
    return frames;
}

// The library called with the pixels as they are, as the decoder calls it.
std::optional<ZXing::ImageFormat> bareFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return ZXing::ImageFormat::BGRX;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return ZXing::ImageFormat::RGBX;
    case QImage::Format_Grayscale8:
        return ZXing::ImageFormat::Lum;
    default:
        return std::nullopt;
    }
}

std::optional<QString> decodeBare(const QImage &frame, ZXing::ImageFormat format)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(frame.constBits(), frame.width(), frame.height(), format, int(frame.bytesPerLine())),
        hints);
    return result.isValid() ? std::optional(QString::fromStdString(result.text())) : std::nullopt;
}

QString formatName(QImage::Format format)
{
    return QString::fromLatin1(QMetaEnum::fromType<QImage::Format>().valueToKey(format));
}

// Our decoder beside the bare library on the same frames: warmed up, then in turns (each
// turn a pass over every frame, who goes first alternating), per frame.
void decodingOf(const QList<QImage> &frames, const QString &label)
{
    const std::optional<ZXing::ImageFormat> format = bareFormat(frames.first().format());
    if (!format) {
        std::printf("QR decoding: no bare form for %s\n", qPrintable(formatName(frames.first().format())));
        return;
    }
    int readOurs = 0, readBare = 0;
    for (const QImage &frame : frames) {
        readOurs += qr::decode(frame) ? 1 : 0;
        readBare += decodeBare(frame, *format) ? 1 : 0;
    }
    const auto pass = [&](bool ours) {
        QElapsedTimer timer;
        timer.start();
        for (const QImage &frame : frames)
            ours ? void(qr::decode(frame)) : void(decodeBare(frame, *format));
        return double(timer.nsecsElapsed()) / 1e6 / double(frames.size());
    };
    for (int i = 0; i < 5; ++i) {
        pass(true);
        pass(false);
    }
    std::vector<double> ours, bare, ratios;
    for (int turn = 0; turn < 41; ++turn) {
        double mine, theirs;
        if (turn % 2 == 0) {
            mine = pass(true);
            theirs = pass(false);
        } else {
            theirs = pass(false);
            mine = pass(true);
        }
        ours.push_back(mine);
        bare.push_back(theirs);
        ratios.push_back(mine / theirs);
    }
    std::printf("QR decoding, %lld frames of %dx%d %s (%s; read by ours %d, by the bare library %d):\n"
                "  ours %s per frame\n  bare library %s per frame\n  ratio %s\n",
                qlonglong(frames.size()), frames.first().width(), frames.first().height(),
                qPrintable(formatName(frames.first().format())), qPrintable(label), readOurs, readBare,
                qPrintable(spread(ours)), qPrintable(spread(bare)), qPrintable(spread(ratios, "x")));
}

void decoding()
{
    const QString video = QStringLiteral(TIVORA_SCANNER_TEST_DATA "/ticket-rfnd-0004.avi");
    const QList<QImage> frames = cameraFrames(video, 12);
    if (frames.isEmpty()) {
        std::printf("QR decoding: no frames came from %s\n", qPrintable(video));
        return;
    }
    decodingOf(frames,
               QStringLiteral("toImage() here, on the %1 platform").arg(QGuiApplication::platformName()));
    // toImage() converts on the GPU when it has one (any machine with a window), and then
    // delivers this format; without one it converts on the CPU to RGB32.
    constexpr QImage::Format Gpu = QImage::Format_RGBA8888_Premultiplied;
    if (frames.first().format() != Gpu) {
        QList<QImage> converted;
        for (const QImage &frame : frames)
            converted.append(frame.convertToFormat(Gpu));
        decodingOf(converted, QStringLiteral("the same frames as toImage() gives them with a GPU"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Video frames need a platform; without a display, the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int tickets = std::max(100, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100'000);
    // Some tickets stay unqueued, for the checks to admit.
    const int pending =
        std::clamp(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10'000, 0, tickets - 50);
    offlineChecks(tickets, pending);
    downloadStall(tickets);
    decoding();
    return 0;
}
