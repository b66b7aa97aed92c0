pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components
import Tivora.Sales

// Visits and tagged sales, sources and campaigns, the breakdown by grouping, and the visits
// without tags.
Column {
    id: root

    required property AnalyticsScreenModel screen

    signal groupingRequested()

    objectName: "utmTab"
    spacing: Theme.spaceLarge

    AnalyticsUtmModel {
        id: utm

        screen: root.screen
    }

    AnalyticsErrorState {
        width: root.width
        visible: root.screen.failed
        screen: root.screen
    }

    Column {
        width: root.width
        spacing: Theme.spaceMedium
        visible: !root.screen.failed && utm.pending

        AnalyticsStatGrid {
            width: parent.width
            cards: [{}, {}]
            pending: true
        }

        Skeleton {
            width: parent.width
            height: 180
        }

        Repeater {
            model: 2

            SkeletonRow {
                width: root.width
            }
        }
    }

    SectionState {
        objectName: "utmNoTraffic"
        width: root.width
        visible: !root.screen.failed && utm.hasReport && !utm.hasTraffic
        icon: "activity"
        title: qsTrId("analytics.utm.empty.noTrafficTitle")
        description: qsTrId("analytics.utm.empty.noTrafficDescription")
    }

    Column {
        objectName: "utmContent"
        width: root.width
        spacing: Theme.spaceLarge
        visible: !root.screen.failed && utm.hasReport && utm.hasTraffic

        AnalyticsStatGrid {
            objectName: "utmKpis"
            width: parent.width
            cards: utm.kpiCards
        }

        SectionState {
            objectName: "utmNoLabels"
            width: parent.width
            visible: utm.noLabels
            icon: "tag"
            title: qsTrId("analytics.utm.noLabels.title")
            description: qsTrId("analytics.utm.noLabels.description")
        }

        AnalyticsSection {
            width: parent.width
            visible: utm.sources.length > 0
            title: qsTrId("analytics.utm.sourcesTitle")

            HorizontalBarList {
                objectName: "utmSources"
                width: parent.width
                entries: utm.sources
                valueFormat: "count"
                language: root.screen.language
                color: "#185FA5"
            }
        }

        AnalyticsSection {
            width: parent.width
            visible: utm.campaigns.length > 0
            title: qsTrId("analytics.utm.campaignsTitle")

            HorizontalBarList {
                objectName: "utmCampaigns"
                width: parent.width
                entries: utm.campaigns
                valueFormat: "money"
                currency: utm.currency
                language: root.screen.language
                color: "#534AB7"
            }
        }

        AnalyticsSection {
            width: parent.width
            title: qsTrId("analytics.utm.tableTitle")
            trailing: AnalyticsChip {
                objectName: "groupingChip"
                label: root.screen.groupByLabel
                accessibleName: qsTrId("analytics.utm.changeGroupBy")
                onClicked: root.groupingRequested()
            }

            Repeater {
                model: utm.rows

                AnalyticsFigureCard {
                    required property var modelData

                    objectName: "utmRow"
                    width: root.width
                    title: modelData.title
                    subLine: modelData.subLine
                    trailingText: modelData.revenueText
                    columns: [{ label: qsTrId("analytics.utm.row.views"), value: modelData.viewsText },
                        { label: qsTrId("analytics.utm.row.orders"), value: modelData.ordersText },
                        { label: qsTrId("analytics.utm.row.conversion"), value: modelData.conversionText }]
                }
            }

            SectionState {
                objectName: "utmNoRows"
                width: parent.width
                visible: utm.rows.length === 0
                title: qsTrId("analytics.utm.empty.tableTitle")
                description: qsTrId("analytics.utm.empty.tableDescription")
            }
        }

        AnalyticsSection {
            width: parent.width
            visible: utm.unattributed.length > 0
            title: qsTrId("analytics.utm.unattributedTitle")

            Repeater {
                model: utm.unattributed

                AnalyticsFigureCard {
                    required property var modelData

                    objectName: "unattributedCard"
                    width: root.width
                    title: modelData.title
                    subLine: modelData.description
                    trailingText: modelData.sessionsText
                    trailingCaption: qsTrId("analytics.utm.row.sessions")
                }
            }
        }
    }
}
