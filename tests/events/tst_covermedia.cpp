/*
 * Checks the cover-media helpers behind the cover screen by feeding them JSON built in the tests,
 * with no network or GUI. Helpers turn JSON tables into CardMediaItem lists and turn results back
 * into comma-joined id strings, so each data row compares one short string. The error rows take
 * two paths. refusal() passes a 2xx body through EventsApi::readCardVideoUpload, while the non-2xx
 * rows build an HttpResponse for rawResult. Both paths end in apiErrorText.
 */
#include "api/ApiClient.h"
#include "api/ApiErrorText.h"
#include "api/EventsApi.h"
#include "data/CoverMedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

namespace {

// JSON written with single quotes, easier to read in tables.
QByteArray J(const char *text)
{
    // Every single quote becomes a double quote, so a table string can hold no literal apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// A body that is not a JSON array yields an empty list, since QJsonDocument::array() is empty
// then.
QList<CardMediaItem> items(const QByteArray &json)
{
    QList<CardMediaItem> list;
    for (const QJsonValue &item : QJsonDocument::fromJson(json).array())
        list.append(CardMediaItem::fromJson(item.toObject()));
    return list;
}

QStringList ids(const QList<CardMediaItem> &list)
{
    QStringList out;
    // Ids may be numbers or text: 10 prints as "10" and 'b' as "b", so one expected string covers
    // both.
    for (const CardMediaItem &item : list)
        out.append(item.id.isDouble() ? QString::number(item.id.toInteger()) : item.id.toString());
    return out;
}

QString joined(const QJsonArray &array)
{
    QStringList out;
    // Uses the same number-or-text rule for the array a reorder would send; an empty array joins
    // to "".
    for (const QJsonValue &id : array)
        out.append(id.isDouble() ? QString::number(id.toInteger()) : id.toString());
    return out.join(u',');
}

// A failed upload as the client reads it from a raw 2xx answer.
ApiError refusal(const QByteArray &body)
{
    // The body is wrapped as a success, as a 2xx answer would be, and the raw bytes are kept
    // beside the parsed object for the reader.
    ApiResult raw = ApiResult::success(QJsonDocument::fromJson(body).object());
    raw.rawBody = body;
    const ApiResult read = EventsApi::readCardVideoUpload(raw);
    // A default ApiError is used when the reader reports none, so the comparison still runs.
    return read.error.value_or(ApiError());
}

} // namespace

// The cover screen's rules: order, rows, moves, the file sent, and the text of a failure.
class TestCoverMedia : public QObject {
    Q_OBJECT

private slots:
    // Traces: sort_order 2,0,1 gives ids 2,3,1. A missing sort_order sorts as 0 and ties with id
    // 3, and the tie keeps input order 2 before 3. 1.0 sorts before 1.5, so a precedes b.
    void sortsBySortOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("order");
        QTest::newRow("ascending")
            << (J("[{'id':1,'sort_order':2},{'id':2,'sort_order':0},{'id':3,'sort_order':1}]")) << "2,3,1";
        QTest::newRow("absent counts as 0, ties keep the service's order")
            << (J("[{'id':1,'sort_order':1},{'id':2},{'id':3,'sort_order':0}]")) << "2,3,1";
        QTest::newRow("floats and text ids")
            << (J("[{'id':'b','sort_order':1.5},{'id':'a','sort_order':1.0}]")) << "a,b";
    }
    void sortsBySortOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, order);
        QCOMPARE(ids(sortedCoverMedia(items(json))).join(u','), order);
    }

    // A missing mime_type counts as an image labelled "image". A PDF is not an image, though its
    // type label is shown unchanged.
    void rowTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("type");
        QTest::newRow("no type: an image") << (J("{'id':1}")) << true << "image";
        QTest::newRow("image") << (J("{'id':1,'mime_type':'image/png'}")) << true << "image/png";
        QTest::newRow("video") << (J("{'id':1,'mime_type':'video/mp4'}")) << false << "video/mp4";
        QTest::newRow("other type: not shown as an image")
            << (J("{'id':1,'mime_type':'application/pdf'}")) << false << "application/pdf";
    }
    void rowTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, image);
        QFETCH(QString, type);
        const CardMediaItem item = CardMediaItem::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(isCoverImage(item), image);
        QCOMPARE(coverTypeLabel(item), type);
    }

    // With ids 10,20,30, row 0 step +1 and row 1 step -1 both swap the first two, giving 20,10,30;
    // row 2 step -1 gives 10,30,20. A step of 2 or a row past the end sends nothing.
    void reorderIds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("sent"); // empty: nothing to send
        QTest::newRow("first up: impossible") << 0 << -1 << "";
        QTest::newRow("last down: impossible") << 2 << 1 << "";
        QTest::newRow("first down") << 0 << 1 << "20,10,30";
        QTest::newRow("last up") << 2 << -1 << "10,30,20";
        QTest::newRow("middle up") << 1 << -1 << "20,10,30";
        QTest::newRow("out of range") << 5 << -1 << "";
        QTest::newRow("not a neighbour") << 0 << 2 << "";
    }
    void reorderIds()
    {
        QFETCH(int, row);
        QFETCH(int, step);
        QFETCH(QString, sent);
        const QList<CardMediaItem> sorted = items(J("[{'id':10},{'id':20},{'id':30}]"));
        QCOMPARE(joined(coverReorderIds(sorted, row, step)), sent);
    }

    // Content beats the extension: photo.bin holding PNG bytes is image/png. An empty clip.mov
    // still reads as video/quicktime, so its name decides. Unrecognised bytes default to
    // image/jpeg.
    void uploadFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("video");
        QTest::newRow("jpeg") << "a.jpg" << QByteArray("\xFF\xD8\xFF\xE0") << "image/jpeg" << false;
        QTest::newRow("png by content, whatever the name")
            << "photo.bin" << QByteArray("\x89PNG\r\n\x1A\n") << "image/png" << false;
        QTest::newRow("mp4") << "clip.mp4" << QByteArray(8, '\0') + "ftypisom"
                             << "video/mp4" << true;
        QTest::newRow("quicktime") << "clip.mov" << QByteArray() << "video/quicktime" << true;
        QTest::newRow("text goes as text: the service refuses it")
            << "notes.txt" << QByteArray("hello") << "text/plain" << false;
        QTest::newRow("unknown: a photo")
            << "blob" << QByteArray("\x01\x02\x03\x04\x05", 5) << "image/jpeg" << false;
    }
    void uploadFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, mime);
        QFETCH(bool, video);
        // coverUploadFile gets only a path, so the file must exist on disk.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const CoverUploadFile picked = coverUploadFile(path);
        QCOMPARE(picked.fileName, name);
        QCOMPARE(picked.mimeType, mime);
        QCOMPARE(picked.isVideo, video);
        QCOMPARE(picked.filePath, path);
    }

    void fileDialogOffersImagesAndVideos()
    {
        // Each listed pattern must be offered and *.txt must not, even though coverUploadFile
        // still types a text file.
        const QStringList filters = coverFileDialogFilters();
        for (const char *pattern : {"*.jpg", "*.png", "*.mp4", "*.mov", "*.webm"})
            QVERIFY2(filters.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!filters.contains(QStringLiteral("*.txt")));
    }

    // Milliseconds are cut to whole seconds: 65400 is 1:05 and 1500 is 0:01. Once the duration
    // reaches an hour, 3725000 prints 1:02:05 and the position takes the same shape, 0:01:01.
    void playbackTime_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << qint64(3000) << "0:00 / 0:03";
        QTest::newRow("minutes") << qint64(65'400) << qint64(125'000) << "1:05 / 2:05";
        QTest::newRow("hours") << qint64(61'000) << qint64(3'725'000) << "0:01:01 / 1:02:05";
        QTest::newRow("unknown duration") << qint64(1500) << qint64(0) << "0:01 / 0:00";
    }
    void playbackTime()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(QString, text);
        QCOMPARE(coverPlaybackTime(position, duration), text);
    }

    void errorText_data()
    {
        QTest::addColumn<int>("kind"); // 0 refusal in a 2xx body, 1 answer outside 2xx, 2 other
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Refusal field texts become lines: blank strings, non-text values and repeats drop out,
        // and nested arrays and objects are flattened. With no usable text, the message is used,
        // and failing that "Upload failed".
        QTest::newRow("refusal: message alone") << 0 << (J("{'success':false,'message':'No'}")) << "No";
        QTest::newRow("refusal: two field errors, one per line, in the body's order")
            << 0
            << (J("{'success':false,'message':'Invalid','errors':{'media':['Too large.'],'duration':['Too "
                  "long.']}}"))
            << "Too large.\nToo long.";
        QTest::newRow("refusal: without a message") << 0 << (J("{'success':false}")) << "Upload failed";
        QTest::newRow("refusal: blank texts and repeats dropped")
            << 0 << (J("{'success':false,'message':'M','errors':{'a':['',  'X'],'b':'X','c':['Y',null,3]}}"))
            << "X\nY";
        QTest::newRow("refusal: errors without a text fall back to the message")
            << 0 << (J("{'success':false,'message':'M','errors':{'a':[]}}")) << "M";
        QTest::newRow("refusal: nested lists flattened")
            << 0 << (J("{'success':false,'errors':{'a':[['one'],{'x':'two'}]}}")) << "one\ntwo";
        // Outside 2xx, field errors come first, then a JSON message; an empty or non-JSON body
        // gives the status text.
        QTest::newRow("422: field errors")
            << 1
            << (J("{'message':'The given data was invalid.','errors':{'media':['The media must be an image "
                  "or a video.']}}"))
            << "The media must be an image or a video.";
        QTest::newRow("500 with a message") << 1 << (J("{'message':'Server Error'}")) << "Server Error";
        QTest::newRow("500 with an empty body: the error's own message")
            << 1 << QByteArray() << "Request failed with status code 500";
        QTest::newRow("500 with text") << 1 << QByteArray("oops") << "Request failed with status code 500";
        QTest::newRow("network") << 2 << QByteArray() << "Network Error";
    }
    void errorText()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        ApiError error;
        if (kind == 0) {
            error = refusal(body);
        } else if (kind == 1) {
            // As the client reads an answer outside 2xx.
            HttpResponse response;
            response.received = true;
            // Only the 422 row's body holds "given data", so the status follows from the body and
            // the table needs no status column.
            response.status = body.contains("given data") ? 422 : 500;
            response.body = body;
            // Every non-2xx row expects rawResult to return an error, which is read directly.
            error = *rawResult(response, 15000).error;
        } else {
            error = ApiError::network();
        }
        QCOMPARE(apiErrorText(error), text);
    }

    void successFalseIsAFailureWhateverElseTheBodyHolds()
    {
        // The body carries data with an id and a url, as a stored upload would. Yet success:false
        // alone makes it a Response error with the default text.
        const ApiError error = refusal(J("{'success':false,'data':{'id':5,'url':'https://x/y.jpg'}}"));
        QVERIFY(error.isResponseError());
        QCOMPARE(apiErrorText(error), QStringLiteral("Upload failed"));
        QCOMPARE(error.kind, ApiError::Kind::Response);
    }
};

QTEST_GUILESS_MAIN(TestCoverMedia)
#include "tst_covermedia.moc"
