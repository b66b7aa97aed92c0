/*
 * Unit tests for the home screen rules: which greeting key each time of day gets, which name and
 * initials are shown for a user, which ticket figure is displayed, which currency applies to
 * today's sales, and how an event record becomes a card with a status, colour, initial and start
 * text. Each data-driven slot reads its `_data` table row by row and compares one rule's output
 * with the expected column. Event cards are built through EventRecord::fromJson and then
 * eventCardView, so both the parsing and the view rules are covered. The times are fixed in the
 * tests, so the results never depend on the real clock.
 */
#include "data/DashboardRules.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace tivora;

namespace {

// Parses the text into its top-level object. Malformed JSON or an empty string gives an empty
// object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// Home: the greeting, the user's letters, the ticket figure and the upcoming event cards.
class TestDashboardRules : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on both sides of each boundary, which fixes the bands as [00:00, 05:00) night,
    // [05:00, 12:00) morning, [12:00, 18:00) day and [18:00, 24:00) evening. 04:59:59 is still
    // night.
    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("key");
        QTest::newRow("00:00") << QTime(0, 0) << "dashboard.greetingNight";
        QTest::newRow("04:59") << QTime(4, 59, 59) << "dashboard.greetingNight";
        QTest::newRow("05:00") << QTime(5, 0) << "dashboard.greetingMorning";
        QTest::newRow("11:59") << QTime(11, 59) << "dashboard.greetingMorning";
        QTest::newRow("12:00") << QTime(12, 0) << "dashboard.greetingDay";
        QTest::newRow("17:59") << QTime(17, 59) << "dashboard.greetingDay";
        QTest::newRow("18:00") << QTime(18, 0) << "dashboard.greetingEvening";
        QTest::newRow("23:59") << QTime(23, 59) << "dashboard.greetingEvening";
    }

    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, key);
        QCOMPARE(greetingKey(time), key);
    }

    // greetingName returns the first word of the trimmed name with its case kept.
    // dashboardInitials uppercases the first letters of at most the first two words, including
    // Cyrillic ones. When the user name yields no letter, the result comes from the fallback name
    // passed as the second argument, which gives "TI" here.
    void nameAndLetters_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("greeted");
        QTest::addColumn<QString>("letters");
        // Runs of blanks separate the words, and the third word never reaches the initials.
        QTest::newRow("blanks around three words") << "   anna    maria   lee "
                                                   << "anna"
                                                   << "AM";
        QTest::newRow("Cyrillic") << "иван петров"
                                  << "иван"
                                  << "ИП";
        QTest::newRow("one word") << "Mila"
                                  << "Mila"
                                  << "M";
        QTest::newRow("no name") << ""
                                 << ""
                                 << "TI";
        // Digits and punctuation are not letters, so they cannot form initials even though the
        // first word is still used in the greeting.
        QTest::newRow("no letters") << "123 !!"
                                    << "123"
                                    << "TI";
    }

    void nameAndLetters()
    {
        QFETCH(QString, user);
        QFETCH(QString, greeted);
        QFETCH(QString, letters);
        QCOMPARE(greetingName(user), greeted);
        // The same fallback name is passed for every row, so only the empty and letterless rows
        // depend on it.
        QCOMPARE(dashboardInitials(user, "Tivora"), letters);
    }

    void ticketsSold_data()
    {
        QTest::addColumn<QString>("sales");
        QTest::addColumn<QString>("stats");
        // ticketsSoldValue returns an optional. -1 stands in for nullopt through value_or, because
        // the table cannot hold an empty optional.
        QTest::addColumn<double>("value"); // -1: none, "—"
        // Today's report wins whenever it was loaded: 2 + 3.0 = 5 tickets, with the stats total
        // ignored. An empty series still counts as a loaded report and gives 0. Only a missing
        // report falls back to total_tickets_sold, and with neither there is no value.
        QTest::newRow("today's sales")
            << R"({"series": {"sales_by_day": [{"tickets_sold": 2}, {"tickets_sold": 3.0}]}})"
            << R"({"total_tickets_sold": 900})" << 5.0;
        QTest::newRow("loaded without sales: 0, not the total") << R"({"series": {"sales_by_day": []}})"
                                                                << R"({"total_tickets_sold": 900})" << 0.0;
        QTest::newRow("today not loaded: the total") << ""
                                                     << R"({"total_tickets_sold": 900.0})" << 900.0;
        QTest::newRow("neither") << ""
                                 << "" << -1.0;
    }

    void ticketsSold()
    {
        QFETCH(QString, sales);
        QFETCH(QString, stats);
        QFETCH(double, value);
        // An empty text means "not loaded" (nullopt), which is a different case from a loaded but
        // empty object.
        const auto optionalObject = [](const QString &text) {
            return text.isEmpty() ? std::nullopt
                                  : std::optional<QJsonObject>(json(text.toUtf8().constData()));
        };
        QCOMPARE(ticketsSoldValue(optionalObject(sales), optionalObject(stats)).value_or(-1), value);
    }

    // The report's meta.currency_code wins, and then the symbol is left empty. Without it, the
    // stats currency supplies both code and symbol. With neither, the code is empty. dashboardDay
    // formats a date as ISO yyyy-MM-dd.
    void salesCurrency()
    {
        const QJsonObject stats = json(R"({"currency": {"code": "RSD", "symbol": "din"}})");
        const Currency report = salesTodayCurrency(json(R"({"meta": {"currency_code": "EUR"}})"), stats);
        QCOMPARE(report.code, QStringLiteral("EUR"));
        QCOMPARE(report.symbol, QString());
        const Currency fallback = salesTodayCurrency(json(R"({"meta": {}})"), stats);
        QCOMPARE(fallback.code, QStringLiteral("RSD"));
        QCOMPARE(fallback.symbol, QStringLiteral("din"));
        QCOMPARE(salesTodayCurrency(QJsonObject(), std::nullopt).code, QString());
        QCOMPARE(dashboardDay(QDate(2026, 3, 1)), QStringLiteral("2026-03-01"));
    }

    // The status is decided relative to `now`. A start more than seven days ahead is "soon". From
    // the start time up to exactly seven days ahead it is "live". A start in the past is "past"
    // unless has_future_dates is true. organizer_publish_status false, or no publish flag at all,
    // gives "draft" even with future dates, and organizer_publish_status takes precedence over
    // is_published.
    void eventCardStatus_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<qint64>("startInSeconds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        // Seconds in a day. For example, 7 * day + 3'600 is 608,400 s, one hour past the seven-day
        // boundary.
        const qint64 day = 86'400;
        const char *published = R"({"organizer_publish_status": true, "has_future_dates": false})";
        QTest::newRow("7 days and 1 hour ahead") << published << 7 * day + 3'600 << "eventStatus.soon"
                                                 << "warning";
        // Exactly seven days ahead is still live, so the soon threshold is strictly greater than
        // seven days.
        QTest::newRow("exactly 7 days ahead") << published << 7 * day << "eventStatus.live"
                                              << "success";
        QTest::newRow("starting now") << published << qint64(0) << "eventStatus.live"
                                      << "success";
        QTest::newRow("started an hour ago") << published << qint64(-3'600) << "eventStatus.past"
                                             << "neutral";
        QTest::newRow("future dates keep it live") << R"({"is_published": true, "has_future_dates": true})"
                                                   << qint64(-30 * day) << "eventStatus.live"
                                                   << "success";
        QTest::newRow("unpublished with future dates")
            << R"({"organizer_publish_status": false, "is_published": true, "has_future_dates": true})"
            << 30 * day << "eventStatus.draft"
            << "neutral";
        QTest::newRow("no publish flags")
            << R"({"has_future_dates": true})" << 30 * day << "eventStatus.draft"
            << "neutral";
    }

    void eventCardStatus()
    {
        QFETCH(QString, event);
        QFETCH(qint64, startInSeconds);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        // `now` is fixed in UTC, and each start_date is written as `now` plus the row's offset, so
        // the rows state only time differences.
        const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());
        QJsonObject record = json(event.toUtf8().constData());
        record.insert("name", "Jazz");
        record.insert("start_date", now.addSecs(startInSeconds).toString(Qt::ISODate));
        // The locale "en" and the fixed `now` are the same for every row, so only the record's
        // flags and start offset vary.
        const EventCardView card = eventCardView(EventRecord::fromJson(record), now, "en");
        QCOMPARE(card.status.labelKey, label);
        QCOMPARE(toneName(card.status.tone), tone);
    }

    // The initial is the first character of the trimmed name, uppercased, or "·" for an empty
    // name. The start text is "d MMM" in the event's time zone. When the zone is absent or UTC,
    // the machine's zone is used instead. A date without a time keeps its own day, and a missing
    // start gives an empty text. The background is compared as an exact colour string.
    void eventCardBadgeAndStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("date");
        // 21:30 UTC on 1 May: 23:30 on the machine (Belgrade), 06:30 on 2 May in Tokyo.
        QTest::newRow("the event's zone") << "A"
                                          << "Asia/Tokyo"
                                          << "2026-05-01T21:30:00Z"
                                          << "#E6E4F5"
                                          << "A"
                                          << "2 May";
        QTest::newRow("no zone: the machine's") << "AB"
                                                << ""
                                                << "2026-05-01T21:30:00Z"
                                                << "#D2E3F4"
                                                << "A"
                                                << "1 May";
        QTest::newRow("UTC: the machine's") << " ёлка "
                                            << "UTC"
                                            << "2026-05-01T21:30:00Z"
                                            << "#D2E3F4"
                                            << "Ё"
                                            << "1 May";
        QTest::newRow("a bare date stays that day") << ""
                                                    << "Asia/Tokyo"
                                                    << "2026-05-01"
                                                    << "#E6E4F5"
                                                    << "·"
                                                    << "1 May";
        QTest::newRow("no start") << "C"
                                  << "Asia/Tokyo"
                                  << ""
                                  << "#E1F5EE"
                                  << "C"
                                  << "";
    }

    void eventCardBadgeAndStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, zone);
        QFETCH(QString, start);
        QFETCH(QString, background);
        QFETCH(QString, initial);
        QFETCH(QString, date);
        // Every card is published. The timezone and start_date fields are inserted only when the
        // row gives them, so the absent-field cases are tested rather than empty strings.
        QJsonObject record{{"name", name}, {"is_published", true}};
        if (!zone.isEmpty())
            record.insert("timezone", zone);
        if (!start.isEmpty())
            record.insert("start_date", start);
        const EventCardView card =
            eventCardView(EventRecord::fromJson(record), QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "en");
        QCOMPARE(card.colour.background, background);
        QCOMPARE(card.initial, initial);
        QCOMPARE(card.startText, date);
    }
};

// Runs the slots without a GUI. The .moc include compiles the meta-object code for the class
// declared in this file.
QTEST_GUILESS_MAIN(TestDashboardRules)
#include "tst_dashboardrules.moc"
