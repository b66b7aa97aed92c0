import QtQuick
import Tivora.Core
import Tivora.Components

// A circle with the user's initials.
Rectangle {
    property string name
    property int size: 36

    width: size
    height: size
    radius: size / 2
    color: Theme.primaryLight

    TextLabel {
        anchors.centerIn: parent
        text: App.initials(parent.name)
        color: Theme.primary
        font.pixelSize: Math.round(parent.size * 0.38)
        font.weight: Font.DemiBold
    }
}
