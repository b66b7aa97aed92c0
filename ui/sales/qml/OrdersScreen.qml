pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Sales

// The orders: search, status pills, filter chips and the endless list; on a wide window the
// chosen order's detail beside it. Opened from an event, that event is a locked filter.
FocusScope {
    id: screen

    property var params: ({})
    property string selectedSignature
    // The row the arrow keys are on; -1 before the first press.
    property int cursor: -1
    readonly property bool split: App.layout.canSplit

    objectName: "ordersScreen"
    focus: true

    function open(row: int) {
        const signature = orders.signatureAt(row)
        if (signature.length === 0)
            return
        screen.cursor = row
        if (screen.split)
            screen.selectedSignature = signature
        else
            App.router.push("/orders/" + encodeURIComponent(signature))
    }

    function moveCursor(step: int) {
        if (list.count === 0)
            return
        screen.cursor = Math.max(0, Math.min(list.count - 1, screen.cursor + step))
        list.positionViewAtIndex(screen.cursor, ListView.Contain)
    }

    Component.onCompleted: screen.forceActiveFocus()

    Keys.onUpPressed: screen.moveCursor(-1)
    Keys.onDownPressed: screen.moveCursor(1)
    Keys.onReturnPressed: screen.open(screen.cursor)
    Keys.onEnterPressed: screen.open(screen.cursor)

    OrdersListModel {
        id: orders

        routeEventUuid: screen.params.eventUuid ?? ""
        routeEventName: screen.params.eventName ?? ""
        // Another list: the old place of the arrow keys means nothing in it.
        onModelReset: screen.cursor = -1
    }

    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: screen.visible && !filtersSheet.opened
        onActivated: search.forceActiveFocus()
    }

    // The one refresh key of the screen: the list and, beside it, the chosen order.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.visible && !filtersSheet.opened
        onActivated: {
            orders.refresh()
            const shown = detailView.itemAt(0) as OrderDetailView
            if (shown)
                shown.refresh()
        }
    }

    Item {
        id: listColumn

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: screen.split ? 420 : parent.width

        Column {
            id: header

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space
            spacing: Theme.spaceMedium

            Item {
                width: parent.width
                height: 40

                IconButton {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "arrow-left"
                    color: Theme.ink
                    label: qsTrId("common.back")
                    onClicked: App.router.back()
                }

                IconButton {
                    id: filterButton

                    objectName: "filterButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "sliders"
                    color: Theme.ink
                    label: qsTrId("orders.openFilters")
                    onClicked: filtersSheet.openSheet()

                    Rectangle {
                        objectName: "filterBadge"
                        visible: orders.activeFilterCount > 0
                        anchors.right: parent.right
                        anchors.top: parent.top
                        width: Math.max(18, badgeText.implicitWidth + 8)
                        height: 18
                        radius: 9
                        color: Theme.primary

                        TextLabel {
                            id: badgeText

                            anchors.centerIn: parent
                            text: orders.activeFilterCount
                            color: Theme.onDark
                            font.pixelSize: Theme.fontExtraSmall
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            TextLabel {
                width: parent.width
                text: qsTrId("orders.title")
                font.pixelSize: 28
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            SearchInput {
                id: search

                objectName: "ordersSearch"
                width: parent.width
                placeholder: qsTrId("orders.searchPlaceholder")
                onTextEdited: text => orders.searchText = text
            }

            FilterPills {
                objectName: "statusFilters"
                width: parent.width
                model: orders.statusPills
                selectedId: orders.filter
                onSelected: pillId => orders.filter = pillId
            }

            OrdersActiveFiltersChips {
                objectName: "activeFilters"
                width: parent.width
                chips: orders.chips
                onRemoved: kind => orders.removeChip(kind)
            }

            TextLabel {
                objectName: "ordersSummary"
                width: parent.width
                visible: text.length > 0
                text: orders.summary
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontSmall
            }
        }

        ListView {
            id: list

            objectName: "ordersList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.spaceMedium
            anchors.leftMargin: Theme.space
            anchors.rightMargin: Theme.space
            clip: true
            spacing: Theme.spaceSmall
            model: orders
            visible: count > 0
            boundsBehavior: Flickable.StopAtBounds
            // Room for the spinner below the last row while the next page loads.
            bottomMargin: orders.fetchingMore ? 56 : 0
            ScrollBar.vertical: ScrollBar {}

            // Ask for the next page while the end is still 0.4 of a screen away, and go on
            // while the rows do not fill the window.
            function nearEnd() {
                if (contentHeight > 0 && contentY - originY + height >= contentHeight - 0.4 * height)
                    orders.loadMore()
            }
            onContentYChanged: nearEnd()
            onContentHeightChanged: nearEnd()
            onHeightChanged: nearEnd()

            delegate: OrderListCard {
                required property int index

                width: ListView.view.width
                selected: screen.split && signature === screen.selectedSignature
                current: index === screen.cursor
                onClicked: screen.open(index)
            }

            Spinner {
                objectName: "moreSpinner"
                parent: list.contentItem
                visible: orders.fetchingMore
                x: (list.width - width) / 2
                y: list.originY + list.contentHeight + (56 - height) / 2
            }
        }

        Column {
            objectName: "ordersPlaceholders"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.margins: Theme.space
            spacing: Theme.spaceSmall
            visible: orders.loading

            Repeater {
                model: 4

                SkeletonRow {
                    width: parent.width
                    blockHeight: 92
                }
            }
        }

        SectionState {
            objectName: "ordersState"
            anchors.top: header.bottom
            anchors.topMargin: Theme.spaceLarge
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(420, parent.width - 2 * Theme.space)
            visible: !orders.loading && list.count === 0 && (orders.failed || orders.atEnd)
            icon: orders.failed ? "alert-triangle" : "shopping-bag"
            title: orders.failed ? qsTrId("common.error")
                 : orders.search.length > 0 ? qsTrId("orders.empty.searchTitle") : qsTrId("orders.empty.title")
            description: orders.failed ? qsTrId("orders.error.description")
                       : orders.search.length > 0 ? App.i18n.t("orders.empty.searchDescription", { query: orders.search })
                       : qsTrId("orders.empty.description")
            actionLabel: orders.failed ? qsTrId("common.retry") : ""
            actionHandler: orders.failed ? () => orders.refresh() : null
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

        objectName: "orderDetailPane"
        visible: screen.split
        anchors.left: listColumn.right
        anchors.leftMargin: 1
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        // A fresh view for every order chosen.
        Repeater {
            id: detailView

            model: screen.split && screen.selectedSignature.length > 0 ? [screen.selectedSignature] : []

            OrderDetailView {
                required property string modelData

                width: detailPane.width
                height: detailPane.height
                signature: modelData
                showBack: false
            }
        }
    }

    SectionState {
        objectName: "noOrderSelected"
        visible: screen.split && screen.selectedSignature.length === 0
        anchors.centerIn: detailPane
        width: Math.min(420, detailPane.width - 2 * Theme.spaceLarge)
        icon: "shopping-bag"
        title: qsTrId("orders.title")
        description: qsTrId("orders.empty.description")
    }

    OrdersFiltersModal {
        id: filtersSheet

        list: orders
        // Back to the list's keys once the sheet is gone.
        onClosed: screen.forceActiveFocus()
    }
}
