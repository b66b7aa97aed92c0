#pragma once

#include "AnalyticsTabModel.h"

#include <QStringList>

namespace tivora {

// The sales tab: revenue and tickets against the previous period, revenue by day with the
// previous period beside it once read, and the top five events.
class AnalyticsSalesModel : public tivora::AnalyticsTabModel {
    Q_OBJECT
    QML_ELEMENT
    // Revenue and tickets, each with its delta once the previous period is read.
    Q_PROPERTY(QVariantList kpiCards READ kpiCards NOTIFY changed)
    Q_PROPERTY(bool salesPending READ salesPending NOTIFY changed)
    Q_PROPERTY(bool hasChart READ hasChart NOTIFY changed)
    Q_PROPERTY(QVariantList chartValues READ chartValues NOTIFY changed)
    Q_PROPERTY(QStringList chartDates READ chartDates NOTIFY changed)
    // Empty until the previous period is read: no dashed line then.
    Q_PROPERTY(QVariantList previousValues READ previousValues NOTIFY changed)
    Q_PROPERTY(QStringList previousDates READ previousDates NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames NOTIFY changed)
    Q_PROPERTY(QVariantList topEvents READ topEvents NOTIFY changed)
    Q_PROPERTY(bool topPending READ topPending NOTIFY changed)

public:
    static constexpr int TopShown = 5;

    using AnalyticsTabModel::AnalyticsTabModel;

    QVariantList kpiCards() const;
    bool salesPending() const;
    bool hasChart() const;
    QVariantList chartValues() const;
    QStringList chartDates() const;
    QVariantList previousValues() const;
    QStringList previousDates() const;
    QString currency() const;
    QStringList weekdayNames() const;
    QVariantList topEvents() const;
    bool topPending() const;
};

} // namespace tivora
