/*
 * Data-driven tests for turning a response body into an ApiResult and for choosing an error
 * message from that result. Each row passes raw bytes through parseResponseBody and
 * unwrapEnvelope. The outcome is compared either with expected JSON text, parsed the same way, or
 * with an expected error message. The error-message rows also build HTTP-status errors directly,
 * so the full and short message rules can be compared on one body. A last slot checks the fixed
 * texts of transport errors and when the caller's fallback text is used instead.
 */
#include "api/ApiError.h"
#include "api/Envelope.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tivora;

// Registered so std::optional<int> can serve as a QTest data column in nextPage_data and be read
// back with QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

class TestEnvelope : public QObject {
    Q_OBJECT

private slots:
    void unwrap_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected"); // the value as JSON text, or the error message

        // A missing body and a JSON null both count as an empty answer, and both fail with the
        // same message.
        QTest::newRow("no body") << QByteArray() << false << QByteArray("Empty response from server");
        QTest::newRow("json null") << QByteArray("null") << false << QByteArray("Empty response from server");
        QTest::newRow("number") << QByteArray("42") << true << QByteArray("42");
        // Text that is not JSON is still accepted, and its value is expected to equal the JSON
        // string "OK".
        QTest::newRow("plain text") << QByteArray("OK") << true << QByteArray("\"OK\"");
        QTest::newRow("array") << QByteArray("[1,2]") << true << QByteArray("[1,2]");
        // A failure envelope yields its message as the error text. The field errors under errors
        // do not become part of that message.
        QTest::newRow("failure envelope")
            << QByteArray(R"({"success":false,"message":"Nope","errors":{"email":["Bad email"]}})") << false
            << QByteArray("Nope");
        QTest::newRow("success with data")
            << QByteArray(R"({"success":true,"data":{"id":7}})") << true << QByteArray(R"({"id":7})");
        // Success without a data member maps to the text null, which the unwrap slot compares as
        // an undefined value, not as JSON null.
        QTest::newRow("success without data")
            << QByteArray(R"({"success":true,"message":"done"})") << true << QByteArray("null");
        // When meta is present, data and meta are returned together as one object so the paging
        // numbers survive. links is kept only when it is present, and unknown members such as
        // extra are dropped, as the next row shows.
        QTest::newRow("success paged, links absent")
            << QByteArray(R"({"success":true,"data":[1],"meta":{"current_page":1,"last_page":3}})") << true
            << QByteArray(R"({"data":[1],"meta":{"current_page":1,"last_page":3}})");
        QTest::newRow("success paged with links")
            << QByteArray(R"({"success":true,"data":[],"links":{"next":null},"extra":1})") << true
            << QByteArray(R"({"data":[],"links":{"next":null}})");
        // Without a success flag, meta alone is enough to keep the paged shape.
        QTest::newRow("no success flag, meta") << QByteArray(R"({"data":[2],"meta":{"total":1}})") << true
                                               << QByteArray(R"({"data":[2],"meta":{"total":1}})");
        // With data but no meta, only the inner data is returned, and the sibling member x is
        // dropped.
        QTest::newRow("no success flag, data")
            << QByteArray(R"({"data":{"a":1},"x":2})") << true << QByteArray(R"({"a":1})");
        // A success member that is not a boolean does not trigger the failure path, and data is
        // still unwrapped.
        QTest::newRow("success not boolean")
            << QByteArray(R"({"success":"yes","data":5})") << true << QByteArray("5");
        // An object with no success, data or meta member comes back unchanged.
        QTest::newRow("bare object") << QByteArray(R"({"a":1})") << true << QByteArray(R"({"a":1})");
    }

    void unwrap()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        // unwrapEnvelope receives both the parsed value and the raw bytes of the same body.
        const ApiResult result = unwrapEnvelope(parseResponseBody(body), body);
        QCOMPARE(result.ok(), ok);
        if (ok) {
            // Dereferenced without a check, because every row with ok true has expected text that
            // is valid JSON.
            const QJsonValue wanted = *parseResponseBody(expected);
            // The text null stands for an absent value and is compared as QJsonValue::Undefined. A
            // parsed JSON null would not match.
            QCOMPARE(result.value, expected == "null" ? QJsonValue(QJsonValue::Undefined) : wanted);
        } else {
            // Envelope failures are expected to be response errors with status 0, because they
            // come from the body and not from an HTTP status.
            QVERIFY(result.error->isResponseError());
            QCOMPARE(result.error->name(), QStringLiteral("ApiResponseError"));
            QCOMPARE(result.error->message, QString::fromUtf8(expected));
            QCOMPARE(result.error->status, 0);
        }
    }

    // nextPageParam reads current_page and last_page either under meta or on the object itself.
    // Page 1 of 3 gives 2, page 2 of 5 gives 3, and both the last page and a page without meta
    // give no value.
    void nextPage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<std::optional<int>>("next");
        QTest::newRow("first of three")
            << QByteArray(R"({"data":[],"meta":{"current_page":1,"last_page":3}})") << std::optional<int>(2);
        QTest::newRow("last") << QByteArray(R"({"data":[],"meta":{"current_page":3,"last_page":3}})")
                              << std::optional<int>();
        QTest::newRow("no meta") << QByteArray(R"({"data":[]})") << std::optional<int>();
        QTest::newRow("meta itself") << QByteArray(R"({"current_page":2,"last_page":5})")
                                     << std::optional<int>(3);
    }

    void nextPage()
    {
        QFETCH(QByteArray, page);
        QFETCH(std::optional<int>, next);
        QCOMPARE(nextPageParam(*parseResponseBody(page)), next);
    }

    // Two rules are applied to the same error. apiErrorMessage uses the first text of the first
    // field in errors, then the message, then the fallback. apiErrorMessageShort skips the field
    // texts and uses only the message or the fallback.
    void errorMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortRule");

        const QByteArray fieldErrors =
            R"({"success":false,"message":"The given data was invalid.","errors":{"password":["Too short"],"email":["Taken"]}})";
        // QJsonObject orders keys alphabetically, which would put email first. Expecting "Too
        // short" therefore means the order of the body text is what counts.
        QTest::newRow("field errors in the service's order") << fieldErrors << 200 << "Too short"
                                                             << "The given data was invalid.";
        QTest::newRow("message only")
            << QByteArray(R"({"success":false,"message":"Closed"})") << 200 << "Closed"
            << "Closed";
        QTest::newRow("empty message") << QByteArray(R"({"success":false,"message":""})") << 200 << "Fallback"
                                       << "Fallback";
        // Only the first field's first text is considered. When it is empty, or the field has no
        // texts, the later email entry is never used and the message is taken instead.
        QTest::newRow("first field's first text empty")
            << QByteArray(
                   R"({"success":false,"message":"The given data was invalid.","errors":{"password":[""],"email":["Taken"]}})")
            << 200 << "The given data was invalid."
            << "The given data was invalid.";
        QTest::newRow("first field without texts")
            << QByteArray(
                   R"({"success":false,"message":"Closed","errors":{"password":[],"email":["Taken"]}})")
            << 200 << "Closed"
            << "Closed";
        // When both the first text and the message are empty, both rules fall back to the caller's
        // text.
        QTest::newRow("first text and message empty")
            << QByteArray(R"({"success":false,"message":"","errors":{"password":[""],"email":["Taken"]}})")
            << 200 << "Fallback"
            << "Fallback";
        // The same body sent as an HTTP 422 error makes the full rule give the status text and
        // ignore the field errors. The short rule gives the fallback.
        QTest::newRow("same body with 422") << fieldErrors << 422 << "Request failed with status code 422"
                                            << "Fallback";
    }

    void errorMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, full);
        QFETCH(QString, shortRule);
        // Rows with status 200 go through the envelope path. Any other status builds an
        // HTTP-status error directly from the parsed body.
        const ApiResult result =
            status == 200 ? unwrapEnvelope(parseResponseBody(body), body)
                          : ApiResult::failure(ApiError::httpStatus(status, *parseResponseBody(body)));
        QCOMPARE(apiErrorMessage(result.error, QStringLiteral("Fallback")), full);
        QCOMPARE(apiErrorMessageShort(result.error, QStringLiteral("Fallback")), shortRule);
    }

    // Transport errors carry fixed texts, and the timeout text embeds the milliseconds it was
    // given. A local error and an absent error both yield the fallback, so apiErrorMessage never
    // shows a local error's own text.
    void transportMessages()
    {
        QCOMPARE(ApiError::timeout(15000).message, QStringLiteral("timeout of 15000ms exceeded"));
        QCOMPARE(ApiError::network().message, QStringLiteral("Network Error"));
        QCOMPARE(apiErrorMessage(ApiError::local(QStringLiteral("No access token")), QStringLiteral("F")),
                 QStringLiteral("F"));
        QCOMPARE(apiErrorMessage(std::nullopt, QStringLiteral("F")), QStringLiteral("F"));
    }
};

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
