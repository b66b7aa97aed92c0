pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// The events tab: search, filter pills with counts, the endless list, and on a wide
// window the chosen event's detail beside it.
Item {
    id: screen

    objectName: "eventsScreen"

    property string selectedUuid
    readonly property bool split: App.layout.canSplit

    EventsListModel {
        id: events
    }

    EventFilterCounts {
        id: counts
    }

    // The one refresh key of the tab: the list and, beside it, the chosen event.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible
        onActivated: {
            events.refresh()
            const shown = detailView.itemAt(0) as EventDetailView
            if (shown)
                shown.refresh()
        }
    }

    Item {
        id: listColumn

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: screen.split ? 400 : parent.width

        Column {
            id: header

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space
            spacing: Theme.spaceMedium

            Item {
                width: parent.width
                height: 44

                TextLabel {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("events.screenTitle")
                    font.pixelSize: 28
                    font.weight: Font.Bold
                }

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spaceSmall

                    IconButton {
                        objectName: "refreshButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !events.refreshing
                        icon: "refresh-cw"
                        label: qsTrId("events.refresh")
                        onClicked: events.refresh()
                    }

                    // In the button's place while the list is fetched again (a next page has
                    // its own spinner below the rows).
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        visible: events.refreshing

                        Spinner {
                            objectName: "refreshIndicator"
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                        }
                    }

                    Pressable {
                        objectName: "createButton"
                        width: 44
                        height: 44
                        focusRadius: width / 2
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTrId("eventCreate.title")
                        onClicked: App.router.push("/events/create")

                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Theme.ink
                        }

                        Icon {
                            anchors.centerIn: parent
                            name: "plus"
                            color: Theme.onDark
                            size: 22
                        }
                    }
                }
            }

            SearchInput {
                objectName: "eventsSearch"
                width: parent.width
                placeholder: qsTrId("events.searchPlaceholder")
                onTextEdited: text => events.searchText = text
            }

            FilterPills {
                objectName: "eventFilters"
                width: parent.width
                model: counts.pills
                selectedId: events.filter
                onSelected: pillId => events.filter = pillId
            }
        }

        ListView {
            id: list

            objectName: "eventsList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.spaceMedium
            anchors.leftMargin: Theme.space
            anchors.rightMargin: Theme.space
            clip: true
            spacing: Theme.spaceSmall
            model: events
            visible: count > 0
            boundsBehavior: Flickable.StopAtBounds
            // Not a footer: a bound footer component cannot be made by the view in this Qt.
            bottomMargin: events.fetchingMore ? 56 : 0
            ScrollBar.vertical: ScrollBar {}

            // Ask for the next page while the end is still 0.4 of a screen away, also when a
            // page does not fill the screen.
            function nearEnd() {
                if (contentHeight > 0 && contentY - originY + height >= contentHeight - 0.4 * height)
                    events.loadMore()
            }
            onContentYChanged: nearEnd()
            onContentHeightChanged: nearEnd()
            onHeightChanged: nearEnd()

            delegate: EventListRow {
                width: ListView.view.width
                selected: screen.split && uuid === screen.selectedUuid
                onClicked: {
                    if (screen.split)
                        screen.selectedUuid = uuid
                    else
                        App.router.push("/events/" + encodeURIComponent(uuid))
                }
            }

            Spinner {
                objectName: "moreSpinner"
                parent: list.contentItem
                visible: events.fetchingMore
                x: (list.width - width) / 2
                y: list.originY + list.contentHeight + (56 - height) / 2
            }
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.margins: Theme.space
            spacing: Theme.spaceSmall
            visible: events.loading

            Repeater {
                model: 4

                SkeletonRow {
                    width: parent.width
                    blockHeight: 76
                }
            }
        }

        SectionState {
            objectName: "eventsState"
            anchors.top: header.bottom
            anchors.topMargin: Theme.spaceLarge * 2
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, parent.width - 2 * Theme.space)
            visible: !events.loading && list.count === 0
            icon: events.failed ? "alert-triangle" : "calendar"
            title: events.failed ? qsTrId("common.error")
                 : events.search.length > 0 ? qsTrId("events.empty.searchTitle") : qsTrId("events.empty.title")
            description: events.failed ? qsTrId("events.error.description")
                       : events.search.length > 0 ? App.i18n.t("events.empty.searchDescription", { query: events.search })
                       : qsTrId("events.empty.description")
            actionLabel: events.failed ? qsTrId("common.retry")
                       : events.search.length > 0 ? "" : qsTrId("events.createFirst")
            actionHandler: events.failed ? () => events.refresh()
                         : () => App.router.push("/events/create")
        }
    }

    Rectangle {
        visible: screen.split
        anchors.left: listColumn.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.line
    }

    Item {
        id: detailPane

        objectName: "detailPane"
        visible: screen.split
        anchors.left: listColumn.right
        anchors.leftMargin: 1
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        // A fresh view for every event chosen.
        Repeater {
            id: detailView

            model: screen.split && screen.selectedUuid.length > 0 ? [screen.selectedUuid] : []

            EventDetailView {
                required property string modelData

                width: detailPane.width
                height: detailPane.height
                uuid: modelData
                embedded: true
            }
        }
    }

    SectionState {
        objectName: "noSelection"
        visible: screen.split && screen.selectedUuid.length === 0
        anchors.centerIn: detailPane
        width: Math.min(420, detailPane.width - 2 * Theme.spaceLarge)
        icon: "calendar"
        title: qsTrId("events.screenTitle")
        description: qsTrId("events.empty.description")
    }
}
