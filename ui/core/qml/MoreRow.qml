import QtQuick
import Tivora.Core
import Tivora.Components

// A row of the More screen: icon, label, an optional badge, and a chevron.
Pressable {
    id: root

    property string icon
    property string label
    property string badge

    height: 52
    Accessible.name: label

    Icon {
        id: glyph

        x: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        color: Theme.inkSecondary
    }

    TextLabel {
        anchors.left: glyph.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: badgeBox.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }

    Rectangle {
        id: badgeBox

        visible: root.badge !== ""
        anchors.right: chevron.left
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(22, badgeText.implicitWidth + 12)
        height: 22
        radius: 11
        color: Theme.danger

        TextLabel {
            id: badgeText

            anchors.centerIn: parent
            text: root.badge
            color: Theme.onDark
            font.pixelSize: Theme.fontExtraSmall
            font.weight: Font.DemiBold
        }
    }

    Icon {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-right"
        color: Theme.inkTertiary
        size: 18
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
}
