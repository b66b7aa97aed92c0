import QtQuick
import Tivora.Components

// The panel of empty, error and hint states: dashed border, icon, title, description, action.
Item {
    id: root

    property string icon
    property string title
    property string description
    property string actionLabel
    property var actionHandler: null
    // On a dark screen (the scanner) the texts and the frame turn light.
    property bool darkBackground: false

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * Theme.spaceLarge

    DashedFrame {
        anchors.fill: parent
        color: root.darkBackground ? Qt.rgba(1, 1, 1, 0.25) : Theme.line
    }

    Column {
        id: column

        x: Theme.spaceLarge
        y: Theme.spaceLarge
        width: root.width - 2 * Theme.spaceLarge
        spacing: Theme.spaceSmall

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 32
            color: root.darkBackground ? Qt.rgba(1, 1, 1, 0.6) : Theme.inkSecondary
            visible: root.icon !== ""
        }

        TextLabel {
            width: parent.width
            text: root.title
            color: root.darkBackground ? Theme.onDark : Theme.ink
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        TextLabel {
            width: parent.width
            text: root.description
            visible: root.description !== ""
            color: root.darkBackground ? Qt.rgba(1, 1, 1, 0.6) : Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ActionLink {
            objectName: "sectionStateAction"
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.actionLabel
            handler: root.actionHandler
            color: root.darkBackground ? Theme.onDark : Theme.primary
            fontSize: Theme.fontBody
            strong: true
        }
    }
}
