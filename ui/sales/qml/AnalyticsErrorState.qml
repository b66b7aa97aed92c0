import QtQuick
import Tivora.Components
import Tivora.Sales

// The analytics tabs' error: "Retry" reloads every read that runs.
SectionState {
    id: root

    required property AnalyticsScreenModel screen

    objectName: "analyticsError"
    icon: "alert-triangle"
    title: qsTrId("common.error")
    description: qsTrId("analytics.error.description")
    actionLabel: qsTrId("common.retry")
    actionHandler: () => root.screen.refresh()
}
