import QtQuick
import Tivora.Components
import Tivora.Core

// An event of the period's top: its name and tickets, the revenue and one note; it opens
// the event.
Pressable {
    id: root

    // {uuid, name, ticketsText, revenueText, note, noteIsNew}
    required property var row

    objectName: "topEventRow"
    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 2 * Theme.spaceMedium
    Accessible.name: row.name
    onClicked: App.router.push("/events/" + encodeURIComponent(root.row.uuid))

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: root.hovered ? Theme.backgroundTertiary : Theme.background
        border.width: 1
        border.color: Theme.line
    }

    Column {
        id: left

        x: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 2 * Theme.space - right.width - Theme.space
        spacing: 2

        TextLabel {
            objectName: "topEventName"
            width: parent.width
            text: root.row.name
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            text: root.row.ticketsText
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    Column {
        id: right

        anchors.right: parent.right
        anchors.rightMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        TextLabel {
            objectName: "topEventRevenue"
            anchors.right: parent.right
            text: root.row.revenueText
            font.weight: Font.DemiBold
        }

        TextLabel {
            objectName: "topEventNote"
            anchors.right: parent.right
            visible: text !== ""
            text: root.row.note
            color: root.row.noteIsNew ? Theme.success : Theme.inkSecondary
            font.pixelSize: Theme.fontExtraSmall
        }
    }
}
