/*
 * Checks how EventsApi reads the raw answers to a card video upload and a description image
 * upload, and how it builds the participants export path. Each data row's body is parsed into a
 * successful ApiResult, so the reader alone decides whether to refuse it. The outcome is written
 * either as the compact JSON of the value that was read, or as "fail: " plus the error message.
 */
#include "api/EventsApi.h"
#include "util/JsonText.h"

#include <QTest>

using namespace tivora;

// The two upload answers are raw bodies: each is read by its own rule.
class TestUploadAnswers : public QObject {
    Q_OBJECT

    static QString outcome(const ApiResult &result)
    {
        // Folding both outcomes into one string lets a single "read" column hold either a value or
        // a failure; the error is dereferenced only when ok() is false.
        return result.ok() ? QString::fromUtf8(toJsonText(result.value)) : "fail: " + result.error->message;
    }

    // The optional from parseJsonText is dereferenced unchecked, so every fixture body here must
    // be valid JSON.
    static ApiResult raw(const char *body) { return ApiResult::success(*parseJsonText(body)); }

private slots:
    void cardMedia_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("read");
        // A "data" object is unwrapped when present, and otherwise the whole body is the value, so
        // both rows read as an object with id 7.
        QTest::newRow("wrapped") << R"({"data":{"id":7}})"
                                 << R"({"id":7})";
        QTest::newRow("bare") << R"({"id":7,"url":"u"})"
                              << R"({"id":7,"url":"u"})";
        QTest::newRow("refused with a message") << R"({"success":false,"message":"Too large"})"
                                                << "fail: Too large";
        // "success": false refuses the answer even though a data object is present; with no
        // message the failure text is "Upload failed".
        QTest::newRow("refused, data and all") << R"({"success":false,"data":{"id":7}})"
                                               << "fail: Upload failed";
    }

    void cardMedia()
    {
        QFETCH(QString, body);
        QFETCH(QString, read);
        QCOMPARE(outcome(EventsApi::readCardVideoUpload(raw(body.toUtf8().constData()))), read);
    }

    void descriptionImage_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("read");
        // Only the file's url string is kept, so the value is written as a JSON string, not an
        // object.
        QTest::newRow("address") << R"({"success":true,"file":{"url":"https://cdn/x.png"}})"
                                 << R"("https://cdn/x.png")";
        QTest::newRow("no file") << R"({"success":true})"
                                 << "fail: Upload failed";
        // An empty url counts as no url, even when there is no "success": false.
        QTest::newRow("empty address") << R"({"file":{"url":""}})"
                                       << "fail: Upload failed";
        QTest::newRow("refused despite an address") << R"({"success":false,"file":{"url":"u"}})"
                                                    << "fail: Upload failed";
        QTest::newRow("not an object") << R"("ok")"
                                       << "fail: Upload failed";
    }

    void descriptionImage()
    {
        QFETCH(QString, body);
        QFETCH(QString, read);
        QCOMPARE(outcome(EventsApi::readDescriptionImageUpload(raw(body.toUtf8().constData()))), read);
    }

    void exportPath()
    {
        // The event id is percent-encoded as one path segment (slash to %2F, space to %20), the
        // search joins words with '+', and the empty filter is left out of the query.
        QCOMPARE(EventsApi::participantsExportPath("a/b c", "Ana K", ""),
                 QStringLiteral("/events/a%2Fb%20c/participants/export?search=Ana+K"));
        QCOMPARE(EventsApi::participantsExportPath("e1", "", "1"),
                 QStringLiteral("/events/e1/participants/export?entered=1"));
    }
};

QTEST_GUILESS_MAIN(TestUploadAnswers)
#include "tst_uploadanswers.moc"
