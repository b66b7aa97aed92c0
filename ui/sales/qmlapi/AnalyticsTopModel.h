#pragma once

#include "AnalyticsTabModel.h"

namespace tivora {

// The top tab: the four leaders of the period and every event with sales or views.
class AnalyticsTopModel : public tivora::AnalyticsTabModel {
    Q_OBJECT
    QML_ELEMENT
    // By tickets, by revenue, by views and tickets per day.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    using AnalyticsTabModel::AnalyticsTabModel;

    QVariantList cards() const;
    QVariantList events() const;
    bool pending() const;
};

} // namespace tivora
