import QtQuick
import Tivora.Components

// One event of the list: its letter badge, name, date and place, and how it sells.
Pressable {
    id: row

    // Filled from the list model's roles.
    required property string uuid
    required property string name
    required property string initial
    required property string colorBackground
    required property string colorText
    required property string dateLine
    required property int percent
    required property string tone
    required property string statusLabel
    property bool selected: false

    implicitHeight: 76
    Accessible.role: Accessible.Button
    Accessible.name: name

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: row.selected ? Qt.rgba(Theme.primaryLight.r, Theme.primaryLight.g, Theme.primaryLight.b, 0.35)
                            : (row.hovered ? Theme.backgroundTertiary : Theme.background)
        border.width: 1
        border.color: row.selected ? Theme.primary : Theme.line
    }

    Rectangle {
        id: badge

        anchors.left: parent.left
        anchors.leftMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        radius: Theme.radius
        color: row.colorBackground

        TextLabel {
            anchors.centerIn: parent
            text: row.initial
            color: row.colorText
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
    }

    Column {
        anchors.left: badge.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: status.left
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceTiny

        TextLabel {
            width: parent.width
            text: row.name
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            visible: row.dateLine.length > 0
            text: row.dateLine
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        Rectangle {
            objectName: "soldBar"
            visible: row.percent >= 0
            width: parent.width
            height: 6
            radius: 3
            color: Theme.backgroundSecondary

            Rectangle {
                width: parent.width * Math.max(0, row.percent) / 100
                height: parent.height
                radius: 3
                color: Theme.success
            }
        }
    }

    Item {
        id: status

        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        width: row.percent >= 0 ? share.width : badgeLabel.width
        height: 24

        StatusBadge {
            id: share

            anchors.verticalCenter: parent.verticalCenter
            visible: row.percent >= 0
            tone: "success"
            label: row.percent + "%"
        }

        StatusBadge {
            id: badgeLabel

            anchors.verticalCenter: parent.verticalCenter
            visible: row.percent < 0
            tone: row.tone
            label: row.statusLabel
        }
    }
}
