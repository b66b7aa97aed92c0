import QtQuick
import Tivora.Components

// The red pin standing on the map's point; its tip is its bottom middle.
Item {
    width: 28
    height: 36

    Rectangle {
        x: (parent.width - width) / 2
        y: 14
        width: 18
        height: 18
        rotation: 45
        color: "#D93025"
    }

    Rectangle {
        width: 28
        height: 28
        radius: 14
        color: "#D93025"
        border.color: "#A52714"
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 9
        width: 10
        height: 10
        radius: 5
        color: Theme.onDark
    }
}
