#pragma once

#include "AnalyticsTabModel.h"

namespace tivora {

// The conversion tab: the funnel's figures and steps, and where buyers drop off by device,
// channel, payment method or event. The breakdown starts at devices with each new tab.
class AnalyticsConversionModel : public tivora::AnalyticsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    // Nothing was tracked: no views and no step above 1.
    Q_PROPERTY(bool funnelEmpty READ funnelEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList kpiCards READ kpiCards NOTIFY changed)
    // [{stepIndex, stepKey, label, count, dropFromPrevPct (null: none), inferred}]
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(double largestCount READ largestCount NOTIFY changed)
    // device, channel, payment, event
    Q_PROPERTY(QString breakdown READ breakdown WRITE setBreakdown NOTIFY breakdownChanged)
    Q_PROPERTY(QVariantList breakdownPills READ breakdownPills NOTIFY changed)
    // [{title, columns: [{label, value}] × 3}]
    Q_PROPERTY(QVariantList breakdownCards READ breakdownCards NOTIFY changed)

public:
    using AnalyticsTabModel::AnalyticsTabModel;

    bool pending() const;
    bool hasReport() const;
    bool funnelEmpty() const;
    QVariantList kpiCards() const;
    QVariantList steps() const;
    double largestCount() const;
    QString breakdown() const { return m_breakdown; }
    void setBreakdown(const QString &breakdown);
    QVariantList breakdownPills() const;
    QVariantList breakdownCards() const;

signals:
    void breakdownChanged();

private:
    QJsonObject report() const;

    QString m_breakdown = QStringLiteral("device");
};

} // namespace tivora
