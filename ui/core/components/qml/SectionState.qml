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

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * Theme.spaceLarge

    DashedFrame {
        anchors.fill: parent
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
            color: Theme.inkSecondary
            visible: root.icon !== ""
        }

        TextLabel {
            width: parent.width
            text: root.title
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        TextLabel {
            width: parent.width
            text: root.description
            visible: root.description !== ""
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ActionLink {
            objectName: "sectionStateAction"
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.actionLabel
            handler: root.actionHandler
            fontSize: Theme.fontBody
            strong: true
        }
    }
}
