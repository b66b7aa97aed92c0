/*
 * The create form's rules as free functions over plain Qt values: form text is checked and turned
 * into the create body, and the chosen date and times become the first schedule slot. Wall-clock
 * times are resolved in the device's zone by localAt and leave as UTC text through isoUtc. The
 * current moment is a parameter rather than read from the clock, so the defaults depend only on
 * the arguments and the device's zone.
 */
#include "EventCreateRules.h"

#include "util/JsonFields.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>

namespace tivora::eventcreate {

namespace {

// The offsets a day either side of a wall time are taken as the two offsets that one nearby clock
// change can give.
constexpr qint64 dayMs = 86'400'000;
constexpr qint64 slotLengthMs = 2 * 3'600'000;

// offsetFromUtc is in seconds; every other value here is in milliseconds.
qint64 localOffsetMs(qint64 msecsSinceEpoch)
{
    return qint64(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).offsetFromUtc()) * 1000;
}

// A wall-clock time of the device's zone, read the way browsers read one: a time that
// occurs twice (clocks going back) is the earlier one; a time skipped by clocks going
// forward is read with the offset before the jump, so 02:30 becomes 03:30. Qt alone would
// give an invalid date-time for the latter.
QDateTime localAt(QDate day, QTime time)
{
    // The wall time read as if it were UTC, so that subtracting a real offset gives a candidate
    // instant.
    const qint64 wallMs = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 before = localOffsetMs(wallMs - dayMs);
    const qint64 after = localOffsetMs(wallMs + dayMs);
    std::optional<qint64> earliest;
    for (const qint64 offset : {before, after}) {
        // A candidate counts only if the zone really has that offset at it; in an overlap both
        // candidates pass and the smaller instant, the earlier occurrence, wins.
        const qint64 candidate = wallMs - offset;
        if (localOffsetMs(candidate) == offset && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    // No candidate passes only in a gap: with +1 h before and +2 h after, 02:30 gives 01:30 UTC
    // (zone says +2) and 00:30 UTC (zone says +1), both rejected, so the fallback 01:30 UTC is
    // used.
    return QDateTime::fromMSecsSinceEpoch(earliest.value_or(wallMs - before), Qt::LocalTime);
}

QTime hourMinute(QTime time)
{
    // Seconds and milliseconds are dropped, so picked times land on whole minutes.
    return QTime(time.hour(), time.minute());
}

QString withDecimalPoint(const QString &price)
{
    QString text = price.trimmed();
    // Only the first comma becomes a point: "1,5" reads as "1.5", while "1,2,3" keeps a comma and
    // does not parse.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text[comma] = QLatin1Char('.');
    return text;
}

QTime nextFullHour(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    // The hour is truncated, resolved through localAt, then moved one hour on in absolute time:
    // 14:20 gives 15:00, 23:40 gives 00:00.
    return localAt(local.date(), QTime(local.time().hour(), 0)).addSecs(3600).time();
}

} // namespace

std::optional<QString> nameError(const QString &name)
{
    // Length is counted after trimming, in UTF-16 units, so a name of spaces alone is reported as
    // required.
    const qsizetype length = name.trimmed().size();
    if (length < 1)
        return QStringLiteral("eventCreate.errors.nameRequired");
    if (length > maxNameLength)
        return QStringLiteral("eventCreate.errors.nameTooLong");
    return std::nullopt;
}

QString filterPriceInput(const QString &typed)
{
    QString kept;
    kept.reserve(typed.size());
    for (const QChar c : typed) {
        // ASCII only: other scripts' digits would pass a keypad but not the number parser.
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
            c == QLatin1Char(','))
            kept += c;
    }
    return kept;
}

std::optional<QString> priceError(const QString &price)
{
    // "12", "12.5" and "12,50" pass; "12.", ".5" and "1.234" fail; an empty price is allowed.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+([.,][0-9]{1,2})?$"));
    const QString text = price.trimmed();
    if (text.isEmpty() || pattern.match(text).hasMatch())
        return std::nullopt;
    return QStringLiteral("eventCreate.errors.priceInvalid");
}

bool isFreePrice(const QString &price)
{
    const QString text = withDecimalPoint(price);
    // Compared as text after the comma swap, so "0" and "" count while "0.0" and "00" do not.
    return text.isEmpty() || text == QLatin1String("0");
}

double parsePrice(const QString &price)
{
    const QString text = withDecimalPoint(price);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Anything unreadable, not finite or below zero becomes 0.
    return ok && std::isfinite(value) && value >= 0 ? value : 0;
}

QString ticketType(double price)
{
    return price > 0 ? QStringLiteral("paid") : QStringLiteral("free");
}

std::optional<qint64> defaultCurrency(const QList<qint64> &metadataCurrencyIds,
                                      std::optional<qint64> preferred)
{
    // With no currencies nothing is chosen; otherwise the first id in the metadata's order is the
    // fallback.
    if (metadataCurrencyIds.isEmpty())
        return std::nullopt;
    if (preferred && metadataCurrencyIds.contains(*preferred))
        return preferred;
    return metadataCurrencyIds.first();
}

std::optional<qint64> eventLanguageId(const QString &interfaceLanguage, const QJsonArray &metadataLanguages)
{
    // Only the part before the first hyphen counts, lower-cased: "pt-BR" matches a code "PT"; an
    // empty interface language falls back to "en".
    QString base = interfaceLanguage.section(QLatin1Char('-'), 0, 0).trimmed().toLower();
    if (base.isEmpty())
        base = QStringLiteral("en");
    for (const QJsonValue &value : metadataLanguages) {
        const QJsonObject language = value.toObject();
        const auto code = json::string(language, QLatin1String("code"));
        if (!code || code->toLower() != base)
            continue;
        if (const auto id = json::integer(language, QLatin1String("id")))
            return id;
    }
    return std::nullopt;
}

QJsonObject createPayload(const QString &name, std::optional<qint64> currencyId, const QString &price,
                          bool publish, std::optional<qint64> languageId)
{
    // The price is parsed once so ticket_price and ticket_type agree: "", "0" or unreadable text
    // send 0 and "free".
    const double ticketPrice = parsePrice(price);
    QJsonObject payload{
        {QStringLiteral("name"), name.trimmed()},
        {QStringLiteral("currency_id"), currencyId ? QJsonValue(*currencyId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("ticket_price"), ticketPrice},
        {QStringLiteral("ticket_type"), ticketType(ticketPrice)},
        {QStringLiteral("publish"), publish},
    };
    // event_languages is left out, not sent empty, when no language matched.
    if (languageId)
        payload.insert(QStringLiteral("event_languages"), QJsonArray{*languageId});
    return payload;
}

std::optional<SlotTimes> firstSlot(std::optional<QDate> date, std::optional<QTime> start,
                                   std::optional<QTime> end, const QDateTime &now)
{
    if (!date && !start && !end)
        return std::nullopt;
    // Any one of the three makes a slot; a missing date means today in local time and a missing
    // start means midnight.
    const QDate day = date.value_or(now.toLocalTime().date());
    const QDateTime startAt = localAt(day, start ? hourMinute(*start) : QTime(0, 0));
    // The default length is two hours of absolute time, so across a clock change the wall-clock
    // gap can differ from two hours.
    QDateTime endAt = startAt.addMSecs(slotLengthMs);
    if (end) {
        // The end is read on the start's day, so start 22:00 with end 01:00 keeps the two-hour
        // default instead of rolling into the next day.
        const QDateTime chosenEnd = localAt(day, hourMinute(*end));
        if (chosenEnd > startAt)
            endAt = chosenEnd;
    }
    return SlotTimes{startAt, endAt};
}

QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QJsonObject slotPayload(const QDateTime &start, const QDateTime &end)
{
    // Every slot is created visible.
    return {{QStringLiteral("date_start"), isoUtc(start)},
            {QStringLiteral("date_end"), isoUtc(end)},
            {QStringLiteral("visible"), true}};
}

QDate initialDate(std::optional<QDate> current, const QDateTime &now)
{
    return current.value_or(now.toLocalTime().date());
}

QTime initialStartTime(std::optional<QTime> current, const QDateTime &now)
{
    return current.value_or(nextFullHour(now));
}

QTime initialEndTime(std::optional<QTime> current, std::optional<QTime> start, const QDateTime &now)
{
    if (current)
        return *current;
    // QTime::addSecs wraps at midnight, so a start of 23:00 opens the end picker at 01:00.
    return start.value_or(nextFullHour(now)).addSecs(2 * 3600);
}

} // namespace tivora::eventcreate
