import QtQuick
import Tivora.Components

// Names the time zone the times around it are on; nothing when the text is empty.
Row {
    id: caption

    property string text

    visible: text !== ""
    spacing: Theme.spaceSmall

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: "globe"
        color: Theme.inkSecondary
        size: 16
    }

    TextLabel {
        objectName: "zoneCaptionText"
        anchors.verticalCenter: parent.verticalCenter
        text: caption.text
        color: Theme.inkSecondary
        font.pixelSize: Theme.fontSmall
    }
}
