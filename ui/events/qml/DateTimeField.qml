import QtQuick
import Tivora.Components

// A date or time field: its value with a clear control, or a placeholder with a chevron. A
// field that always has a value shows the chevron only.
FieldFrame {
    id: root

    property string icon
    property string value
    property string placeholder
    property bool clearable: true

    signal clicked()
    signal cleared()

    Pressable {
        anchors.fill: parent
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.label
        Accessible.description: root.value
        onClicked: root.clicked()

        Icon {
            id: glyph

            x: Theme.space
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            color: Theme.inkSecondary
        }

        TextLabel {
            x: glyph.x + glyph.width + Theme.spaceMedium
            width: trailing.x - x - Theme.spaceSmall
            height: parent.height
            text: root.value !== "" ? root.value : root.placeholder
            color: root.value !== "" ? Theme.ink : Theme.inkTertiary
        }

        Item {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: Theme.spaceSmall
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36

            IconButton {
                anchors.centerIn: parent
                visible: root.clearable && root.value !== ""
                icon: "x"
                label: qsTrId("common.clear")
                onClicked: root.cleared()
            }

            Icon {
                anchors.centerIn: parent
                visible: !root.clearable || root.value === ""
                name: "chevron-down"
                color: Theme.inkSecondary
            }
        }
    }
}
