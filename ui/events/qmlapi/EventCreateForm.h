/*
 * Declares the create form for QML. Its properties notify through four signals: valuesChanged for
 * typed values and their display texts, errorsChanged for validation texts, metadataChanged for
 * the currency list and the load state, and submittingChanged. An empty optional means the value
 * is not set.
 */
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The create screen: name, optional date and times, price and currency, publish switch;
// creation, the first slot, and the way on to the result screen.
class EventCreateForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY valuesChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY valuesChanged)
    Q_PROPERTY(QString priceError READ priceError NOTIFY errorsChanged)
    Q_PROPERTY(bool freeHint READ freeHint NOTIFY valuesChanged)
    Q_PROPERTY(QVariant currencyId READ currencyId WRITE setCurrencyId NOTIFY valuesChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY valuesChanged)
    Q_PROPERTY(QVariantList currencies READ currencies NOTIFY metadataChanged)
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY valuesChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY valuesChanged)
    Q_PROPERTY(bool hasTimeStart READ hasTimeStart NOTIFY valuesChanged)
    Q_PROPERTY(QString timeStartText READ timeStartText NOTIFY valuesChanged)
    Q_PROPERTY(bool hasTimeEnd READ hasTimeEnd NOTIFY valuesChanged)
    Q_PROPERTY(QString timeEndText READ timeEndText NOTIFY valuesChanged)
    Q_PROPERTY(bool publish READ publish WRITE setPublish NOTIFY valuesChanged)
    Q_PROPERTY(bool metadataLoading READ metadataLoading NOTIFY metadataChanged)
    Q_PROPERTY(bool metadataFailed READ metadataFailed NOTIFY metadataChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    explicit EventCreateForm(QObject *parent = nullptr);
    ~EventCreateForm() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString nameError() const;
    QString price() const { return m_price; }
    void setPrice(const QString &typed);
    QString priceError() const;
    bool freeHint() const;
    // Holds a null variant while no currency is set.
    QVariant currencyId() const;
    void setCurrencyId(const QVariant &id);
    QString currencyCode() const;
    // Gives {value: id, label: code} maps, built fresh from the metadata on each read.
    QVariantList currencies() const;
    bool hasDate() const { return m_date.has_value(); }
    QString dateText() const;
    bool hasTimeStart() const { return m_timeStart.has_value(); }
    QString timeStartText() const;
    bool hasTimeEnd() const { return m_timeEnd.has_value(); }
    QString timeEndText() const;
    bool publish() const { return m_publish; }
    void setPublish(bool publish);
    bool metadataLoading() const;
    bool metadataFailed() const;
    bool submitting() const { return m_submitting; }
    int maxNameLength() const;

    // Where the pickers open, and what they store. Days cross into QML as "yyyy-MM-dd":
    // a QDate would become a JavaScript moment at midnight UTC, the day before west of it.
    Q_INVOKABLE QString pickerDay() const;
    // Minutes count from midnight, from 0 to 1439.
    Q_INVOKABLE int pickerStartMinutes() const;
    Q_INVOKABLE int pickerEndMinutes() const;
    Q_INVOKABLE void setDay(const QString &isoDay);
    // Out-of-range minutes are clamped, not refused.
    Q_INVOKABLE void setTimeStart(int minutesOfDay);
    Q_INVOKABLE void setTimeEnd(int minutesOfDay);
    // Clearing emits valuesChanged, so the has- and text properties are reread.
    Q_INVOKABLE void clearDate();
    Q_INVOKABLE void clearTimeStart();
    Q_INVOKABLE void clearTimeEnd();

    // A field lost focus: its rule runs.
    Q_INVOKABLE void validateName();
    Q_INVOKABLE void validatePrice();
    // Refetches the metadata query after a failure.
    Q_INVOKABLE void retryMetadata();
    // Validates, creates, and may schedule a first slot; it ends on the result screen or with a
    // toast.
    Q_INVOKABLE void submit();

    // Tests set the clock the date rules read.
    void setNow(const QDateTime &now) { m_now = now; }

signals:
    void valuesChanged();
    void errorsChanged();
    void metadataChanged();
    void submittingChanged();

private:
    // Gives the test clock when one is set, else the current time.
    QDateTime now() const;
    // Fills the currency only while none is set and the preferences have loaded.
    void applyDefaultCurrency();
    // Runs after a successful create, with the returned event.
    void created(const QJsonObject &event);
    // Clears submitting and routes to the result screen.
    void finish(const QString &uuid, const QJsonObject &event);
    void setSubmitting(bool submitting);

    AppContext *m_context;
    // QPointer reads as null once an observer is deleted, and every use checks it.
    QPointer<QueryObserver> m_metadata;
    QPointer<QueryObserver> m_preferences;
    QString m_name;
    // The price starts as "0".
    QString m_price = QStringLiteral("0");
    // A translation key, or empty when the last check passed.
    std::optional<QString> m_nameError;
    std::optional<QString> m_priceError;
    // Stays empty until the user or applyDefaultCurrency sets it.
    std::optional<qint64> m_currencyId;
    // The date and both times stay empty until a picker stores them.
    std::optional<QDate> m_date;
    std::optional<QTime> m_timeStart;
    std::optional<QTime> m_timeEnd;
    // New events are published unless the switch is turned off.
    bool m_publish = true;
    bool m_submitting = false;
    // Invalid unless a test sets it.
    QDateTime m_now;
};

} // namespace tivora
