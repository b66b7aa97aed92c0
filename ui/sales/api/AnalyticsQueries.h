#pragma once

#include "AnalyticsApi.h"
#include "query/QueryOptions.h"

namespace tivora {

// What the analytics screen asks for: the period, the event (none: all) and the tab.
struct AnalyticsSelection {
    DateRange range;
    QString eventUuid;
    QString activeTab = QStringLiteral("sales"); // sales, utm, conversion, top
    QString utmGroupBy = QStringLiteral("source");
};

// The five cached reads of the analytics tab, each fresh for 60 s. UTM and conversion run
// only on their own tabs.
class AnalyticsQueries {
public:
    explicit AnalyticsQueries(ApiClient *client)
        : m_api(client)
    {}

    const AnalyticsApi &api() const { return m_api; }

    static QueryKey salesKey(const DateRange &range, const QString &eventUuid, bool previous = false);
    static QueryKey popularKey(const DateRange &range);
    static QueryKey utmKey(const DateRange &range, const QString &eventUuid, const QString &groupBy);
    static QueryKey conversionKey(const DateRange &range, const QString &eventUuid);

    QueryOptions sales(const AnalyticsSelection &selection) const;
    // The popular events ignore the event filter.
    QueryOptions popular(const AnalyticsSelection &selection) const;
    QueryOptions previousSales(const AnalyticsSelection &selection) const;
    QueryOptions utm(const AnalyticsSelection &selection) const;
    QueryOptions conversion(const AnalyticsSelection &selection) const;

    // The dashboard's today: the same report for one day, under the same kind of key.
    QueryOptions salesForDay(const QString &day) const;

private:
    AnalyticsApi m_api;
};

} // namespace tivora
