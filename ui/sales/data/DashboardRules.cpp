/*
 * Derives the dashboard's header and cards: a greeting key from the hour, a first name and avatar
 * initials from the user's name, the day string sent with requests, the tickets-sold figure and
 * the currency with their fallbacks, and each upcoming event card's status, colour, initial and
 * start text. Figures prefer today's sales report and fall back to the statistics object; event
 * start times go through inEventZone so they show the event's own clock.
 */
#include "DashboardRules.h"

#include "data/AnalyticsRules.h"
#include "data/OrderDetailRules.h"
#include "i18n/Formatters.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tivora {

namespace {

// Trims, then splits on any whitespace run; a blank name gives an empty list.
QStringList words(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().split(blanks, Qt::SkipEmptyParts);
}

QString firstCharacter(const QString &word)
{
    // A high surrogate starts a character outside the basic plane, so both code units are kept
    // together instead of cutting the character in half.
    return word.size() > 1 && word.at(0).isHighSurrogate() ? word.left(2) : word.left(1);
}

} // namespace

QString greetingKey(const QTime &localTime)
{
    // Only the hour is read: 4:59 is night, 5:00 morning, 11:59 still morning, 12:00 day, 18:00
    // evening.
    const int hour = localTime.hour();
    if (hour < 5)
        return QStringLiteral("dashboard.greetingNight");
    if (hour < 12)
        return QStringLiteral("dashboard.greetingMorning");
    if (hour < 18)
        return QStringLiteral("dashboard.greetingDay");
    return QStringLiteral("dashboard.greetingEvening");
}

QString greetingName(const QString &userName)
{
    const QStringList parts = words(userName);
    return parts.isEmpty() ? QString() : parts.first();
}

QString dashboardInitials(const QString &userName, const QString &productName)
{
    QString letters;
    const QStringList parts = words(userName);
    // At most the first two words contribute.
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i) {
        const QString first = firstCharacter(parts.at(i));
        // A word starting with a digit or symbol adds nothing: "7 Ops" gives "O".
        if (first.at(0).isLetter() || first.at(0).isHighSurrogate())
            letters += first;
    }
    // When no word gave a letter, the first two letters of productName are used, skipping
    // non-letters; fewer than two if it has fewer.
    if (letters.isEmpty()) {
        for (const QChar c : productName) {
            if (c.isLetter())
                letters += c;
            if (letters.size() == 2)
                break;
        }
    }
    return letters.toUpper();
}

QString dashboardDay(const QDate &today)
{
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<double> ticketsSoldValue(const std::optional<QJsonObject> &salesToday,
                                       const std::optional<QJsonObject> &stats)
{
    // A report that was read wins even with no sales: reportTickets then returns 0, not none.
    if (salesToday)
        return reportTickets(*salesToday);
    if (stats)
        return reportNumber(stats->value(QStringLiteral("total_tickets_sold")));
    return std::nullopt;
}

Currency salesTodayCurrency(const QJsonObject &salesToday, const std::optional<QJsonObject> &stats)
{
    const QString code =
        salesToday.value(QStringLiteral("meta")).toObject().value(QStringLiteral("currency_code")).toString();
    // The report's own code is returned without a symbol; when the report has no code and there
    // are no statistics, the code comes back empty.
    if (!code.isEmpty() || !stats)
        return {code, {}};
    const QJsonObject currency = stats->value(QStringLiteral("currency")).toObject();
    return {currency.value(QStringLiteral("code")).toString(),
            currency.value(QStringLiteral("symbol")).toString()};
}

EventCardView eventCardView(const EventRecord &event, const QDateTime &now, const QString &language)
{
    const QString name = event.name.value_or(QString());
    // Status, colour and initial are all derived from the name, which is empty when absent.
    EventCardView view{cardDisplayStatus(event, now), nameColor(name), nameInitial(name), {}};
    // Values of any other length are parsed as date-times and moved to the event's zone; an empty
    // start leaves startText empty.
    const QString start = event.start_date.value_or(QString()).trimmed();
    // A bare date is a calendar day already: no zone moves it.
    if (start.size() == 10)
        view.startText = formatEventDate(start, language);
    else if (!start.isEmpty())
        view.startText =
            formatEventDate(inEventZone(readDate(start), event.timezone.value_or(QString())), language);
    return view;
}

} // namespace tivora
