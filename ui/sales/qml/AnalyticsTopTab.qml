import QtQuick
import Tivora.Components
import Tivora.Sales

// The period's four leaders and every event with sales or views.
Column {
    id: root

    required property AnalyticsScreenModel screen

    objectName: "topTab"
    spacing: Theme.spaceLarge

    AnalyticsTopModel {
        id: top

        screen: root.screen
    }

    AnalyticsErrorState {
        width: root.width
        visible: root.screen.failed
        screen: root.screen
    }

    AnalyticsStatGrid {
        objectName: "topCards"
        width: root.width
        visible: !root.screen.failed
        cards: top.cards
        pending: top.pending
    }

    AnalyticsSection {
        width: root.width
        visible: !root.screen.failed
        title: qsTrId("analytics.allEvents")

        TopEventList {
            objectName: "allEvents"
            width: parent.width
            rows: top.events
            pending: top.pending
        }
    }
}
