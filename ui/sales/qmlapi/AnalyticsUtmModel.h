#pragma once

#include "AnalyticsTabModel.h"

namespace tivora {

// The UTM tab: visits and tagged sales, sources and campaigns as bars, the breakdown by the
// chosen grouping, and the visits that carried no tags.
class AnalyticsUtmModel : public tivora::AnalyticsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(bool hasTraffic READ hasTraffic NOTIFY changed)
    // Traffic came, but neither tags nor a tag filter.
    Q_PROPERTY(bool noLabels READ noLabels NOTIFY changed)
    Q_PROPERTY(QVariantList kpiCards READ kpiCards NOTIFY changed)
    // [{label, value}] for the bar lists.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(QVariantList campaigns READ campaigns NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    // [{title, subLine, revenueText, viewsText, ordersText, conversionText}] in the answer's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // [{key, title, description, sessionsText}]: direct, no_utm, unknown, those with sessions.
    Q_PROPERTY(QVariantList unattributed READ unattributed NOTIFY changed)

public:
    static constexpr int CampaignsShown = 6;

    using AnalyticsTabModel::AnalyticsTabModel;

    bool pending() const;
    bool hasReport() const;
    bool hasTraffic() const;
    bool noLabels() const;
    QVariantList kpiCards() const;
    QVariantList sources() const;
    QVariantList campaigns() const;
    QString currency() const;
    QVariantList rows() const;
    QVariantList unattributed() const;

private:
    QJsonObject report() const;
    bool flag(const char *name) const;
    // One of the report's charts as bar-list entries {label, value}, at most `limit`.
    QVariantList chartEntries(const QString &chart, const QString &valueField,
                              QString (*label)(const QString &, const Translate &),
                              qsizetype limit = -1) const;
};

} // namespace tivora
