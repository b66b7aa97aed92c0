#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace tivora {

class LocaleService;

// The shared formatters for QML, in the service's current language. Dates may be a JS
// Date or an ISO 8601 text. Bindings that read `language` refresh when it changes.
class Formatter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    explicit Formatter(const LocaleService *service, QObject *parent = nullptr);

    QString language() const;

    Q_INVOKABLE QString formatEventDate(const QVariant &date) const;
    Q_INVOKABLE QString formatShortDate(const QVariant &date) const;
    Q_INVOKABLE QString formatLongDate(const QVariant &date) const;
    Q_INVOKABLE QString formatShortDateTime(const QVariant &date) const;
    Q_INVOKABLE QString formatEventDateTime(const QVariant &date) const;
    Q_INVOKABLE QString formatRelativeTime(const QVariant &date) const;
    Q_INVOKABLE QString formatNumber(double value, bool compact = false) const;
    Q_INVOKABLE QString formatMoney(double amount, const QString &currencyCode,
                                    const QString &currencySymbol = {}, bool compact = false) const;
    Q_INVOKABLE QString formatOrderMoney(double amount, const QString &currencyCode,
                                         const QString &currencySymbol = {}, bool compact = false) const;
    Q_INVOKABLE QString formatDateInTimezone(const QVariant &date, const QString &timeZone,
                                             const QString &skeleton) const;

signals:
    void languageChanged();

private:
    QPointer<const LocaleService> m_service;
};

} // namespace tivora
