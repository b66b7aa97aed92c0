/*
 * Checks how EventRecord::fromJson reads loosely typed JSON, and the rules built on a record.
 * These are the published flag, the list, card and detail status badges, the colour and initial of
 * a name, the public link and the list filters. Records are written as JSON objects. The time
 * rules are given a fixed `now`, so each row's offset decides its badge no matter when the test
 * runs. The helper field() reads one member by name, which lets a single data table probe many
 * members, with null standing for a member that was not read.
 */
#include "data/EventFilters.h"
#include "data/EventLink.h"
#include "data/EventRecord.h"
#include "data/EventStatus.h"
#include "data/NameColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace tivora;

// Lets StatusTone be used as a QTest data column.
Q_DECLARE_METATYPE(tivora::StatusTone)

namespace {

// Every time rule is passed this instant rather than the clock, at noon UTC.
const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

// Negative offsets give past instants; the text carries milliseconds and a UTC marker, so the
// reader sees the exact instant.
QString isoFromNow(qint64 msecs)
{
    return now.addMSecs(msecs).toString(Qt::ISODateWithMs);
}

constexpr qint64 hour = 3'600'000;
constexpr qint64 day = 24 * hour;

// Sets is_published so a row passes the draft rule and reaches the rules after it.
QJsonObject published(QJsonObject event)
{
    event.insert("is_published", true);
    return event;
}

// Counts are passed as doubles, the only number kind JSON stores.
QJsonObject withStats(double sold, double total)
{
    return published({{"stats", QJsonObject{{"tickets_sold", sold}, {"tickets_total", total}}}});
}

// Each overload maps an empty optional to a null QVariant, so one expected column can hold both
// values and absence.
QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// One field of a record by a dotted name, null when the record leaves it out.
QVariant field(const EventRecord &event, const QString &name)
{
    // uuid comes back as a plain string, empty when missing or mistyped, never as null.
    if (name == "uuid")
        return event.uuid;
    if (name == "name")
        return orNull(event.name);
    if (name == "start_date")
        return orNull(event.start_date);
    if (name == "has_future_dates")
        return event.has_future_dates;
    // Nested records are reported only as present or not.
    if (name == "nearest_calendar")
        return event.nearest_calendar.has_value();
    // The enum is turned back into its JSON text, and null when the format was not read.
    if (name == "event_format")
        return event.event_format
                   ? QVariant(*event.event_format == EventFormat::Online ? "online" : "offline")
                   : QVariant();
    if (name == "age_limit")
        return orNull(event.age_limit);
    if (name == "currencyId")
        return orNull(event.currencyId());
    if (name == "place_name")
        return orNull(event.place_name);
    if (name == "city_name")
        return orNull(event.city_name);
    // Only the count of languages that were read is checked.
    if (name == "languages")
        return event.languages.size();
    if (name == "stats")
        return event.stats.has_value();
    if (name == "stats.tickets_total")
        return event.stats ? orNull(event.stats->tickets_total) : QVariant();
    if (name == "venue")
        return event.venue.has_value();
    if (name == "venue.map_provider")
        return event.venue ? QVariant(event.venue->map_provider) : QVariant();
    if (name == "venue.formatted_address")
        return event.venue ? orNull(event.venue->formatted_address) : QVariant();
    if (name == "venue.lat")
        return event.venue ? orNull(event.venue->lat) : QVariant();
    if (name == "contacts.phone_viber")
        return event.contacts ? QVariant(event.contacts->phone_viber) : QVariant();
    // The enum is cast to int so it compares with int(ContactFieldMode::...) in the data rows.
    if (name == "checkout.full_name")
        return static_cast<int>(event.checkout_contact_fields.full_name);
    if (name == "checkout.phone")
        return static_cast<int>(event.checkout_contact_fields.phone);
    if (name == "card_videos")
        return event.card_videos.size();
    if (name == "card_videos.0.sort_order")
        return event.card_videos.isEmpty() ? QVariant() : QVariant(event.card_videos[0].sort_order);
    // Reports whether the first card item is a video.
    if (name == "card_videos.0.video")
        return event.card_videos.isEmpty() ? QVariant() : QVariant(event.card_videos[0].isVideo());
    if (name == "ticket_categories_count")
        return orNull(event.ticket_categories_count);
    if (name == "default_price_euro_cent")
        return orNull(event.default_price_euro_cent);
    // A field name with no branch aborts the run, so a misspelt name in a data row cannot pass
    // silently.
    qFatal("no such field in the test: %s", qPrintable(name));
}

// Every top-level key the reader looks at; everyFieldOfOneKind gives each of them the same value.
const QStringList topLevelKeys{"uuid",
                               "name",
                               "start_date",
                               "nearest_calendar",
                               "has_future_dates",
                               "timezone",
                               "organizer_publish_status",
                               "is_published",
                               "event_url",
                               "event_format",
                               "age_limit",
                               "dog_friendly",
                               "is_international",
                               "languages",
                               "currency",
                               "currency_id",
                               "place",
                               "city",
                               "venue",
                               "contacts",
                               "checkout_contact_fields",
                               "description",
                               "card_videos",
                               "schedule_count",
                               "ticket_categories_count",
                               "default_price_euro_cent",
                               "stats"};

} // namespace

class TestEventRecord : public QObject {
    Q_OBJECT

private slots:
    // Runs before every other slot and sets TZ for the whole process.
    void initTestCase()
    {
        // Far from UTC, so a bare date read as local midnight would land on another day.
        qputenv("TZ", "Pacific/Kiritimati");
    }

    // A present, non-null organizer_publish_status decides by truthiness: false, 0 and "" are
    // unpublished, while the text "0" and an empty array count as published. Null or absent falls
    // back to is_published, which must be true itself.
    void publishedFlag_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<bool>("expected");
        QTest::newRow("neither field") << QJsonObject{} << false;
        QTest::newRow("organizer false beats is_published true")
            << QJsonObject{{"organizer_publish_status", false}, {"is_published", true}} << false;
        QTest::newRow("organizer null falls back")
            << QJsonObject{{"organizer_publish_status", QJsonValue::Null}, {"is_published", true}} << true;
        QTest::newRow("organizer 0 is not a fallback")
            << QJsonObject{{"organizer_publish_status", 0}, {"is_published", true}} << false;
        QTest::newRow("organizer 1") << QJsonObject{{"organizer_publish_status", 1}} << true;
        QTest::newRow("organizer text \"0\" is truthy")
            << QJsonObject{{"organizer_publish_status", "0"}} << true;
        QTest::newRow("organizer empty text")
            << QJsonObject{{"organizer_publish_status", ""}, {"is_published", true}} << false;
        QTest::newRow("organizer empty array is truthy")
            << QJsonObject{{"organizer_publish_status", QJsonArray{}}} << true;
        QTest::newRow("is_published alone") << QJsonObject{{"is_published", true}} << true;
        QTest::newRow("is_published 0") << QJsonObject{{"is_published", 0}} << false;
        QTest::newRow("is_published null") << QJsonObject{{"is_published", QJsonValue::Null}} << false;
    }

    void publishedFlag()
    {
        QFETCH(QJsonObject, event);
        QFETCH(bool, expected);
        QCOMPARE(isPublished(EventRecord::fromJson(event)), expected);
    }

    // Rules in order: the archive filter wins; then a draft; then a sold share when tickets_total
    // is a number above 0; then future dates give live; then the start: more than 7 days ahead is
    // soon, 0 to 7 days is live, and earlier, missing or unreadable starts are past.
    void listStatus_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<bool>("archivedFilter");
        QTest::addColumn<StatusTone>("tone");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("percent"); // -1: a badge, no share

        const auto startingIn = [](qint64 msecs) { return published({{"start_date", isoFromNow(msecs)}}); };

        // Sales data does not stop the archive filter from showing the archived badge.
        QTest::newRow("archive filter beats a share")
            << withStats(40, 200) << true << StatusTone::Neutral << "eventStatus.archived" << -1;
        QTest::newRow("archive filter on a draft")
            << QJsonObject{} << true << StatusTone::Neutral << "eventStatus.archived" << -1;
        QTest::newRow("organizer false, is_published true")
            << QJsonObject{{"organizer_publish_status", false},
                           {"is_published", true},
                           {"has_future_dates", true}}
            << false << StatusTone::Neutral << "eventStatus.draft" << -1;
        // Dropping is_published makes a draft, and a draft shows no share even with sales.
        QJsonObject draftWithSales = withStats(40, 200);
        draftWithSales.remove("is_published");
        QTest::newRow("a draft shows no share")
            << draftWithSales << false << StatusTone::Neutral << "eventStatus.draft" << -1;
        // 40 of 200 is 20 percent.
        QTest::newRow("40 of 200 sold") << withStats(40, 200) << false << StatusTone::Neutral << "" << 20;
        // 1 of 200 is 0.5 percent, shown as 1, so halves round up.
        QTest::newRow("half a percent rounds up")
            << withStats(1, 200) << false << StatusTone::Neutral << "" << 1;
        // 2 of 3 is 66.67 percent, shown as 67.
        QTest::newRow("two thirds") << withStats(2, 3) << false << StatusTone::Neutral << "" << 67;
        // 250 of 200 would be 125 percent and is clamped to 100.
        QTest::newRow("oversold clamps to 100")
            << withStats(250, 200) << false << StatusTone::Neutral << "" << 100;
        QTest::newRow("negative sold clamps to 0")
            << withStats(-5, 200) << false << StatusTone::Neutral << "" << 0;
        // With tickets_sold missing the share is 0 of 50, so 0 percent.
        QTest::newRow("sold absent counts as 0") << published({{"stats", QJsonObject{{"tickets_total", 50}}}})
                                                 << false << StatusTone::Neutral << "" << 0;
        // A total of 0 gives no share, so the row falls through to the future-dates rule.
        QJsonObject unlimited = withStats(40, 0);
        unlimited.insert("has_future_dates", true);
        QTest::newRow("total 0 means no limit, no share")
            << unlimited << false << StatusTone::Success << "eventStatus.live" << -1;
        // A total written as text is not read, so again no share and the future dates decide.
        QTest::newRow("total as text is no total")
            << published({{"stats", QJsonObject{{"tickets_sold", 40}, {"tickets_total", "200"}}},
                          {"has_future_dates", true}})
            << false << StatusTone::Success << "eventStatus.live" << -1;
        // A start 30 days ago is overruled by has_future_dates.
        QJsonObject pastWithFutureDates = startingIn(-30 * day);
        pastWithFutureDates.insert("has_future_dates", true);
        QTest::newRow("future dates are live")
            << pastWithFutureDates << false << StatusTone::Success << "eventStatus.live" << -1;
        // Anything past 7 days, even by one millisecond, is soon; exactly 7 days is still live.
        QTest::newRow("7.5 days ahead")
            << startingIn(7 * day + 12 * hour) << false << StatusTone::Warning << "eventStatus.soon" << -1;
        QTest::newRow("just over 7 days ahead")
            << startingIn(7 * day + 1) << false << StatusTone::Warning << "eventStatus.soon" << -1;
        QTest::newRow("exactly 7 days ahead")
            << startingIn(7 * day) << false << StatusTone::Success << "eventStatus.live" << -1;
        QTest::newRow("3 days ahead")
            << startingIn(3 * day) << false << StatusTone::Success << "eventStatus.live" << -1;
        // Zero belongs to live, so "past" needs a start strictly before now.
        QTest::newRow("starting now")
            << startingIn(0) << false << StatusTone::Success << "eventStatus.live" << -1;
        QTest::newRow("1 hour ago") << startingIn(-hour) << false << StatusTone::Neutral << "eventStatus.past"
                                    << -1;
        // 03:00 at +03:00 is midnight UTC, 7.5 days after the noon of `now`, so it is soon.
        QTest::newRow("start with an offset") << published({{"start_date", "2026-03-09T03:00:00+03:00"}})
                                              << false << StatusTone::Warning << "eventStatus.soon" << -1;
        // Read as midnight UTC the bare date is also 7.5 days ahead and soon; read as local
        // midnight at UTC+14 it would be 7 days minus 2 hours ahead and show live.
        QTest::newRow("bare date is midnight UTC") << published({{"start_date", "2026-03-09"}}) << false
                                                   << StatusTone::Warning << "eventStatus.soon" << -1;
        QTest::newRow("no start") << published({}) << false << StatusTone::Neutral << "eventStatus.past"
                                  << -1;
        QTest::newRow("unreadable start") << published({{"start_date", "next friday"}}) << false
                                          << StatusTone::Neutral << "eventStatus.past" << -1;
        // A start given as a number is not read as a time, so there is no start and the badge is
        // past.
        QTest::newRow("start as number") << published({{"start_date", 1772366400000.0}}) << false
                                         << StatusTone::Neutral << "eventStatus.past" << -1;
    }

    void listStatus()
    {
        QFETCH(QJsonObject, event);
        QFETCH(bool, archivedFilter);
        QFETCH(StatusTone, tone);
        QFETCH(QString, key);
        QFETCH(int, percent);
        const DisplayStatus status = listDisplayStatus(EventRecord::fromJson(event), archivedFilter, now);
        // Share rows check only the percent, its range and an empty label; badge rows check tone
        // and key.
        QCOMPARE(status.soldShare.has_value(), percent >= 0);
        if (percent >= 0) {
            QCOMPARE(status.soldPercent(), percent);
            QVERIFY(*status.soldShare >= 0 && *status.soldShare <= 100);
            QVERIFY(status.labelKey.isEmpty());
            return;
        }
        QCOMPARE(status.tone, tone);
        QCOMPARE(status.labelKey, key);
    }

    // Card badges never carry a share: the same sales 3 days ahead show live.
    void cardStatusHasNoShare()
    {
        QJsonObject event = withStats(40, 200);
        event.insert("start_date", isoFromNow(3 * day));
        const DisplayStatus status = cardDisplayStatus(EventRecord::fromJson(event), now);
        QVERIFY(!status.soldShare);
        QCOMPARE(status.labelKey, QStringLiteral("eventStatus.live"));
    }

    // Detail badges use the nearest calendar slot's date_start when it is readable, and start_date
    // otherwise; sales never give a share here.
    void detailStatus_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<StatusTone>("tone");
        QTest::addColumn<QString>("key");

        const auto slot = [](const QJsonValue &dateStart) { return QJsonObject{{"date_start", dateStart}}; };

        // A slot 3 days ahead gives live although the start ended an hour ago.
        QTest::newRow("nearest slot ahead beats an ended start")
            << published({{"start_date", isoFromNow(-hour)}, {"nearest_calendar", slot(isoFromNow(3 * day))}})
            << StatusTone::Success << "eventDetail.badge.live";
        // A slot 10 days ahead gives soon although start_date is only 3 days ahead.
        QTest::newRow("nearest slot far ahead")
            << published(
                   {{"start_date", isoFromNow(3 * day)}, {"nearest_calendar", slot(isoFromNow(10 * day))}})
            << StatusTone::Warning << "eventDetail.badge.soon";
        // A past slot gives past although start_date is still ahead.
        QTest::newRow("nearest slot past")
            << published({{"start_date", isoFromNow(3 * day)}, {"nearest_calendar", slot(isoFromNow(-day))}})
            << StatusTone::Neutral << "eventDetail.badge.past";
        // A slot whose date is null, or a slot that is not an object, falls back to start_date.
        QTest::newRow("slot without a date uses start_date")
            << published({{"start_date", isoFromNow(3 * day)}, {"nearest_calendar", slot(QJsonValue::Null)}})
            << StatusTone::Success << "eventDetail.badge.live";
        QTest::newRow("slot as text uses start_date")
            << published({{"start_date", isoFromNow(9 * day)}, {"nearest_calendar", "tomorrow"}})
            << StatusTone::Warning << "eventDetail.badge.soon";
        QTest::newRow("draft") << QJsonObject{{"organizer_publish_status", false}, {"has_future_dates", true}}
                               << StatusTone::Neutral << "eventDetail.badge.draft";
        QTest::newRow("future dates")
            << published({{"has_future_dates", true}}) << StatusTone::Success << "eventDetail.badge.live";
        QJsonObject soldWell = withStats(40, 200);
        soldWell.insert("start_date", isoFromNow(10 * day));
        // Sales are ignored in the detail, so 10 days ahead gives soon.
        QTest::newRow("no share in the detail")
            << soldWell << StatusTone::Warning << "eventDetail.badge.soon";
        QTest::newRow("nothing dated") << published({}) << StatusTone::Neutral << "eventDetail.badge.past";
    }

    void detailStatus()
    {
        QFETCH(QJsonObject, event);
        QFETCH(StatusTone, tone);
        QFETCH(QString, key);
        const DisplayStatus status = detailDisplayStatus(EventRecord::fromJson(event), now);
        QVERIFY(!status.soldShare);
        QCOMPARE(status.tone, tone);
        QCOMPARE(status.labelKey, key);
    }

    // The expected indexes follow an unsigned 32-bit sum of UTF-16 code units modulo 5, e.g. "Ana"
    // is 65+110+97 = 272, and 272 mod 5 = 2. The initial is the first character cluster of the
    // trimmed name in upper case, or "·" when nothing is left.
    void nameColorAndInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("initial");
        QTest::newRow("empty") << "" << 0 << "#E6E4F5"
                               << "·";
        // The initial comes from the trimmed name and the colour from the untrimmed one: three
        // spaces sum to 96, index 1.
        QTest::newRow("blank: colour of the untrimmed name") << "   " << 1 << "#D2E3F4"
                                                             << "·";
        QTest::newRow("ASCII") << "Ana" << 2 << "#E1F5EE"
                               << "A";
        QTest::newRow("lower case, leading space") << " ana" << 1 << "#D2E3F4"
                                                   << "A";
        QTest::newRow("Cyrillic") << "Концерт" << 0 << "#E6E4F5"
                                  << "К";
        QTest::newRow("Cyrillic lower") << "ёлка" << 2 << "#E1F5EE"
                                        << "Ё";
        // The surrogate pair is summed as two code units, which is why the index is 4.
        QTest::newRow("emoji first") << "😀 Party" << 4 << "#FBEAF0"
                                     << "😀";
        // Both regional indicators stay together as one initial.
        QTest::newRow("flag first") << "🇷🇸 Fest" << 3 << "#FAEEDA"
                                    << "🇷🇸";
        // The combining accent stays with its base letter.
        QTest::newRow("combining accent") << "e\u0301vent" << 0 << "#E6E4F5"
                                          << "E\u0301";
        // Upper-casing ß gives two letters, "SS".
        QTest::newRow("sharp s") << "ßpa" << 2 << "#E1F5EE"
                                 << "SS";
        // 60001 × U+9FFF passes 2^31: a signed sum would go negative.
        QTest::newRow("sum past 2^31")
            << QString(60001, QChar(0x9FFF)) << 4 << "#FBEAF0" << QString(QChar(0x9FFF));
        // 105000 × U+9FFF passes 2^32: the sum wraps (unwrapped it would give 0).
        QTest::newRow("sum past 2^32")
            << QString(105000, QChar(0x9FFF)) << 4 << "#FBEAF0" << QString(QChar(0x9FFF));
    }

    void nameColorAndInitial()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, background);
        QFETCH(QString, initial);
        QCOMPARE(nameColorIndex(name), index);
        QCOMPARE(nameColor(name).background, background);
        QCOMPARE(nameInitial(name), initial);
    }

    // The names reuse earlier rows with indexes 0, 1, 2, 3 and 4, covering each palette entry
    // once.
    void paletteTextColours()
    {
        // Each index keeps its own text colour with its background.
        QCOMPARE(nameColor("").text, QStringLiteral("#534AB7"));
        QCOMPARE(nameColor("   ").text, QStringLiteral("#185FA5"));
        QCOMPARE(nameColor("Ana").text, QStringLiteral("#0F6E56"));
        QCOMPARE(nameColor("🇷🇸 Fest").text, QStringLiteral("#854F0B"));
        QCOMPARE(nameColor("😀 Party").text, QStringLiteral("#993556"));
    }

    void publicLink_data()
    {
        QTest::addColumn<QJsonValue>("eventUrl");
        QTest::addColumn<QString>("expected"); // empty: no link
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("number") << QJsonValue(42) << "";
        QTest::newRow("empty") << QJsonValue("") << "";
        QTest::newRow("blank") << QJsonValue("   ") << "";
        QTest::newRow("no scheme") << QJsonValue("tivora.app/e/rock") << "https://tivora.app/e/rock";
        QTest::newRow("no scheme, padded")
            << QJsonValue("  tivora.app/e/rock ") << "https://tivora.app/e/rock";
        QTest::newRow("http kept") << QJsonValue("http://127.0.0.1/e") << "http://127.0.0.1/e";
        QTest::newRow("https kept") << QJsonValue("https://tivora.app/e") << "https://tivora.app/e";
        QTest::newRow("scheme in capitals") << QJsonValue("HTTPS://tivora.app/e") << "HTTPS://tivora.app/e";
        QTest::newRow("mixed case http") << QJsonValue("Http://tivora.app/e") << "Http://tivora.app/e";
        // Only a scheme followed by "://" counts, so a host that merely starts with "http" and a
        // scheme without slashes both get the prefix.
        QTest::newRow("host starting with http") << QJsonValue("httpbin.org/e") << "https://httpbin.org/e";
        QTest::newRow("scheme without slashes")
            << QJsonValue("https:tivora.app") << "https://https:tivora.app";
    }

    void publicLink()
    {
        QFETCH(QJsonValue, eventUrl);
        QFETCH(QString, expected);
        QJsonObject json;
        // The absent row leaves the key out entirely, keeping it distinct from an explicit null.
        if (!eventUrl.isUndefined())
            json.insert("event_url", eventUrl);
        const auto url = publicEventUrl(EventRecord::fromJson(json));
        QCOMPARE(url.value_or(QString()), expected);
        // No link is nullopt, never an empty string.
        QCOMPARE(url.has_value(), !expected.isEmpty());
    }

    // The status column is the value sent for the filter; "draft" sends "drafts", "archived" sends
    // "archive", and "all" sends none.
    void listFilters_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("labelKey");
        QTest::addColumn<QVariant>("status"); // null: no status parameter
        QTest::newRow("all") << "all"
                             << "events.filter.all" << QVariant();
        QTest::newRow("published") << "published"
                                   << "events.filter.published" << QVariant("published");
        QTest::newRow("draft") << "draft"
                               << "events.filter.draft" << QVariant("drafts");
        QTest::newRow("archived") << "archived"
                                  << "events.filter.archived" << QVariant("archive");
    }

    void listFilters()
    {
        QFETCH(QString, id);
        QFETCH(QString, labelKey);
        QFETCH(QVariant, status);
        const auto filter = eventListFilter(id);
        QVERIFY(filter);
        QCOMPARE(filter->labelKey, labelKey);
        QCOMPARE(orNull(filter->status), status);
        QCOMPARE(orNull(eventListStatus(id)), status);
    }

    // Filters come in a fixed order, and the status value "drafts" is not accepted as an id.
    void listFilterOrderAndUnknownIds()
    {
        QStringList ids;
        for (const EventListFilter &filter : eventListFilters())
            ids << filter.id;
        QCOMPARE(ids, (QStringList{"all", "published", "draft", "archived"}));
        QVERIFY(!eventListFilter("drafts"));
        QVERIFY(!eventListStatus("drafts")); // an unknown id lists everything, like "all"
    }

    // A value of the wrong kind is left unread rather than converted; each row names the one
    // member it checks.
    void defensiveReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        const QVariant null;
        QTest::newRow("name as number") << QByteArray(R"({"name": 42})") << "name" << null;
        // A number uuid gives an empty string, not null.
        QTest::newRow("uuid as number") << QByteArray(R"({"uuid": 7})") << "uuid" << QVariant(QString());
        QTest::newRow("start_date as object") << QByteArray(R"({"start_date": {}})") << "start_date" << null;
        QTest::newRow("has_future_dates as text")
            << QByteArray(R"({"has_future_dates": "true"})") << "has_future_dates" << QVariant(false);
        QTest::newRow("nearest_calendar as array")
            << QByteArray(R"({"nearest_calendar": []})") << "nearest_calendar" << QVariant(false);
        QTest::newRow("event_format unknown")
            << QByteArray(R"({"event_format": "hybrid"})") << "event_format" << null;
        QTest::newRow("event_format in capitals")
            << QByteArray(R"({"event_format": "Online"})") << "event_format" << null;
        QTest::newRow("event_format online")
            << QByteArray(R"({"event_format": "online"})") << "event_format" << QVariant("online");
        QTest::newRow("event_format offline")
            << QByteArray(R"({"event_format": "offline"})") << "event_format" << QVariant("offline");
        // A text age and a fractional age are both refused.
        QTest::newRow("age_limit as text") << QByteArray(R"({"age_limit": "18"})") << "age_limit" << null;
        QTest::newRow("age_limit fractional") << QByteArray(R"({"age_limit": 12.5})") << "age_limit" << null;
        QTest::newRow("age_limit") << QByteArray(R"({"age_limit": 18})") << "age_limit"
                                   << QVariant(qint64(18));
        // 1e300 does not fit an integer count and is dropped.
        QTest::newRow("count huge") << QByteArray(R"({"ticket_categories_count": 1e300})")
                                    << "ticket_categories_count" << null;
        QTest::newRow("price as text")
            << QByteArray(R"({"default_price_euro_cent": "500"})") << "default_price_euro_cent" << null;
        // A price of 0 is kept and read as a double.
        QTest::newRow("price 0 is kept")
            << QByteArray(R"({"default_price_euro_cent": 0})") << "default_price_euro_cent" << QVariant(0.0);
        // The currency object's numeric id wins; if that object is not an object or its id is
        // text, currency_id is used, but a text currency_id is refused too.
        QTest::newRow("currency record wins")
            << QByteArray(R"({"currency": {"id": 3, "code": "EUR"}, "currency_id": 5})") << "currencyId"
            << QVariant(qint64(3));
        QTest::newRow("currency_id when no record")
            << QByteArray(R"({"currency_id": 5})") << "currencyId" << QVariant(qint64(5));
        QTest::newRow("currency as array")
            << QByteArray(R"({"currency": [3], "currency_id": 5})") << "currencyId" << QVariant(qint64(5));
        QTest::newRow("currency id as text") << QByteArray(R"({"currency": {"id": "3"}, "currency_id": 5})")
                                             << "currencyId" << QVariant(qint64(5));
        QTest::newRow("currency_id as text") << QByteArray(R"({"currency_id": "5"})") << "currencyId" << null;
        QTest::newRow("place name") << QByteArray(R"({"place": {"name": "Dom omladine"}})") << "place_name"
                                    << QVariant("Dom omladine");
        QTest::newRow("place as array") << QByteArray(R"({"place": ["Dom"]})") << "place_name" << null;
        QTest::newRow("city as text") << QByteArray(R"({"city": "Novi Sad"})") << "city_name" << null;
        QTest::newRow("languages as object")
            << QByteArray(R"({"languages": {"id": 1}})") << "languages" << QVariant(qsizetype(0));
        // Of the five items only the object with a numeric id is read.
        QTest::newRow("languages with junk items")
            << QByteArray(R"({"languages": [1, null, "en", {"id": 2}, []]})") << "languages"
            << QVariant(qsizetype(1));
        QTest::newRow("stats as array")
            << QByteArray(R"({"stats": [40, 200]})") << "stats" << QVariant(false);
        QTest::newRow("tickets_total as text")
            << QByteArray(R"({"stats": {"tickets_total": "200"}})") << "stats.tickets_total" << null;
        QTest::newRow("venue as text")
            << QByteArray(R"({"venue": "Main hall"})") << "venue" << QVariant(false);
        // The map provider defaults to "google" when absent or null.
        QTest::newRow("map provider absent")
            << QByteArray(R"({"venue": {}})") << "venue.map_provider" << QVariant("google");
        QTest::newRow("map provider null") << QByteArray(R"({"venue": {"map_provider": null}})")
                                           << "venue.map_provider" << QVariant("google");
        QTest::newRow("map provider osm")
            << QByteArray(R"({"venue": {"map_provider": "osm"}})") << "venue.map_provider" << QVariant("osm");
        // formatted_address falls back to address_line when missing.
        QTest::newRow("formatted address falls back") << QByteArray(R"({"venue": {"address_line": "Trg 1"}})")
                                                      << "venue.formatted_address" << QVariant("Trg 1");
        QTest::newRow("formatted address kept")
            << QByteArray(R"({"venue": {"address_line": "Trg 1", "formatted_address": "Trg 1, Novi Sad"}})")
            << "venue.formatted_address" << QVariant("Trg 1, Novi Sad");
        QTest::newRow("lat as text") << QByteArray(R"({"venue": {"lat": "45.25"}})") << "venue.lat" << null;
        QTest::newRow("viber as text") << QByteArray(R"({"contacts": {"phone_viber": "yes"}})")
                                       << "contacts.phone_viber" << QVariant(false);
        QTest::newRow("checkout fields absent")
            << QByteArray("{}") << "checkout.full_name" << QVariant(int(ContactFieldMode::Off));
        QTest::newRow("checkout fields as array") << QByteArray(R"({"checkout_contact_fields": ["phone"]})")
                                                  << "checkout.phone" << QVariant(int(ContactFieldMode::Off));
        QTest::newRow("checkout phone required")
            << QByteArray(R"({"checkout_contact_fields": {"phone": "required"}})") << "checkout.phone"
            << QVariant(int(ContactFieldMode::Required));
        // An unknown mode and a non-object container both read as Off.
        QTest::newRow("checkout unknown mode")
            << QByteArray(R"({"checkout_contact_fields": {"full_name": "always"}})") << "checkout.full_name"
            << QVariant(int(ContactFieldMode::Off));
        QTest::newRow("card_videos null")
            << QByteArray(R"({"card_videos": null})") << "card_videos" << QVariant(qsizetype(0));
        // A card item without sort_order gets 0, and one without a mime type is an image.
        QTest::newRow("card item without order") << QByteArray(R"({"card_videos": [{"id": 1, "url": "u"}]})")
                                                 << "card_videos.0.sort_order" << QVariant(0.0);
        QTest::newRow("card item without type is an image")
            << QByteArray(R"({"card_videos": [{"id": 1}]})") << "card_videos.0.video" << QVariant(false);
        QTest::newRow("card item video") << QByteArray(R"({"card_videos": [{"mime_type": "video/mp4"}]})")
                                         << "card_videos.0.video" << QVariant(true);
    }

    void defensiveReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QJsonParseError error;
        // Checking the parse error first makes sure a failing row is about the reader, not about
        // an invalid literal.
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const EventRecord event = EventRecord::fromJson(document.object());
        QCOMPARE(::field(event, field), expected);
        // raw must hold the input object unchanged, whatever was read from it.
        QCOMPARE(event.raw, document.object());
    }

    // Every field, top level and nested, of one wrong kind: the record reads, and every rule
    // runs on it.
    void everyFieldOfOneKind_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("number as text") << QJsonValue("12");
        QTest::newRow("empty text") << QJsonValue("");
        QTest::newRow("fraction") << QJsonValue(-1.5);
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("array") << QJsonValue(QJsonArray{1, "x", QJsonValue::Null});
        QTest::newRow("empty object") << QJsonValue(QJsonObject{});
    }

    // One value fills every top-level key and every nested key. Every object-valued field then
    // gets the nested object, so the nested readers see the same wrong value.
    void everyFieldOfOneKind()
    {
        QFETCH(QJsonValue, value);
        QJsonObject nested;
        for (const char *key : {"name", "date_start", "is_past", "tickets_sold", "tickets_total", "id",
                                "code", "formatted_address", "address_line", "map_provider", "lat",
                                "full_name", "phone", "phone_viber", "url", "sort_order", "mime_type"})
            nested.insert(key, value);
        QJsonObject json;
        for (const QString &key : topLevelKeys)
            json.insert(key, value);
        for (const char *key : {"nearest_calendar", "currency", "place", "city", "venue", "contacts",
                                "checkout_contact_fields", "stats"})
            json.insert(key, nested);
        json.insert("languages", QJsonArray{nested, value});
        json.insert("card_videos", QJsonArray{value, nested});

        const EventRecord event = EventRecord::fromJson(json);
        // Only text survives for text fields: uuid, name, the place name and the map provider.
        const bool isText = value.isString();
        QCOMPARE(event.uuid, isText ? value.toString() : QString());
        QCOMPARE(event.name.has_value(), isText);
        // No value here is an integer ("12" is text, -1.5 a fraction), so the age and the currency
        // id are never read.
        QCOMPARE(event.age_limit.has_value(), false);
        QCOMPARE(event.currencyId().has_value(), false);
        QCOMPARE(event.place_name.has_value(), isText);
        // The nested object always counts as an item; the bare value counts too only when it is an
        // object.
        const qsizetype objects = value.isObject() ? 2 : 1;
        QCOMPARE(event.languages.size(), objects);
        QCOMPARE(event.card_videos.size(), objects);
        // venue holds the nested object, so it is always read.
        QVERIFY(event.venue);
        QCOMPARE(event.venue->map_provider, isText ? value.toString() : QStringLiteral("google"));
        QCOMPARE(event.checkout_contact_fields.phone, ContactFieldMode::Off);
        // organizer_publish_status holds the value; null falls back to is_published, also null. So
        // only null, "" and false leave the event unpublished.
        const bool truthy = !(value.isNull() || value == QJsonValue("")) && value != QJsonValue(false);
        QCOMPARE(isPublished(event), truthy);

        // None of the rules may trip over what was read.
        const DisplayStatus row = listDisplayStatus(event, false, now);
        QVERIFY(!row.soldShare || (*row.soldShare >= 0 && *row.soldShare <= 100));
        QVERIFY(!detailDisplayStatus(event, now).labelKey.isEmpty());
        QVERIFY(!nameInitial(event.name.value_or(QString())).isEmpty());
        // event_url gets the value too, so non-empty text gives a link and everything else gives
        // none.
        QCOMPARE(publicEventUrl(event).has_value(), isText && !value.toString().isEmpty());
    }

    void notAnObject()
    {
        // fromJson also takes a bare value: null, an array holding a valid object, JSON inside a
        // string and a number are all refused.
        for (const QJsonValue &value : {QJsonValue(), QJsonValue(QJsonArray{QJsonObject{{"uuid", "a"}}}),
                                        QJsonValue("{\"uuid\": \"a\"}"), QJsonValue(3)}) {
            const EventRecord event = EventRecord::fromJson(value);
            QVERIFY(event.uuid.isEmpty());
            QVERIFY(event.raw.isEmpty());
            // With nothing read there is no publish flag, so the list badge is draft.
            QCOMPARE(listDisplayStatus(event, false, now).labelKey, QStringLiteral("eventStatus.draft"));
        }
    }
};

// Runs the slots with a core application only.
QTEST_GUILESS_MAIN(TestEventRecord)
#include "tst_eventrecord.moc"
