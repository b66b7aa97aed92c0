/*
 * Drives real cover-video uploads against a sandbox server with a signed-in client. initTestCase
 * starts the sandbox, signs in and creates the one event whose uuid every test uploads to. init
 * clears injected faults and the upload throttle before each test. Each test counts the event's
 * stored videos before and after uploading, so a refused or cancelled upload must leave the count
 * unchanged. The last test reads a stored file back through plain GETs with Range headers.
 */
#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/TransferProgress.h"
#include "support/Await.h"
#include "support/SignedInApi.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

// Covers against the sandbox: long uploads that keep moving, cancelling, refusals and the
// byte ranges a video player asks for.
class TestCoverUploads : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;
    QTemporaryDir files;
    // Set in initTestCase from the created event and shared by every test.
    QString uuid;

    // Builds a new EventsApi over the signed-in client on each call.
    EventsApi api() const { return EventsApi(client.api.get()); }

    // A file of `size` bytes that QMimeDatabase and the sandbox take for an mp4.
    QString videoFile(const QString &name, qint64 size)
    {
        // Returns an empty path when the file cannot be opened.
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray(4, '\0') + "ftypisom");
        // resize pads with zero bytes past the signature or cuts the file short: the 10-byte
        // notes.txt keeps only the first 10 of the 12 signature bytes.
        file.resize(size);
        return path;
    }

    // The content type defaults to video/mp4; refusals passes text/plain to reach the service's
    // type check.
    MultipartPart part(const QString &path, const QString &type = QStringLiteral("video/mp4"))
    {
        MultipartPart media;
        media.fileName = QFileInfo(path).fileName();
        media.contentType = type;
        media.filePath = path;
        return media;
    }

    int storedCount()
    {
        const ApiResult list = await(api().cardVideos(uuid));
        // A failed listing gives -1 instead of a count.
        return list.ok() ? int(list.value.toArray().size()) : -1;
    }

    void setSlowUploads(qint64 bytesPerSecond)
    {
        // A sandbox control endpoint sets the throttle; init and cleanupTestCase pass 0 so no
        // throttle outlasts its test.
        const auto reply = sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/uploads/slow",
                                           QJsonObject{{"bytes_per_second", bytesPerSecond}});
        QCOMPARE(reply.status, 200);
    }

    // GET /media/... with a Range header: status, Content-Range and the body.
    std::tuple<int, QByteArray, QByteArray> fetchRange(const QString &url, const QByteArray &range)
    {
        // Fetches the media URL with its own network manager, apart from the API client.
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(url)};
        // An empty range sends no Range header, for the full-body case.
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        QNetworkReply *reply = network.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Waits at most 10 s for the reply before reading status, Content-Range and body.
        done.wait(10000);
        const auto result =
            std::make_tuple(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            reply->rawHeader("Content-Range"), reply->readAll());
        reply->deleteLater();
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(files.isValid());
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        const ApiResult created = await(api().create(QJsonObject{{"name", "Covers"}}));
        QVERIFY(created.ok());
        uuid = created.value["uuid"].toString();
    }

    void init()
    {
        sandbox.clearFaults();
        setSlowUploads(0);
    }

    void cleanupTestCase() { setSlowUploads(0); }

    void longUploadKeepsMovingAndSucceeds()
    {
        // 60 MB at 3 MB/s: about 20 s, more than the 15 s the client waits for silence.
        setSlowUploads(3 * 1024 * 1024);
        // Counted first so the test checks for exactly one more stored video, whatever earlier
        // tests left.
        const int before = storedCount();
        TransferProgress progress;
        QList<qint64> seen;
        // Each progress change records the bytes sent so far, building the series checked below.
        connect(&progress, &TransferProgress::changed, this, [&] { seen.append(progress.bytesDone()); });
        QElapsedTimer clock;
        clock.start();
        const ApiResult result = await(
            api().cardVideoUpload(uuid, part(videoFile("long.mp4", 60LL * 1024 * 1024)), &progress), 90000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(result.ok(), qPrintable(result.error ? result.error->message : QString()));
        // Lasting over 15 s shows the upload outlived the client's silence window and still
        // succeeded.
        QVERIFY2(elapsed > 15000, qPrintable(QString::number(elapsed)));
        QCOMPARE(result.value["mime_type"].toString(), QStringLiteral("video/mp4"));
        QCOMPARE(storedCount(), before + 1);
        // The bytes rose step by step, never back, up to the whole body.
        QVERIFY(seen.size() > 20);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), progress.bytesTotal());
        // bytesTotal is the whole request body, the file plus multipart framing, so it exceeds the
        // 60 MB file.
        QVERIFY(progress.bytesTotal() > 60LL * 1024 * 1024);
    }

    void cancelledUploadStoresNothing()
    {
        setSlowUploads(1024 * 1024);
        const int before = storedCount();
        TransferProgress progress;
        // At 1 MB/s the cancel fires just past 2 MB of a 20 MB file, long before the body is fully
        // sent. The handler's context is the progress object itself.
        connect(&progress, &TransferProgress::changed, &progress, [&] {
            if (progress.bytesDone() > 2 * 1024 * 1024)
                progress.cancel();
        });
        const ApiResult result = await(
            api().cardVideoUpload(uuid, part(videoFile("cancel.mp4", 20LL * 1024 * 1024)), &progress), 60000);
        QVERIFY(!result.ok());
        // The error must be marked canceled rather than reported as a refusal.
        QVERIFY(result.error->canceled);
        // The throttle is lifted before counting, and the count must equal the one taken before
        // the upload.
        setSlowUploads(0);
        QCOMPARE(storedCount(), before);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("not an image or a video") << "notes.txt" << qint64(10) << "text/plain"
                                                 << "The media must be an image or a video.";
        // 100 MB plus one byte is 104857601 bytes, one byte over the 102400-kilobyte limit, which
        // is 100 × 1024 KB.
        QTest::newRow("video over 100 MB") << "big.mp4" << qint64(100LL * 1024 * 1024 + 1) << "video/mp4"
                                           << "The media must not be greater than 102400 kilobytes.";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, type);
        QFETCH(QString, text);
        const int before = storedCount();
        const ApiResult result = await(api().cardVideoUpload(uuid, part(videoFile(name, size), type)), 60000);
        QVERIFY(!result.ok());
        // The service refuses with 422, and nothing is stored.
        QCOMPARE(result.error->status, 422);
        QCOMPARE(apiErrorText(*result.error), text);
        QCOMPARE(storedCount(), before);
    }

    void refusalsOnDemand_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("text");
        // QJsonObject keeps its keys sorted, so duration precedes media in the sent body and its
        // line comes first.
        QTest::newRow("two field errors, one per line")
            << 422
            << QJsonValue(
                   QJsonObject{{"message", "The given data was invalid."},
                               {"errors", QJsonObject{{"media", QJsonArray{"The media is too long."}},
                                                      {"duration", QJsonArray{"At most 30 seconds."}}}}})
            << "At most 30 seconds.\nThe media is too long.";
        // Answers of 200 and 201 with success false must still fail, using the message or the
        // field errors as text.
        QTest::newRow("success false in a 2xx answer")
            << 200 << QJsonValue(QJsonObject{{"success", false}, {"message", "Storage is full"}})
            << "Storage is full";
        QTest::newRow("success false with field errors")
            << 201
            << QJsonValue(QJsonObject{{"success", false},
                                      {"message", "Invalid"},
                                      {"errors", QJsonObject{{"media", QJsonArray{"Unsupported codec."}}}}})
            << "Unsupported codec.";
        QTest::newRow("500 without a body") << 500 << QJsonValue() << "Request failed with status code 500";
    }
    void refusalsOnDemand()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, text);
        const int before = storedCount();
        // The fault matches only POSTs to this event's card-videos path and answers with the row's
        // status and body.
        sandbox.addFault({{"path", QStringLiteral("/events/%1/card-videos").arg(uuid)},
                          {"method", "POST"},
                          {"kind", "status"},
                          {"status", status},
                          {"body", body}});
        const ApiResult result = await(api().cardVideoUpload(uuid, part(videoFile("small.mp4", 4096))));
        QVERIFY(!result.ok());
        QCOMPARE(apiErrorText(*result.error), text);
        QCOMPARE(storedCount(), before);
    }

    void mediaIsServedInRanges()
    {
        // Uploads 1000 bytes with the signature at offset 4, so each range can be checked against
        // known content.
        const ApiResult uploaded = await(api().cardVideoUpload(uuid, part(videoFile("ranged.mp4", 1000))));
        QVERIFY(uploaded.ok());
        const QString url = uploaded.value["url"].toString();
        QVERIFY(url.startsWith(sandbox.rootUrl()));

        auto [status, contentRange, body] = fetchRange(url, {});
        QCOMPARE(status, 200);
        QCOMPARE(body.size(), 1000);
        QCOMPARE(body.mid(4, 8), QByteArray("ftypisom"));

        // Ranges are inclusive: 4-11 is 8 bytes, exactly "ftypisom".
        std::tie(status, contentRange, body) = fetchRange(url, "bytes=4-11");
        QCOMPARE(status, 206);
        QCOMPARE(contentRange, QByteArray("bytes 4-11/1000"));
        QCOMPARE(body, QByteArray("ftypisom"));

        // An open range runs to the last byte, 990 to 999, which is ten bytes.
        std::tie(status, contentRange, body) = fetchRange(url, "bytes=990-");
        QCOMPARE(status, 206);
        QCOMPARE(contentRange, QByteArray("bytes 990-999/1000"));
        QCOMPARE(body.size(), 10);

        // A suffix range takes the last 20 bytes, 980 to 999.
        std::tie(status, contentRange, body) = fetchRange(url, "bytes=-20");
        QCOMPARE(status, 206);
        QCOMPARE(contentRange, QByteArray("bytes 980-999/1000"));

        // A start equal to the length lies past the end, so the answer is 416 with the total size
        // in Content-Range.
        std::tie(status, contentRange, body) = fetchRange(url, "bytes=1000-");
        QCOMPARE(status, 416);
        QCOMPARE(contentRange, QByteArray("bytes */1000"));
    }
};

QTEST_GUILESS_MAIN(TestCoverUploads)
#include "tst_coveruploads.moc"
