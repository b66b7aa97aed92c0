import QtQuick
import Tivora.Components

// A rounded button showing a current choice, with an optional glyph and a chevron; it opens
// the choice's picker.
Pressable {
    id: root

    property string icon
    property string label
    property string accessibleName: label

    focusRadius: height / 2
    implicitWidth: row.implicitWidth + 2 * Theme.spaceMedium
    implicitHeight: 36
    Accessible.name: accessibleName

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.backgroundSecondary
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: Theme.spaceTiny

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: 16
            color: Theme.inkSecondary
        }

        TextLabel {
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 320)
            text: root.label
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
        }

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 16
            color: Theme.inkSecondary
        }
    }
}
