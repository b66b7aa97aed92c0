import QtQuick
import Tivora.Components

// One checkout question: arrows that move it, its text and chips (type, required, disabled),
// and delete. The middle opens the editor.
Rectangle {
    id: row

    required property string label
    required property string typeLabel
    required property bool required
    required property bool active
    required property bool first
    required property bool last
    property bool reordering: false
    property bool selected: false

    signal openRequested()
    signal moveRequested(int step)
    signal deleteRequested()

    implicitHeight: 80
    radius: Theme.radius
    color: row.selected || body.hovered ? Theme.backgroundTertiary : Theme.background
    border.width: 1
    border.color: row.selected ? Theme.primary : Theme.line

    Column {
        id: arrows

        x: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter

        IconButton {
            objectName: "fieldMoveUp"
            icon: "arrow-up"
            label: qsTrId("cover.row.moveUp")
            color: Theme.ink
            interactive: !row.first && !row.reordering
            opacity: row.first || row.reordering ? 0.35 : 1
            onClicked: row.moveRequested(-1)
        }

        IconButton {
            objectName: "fieldMoveDown"
            icon: "arrow-down"
            label: qsTrId("cover.row.moveDown")
            color: Theme.ink
            interactive: !row.last && !row.reordering
            opacity: row.last || row.reordering ? 0.35 : 1
            onClicked: row.moveRequested(1)
        }
    }

    Pressable {
        id: body

        objectName: "fieldOpen"
        anchors.left: arrows.right
        anchors.leftMargin: Theme.spaceSmall
        anchors.right: remove.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        focusRadius: Theme.radius
        Accessible.name: row.label
        onClicked: row.openRequested()

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spaceSmall

            TextLabel {
                objectName: "fieldLabel"
                width: parent.width
                text: row.label
                font.weight: Font.DemiBold
            }

            Row {
                spacing: Theme.spaceSmall

                StatusBadge {
                    label: row.typeLabel
                }

                StatusBadge {
                    objectName: "fieldRequired"
                    visible: row.required
                    tone: "warning"
                    label: qsTrId("customFields.row.required")
                }

                StatusBadge {
                    objectName: "fieldInactive"
                    visible: !row.active
                    label: qsTrId("customFields.row.inactive")
                }
            }
        }
    }

    IconButton {
        id: remove

        objectName: "deleteField"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        icon: "trash-2"
        color: Theme.danger
        label: qsTrId("common.delete")
        onClicked: row.deleteRequested()
    }
}
