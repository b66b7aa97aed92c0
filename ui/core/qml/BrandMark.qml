import QtQuick
import Tivora.Core
import Tivora.Components

// The product's mark: a yellow rounded square with a black disc, optionally the word mark.
Row {
    id: root

    property int size: 40
    property bool withWordMark: true

    spacing: Math.max(8, 0.2 * size)
    Accessible.role: Accessible.Graphic
    Accessible.name: "Tivora"

    Item {
        width: root.size
        height: root.size

        Rectangle {
            anchors.fill: parent
            radius: root.size * 2 / 20
            color: "#FFDD55"
        }

        Rectangle {
            anchors.centerIn: parent
            width: root.size * 8 / 20
            height: width
            radius: width / 2
            color: "#000000"
        }
    }

    TextLabel {
        visible: root.withWordMark
        anchors.verticalCenter: parent.verticalCenter
        text: "Tivora"
        font.pixelSize: Math.round(0.55 * root.size)
        font.bold: true
    }
}
