import QtQuick
import Tivora.Components

// A shortcut tile of the event detail: icon, label and, when known, a figure and a line.
Pressable {
    id: tile

    property string icon
    property string label
    property string figure
    property string line
    property bool filled: false

    implicitHeight: 112
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: tile.filled ? Theme.primary : (tile.hovered ? Theme.backgroundSecondary : Theme.backgroundTertiary)
        border.width: tile.filled ? 0 : 1
        border.color: Theme.line
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spaceMedium
        spacing: Theme.spaceTiny

        Icon {
            name: tile.icon
            color: tile.filled ? Theme.onDark : Theme.primary
            size: 22
        }

        TextLabel {
            width: parent.width
            text: tile.label
            color: tile.filled ? Theme.onDark : Theme.ink
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            visible: tile.figure.length > 0
            text: tile.figure
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        TextLabel {
            width: parent.width
            visible: tile.line.length > 0
            text: tile.line
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontExtraSmall
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }
    }
}
