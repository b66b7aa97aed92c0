import QtQuick
import Tivora.Components

// One ticket category: its colour square, name and "price · stock". The standard category is
// shown only: it neither opens nor deletes.
Pressable {
    id: row

    required property string name
    required property string detail
    required property string color
    required property bool system
    property bool selected: false

    signal deleteRequested()

    interactive: !system
    implicitHeight: 72
    Accessible.name: name + ", " + detail

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: row.selected || row.hovered ? Theme.backgroundTertiary : Theme.background
        border.width: 1
        border.color: row.selected ? Theme.primary : Theme.line
    }

    Rectangle {
        id: swatch

        x: Theme.space
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 10
        // About 14 % of the colour behind the icon in full colour (QML reads "#AARRGGBB").
        color: row.color !== "" ? "#24" + row.color.slice(1) : "#E4E2D8"

        Icon {
            anchors.centerIn: parent
            name: "tag"
            color: row.color !== "" ? row.color : Theme.inkSecondary
        }
    }

    Column {
        anchors.left: swatch.right
        anchors.leftMargin: Theme.spaceMedium
        anchors.right: remove.visible ? remove.left : parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        TextLabel {
            width: parent.width
            text: row.name
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            text: row.detail
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }
    }

    IconButton {
        id: remove

        objectName: "deleteCategory"
        visible: !row.system
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceSmall
        anchors.verticalCenter: parent.verticalCenter
        icon: "trash-2"
        color: Theme.danger
        label: qsTrId("common.delete")
        onClicked: row.deleteRequested()
    }
}
