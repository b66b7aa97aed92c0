#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <optional>

namespace tivora {

class ApiClient;
class QueryClient;
class QueryObserver;

// The Home tab's four reads, run together, each fresh for 60 s: event statistics, today's
// sales, the next published events and the latest orders. "Today" is fixed when it is made.
class DashboardReads : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString today READ today CONSTANT)
    Q_PROPERTY(QJsonValue stats READ stats NOTIFY changed)
    Q_PROPERTY(QJsonValue salesToday READ salesToday NOTIFY changed)
    Q_PROPERTY(QJsonArray upcomingEvents READ upcomingEvents NOTIFY changed)
    Q_PROPERTY(QJsonArray recentOrders READ recentOrders NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    DashboardReads(ApiClient *client, QueryClient *cache, const QDate &today, QObject *parent = nullptr);

    QString today() const { return m_today; }
    QJsonValue stats() const;
    QJsonValue salesToday() const;
    QJsonArray upcomingEvents() const;
    QJsonArray recentOrders() const;
    std::optional<QJsonObject> statsObject() const;
    std::optional<QJsonObject> salesTodayObject() const;

    bool isLoading() const;    // a read loads for the first time
    bool isRefreshing() const; // a read reloads with data present
    bool isError() const;      // all four failed
    QString errorMessage() const;

    // Reloads all four; refreshFinished() when every one has ended.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void refreshFinished();

private:
    void update();
    QList<QueryObserver *> reads() const;

    QString m_today;
    QPointer<QueryObserver> m_stats;
    QPointer<QueryObserver> m_sales;
    QPointer<QueryObserver> m_events;
    QPointer<QueryObserver> m_orders;
    bool m_refreshPending = false;
};

} // namespace tivora
