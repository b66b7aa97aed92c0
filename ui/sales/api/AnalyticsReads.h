#pragma once

#include "AnalyticsQueries.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <optional>

namespace tivora {

class QueryClient;
class QueryObserver;

// useAnalytics: the five reads of the analytics tab for one selection, and what the tab
// shows of them together.
class AnalyticsReads : public QObject {
    Q_OBJECT
public:
    AnalyticsReads(ApiClient *client, QueryClient *cache, QObject *parent = nullptr);

    // A new period, event, tab or grouping: the reads follow their new keys.
    void setSelection(const AnalyticsSelection &selection);
    const AnalyticsSelection &selection() const { return m_selection; }
    DateRange range() const { return m_selection.range; }
    DateRange prevRange() const { return previousRange(m_selection.range); }

    std::optional<QJsonObject> sales() const;
    std::optional<QJsonObject> popular() const;
    // Only a successful read: a failed previous period hides its figures, nothing else.
    std::optional<QJsonObject> previousSales() const;
    std::optional<QJsonObject> utm() const;
    std::optional<QJsonObject> conversion() const;

    bool isLoading() const;
    bool isRefreshing() const;
    bool isError() const;
    QString errorMessage() const; // the first failure: sales, popular, UTM, conversion

    SalesKpis kpis() const;
    // Revenue per day of the current period, and of the previous one day by day (empty until
    // it is read); the chart draws both on one scale.
    QList<double> currentValues() const;
    QList<double> previousValues() const;

    // Reloads every read that runs; refreshFinished() when all have ended.
    void refresh();

    QueryObserver *read(const QString &name) const; // sales, popular, previous, utm, conversion

signals:
    void changed();
    void refreshFinished();

private:
    void update();
    QList<QueryObserver *> enabledReads() const;

    QueryClient *m_cache;
    AnalyticsQueries m_queries;
    AnalyticsSelection m_selection;
    QPointer<QueryObserver> m_sales;
    QPointer<QueryObserver> m_popular;
    QPointer<QueryObserver> m_previous;
    QPointer<QueryObserver> m_utm;
    QPointer<QueryObserver> m_conversion;
    bool m_refreshPending = false;
};

} // namespace tivora
