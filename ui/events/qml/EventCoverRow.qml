import QtQuick
import Tivora.Components

// One cover: its thumbnail (the image itself, or black for a video), its position and type,
// and the controls that move or delete it.
Rectangle {
    id: row

    // The model's roles.
    required property int index
    required property string position
    required property string typeLabel
    required property string url
    required property bool isVideo
    required property bool first
    required property bool last
    property bool busy: false

    signal previewRequested()
    signal moveRequested(int step)
    signal deleteRequested()

    implicitHeight: 160 + 2 * Theme.spaceMedium
    radius: Theme.radius
    color: Theme.backgroundTertiary
    border.color: Theme.line

    Pressable {
        id: thumbnail

        objectName: "coverThumbnail"
        x: Theme.spaceMedium
        y: Theme.spaceMedium
        width: 90
        height: 160
        focusRadius: Theme.radius
        Accessible.name: qsTrId("cover.preview.open")
        onClicked: row.previewRequested()

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: "black"
            clip: true

            Image {
                anchors.fill: parent
                visible: !row.isVideo
                source: row.isVideo ? "" : row.url
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: 180
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: Qt.rgba(0, 0, 0, 0.55)

            Icon {
                anchors.centerIn: parent
                name: row.isVideo ? "play" : "maximize-2"
                color: Theme.onDark
            }
        }
    }

    Column {
        anchors.left: thumbnail.right
        anchors.leftMargin: Theme.space
        anchors.right: deleteButton.left
        anchors.rightMargin: Theme.spaceSmall
        y: Theme.spaceMedium
        spacing: Theme.spaceTiny

        TextLabel {
            width: parent.width
            text: row.position
            font.weight: Font.DemiBold
        }

        TextLabel {
            width: parent.width
            text: row.typeLabel
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        Row {
            topPadding: Theme.spaceSmall
            spacing: Theme.spaceSmall

            IconButton {
                objectName: "coverMoveUp"
                icon: "arrow-up"
                label: qsTrId("cover.row.moveUp")
                color: Theme.ink
                interactive: !row.first && !row.busy
                opacity: row.first ? 0.35 : 1
                onClicked: row.moveRequested(-1)
            }

            IconButton {
                objectName: "coverMoveDown"
                icon: "arrow-down"
                label: qsTrId("cover.row.moveDown")
                color: Theme.ink
                interactive: !row.last && !row.busy
                opacity: row.last ? 0.35 : 1
                onClicked: row.moveRequested(1)
            }
        }
    }

    IconButton {
        id: deleteButton

        objectName: "coverDelete"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spaceMedium
        y: Theme.spaceMedium
        icon: "trash-2"
        label: qsTrId("cover.row.delete")
        color: Theme.danger
        interactive: !row.busy
        opacity: row.busy ? 0.5 : 1
        onClicked: row.deleteRequested()
    }
}
