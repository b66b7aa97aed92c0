pragma ComponentBehavior: Bound
import QtQuick
import Tivora.Components

// The filters in force beyond the pills, one chip each: {kind, label, locked}. A locked chip
// (the event the screen was opened for) shows a lock and cannot be removed.
Flow {
    id: root

    property var chips: []

    signal removed(string kind)

    spacing: Theme.spaceSmall
    visible: chips.length > 0

    Repeater {
        model: root.chips

        Rectangle {
            id: chip

            required property var modelData

            objectName: "filterChip_" + modelData.kind
            width: Math.min(root.width, chipRow.implicitWidth + 2 * Theme.spaceSmall)
            height: 32
            radius: height / 2
            color: Theme.backgroundSecondary

            Row {
                id: chipRow

                x: Theme.spaceSmall + Theme.spaceTiny
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spaceTiny

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chip.modelData.locked
                    name: "lock"
                    size: 14
                    color: Theme.inkSecondary
                }

                TextLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, root.width - 64)
                    text: chip.modelData.label
                    font.pixelSize: Theme.fontSmall
                }

                IconButton {
                    objectName: "removeChip_" + chip.modelData.kind
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !chip.modelData.locked
                    width: 24
                    height: 24
                    icon: "x"
                    label: qsTrId("orders.removeFilter")
                    onClicked: root.removed(chip.modelData.kind)
                }
            }
        }
    }
}
