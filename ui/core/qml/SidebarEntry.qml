import QtQuick
import Tivora.Core
import Tivora.Components

Pressable {
    id: root

    property string icon
    property string label
    property bool active: false

    height: 44
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.primary
        opacity: root.active ? 0.08 : 0
    }

    Icon {
        id: glyph

        x: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        color: root.active ? Theme.primary : Theme.inkSecondary
    }

    TextLabel {
        anchors.left: glyph.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font.pixelSize: 15
        font.weight: root.active ? Font.DemiBold : Font.Medium
        color: root.active ? Theme.primary : Theme.inkSecondary
    }
}
