/*
 * Checks how the event editor turns a record into form values, which texts each field accepts, and
 * which partial update is built from the edits. Each check parses a JSON literal with
 * EventRecord::fromJson and passes the record to valuesFromRecord. The editing and summary helpers
 * then run on the result. Data-driven slots get their rows from the matching _data slot. Summary
 * helpers take a translate callback; the fake one here echoes the key and its values, so an
 * expected string shows which text was chosen and with what.
 */
#include "data/EventEditFields.h"
#include "data/EventEditSummaries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tivora;
using namespace tivora::eventedit;

namespace {

// QJsonDocument yields an empty object for broken or non-object JSON, so a typo in a test literal
// reads as an empty record instead of failing here.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// No whitespace, so a payload can be compared byte for byte; QJsonObject keeps keys sorted, which
// is why every expected payload lists its keys alphabetically.
QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Texts as "key{name=value,...}" so a test sees which text and which values were asked for.
QString fakeTranslate(const QString &key, const QVariantMap &values)
{
    // QVariantMap iterates in key order, so values come out sorted by name, e.g. "count" before
    // "first" in the multiselect summary.
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        parts << it.key() + u'=' + it.value().toString();
    // With no values the bare key is returned, so a text without placeholders compares against its
    // key alone.
    return parts.isEmpty() ? key : key + u'{' + parts.join(u',') + u'}';
}

// Ids come as an integer, a float 3.0 and a text "4"; the summary rows show 3.0 matching id 3
// while the text id never matches.
const QJsonArray metadataLanguages = QJsonDocument::fromJson(R"([
    {"id": 1, "code": "en", "name": "English"},
    {"id": 2, "code": "ru", "name": "Russian"},
    {"id": 3.0, "code": "sr", "name": "Serbian"},
    {"id": "4", "code": "de", "name": "German"}
])")
                                         .array();

// A record with every field the form reads.
const char *fullRecord = R"({
    "uuid": "e-1", "name": "Jazz night", "event_format": "online", "currency": {"id": 3, "code": "RSD"},
    "currency_id": 1, "languages": [{"id": 2, "code": "ru"}, {"code": "xx"}, {"id": 1.0}],
    "age_limit": 18, "dog_friendly": true, "is_published": true,
    "contacts": {"email": "a@b.rs", "phone": "+381", "website": "x.rs", "telegram": "@t", "instagram": "@i",
                 "phone_viber": true, "phone_whatsapp": 0},
    "checkout_contact_fields": {"full_name": "required", "phone": "optional", "telegram_username": "bogus"}
})";

} // namespace

// The editor's rules: how a record fills the form, what each field accepts, and the partial
// update built from what changed.
class TestEventEditRules : public QObject {
    Q_OBJECT

private slots:
    // One record exercises every mapping at once; each comparison below relies on a specific rule
    // of valuesFromRecord.
    void fillFromRecord()
    {
        const EventEditValues values = valuesFromRecord(EventRecord::fromJson(object(fullRecord)));
        QCOMPARE(values.name, "Jazz night");
        QCOMPARE(values.event_format, "online");
        // The currency object's id 3 wins over currency_id 1.
        QCOMPARE(values.currency_id, 3);
        // Record order is kept, the item without an id is dropped, and the float 1.0 reads as id
        // 1.
        QCOMPARE(values.event_languages, (QList<qint64>{2, 1}));
        // The numeric age becomes text because the form edits it as a string.
        QCOMPARE(values.age_limit, "18");
        QVERIFY(values.dog_friendly);
        QVERIFY(values.is_published);
        QCOMPARE(values.contact_email, "a@b.rs");
        QCOMPARE(values.contact_instagram, "@i");
        QVERIFY(values.contact_phone_viber);
        // phone_whatsapp is 0, a number rather than a boolean, and reads as false.
        QVERIFY(!values.contact_phone_whatsapp);
        QCOMPARE(values.checkout_full_name, "required");
        QCOMPARE(values.checkout_phone, "optional");
        // The unknown mode "bogus" falls back to "off".
        QCOMPARE(values.checkout_telegram_username, "off");
    }

    // Absent keys, explicit nulls and wrongly typed values must all give the same defaults,
    // including an unknown format "hybrid" and an age of "x".
    void fillDefaultsForAbsentOrOddFields_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("nulls") << QByteArray(R"({"name": null, "event_format": null, "currency": null,
            "currency_id": null, "languages": null, "age_limit": null, "contacts": null,
            "checkout_contact_fields": null})");
        QTest::newRow("wrong types") << QByteArray(
            R"({"name": 5, "event_format": "hybrid", "languages": {"id": 1},
            "age_limit": "x", "contacts": [], "checkout_contact_fields": "required"})");
    }

    void fillDefaultsForAbsentOrOddFields()
    {
        QFETCH(QByteArray, record);
        const EventEditValues values =
            valuesFromRecord(EventRecord::fromJson(QJsonDocument::fromJson(record).object()));
        // Comparing the whole struct catches any single field that picks up a value from bad
        // input.
        QCOMPARE(values, EventEditValues());
    }

    // Without a currency object the bare currency_id is used.
    void currencyFromIdWhenNoRecord()
    {
        const EventEditValues values =
            valuesFromRecord(EventRecord::fromJson(object(R"({"currency_id": 7})")));
        QCOMPARE(values.currency_id, 7);
    }

    // organizer_publish_status 0 is a present, falsy value, so it overrides is_published true; the
    // other test file's publishedFlag rows spell out the fallback.
    void publishedFlagPrefersOrganizerStatus()
    {
        const EventEditValues values = valuesFromRecord(
            EventRecord::fromJson(object(R"({"organizer_publish_status": 0, "is_published": true})")));
        QVERIFY(!values.is_published);
    }

    // Each row puts one text into one field; error is the expected translation key, and empty
    // means the text is accepted.
    void validation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("name blank") << "name"
                                    << "   "
                                    << "eventEdit.errors.nameRequired";
        QTest::newRow("name ok") << "name"
                                 << " Jazz "
                                 << "";
        // 255 letters plus two blanks passes, so the name length is counted after trimming; 256
        // letters fails.
        QTest::newRow("name 255 after trim") << "name" << QString(255, u'a') + "  "
                                             << "";
        QTest::newRow("name 256") << "name" << QString(256, u'a') << "eventEdit.errors.nameTooLong";

        // An empty age is allowed, and 0 and 100 are the inclusive ends of the accepted range.
        QTest::newRow("age empty") << "age_limit"
                                   << ""
                                   << "";
        QTest::newRow("age 0") << "age_limit"
                               << "0"
                               << "";
        QTest::newRow("age 100") << "age_limit"
                                 << "100"
                                 << "";
        QTest::newRow("age 101") << "age_limit"
                                 << "101"
                                 << "eventEdit.errors.ageInvalid";
        // "0018" is refused although its value is 18, so the rule limits the digit count, not only
        // the value.
        QTest::newRow("age four digits") << "age_limit"
                                         << "0018"
                                         << "eventEdit.errors.ageInvalid";
        // Signs and decimal points are refused outright rather than parsed.
        QTest::newRow("age sign") << "age_limit"
                                  << "-1"
                                  << "eventEdit.errors.ageInvalid";
        QTest::newRow("age fraction") << "age_limit"
                                      << "1.5"
                                      << "eventEdit.errors.ageInvalid";

        // Blank email is accepted as no email; surrounding blanks around a valid address are
        // ignored.
        QTest::newRow("email empty") << "contact_email"
                                     << "  "
                                     << "";
        QTest::newRow("email ok") << "contact_email"
                                  << " info@example.com "
                                  << "";
        QTest::newRow("email no dot") << "contact_email"
                                      << "info@example"
                                      << "eventEdit.errors.emailInvalid";
        QTest::newRow("email two at") << "contact_email"
                                      << "a@b@c.com"
                                      << "eventEdit.errors.emailInvalid";
        QTest::newRow("email blank inside") << "contact_email"
                                            << "a b@c.com"
                                            << "eventEdit.errors.emailInvalid";
        // 250 letters plus "@b.com" is 256 characters; the shape is otherwise valid, so only
        // length causes the rejection.
        QTest::newRow("email too long") << "contact_email" << QString(250, u'a') + "@b.com"
                                        << "eventEdit.errors.emailInvalid";

        // 50 characters is the most a phone may have.
        QTest::newRow("phone 50") << "contact_phone" << QString(50, u'1') << "";
        QTest::newRow("phone 51") << "contact_phone" << QString(51, u'1') << "eventEdit.errors.phoneInvalid";

        QTest::newRow("website empty") << "contact_website"
                                       << ""
                                       << "";
        // A website needs a dot that is not last, no blank, and something after the scheme;
        // "https" is matched in any case.
        QTest::newRow("website three letters") << "contact_website"
                                               << "abc"
                                               << "eventEdit.errors.websiteInvalid";
        QTest::newRow("website bare domain") << "contact_website"
                                             << "example.com"
                                             << "";
        QTest::newRow("website scheme any case") << "contact_website"
                                                 << "HTTPS://x"
                                                 << "";
        QTest::newRow("website scheme alone") << "contact_website"
                                              << "https://"
                                              << "eventEdit.errors.websiteInvalid";
        QTest::newRow("website dot last") << "contact_website"
                                          << "abc."
                                          << "eventEdit.errors.websiteInvalid";
        QTest::newRow("website blank first") << "contact_website"
                                             << "my site.com"
                                             << "eventEdit.errors.websiteInvalid";
        // "a." plus 499 letters is 501 characters, one more than is accepted.
        QTest::newRow("website 501") << "contact_website"
                                     << "a." + QString(499, u'b') << "eventEdit.errors.websiteInvalid";

        // Telegram and Instagram share the 255-character limit and the generic tooLong key.
        QTest::newRow("telegram 255") << "contact_telegram" << QString(255, u't') << "";
        QTest::newRow("telegram 256")
            << "contact_telegram" << QString(256, u't') << "eventEdit.errors.tooLong";
        QTest::newRow("instagram 256")
            << "contact_instagram" << QString(256, u'i') << "eventEdit.errors.tooLong";
    }

    void validation()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The default name is empty and required, so it is filled here; otherwise validate() would
        // also report nameRequired in rows about other fields.
        EventEditValues values;
        values.name = "Named";
        // Maps the row's field name to the member it edits; a name missing here gives a null
        // pointer and the dereference below crashes, so every field used in the rows must be
        // listed.
        const QMap<QString, QString *> slotOf{{"name", &values.name},
                                              {"age_limit", &values.age_limit},
                                              {"contact_email", &values.contact_email},
                                              {"contact_phone", &values.contact_phone},
                                              {"contact_website", &values.contact_website},
                                              {"contact_telegram", &values.contact_telegram},
                                              {"contact_instagram", &values.contact_instagram}};
        *slotOf.value(field) = text;
        // fieldNamed turns the same text into a Field; a name it does not know fails the row.
        const std::optional<Field> named = fieldNamed(field);
        QVERIFY(named);
        // value_or turns "no error" into an empty string to match the data column.
        QCOMPARE(fieldError(*named, values).value_or(QString()), error);
        // Saving checks the same rule, and only that field fails.
        const QMap<Field, QString> all = validate(values);
        // validate() returns only failing fields, so the map is empty for an accepted text and
        // holds exactly this field otherwise.
        QCOMPARE(all.size(), error.isEmpty() ? 0 : 1);
        QCOMPARE(all.value(*named), error);
    }

    // Each row builds form values from a record, edits a copy, and expects the compact JSON of
    // updatePayload(initial, current), with "{}" meaning nothing to send.
    void payload_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<std::function<void(EventEditValues &)>>("change");
        QTest::addColumn<QByteArray>("expected");

        using Change = std::function<void(EventEditValues &)>;
        const QByteArray full(fullRecord);
        QTest::newRow("nothing") << full << Change([](EventEditValues &) {}) << QByteArray("{}");
        // Turning the flag off and back on is no change, because only the final values are
        // compared.
        QTest::newRow("publish off and on") << full << Change([](EventEditValues &v) {
            v.is_published = false;
            v.is_published = true;
        }) << QByteArray("{}");
        // Changing one contact flag sends the whole contacts group; phone_whatsapp goes out as
        // false because the record's 0 was read as false.
        QTest::newRow("viber alone sends all contacts")
            << full << Change([](EventEditValues &v) { v.contact_phone_viber = false; })
            << QByteArray(
                   R"({"contacts":{"email":"a@b.rs","instagram":"@i","phone":"+381","phone_viber":false,)"
                   R"("phone_whatsapp":false,"telegram":"@t","website":"x.rs"}})");
        // From an empty record every untouched contact is empty and is sent as null, while the
        // edited email is sent trimmed.
        QTest::newRow("contacts trimmed and emptied to null")
            << QByteArray("{}") << Change([](EventEditValues &v) { v.contact_email = "  a@b.rs "; })
            << QByteArray(
                   R"({"contacts":{"email":"a@b.rs","instagram":null,"phone":null,"phone_viber":false,)"
                   R"("phone_whatsapp":false,"telegram":null,"website":null}})");
        // Trimmed text is compared, so blanks added around an unchanged value produce no update.
        QTest::newRow("blanks around a contact are no change")
            << full << Change([](EventEditValues &v) { v.contact_telegram = " @t  "; }) << QByteArray("{}");
        // The same ids in another order count as unchanged.
        QTest::newRow("languages reordered") << full << Change([](EventEditValues &v) {
            v.event_languages = {1, 2};
        }) << QByteArray("{}");
        // Adding id 3 sends the full list in the order it was selected.
        QTest::newRow("language added keeps selection order") << full << Change([](EventEditValues &v) {
            v.event_languages = {3, 2, 1};
        }) << QByteArray(R"({"event_languages":[3,2,1]})");
        // Clearing the list sends an empty array, not null.
        QTest::newRow("languages cleared")
            << full << Change([](EventEditValues &v) { v.event_languages = {}; })
            << QByteArray(R"({"event_languages":[]})");
        // The "no limit" preset gives the text "0", which is sent as the number 0, unlike an
        // emptied age.
        QTest::newRow("no limit sends 0")
            << QByteArray("{}") << Change([](EventEditValues &v) { v.age_limit = pressAgePreset(0).ageText; })
            << QByteArray(R"({"age_limit":0})");
        // The record's age 25 is a custom value; pressing custom from it empties the text, and an
        // empty age is sent as null.
        QTest::newRow("cleared custom age sends null")
            << QByteArray(R"({"age_limit": 25})")
            << Change([](EventEditValues &v) { v.age_limit = pressAgeCustom(false, v.age_limit).ageText; })
            << QByteArray(R"({"age_limit":null})");
        QTest::newRow("name trimmed") << full << Change([](EventEditValues &v) { v.name = " Jazz night 2 "; })
                                      << QByteArray(R"({"name":"Jazz night 2"})");
        // Only trailing blanks were added, so the trimmed name equals the original.
        QTest::newRow("name only blanks added")
            << full << Change([](EventEditValues &v) { v.name = "Jazz night  "; }) << QByteArray("{}");
        // Switching format sends only event_format; dog_friendly from the record stays out of the
        // payload.
        QTest::newRow("online keeps dogs")
            << full << Change([](EventEditValues &v) { v.event_format = "offline"; })
            << QByteArray(R"({"event_format":"offline"})");
        // Clearing the currency sends an explicit null so the server drops it.
        QTest::newRow("currency cleared") << full << Change([](EventEditValues &v) { v.currency_id.reset(); })
                                          << QByteArray(R"({"currency_id":null})");
        // A change to one checkout mode sends all three, with the record's unknown telegram mode
        // going out as "off".
        QTest::newRow("checkout sends all three")
            << full << Change([](EventEditValues &v) { v.checkout_phone = "off"; })
            << QByteArray(R"({"checkout_contact_fields":{"full_name":"required","phone":"off",)"
                          R"("telegram_username":"off"}})");
        // Changes in separate groups each add their own key, and is_published is sent under the
        // key "publish".
        QTest::newRow("several groups") << full << Change([](EventEditValues &v) {
            v.dog_friendly = false;
            v.is_published = false;
        }) << QByteArray(R"({"dog_friendly":false,"publish":false})");
    }

    void payload()
    {
        QFETCH(QByteArray, record);
        QFETCH(std::function<void(EventEditValues &)>, change);
        QFETCH(QByteArray, expected);
        const EventEditValues initial =
            valuesFromRecord(EventRecord::fromJson(QJsonDocument::fromJson(record).object()));
        EventEditValues current = initial;
        change(current);
        // Both value sets come from the same record, so only the row's change can make the payload
        // differ.
        QCOMPARE(compact(updatePayload(initial, current)), expected);
    }

    void ageChooser()
    {
        // A preset is highlighted outside custom mode only.
        QVERIFY(agePresetHighlighted(18, false, "18"));
        QVERIFY(!agePresetHighlighted(18, true, "18"));
        QVERIFY(agePresetHighlighted(0, false, "0"));
        QVERIFY(!agePresetHighlighted(0, false, ""));
        // A number that is no preset puts the chooser in custom mode by itself.
        QVERIFY(ageCustomMode(false, "25"));
        QVERIFY(!ageCustomMode(false, "16"));
        QVERIFY(!ageCustomMode(false, ""));
        QVERIFY(ageCustomMode(true, ""));

        // Custom from a preset empties it; from nothing keeps nothing.
        AgeChoice choice = pressAgeCustom(false, "18");
        QVERIFY(choice.customChosen);
        QCOMPARE(choice.ageText, "");
        // Custom again leaves custom mode and empties the value.
        choice = pressAgeCustom(true, "25");
        QVERIFY(!choice.customChosen);
        QCOMPARE(choice.ageText, "");
        // A preset leaves custom mode.
        choice = pressAgePreset(21);
        QVERIFY(!choice.customChosen);
        QCOMPARE(choice.ageText, "21");
        QVERIFY(!ageCustomMode(choice.customChosen, choice.ageText));

        // Only ASCII digits survive: letters, signs and blanks are dropped, and a non-ASCII digit
        // is dropped too.
        QCOMPARE(filterAgeInput("1a2-3 4"), "123");
        QCOMPARE(filterAgeInput("٣"), "");
    }

    // Unknown ids are dropped before counting; one or two names are joined with ", " in selection
    // order, and three or more give the first name plus the count of the others, e.g. 3 names give
    // count=2.
    void languagesSummary_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << QList<qint64>{} << "";
        QTest::newRow("one") << QList<qint64>{2} << "Russian";
        QTest::newRow("two in selection order") << QList<qint64>{3, 1} << "Serbian, English";
        // Id 9 is unknown and id 4 is stored as text in the metadata, so only English remains and
        // it is shown as a single name.
        QTest::newRow("unknown left out") << QList<qint64>{9, 1, 4} << "English";
        QTest::newRow("three") << QList<qint64>{2, 1, 3}
                               << "eventEdit.field.multiselectSummary{count=2,first=Russian}";
    }

    void languagesSummary()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, summary);
        QCOMPARE(eventedit::languagesSummary(ids, metadataLanguages, fakeTranslate), summary);
    }

    // Covers and schedules switch to their empty key at zero; a schedule count that is absent is
    // treated like zero.
    void rowSummaries()
    {
        QCOMPARE(coversSubtitle(0, fakeTranslate), "eventEdit.nav.coverEmpty");
        QCOMPARE(coversSubtitle(3, fakeTranslate), "eventEdit.nav.coverSubtitle{count=3}");
        QCOMPARE(scheduleSubtitle(std::nullopt, fakeTranslate), "eventEdit.nav.scheduleEmpty");
        QCOMPARE(scheduleSubtitle(0, fakeTranslate), "eventEdit.nav.scheduleEmpty");
        QCOMPARE(scheduleSubtitle(2, fakeTranslate), "eventEdit.nav.scheduleSubtitle{count=2}");

        // Reads only the venue part of a parsed record, so each case below needs just a venue
        // object.
        const auto venue = [](const char *json) {
            return EventRecord::fromJson(QJsonDocument::fromJson(json).object()).venue;
        };
        QCOMPARE(venueSubtitle(venue("{}"), fakeTranslate), "eventEdit.nav.venueEmpty");
        // The name is returned as given, markup included, with no escaping.
        QCOMPARE(venueSubtitle(venue(R"({"venue": {"name": "Dom <b>omladine</b>"}})"), fakeTranslate),
                 "Dom <b>omladine</b>");
        // A formatted address takes precedence over the venue name.
        QCOMPARE(venueSubtitle(venue(R"({"venue": {"name": "Dom", "formatted_address": "Makedonska 22"}})"),
                               fakeTranslate),
                 "Makedonska 22");
        // A blank name and an empty address both count as no venue.
        QCOMPARE(venueSubtitle(venue(R"({"venue": {"name": " ", "formatted_address": ""}})"), fakeTranslate),
                 "eventEdit.nav.venueEmpty");
    }

    // With neither price nor categories the row asks for setup; price 0 means free; a price and
    // categories are joined with " · ".
    void ticketSummary_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("summary");
        QTest::newRow("neither") << QByteArray("{}") << "eventEdit.nav.ticketsSetup";
        QTest::newRow("free") << QByteArray(R"({"default_price_euro_cent": 0})")
                              << "eventEdit.nav.ticketsFree";
        QTest::newRow("price and categories")
            << QByteArray(
                   R"({"default_price_euro_cent": 1500, "currency": {"code": "EUR"}, "ticket_categories_count": 2})")
            << QString::fromUtf8("€1,500 · eventEdit.nav.ticketsSubtitle{count=2}");
        // A null price is no price, and the float 1.0 still counts as one category.
        QTest::newRow("categories only as float")
            << QByteArray(R"({"default_price_euro_cent": null, "ticket_categories_count": 1.0})")
            << "eventEdit.nav.ticketsSubtitle{count=1}";
        // Zero categories with no price falls back to the setup text.
        QTest::newRow("no categories")
            << QByteArray(R"({"ticket_categories_count": 0})") << "eventEdit.nav.ticketsSetup";
    }

    void ticketSummary()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, summary);
        const EventRecord event = EventRecord::fromJson(QJsonDocument::fromJson(record).object());
        // "en" is the locale used to format the price in these rows.
        QCOMPARE(eventedit::ticketSummary(event, "en", fakeTranslate), summary);
    }

    // Blank or absent text shows the empty preview; plain text is trimmed with markup kept; a JSON
    // object with a "blocks" key, even padded with blanks, shows the rich-text preview.
    void descriptionPreview_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("preview");
        QTest::newRow("absent") << QString() << "eventEdit.description.previewEmpty";
        QTest::newRow("blank") << "  \n "
                               << "eventEdit.description.previewEmpty";
        QTest::newRow("plain") << "  Bring <b>friends</b> \n"
                               << "Bring <b>friends</b>";
        QTest::newRow("document") << R"( {"time": 1, "blocks": []} )"
                                  << "eventEdit.description.previewRich";
        // Only an object holding "blocks" counts as a document; other objects, arrays and broken
        // JSON are shown as the stored text.
        QTest::newRow("object without blocks") << R"({"text": "hi"})"
                                               << R"({"text": "hi"})";
        QTest::newRow("array") << R"([{"blocks": []}])"
                               << R"([{"blocks": []}])";
        QTest::newRow("broken json") << R"({"blocks": [)"
                                     << R"({"blocks": [)";
    }

    void descriptionPreview()
    {
        QFETCH(QString, stored);
        QFETCH(QString, preview);
        // A null QString becomes nullopt, which keeps the "absent" row distinct from the blank
        // one.
        QCOMPARE(eventedit::descriptionPreview(
                     stored.isNull() ? std::nullopt : std::optional<QString>(stored), fakeTranslate),
                 preview);
    }
};

// Runs the slots with a core application only, since nothing here needs a window.
QTEST_GUILESS_MAIN(TestEventEditRules)
#include "tst_eventeditrules.moc"
