#pragma once

#include "SearchablePagedListModel.h"
#include "data/OrderFilters.h"
#include "data/OrderListRules.h"

#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
class QueryObserver;

// The orders list: the pages of the chosen status, search and filters, endless, with the search
// applied 300 ms after the last keystroke. The route's event is a locked filter.
// The base is named in full: the QML type tools look it up by that name.
class OrdersListModel : public tivora::SearchablePagedListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString routeEventUuid READ routeEventUuid WRITE setRouteEventUuid NOTIFY routeEventChanged)
    Q_PROPERTY(QString routeEventName READ routeEventName WRITE setRouteEventName NOTIFY routeEventChanged)
    // The count badge of the filter button, the chips under the pills: {kind, label, locked}.
    Q_PROPERTY(int activeFilterCount READ activeFilterCount NOTIFY advancedChanged)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
    Q_PROPERTY(QVariantList statusPills READ statusPills NOTIFY textsChanged)
    // "1,234 orders in the period" once the first page is read, else empty.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

public:
    enum Role {
        SignatureRole = Qt::UserRole + 1,
        NumberRole,
        NameRole,
        EmailRole,
        DetailLineRole,
        TotalRole,
        StatusLabelRole,
        StatusToneRole,
        AgeRole,
    };

    explicit OrdersListModel(QObject *parent = nullptr);
    ~OrdersListModel() override;

    void classBegin() override {}
    // Nothing is asked before the route's event is known.
    void componentComplete() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString routeEventUuid() const { return m_routeEventUuid; }
    void setRouteEventUuid(const QString &uuid);
    QString routeEventName() const { return m_routeEventName; }
    void setRouteEventName(const QString &name);

    AdvancedOrderFilters advanced() const { return m_advanced; }
    void setAdvanced(const AdvancedOrderFilters &filters);
    int activeFilterCount() const;
    QVariantList chips() const;
    QVariantList statusPills() const;
    QString summary() const;

    Q_INVOKABLE void removeChip(const QString &kind);
    Q_INVOKABLE QString signatureAt(int row) const;
    Q_INVOKABLE int rowOf(const QString &signature) const;

signals:
    void routeEventChanged();
    void advancedChanged();
    void chipsChanged();
    void textsChanged();
    void summaryChanged();

protected:
    QString itemKey(const QJsonValue &item) const override;
    void appendRecords(const QJsonArray &items) override;
    bool replaceRecord(int row, const QJsonValue &item) override;
    void truncateRecords(int count) override;
    void parametersChanged() override { followList(); }

private:
    void followList();
    QString text(const ShownText &shown) const;
    QString language() const;

    AppContext *m_context;
    bool m_complete = false;
    QString m_routeEventUuid;
    QString m_routeEventName;
    AdvancedOrderFilters m_advanced;
    QPointer<QueryObserver> m_statuses;
    QList<OrderListItem> m_rows;
};

} // namespace tivora
