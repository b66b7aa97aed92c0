import QtQuick
import Tivora.Components
import Tivora.Sales

// Revenue and tickets against the previous period, revenue by day, and the top five events.
Column {
    id: root

    required property AnalyticsScreenModel screen

    objectName: "salesTab"
    spacing: Theme.spaceLarge

    AnalyticsSalesModel {
        id: sales

        screen: root.screen
    }

    AnalyticsErrorState {
        width: root.width
        visible: root.screen.failed
        screen: root.screen
    }

    AnalyticsStatGrid {
        objectName: "salesKpis"
        width: root.width
        visible: !root.screen.failed
        cards: sales.kpiCards
        pending: sales.salesPending
    }

    AnalyticsSection {
        width: root.width
        visible: !root.screen.failed
        title: qsTrId("analytics.chart.revenueByDay")

        Skeleton {
            width: parent.width
            height: 180
            visible: sales.salesPending
        }

        SalesAreaChart {
            objectName: "salesChart"
            width: parent.width
            visible: !sales.salesPending && sales.hasChart
            values: sales.chartValues
            dates: sales.chartDates
            previousValues: sales.previousValues
            previousDates: sales.previousDates
            currency: sales.currency
            language: root.screen.language
            weekdayNames: sales.weekdayNames
            currentLabel: qsTrId("analytics.chart.currentPeriod")
            previousLabel: qsTrId("analytics.chart.previousPeriod")
        }

        SectionState {
            objectName: "salesEmpty"
            width: parent.width
            visible: !sales.salesPending && !sales.hasChart
            icon: "bar-chart-2"
            title: qsTrId("analytics.empty.salesTitle")
            description: qsTrId("analytics.empty.salesDescription")
        }
    }

    AnalyticsSection {
        width: root.width
        visible: !root.screen.failed
        title: qsTrId("analytics.topEvents")

        TopEventList {
            objectName: "topEvents"
            width: parent.width
            rows: sales.topEvents
            pending: sales.topPending
        }
    }
}
