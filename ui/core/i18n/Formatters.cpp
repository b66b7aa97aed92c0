/*
 * Formats dates, relative times, numbers and money with ICU. Dates use Russian, Latin Serbian or
 * American English, numbers use Russian or American English, and any other language falls back to
 * English. The ICU formatters are built once per thread and key by perThread and then reused. Text
 * dates are read as ISO 8601 by readDate, and an unreadable date gives an empty result, except
 * formatShortDate on text, which echoes the text. Money chooses a number style from the amount and
 * places the currency symbol by a few fixed rules.
 */
#include "Formatters.h"

#include "IcuText.h"

#include <QHash>
#include <cmath>
#include <map>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tivora {

namespace {

using icutext::fromIcu;
using icutext::toIcu;

// ICU formatters are costly to build and not all may be shared between threads: each
// thread keeps its own, one per key.
template<typename T, typename Make> T *perThread(const QString &key, Make make)
{
    // The map lives as long as its thread. When make returns nullptr, that null is cached too, so
    // a failed build is not retried and every caller must check for null.
    thread_local std::map<QString, std::unique_ptr<T>> cache;
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, make()).first;
    return found->second.get();
}

const char *dateLocale(const QString &language)
{
    // Only the part returned by languagePart decides. Any language other than ru or sr, including
    // an empty one, gets en_US.
    const QString part = icutext::languagePart(language);
    if (part == QLatin1String("ru"))
        return "ru";
    if (part == QLatin1String("sr"))
        return "sr_Latn";
    return "en_US";
}

const char *numberLocale(const QString &language)
{
    // Serbian gets en_US numbers, because only ru maps to a locale of its own here.
    return icutext::languagePart(language) == QLatin1String("ru") ? "ru_RU" : "en_US";
}

QString formatPattern(const QDateTime &date, const char *pattern, const QString &language)
{
    if (!date.isValid())
        return {};
    const char *locale = dateLocale(language);
    const icu::SimpleDateFormat *format =
        perThread<icu::SimpleDateFormat>(QString::fromLatin1(locale) + u'|' + QLatin1String(pattern), [&] {
            UErrorCode status = U_ZERO_ERROR;
            auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern),
                                                                icu::Locale(locale), status);
            return U_FAILURE(status) ? nullptr : std::move(made);
        });
    if (!format)
        return {};
    icu::UnicodeString out;
    // The instant is taken from epoch milliseconds. No zone is set on this formatter, so ICU's
    // default zone applies.
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

enum class NumberStyle { Plain, Compact, Whole, Cents };

QString formatWith(NumberStyle style, double value, const QString &language)
{
    using namespace icu::number;
    const char *locale = numberLocale(language);
    const auto *formatter = perThread<LocalizedNumberFormatter>(
        QStringLiteral("%1|%2").arg(QLatin1String(locale)).arg(static_cast<int>(style)), [&] {
            // Halves away from zero, as people round (1.25M reads 1.3M).
            UnlocalizedNumberFormatter settings = NumberFormatter::with().roundingMode(UNUM_ROUND_HALFUP);
            switch (style) {
            case NumberStyle::Plain:
                // Up to three decimals, with trailing zeros dropped: 1234.5678 gives "1,234.568"
                // in en_US.
                settings = settings.precision(Precision::maxFraction(3));
                break;
            case NumberStyle::Compact:
                // 1500 gives "1.5K", and 2000 gives "2K" because only the maximum number of
                // decimals is fixed.
                settings = settings.notation(Notation::compactShort()).precision(Precision::maxFraction(1));
                break;
            case NumberStyle::Whole:
                settings = settings.precision(Precision::integer());
                break;
            case NumberStyle::Cents:
                // Always two decimals: 12.5 gives "12.50".
                settings = settings.precision(Precision::fixedFraction(2));
                break;
            }
            return std::make_unique<LocalizedNumberFormatter>(settings.locale(icu::Locale(locale)));
        });
    UErrorCode status = U_ZERO_ERROR;
    const FormattedNumber formatted = formatter->formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    // On any ICU failure, the plain Qt number text is returned.
    return U_FAILURE(status) ? QString::number(value) : fromIcu(text);
}

bool isCompact(double value, bool compact)
{
    // Compact starts at a magnitude of 1000: 999 stays "999", and -2500 gives "-2.5K".
    return compact && std::abs(value) >= 1000;
}

const icu::RelativeDateTimeFormatter *relativeFormatter(const QString &language)
{
    const char *locale = dateLocale(language);
    return perThread<icu::RelativeDateTimeFormatter>(QString::fromLatin1(locale), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale(locale), status);
        return U_FAILURE(status) ? nullptr : std::move(made);
    });
}

// The unit that reads naturally for a distance, and the signed count of it.
std::pair<URelativeDateTimeUnit, double> relativeAmount(qint64 seconds)
{
    // 44 s stays 44 seconds, and 90 s gives 2 minutes (1.5 rounds up). 3000 s is past 45 minutes,
    // so it counts as hours and rounds to 1 hour. 40 days divided by 30.4 gives 1 month. Every
    // unit above seconds counts at least 1.
    const double distance = std::abs(static_cast<double>(seconds));
    // A zero distance counts as positive. Negative seconds mean the date lies in the past.
    const double sign = seconds < 0 ? -1 : 1;
    const auto amount = [&](URelativeDateTimeUnit unit, double perUnit) {
        return std::pair{unit, sign * std::max(1.0, std::round(distance / perUnit))};
    };
    constexpr double minute = 60, hour = 3600, day = 86400;
    if (distance < 45)
        return {UDAT_REL_UNIT_SECOND, sign * std::round(distance)};
    if (distance < 45 * minute)
        return amount(UDAT_REL_UNIT_MINUTE, minute);
    if (distance < 22 * hour)
        return amount(UDAT_REL_UNIT_HOUR, hour);
    if (distance < 26 * day)
        return amount(UDAT_REL_UNIT_DAY, day);
    if (distance < 320 * day)
        return amount(UDAT_REL_UNIT_MONTH, 30.4 * day);
    return amount(UDAT_REL_UNIT_YEAR, 365.25 * day);
}

} // namespace

QDateTime readDate(const QString &isoText)
{
    // Leading and trailing white space is ignored. Empty or unreadable text gives an invalid
    // QDateTime.
    return QDateTime::fromString(isoText.trimmed(), Qt::ISODateWithMs);
}

QString formatEventDate(const QDateTime &date, const QString &language)
{
    return formatPattern(date, "d MMM", language);
}

QString formatEventDate(const QString &isoText, const QString &language)
{
    return formatEventDate(readDate(isoText), language);
}

QString formatShortDate(const QDateTime &date, const QString &language)
{
    // Short dates use the same "d MMM" pattern as event dates.
    return formatEventDate(date, language);
}

QString formatShortDate(const QString &isoText, const QString &language)
{
    const QDateTime date = readDate(isoText);
    // Text that cannot be read comes back as it was given.
    return date.isValid() ? formatShortDate(date, language) : isoText;
}

QString formatLongDate(const QDateTime &date, const QString &language)
{
    return formatPattern(date, "d MMMM yyyy", language);
}

QString formatLongDate(const QString &isoText, const QString &language)
{
    return formatLongDate(readDate(isoText), language);
}

QString formatShortDateTime(const QDateTime &date, const QString &language)
{
    return formatPattern(date, "d MMM, HH:mm", language);
}

QString formatShortDateTime(const QString &isoText, const QString &language)
{
    return formatShortDateTime(readDate(isoText), language);
}

QString formatEventDateTime(const QDateTime &date, const QString &language)
{
    return formatPattern(date, "d MMMM, HH:mm", language);
}

QString formatEventDateTime(const QString &isoText, const QString &language)
{
    return formatEventDateTime(readDate(isoText), language);
}

QString formatRelativeTime(const QDateTime &date, const QDateTime &now, const QString &language)
{
    const icu::RelativeDateTimeFormatter *formatter = relativeFormatter(language);
    if (!date.isValid() || !now.isValid() || !formatter)
        return {};
    // secsTo is positive for a date ahead of now, which reads as "in 3 hours", and negative for
    // one behind, which reads as "3 hours ago". The numeric form is used, so it says "in 1 day"
    // rather than a word for tomorrow.
    const auto [unit, count] = relativeAmount(now.secsTo(date));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    if (count == 0)
        formatter->format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, out, status);
    else
        formatter->formatNumeric(count, unit, out, status);
    return U_FAILURE(status) ? QString() : fromIcu(out);
}

QString formatRelativeTime(const QString &isoText, const QDateTime &now, const QString &language)
{
    return formatRelativeTime(readDate(isoText), now, language);
}

QString formatTimeAgo(const QString &isoText, const QDateTime &now, const QString &language)
{
    const QDateTime date = readDate(isoText);
    // Future dates are clamped to now, so this never reads "in …" and a date ahead of now shows as
    // "now". An invalid date is passed on unchanged and gives an empty result.
    return formatRelativeTime(date.isValid() && date > now ? now : date, now, language);
}

QString formatRelativeTime(const QDateTime &date, const QString &language)
{
    // secsTo compares instants, so the zones the two values carry do not change the distance.
    return formatRelativeTime(date, QDateTime::currentDateTime(), language);
}

QString formatRelativeTime(const QString &isoText, const QString &language)
{
    return formatRelativeTime(readDate(isoText), QDateTime::currentDateTime(), language);
}

QString formatNumber(double value, bool compact, const QString &language)
{
    return formatWith(isCompact(value, compact) ? NumberStyle::Compact : NumberStyle::Plain, value, language);
}

QString currencySymbol(const QString &code)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("EUR"), QStringLiteral("€")},   {QStringLiteral("USD"), QStringLiteral("$")},
        {QStringLiteral("GBP"), QStringLiteral("£")},   {QStringLiteral("RUB"), QStringLiteral("₽")},
        {QStringLiteral("RSD"), QStringLiteral("din")}, {QStringLiteral("UAH"), QStringLiteral("₴")},
        {QStringLiteral("KZT"), QStringLiteral("₸")},   {QStringLiteral("TRY"), QStringLiteral("₺")},
        {QStringLiteral("PLN"), QStringLiteral("zł")},
    };
    // The code is uppercased before the lookup, and an unknown code gives an empty symbol.
    return symbols.value(code.toUpper());
}

QString formatMoney(double amount, const Currency &currency, bool compact, const QString &language)
{
    // With compact set, 1500 gives Compact ("1.5K"). Without it, 1500 gives Whole ("1,500") and
    // 12.5 gives Cents ("12.50").
    NumberStyle style = NumberStyle::Cents;
    if (isCompact(amount, compact))
        style = NumberStyle::Compact;
    else if (std::trunc(amount) == amount)
        style = NumberStyle::Whole;
    const QString number = formatWith(style, amount, language);
    // A symbol the caller passes takes precedence over the table.
    const QString symbol = currency.symbol.isEmpty() ? currencySymbol(currency.code) : currency.symbol;
    // These two symbols follow the number after a space, as in "1,200 din". Other symbols go in
    // front with no space, as in "$12.50".
    if (symbol == QLatin1String("din") || symbol == QStringLiteral("zł"))
        return number + u' ' + symbol;
    if (!symbol.isEmpty())
        return symbol + number;
    // With neither symbol nor code, the bare number is returned. Otherwise the code follows, as in
    // "12 CHF".
    return currency.code.isEmpty() ? number : number + u' ' + currency.code;
}

QString formatOrderMoney(double amount, const QString &currencyCode, const QString &currencySymbol,
                         bool compact, const QString &language)
{
    return formatMoney(amount, {currencyCode, currencySymbol}, compact, language);
}

QString formatDateInTimezone(const QDateTime &date, const QString &timeZone, const QString &skeleton,
                             const QString &language)
{
    if (!date.isValid())
        return {};
    const char *localeName = dateLocale(language);
    const icu::Locale locale(localeName);
    const UDate when = static_cast<UDate>(date.toMSecsSinceEpoch());
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    // Only the pattern generator is cached, one per locale. The SimpleDateFormat is built on each
    // call, because its pattern and zone change from call to call.
    auto *patterns = perThread<icu::DateTimePatternGenerator>(QString::fromLatin1(localeName), [&] {
        UErrorCode made = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, made));
        return U_FAILURE(made) ? nullptr : std::move(generator);
    });
    // A skeleton names the wanted fields, and the generator arranges them in the locale's order.
    // An empty skeleton or a missing generator leaves the pattern empty, which sends the call to
    // the fallback.
    const icu::UnicodeString pattern = patterns && !skeleton.isEmpty()
                                           ? patterns->getBestPattern(toIcu(skeleton), status)
                                           : icu::UnicodeString();
    // status carries any failure from getBestPattern on into the success check below.
    icu::SimpleDateFormat format(pattern, locale, status);
    if (!timeZone.isEmpty() && timeZone != QLatin1String("UTC")) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(timeZone)));
        // createTimeZone answers an unrecognised id with ICU's unknown zone rather than null. That
        // case is turned into an error so that the fallback is used.
        if (*zone == icu::TimeZone::getUnknown())
            status = U_ILLEGAL_ARGUMENT_ERROR;
        else
            format.adoptTimeZone(zone.release());
    }
    if (U_SUCCESS(status) && !pattern.isEmpty()) {
        format.format(when, out);
        return fromIcu(out);
    }
    // The locale's default date and time, in the machine's zone.
    std::unique_ptr<icu::DateFormat> fallback(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kDefault, icu::DateFormat::kDefault, locale));
    // If ICU cannot build even the default formatter, the answer is ISO 8601 text in local time.
    if (!fallback)
        return date.toLocalTime().toString(Qt::ISODate);
    fallback->format(when, out);
    return fromIcu(out);
}

QString formatDateInTimezone(const QString &isoText, const QString &timeZone, const QString &skeleton,
                             const QString &language)
{
    return formatDateInTimezone(readDate(isoText), timeZone, skeleton, language);
}

} // namespace tivora
