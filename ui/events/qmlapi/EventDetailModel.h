/*
 * Declares the QML-facing detail model of one event. Every display property notifies through the
 * single changed() signal, so a new record, new category data or a language switch makes the view
 * re-read all of them. Setting uuid starts following the queries, and each getter derives its text
 * on demand. The invokable methods refresh the data, copy or open the public link or a contact,
 * and push other screens for the same event.
 */
#pragma once

#include "data/EventRecord.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The read-only summary of one event, as the detail view shows it: every text ready,
// in the interface language.
class EventDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString colorBackground READ colorBackground NOTIFY changed)
    Q_PROPERTY(QString colorText READ colorText NOTIFY changed)
    Q_PROPERTY(QString heroImage READ heroImage NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString publicLink READ publicLink NOTIFY changed)
    Q_PROPERTY(QString soldValue READ soldValue NOTIFY changed)
    Q_PROPERTY(QString soldCaption READ soldCaption NOTIFY changed)
    Q_PROPERTY(QString revenueValue READ revenueValue NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY changed)
    Q_PROPERTY(bool categoriesLoading READ categoriesLoading NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QString visitorsFigure READ visitorsFigure NOTIFY changed)
    Q_PROPERTY(QString visitorsLine READ visitorsLine NOTIFY changed)
    Q_PROPERTY(QString ordersFigure READ ordersFigure NOTIFY changed)
    Q_PROPERTY(QString ordersLine READ ordersLine NOTIFY changed)

public:
    explicit EventDetailModel(QObject *parent = nullptr);
    ~EventDetailModel() override;

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);

    bool loading() const;
    bool failed() const;
    bool refreshing() const;
    QString name() const;
    QString initial() const;
    QString colorBackground() const;
    QString colorText() const;
    QString heroImage() const;
    QString statusTone() const;
    QString statusLabel() const;
    QString dateLine() const;
    QStringList chips() const;
    // As stored; empty unless the event is published and has one.
    QString publicLink() const;
    QString soldValue() const;
    QString soldCaption() const;
    QString revenueValue() const;
    QString description() const;
    QVariantList contacts() const;
    bool categoriesLoading() const;
    QVariantList categories() const;
    QString visitorsFigure() const;
    QString visitorsLine() const;
    QString ordersFigure() const;
    QString ordersLine() const;

    // Pull to refresh: the event and its categories.
    Q_INVOKABLE void refetch();
    // Refetches only the event, unlike refetch().
    Q_INVOKABLE void retry();
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void openLink();
    // The index is a position in the contacts list as last read. Out-of-range values are ignored.
    Q_INVOKABLE void openContact(int index);
    Q_INVOKABLE void openEditor();
    Q_INVOKABLE void openVisitors();
    Q_INVOKABLE void openOrders();
    Q_INVOKABLE void openScanner();

signals:
    void uuidChanged();
    // This one notifier serves every property except uuid, so a single emit refreshes the whole
    // view.
    void changed();

private:
    void follow();
    void read();
    QString language() const;
    // Falls back to the key itself when there is no application context.
    QString t(const QString &key, const QVariantMap &values = {}) const;
    // Formats in the event's currency, taking the stats currency first.
    QString money(double amount) const;
    QString number(double value) const;
    void open(const QString &address);

    AppContext *m_context;
    QString m_uuid;
    // QPointer fields become null if the observer is deleted, and every use checks them first.
    QPointer<QueryObserver> m_detail;
    QPointer<QueryObserver> m_categories;
    // This is empty until the event observer holds a JSON object, and it is cleared again whenever
    // it does not.
    std::optional<EventRecord> m_event;
};

} // namespace tivora
