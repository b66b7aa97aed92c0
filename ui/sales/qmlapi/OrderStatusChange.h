#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The status picker's decisions: the service's statuses with the order's own checked, whether
// a choice closes, asks first or is sent, and the change itself with its toasts.
class OrderStatusChange : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString signature READ signature WRITE setSignature NOTIFY signatureChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool statusesLoading READ statusesLoading NOTIFY changed)
    Q_PROPERTY(bool statusesFailed READ statusesFailed NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(double runningId READ runningId NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)

public:
    explicit OrderStatusChange(QObject *parent = nullptr);
    ~OrderStatusChange() override;

    QString signature() const { return m_signature; }
    void setSignature(const QString &signature);
    // The statuses are read only once the picker is wanted.
    bool active() const { return m_active; }
    void setActive(bool active);

    bool statusesLoading() const;
    // None known and the read gave up: the sheet offers to read them again.
    bool statusesFailed() const;
    // Each: id, label, tone, current.
    QVariantList rows() const;
    bool running() const { return m_runningId != 0; }
    // The status being sent; 0 for none. A double, as QML reads numbers.
    double runningId() const { return double(m_runningId); }
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString confirmLabel() const;

    // The current status closes the picker; a move that needs asking asks; any other is sent.
    Q_INVOKABLE void choose(qint64 statusId);
    // The move asked about is sent, or forgotten.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void retryStatuses();

signals:
    void signatureChanged();
    void activeChanged();
    void changed();
    void closeRequested();
    void confirmationRequested();
    // The service took the new status.
    void done();

private:
    void follow();
    void start(qint64 statusId);
    QString labelOf(qint64 id, const QString &name) const;
    QString listedName(qint64 id) const;
    QString t(const QString &key, const QVariantMap &values = {}) const;

    AppContext *m_context;
    QString m_signature;
    bool m_active = false;
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_statuses;
    qint64 m_runningId = 0;
    qint64 m_askedId = 0;
};

} // namespace tivora
