import QtQuick
import Tivora.Components

// One schedule slot: its name, start and end on the event's clock, and chips for seats, a
// hidden slot and paid orders. The card opens the editor; the bin asks to delete.
Rectangle {
    id: row

    required property string name
    required property string when
    required property string seats
    required property bool hidden
    required property bool hasOrders
    property bool selected: false

    signal openRequested()
    signal deleteRequested()

    implicitHeight: Math.max(80, body.implicitHeight + 2 * Theme.spaceMedium)
    radius: Theme.radius
    color: row.selected || open.hovered ? Theme.backgroundTertiary : Theme.background
    border.width: 1
    border.color: row.selected ? Theme.primary : Theme.line

    Pressable {
        id: open

        objectName: "slotOpen"
        anchors.left: parent.left
        anchors.right: remove.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        focusRadius: Theme.radius
        Accessible.name: (row.name !== "" ? row.name + ", " : "") + row.when
        onClicked: row.openRequested()

        Rectangle {
            id: badge

            x: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 10
            color: Theme.primaryLight

            Icon {
                anchors.centerIn: parent
                name: "calendar"
                color: Theme.primary
            }
        }

        Column {
            id: body

            anchors.left: badge.right
            anchors.leftMargin: Theme.spaceMedium
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spaceTiny

            TextLabel {
                objectName: "slotName"
                width: parent.width
                visible: row.name !== ""
                text: row.name
                font.weight: Font.DemiBold
            }

            TextLabel {
                objectName: "slotWhen"
                width: parent.width
                text: row.when
                color: row.name !== "" ? Theme.inkSecondary : Theme.ink
                font.pixelSize: row.name !== "" ? Theme.fontSmall : Theme.fontBody
                font.weight: row.name !== "" ? Font.Normal : Font.DemiBold
            }

            Flow {
                width: parent.width
                spacing: Theme.spaceSmall
                visible: row.seats !== "" || row.hidden || row.hasOrders

                StatusBadge {
                    objectName: "slotSeats"
                    visible: row.seats !== ""
                    label: row.seats
                }

                StatusBadge {
                    objectName: "slotHidden"
                    visible: row.hidden
                    tone: "warning"
                    label: qsTrId("schedule.row.hidden")
                }

                StatusBadge {
                    objectName: "slotHasOrders"
                    visible: row.hasOrders
                    tone: "success"
                    label: qsTrId("schedule.row.hasOrders")
                }
            }
        }
    }

    IconButton {
        id: remove

        objectName: "deleteSlot"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        icon: "trash-2"
        color: Theme.danger
        label: qsTrId("common.delete")
        onClicked: row.deleteRequested()
    }
}
