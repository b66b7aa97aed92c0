/*
 * Fills an organizer's account with demo events, together with their schedules, ticket categories,
 * checkout questions, guests and cover media, writing them straight to the database through
 * prepared inserts. seedDemoEvents first adds a few fixed events set in foreign time zones, each
 * in a transaction of its own. It then seeds numbered events keyed by demo_key, skipping keys
 * already present, so a rerun fills gaps without duplicating anything. Seeder writes one numbered
 * event per call and reseeds its generator from the seed text and the index, so an event's random
 * choices do not depend on which other events are seeded in the same pass. In the non-Russian set,
 * one last event gets a thousand generated guests.
 */
#include "events/EventDemoData.h"

#include "db/Database.h"
#include "db/RandomText.h"
#include "events/EventStore.h"
#include "lookups/Currencies.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <random>
#include <span>
#include <vector>

namespace {

// The number of numbered events in the default set; the crowd event takes the next index after
// them.
constexpr int kDemoEvents = 320;
// The number of numbered events in the Russian set, which has no crowd event.
constexpr int kRussianEvents = 12;
// The demo account's crowd: one more event, after the numbered ones.
constexpr int kCrowdSize = 1000;
const char *const kCrowdEventName = "Open-air festival 2026";
// Language ids that are written into each event's languages JSON array.
constexpr qint64 kLanguageRu = 1;
constexpr qint64 kLanguageEn = 2;
constexpr qint64 kLanguageSr = 3;

// A soft two-tone gradient per event, drawn at seeding so the sandbox ships no image files.
QByteArray coverPng(int index)
{
    static constexpr QRgb tones[][2] = {{0xff2b5876, 0xff4e4376},
                                        {0xffee9ca7, 0xffffdde1},
                                        {0xff134e5e, 0xff71b280},
                                        {0xfff7971e, 0xffffd200},
                                        {0xff3a1c71, 0xffd76d77}};
    // The five tone pairs repeat, so index 7 uses pair 2.
    const auto &tone = tones[index % std::size(tones)];
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor::fromRgb(tone[0]));
    gradient.setColorAt(1, QColor::fromRgb(tone[1]));
    painter.fillRect(image.rect(), gradient);
    // The painter is ended before saving, so all painting has reached the image before it is
    // encoded as PNG into the in-memory buffer.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Twenty titles, cycled by index; names from index 20 on get the index appended so they stay
// distinct.
const char *const kTitles[] = {
    "Jazz Night",
    "Tabla Workshop",
    "Cabaret Evening",
    "Abstract Art Tour",
    "Startup Lab Meetup",
    "Vinyl Market",
    "Wine Tasting",
    "Stand-up Comedy",
    "Noć muzeja",
    "Koncert klasične muzike",
    "Filmski maraton",
    "Radionica keramike",
    "Концерт камерной музыки",
    "Лекция об архитектуре",
    "Фестиваль уличной еды",
    "Абстрактная живопись",
    "Techno Rave",
    "Board Games Night",
    "Poetry Slam",
    "Kunstausstellung",
};

// Twelve titles, one for each Russian event.
const char *const kRussianTitles[] = {
    "Белые ночи: джазовый вечер",   "Экскурсия по крышам",
    "Лекция «Модерн в Петербурге»", "Органный концерт",
    "Мастер-класс по керамике",     "Фестиваль корюшки",
    "Стендап в «Книжном»",          "Ночь кино",
    "Абстракционизм: лекция",       "Квиз «Что? Где? Когда?»",
    "Балет для начинающих",         "Выставка фотографии",
};

// A venue as venueJson turns it into the JSON venue column; lat and lng are in degrees.
struct DemoVenue {
    const char *name;
    const char *address;
    const char *city;
    const char *country;
    const char *countryCode;
    double lat;
    double lng;
};

const DemoVenue kVenues[] = {
    {"Dom omladine Beograda", "Makedonska 22", "Beograd", "Srbija", "rs", 44.815, 20.4631},
    {"Kulturni centar Novog Sada", "Katolička porta 5", "Novi Sad", "Srbija", "rs", 45.2551, 19.8452},
    {"Mikser House", "Karađorđeva 46", "Beograd", "Srbija", "rs", 44.8128, 20.4497},
    {"Kunsthalle", "Museumsplatz 1", "Wien", "Österreich", "at", 48.2035, 16.3584},
};

const DemoVenue kRussianVenues[] = {
    {"Новая Голландия", "наб. Адмиралтейского канала, 2", "Санкт-Петербург", "Россия", "ru", 59.9291,
     30.2887},
    {"Севкабель Порт", "Кожевенная линия, 40", "Санкт-Петербург", "Россия", "ru", 59.9236, 30.2401},
};

struct DemoCategory {
    const char *key;
    const char *en;
    const char *ru; // null: the name is a plain string
    const char *sr;
    // The price in the event's currency before priceScale is applied.
    double price;
    // Null here is stored as a NULL color.
    const char *color;
};

// Categories are chosen cyclically from index + c, so consecutive events start at different
// entries.
const DemoCategory kCategories[] = {
    {"vip", "VIP", "VIP", "VIP", 60, "#534AB7"},
    {"early", "Early bird", "Ранняя пташка", "Rana ptica", 15, "#0f6e56"}, // stored in lower case
    {"student", "Student", "Студенческий", "Studentska", 10, "#185FA5"},
    {"backstage", "Backstage", nullptr, nullptr, 120, nullptr},
    {"family", "Family", "Семейный", "Porodična", 35, "#ba7517"},
};

// Guests combine these first and last names cyclically, using different strides so that neighbours
// differ.
const char *const kFirstNames[] = {"Ana",  "Marko", "Jelena", "Nikola", "Мария",
                                   "Иван", "Laura", "Stefan", "Ольга",  "Tom"};
const char *const kLastNames[] = {"Petrović", "Jovanović", "Smith",  "Иванова",
                                  "Кузнецов", "Novak",     "Müller", "Ilić"};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Arrays and objects are both written as compact JSON. Any other value becomes an empty object,
// because toObject gives one for non-objects.
QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Descriptions written by the web cabinet's block editor: every block type, one it does not
// know, inline tags and entities (some escaped twice, as web-written text is).
QString documentDescription(bool russian, bool full)
{
    const char *english =
        R"({"time":1765000000000,"version":"2.28.2","blocks":[)"
        R"({"id":"dHead00001","type":"header","data":{"text":"About the evening","level":2}},)"
        R"({"id":"dPara00001","type":"paragraph","data":{"text":"Doors open at <b>19:00</b> &amp; the show starts at 20:00. Ask at the &lt;ticket&gt; desk &amp;lt;entrance&amp;gt;."},"tunes":{"alignment":{"alignment":"left"}}},)"
        R"({"id":"dList00001","type":"list","data":{"style":"unordered","items":["Live music","<i>Street food</i>","Free &amp; easy parking"]}})";
    const char *englishRest =
        R"(,{"id":"dList00002","type":"list","data":{"style":"ordered","items":["Arrive","Scan your ticket","Enjoy"]}},)"
        R"({"id":"dQuot00001","type":"quote","data":{"text":"The best night of the year.","caption":"A guest","alignment":"left"}},)"
        R"({"id":"dDeli00001","type":"delimiter","data":{}},)"
        R"({"id":"dImag00001","type":"image","data":{"file":{},"caption":"Last year's stage","withBorder":false,"stretched":false,"withBackground":false}},)"
        R"({"id":"dCode00001","type":"code","data":{"code":"doors: 19:00\nshow: 20:00"}},)"
        R"({"id":"dTabl00001","type":"table","data":{"withHeadings":true,"content":[["Time","What"],["19:00","Doors"],["20:00","Show"]]}},)"
        R"({"id":"dNest00001","type":"nested-list","data":{"style":"unordered","items":[{"content":"Main stage","items":[{"content":"Band A","items":[]}]},{"content":"Small stage","items":[]}]}},)"
        R"({"id":"dChec00001","type":"checklist","data":{"items":[{"text":"Ticket","checked":true},{"text":"ID","checked":false}]}})";
    const char *russianStart =
        R"({"time":1765000000000,"version":"2.28.2","blocks":[)"
        R"({"id":"dHead00001","type":"header","data":{"text":"О вечере","level":2}},)"
        R"({"id":"dPara00001","type":"paragraph","data":{"text":"Вход с <b>19:00</b> &amp; начало в 20:00. Спросите у стойки &lt;касса&gt; &amp;lt;вход&amp;gt;."},"tunes":{"alignment":{"alignment":"left"}}},)"
        R"({"id":"dList00001","type":"list","data":{"style":"unordered","items":["Живая музыка","<i>Уличная еда</i>","Парковка &amp; гардероб"]}})";
    const char *russianRest =
        R"(,{"id":"dList00002","type":"list","data":{"style":"ordered","items":["Приходите","Покажите билет","Отдыхайте"]}},)"
        R"({"id":"dQuot00001","type":"quote","data":{"text":"Лучший вечер года.","caption":"Гость","alignment":"left"}},)"
        R"({"id":"dDeli00001","type":"delimiter","data":{}},)"
        R"({"id":"dImag00001","type":"image","data":{"file":{},"caption":"Сцена прошлого года","withBorder":false,"stretched":false,"withBackground":false}},)"
        R"({"id":"dCode00001","type":"code","data":{"code":"вход: 19:00\nначало: 20:00"}},)"
        R"({"id":"dTabl00001","type":"table","data":{"withHeadings":true,"content":[["Время","Что"],["19:00","Вход"],["20:00","Начало"]]}},)"
        R"({"id":"dNest00001","type":"nested-list","data":{"style":"unordered","items":[{"content":"Главная сцена","items":[{"content":"Группа А","items":[]}]},{"content":"Малая сцена","items":[]}]}},)"
        R"({"id":"dChec00001","type":"checklist","data":{"items":[{"text":"Билет","checked":true},{"text":"Паспорт","checked":false}]}})";
    // The short form holds only the first three blocks. full appends the rest, which begins with
    // its own comma, and the closing "]}" is added in both cases. Example: index 2 (2 % 6 == 2)
    // gets the full document, while index 5 gets only the short one.
    QString document = text(russian ? russianStart : english);
    if (full)
        document += text(russian ? russianRest : englishRest);
    return document + QStringLiteral("]}");
}

QString slugOf(const QString &name, int index)
{
    // The regex is compiled once. Letters outside a-z, such as Cyrillic ones, count as separators.
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString slug = name.toLower().replace(separators, QStringLiteral("-"));
    slug.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    // Example: "Stand-up Comedy" at index 7 gives "stand-up-comedy-7". "Органный концерт" at index
    // 3 has no a-z letters, is stripped to nothing and gives "event-3".
    return (slug.isEmpty() ? QStringLiteral("event") : slug) + u'-' + QString::number(index);
}

QJsonObject venueJson(const DemoVenue &venue)
{
    // formatted_address joins the street address and the city with ", ".
    const QString address = text(venue.address) + QStringLiteral(", ") + text(venue.city);
    return {{QStringLiteral("place_id"), QJsonValue()},
            {QStringLiteral("name"), text(venue.name)},
            {QStringLiteral("formatted_address"), address},
            {QStringLiteral("address_line"), text(venue.address)},
            {QStringLiteral("city"), text(venue.city)},
            {QStringLiteral("region"), QJsonValue()},
            {QStringLiteral("postal_code"), QJsonValue()},
            {QStringLiteral("country"), text(venue.country)},
            {QStringLiteral("country_code"), text(venue.countryCode)},
            {QStringLiteral("lat"), venue.lat},
            {QStringLiteral("lng"), venue.lng},
            {QStringLiteral("map_provider"), QStringLiteral("google")},
            {QStringLiteral("meeting_point_note"), QJsonValue()}};
}

// Soon and Later are published and lie ahead, Past is published and lies behind, Draft is
// unpublished, and Archived sets is_archived.
enum class Kind { Soon, Later, Past, Draft, Archived };

// Spreads the events over every state the list shows.
Kind kindOf(int index)
{
    static constexpr Kind kinds[] = {Kind::Soon, Kind::Soon, Kind::Later, Kind::Later, Kind::Later,
                                     Kind::Past, Kind::Past, Kind::Draft, Kind::Draft, Kind::Archived};
    // A ten-step cycle: two Soon, three Later, two Past, two Draft, one Archived. Index 9 is
    // Archived and index 12 is Later.
    return kinds[index % 10];
}

// Prepared once per seeding; executed for each row.
struct Statements {
    QSqlQuery event;
    QSqlQuery slot;
    QSqlQuery category;
    QSqlQuery field;
    QSqlQuery participant;
    QSqlQuery media;
    QSqlQuery cover;

    // Every value list passed to these statements must follow the column order written here; the
    // event insert takes 24 values.
    explicit Statements(const Database &db)
        : event(db.prepare(QStringLiteral(
              "INSERT INTO events (uuid, organizer_id, demo_key, name, name_folded, timezone, is_published,"
              " is_archived, event_url, event_format, age_limit, dog_friendly, is_international, languages,"
              " currency_id, default_price, venue, contacts, checkout_contact_fields, description, "
              "orders_paid,"
              " orders_unpaid, created_at, updated_at)"
              " VALUES (?, ?, ?, ?, COALESCE(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?)")))
        , slot(db.prepare(
              QStringLiteral("INSERT INTO event_schedule (event_id, name, date_start, date_end, capacity,"
                             " visible, has_paid_orders) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        , category(db.prepare(
              QStringLiteral("INSERT INTO ticket_categories (event_id, key, name, name_i18n, price,"
                             " quantity, sold, revenue, color, is_system)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        , field(
              db.prepare(QStringLiteral("INSERT INTO custom_fields (event_id, label, type, required, options,"
                                        " is_active, sort_order) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        , participant(db.prepare(QStringLiteral(
              "INSERT INTO participants (event_id, participant_key, name, email, phone, search_folded,"
              " contact_fields, custom_answers, last_order_at, orders_count, tickets_count, tickets_total,"
              " tickets_checked_in) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        , media(db.prepare(
              QStringLiteral("INSERT INTO media_files (organizer_id, filename, mime_type, size, data,"
                             " created_at) VALUES (?, ?, ?, ?, ?, ?)")))
        , cover(db.prepare(QStringLiteral(
              "INSERT INTO event_card_media (event_id, media_id, sort_order) VALUES (?, ?, ?)")))
    {}
};

// Holds the prepared statements, the generator and the hour-rounded clock for one seeding pass.
// event() writes one numbered event with all its rows and returns its id, and crowd() adds guests
// to a given event. The vertical cover media are inserted on first use and reused by later events
// in the same pass.
class Seeder {
public:
    Seeder(const Database &db, qint64 organizerId, const QString &seed)
        : m_db(db)
        , m_organizerId(organizerId)
        , m_seed(seed)
        , m_statements(db)
        , m_random(stableSeed(seed, 20260501))
        , m_now(QDateTime::currentDateTimeUtc())
    {
        // Minutes and seconds are dropped, so every time derived from m_now falls on the hour and
        // two passes within the same hour compute the same times.
        m_now.setTime(QTime(m_now.time().hour(), 0));
    }

    // The new event's id.
    QVariant event(int index, const QString &name, Kind kind, bool russian);
    // A thousand guests, with every case the participants screen has to get right.
    void crowd(const QVariant &eventId);

private:
    // Gives 0..n-1 as the generator output modulo n; n must be positive.
    int pick(int n) { return int(m_random() % unsigned(n)); }
    QVariantList verticalCovers(const QString &created);
    // Empty until the first call. After that it holds the media ids of the vertical covers, which
    // may be an empty list.
    std::optional<QVariantList> m_verticalCovers;
    // Returns the id the database reports for the row this statement just inserted.
    QVariant insertId(QSqlQuery &query, const QVariantList &values)
    {
        Database::execute(query, values);
        return query.lastInsertId();
    }

    const Database &m_db;
    qint64 m_organizerId;
    QString m_seed;
    Statements m_statements;
    std::mt19937 m_random;
    QDateTime m_now;
};

QVariantList Seeder::verticalCovers(const QString &created)
{
    // The result is cached after the first call, so the files are read and stored only once per
    // Seeder.
    if (m_verticalCovers)
        return *m_verticalCovers;
    m_verticalCovers.emplace();
    static const std::pair<const char *, const char *> files[] = {
        {"cover-1.jpg", "image/jpeg"}, {"cover.mp4", "video/mp4"}, {"cover-2.jpg", "image/jpeg"}};
    for (const auto &[name, mime] : files) {
        QFile file(QStringLiteral(TIVORA_SANDBOX_COVERS "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue; // a sandbox built without them seeds without them
        const QByteArray bytes = file.readAll();
        // Each file becomes one media_files row owned by the organizer, and the returned id is
        // what the covers link to.
        m_verticalCovers->append(
            insertId(m_statements.media, {m_organizerId, QLatin1String(name), QLatin1String(mime),
                                          bytes.size(), bytes, created}));
    }
    return *m_verticalCovers;
}

QVariant Seeder::event(int index, const QString &name, Kind kind, bool russian)
{
    // Drawn before anything else, so every event gets the same numbers whatever was seeded before.
    m_random.seed(stableSeed(m_seed, 20260501) + uint(index) * 7919u);
    // One event in seven is online (index % 7 == 3), one in six is free, and two in three have
    // limited stock; indices divisible by 3 are unlimited.
    const bool online = index % 7 == 3;
    const bool free = index % 6 == 4;
    const bool limited = index % 3 != 0;
    // Archived indices all end in 9, so index % 20 == 9 publishes half of them: 9 and 29 are
    // published, 19 and 39 are not.
    const bool published = kind == Kind::Soon || kind == Kind::Later || kind == Kind::Past ||
                           (kind == Kind::Archived && index % 20 == 9);
    // Drafts with index % 4 == 3, such as 7 and 27 but not 17, get no schedule rows.
    const bool withDates = !(kind == Kind::Draft && index % 4 == 3);

    QDateTime start;
    switch (kind) {
    case Kind::Soon:
        // Starts 6 to 149 hours ahead.
        start = m_now.addSecs(qint64(3600) * (6 + pick(6 * 24)));
        break;
    case Kind::Later:
        // Starts 8 to 207 days ahead, plus 0 to 9 hours.
        start = m_now.addDays(8 + pick(200)).addSecs(3600 * pick(10));
        break;
    case Kind::Past:
        // Starts 1 to 400 days back.
        start = m_now.addDays(-1 - pick(400));
        break;
    case Kind::Draft:
        // Starts 3 to 92 days ahead.
        start = m_now.addDays(3 + pick(90));
        break;
    case Kind::Archived:
        // Starts 30 to 329 days back. The published archived events (index % 20 == 9) are moved
        // 330 days later, so they land 1 to 300 days ahead.
        start = m_now.addDays(-30 - pick(300) + (index % 20 == 9 ? 330 : 0));
        break;
    }

    const DemoVenue &place =
        russian ? kRussianVenues[index % std::size(kRussianVenues)] : kVenues[index % std::size(kVenues)];
    // Russian events use RUB. Of the others, one in five (index % 5 == 2) uses RSD and the rest
    // use EUR.
    const qint64 currencyId = *Currencies::idOf(
        russian ? QStringLiteral("RUB") : (index % 5 == 2 ? QStringLiteral("RSD") : QStringLiteral("EUR")));
    // Prices are scaled by 80 for Russian events, stay as listed for currency id 1, and are scaled
    // by 110 otherwise.
    const double priceScale = russian ? 80 : (currencyId == 1 ? 1 : 110);
    // The base price is 10 to 45 in steps of 5 before scaling; free events get 0.
    const double basePrice = free ? 0 : (10 + pick(8) * 5) * priceScale;
    const QString slug = slugOf(name, index);
    QVariant url;
    // One event in nine (index % 9 == 7) has no URL. Odd indices store the URL without a scheme
    // and even ones with https.
    if (index % 9 != 7) {
        url = (index % 2 ? QStringLiteral("tivora.app/e/") : QStringLiteral("https://tivora.app/e/")) + slug;
    }
    // Non-Russian events with index % 4 == 1 list two languages.
    const QJsonArray languages =
        russian ? QJsonArray{kLanguageRu}
                : (index % 4 == 1 ? QJsonArray{kLanguageEn, kLanguageSr} : QJsonArray{kLanguageEn});
    // A phone is present unless index % 3 == 0, and telegram only when index % 4 == 0.
    const QJsonObject contacts{
        {QStringLiteral("email"),
         russian ? QStringLiteral("hello@spb-events.example") : QStringLiteral("hello@demo-events.example")},
        {QStringLiteral("phone"), index % 3 ? QJsonValue(QStringLiteral("+381 11 555 0100")) : QJsonValue()},
        {QStringLiteral("website"), QJsonValue()},
        {QStringLiteral("telegram"), index % 4 ? QJsonValue() : QJsonValue(QStringLiteral("@demo_events"))},
        {QStringLiteral("instagram"), QJsonValue()},
        {QStringLiteral("phone_viber"), index % 2 == 0},
        {QStringLiteral("phone_whatsapp"), index % 3 == 1}};
    // Checkout asks for the phone as optional on odd indices and not at all on even ones.
    const QJsonObject checkout{
        {QStringLiteral("full_name"), QStringLiteral("required")},
        {QStringLiteral("phone"), index % 2 ? QStringLiteral("optional") : QStringLiteral("off")},
        {QStringLiteral("telegram_username"), QStringLiteral("off")}};
    // None, plain text, or a block document (every block type on every other one).
    const QString description =
        index % 3 == 0 ? QString()
        : index % 3 == 1
            ? (russian ? QStringLiteral("Приходите с друзьями! Подробности — на странице события.")
                       : QStringLiteral("Join us for an evening to remember. Doors open an hour "
                                        "before the start."))
            : documentDescription(russian, index % 6 == 2);
    // Both created_at and updated_at are set to sixty days before the start.
    const QString created = storedTime(start.addDays(-60));

    // The uuid is a name-based version-5 uuid of the seed text and the index, so the same seed and
    // index give the same uuid on every run. demo_key is the index zero-padded to three digits
    // (index 5 gives demo-005), which is how seedDemoEvents finds events already present. An empty
    // name is stored as NULL. The age limit 18 goes on index % 8 == 0. Dog-friendly applies to
    // offline events with index % 5 == 0, and international to index % 13 == 0. Online events get
    // no venue.
    const QVariant eventId = insertId(
        m_statements.event,
        {QUuid::createUuidV5(QUuid(), m_seed + u':' + QString::number(index)).toString(QUuid::WithoutBraces),
         m_organizerId,
         QStringLiteral("demo-%1").arg(index, 3, 10, QLatin1Char('0')),
         name.isEmpty() ? QVariant() : QVariant(name),
         name.toLower(),
         russian ? QStringLiteral("Europe/Moscow") : QStringLiteral("Europe/Belgrade"),
         published,
         kind == Kind::Archived,
         url,
         online ? QStringLiteral("online") : QStringLiteral("offline"),
         index % 8 == 0 ? QVariant(18) : QVariant(),
         !online && index % 5 == 0,
         index % 13 == 0,
         jsonText(languages),
         currencyId,
         basePrice,
         online ? QVariant() : QVariant(jsonText(venueJson(place))),
         jsonText(contacts),
         jsonText(checkout),
         description.isEmpty() ? QVariant() : QVariant(description),
         0,
         0,
         created,
         created});

    // Order counters start at 0 and are filled in after the categories below.
    if (withDates) {
        // Example: index 0 gets 3 slots, index 16 (16 % 4 == 0 and 16 % 5 == 1) gets 4, index 1
        // gets 2, and most others get 1.
        const int slotCount = 1 + (index % 4 == 0 ? 2 : 0) + (index % 5 == 1 ? 1 : 0);
        for (int s = 0; s < slotCount; ++s) {
            // Sessions start a week apart; a single slot gets no name.
            const QDateTime slotStart = start.addDays(qint64(s) * 7);
            const QVariant slotName =
                slotCount > 1 ? QVariant(QStringLiteral("Session %1").arg(s + 1)) : QVariant();
            // Each session lasts 2 to 4 hours, and odd indices get a capacity of 50 to 275. The
            // third session (s == 2) is hidden, and only the first session of a Past event with
            // index % 3 == 0 is marked as having paid orders.
            Database::execute(m_statements.slot, {eventId, slotName, storedTime(slotStart),
                                                  storedTime(slotStart.addSecs(3600 * (2 + pick(3)))),
                                                  index % 2 ? QVariant(50 + pick(10) * 25) : QVariant(),
                                                  s != 2, kind == Kind::Past && s == 0 && index % 3 == 0});
        }
    }

    // The standard category, then one to three more; a limited event has stock everywhere.
    const int extra = 1 + pick(3);
    // The conditional operator binds looser than &&, so published events other than Later always
    // sell, Later ones sell on half the draws, and unpublished events never sell.
    const bool selling = published && kind != Kind::Later ? true : published && pick(2) == 0;
    qint64 paidOrders = 0;
    // c == -1 is the standard system category; c = 0..extra-1 take kCategories entries. Example:
    // index 3 with extra 2 gets standard, then entries 3 and 4.
    for (int c = -1; c < extra; ++c) {
        const DemoCategory *category = c < 0 ? nullptr : &kCategories[(index + c) % std::size(kCategories)];
        const double price = free ? 0 : (category ? category->price * priceScale : basePrice);
        // The standard category is unlimited only on unlimited events; every extra category gets
        // 50 to 225 seats.
        const QVariant quantity = limited || c >= 0 ? QVariant(50 + pick(8) * 25) : QVariant();
        // Sold is 0 up to the quantity, or 0 to 79 where there is no quantity.
        const qint64 sold = selling ? (quantity.isNull() ? pick(80) : pick(quantity.toInt() + 1)) : 0;
        // Half of each category's sales count as paid orders, rounded down, so 7 sold adds 3.
        paidOrders += sold / 2;
        QVariant i18n;
        // Standard gets three translations. A category without a Russian name (backstage) is left
        // with a NULL name_i18n.
        if (!category) {
            i18n = jsonText(QJsonObject{{QStringLiteral("en"), QStringLiteral("Standard")},
                                        {QStringLiteral("ru"), QStringLiteral("Стандартный")},
                                        {QStringLiteral("sr"), QStringLiteral("Standardna")}});
        } else if (category->ru) {
            i18n = jsonText(QJsonObject{{QStringLiteral("en"), text(category->en)},
                                        {QStringLiteral("ru"), text(category->ru)},
                                        {QStringLiteral("sr"), text(category->sr)}});
        }
        // Free events store a NULL price and, since price is 0 there, zero revenue; elsewhere
        // revenue is sold times price.
        Database::execute(m_statements.category,
                          {eventId, category ? text(category->key) : QStringLiteral("standard"),
                           category ? text(category->en) : QStringLiteral("Standard"), i18n,
                           free ? QVariant() : QVariant(price), quantity, sold, double(sold) * price,
                           category && category->color ? QVariant(text(category->color)) : QVariant(),
                           !category});
    }
    // Selling events get 0 to 3 unpaid orders.
    m_db.update(QStringLiteral("UPDATE events SET orders_paid = ?, orders_unpaid = ? WHERE id = ?"),
                {paidOrders, selling ? pick(4) : 0, eventId});

    // Every fourth event gets a required single-choice question and an optional long-text one.
    // Every eighth also gets an inactive short-text one, at sort orders 1 to 3.
    if (index % 4 == 0) {
        Database::execute(m_statements.field,
                          {eventId,
                           russian ? QStringLiteral("Размер футболки") : QStringLiteral("T-shirt size"),
                           QStringLiteral("single_choice"), true,
                           jsonText(QJsonArray{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                                               QStringLiteral("XL")}),
                           true, 1});
        Database::execute(m_statements.field,
                          {eventId,
                           russian ? QStringLiteral("Пожелания по питанию") : QStringLiteral("Dietary needs"),
                           QStringLiteral("long_text"), false, QVariant(), true, 2});
        if (index % 8 == 0) {
            Database::execute(m_statements.field,
                              {eventId, QStringLiteral("Company"), QStringLiteral("short_text"), false,
                               QVariant(), false, 3});
        }
    }

    // A handful of events with a guest list, part of it checked in.
    if (published && index % 25 < 2) {
        // Between 8 and 37 guests, for published events whose index % 25 is 0 or 1 (0, 1, 25, 26
        // and so on).
        const int count = 8 + pick(30);
        for (int p = 0; p < count; ++p) {
            // The first name steps by one and the last name by three per guest, offset by the
            // index.
            const QString person = text(kFirstNames[(p + index) % std::size(kFirstNames)]) + u' ' +
                                   text(kLastNames[(p * 3 + index) % std::size(kLastNames)]);
            const QString email = QStringLiteral("guest%1.%2@example.com").arg(index).arg(p);
            // Two guests in three have a phone; none when p % 3 == 0.
            const QVariant phone =
                p % 3 ? QVariant(QStringLiteral("+381 64 %1").arg(1000000 + p * 7919)) : QVariant();
            // Every fourth guest holds three tickets; the others hold one.
            const int tickets = 1 + (p % 4 == 0 ? 2 : 0);
            // On past events, most guests are fully checked in and every fifth has one ticket
            // checked in. Elsewhere, every third guest is fully checked in.
            const int checkedIn =
                kind == Kind::Past ? (p % 5 == 0 ? 1 : tickets) : (p % 3 == 0 ? tickets : 0);
            QJsonArray contactFields;
            if (p % 4 == 1) {
                contactFields.append(
                    QJsonObject{{QStringLiteral("label_key"), QStringLiteral("contact_telegram")},
                                {QStringLiteral("value"), QStringLiteral("@guest_%1").arg(p)}});
            }
            QJsonArray answers;
            if (index % 4 == 0) {
                answers.append(QJsonObject{{QStringLiteral("custom_field_id"), 0},
                                           {QStringLiteral("label"), QStringLiteral("T-shirt size")},
                                           {QStringLiteral("value"), QStringLiteral("M")}});
            }
            // Guest 7 is stored without a name. count is at least 8, so every guest list has such
            // a guest. The last order falls 1 to 20 days before the start.
            Database::execute(
                m_statements.participant,
                {eventId, QStringLiteral("p-%1-%2").arg(index).arg(p), p == 7 ? QVariant() : QVariant(person),
                 email, phone, (person + u' ' + email + u' ' + phone.toString()).toLower(),
                 jsonText(contactFields), jsonText(answers), storedTime(start.addDays(-1 - p % 20)),
                 1 + p % 2, tickets, tickets, checkedIn});
        }
    }

    // Every eleventh event gets a generated landscape cover at position 0. Tones cycle by index /
    // 11, so index 22 uses pair 2.
    if (index % 11 == 0) {
        const QByteArray png = coverPng(index / 11);
        const QVariant mediaId =
            insertId(m_statements.media, {m_organizerId, QStringLiteral("cover.png"),
                                          QStringLiteral("image/png"), png.size(), png, created});
        Database::execute(m_statements.cover, {eventId, mediaId, 0});
        // The vertical photos and video, stored once and shared by every event showing them.
        int order = 1;
        for (const QVariant &verticalId : verticalCovers(created))
            Database::execute(m_statements.cover, {eventId, verticalId, order++});
    }
    return eventId;
}

void Seeder::crowd(const QVariant &eventId)
{
    // Builds one contact_fields entry.
    const auto contact = [](const char *labelKey, const QString &value) {
        return QJsonObject{{QStringLiteral("label_key"), QLatin1String(labelKey)},
                           {QStringLiteral("value"), value}};
    };
    for (int p = 0; p < kCrowdSize; ++p) {
        // First names cycle with each guest and last names every ten guests, giving 80
        // combinations before names repeat.
        QVariant name = text(kFirstNames[p % std::size(kFirstNames)]) + u' ' +
                        text(kLastNames[(p / 10) % std::size(kLastNames)]);
        QString email = QStringLiteral("crowd.%1@example.com").arg(p);
        // Three guests in four have a phone.
        QVariant phone = p % 4 ? QVariant(QStringLiteral("+381 63 %1").arg(2000000 + p * 37)) : QVariant();
        QJsonArray contacts;
        // Every sixth guest holds three tickets. Every third guest is fully checked in, and guests
        // with p % 6 == 1 have none checked in.
        int tickets = 1 + (p % 6 == 0 ? 2 : 0);
        int checkedIn = p % 3 == 0 ? tickets : (p % 6 == 1 ? 0 : (tickets > 1 ? 1 : 0));
        switch (p) { // the newest orders, so they head the list
        case 0:
            name = QStringLiteral("<b>Bold</b> & Co");
            break;
        case 1: // no name; an address that would add a recipient and a subject to a mail link
            name = QVariant();
            email = QStringLiteral("guest@example.com?cc=boss@example.com&subject=hi");
            break;
        case 2: // what the checkout asked for differs from what is stored
            phone = QStringLiteral("+381 11 000 0000");
            contacts = {contact("contact_phone", QStringLiteral("+7 (912) 345-67-89")),
                        contact("contact_email", QStringLiteral("checkout.2@example.com"))};
            break;
        case 3:
            contacts = {contact("contact_telegram", QStringLiteral("@@crowd_handle"))};
            break;
        case 4: // a gift nobody can check in with
            tickets = 0;
            checkedIn = 0;
            break;
        case 5:
            tickets = 3;
            checkedIn = 1;
            break;
        default:
            // Apart from the special guests above, guests 13, 22, 31 and so on get a telegram
            // contact.
            if (p % 9 == 4)
                contacts = {contact("contact_telegram", QStringLiteral("@crowd_%1").arg(p))};
        }
        QJsonArray answers;
        // Four guests in five answer the T-shirt question, with sizes S, M, L, X in turn by p % 4,
        // so guest 1 answers M. Guests with p % 5 == 4 skip it.
        if (p % 5 != 4) {
            answers.append(QJsonObject{{QStringLiteral("custom_field_id"), 1},
                                       {QStringLiteral("label"), QStringLiteral("T-shirt size")},
                                       {QStringLiteral("value"), QStringLiteral("SMLX").mid(p % 4, 1)}});
        }
        // Every seventh guest also answers the dietary question.
        if (p % 7 == 0) {
            answers.append(QJsonObject{{QStringLiteral("custom_field_id"), 2},
                                       {QStringLiteral("label"), QStringLiteral("Dietary needs")},
                                       {QStringLiteral("value"), QStringLiteral("Vegetarian, no nuts")}});
        }
        const QString folded = (name.toString() + u' ' + email + u' ' + phone.toString()).toLower();
        // Last-order times step back ten minutes per guest, so guest 0 is ten minutes old and the
        // newest. orders_count runs 1 to 3.
        Database::execute(m_statements.participant, {eventId, QStringLiteral("crowd-%1").arg(p), name, email,
                                                     phone, folded, jsonText(contacts), jsonText(answers),
                                                     storedTime(m_now.addSecs(-600 * qint64(p + 1))),
                                                     1 + p % 3, tickets, tickets, checkedIn});
    }
}

// Events in zones other than the machine's, one slot of each kind the schedule shows: a date
// in July (summer time), one past midnight, one with paid orders, one saved before visibility
// could be set (answered without `visible`), a hidden one with no seats. Free, so no orders are
// seeded on them; their times are wall-clock readings in the event's zone.
struct ZoneSlot {
    const char *name; // null: none
    int inDays;       // from today in the zone; -1: 15 July next year
    int hour;
    int minute;
    int minutes;  // length
    int capacity; // -1: none
    bool visible;
    // Such a slot is also listed in event_schedule_visibility_unset.
    bool visibilityUnset;
    // Written to has_paid_orders.
    bool paid;
};

struct ZoneEvent {
    const char *key;
    const char *name;
    const char *zone;
    DemoVenue venue;
    std::vector<ZoneSlot> times;
};

// The default set: a London event with five slots and a New York event with three.
const ZoneEvent kZoneEvents[] = {
    {"zone-london",
     "Summer Gala London",
     "Europe/London",
     {"Southbank Centre", "Belvedere Road", "London", "United Kingdom", "gb", 51.5058, -0.1167},
     {{"Garden party", -1, 17, 30, 270, 120, true, false, false},
      {"Late show", 10, 23, 0, 120, -1, true, false, false},
      {"Members' preview", 3, 18, 0, 120, 40, true, false, true},
      {nullptr, 20, 12, 0, 120, -1, true, true, false},
      {"Rehearsal", 30, 10, 0, 60, 0, false, false, false}}},
    {"zone-newyork",
     "Brooklyn Jazz Brunch",
     "America/New_York",
     {"Brooklyn Bowl", "61 Wythe Ave", "New York", "United States", "us", 40.7219, -73.9575},
     {{"Brunch", 5, 11, 0, 180, 80, true, false, false},
      {"Midnight set", 12, 23, 30, 120, -1, true, false, false},
      {"Opening", 2, 12, 0, 120, 60, true, false, true}}},
};

// The Russian set: one London event with four slots, sharing its demo_key with the default set's
// London event.
const ZoneEvent kRussianZoneEvents[] = {
    {"zone-london",
     "Вечер в Лондоне",
     "Europe/London",
     {"Barbican Centre", "Silk Street", "London", "United Kingdom", "gb", 51.5202, -0.0938},
     {{"Летний вечер", -1, 19, 0, 150, 100, true, false, false},
      {"Ночной показ", 9, 23, 0, 120, -1, true, false, false},
      {"Закрытый показ", 4, 18, 30, 90, 30, true, false, true},
      {nullptr, 15, 12, 0, 120, -1, true, true, false}}},
};

// Days are counted from the current date in the event's zone, not from the UTC date. Example:
// inDays 10 with hour 23 gives ten local days ahead at 23:00 zone time.
QString slotTime(const QTimeZone &zone, const ZoneSlot &slot, const QDateTime &now)
{
    const QDate today = now.toTimeZone(zone).date();
    const QDate day = slot.inDays < 0 ? QDate(today.year() + 1, 7, 15) : today.addDays(slot.inDays);
    return storedTime(QDateTime(day, QTime(slot.hour, slot.minute), zone));
}

void seedZoneEvents(const Database &db, qint64 organizerId, bool russian, const QString &seed)
{
    // Creates its own prepared statements, because this runs outside any Seeder.
    Statements statements(db);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString created = storedTime(now.addDays(-30));
    const std::span<const ZoneEvent> events =
        russian ? std::span<const ZoneEvent>(kRussianZoneEvents) : std::span<const ZoneEvent>(kZoneEvents);
    for (const ZoneEvent &event : events) {
        // Events already present by demo_key are skipped, so reruns add nothing twice.
        if (db.one(QStringLiteral("SELECT 1 FROM events WHERE organizer_id = ? AND demo_key = ?"),
                   {organizerId, QLatin1String(event.key)})) {
            continue;
        }
        const QTimeZone zone(event.zone);
        const QJsonObject contacts{{QStringLiteral("email"), QStringLiteral("hello@demo-events.example")},
                                   {QStringLiteral("phone"), QJsonValue()},
                                   {QStringLiteral("website"), QJsonValue()},
                                   {QStringLiteral("telegram"), QJsonValue()},
                                   {QStringLiteral("instagram"), QJsonValue()},
                                   {QStringLiteral("phone_viber"), false},
                                   {QStringLiteral("phone_whatsapp"), false}};
        const QJsonObject checkout{{QStringLiteral("full_name"), QStringLiteral("required")},
                                   {QStringLiteral("phone"), QStringLiteral("off")},
                                   {QStringLiteral("telegram_username"), QStringLiteral("off")}};
        Database::execute(statements.event,
                          {QUuid::createUuidV5(QUuid(), seed + u':' + QLatin1String(event.key))
                               .toString(QUuid::WithoutBraces),
                           organizerId,
                           QLatin1String(event.key),
                           text(event.name),
                           text(event.name).toLower(),
                           QLatin1String(event.zone),
                           true,
                           false,
                           QStringLiteral("tivora.app/e/") + QLatin1String(event.key),
                           QStringLiteral("offline"),
                           QVariant(),
                           false,
                           true,
                           jsonText(QJsonArray{russian ? kLanguageRu : kLanguageEn}),
                           *Currencies::idOf(russian ? QStringLiteral("RUB") : QStringLiteral("EUR")),
                           0,
                           jsonText(venueJson(event.venue)),
                           jsonText(contacts),
                           jsonText(checkout),
                           QVariant(),
                           0,
                           0,
                           created,
                           created});
        // The row just inserted by this statement.
        const QVariant eventId = statements.event.lastInsertId();
        for (const ZoneSlot &slot : event.times) {
            const QString start = slotTime(zone, slot, now);
            // The end is the stored start parsed back and shifted by the slot length, so 17:30
            // plus 270 minutes ends at 22:00.
            const QDateTime end =
                QDateTime::fromString(start, Qt::ISODate).addSecs(qint64(slot.minutes) * 60);
            Database::execute(statements.slot,
                              {eventId, slot.name ? QVariant(text(slot.name)) : QVariant(), start,
                               storedTime(end), slot.capacity < 0 ? QVariant() : QVariant(slot.capacity),
                               slot.visible, slot.paid});
            // The slot is recorded under the id it was just given.
            if (slot.visibilityUnset) {
                db.insert(QStringLiteral("INSERT INTO event_schedule_visibility_unset (slot_id) VALUES (?)"),
                          {statements.slot.lastInsertId()});
            }
        }
        const QJsonObject standard{{QStringLiteral("en"), QStringLiteral("Standard")},
                                   {QStringLiteral("ru"), QStringLiteral("Стандартный")},
                                   {QStringLiteral("sr"), QStringLiteral("Standardna")}};
        // One standard system category with no price or quantity, matching a free event with no
        // sales.
        Database::execute(statements.category,
                          {eventId, QStringLiteral("standard"), QStringLiteral("Standard"),
                           jsonText(standard), QVariant(), QVariant(), 0, 0, QVariant(), true});
    }
}

} // namespace

// Zone events are seeded and committed first, in their own transaction. Numbered events follow
// only if some of their demo keys are missing.
void seedDemoEvents(const Database &db, qint64 organizerId, DemoEventSet set, const QString &seed)
{
    const bool russian = set == DemoEventSet::Russian;
    db.transaction([&] { seedZoneEvents(db, organizerId, russian, seed); });
    QSet<QString> present;
    // Only keys starting with demo- are counted, so zone keys such as zone-london do not count.
    QSqlQuery existing = db.run(
        QStringLiteral("SELECT demo_key FROM events WHERE organizer_id = ? AND demo_key LIKE 'demo-%'"),
        {organizerId});
    while (existing.next()) {
        present.insert(existing.value(0).toString());
    }
    const int count = russian ? kRussianEvents : kDemoEvents;
    // The default set expects 321 keys: 320 numbered events plus the crowd event at demo-320.
    const int expected = count + (russian ? 0 : 1);
    // Any gap makes the pass run, and it writes only the missing indices.
    if (present.size() >= expected) {
        return;
    }
    db.transaction([&] {
        // One Seeder serves the whole pass, so statements are prepared once and the vertical
        // covers are stored once.
        Seeder seeder(db, organizerId, seed);
        for (int index = 0; index < count; ++index) {
            if (present.contains(QStringLiteral("demo-%1").arg(index, 3, 10, QLatin1Char('0')))) {
                continue;
            }
            QString name;
            if (russian) {
                name = text(kRussianTitles[index % std::size(kRussianTitles)]);
            } else if (index % 41 != 17) { // a few drafts-to-be without a title
                // The number after the title rises by one every 100 indices, and indices from 20
                // on get " #index" appended.
                name = text(kTitles[index % std::size(kTitles)]) + u' ' +
                       QString::number(2026 + index / 100) +
                       (index >= int(std::size(kTitles)) ? QStringLiteral(" #%1").arg(index) : QString());
            }
            // Russian events take their kinds at index * 3 + 1: index 0 is Soon, 1 is Later, 2 is
            // Draft, 3 is Soon.
            seeder.event(index, name, russian ? kindOf(index * 3 + 1) : kindOf(index), russian);
        }
        // The crowd event is a published Later event at index count, and its guests are added only
        // when this pass creates it.
        if (!russian && !present.contains(QStringLiteral("demo-%1").arg(count, 3, 10, QLatin1Char('0'))))
            seeder.crowd(seeder.event(count, text(kCrowdEventName), Kind::Later, false));
    });
}
