/*
 * Data-driven Qt Test cases pin down the ticket-category rules: which localized name the list row
 * and the editor show, how categories sort per language, how a stored record fills the editor form
 * and how the form becomes a request body. They also cover price and stock text, swatch matching
 * and the detail line shown after a failed request. Each _data slot builds rows that its matching
 * slot reads by column name with QFETCH or compares with QTEST, so column names and types must
 * agree within each pair. The functions under test are free functions of tivora::ticketCategory,
 * and nothing is carried from one row to the next.
 */
#include "data/TicketCategoryRules.h"

#include <QJsonDocument>
#include <QTest>

using namespace tivora;
using namespace tivora::ticketCategory;

namespace {

// Parses a JSON literal into an object. QJsonDocument::fromJson gives a null document on malformed
// input, and object() then returns an empty object, so a typo in a literal silently turns a row
// into an empty record instead of failing.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// What the tickets screen shows of a category and what it sends for the editor's texts.
class TestTicketCategoryRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored name value, the UI language, the rowName text for the list and the
    // formFor name for the editor. The rows show where the two differ: the list falls back to the
    // language's base and then en and otherwise shows a dash, while the editor also accepts ru and
    // leaves the field empty instead of showing a dash.
    void names_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("editor");

        const QJsonValue three = object(R"({"en":"Student","ru":"Студенческий","sr":"Studentska"})");
        // A plain string is used in every language exactly as stored, surrounding spaces included;
        // payload trims it later.
        QTest::newRow("text unchanged") << QJsonValue(" VIP ") << "ru"
                                        << " VIP "
                                        << " VIP ";
        // sr-Latn has no entry of its own, so the part before the hyphen is used and the sr text
        // is found.
        QTest::newRow("base of a regional language") << three << "sr-Latn"
                                                     << "Studentska"
                                                     << "Studentska";
        // de has neither its own entry nor a base entry, so both outputs take en.
        QTest::newRow("language without an entry takes en") << three << "de"
                                                            << "Student"
                                                            << "Student";
        const QJsonValue russianOnly = object(R"({"ru":"Студенческий","sr":"Studentska"})");
        // With no en entry the list row shows a dash, but the editor still takes the ru text.
        QTest::newRow("ru only in the editor") << russianOnly << "en"
                                               << "—"
                                               << "Студенческий";
        // Compare with the previous row: an sr-only name gives the editor nothing, so ru is the
        // only extra fallback the editor has.
        QTest::newRow("sr is never a fallback") << QJsonValue(object(R"({"sr":"Studentska"})")) << "en"
                                                << "—"
                                                << "";
        // The empty en string and the numeric ru value are treated as absent and do not disturb
        // the direct sr lookup.
        QTest::newRow("blank and non-text entries skipped")
            << QJsonValue(object("{\"en\":\"\",\"ru\":5,\"sr\":\"Studentska\"}")) << "sr"
            << "Studentska"
            << "Studentska";
        // An empty string under the requested language counts as no entry, so ru falls through to
        // en.
        QTest::newRow("empty entry falls back")
            << QJsonValue(object("{\"ru\":\"\",\"en\":\"Student\"}")) << "ru"
            << "Student"
            << "Student";
        // Undefined marks a category with no name key at all; names() skips the insert for this
        // case.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "en"
                                 << "—"
                                 << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "en"
                              << "—"
                              << "";
        QTest::newRow("number") << QJsonValue(7) << "en"
                                << "—"
                                << "";
        // Whitespace-only text counts as blank for the list, which shows a dash, but the editor
        // keeps it verbatim.
        QTest::newRow("blank text") << QJsonValue("  ") << "en"
                                    << "—"
                                    << "  ";
    }

    // Builds a one-key category so the same input drives both rowName and formFor.
    // QJsonObject::insert with an Undefined value would remove the key anyway; the guard makes the
    // missing-key case explicit.
    void names()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, language);
        QFETCH(QString, row);
        QFETCH(QString, editor);
        QJsonObject category;
        if (!name.isUndefined())
            category.insert("name", name);
        QCOMPARE(rowName(category, language), row);
        QCOMPARE(formFor(category, language).name, editor);
    }

    // The en row shows the ordering rules. standard would come first by its text Adult, yet it
    // comes last, so a category with is_system true follows the others. The nameless category
    // comes first in both languages.
    void order_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("keys");

        // Case does not split the alphabet; the Russian collation puts Cyrillic first.
        QTest::newRow("en") << "en" << QStringList{"none", "backstage", "early", "zebra", "fair", "standard"};
        // In ru, early and fair sort by their Cyrillic texts ahead of the Latin backstage and
        // Zebra. standard still comes last.
        QTest::newRow("ru by the Russian texts")
            << "ru" << QStringList{"none", "early", "fair", "backstage", "zebra", "standard"};
    }

    // Only the keys are compared, so the test checks the order alone. The input mixes plain-string
    // names, localized objects, a missing name and is_system flags of both values.
    void order()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, keys);
        const QJsonArray categories =
            QJsonDocument::fromJson(
                R"([{"key":"standard","name":{"en":"Adult","ru":"Взрослый"},"is_system":true},)"
                R"({"key":"zebra","name":"Zebra"},)"
                R"({"key":"early","name":{"en":"Early bird","ru":"Ранняя пташка"},"is_system":false},)"
                R"({"key":"backstage","name":"backstage"}, {"key":"none"}, {"key":"fair","name":"Ярмарка"}])")
                .array();
        QStringList got;
        for (const QJsonValue &category : sorted(categories, language))
            got.append(category["key"].toString());
        QCOMPARE(got, keys);
    }

    // Records as the server returns them, with the editor strings that formFor must derive.
    // Numbers become text without an exponent or a trailing .0, so 50.0 gives 50 and 12000000
    // stays 12000000 rather than the 1.2e+07 that QString::number's default format produces. Null
    // or absent numbers give empty strings. Color stays a JSON value, and both an empty string and
    // absence map to null.
    void formFromRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QJsonValue>("color");

        QTest::newRow("everything") << QByteArray("{\"price\":12.5,\"quantity\":100,\"color\":\"#0f6e56\"}")
                                    << "12.5"
                                    << "100" << QJsonValue("#0f6e56");
        QTest::newRow("nulls") << QByteArray(R"({"price":null,"quantity":null,"color":null})") << ""
                               << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("absent") << QByteArray("{}") << ""
                                << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("zero price, float stock") << QByteArray(R"({"price":0,"quantity":50.0})") << "0"
                                                 << "50" << QJsonValue(QJsonValue::Null);
        QTest::newRow("large price without exponent")
            << QByteArray("{\"price\":12000000,\"color\":\"\"}") << "12000000"
            << "" << QJsonValue(QJsonValue::Null);
    }

    // Language en is fixed because this test checks only the numeric and color fields. The last
    // check pins that a default-constructed form's color is null, the same as formFor gives for an
    // absent color.
    void formFromRecord()
    {
        QFETCH(QByteArray, record);
        const TicketCategoryForm form = formFor(QJsonDocument::fromJson(record).object(), "en");
        QTEST(form.price, "price");
        QTEST(form.quantity, "quantity");
        QTEST(form.color, "color");
        QCOMPARE(TicketCategoryForm().color, QJsonValue(QJsonValue::Null));
    }

    // Rows feed price and quantity strings through payload and list the numeric keys expected in
    // the body. A blank field is sent as an explicit null, while text that fails to parse drops
    // its key entirely. Surrounding spaces are trimmed first, so " 12.50 " is read as 12.5.
    void payloadOfTheForm_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QByteArray>("expected"); // besides name and color

        QTest::newRow("empty fields are null") << ""
                                               << "  " << QByteArray(R"({"price":null,"quantity":null})");
        QTest::newRow("numbers") << " 12.50 "
                                 << "100" << QByteArray(R"({"price":12.5,"quantity":100})");
        // Price accepts a single comma as its decimal separator, so 12,5 is read as 12.5.
        QTest::newRow("comma as separator") << "12,5"
                                            << "0" << QByteArray(R"({"price":12.5,"quantity":0})");
        // A point and a comma together are rejected rather than read as a thousands mark, and so
        // are two commas.
        QTest::newRow("two separators leave price out") << "1.234,5"
                                                        << "" << QByteArray(R"({"quantity":null})");
        QTest::newRow("two commas leave price out") << "1,2,3"
                                                    << "" << QByteArray(R"({"quantity":null})");
        QTest::newRow("point alone") << "."
                                     << "" << QByteArray(R"({"quantity":null})");
        // A point may lead or trail a number, so .5 gives 0.5 and 7. gives 7; a point with no
        // digits is rejected.
        QTest::newRow("leading and trailing point") << ".5"
                                                    << "7." << QByteArray(R"({"price":0.5,"quantity":7})");
        // Quantity is rounded to a whole number with halves going up: 2.5 becomes 3 and 2.4
        // becomes 2.
        QTest::newRow("stock rounded") << "0"
                                       << "2.5" << QByteArray(R"({"price":0,"quantity":3})");
        QTest::newRow("stock rounded down") << "0"
                                            << "2.4" << QByteArray(R"({"price":0,"quantity":2})");
        // The comma rule applies only to price; in quantity 2,4 is rejected and the key is
        // omitted.
        QTest::newRow("comma in stock left out") << "0"
                                                 << "2,4" << QByteArray(R"({"price":0})");
        // Any sign, exponent or letter makes a field unparsable, so both keys are left out.
        QTest::newRow("negative and signs left out") << "-5"
                                                     << "+3" << QByteArray("{}");
        QTest::newRow("exponent and letters left out") << "1e3"
                                                       << "ten" << QByteArray("{}");
        // 400 nines exceed the largest finite double, so price is left out while quantity still
        // goes through.
        QTest::newRow("too large to be finite")
            << QString(400, QLatin1Char('9')) << "1" << QByteArray(R"({"quantity":1})");
    }

    // The form is built positionally as name, price, quantity and color. The expected body adds
    // the trimmed name and the color to the row's numbers, so comparing whole objects also proves
    // that no extra keys are sent.
    void payloadOfTheForm()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QByteArray, expected);
        const QJsonObject body = payload({"  VIP ", price, quantity, QJsonValue("#185FA5")});
        QJsonObject want = QJsonDocument::fromJson(expected).object();
        want.insert("name", "VIP");
        want.insert("color", "#185FA5");
        QCOMPARE(body, want);
    }

    // A localized name is flattened: the editor takes the ru text, and payload sends the single
    // string the form holds, trimmed, never a per-language object. A null color must still be sent
    // as an explicit key.
    void payloadNameIsPlainAndColorMayBeNull()
    {
        const QJsonObject category = object(R"({"name":{"en":"Student","ru":"Студенческий"},"color":null})");
        TicketCategoryForm form = formFor(category, "ru");
        QCOMPARE(form.name, QStringLiteral("Студенческий"));
        form.name = "  Students ";
        const QJsonObject body = payload(form);
        QCOMPARE(body["name"], QJsonValue("Students"));
        QCOMPARE(body["color"], QJsonValue(QJsonValue::Null));
        QVERIFY(body.contains("color"));
    }

    // priceText formats the price to two decimals. A symbol goes directly before the number and
    // wins over a code; otherwise a code follows after a space. Null or absent prices give no
    // value, which the screen shows as Free, while zero is still a price. For example, 12.345 with
    // $ is expected as $12.35.
    void price_data()
    {
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("text"); // null: "Free"

        QTest::newRow("symbol first") << QJsonValue(5) << "€"
                                      << "EUR" << QVariant("€5.00");
        QTest::newRow("code after a space") << QJsonValue(5) << ""
                                            << "RSD" << QVariant("5.00 RSD");
        QTest::newRow("bare") << QJsonValue(5) << ""
                              << "" << QVariant("5.00");
        QTest::newRow("zero is a price") << QJsonValue(0) << "€"
                                         << "EUR" << QVariant("€0.00");
        QTest::newRow("rounded to cents") << QJsonValue(12.345) << "$"
                                          << "" << QVariant("$12.35");
        QTest::newRow("null is free") << QJsonValue(QJsonValue::Null) << "€"
                                      << "EUR" << QVariant();
        QTest::newRow("absent is free") << QJsonValue(QJsonValue::Undefined) << "€"
                                        << "EUR" << QVariant();
    }

    // An empty optional must pair with a null QVariant; the strings are compared only when a value
    // exists.
    void price()
    {
        QFETCH(QJsonValue, price);
        QFETCH(QString, symbol);
        QFETCH(QString, code);
        QFETCH(QVariant, text);
        const std::optional<QString> shown = priceText(price, symbol, code);
        QCOMPARE(shown.has_value(), !text.isNull());
        if (shown)
            QCOMPARE(*shown, text.toString());
    }

    // stockText returns a translation key with its arguments as strings. A number quantity, zero
    // included, selects the key taking sold and total. A null or absent quantity selects the
    // unlimited key with sold alone. A missing sold counts as 0, and float counts print without a
    // fraction, so 4.0 and 25.0 become 4 and 25.
    void stock_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("values");

        const QString of = "tickets.row.stock";
        const QString unlimited = "tickets.row.stockUnlimited";
        QTest::newRow("with stock") << QByteArray(R"({"sold":3,"quantity":50})") << of
                                    << QVariantMap{{"sold", "3"}, {"total", "50"}};
        QTest::newRow("stock of zero")
            << QByteArray(R"({"sold":0,"quantity":0})") << of << QVariantMap{{"sold", "0"}, {"total", "0"}};
        QTest::newRow("unlimited") << QByteArray(R"({"sold":12,"quantity":null})") << unlimited
                                   << QVariantMap{{"sold", "12"}};
        QTest::newRow("sold absent counts 0") << QByteArray("{}") << unlimited << QVariantMap{{"sold", "0"}};
        QTest::newRow("counts as floats") << QByteArray(R"({"sold":4.0,"quantity":25.0})") << of
                                          << QVariantMap{{"sold", "4"}, {"total", "25"}};
    }

    void stock()
    {
        QFETCH(QByteArray, record);
        const CategoryText text = stockText(QJsonDocument::fromJson(record).object());
        QTEST(text.key, "key");
        QTEST(text.values, "values");
    }

    // Each row gives the index of the swatch that sameColor should match, ignoring letter case:
    // #0f6e56 matches index 2 and #1f1F1e index 5. Null or a colour not in the palette matches
    // none.
    void swatches_data()
    {
        QTest::addColumn<QJsonValue>("color");
        QTest::addColumn<int>("chosen"); // index in the swatches, -1 for none

        QTest::newRow("same case") << QJsonValue("#185FA5") << 0;
        QTest::newRow("lower case") << QJsonValue("#0f6e56") << 2;
        QTest::newRow("mixed case") << QJsonValue("#1f1F1e") << 5;
        QTest::newRow("another colour") << QJsonValue("#123456") << -1;
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << -1;
    }

    // Scans every swatch and keeps the last match. The size check first pins the palette at six
    // entries, so the indices in the rows still point at the intended colours.
    void swatches()
    {
        QFETCH(QJsonValue, color);
        QFETCH(int, chosen);
        QCOMPARE(swatchColors().size(), 6);
        int found = -1;
        for (int i = 0; i < swatchColors().size(); ++i) {
            if (sameColor(color, swatchColors().at(i)))
                found = i;
        }
        QCOMPARE(found, chosen);
    }

    // The which column picks one of the eight errors built in failureDetails, and detail is the
    // expected second line. A message is shown whether the refusal came in a 2xx response or with
    // an error status, but only when it is non-empty text. Bodies without a message, non-string
    // messages, time-outs and no error at all give nothing.
    void failureDetails_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QVariant>("detail"); // null: no second line

        QTest::newRow("refusal in a 2xx") << 0 << QVariant("Sales are closed");
        QTest::newRow("refusal without a message") << 1 << QVariant();
        QTest::newRow("refusal with a 422") << 2 << QVariant("The price must be between 0 and 100.");
        QTest::newRow("status without a body") << 3 << QVariant();
        QTest::newRow("body without a message") << 4 << QVariant();
        QTest::newRow("message of another type") << 5 << QVariant();
        QTest::newRow("time-out") << 6 << QVariant();
        QTest::newRow("no error") << 7 << QVariant();
    }

    // The array order must match the which column of failureDetails_data: entry 2 carries a 422
    // body with a message, entry 4 has field errors but no message, entry 5 has a numeric message,
    // and the last entry is no error at all.
    void failureDetails()
    {
        QFETCH(int, which);
        QFETCH(QVariant, detail);
        const std::optional<ApiError> errors[] = {
            ApiError::response("Sales are closed"),
            ApiError::response(""),
            ApiError::httpStatus(
                422, object(R"({"success":false,"message":"The price must be between 0 and 100."})")),
            ApiError::httpStatus(500, QJsonValue::Null),
            ApiError::httpStatus(422, object(R"({"errors":{"price":["bad"]}})")),
            ApiError::httpStatus(422, object(R"({"message":5})")),
            ApiError::timeout(15000),
            std::nullopt,
        };
        const std::optional<QString> shown = failureDetail(errors[which]);
        QCOMPARE(shown.has_value(), !detail.isNull());
        if (shown)
            QCOMPARE(*shown, detail.toString());
    }
};

// Runs the slots under a QCoreApplication without a GUI. The moc include below is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTicketCategoryRules)
#include "tst_ticketcategoryrules.moc"
