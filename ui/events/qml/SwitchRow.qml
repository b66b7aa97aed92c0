import QtQuick
import Tivora.Components

// A switch with its title and explanation.
Item {
    id: switchRow

    property string title
    property string description
    property bool checked: false
    property alias toggle: toggle

    signal toggled(bool value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(toggle.height, switchTexts.implicitHeight)

    Column {
        id: switchTexts

        width: toggle.x - Theme.space
        anchors.verticalCenter: parent.verticalCenter

        TextLabel {
            width: parent.width
            text: switchRow.title
            wrapMode: Text.Wrap
        }

        TextLabel {
            width: parent.width
            text: switchRow.description
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    Toggle {
        id: toggle

        objectName: switchRow.objectName + "Toggle"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: switchRow.title
        checked: switchRow.checked
        onToggled: value => switchRow.toggled(value)
    }
}
