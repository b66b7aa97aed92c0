import QtQuick
import Tivora.Components

// The form field that opens a picker: label, the current value or a placeholder, a chevron.
FieldFrame {
    id: root

    property string value
    property string placeholder
    property bool disabled: false

    signal clicked()

    Pressable {
        objectName: "pickerRowPress"
        anchors.fill: parent
        interactive: !root.disabled
        opacity: root.disabled ? 0.6 : 1
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.label !== "" ? root.label : root.placeholder
        Accessible.description: root.value
        onClicked: root.clicked()

        TextLabel {
            x: Theme.space
            width: chevron.x - x - Theme.spaceSmall
            height: parent.height
            text: root.value !== "" ? root.value : root.placeholder
            color: root.value !== "" ? Theme.ink : Theme.inkTertiary
        }

        Icon {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            color: Theme.inkSecondary
        }
    }
}
