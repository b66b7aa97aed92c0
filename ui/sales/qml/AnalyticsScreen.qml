pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Sales

// The analytics tab: the period and event, the four tabs' pills, and the active tab on one
// scrolling page. F5 reloads what the tab shows.
Item {
    id: screen

    property var params: ({})

    objectName: "analyticsScreen"

    AnalyticsScreenModel {
        id: analytics
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible
        onActivated: analytics.refresh()
    }

    Flickable {
        id: page

        objectName: "analyticsPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.space
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: (page.width - width) / 2
            y: Theme.space
            width: Math.min(page.width - 2 * Theme.space, 960)
            spacing: Theme.space

            Item {
                width: parent.width
                height: 44

                TextLabel {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("analytics.title")
                    font.pixelSize: 28
                    font.weight: Font.Bold
                }

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spaceSmall

                    Spinner {
                        objectName: "refreshIndicator"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        visible: analytics.refreshing
                    }

                    Pressable {
                        objectName: "calendarButton"
                        width: 44
                        height: 44
                        focusRadius: width / 2
                        Accessible.name: qsTrId("analytics.changePeriod")
                        onClicked: periodPicker.open()

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.backgroundSecondary
                        }

                        Icon {
                            anchors.centerIn: parent
                            name: "calendar"
                            color: Theme.ink
                        }
                    }
                }
            }

            Flow {
                width: parent.width
                spacing: Theme.spaceSmall

                AnalyticsChip {
                    objectName: "periodButton"
                    icon: "clock"
                    label: analytics.presetLabel
                    onClicked: periodPicker.open()
                }

                AnalyticsChip {
                    objectName: "eventButton"
                    label: analytics.eventLabel
                    accessibleName: qsTrId("analytics.selectEvent")
                    onClicked: eventPicker.open()
                }
            }

            FilterPills {
                objectName: "analyticsTabs"
                width: parent.width
                model: analytics.tabPills
                selectedId: analytics.tab
                onSelected: pillId => analytics.tab = pillId
            }

            // Only the active tab exists: a tab shown anew starts from its own defaults.
            Repeater {
                model: analytics.tab === "sales" ? 1 : 0

                AnalyticsSalesTab {
                    width: content.width
                    screen: analytics
                }
            }

            Repeater {
                model: analytics.tab === "utm" ? 1 : 0

                AnalyticsUtmTab {
                    width: content.width
                    screen: analytics
                    onGroupingRequested: groupingPicker.open()
                }
            }

            Repeater {
                model: analytics.tab === "conversion" ? 1 : 0

                AnalyticsConversionTab {
                    width: content.width
                    screen: analytics
                }
            }

            Repeater {
                model: analytics.tab === "top" ? 1 : 0

                AnalyticsTopTab {
                    width: content.width
                    screen: analytics
                }
            }
        }
    }

    BottomSheetPicker {
        id: periodPicker

        objectName: "periodPicker"
        title: qsTrId("analytics.changePeriod")
        options: analytics.presetOptions
        value: analytics.preset
        onPicked: value => analytics.preset = value
    }

    BottomSheetPicker {
        id: eventPicker

        objectName: "eventPicker"
        title: qsTrId("analytics.selectEvent")
        searchable: true
        searchPlaceholder: qsTrId("analytics.eventSearchPlaceholder")
        allowNone: true
        noneLabel: qsTrId("analytics.eventAll")
        options: analytics.eventOptions
        value: analytics.eventUuid === "" ? null : analytics.eventUuid
        onPicked: value => analytics.eventUuid = value ?? ""
    }

    BottomSheetPicker {
        id: groupingPicker

        objectName: "groupingPicker"
        title: qsTrId("analytics.utm.changeGroupBy")
        options: analytics.groupByOptions
        value: analytics.utmGroupBy
        onPicked: value => analytics.utmGroupBy = value
    }
}
