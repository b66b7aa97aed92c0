import QtQuick
import Tivora.Components

// One of the map's zoom buttons.
IconButton {
    width: 32
    height: 32
    focusRadius: Theme.spaceSmall
    color: interactive ? Theme.ink : Theme.inkTertiary

    Rectangle {
        z: -1
        anchors.fill: parent
        radius: Theme.spaceSmall
        color: Theme.background
        border.color: Theme.line
    }
}
