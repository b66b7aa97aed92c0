import QtQuick
import Tivora.Components

// One choice in a picker: label, optional hint, a check when chosen, dimmed when it cannot be taken.
Pressable {
    id: root

    property string label
    property string hint
    property bool chosen: false
    property bool selectable: true

    interactive: selectable
    focusRadius: 0
    implicitWidth: 320
    implicitHeight: Math.max(52, texts.implicitHeight + 2 * Theme.spaceMedium)
    Accessible.role: Accessible.ListItem
    Accessible.name: label
    Accessible.description: hint
    Accessible.selectable: true
    Accessible.selected: chosen

    Column {
        id: texts

        x: Theme.space
        width: check.x - x - Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        opacity: root.selectable ? 1 : 0.4

        TextLabel {
            width: parent.width
            text: root.label
            color: root.chosen ? Theme.primary : Theme.ink
        }

        TextLabel {
            width: parent.width
            text: root.hint
            visible: root.hint !== ""
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    Icon {
        id: check

        anchors.right: parent.right
        anchors.rightMargin: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        color: Theme.primary
        visible: root.chosen
    }
}
