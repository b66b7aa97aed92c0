/*
 * Exposes the free formatting functions to QML. Each QVariant date is turned into a QDateTime, and
 * the locale service's language is passed along. The service is held through a QPointer, so when
 * it was never given or has been destroyed, "en" is used instead. The service's languageChanged is
 * relayed signal to signal, and that is what lets bindings on `language` re-evaluate.
 */
#include "Formatter.h"

#include "Formatters.h"
#include "LocaleService.h"

namespace tivora {

namespace {

// A JS Date arrives as QDateTime; anything else is read as ISO 8601 text.
QDateTime dateOf(const QVariant &value)
{
    // A QDate counts from the start of that day in local time. Any other type (number, null) goes
    // through toString. Unreadable text gives an invalid QDateTime, and the formatters then answer
    // an empty text.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return readDate(value.toString());
}

} // namespace

Formatter::Formatter(const LocaleService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    if (service)
        connect(service, &LocaleService::languageChanged, this, &Formatter::languageChanged);
}

QString Formatter::language() const
{
    return m_service ? m_service->language() : QStringLiteral("en");
}

QString Formatter::formatEventDate(const QVariant &date) const
{
    return tivora::formatEventDate(dateOf(date), language());
}

QString Formatter::formatShortDate(const QVariant &date) const
{
    // Only a text can come back unchanged when it cannot be read.
    if (date.typeId() == QMetaType::QString)
        return tivora::formatShortDate(date.toString(), language());
    return tivora::formatShortDate(dateOf(date), language());
}

QString Formatter::formatLongDate(const QVariant &date) const
{
    return tivora::formatLongDate(dateOf(date), language());
}

QString Formatter::formatShortDateTime(const QVariant &date) const
{
    return tivora::formatShortDateTime(dateOf(date), language());
}

QString Formatter::formatEventDateTime(const QVariant &date) const
{
    return tivora::formatEventDateTime(dateOf(date), language());
}

QString Formatter::formatRelativeTime(const QVariant &date) const
{
    return tivora::formatRelativeTime(dateOf(date), language());
}

QString Formatter::formatNumber(double value, bool compact) const
{
    return tivora::formatNumber(value, compact, language());
}

QString Formatter::formatMoney(double amount, const QString &currencyCode, const QString &currencySymbol,
                               bool compact) const
{
    // An empty symbol leaves the formatter to look one up from the currency code.
    return tivora::formatMoney(amount, {currencyCode, currencySymbol}, compact, language());
}

QString Formatter::formatOrderMoney(double amount, const QString &currencyCode, const QString &currencySymbol,
                                    bool compact) const
{
    // This gives the same result as formatMoney with the same arguments.
    return tivora::formatOrderMoney(amount, currencyCode, currencySymbol, compact, language());
}

QString Formatter::formatDateInTimezone(const QVariant &date, const QString &timeZone,
                                        const QString &skeleton) const
{
    return tivora::formatDateInTimezone(dateOf(date), timeZone, skeleton, language());
}

} // namespace tivora
