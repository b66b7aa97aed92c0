/*
 * Tests, without any network, how scan answers, result sheet rows, prices, times and upload and
 * manifest answers are read. Answers are built by hand as `ApiResult` values with chosen statuses
 * and bodies, and passed to the `scanresult` functions and the static readers of `ScannerApi`.
 * Table slots pair each input with the expected outcome, which sets out the rules each reader
 * keeps.
 */
#include "api/ScannerApi.h"
#include "data/ScanResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tivora;
namespace sr = tivora::scanresult;

namespace {

// JSON written with single quotes, which keeps the test free of escapes.
QJsonObject object(const char *json)
{
    // Every single quote becomes a double quote, so the text cannot hold an apostrophe. Text that
    // does not parse gives an empty object.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// Wraps data in the same result, message and data envelope that scan answers have, so sheet-row
// functions can read it.
QJsonObject resultWith(const QJsonObject &data, const QString &result = QStringLiteral("success"))
{
    return {{"result", result}, {"message", ""}, {"data", data}};
}

} // namespace

// How scan answers, result sheet rows, prices and upload answers are read.
class TestScanRules : public QObject {
    Q_OBJECT

private slots:
    // The rows set out the reading rules. A 200 answer gives its `result` if present, otherwise
    // `success` (true gives success, false gives not_found). A 404 or 422 with a body gives its
    // `result`, otherwise not_found, whatever `success` says. A 404 without a body, a 500 or no
    // answer at all is an error.
    void scanAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // the result, or "error"

        QTest::newRow("success without result") << 200 << QByteArray("{\"success\":true}") << "success";
        QTest::newRow("failure without result") << 200 << QByteArray("{\"success\":false}") << "not_found";
        QTest::newRow("result wins") << 200
                                     << QByteArray("{\"success\":false,\"result\":\"already_checked_in\"}")
                                     << "already_checked_in";
        QTest::newRow("404 wrong event")
            << 404 << QByteArray("{\"success\":false,\"result\":\"wrong_event\"}") << "wrong_event";
        QTest::newRow("404 success flag ignored") << 404 << QByteArray("{\"success\":true}") << "not_found";
        QTest::newRow("422 refunded") << 422 << QByteArray("{\"result\":\"refunded\"}") << "refunded";
        QTest::newRow("404 without body") << 404 << QByteArray() << "error";
        QTest::newRow("500") << 500 << QByteArray("{\"result\":\"success\"}") << "error";
        QTest::newRow("no answer") << 0 << QByteArray() << "error";
    }

    void scanAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // An empty body becomes an undefined value, so the 404 row really has no body.
        const QJsonValue parsed =
            body.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(body).object());
        ApiResult raw;
        // Status 0 in the table selects a network failure instead of an HTTP status.
        if (status == 200)
            raw = ApiResult::success(parsed, 200);
        else if (status == 0)
            raw = ApiResult::failure(ApiError::network());
        else
            raw = ApiResult::failure(ApiError::httpStatus(status, parsed));
        const ApiResult read = sr::readScanAnswer(raw);
        if (expected == u"error") {
            QVERIFY(!read.ok());
            QVERIFY(!read.error->message.isEmpty());
            return;
        }
        QVERIFY(read.ok());
        QCOMPARE(read.value.toObject().value("result").toString(), expected);
        // Every result that is read has a string `message`, even when the answer had none.
        QVERIFY(read.value.toObject().value("message").isString());
    }

    // A result string that is not known maps to NotFound and uses its look. Refunded comes with
    // advice to check the original, and AlreadyCheckedIn has no advice.
    void unknownOutcomeIsNotFound()
    {
        QCOMPARE(sr::outcomeOf("brand_new_value"), sr::Outcome::NotFound);
        QCOMPARE(sr::lookOf(sr::outcomeOf("brand_new_value")).titleKey,
                 QStringLiteral("scanner.result.notFoundTitle"));
        QCOMPARE(sr::lookOf(sr::Outcome::Refunded).adviceKey, QStringLiteral("scanner.result.checkOriginal"));
        QVERIFY(sr::lookOf(sr::Outcome::AlreadyCheckedIn).adviceKey.isEmpty());
    }

    // EUR, USD and RUB put their symbol right before the number. RSD uses "din" and a space, any
    // other code puts the code and a space first, and no currency gives the number alone. Whole
    // amounts have no decimals, 12.5 becomes "12.50", and text is kept as it is.
    void price_data()
    {
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole euro") << QJsonValue(12.0) << "EUR" << QString::fromUtf8("€12");
        QTest::newRow("cents dollar") << QJsonValue(12.5) << "USD"
                                      << "$12.50";
        QTest::newRow("rouble") << QJsonValue(1500) << "RUB" << QString::fromUtf8("₽1500");
        QTest::newRow("dinar with a blank") << QJsonValue(990) << "RSD"
                                            << "din 990";
        QTest::newRow("other code") << QJsonValue(9.99) << "CHF"
                                    << "CHF 9.99";
        QTest::newRow("no currency") << QJsonValue(3) << ""
                                     << "3";
        QTest::newRow("text as it is") << QJsonValue("free") << "EUR" << QString::fromUtf8("€free");
    }

    void price()
    {
        QFETCH(QJsonValue, price);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        QCOMPARE(sr::priceText(price, currency), expected);
    }

    // Rows come in this order: buyer name, category with price, ticket code, and the order number
    // after "#".
    void sheetRows()
    {
        const QJsonObject full = resultWith(
            object("{'ticket':{'id':1,'code':'TV-1','category_name':'VIP','price':25,"
                   "'currency_code':'EUR'},'order':{'number':1042,'buyer':{'name':'Ana'}},'checkin':{'id':0,"
                   "'checked_in_at':'2026-12-15T18:30:00.000Z'}}"));
        const QList<sr::Row> rows = sr::rows(full);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].value, QStringLiteral("Ana"));
        QCOMPARE(rows[1].value, QString::fromUtf8("VIP · €25"));
        QCOMPARE(rows[2].value, QStringLiteral("TV-1"));
        QCOMPARE(rows[3].value, QStringLiteral("#1042"));
        // Accepted offline: the undo action is there but has nothing to send.
        QVERIFY(sr::hasCheckin(full));
        QCOMPARE(sr::checkinId(full), 0);

        // With a null price, the category row shows the category alone, with no separator.
        const QJsonObject noPrice =
            resultWith(object("{'ticket':{'code':'X','category_name':'Free','price':null}}"));
        QCOMPARE(sr::rows(noPrice)[0].value, QStringLiteral("Free"));

        // A wrong_event answer holding only the event gives one name row, and the offline
        // not-found result gives no rows.
        const QJsonObject otherEvent = resultWith(object("{'event':{'name':'Jazz Night'}}"), "wrong_event");
        QCOMPARE(sr::rows(otherEvent).size(), 1);
        QCOMPARE(sr::rows(otherEvent)[0].labelKey, QStringLiteral("scanner.result.fieldName"));
        QCOMPARE(sr::rows(otherEvent)[0].value, QStringLiteral("Jazz Night"));
        QVERIFY(sr::rows(sr::offlineNotFound()).isEmpty());
    }

    void timeOfDay()
    {
        // Built in local time, sent in as UTC text and shown again as 21:05, which shows that
        // `localTimeOfDay` converts back to local time. Text that does not parse, or is empty,
        // gives an empty string.
        const QDateTime local(QDate(2026, 12, 15), QTime(21, 5));
        QCOMPARE(sr::localTimeOfDay(local.toUTC().toString(Qt::ISODateWithMs)), QStringLiteral("21:05"));
        QCOMPARE(sr::localTimeOfDay("yesterday"), QString());
        QCOMPARE(sr::localTimeOfDay(""), QString());
    }

    // Only already_checked_in, refunded and wrong_event count as conflicts for an entry that was
    // accepted locally. not_found, skipped and success do not.
    void conflicts_data()
    {
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("conflicts");
        QTest::newRow("already checked in") << "already_checked_in" << 1;
        QTest::newRow("refunded") << "refunded" << 1;
        QTest::newRow("wrong event") << "wrong_event" << 1;
        QTest::newRow("not found") << "not_found" << 0;
        QTest::newRow("skipped") << "skipped" << 0;
        QTest::newRow("applied") << "success" << 0;
    }

    void conflicts()
    {
        QFETCH(QString, verdict);
        QFETCH(int, conflicts);
        const QJsonArray sent{QJsonObject{{"client_nonce", "a"}, {"local_result", "success"}}};
        const QJsonArray results{QJsonObject{{"client_nonce", "a"}, {"result", verdict}},
                                 QJsonObject{{"client_nonce", "unsent"}, {"result", "already_checked_in"}}};
        QCOMPARE(sr::countConflicts(sent, results), conflicts);
    }

    void syncAnswers()
    {
        const QJsonArray sent{QJsonObject{{"client_nonce", "a"}, {"local_result", "success"}}};
        // The summary's conflicts are counted again from the sent entries and the results, so the
        // service's 9 becomes 1. `applied` defaults to 0, and the summary always has seven
        // members.
        const ApiResult read = ScannerApi::readSync(
            ApiResult::success(
                object("{'success':true,'data':{'results':[{'client_nonce':'a',"
                       "'result':'already_checked_in'}],'summary':{'already_checked_in':1,'conflicts':9}}}")),
            sent);
        QVERIFY(read.ok());
        const QJsonObject summary = read.value.toObject().value("summary").toObject();
        QCOMPARE(summary.value("conflicts").toInt(), 1);
        QCOMPARE(summary.value("applied").toInt(), 0);
        QCOMPARE(summary.size(), 7);

        // Answers that say they failed, or are no object, are failures, not "Sync complete".
        QVERIFY(!ScannerApi::readSync(ApiResult::success(object("{'success':false}")), sent).ok());
        QVERIFY(!ScannerApi::readSync(ApiResult::success(QJsonValue("ok")), sent).ok());
        QVERIFY(!ScannerApi::readConfirmation(ApiResult::success(object("{'success':false}"))).ok());
        QVERIFY(!ScannerApi::readConfirmation(ApiResult::success(QJsonValue())).ok());
        QVERIFY(ScannerApi::readConfirmation(ApiResult::success(object("{'success':true}"))).ok());
    }

    void manifestAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        // Only an answer with `success` true and an array of tickets is accepted. No tickets,
        // tickets that are not an array, `success` false, or a body that is not an object are each
        // refused.
        QTest::newRow("tickets") << QByteArray("{'success':true,'data':{'event':{},'tickets':[]}}") << true;
        QTest::newRow("no tickets") << QByteArray("{'success':true,'data':{'event':{}}}") << false;
        QTest::newRow("tickets not a list") << QByteArray("{'data':{'tickets':{}}}") << false;
        QTest::newRow("said it failed") << QByteArray("{'success':false,'data':{'tickets':[]}}") << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
    }

    void manifestAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(body).replace('\'', '"'));
        // A top-level array is passed on as an array, so the "not an object" row reaches
        // `readManifest` as it is.
        const QJsonValue value =
            document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        QCOMPARE(ScannerApi::readManifest(ApiResult::success(value)).ok(), accepted);
    }

    void membersDefault()
    {
        // When the answer says it failed, the given default is returned. Otherwise the named
        // member of `data` is returned, even when `success` is absent.
        QCOMPARE(
            ScannerApi::readMember(ApiResult::success(object("{'success':false}")), "events", QJsonArray())
                .value,
            QJsonValue(QJsonArray()));
        QCOMPARE(ScannerApi::readMember(ApiResult::success(object("{'data':{'history':[1]}}")), "history",
                                        QJsonArray())
                     .value.toArray()
                     .size(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestScanRules)
#include "tst_scanrules.moc"
