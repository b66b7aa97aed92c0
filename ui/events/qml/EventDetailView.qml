pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tivora.Core
import Tivora.Components
import Tivora.Events

// One event at a glance: cover, status, date and place, link, sales, description,
// contacts, ticket categories and the ways on to visitors, orders and the scanner.
Item {
    id: view

    objectName: "eventDetailView"

    property alias uuid: detail.uuid
    property bool embedded: false
    property bool showBack: false

    signal back()

    // The event and its categories again.
    function refresh() {
        detail.refetch()
    }

    EventDetailModel {
        id: detail
    }

    Item {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.space
        height: 40

        IconButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: view.showBack && !view.embedded
            icon: "arrow-left"
            label: qsTrId("common.back")
            onClicked: view.back()
        }

        Pressable {
            objectName: "editButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !detail.loading && !detail.failed
            implicitWidth: editRow.implicitWidth + 2 * Theme.spaceSmall
            implicitHeight: 36
            Accessible.role: Accessible.Button
            Accessible.name: qsTrId("eventDetail.actions.edit")
            onClicked: detail.openEditor()

            Row {
                id: editRow

                anchors.centerIn: parent
                spacing: Theme.spaceTiny

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "edit-2"
                    color: Theme.primary
                    size: 16
                }

                TextLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("eventDetail.actions.edit")
                    color: Theme.primary
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Column {
        objectName: "detailSkeleton"
        visible: detail.loading
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.margins: Theme.space
        spacing: Theme.spaceMedium

        Skeleton {
            width: parent.width
            height: 176
        }

        Skeleton {
            width: parent.width * 0.7
            height: 24
        }

        Skeleton {
            width: parent.width * 0.55
            height: 16
        }

        Row {
            width: parent.width
            spacing: Theme.spaceMedium

            Skeleton {
                width: (parent.width - parent.spacing) / 2
                height: 90
            }

            Skeleton {
                width: (parent.width - parent.spacing) / 2
                height: 90
            }
        }

        SkeletonRow {
            width: parent.width
        }

        SkeletonRow {
            width: parent.width
        }

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    SectionState {
        objectName: "detailError"
        visible: detail.failed
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 2 * Theme.spaceLarge)
        icon: "alert-triangle"
        title: qsTrId("eventDetail.error.title")
        description: qsTrId("eventDetail.error.description")
        actionLabel: qsTrId("eventDetail.error.retry")
        actionHandler: () => detail.retry()
    }

    // Beside the list, the list's key refreshes both.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: view.visible && !view.embedded && !detail.loading && !detail.failed
        onActivated: view.refresh()
    }

    Flickable {
        id: page

        objectName: "detailPage"
        visible: !detail.loading && !detail.failed
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        contentHeight: content.height + 2 * Theme.space
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Theme.space
            y: Theme.spaceSmall
            width: Math.min(page.width - 2 * Theme.space, 760)
            spacing: Theme.space

            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: detail.refreshing
                width: 24
                height: 24
            }

            // Hero
            Rectangle {
                objectName: "hero"
                width: parent.width
                height: 176
                radius: Theme.radius
                color: detail.colorBackground
                clip: true

                Image {
                    id: cover

                    anchors.fill: parent
                    visible: detail.heroImage.length > 0
                    source: detail.heroImage
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    opacity: status === Image.Ready ? 1 : 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: 150
                        }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    visible: cover.visible
                    color: Qt.rgba(0, 0, 0, 0.18)
                }

                TextLabel {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spaceLarge
                    visible: !cover.visible
                    text: detail.initial
                    color: detail.colorText
                    opacity: 0.18
                    font.pixelSize: 140
                    font.weight: Font.Black
                }

                StatusBadge {
                    objectName: "heroStatus"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: Theme.spaceMedium
                    tone: detail.statusTone
                    label: detail.statusLabel
                }
            }

            TextLabel {
                objectName: "eventName"
                width: parent.width
                text: detail.name
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: 24
                font.weight: Font.Bold
            }

            Row {
                width: parent.width
                spacing: Theme.spaceSmall

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar"
                    color: Theme.inkSecondary
                    size: 16
                }

                TextLabel {
                    objectName: "dateLine"
                    width: parent.width - 24
                    text: detail.dateLine
                    color: Theme.inkSecondary
                }
            }

            Flow {
                width: parent.width
                spacing: Theme.spaceSmall
                visible: detail.chips.length > 0

                Repeater {
                    model: detail.chips

                    StatusBadge {
                        required property string modelData

                        label: modelData
                    }
                }
            }

            Column {
                objectName: "publicLink"
                width: parent.width
                spacing: Theme.spaceSmall
                visible: detail.publicLink.length > 0

                TextLabel {
                    text: qsTrId("eventDetail.publicLink.title")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Rectangle {
                    width: parent.width
                    height: 48
                    radius: Theme.radius
                    color: Theme.backgroundSecondary

                    TextLabel {
                        anchors.left: parent.left
                        anchors.right: copyButton.left
                        anchors.margins: Theme.spaceMedium
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.publicLink
                        elide: Text.ElideMiddle
                    }

                    IconButton {
                        id: copyButton

                        objectName: "copyLinkButton"
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spaceSmall
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "copy"
                        label: qsTrId("eventDetail.publicLink.copy")
                        onClicked: detail.copyLink()
                    }
                }

                Button {
                    objectName: "openLinkButton"
                    width: parent.width
                    variant: "outline"
                    icon: "external-link"
                    iconColor: Theme.ink
                    label: qsTrId("eventDetail.publicLink.open")
                    onClicked: detail.openLink()
                }
            }

            Row {
                width: parent.width
                spacing: Theme.spaceMedium

                StatCard {
                    objectName: "soldCard"
                    width: (parent.width - parent.spacing) / 2
                    label: qsTrId("eventDetail.stats.sold")
                    value: detail.soldValue
                    subLabel: detail.soldCaption
                }

                StatCard {
                    objectName: "revenueCard"
                    width: (parent.width - parent.spacing) / 2
                    label: qsTrId("eventDetail.stats.revenue")
                    value: detail.revenueValue
                }
            }

            Column {
                width: parent.width
                spacing: Theme.spaceSmall
                visible: detail.description.length > 0

                TextLabel {
                    text: qsTrId("eventDetail.description.title")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Rectangle {
                    width: parent.width
                    height: descriptionText.implicitHeight + 2 * Theme.spaceMedium
                    radius: Theme.radius
                    color: Theme.backgroundTertiary
                    border.width: 1
                    border.color: Theme.line

                    TextLabel {
                        id: descriptionText

                        objectName: "description"
                        x: Theme.spaceMedium
                        y: Theme.spaceMedium
                        width: parent.width - 2 * Theme.spaceMedium
                        text: detail.description
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }
                }
            }

            Column {
                objectName: "contacts"
                width: parent.width
                spacing: Theme.spaceSmall
                visible: detail.contacts.length > 0

                TextLabel {
                    text: qsTrId("eventDetail.contacts.title")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Repeater {
                    model: detail.contacts

                    Pressable {
                        id: contact

                        required property var modelData
                        required property int index

                        width: content.width
                        height: 48
                        Accessible.role: Accessible.Link
                        Accessible.name: modelData.label
                        onClicked: detail.openContact(index)

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius
                            color: contact.hovered ? Theme.backgroundSecondary : Theme.backgroundTertiary
                        }

                        Icon {
                            id: kindIcon

                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spaceMedium
                            anchors.verticalCenter: parent.verticalCenter
                            name: ({ email: "mail", phone: "phone", website: "globe", telegram: "send",
                                     instagram: "instagram" })[contact.modelData.kind] ?? "link"
                            color: Theme.inkSecondary
                            size: 18
                        }

                        TextLabel {
                            anchors.left: kindIcon.right
                            anchors.leftMargin: Theme.spaceMedium
                            anchors.right: outIcon.left
                            anchors.rightMargin: Theme.spaceMedium
                            anchors.verticalCenter: parent.verticalCenter
                            text: contact.modelData.value
                        }

                        Icon {
                            id: outIcon

                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spaceMedium
                            anchors.verticalCenter: parent.verticalCenter
                            name: "external-link"
                            color: Theme.inkTertiary
                            size: 16
                        }
                    }
                }
            }

            Column {
                objectName: "categories"
                width: parent.width
                spacing: Theme.spaceSmall

                TextLabel {
                    text: qsTrId("eventDetail.categories.title")
                    color: Theme.inkSecondary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }

                Repeater {
                    model: detail.categoriesLoading && detail.categories.length === 0 ? 2 : 0

                    SkeletonRow {
                        width: content.width
                    }
                }

                SectionState {
                    width: parent.width
                    visible: !detail.categoriesLoading && detail.categories.length === 0
                    icon: "tag"
                    title: qsTrId("eventDetail.categories.empty")
                }

                Repeater {
                    model: detail.categories

                    Rectangle {
                        id: category

                        required property var modelData

                        width: content.width
                        height: 64
                        radius: Theme.radius
                        color: Theme.backgroundTertiary
                        border.width: 1
                        border.color: Theme.line

                        Column {
                            anchors.left: parent.left
                            anchors.right: revenue.left
                            anchors.margins: Theme.spaceMedium
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2

                            TextLabel {
                                width: parent.width
                                text: category.modelData.title
                                font.weight: Font.DemiBold
                            }

                            TextLabel {
                                width: parent.width
                                text: category.modelData.soldLine
                                color: Theme.inkSecondary
                                font.pixelSize: Theme.fontSmall
                            }
                        }

                        TextLabel {
                            id: revenue

                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spaceMedium
                            anchors.verticalCenter: parent.verticalCenter
                            text: category.modelData.revenue
                            color: Theme.success
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            Row {
                objectName: "quickActions"
                width: parent.width
                spacing: Theme.spaceMedium

                QuickActionTile {
                    objectName: "visitorsTile"
                    width: (parent.width - 2 * parent.spacing) / 3
                    icon: "users"
                    label: qsTrId("eventDetail.actions.members")
                    figure: detail.visitorsFigure
                    line: detail.visitorsLine
                    onClicked: detail.openVisitors()
                }

                QuickActionTile {
                    objectName: "ordersTile"
                    width: (parent.width - 2 * parent.spacing) / 3
                    icon: "shopping-bag"
                    label: qsTrId("eventDetail.actions.orders")
                    figure: detail.ordersFigure
                    line: detail.ordersLine
                    onClicked: detail.openOrders()
                }

                QuickActionTile {
                    objectName: "scannerTile"
                    width: (parent.width - 2 * parent.spacing) / 3
                    icon: "maximize"
                    label: qsTrId("eventDetail.actions.scanner")
                    filled: true
                    onClicked: detail.openScanner()
                }
            }
        }
    }
}
