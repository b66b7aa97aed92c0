pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events
import Tivora.Sales

// Home: a greeting, today's sales, three shortcuts, the next events and the latest orders.
Item {
    id: screen

    property var params: ({})

    objectName: "homeScreen"

    DashboardModel {
        id: dashboard
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible
        onActivated: dashboard.refresh()
    }

    Flickable {
        id: page

        objectName: "homePage"
        anchors.fill: parent
        contentHeight: content.height + 2 * Theme.space
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Theme.space
            y: Theme.space
            width: page.width - 2 * Theme.space
            spacing: Theme.spaceLarge

            Item {
                width: parent.width
                height: Math.max(greeting.implicitHeight, 48)

                Column {
                    id: greeting

                    anchors.left: parent.left
                    anchors.right: actions.left
                    anchors.rightMargin: Theme.space
                    anchors.verticalCenter: parent.verticalCenter

                    TextLabel {
                        width: parent.width
                        text: dashboard.greeting
                        color: Theme.inkSecondary
                    }

                    TextLabel {
                        objectName: "greetingName"
                        width: parent.width
                        text: dashboard.firstName
                        font.pixelSize: 28
                        font.weight: Font.Bold
                    }
                }

                Row {
                    id: actions

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spaceSmall

                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36

                        IconButton {
                            objectName: "refreshButton"
                            anchors.centerIn: parent
                            visible: !dashboard.refreshing
                            icon: "refresh-cw"
                            label: qsTrId("events.refresh")
                            onClicked: dashboard.refresh()
                        }

                        Spinner {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            visible: dashboard.refreshing
                        }
                    }

                    Pressable {
                        objectName: "profileButton"
                        width: 48
                        height: 48
                        focusRadius: width / 2
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTrId("profile.title")
                        onClicked: App.router.push("/profile")

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.primaryLight

                            TextLabel {
                                anchors.centerIn: parent
                                text: dashboard.initials
                                color: Theme.primary
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            SectionState {
                objectName: "dashboardError"
                visible: dashboard.failed
                width: parent.width
                icon: "alert-triangle"
                title: qsTrId("common.error")
                description: qsTrId("dashboard.error.description")
                actionLabel: qsTrId("common.retry")
                actionHandler: () => dashboard.refresh()
            }

            Row {
                width: parent.width
                spacing: Theme.spaceMedium

                Repeater {
                    model: dashboard.figuresPending ? 2 : 0

                    Skeleton {
                        width: (content.width - Theme.spaceMedium) / 2
                        height: 92
                    }
                }

                StatCard {
                    objectName: "salesTodayCard"
                    visible: !dashboard.figuresPending
                    width: (parent.width - parent.spacing) / 2
                    label: qsTrId("dashboard.salesToday")
                    value: dashboard.salesToday
                }

                StatCard {
                    objectName: "ticketsSoldCard"
                    visible: !dashboard.figuresPending
                    width: (parent.width - parent.spacing) / 2
                    label: qsTrId("dashboard.ticketsSold")
                    value: dashboard.ticketsSold
                }
            }

            Row {
                objectName: "quickActions"
                width: parent.width
                spacing: Theme.spaceMedium

                QuickActionTile {
                    objectName: "createAction"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: 80
                    icon: "plus"
                    label: qsTrId("dashboard.quickActions.create")
                    onClicked: App.router.push("/events/create")
                }

                QuickActionTile {
                    objectName: "scanAction"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: 80
                    icon: "maximize"
                    label: qsTrId("dashboard.quickActions.scan")
                    onClicked: App.router.push("/scanner")
                }

                QuickActionTile {
                    objectName: "reportAction"
                    width: (parent.width - 2 * parent.spacing) / 3
                    height: 80
                    icon: "bar-chart-2"
                    label: qsTrId("dashboard.quickActions.report")
                    onClicked: App.router.push("/analytics")
                }
            }

            // Side by side on a desktop window, one under the other below that.
            Grid {
                id: sections

                readonly property real sectionWidth: columns === 2 ? (width - columnSpacing) / 2 : width

                width: parent.width
                columns: App.layout.isDesktop ? 2 : 1
                columnSpacing: Theme.spaceLarge
                rowSpacing: Theme.spaceLarge

                Column {
                    objectName: "upcomingSection"
                    width: sections.sectionWidth
                    spacing: Theme.spaceSmall

                    SectionHeader {
                        width: parent.width
                        title: qsTrId("dashboard.upcomingEvents")
                        actionLabel: qsTrId("dashboard.seeAll")
                        actionHandler: () => App.router.push("/events")
                    }

                    Repeater {
                        model: dashboard.eventsPending ? 2 : 0

                        SkeletonRow {
                            width: parent.width
                            blockHeight: 68
                        }
                    }

                    Repeater {
                        model: dashboard.events

                        EventListRow {
                            required property var modelData

                            objectName: "eventCard"
                            width: parent.width
                            uuid: modelData.uuid
                            name: modelData.name
                            initial: modelData.initial
                            colorBackground: modelData.colorBackground
                            colorText: modelData.colorText
                            dateLine: modelData.line
                            percent: -1
                            tone: modelData.tone
                            statusLabel: modelData.statusLabel
                            onClicked: App.router.push("/events/" + encodeURIComponent(uuid))
                        }
                    }

                    SectionState {
                        objectName: "noEvents"
                        visible: !dashboard.eventsPending && dashboard.events.length === 0 && !dashboard.failed
                        width: parent.width
                        icon: "calendar"
                        title: qsTrId("dashboard.empty.eventsTitle")
                        description: qsTrId("dashboard.empty.eventsDescription")
                        actionLabel: qsTrId("events.createFirst")
                        actionHandler: () => App.router.push("/events/create")
                    }
                }

                Column {
                    objectName: "ordersSection"
                    width: sections.sectionWidth
                    spacing: Theme.spaceSmall

                    SectionHeader {
                        width: parent.width
                        title: qsTrId("dashboard.recentOrders")
                        actionLabel: qsTrId("dashboard.seeAll")
                        actionHandler: () => App.router.push("/orders")
                    }

                    SkeletonRow {
                        visible: dashboard.ordersPending
                        width: parent.width
                        blockHeight: 64
                    }

                    Repeater {
                        model: dashboard.orders

                        OrderCard {
                            required property var modelData

                            objectName: "orderCard"
                            width: parent.width
                            title: modelData.title
                            line: modelData.line
                            tone: modelData.tone
                            statusLabel: modelData.statusLabel
                            onClicked: App.router.push("/orders/" + encodeURIComponent(modelData.signature))
                        }
                    }

                    SectionState {
                        objectName: "noOrders"
                        visible: !dashboard.ordersPending && dashboard.orders.length === 0 && !dashboard.failed
                        width: parent.width
                        icon: "inbox"
                        title: qsTrId("dashboard.empty.ordersTitle")
                        description: qsTrId("dashboard.empty.ordersDescription")
                    }
                }
            }
        }
    }
}
