import QtQuick
import Tivora.Components

// One of the latest orders on Home: number and buyer, tickets, total and age, its status.
Pressable {
    id: card

    property string title
    property string line
    property string tone
    property string statusLabel

    implicitHeight: 64
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: card.hovered ? Theme.backgroundTertiary : Theme.background
        border.width: 1
        border.color: Theme.line
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: badge.left
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceTiny

        TextLabel {
            width: parent.width
            text: card.title
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            visible: card.line.length > 0
            text: card.line
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    StatusBadge {
        id: badge

        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        tone: card.tone
        label: card.statusLabel
    }
}
