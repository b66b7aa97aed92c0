/*
 * Declares the QML-facing order detail: the signature property selects the order, and every other
 * property is read-only and announced through the single changed() signal. The model keeps only
 * the raw order JSON and a guarded pointer to its query observer, and each text is computed in its
 * getter whenever QML reads it. refetch() and openEvent() are the only actions.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// One order as its detail shows it: header, buyer, event, ticket rows and totals, every text
// ready in the interface language.
class OrderDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString signature READ signature WRITE setSignature NOTIFY signatureChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString reloadLine READ reloadLine NOTIFY changed)
    Q_PROPERTY(QString numberText READ numberText NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    Q_PROPERTY(QString buyerName READ buyerName NOTIFY changed)
    Q_PROPERTY(QString buyerEmail READ buyerEmail NOTIFY changed)
    Q_PROPERTY(QString buyerPhone READ buyerPhone NOTIFY changed)
    Q_PROPERTY(QString buyerInitials READ buyerInitials NOTIFY changed)
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY changed)
    Q_PROPERTY(QString eventName READ eventName NOTIFY changed)
    Q_PROPERTY(QString eventInitial READ eventInitial NOTIFY changed)
    Q_PROPERTY(QString eventColorBackground READ eventColorBackground NOTIFY changed)
    Q_PROPERTY(QString eventColorText READ eventColorText NOTIFY changed)
    Q_PROPERTY(QString eventDate READ eventDate NOTIFY changed)
    Q_PROPERTY(QString ticketsHeading READ ticketsHeading NOTIFY changed)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString unitLine READ unitLine NOTIFY changed)

public:
    explicit OrderDetailModel(QObject *parent = nullptr);
    ~OrderDetailModel() override;

    QString signature() const { return m_signature; }
    // Points the model at another order; an equal value is ignored.
    void setSignature(const QString &signature);

    bool loading() const;
    bool failed() const;
    // An order object with no fields, even one the service sent, counts as not loaded.
    bool loaded() const { return !m_order.isEmpty(); }
    // "Loading... · 5 minutes ago" while a loaded order is read again; else empty.
    QString reloadLine() const;
    QString numberText() const;
    QString statusLabel() const;
    QString statusTone() const;
    QString metaLine() const;
    QString buyerName() const;
    QString buyerEmail() const;
    QString buyerPhone() const;
    QString buyerInitials() const;
    bool hasEvent() const;
    QString eventName() const;
    QString eventInitial() const;
    QString eventColorBackground() const;
    QString eventColorText() const;
    QString eventDate() const;
    QString ticketsHeading() const;
    // Each: key, title, subtitle, checkedIn, checkinLine, orderItemId, hasPdf.
    QVariantList tickets() const;
    QString totalText() const;
    QString unitLine() const;

    // Asks the followed query to read again; reloadLine shows while that runs over a loaded order.
    Q_INVOKABLE void refetch();
    // Navigates to the event's page when the order has an event uuid.
    Q_INVOKABLE void openEvent();

signals:
    void signatureChanged();
    // One signal for every derived property, also emitted when the interface language changes.
    void changed();

private:
    // Binds m_detail to the detail query of m_signature, then reads it.
    void follow();
    // Copies the observer's data into m_order and announces the change.
    void read();
    QString language() const;
    QString t(const QString &key, const QVariantMap &values = {}) const;
    QString money(double amount) const;

    // Taken from AppContext::instance() at construction; it may be null, and each use checks it
    // first.
    AppContext *m_context;
    QString m_signature;
    // Guarded pointer that reads null once the observer is destroyed.
    QPointer<QueryObserver> m_detail;
    // Last data read from the observer; empty while nothing is loaded.
    QJsonObject m_order;
};

} // namespace tivora
