pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Sales

// One order: on its own screen with a way back, or embedded beside the orders list.
Item {
    id: root

    property string signature
    property bool showBack: false

    signal back()

    // The order again (the list's refresh key reaches an embedded detail through this).
    function refresh() {
        detail.refetch()
    }

    function openStatusPicker() {
        if (detail.loaded)
            picker.open()
    }

    objectName: "orderDetailView"

    OrderDetailModel {
        id: detail

        signature: root.signature
    }

    OrderTicketActions {
        id: actions

        signature: root.signature
    }

    Item {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.space
        height: 40

        IconButton {
            objectName: "orderBackButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showBack
            icon: "arrow-left"
            label: qsTrId("common.back")
            onClicked: root.back()
        }

        IconButton {
            objectName: "orderActionsButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: detail.loaded
            icon: "more-horizontal"
            label: qsTrId("orderDetail.changeStatus")
            onClicked: root.openStatusPicker()
        }
    }

    Spinner {
        objectName: "orderLoading"
        anchors.centerIn: parent
        visible: detail.loading
    }

    SectionState {
        objectName: "orderError"
        visible: detail.failed
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 2 * Theme.spaceLarge)
        icon: "alert-triangle"
        title: qsTrId("common.error")
        description: qsTrId("orderDetail.error.description")
        actionLabel: qsTrId("common.retry")
        actionHandler: () => detail.refetch()
    }

    // On its own screen; beside the list, the list's key refreshes both.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.visible && root.showBack
        onActivated: root.refresh()
    }

    Flickable {
        id: page

        objectName: "orderPage"
        visible: detail.loaded
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        contentHeight: content.height + 2 * Theme.space
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        ScrollBar.vertical: ScrollBar {}
        // On its own screen the keys scroll the order at once; beside the list they stay the list's.
        onVisibleChanged: {
            if (visible && root.showBack)
                forceActiveFocus();
        }

        // Arrows, pages and the ends, as in any document.
        Keys.onPressed: event => {
            const step = ({ [Qt.Key_Up]: -48, [Qt.Key_Down]: 48, [Qt.Key_PageUp]: -page.height * 0.9,
                            [Qt.Key_PageDown]: page.height * 0.9, [Qt.Key_Home]: -page.contentHeight,
                            [Qt.Key_End]: page.contentHeight })[event.key];
            if (step === undefined)
                return;
            page.contentY = Math.max(0, Math.min(page.contentY + step, page.contentHeight - page.height));
            event.accepted = true;
        }

        Column {
            id: content

            // A readable column, centred on a wide window.
            x: Math.max(Theme.space, (page.width - width) / 2)
            y: Theme.spaceSmall
            width: Math.min(page.width - 2 * Theme.space, 760)
            spacing: Theme.space

            TextLabel {
                objectName: "orderReloading"
                width: parent.width
                visible: text !== ""
                text: detail.reloadLine
                color: Theme.inkSecondary
                font.pixelSize: Theme.fontExtraSmall
            }

            // Header
            Column {
                width: parent.width
                spacing: Theme.spaceTiny

                TextLabel {
                    text: qsTrId("orderDetail.headerKicker")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Row {
                    width: parent.width
                    spacing: Theme.spaceMedium

                    TextLabel {
                        id: number

                        objectName: "orderNumber"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - badge.width - parent.spacing)
                        text: detail.numberText
                        font.pixelSize: Theme.fontStat
                        font.weight: Font.Bold
                    }

                    Pressable {
                        id: badge

                        objectName: "orderStatusBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: statusBadge.implicitWidth
                        implicitHeight: statusBadge.implicitHeight
                        focusRadius: height / 2
                        Accessible.name: qsTrId("orderDetail.changeStatus") + ": " + detail.statusLabel
                        onClicked: root.openStatusPicker()

                        StatusBadge {
                            id: statusBadge

                            objectName: "orderStatusLabel"
                            tone: detail.statusTone
                            label: detail.statusLabel
                        }
                    }
                }

                TextLabel {
                    objectName: "orderMeta"
                    width: parent.width
                    visible: text !== ""
                    text: detail.metaLine
                    color: Theme.inkSecondary
                }

                LinkButton {
                    objectName: "changeStatusLink"
                    label: qsTrId("orderDetail.changeStatus")
                    strong: true
                    onClicked: root.openStatusPicker()
                }
            }

            // Buyer
            Rectangle {
                objectName: "buyerBlock"
                width: parent.width
                height: buyer.implicitHeight + 2 * Theme.spaceMedium
                radius: Theme.radius
                color: Theme.backgroundTertiary
                border.width: 1
                border.color: Theme.line

                Rectangle {
                    id: avatar

                    x: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: width / 2
                    color: Theme.primaryLight

                    TextLabel {
                        objectName: "buyerInitials"
                        anchors.centerIn: parent
                        text: detail.buyerInitials
                        color: Theme.primary
                        font.weight: Font.Bold
                    }
                }

                Column {
                    id: buyer

                    anchors.left: avatar.right
                    anchors.leftMargin: Theme.spaceMedium
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    TextLabel {
                        objectName: "buyerName"
                        width: parent.width
                        text: detail.buyerName
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        width: parent.width
                        visible: text !== ""
                        text: detail.buyerEmail
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }

                    TextLabel {
                        width: parent.width
                        visible: text !== ""
                        text: detail.buyerPhone
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }

            // Event
            Pressable {
                id: eventBlock

                objectName: "orderEvent"
                width: parent.width
                height: 64
                visible: detail.hasEvent
                Accessible.role: Accessible.Link
                Accessible.name: qsTrId("orderDetail.openEvent") + ": " + detail.eventName
                onClicked: detail.openEvent()

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radius
                    color: eventBlock.hovered ? Theme.backgroundSecondary : Theme.backgroundTertiary
                    border.width: 1
                    border.color: Theme.line
                }

                Rectangle {
                    id: eventBadge

                    x: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: Theme.radius
                    color: detail.eventColorBackground

                    TextLabel {
                        anchors.centerIn: parent
                        text: detail.eventInitial
                        color: detail.eventColorText
                        font.weight: Font.Bold
                    }
                }

                Column {
                    anchors.left: eventBadge.right
                    anchors.leftMargin: Theme.spaceMedium
                    anchors.right: chevron.left
                    anchors.rightMargin: Theme.spaceSmall
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    TextLabel {
                        width: parent.width
                        text: detail.eventName
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        objectName: "orderEventDate"
                        width: parent.width
                        visible: text !== ""
                        text: detail.eventDate
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }

                Icon {
                    id: chevron

                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-right"
                    color: Theme.inkTertiary
                    size: 18
                }
            }

            // Tickets
            TextLabel {
                objectName: "ticketsHeading"
                width: parent.width
                text: detail.ticketsHeading
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }

            SectionState {
                objectName: "noTickets"
                width: parent.width
                visible: detail.tickets.length === 0
                icon: "file-text"
                title: qsTrId("orderDetail.noTicketsTitle")
                description: qsTrId("orderDetail.noTicketsDescription")
            }

            Repeater {
                model: detail.tickets

                OrderTicketRow {
                    required property var modelData
                    required property int index

                    objectName: "ticketRow-" + index
                    width: content.width
                    title: modelData.title
                    subtitle: modelData.subtitle
                    checkedIn: modelData.checkedIn
                    checkinLine: modelData.checkinLine
                    sending: actions.sendingItems.indexOf(modelData.orderItemId) >= 0
                    downloading: actions.downloadingItem === modelData.orderItemId
                    canDownload: modelData.hasPdf && !actions.downloading
                    onMailClicked: actions.sendEmail(modelData.orderItemId)
                    onDownloadClicked: actions.downloadRow(index)
                }
            }

            // Totals
            Item {
                objectName: "orderTotals"
                width: parent.width
                height: Math.max(totalLabels.implicitHeight, totalValue.implicitHeight) + Theme.spaceSmall

                Column {
                    id: totalLabels

                    anchors.left: parent.left
                    anchors.right: totalValue.left
                    anchors.rightMargin: Theme.spaceMedium
                    anchors.verticalCenter: parent.verticalCenter

                    TextLabel {
                        width: parent.width
                        text: qsTrId("orderDetail.total")
                        font.weight: Font.DemiBold
                    }

                    TextLabel {
                        objectName: "orderUnitLine"
                        width: parent.width
                        visible: text !== ""
                        text: detail.unitLine
                        color: Theme.inkSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                }

                TextLabel {
                    id: totalValue

                    objectName: "orderTotal"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: detail.totalText
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                }
            }

            Row {
                width: parent.width
                spacing: Theme.spaceMedium

                Button {
                    objectName: "sendEmailButton"
                    width: (parent.width - parent.spacing) / 2
                    variant: "outline"
                    icon: "mail"
                    iconColor: Theme.ink
                    label: qsTrId("orderDetail.sendEmail")
                    loading: actions.sendingAll
                    onClicked: actions.sendAllEmails()
                }

                Button {
                    objectName: "downloadPdfButton"
                    width: (parent.width - parent.spacing) / 2
                    icon: "download"
                    label: qsTrId("orderDetail.downloadPdf")
                    loading: actions.downloadingAll
                    disabled: actions.downloading && !actions.downloadingAll
                    onClicked: actions.downloadAll()
                }
            }
        }
    }

    OrderStatusPicker {
        id: picker

        signature: root.signature
    }
}
