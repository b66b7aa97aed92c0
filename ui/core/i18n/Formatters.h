#pragma once

#include <QDateTime>
#include <QString>

// Dates, numbers and money for the interface's language, which every function takes as its
// last parameter: "ru" formats Russian, "sr" Serbian in Latin script, anything else US
// English; numbers and money are Russian for "ru" and US English otherwise. Dates show in
// the machine's time zone; an unreadable date gives the empty text unless said otherwise.
namespace tivora {

struct Currency {
    QString code;   // empty when there is none
    QString symbol; // empty: the symbol table's, when it knows the code
};

// An ISO 8601 date or date-time ("T" or a space between); invalid when unreadable.
QDateTime readDate(const QString &isoText);

QString formatEventDate(const QDateTime &date, const QString &language); // "5 Mar"
QString formatEventDate(const QString &isoText, const QString &language);
QString formatShortDate(const QDateTime &date, const QString &language);  // as formatEventDate
QString formatShortDate(const QString &isoText, const QString &language); // unreadable: the text
QString formatLongDate(const QDateTime &date, const QString &language);   // "5 March 2026"
QString formatLongDate(const QString &isoText, const QString &language);
QString formatShortDateTime(const QDateTime &date, const QString &language); // "5 Mar, 14:30"
QString formatShortDateTime(const QString &isoText, const QString &language);
QString formatEventDateTime(const QDateTime &date, const QString &language); // "5 March, 14:30"
QString formatEventDateTime(const QString &isoText, const QString &language);

// "2 hours ago", "in 3 days"; `now` defaults to the current time.
QString formatRelativeTime(const QDateTime &date, const QDateTime &now, const QString &language);
QString formatRelativeTime(const QString &isoText, const QDateTime &now, const QString &language);
QString formatRelativeTime(const QDateTime &date, const QString &language);
QString formatRelativeTime(const QString &isoText, const QString &language);
// For what has already happened: a time ahead of `now` (a device clock behind the
// service's) reads as now, never as "in 5 minutes".
QString formatTimeAgo(const QString &isoText, const QDateTime &now, const QString &language);

// Compact ("1.2K") only from 1000 on, with at most one fraction digit.
QString formatNumber(double value, bool compact, const QString &language);

// The symbol table's entry for a code (any case), or the empty text.
QString currencySymbol(const QString &code);
// "€12.50", "1,500 din", "12 XYZ": whole amounts without decimals, others with two.
QString formatMoney(double amount, const Currency &currency, bool compact, const QString &language);
QString formatOrderMoney(double amount, const QString &currencyCode, const QString &currencySymbol,
                         bool compact, const QString &language);

// The date by an ICU skeleton ("yMMMdHHmm", "HHmm", ...) in an IANA time zone; no zone or
// "UTC" means the machine's zone. When that fails: the date's default local text.
QString formatDateInTimezone(const QDateTime &date, const QString &timeZone, const QString &skeleton,
                             const QString &language);
QString formatDateInTimezone(const QString &isoText, const QString &timeZone, const QString &skeleton,
                             const QString &language);

} // namespace tivora
