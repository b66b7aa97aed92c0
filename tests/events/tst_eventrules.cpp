/*
 * Data-driven Qt Test cases for the event-creation rules. They cover: turning a stored description
 * into plain text; building contact links and rows; choosing a localised ticket-category name and
 * recovering its key order from the raw answer text; checking, filtering and parsing prices and
 * names; choosing a default currency and language; building the create payload; and turning picked
 * date and times into a UTC slot. Each check pairs a _data slot that fills a table of named rows
 * with a slot that QFETCHes one row and compares the function's result to the expected columns.
 * The anonymous-namespace helpers translate between the table's conventions (null QVariant,
 * invalid QDate/QTime) and the std::optional arguments and results of the functions under test.
 * initTestCase runs before every other slot and fixes the process time zone, so all time rows
 * assume a summer offset of two hours and a winter offset of one.
 */
#include "create/EventCreateRules.h"
#include "data/EventContacts.h"
#include "data/EventDescription.h"
#include "data/TicketCategoryText.h"
#include "host/ExternalUrl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <ctime>

using namespace tivora;
using namespace tivora::eventcreate;

namespace {

// QJsonDocument::fromJson gives a null document on malformed text, and .object() of that is empty,
// so a typo in test JSON turns into an empty object rather than an error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Same as object() but for a top-level array; malformed or non-array text gives an empty array.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

// Builds a wall-clock time in the process zone. After initTestCase its UTC offset is that zone's
// offset for the given day, e.g. +2 h in June and +1 h in January.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::LocalTime);
}

// Turns a default-constructed (invalid) QDate or QTime into nullopt, so a table cell holding
// QDate() or QTime() means "nothing picked".
template<typename T> std::optional<T> unlessInvalid(const T &value)
{
    return value.isValid() ? std::optional<T>(value) : std::nullopt;
}

// Maps an absent optional to a null QVariant, so optional results can be compared with table
// columns where QVariant() stands for "none".
QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Same as the QString overload, but the QVariant holds a qint64; the expected columns are
// converted with toLongLong so both sides hold the same type.
QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Inverse of orNull for ids: a null cell becomes nullopt, anything else is read with toLongLong,
// so QVariant(978) becomes id 978.
std::optional<qint64> idOrNone(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

} // namespace

// Each private slot is one test; Qt Test runs a slot named X once per row added by X_data, in
// declaration order, after initTestCase.
class TestEventRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Not UTC, with summer time, so a rule that mixes local and UTC days or hours shows.
        qputenv("TZ", "Europe/Belgrade");
        // tzset makes the C runtime re-read TZ, which the qputenv above has just changed; without
        // it, local-time conversions could keep using the zone read at start-up.
        tzset();
        // Checks that the zone switch worked: noon on a summer day must be two hours ahead of UTC.
        // If this fails, every time-based row below would fail for an unrelated reason.
        QCOMPARE(local(2026, 6, 15, 12, 0).offsetFromUtc(), 2 * 3600);
    }

    // The rows pin these rules. Text that is not a JSON object with a "blocks" array comes back
    // only trimmed. Otherwise each block's data.text and data.items are stripped of tags, HTML
    // entities are decoded once, pieces are trimmed, items are prefixed with "• ", and the pieces
    // are joined by a blank line.
    void description_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // Tags are removed only inside parsed blocks, so plain text keeps its markup.
        QTest::newRow("plain text keeps its tags") << "Come <b>early</b>"
                                                   << "Come <b>early</b>";
        QTest::newRow("plain text is trimmed") << "  Hello\n  there \n"
                                               << "Hello\n  there";
        QTest::newRow("blank") << " \n\t "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // Worked trace: "<b>Word</b>" loses its tag to give "Word", and the two list items become
        // "• one" and "• two". The three pieces are joined with "\n\n".
        QTest::newRow("paragraph then list")
            << R"({"blocks":[{"type":"paragraph","data":{"text":"<b>Word</b>"}},)"
               R"({"type":"list","data":{"style":"unordered","items":["one","two"]}}]})"
            << "Word\n\n• one\n\n• two";
        // A leading brace alone does not trigger block handling; JSON that fails to parse falls
        // back to the trimmed original.
        QTest::newRow("brace that is not JSON") << "{not json at all"
                                                << "{not json at all";
        QTest::newRow("bracket that is not JSON, trimmed") << "  [draft] notes "
                                                           << "[draft] notes";
        QTest::newRow("JSON array has no blocks") << "[1, 2]"
                                                  << "[1, 2]";
        // "blocks" must be a JSON array; an object keyed by index is not read, and the original
        // text is kept.
        QTest::newRow("blocks not an array") << R"({"blocks":{"0":{"data":{"text":"x"}}}})"
                                             << R"({"blocks":{"0":{"data":{"text":"x"}}}})";
        // When no block yields any text, the result is the trimmed original rather than an empty
        // string.
        QTest::newRow("blocks without text give the trimmed original")
            << R"(  {"blocks":[{"type":"delimiter","data":{}},{"type":"image","data":{"file":{"url":"x"}}}]} )"
            << R"({"blocks":[{"type":"delimiter","data":{}},{"type":"image","data":{"file":{"url":"x"}}}]})";
        QTest::newRow("tags go, entities decoded") << R"({"blocks":[{"data":{"items":["<i>a</i> &amp; b"]}}]})"
                                                   << "• a & b";
        // "&amp;lt;" decodes once to "&lt;" and is not decoded again to "<", while
        // "&lt;ticket&gt;" becomes "<ticket>".
        QTest::newRow("entities decoded once") << R"({"blocks":[{"data":{"text":"&amp;lt; &lt;ticket&gt;"}}]})"
                                               << "&lt; <ticket>";
        // A "<" with no closing ">" is not treated as a tag, so it survives.
        QTest::newRow("an unclosed < stays") << R"({"blocks":[{"data":{"text":"1 < 2"}}]})"
                                             << "1 < 2";
        // A tag spanning a newline is still removed whole.
        QTest::newRow("a tag across lines")
            << R"({"blocks":[{"data":{"text":"<a\nhref='x'>link</a> here"}}]})"
            << "link here";
        QTest::newRow("pieces are trimmed") << R"({"blocks":[{"data":{"text":"  <p> Hi </p>  "}}]})"
                                            << "Hi";
        // Only string items count. Items that are blank after trimming are dropped, as are
        // objects, numbers and null, and a blank text adds no piece.
        QTest::newRow("blank, nested and non-text items are skipped")
            << R"({"blocks":[{"data":{"text":"  "}},{"data":{"items":[" ",{"content":"nested"},5,null," x "]}}]})"
            << "• x";
        // Within one block, the text piece comes before that block's list items.
        QTest::newRow("text and items of one block")
            << R"({"blocks":[{"data":{"text":"Title","items":["a"]}}]})"
            << "Title\n\n• a";
        QTest::newRow("blocks that are not objects are skipped")
            << R"({"blocks":["x",null,{"data":{"text":"ok"}}]})"
            << "ok";
        // A numeric "text" yields no piece, so with nothing extracted the original JSON comes
        // back.
        QTest::newRow("text as a number") << R"({"blocks":[{"data":{"text":5}}]})"
                                          << R"({"blocks":[{"data":{"text":5}}]})";
    }

    void description()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Compares the full string, so separators and bullet characters must match exactly.
        QCOMPARE(descriptionPlainText(stored), shown);
    }

    void contactLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("link"); // empty: nothing is opened

        const QString telegram = "https://t.me/handle";
        QTest::newRow("telegram @handle") << "telegram"
                                          << "@handle" << telegram;
        QTest::newRow("telegram after the short host") << "telegram"
                                                       << "t.me/handle" << telegram;
        QTest::newRow("telegram full address") << "telegram"
                                               << "https://t.me/handle" << telegram;
        QTest::newRow("telegram host in capitals") << "telegram"
                                                   << "T.ME/handle" << telegram;
        QTest::newRow("telegram long host") << "telegram"
                                            << "telegram.me/handle" << telegram;
        QTest::newRow("telegram @ then host") << "telegram"
                                              << "@t.me/handle" << telegram;
        // Only one leading "@" is removed; the second stays in the handle and is percent-encoded
        // as %40.
        QTest::newRow("telegram only one @ goes") << "telegram"
                                                  << "@@handle"
                                                  << "https://t.me/%40handle";
        // If nothing is left after stripping, no link is built.
        QTest::newRow("telegram @ alone") << "telegram"
                                          << "@"
                                          << "";
        QTest::newRow("telegram host alone") << "telegram"
                                             << "t.me/"
                                             << "";
        // The handle is encoded as a single path segment, so "?", "#", "=", "/", ":" and
        // parentheses are percent-encoded. They cannot start a query, a fragment, a new path or a
        // scheme.
        QTest::newRow("telegram handle cannot add a query") << "telegram"
                                                            << "handle?start=x#y"
                                                            << "https://t.me/handle%3Fstart%3Dx%23y";
        QTest::newRow("telegram handle cannot add a path") << "telegram"
                                                           << "a/../b"
                                                           << "https://t.me/a%2F..%2Fb";
        QTest::newRow("telegram script text stays a handle") << "telegram"
                                                             << "javascript:alert(1)"
                                                             << "https://t.me/javascript%3Aalert%281%29";
        QTest::newRow("instagram @ alone") << "instagram"
                                           << "@"
                                           << "";
        QTest::newRow("instagram @name") << "instagram"
                                         << "@name"
                                         << "https://instagram.com/name";
        QTest::newRow("instagram www host") << "instagram"
                                            << "www.instagram.com/name"
                                            << "https://instagram.com/name";
        QTest::newRow("instagram host any case") << "instagram"
                                                 << "Instagram.com/name"
                                                 << "https://instagram.com/name";
        // Host stripping depends on the kind: for instagram only its own hosts are removed, so
        // "t.me/" stays and its slash is encoded.
        QTest::newRow("instagram telegram host is not stripped") << "instagram"
                                                                 << "t.me/name"
                                                                 << "https://instagram.com/t.me%2Fname";
        // A value that is already a full https address is kept exactly, www and trailing slash
        // included, instead of being rebuilt on the bare host.
        QTest::newRow("instagram full address as is") << "instagram"
                                                      << "https://www.instagram.com/name/"
                                                      << "https://www.instagram.com/name/";
        // For phones, every whitespace character (space, tab, no-break space) is removed before
        // "tel:" is added, so "+381 60 123" becomes tel:+38160123.
        QTest::newRow("phone without spaces") << "phone"
                                              << "+381 60 123"
                                              << "tel:+38160123";
        QTest::newRow("phone tabs and no-break spaces") << "phone"
                                                        << " +381\t60\u00a0123 "
                                                        << "tel:+38160123";
        // A phone value containing "#", "?" or a control character gets no link at all rather than
        // a cleaned one.
        QTest::newRow("phone with #") << "phone"
                                      << "+381 60 123#5"
                                      << "";
        QTest::newRow("phone with ?") << "phone"
                                      << "123?body=x"
                                      << "";
        QTest::newRow("phone with a control character") << "phone"
                                                        << "123\u0007"
                                                        << "";
        // Email values are trimmed. Any "?", "&", "%" or inner space makes the whole value
        // refused, so the mailto: link carries only the address.
        QTest::newRow("email") << "email"
                               << " a@b.c "
                               << "mailto:a@b.c";
        QTest::newRow("email adding a recipient") << "email"
                                                  << "a@b.c?cc=x@y.z"
                                                  << "";
        QTest::newRow("email with &") << "email"
                                      << "a@b.c&bcc=x"
                                      << "";
        QTest::newRow("email with %") << "email"
                                      << "a%0A@b.c"
                                      << "";
        QTest::newRow("email with inner space") << "email"
                                                << "a b@c.d"
                                                << "";
        QTest::newRow("website without scheme") << "website"
                                                << "example.com/about"
                                                << "https://example.com/about";
        QTest::newRow("website keeps http in capitals") << "website"
                                                        << "HTTP://example.com/a?b=1"
                                                        << "http://example.com/a?b=1";
        QTest::newRow("website https") << "website"
                                       << "https://example.com"
                                       << "https://example.com";
        // Schemes other than http and https are refused, and so is a scheme with no host.
        QTest::newRow("website script") << "website"
                                        << "javascript:alert(1)"
                                        << "";
        QTest::newRow("website scheme without host") << "website"
                                                     << "http://"
                                                     << "";
        // A value that is blank after trimming gives no link whatever the kind, and an unknown
        // kind gives none even for a usable value.
        QTest::newRow("blank value") << "website"
                                     << "   "
                                     << "";
        QTest::newRow("unknown kind") << "fax"
                                      << "123"
                                      << "";
    }

    void contactLinks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, link);
        // An empty QUrl stands for "no link"; FullyEncoded turns it into "", which matches the
        // empty expected cell.
        const QUrl url = contactLink(kind, value);
        QCOMPARE(url.toString(QUrl::FullyEncoded), link);
        // Every link contactLink builds must also pass externalUrlProblem, so the two rule sets
        // cannot drift apart.
        if (!url.isEmpty())
            QCOMPARE(externalUrlProblem(url.toString(QUrl::FullyEncoded)), std::nullopt);
    }

    void contactRowsOrder_data()
    {
        QTest::addColumn<QJsonObject>("contacts");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("links");

        // Rows come out as email, phone, website, telegram, instagram, whatever order the JSON
        // keys have, and each row carries both the trimmed value and its link.
        QTest::newRow("all, in the fixed order")
            << object(
                   R"({"instagram":"@ig","telegram":"@tg","website":"ex.com","phone":"1 2","email":"a@b.c"})")
            << QStringList{"email", "phone", "website", "telegram", "instagram"}
            << QStringList{"a@b.c", "1 2", "ex.com", "@tg", "@ig"}
            << QStringList{"mailto:a@b.c", "tel:12", "https://ex.com", "https://t.me/tg",
                           "https://instagram.com/ig"};
        // Blank and missing values make no row. The telegram "@" still makes a row, since it is
        // not blank, but its link is empty.
        QTest::newRow("blank and missing left out, values trimmed")
            << object(R"({"email":"  ","phone":" +1 2 ","telegram":"@","instagram":""})")
            << QStringList{"phone", "telegram"} << QStringList{"+1 2", "@"} << QStringList{"tel:+12", ""};
        // A value whose link is refused still gets a row showing the value, with an empty link.
        QTest::newRow("a row stays when its link is refused")
            << object(R"({"email":"a@b.c?subject=x"})") << QStringList{"email"}
            << QStringList{"a@b.c?subject=x"} << QStringList{""};
        QTest::newRow("none") << QJsonObject{} << QStringList{} << QStringList{} << QStringList{};
    }

    void contactRowsOrder()
    {
        QFETCH(QJsonObject, contacts);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, values);
        QFETCH(QStringList, links);
        QStringList gotKinds, gotValues, gotLinks;
        // ContactsRecord::fromJson feeds contactRows; the row fields are split into three lists so
        // a failure shows which column differs.
        for (const ContactRow &row : contactRows(ContactsRecord::fromJson(contacts))) {
            gotKinds << row.kind;
            gotValues << row.value;
            // An empty QUrl gives "", matching the empty cells in the links column.
            gotLinks << row.link.toString(QUrl::FullyEncoded);
        }
        QCOMPARE(gotKinds, kinds);
        QCOMPARE(gotValues, values);
        QCOMPARE(gotLinks, links);
    }

    // The rows pin the name choice. A string is used unless it is empty. Other non-object values
    // give none. For an object, the order tried is: the base of the interface language (text
    // before "-", lowercased), then "en", then "ru", then "sr", then the written order, then the
    // remaining keys. Blank or non-string entries are passed over at every step.
    void categoryName_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("writtenOrder");
        QTest::addColumn<QVariant>("shown"); // null: the "Untitled" fallback

        const QStringList none;
        QTest::newRow("text") << QJsonValue("VIP") << "en" << none << QVariant("VIP");
        QTest::newRow("empty text") << QJsonValue("") << "en" << none << QVariant();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "en" << none << QVariant();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "en" << none << QVariant();
        QTest::newRow("number") << QJsonValue(5) << "en" << none << QVariant();
        QTest::newRow("array") << QJsonValue(QJsonArray{"VIP"}) << "en" << none << QVariant();
        const QJsonObject three = object(R"({"en":"Standard","ru":"Стандарт","sr":"Standardna"})");
        // "sr-Latn" reduces to "sr", which the object has, so its Serbian entry wins over "en".
        QTest::newRow("regional language uses its base")
            << QJsonValue(three) << "sr-Latn" << none << QVariant("Standardna");
        QTest::newRow("base in capitals") << QJsonValue(three) << "SR" << none << QVariant("Standardna");
        // "de" is not present, so "en" wins even though the written order lists "sr" and "ru"
        // first.
        QTest::newRow("unknown language prefers en")
            << QJsonValue(three) << "de" << QStringList{"sr", "ru", "en"} << QVariant("Standard");
        QTest::newRow("no interface language") << QJsonValue(three) << "" << none << QVariant("Standard");
        QTest::newRow("ru before sr") << QJsonValue(object(R"({"sr":"Standardna","ru":"Стандарт"})")) << "de"
                                      << QStringList{"sr", "ru"} << QVariant("Стандарт");
        QTest::newRow("sr before the first entry")
            << QJsonValue(object(R"({"de":"Normal","sr":"Standardna"})")) << "fr" << QStringList{"de", "sr"}
            << QVariant("Standardna");
        const QJsonObject twoOthers = object(R"({"it":"Normale","de":"Normal"})");
        // With none of en, ru or sr present, the first non-blank entry of the written order wins:
        // "it" then "de" gives "Normale".
        QTest::newRow("first entry as written")
            << QJsonValue(twoOthers) << "fr" << QStringList{"it", "de"} << QVariant("Normale");
        QTest::newRow("first entry as written, other way round")
            << QJsonValue(twoOthers) << "fr" << QStringList{"de", "it"} << QVariant("Normal");
        QTest::newRow("blank first entry as written is passed over")
            << QJsonValue(object(R"({"it":" ","zh":"Biglietto","de":"Karte"})")) << "fr"
            << QStringList{"it", "zh", "de"} << QVariant("Biglietto");
        // QJsonObject keeps its keys sorted, so without a written order "de" comes before "it".
        // This is why the order has to be recovered from the raw text.
        QTest::newRow("order unknown: key order")
            << QJsonValue(twoOthers) << "fr" << none << QVariant("Normal");
        // Codes in the written order that the object lacks are skipped; the fallback is then key
        // order.
        QTest::newRow("order missing a code: the rest in key order")
            << QJsonValue(twoOthers) << "fr" << QStringList{"xx"} << QVariant("Normal");
        QTest::newRow("only blank entries")
            << QJsonValue(object(R"({"en":"  ","sr":"","de":" "})")) << "en" << none << QVariant();
        QTest::newRow("blank preferred entry is passed over")
            << QJsonValue(object(R"({"en":" ","fr":"Fr"})")) << "en" << none << QVariant("Fr");
        QTest::newRow("entry that is not text is passed over")
            << QJsonValue(object(R"({"en":5,"ru":{"x":"y"},"fr":"Fr"})")) << "en" << none << QVariant("Fr");
        QTest::newRow("empty object") << QJsonValue(QJsonObject{}) << "en" << none << QVariant();
    }

    void categoryName()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, language);
        QFETCH(QStringList, writtenOrder);
        QFETCH(QVariant, shown);
        // orNull turns the optional result into QVariant() when no name is chosen, matching the
        // null cells.
        QCOMPARE(orNull(localisedName(name, language, writtenOrder)), shown);
    }

    // The codes of each name object as the answer's text has them.
    void categoryNameOrder_data()
    {
        // Raw answer bytes; each expected entry is the list of name codes in the order they appear
        // in those bytes, one list per category.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QStringList>>("orders"); // per category

        // The list may sit under "data" in an envelope, with members before or after it.
        QTest::newRow("envelope") << QByteArray(R"({"success":true,"data":[{"name":{"it":"a","de":"b"}}]})")
                                  << QList<QStringList>{{"it", "de"}};
        QTest::newRow("data before other members")
            << QByteArray(R"({"data":[{"id":1,"name":{"zh":"a","de":"b","ab":"c"}}],"success":true})")
            << QList<QStringList>{{"zh", "de", "ab"}};
        QTest::newRow("bare list, spaced")
            << QByteArray("[ { \"name\" : { \"it\" : \"a\" ,\n \"de\" : \"b\" } } ]")
            << QList<QStringList>{{"it", "de"}};
        // A category whose name is text gets an empty order. Keys of other objects in the element,
        // such as price, are not counted.
        QTest::newRow("text names and objects mixed")
            << QByteArray(R"([{"name":"VIP"},{"price":{"z":1,"a":2},"name":{"sr":"x","en":"y"}}])")
            << QList<QStringList>{{}, {"sr", "en"}};
        // Only the element's own top-level "name" member counts, not a "name" nested deeper.
        QTest::newRow("names inside other members are not the name")
            << QByteArray(R"([{"meta":{"name":{"b":"1","a":"2"}},"name":{"it":"x","de":"y"}}])")
            << QList<QStringList>{{"it", "de"}};
        QTest::newRow("escapes and brackets inside texts")
            << QByteArray(
                   "[{\"description\":\"a \\\"}] [{\",\"name\":{\"d\\u0065\":\"x\",\"it\":\"{[\\\"\"}}]")
            << QList<QStringList>{{"de", "it"}};
        // A repeated code is listed once, at its first position.
        QTest::newRow("same code twice")
            << QByteArray(R"([{"name":{"it":"a","de":"b","it":"c"}}])") << QList<QStringList>{{"it", "de"}};
        QTest::newRow("empty list") << QByteArray(R"({"success":true,"data":[]})") << QList<QStringList>{};
    }

    void categoryNameOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<QStringList>, orders);
        // Picks the list the same two ways the answer can carry it: a bare array, or the "data"
        // member of an envelope.
        const QJsonDocument document = QJsonDocument::fromJson(body);
        // Guards the test data: a body that is not valid JSON would otherwise show up as a
        // confusing size mismatch.
        QVERIFY(!document.isNull());
        const QJsonValue list =
            document.isArray() ? QJsonValue(document.array()) : document.object().value("data");
        // withNameOrder takes the parsed list and the raw bytes and returns the list with a
        // "name_order" added per element, which nameOrder reads back.
        const QJsonArray read = withNameOrder(list, body).toArray();
        QCOMPARE(read.size(), orders.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(nameOrder(read.at(i)), orders.at(i));
            // Nothing else changes.
            QJsonObject rest = read.at(i).toObject();
            // After removing the added key, each element must equal the input, so withNameOrder
            // adds only "name_order".
            rest.remove("name_order");
            QCOMPARE(rest, list.toArray().at(i).toObject());
        }
    }

    void categoryNameOrderWithoutItsText()
    {
        // An answer whose text is gone (or is not the list) leaves the list as it is.
        const QJsonArray list = array(R"([{"name":{"it":"a","de":"b"}}])");
        // An empty body, or a body whose "data" is not an array, leaves the list unchanged.
        QCOMPARE(withNameOrder(list, {}).toArray(), list);
        QCOMPARE(withNameOrder(list, R"({"success":true,"data":{"x":1}})").toArray(), list);
    }

    // priceError accepts blank, or digits with at most one "," or "." followed by one or two
    // decimals. parsePrice is looser: it reads "1.234", "1." and ".5" but gives 0 for multiple
    // commas, negatives, inf and non-ASCII digits. ticketType is "paid" above 0, else "free".
    void price_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("freeHint");

        QTest::newRow("comma, one decimal") << "12,5" << true << 12.5 << "paid" << false;
        QTest::newRow("point, two decimals") << "12.50" << true << 12.5 << "paid" << false;
        // Invalid but still parsed to 1.234, so priceError must be checked before parsePrice is
        // trusted for sending.
        QTest::newRow("three decimals") << "1.234" << false << 1.234 << "paid" << false;
        QTest::newRow("comma, three decimals") << "12,345" << false << 12.345 << "paid" << false;
        QTest::newRow("empty") << "" << true << 0.0 << "free" << true;
        QTest::newRow("blank") << "   " << true << 0.0 << "free" << true;
        QTest::newRow("zero") << "0" << true << 0.0 << "free" << true;
        // "0,00" parses to 0 and is free, but isFreePrice only recognises blank or "0" as typed,
        // so no hint is shown.
        QTest::newRow("zero with decimals is free but gets no hint")
            << "0,00" << true << 0.0 << "free" << false;
        QTest::newRow("surrounding blanks") << " 7 " << true << 7.0 << "paid" << false;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0 << "free" << false;
        QTest::newRow("point without decimals") << "1." << false << 1.0 << "paid" << false;
        QTest::newRow("no leading digit") << ".5" << false << 0.5 << "paid" << false;
        // A negative price parses to 0 and so is sent as free.
        QTest::newRow("negative") << "-1" << false << 0.0 << "free" << false;
        QTest::newRow("infinity") << "inf" << false << 0.0 << "free" << false;
        QTest::newRow("digits of another script") << "١٢" << false << 0.0 << "free" << false;
        QTest::newRow("letters") << "abc" << false << 0.0 << "free" << false;
    }

    void price()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, sent);
        QFETCH(QString, type);
        QFETCH(bool, freeHint);
        // The error is a translation key; any invalid input gives the same key.
        QCOMPARE(priceError(typed),
                 valid ? std::nullopt : std::optional<QString>("eventCreate.errors.priceInvalid"));
        QCOMPARE(parsePrice(typed), sent);
        QCOMPARE(ticketType(parsePrice(typed)), type);
        QCOMPARE(isFreePrice(typed), freeHint);
    }

    // filterPriceInput keeps only ASCII digits, "," and ".". It does not limit how many separators
    // remain; priceError handles that.
    void priceInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");

        QTest::newRow("letters and symbols dropped") << "12a,5€"
                                                     << "12,5";
        QTest::newRow("spaces dropped") << "1 000.50"
                                        << "1000.50";
        QTest::newRow("minus dropped") << "-3"
                                       << "3";
        // Only ASCII digits survive; digits of other scripts are dropped, leaving "3".
        QTest::newRow("digits of another script dropped") << "١٢3"
                                                          << "3";
        QTest::newRow("separators kept") << ".,."
                                         << ".,.";
    }

    void priceInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(filterPriceInput(typed), kept);
    }

    // nameError trims first. An empty result gives nameRequired, and more than 255 characters
    // after trimming gives nameTooLong.
    void name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("error");

        QTest::newRow("empty") << "" << QVariant("eventCreate.errors.nameRequired");
        QTest::newRow("only blanks") << "  \t\n " << QVariant("eventCreate.errors.nameRequired");
        QTest::newRow("one letter") << "a" << QVariant();
        QTest::newRow("255 characters") << QString(255, 'x') << QVariant();
        QTest::newRow("256 characters") << QString(256, 'x') << QVariant("eventCreate.errors.nameTooLong");
        // 259 characters in total but 255 after trimming, so the limit applies to the trimmed
        // name.
        QTest::newRow("255 characters between blanks") << "  " + QString(255, 'x') + "  " << QVariant();
    }

    void name()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, error);
        QCOMPARE(orNull(nameError(name)), error);
    }

    // defaultCurrency returns the preferred id if it is in the list, otherwise the first id, and
    // nothing for an empty list.
    void currency_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QVariant>("preferred");
        QTest::addColumn<QVariant>("chosen");

        QTest::newRow("preferred among them") << QList<qint64>{3, 5, 7} << QVariant(5) << QVariant(5);
        QTest::newRow("no preference") << QList<qint64>{3, 5, 7} << QVariant() << QVariant(3);
        QTest::newRow("preferred not offered") << QList<qint64>{3, 5, 7} << QVariant(9) << QVariant(3);
        QTest::newRow("no currencies") << QList<qint64>{} << QVariant(5) << QVariant();
    }

    void currency()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QVariant, preferred);
        QFETCH(QVariant, chosen);
        // The expected cell is converted to qint64 so both QVariants hold the same type as orNull
        // produces.
        QCOMPARE(orNull(defaultCurrency(ids, idOrNone(preferred))),
                 chosen.isNull() ? QVariant() : QVariant(chosen.toLongLong()));
    }

    // eventLanguageId takes the interface's base code (before "-", case-insensitive), with an
    // empty interface treated as "en". It returns the id of the first language whose code matches
    // ignoring case and whose id is a JSON number. There is no fallback: "sr" with no sr entry
    // gives none.
    void language_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QJsonArray>("languages");
        QTest::addColumn<QVariant>("id");

        const QJsonArray enRu = array(R"([{"id":1,"code":"en"},{"id":2,"code":"ru"}])");
        QTest::newRow("Serbian without sr") << "sr" << enRu << QVariant();
        QTest::newRow("regional interface, code in capitals")
            << "sr-Latn" << array(R"([{"id":1,"code":"en"},{"id":3,"code":"SR"}])") << QVariant(3);
        QTest::newRow("unknown interface language is en") << "" << enRu << QVariant(1);
        QTest::newRow("interface in capitals") << "RU-ru" << enRu << QVariant(2);
        QTest::newRow("first match wins")
            << "en" << array(R"([{"id":4,"code":"en"},{"id":5,"code":"en"}])") << QVariant(4);
        // Entries with no id or a string id "6" are skipped, so the third entry's 7 is chosen.
        QTest::newRow("match without a usable id is passed over")
            << "en" << array(R"([{"code":"en"},{"id":"6","code":"en"},{"id":7,"code":"en"}])") << QVariant(7);
        // A non-string code and a bare string element are both ignored, so nothing matches.
        QTest::newRow("code that is not text") << "en" << array(R"([{"id":1,"code":5},"en"])") << QVariant();
    }

    void language()
    {
        QFETCH(QString, interface);
        QFETCH(QJsonArray, languages);
        QFETCH(QVariant, id);
        QCOMPARE(orNull(eventLanguageId(interface, languages)),
                 id.isNull() ? QVariant() : QVariant(id.toLongLong()));
    }

    void payload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("publish");
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QJsonObject>("payload");

        // Name trimmed, price "12,5" parsed to 12.5 and typed paid, language wrapped in a
        // one-element event_languages array.
        QTest::newRow("paid, with a language")
            << "  Concert  " << QVariant(978) << "12,5" << true << QVariant(2)
            << object(R"({"name":"Concert","currency_id":978,"ticket_price":12.5,"ticket_type":"paid",)"
                      R"("publish":true,"event_languages":[2]})");
        // With no currency, currency_id is present as null. With no language, event_languages is
        // left out. An empty price is sent as 0 and typed free.
        QTest::newRow("free draft, no currency, no language")
            << "Meetup" << QVariant() << "" << false << QVariant()
            << object(
                   R"({"name":"Meetup","currency_id":null,"ticket_price":0,"ticket_type":"free","publish":false})");
    }

    void payload()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, currency);
        QFETCH(QString, price);
        QFETCH(bool, publish);
        QFETCH(QVariant, language);
        QFETCH(QJsonObject, payload);
        // QJsonObject equality compares keys and values, so an extra or missing key fails the row.
        QCOMPARE(createPayload(name, idOrNone(currency), price, publish, idOrNone(language)), payload);
    }

    // Now is a summer afternoon, local 14:37:12.345, UTC+2. With no date, the local today is used.
    // A missing start means local midnight. The end is start plus two hours when unset or not
    // after the start. Picked seconds are dropped.
    void slot_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QString>("startUtc"); // empty: no slot
        QTest::addColumn<QString>("endUtc");

        const QDateTime summer = local(2026, 6, 15, 14, 37, 12, 345);
        const QDate none;
        const QTime unset;
        QTest::newRow("nothing chosen") << summer << none << unset << unset << ""
                                        << "";
        // Trace: start defaults to local 00:00 on the 15th, which is 22:00Z on the 14th; the end
        // of 10:00 local is 08:00Z.
        QTest::newRow("only an end time")
            << summer << none << unset << QTime(10, 0) << "2026-06-14T22:00:00.000Z"
            << "2026-06-15T08:00:00.000Z";
        QTest::newRow("only an end at midnight")
            << summer << none << unset << QTime(0, 0) << "2026-06-14T22:00:00.000Z"
            << "2026-06-15T00:00:00.000Z";
        // End 19:00 is before start 20:00, so it is replaced by 22:00 local, which is 20:00Z.
        QTest::newRow("end before start")
            << summer << none << QTime(20, 0) << QTime(19, 0) << "2026-06-15T18:00:00.000Z"
            << "2026-06-15T20:00:00.000Z";
        QTest::newRow("end equal to start")
            << summer << none << QTime(20, 0) << QTime(20, 0) << "2026-06-15T18:00:00.000Z"
            << "2026-06-15T20:00:00.000Z";
        // 23:00 plus two hours is 01:00 local on the next day, 23:00Z, so the slot crosses
        // midnight.
        QTest::newRow("late start runs past midnight")
            << summer << none << QTime(23, 0) << unset << "2026-06-15T21:00:00.000Z"
            << "2026-06-15T23:00:00.000Z";
        QTest::newRow("date and start")
            << summer << QDate(2026, 7, 1) << QTime(18, 30) << unset << "2026-07-01T16:30:00.000Z"
            << "2026-07-01T18:30:00.000Z";
        QTest::newRow("date only") << summer << QDate(2026, 7, 1) << unset << unset
                                   << "2026-06-30T22:00:00.000Z"
                                   << "2026-07-01T00:00:00.000Z";
        // 09:15:59.999 is cut to 09:15 (07:15Z), and 10:00:30 to 10:00 (08:00Z).
        QTest::newRow("seconds of the picked times dropped")
            << summer << none << QTime(9, 15, 59, 999) << QTime(10, 0, 30) << "2026-06-15T07:15:00.000Z"
            << "2026-06-15T08:00:00.000Z";
        // The offset comes from the picked date, not from now, so January 10:00 is 09:00Z.
        QTest::newRow("winter date uses the winter offset")
            << summer << QDate(2026, 1, 10) << QTime(10, 0) << QTime(12, 0) << "2026-01-10T09:00:00.000Z"
            << "2026-01-10T11:00:00.000Z";
        // 22:30Z is already 00:30 local on the next day, so the start goes on that local day:
        // 09:00 local is 07:00Z.
        QTest::newRow("today is the local day, not the UTC one")
            << QDateTime(QDate(2026, 6, 14), QTime(22, 30), Qt::UTC) << none << QTime(9, 0) << unset
            << "2026-06-15T07:00:00.000Z"
            << "2026-06-15T09:00:00.000Z";
        // On the spring change day 02:30 does not exist; it becomes 03:30 local (+2), which is
        // 01:30Z. The end is two real hours later.
        QTest::newRow("start skipped by the clocks moves forward")
            << summer << QDate(2026, 3, 29) << QTime(2, 30) << unset << "2026-03-29T01:30:00.000Z"
            << "2026-03-29T03:30:00.000Z";
        // Start 01:00 is still winter (+1), which is 00:00Z. The skipped 02:30 end becomes 03:30
        // summer, which is 01:30Z.
        QTest::newRow("end skipped by the clocks moves forward")
            << summer << QDate(2026, 3, 29) << QTime(1, 0) << QTime(2, 30) << "2026-03-29T00:00:00.000Z"
            << "2026-03-29T01:30:00.000Z";
        // On the autumn change day 02:30 happens twice. The first, summer (+2) one is taken, which
        // is 00:30Z, and the end is two elapsed hours later, 02:30Z.
        QTest::newRow("start that happens twice is the first")
            << summer << QDate(2026, 10, 25) << QTime(2, 30) << unset << "2026-10-25T00:30:00.000Z"
            << "2026-10-25T02:30:00.000Z";
    }

    void slot()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, date);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QString, startUtc);
        QFETCH(QString, endUtc);
        // firstSlot returns nothing only when neither date nor times were picked; then no payload
        // is built.
        const auto times = firstSlot(unlessInvalid(date), unlessInvalid(start), unlessInvalid(end), now);
        QCOMPARE(times.has_value(), !startUtc.isEmpty());
        if (!times)
            return;
        QVERIFY(times->start.isValid() && times->end.isValid());
        const QJsonObject expected{{"date_start", startUtc}, {"date_end", endUtc}, {"visible", true}};
        // slotPayload writes both ends through the same UTC text form as isoUtc and always sets
        // visible to true.
        QCOMPARE(slotPayload(times->start, times->end), expected);
    }

    // isoUtc converts to UTC and always writes three millisecond digits and a trailing "Z".
    void isoOutput_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("iso");

        QTest::newRow("local summer time")
            << local(2026, 6, 15, 14, 37, 12, 345) << "2026-06-15T12:37:12.345Z";
        QTest::newRow("milliseconds padded")
            << QDateTime::fromMSecsSinceEpoch(5, Qt::UTC) << "1970-01-01T00:00:00.005Z";
        // At +05:30, 01:00 on New Year's Day is 19:30Z on the previous day.
        QTest::newRow("fixed offset")
            << QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800)
            << "2025-12-31T19:30:00.000Z";
    }

    void isoOutput()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, iso);
        QCOMPARE(isoUtc(moment), iso);
    }

    // The start shown is the chosen start, or else the next full local hour after now, even when
    // now is exactly on the hour, wrapping to 00:00 after 23:xx. The end shown is the chosen end,
    // or else the start shown plus two hours.
    void pickerStart_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QTime>("startShown");
        QTest::addColumn<QTime>("endShown");

        const QTime unset;
        QTest::newRow("next full hour")
            << local(2026, 6, 15, 14, 37, 12, 345) << unset << unset << QTime(15, 0) << QTime(17, 0);
        QTest::newRow("on the hour still moves on")
            << local(2026, 6, 15, 14, 0) << unset << unset << QTime(15, 0) << QTime(17, 0);
        QTest::newRow("late evening wraps")
            << local(2026, 6, 15, 23, 10) << unset << unset << QTime(0, 0) << QTime(2, 0);
        QTest::newRow("end from the chosen start")
            << local(2026, 6, 15, 14, 37) << QTime(9, 45) << unset << QTime(9, 45) << QTime(11, 45);
        // A chosen end is shown unchanged even though it is before the defaulted start.
        QTest::newRow("chosen end kept")
            << local(2026, 6, 15, 14, 37) << unset << QTime(8, 0) << QTime(15, 0) << QTime(8, 0);
        // At 01:30 on the spring change day the next hour, 02:00, does not exist locally, so 03:00
        // is shown and the end is 05:00.
        QTest::newRow("hour skipped by the clocks")
            << local(2026, 3, 29, 1, 30) << unset << unset << QTime(3, 0) << QTime(5, 0);
        // 12:10Z is 14:10 local, so the next hour is 15:00 local, not 13:00.
        QTest::newRow("local hour, not UTC") << QDateTime(QDate(2026, 6, 15), QTime(12, 10), Qt::UTC) << unset
                                             << unset << QTime(15, 0) << QTime(17, 0);
    }

    void pickerStart()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QTime, startShown);
        QFETCH(QTime, endShown);
        QCOMPARE(initialStartTime(unlessInvalid(start), now), startShown);
        // initialEndTime needs the chosen start as well, so that its default follows a picked
        // start such as 9:45 and gives 11:45.
        QCOMPARE(initialEndTime(unlessInvalid(end), unlessInvalid(start), now), endShown);
    }

    void pickerDate()
    {
        // 00:30 in Belgrade is still yesterday in UTC.
        const QDateTime now = QDateTime(QDate(2026, 6, 14), QTime(22, 30), Qt::UTC);
        // With no date picked, the local date of now is used, not the UTC date.
        QCOMPARE(initialDate(std::nullopt, now), QDate(2026, 6, 15));
        // A picked date is returned unchanged, whatever now is.
        QCOMPARE(initialDate(QDate(2026, 9, 1), now), QDate(2026, 9, 1));
    }
};

// Provides main with a QCoreApplication and runs every slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEventRules)
#include "tst_eventrules.moc"
